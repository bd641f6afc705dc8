// AnimationClip and Animator: simple keyframe animation. A clip (a JSON
// asset, e.g. "Animations/cageOpen") holds curves, each driving one property
// of an object found by path below the animator's object ("" = itself):
//   { "length": 1, "loop": false,
//     "curves": [ {"path": "Door", "property": "position", "keys": [[0, 0, 0], [1, 0, 2]]},
//                 {"path": "Door", "property": "active", "keys": [[0, 1], [0.8, 0]]},
//                 {"path": "", "property": "sprite", "keys": [[0, "Sprites/cage_a"], [0.5, "Sprites/cage_b"]]} ],
//     "events": [ {"time": 0.5, "name": "Opened"} ] }
// A key is [time, value...]. Properties: position, position.x, position.y,
// scale, scale.x, scale.y, rotation, alpha, color (interpolated linearly, or
// held when the curve says "step": true), active and sprite (always held).
// UI components add their own handlers for sprite and alpha (Image, Text, CanvasGroup).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace engine {

class Sprite;
class GameObject;

struct AnimationValue {
  float v[4] = {0, 0, 0, 0};
  int count = 0;
  std::shared_ptr<Sprite> sprite;
};

class AnimationClip : public Asset {
 public:
  struct Key {
    float time = 0;
    AnimationValue value;
  };
  struct Curve {
    std::string path;
    std::string property;
    bool step = false;
    std::vector<Key> keys;  // by time
    AnimationValue Evaluate(float t) const;
  };
  struct ClipEvent {
    float time = 0;
    std::string name;
  };

  std::string name;  // the clip's name for Play(): "name" in the file, else the file's name
  float length = 1;
  bool loop = false;
  std::vector<Curve> curves;
  std::vector<ClipEvent> events;

  // Reads the JSON form; throws ContentError naming file and member when bad.
  static std::shared_ptr<AnimationClip> FromJson(const std::string& jsonText, const std::string& file,
                                                 const std::string& defaultName);
};

class Animator : public Behaviour {
 public:
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::string defaultClip;   // played when the animator is enabled; empty: the first clip
  bool playOnEnable = true;
  float speed = 1;

  // Plays a clip from normalizedTime (0..1); false (and a warning) for an unknown name.
  bool Play(const std::string& clipName, float normalizedTime = 0);
  void Stop();
  bool IsPlaying(const std::string& clipName = "") const;
  const AnimationClip* currentClip() const { return _clip.get(); }
  float time() const { return _time; }
  float normalizedTime() const;
  // Applies the current clip at the current time now.
  void Sample();

  // Called with an event's name when the playhead passes it; and with the
  // clip's name when a non-looping clip reaches its end.
  int AddEventListener(std::function<void(const std::string&)> fn);
  int AddEndListener(std::function<void(const std::string&)> fn);
  void RemoveListener(int id);

  // How a property reaches a component (UI types register theirs). Returns true when it applied.
  using PropertyHandler = std::function<bool(GameObject* target, const AnimationValue& value)>;
  static void RegisterProperty(const std::string& property, PropertyHandler handler);

  static void Reflect(Fields<Animator>& f);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Apply(float t);
  void Fire(float from, float to);
  std::shared_ptr<AnimationClip> _clip;
  float _time = 0;
  bool _playing = false;
  bool _startPending = false;  // events at the starting time still to fire
  struct Listener {
    int id;
    bool end;
    std::function<void(const std::string&)> fn;
  };
  std::vector<Listener> _listeners;
  int _nextListener = 1;
};

}  // namespace engine

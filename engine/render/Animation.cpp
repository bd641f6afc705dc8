/*
 * Turns JSON text into keyframe clips and plays them on game objects. FromJson validates the text
 * and leaves keys and events sorted by time, which the search in Evaluate relies on. Play picks a
 * clip by name and poses it at once; from then on Update moves the playhead, evaluates the curves
 * and hands the values to the handlers kept for each property name, in one table shared by all
 * animators. Events fire for the span of time the playhead has just crossed. Listeners run in the
 * middle of Update and may change the animator, so Update checks its state again after them.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// The table is built on first use, so RegisterProperty can be called from another source file's
// static initialiser in whatever order those run. A name maps to a list because several component
// types can serve one property; a handler returns false when the object lacks its component.
std::map<std::string, std::vector<Animator::PropertyHandler>>& Handlers() {
  static std::map<std::string, std::vector<Animator::PropertyHandler>> handlers = [] {
    std::map<std::string, std::vector<Animator::PropertyHandler>> h;
    // An axis of -1 writes the whole vector, 0 only x and 1 only y.
    auto pos = [](int axis) {
      return [axis](GameObject* go, const AnimationValue& v) {
        Vec3& p = go->transform()->localPosition;
        if (axis < 0) {
          p.x = v.v[0];
          // Coordinates the key leaves out stay as they are: the key [0, 3] has count 1 and moves
          // only x.
          if (v.count > 1) p.y = v.v[1];
          if (v.count > 2) p.z = v.v[2];
        } else {
          (axis == 0 ? p.x : p.y) = v.v[0];
        }
        return true;
      };
    };
    h["position"].push_back(pos(-1));
    h["position.x"].push_back(pos(0));
    h["position.y"].push_back(pos(1));
    auto scale = [](int axis) {
      return [axis](GameObject* go, const AnimationValue& v) {
        Vec3& s = go->transform()->localScale;
        if (axis < 0) {
          s.x = v.v[0];
          // A single value scales both axes: [0, 2] gives x = 2 and y = 2.
          s.y = v.count > 1 ? v.v[1] : v.v[0];
        } else {
          (axis == 0 ? s.x : s.y) = v.v[0];
        }
        return true;
      };
    };
    h["scale"].push_back(scale(-1));
    h["scale.x"].push_back(scale(0));
    h["scale.y"].push_back(scale(1));
    h["rotation"].push_back([](GameObject* go, const AnimationValue& v) {
      go->transform()->localRotation = v.v[0];
      return true;
    });
    h["active"].push_back([](GameObject* go, const AnimationValue& v) {
      bool on = v.v[0] >= 0.5f;
      // Apply comes here on every frame, so SetActive is called only when the state really
      // changes.
      if (go->activeSelf() != on) go->SetActive(on);
      return true;
    });
    h["sprite"].push_back([](GameObject* go, const AnimationValue& v) {
      auto* sr = go->GetComponent<SpriteRenderer>();
      if (!sr) return false;
      sr->sprite = v.sprite;
      return true;
    });
    h["alpha"].push_back([](GameObject* go, const AnimationValue& v) {
      auto* r = go->GetComponent<Renderer>();
      if (!r) return false;
      r->color.a = v.v[0];
      return true;
    });
    h["color"].push_back([](GameObject* go, const AnimationValue& v) {
      auto* r = go->GetComponent<Renderer>();
      if (!r) return false;
      // With three values the alpha in force is kept, so a color curve can run beside an alpha
      // curve.
      r->color = {v.v[0], v.v[1], v.v[2], v.count > 3 ? v.v[3] : r->color.a};
      return true;
    });
    return h;
  }();
  return handlers;
}

// These have no in-between value: a sprite cannot be blended, and an interpolated active going
// from 0 to 1 would switch at the 0.5 threshold, halfway between its keys instead of at the second
// one.
bool Held(const std::string& property) { return property == "active" || property == "sprite"; }

// The most values a key may carry after its time; fewer are accepted. The limit also keeps
// FromJson's writes inside the four floats of AnimationValue. Names added through RegisterProperty
// get one value.
size_t ValueCount(const std::string& property) {
  if (property == "position") return 3;
  if (property == "scale") return 2;
  if (property == "color") return 4;
  return 1;
}

// The variable exists for its initialiser, which registers the loader during static
// initialisation.
const bool g_clipLoaderRegistered = [] {
  Resources::RegisterLoader<AnimationClip>({".json"}, [](const std::string& path, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    // Drops the folders: "Animations/cageOpen" gives "cageOpen", and a path without a slash is
    // used whole.
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    return std::static_pointer_cast<Asset>(AnimationClip::FromJson(ss.str(), file, name));
  });
  return true;
}();

}  // namespace

// ---- clips ---------------------------------------------------------------

AnimationValue AnimationClip::Curve::Evaluate(float t) const {
  if (keys.empty()) return {};
  // Outside the keys the nearest end value holds. These two returns also leave t strictly between
  // the first and last key, so the search below finds a key that has another before it.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
  const Key& b = *it;
  const Key& a = *(it - 1);
  // A held curve returns the earlier key's value whole, sprite included. The time check keeps a
  // zero span out of the division.
  if (step || b.time <= a.time) return a.value;
  float f = (t - a.time) / (b.time - a.time);
  AnimationValue out = a.value;
  // With keys [0, 0, 0] and [1, 0, 2] at t = 0.25, f is 0.25 and y becomes 0 + 2 * 0.25 = 0.5. The
  // earlier key decides the count; a value the later key lacks reads as 0.
  for (int i = 0; i < out.count; ++i) out.v[i] = a.value.v[i] + (b.value.v[i] - a.value.v[i]) * f;
  return out;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& jsonText, const std::string& file,
                                                       const std::string& defaultName) {
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const std::exception& e) {
    throw ContentError(file + ": malformed JSON: " + e.what());
  }
  // It always throws, so the code after a check can rely on the shape just checked.
  auto fail = [&](const std::string& at, const std::string& what) { throw ContentError(file + ": " + at + ": " + what); };
  if (!j.is_object()) fail("", "expected a clip {\"length\", \"loop\", \"curves\", \"events\"}");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = defaultName;
  for (auto& [key, v] : j.items()) {
    if (key == "name") {
      if (!v.is_string()) fail("/name", "expected a string");
      clip->name = v.get<std::string>();
    } else if (key == "length") {
      if (!v.is_number() || v.get<float>() < 0) fail("/length", "expected a number of seconds");
      clip->length = v.get<float>();
    } else if (key == "loop") {
      if (!v.is_boolean()) fail("/loop", "expected true or false");
      clip->loop = v.get<bool>();
    } else if (key == "curves") {
      if (!v.is_array()) fail("/curves", "expected an array of curves");
      for (size_t i = 0; i < v.size(); ++i) {
        std::string at = "/curves/" + std::to_string(i);
        const Json& c = v[i];
        if (!c.is_object() || !c.contains("property") || !c["property"].is_string() || !c.contains("keys"))
          fail(at, "expected a curve {\"path\", \"property\", \"keys\"}");
        Curve curve;
        curve.property = c["property"].get<std::string>();
        // Only names in the table at this moment pass, so a property added with RegisterProperty
        // must be registered before a clip that uses it is loaded.
        if (!Handlers().count(curve.property))
          fail(at + "/property", "unknown property '" + curve.property + "' (position, position.x, position.y, scale, scale.x, scale.y, rotation, alpha, color, active, sprite)");
        if (c.contains("path")) {
          if (!c["path"].is_string()) fail(at + "/path", "expected a path of names");
          curve.path = c["path"].get<std::string>();
        }
        if (c.contains("step")) curve.step = c["step"].is_boolean() && c["step"].get<bool>();
        // Active and sprite curves are held even when the file says "step": false.
        curve.step = curve.step || Held(curve.property);
        const Json& keys = c["keys"];
        if (!keys.is_array() || keys.empty()) fail(at + "/keys", "expected an array of keys [time, value...]");
        size_t want = ValueCount(curve.property);
        for (size_t k = 0; k < keys.size(); ++k) {
          std::string kat = at + "/keys/" + std::to_string(k);
          const Json& key = keys[k];
          if (!key.is_array() || key.size() < 2 || !key[0].is_number()) fail(kat, "expected [time, value...]");
          Key out;
          out.time = key[0].get<float>();
          if (curve.property == "sprite") {
            if (!key[1].is_string()) fail(kat, "expected [time, \"sprite path\"]");
            // Sprites are loaded while parsing, so a missing picture fails the clip here and not
            // during playback. The count stays 0; the sprite travels in its own member.
            out.value.sprite = Resources::Load<Sprite>(key[1].get<std::string>());
            if (!out.value.sprite) fail(kat, "no sprite at '" + key[1].get<std::string>() + "'");
          } else {
            // The size includes the time, hence the - 1: a position key [0, 1, 2, 3, 4] has four
            // values where three are allowed, and throws.
            if (key.size() - 1 > want) fail(kat, "too many values for " + curve.property);
            for (size_t n = 1; n < key.size(); ++n) {
              if (key[n].is_boolean()) out.value.v[n - 1] = key[n].get<bool>() ? 1.0f : 0.0f;
              else if (key[n].is_number()) out.value.v[n - 1] = key[n].get<float>();
              else fail(kat, "expected numbers");
            }
            out.value.count = static_cast<int>(key.size() - 1);
          }
          curve.keys.push_back(std::move(out));
        }
        // Keys may come in any order in the file. Stable sorting keeps keys of equal time in file
        // order, so two keys at 0.5 between others make a jump: Evaluate(0.5) starts from the
        // second of them.
        std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        clip->curves.push_back(std::move(curve));
      }
    } else if (key == "events") {
      if (!v.is_array()) fail("/events", "expected an array of events");
      for (size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("name") || !e["name"].is_string())
          fail("/events/" + std::to_string(i), "expected {\"time\": seconds, \"name\": \"...\"}");
        clip->events.push_back({e["time"].get<float>(), e["name"].get<std::string>()});
      }
      // Events that share a time fire in file order.
      std::stable_sort(clip->events.begin(), clip->events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    } else {
      fail("/" + key, "unknown member (expected name, length, loop, curves or events)");
    }
  }
  return clip;
}

// ---- animator --------------------------------------------------------------

void Animator::RegisterProperty(const std::string& property, PropertyHandler handler) {
  // Adds to the handlers already there and replaces none. A new name also becomes valid in
  // FromJson.
  Handlers()[property].push_back(std::move(handler));
}

void Animator::OnEnable() {
  if (!playOnEnable || clips.empty()) return;
  // A null first entry asks for the empty name, which ends in Play's warning unless a clip has
  // that name.
  if (defaultClip.empty()) Play(clips.front() ? clips.front()->name : "");
  else Play(defaultClip);
}

// The first clip with the name wins. Playing the current clip again restarts it, and an unknown
// name leaves the current clip as it was.
bool Animator::Play(const std::string& clipName, float normalizedTime) {
  for (auto& c : clips) {
    if (!c || c->name != clipName) continue;
    _clip = c;
    _time = Mathf::Clamp01(normalizedTime) * c->length;
    _playing = true;
    _startPending = true;
    // Poses the objects now, so they do not show the old pose until the next Update.
    Apply(_time);
    return true;
  }
  Log::Warning("animator on '" + gameObject()->name + "' has no clip '" + clipName + "'");
  return false;
}

// The clip and the time are kept, so Sample still poses the objects after a stop.
void Animator::Stop() { _playing = false; }

bool Animator::IsPlaying(const std::string& clipName) const {
  return _playing && _clip && (clipName.empty() || _clip->name == clipName);
}

float Animator::normalizedTime() const { return _clip && _clip->length > 0 ? _time / _clip->length : 0; }

void Animator::Sample() {
  if (_clip) Apply(_time);
}

// Event and end listeners share one list and one run of ids, so RemoveListener serves both.
int Animator::AddEventListener(std::function<void(const std::string&)> fn) {
  _listeners.push_back({_nextListener, false, std::move(fn)});
  return _nextListener++;
}

int Animator::AddEndListener(std::function<void(const std::string&)> fn) {
  _listeners.push_back({_nextListener, true, std::move(fn)});
  return _nextListener++;
}

void Animator::RemoveListener(int id) {
  std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void Animator::Apply(float t) {
  if (!_clip) return;
  for (const auto& curve : _clip->curves) {
    // The path is looked up on every call, so a target may come or go during playback; a curve
    // without one is skipped.
    Transform* target = curve.path.empty() ? transform() : transform()->Find(curve.path);
    if (!target) continue;
    AnimationValue v = curve.Evaluate(t);
    // Curves apply in clip order, so when two drive the same property of one object the later one
    // stays.
    for (auto& h : Handlers()[curve.property]) h(target->gameObject(), v);
  }
}

void Animator::Fire(float from, float to) {
  if (!_clip) return;
  // A listener may add or remove listeners while this runs, so the loop walks a copy; one removed
  // midway is still called in this pass. The span excludes from and includes to, so an event on
  // the border between two frames fires once.
  auto listeners = _listeners;
  for (const auto& e : _clip->events)
    if (e.time > from && e.time <= to)
      for (auto& l : listeners)
        if (!l.end && l.fn) l.fn(e.name);
}

void Animator::Update() {
  if (!_playing || !_clip) return;
  auto alive = AliveToken();
  // A listener may call Play and replace _clip; this reference keeps the old clip alive for the
  // comparisons and the name below.
  std::shared_ptr<AnimationClip> clip = _clip;
  // Fire excludes the start of its span, so the first step begins slightly earlier: from 0 it
  // begins at -0.000001 and an event at 0 fires.
  float before = _startPending ? _time - 1e-6f : _time;
  _startPending = false;
  _time += Time::deltaTime * speed;
  if (clip->loop && clip->length > 0) {
    // A long frame may cross several laps: with length 1 and _time 2.3 the loop runs twice, firing
    // each lap's events, and leaves about 0.3. The length check above keeps a zero length from
    // looping forever.
    while (_time >= clip->length) {
      Fire(before, clip->length);
      if (!*alive || _clip != clip) return;
      _time -= clip->length;
      before = -1e-6f;  // events at time 0 fire on every lap
    }
    Fire(before, _time);
    // If a listener has started another clip, this poses that clip at its own time.
    if (*alive) Apply(_time);
    return;
  }
  bool ended = _time >= clip->length;
  // The last pose is exactly the clip's end, however far the frame overshot. A looping clip of
  // zero length also comes this way and ends.
  if (ended) _time = clip->length;
  Apply(_time);
  Fire(before, _time);
  if (!*alive || _clip != clip) return;
  if (ended) {
    // Cleared before the end listeners run, so one that calls Play starts a clip that keeps
    // playing. The loop uses only local copies and does not touch the animator again.
    _playing = false;
    auto listeners = _listeners;
    for (auto& l : listeners)
      if (l.end && l.fn) l.fn(clip->name);
  }
}

void Animator::Reflect(Fields<Animator>& f) {
  f("clips", &Animator::clips)("defaultClip", &Animator::defaultClip)("playOnEnable", &Animator::playOnEnable)(
      "speed", &Animator::speed);
}
GLASSFALL_COMPONENT(Animator)

}  // namespace engine

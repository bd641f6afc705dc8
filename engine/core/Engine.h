// Engine: the frame loop and the state it drives: the scenes, the lifecycle
// lists, routines and timers, the dispatcher and the subsystems (physics,
// tweens, drawing, input) that install themselves as frame hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Dispatcher.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

class Behaviour;
class GameObject;
class Component;
class Object;

// Where a hook runs in a frame, in this order.
enum class FramePhase { BeginFrame, FixedStep, Tweens, Render, EndOfFrame };

// A subsystem that lives as long as its engine: created on first use,
// destroyed after every scene object, in reverse order of creation.
class EngineExtension {
 public:
  virtual ~EngineExtension() = default;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame of dt real seconds (the game's dt is dt * Time::timeScale).
  void RunFrame(double dt);
  // Frames of exactly 1/60 s, as headless runs do.
  void RunFrames(int count);

  Scene* ActiveScene() const { return _active.get(); }
  Scene* PersistentScene() const { return _persistent.get(); }
  Scene* TemplateStore() const { return _templates.get(); }
  std::vector<Scene*> LiveScenes() const { return {_active.get(), _persistent.get()}; }
  // Replaces the active scene: every object not marked persistent is
  // destroyed, then build() fills the new scene. Used by SceneManager.
  void ReplaceActiveScene(const std::string& name, const std::function<void()>& build);
  // Runs fn after this frame's deferred destruction (a scene load asked for mid-frame).
  void AtFrameEnd(std::function<void()> fn) { _frameEndActions.push_back(std::move(fn)); }

  Dispatcher& dispatcher() { return _dispatcher; }
  int AddHook(FramePhase phase, std::function<void()> fn);
  void RemoveHook(int id);

  template <class T> T& Extension();
  template <class T> T* FindExtension() const;

  // Lifecycle plumbing used by GameObject and Behaviour.
  void RefreshBehaviour(Behaviour* b);
  void ActivationChanged(GameObject* root);
  void QueueDestroy(GameObject* go);
  void QueueDestroy(Component* c);
  void DestroyNow(GameObject* go);
  void DestroyNow(Component* c);
  void DontDestroyOnLoad(GameObject* go);
  void ApplicationPause(bool paused);

  // Routines and timers.
  RoutineId StartRoutine(Behaviour* owner, Routine routine);
  RoutineId StartTimer(Behaviour* owner, double delay, TimeKind kind, std::function<void()> fn);
  void StopRoutine(RoutineId id);
  void StopOwned(const Behaviour* owner, bool routines, bool timers);
  size_t RunningRoutines() const;

 private:
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  struct Scheduled;
  void RunHooks(FramePhase phase);
  void RunStarts();
  void RunUpdates(bool late);
  void RunScheduled(bool endOfFrame);
  bool Resume(Scheduled& s);
  void FlushDestroyQueue();
  void DestroyTree(GameObject* go);
  void ForgetBehaviour(Behaviour* b);
  void CompactLists();

  std::unique_ptr<Scene> _active, _persistent, _templates;
  std::vector<Behaviour*> _frameList;  // live behaviours that want Update/LateUpdate; null = removed
  std::vector<Behaviour*> _startList;  // awaiting Start; null = removed
  bool _frameListDirty = false;
  std::vector<std::unique_ptr<Scheduled>> _scheduled;
  long long _nextRoutineId = 1;
  std::vector<Hook> _hooks;
  int _nextHookId = 1;
  std::vector<Object*> _destroyQueue;
  std::vector<std::shared_ptr<const bool>> _destroyQueueAlive;
  std::vector<std::function<void()>> _frameEndActions;
  Dispatcher _dispatcher;
  std::unordered_map<std::type_index, EngineExtension*> _extensionIndex;
  std::vector<std::unique_ptr<EngineExtension>> _extensions;
  Engine* _previous = nullptr;
};

template <class T>
T& Engine::Extension() {
  auto it = _extensionIndex.find(typeid(T));
  if (it != _extensionIndex.end()) return *static_cast<T*>(it->second);
  auto owned = std::make_unique<T>();
  T* raw = owned.get();
  _extensions.push_back(std::move(owned));
  _extensionIndex[typeid(T)] = raw;
  return *raw;
}

template <class T>
T* Engine::FindExtension() const {
  auto it = _extensionIndex.find(typeid(T));
  return it == _extensionIndex.end() ? nullptr : static_cast<T*>(it->second);
}

// Object-level helpers in the style game code expects.
void Destroy(GameObject* go);
void Destroy(Component* c);
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine

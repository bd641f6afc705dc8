// Behaviour: a component with an enabled flag and the lifecycle calls the
// frame loop makes (Awake, OnEnable, Start, Update, LateUpdate, OnDisable,
// OnDestroy, contacts, application pause), plus timers and routines that it owns.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Routine.h"

namespace engine {

class Collision2D;
class Collider2D;

class Behaviour : public Component {
 public:
  bool enabled() const { return _enabled; }
  void SetEnabled(bool value);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return _live; }

  // Starts a routine: it runs at once until its first co_await. Stopped when
  // this behaviour is disabled, its object deactivated, or destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Calls fn once, after delay seconds of game or real time. Cancelled when
  // this behaviour is destroyed (not when it is disabled).
  RoutineId Invoke(float delay, std::function<void()> fn, TimeKind kind = TimeKind::Game);
  void CancelInvoke(RoutineId id);
  void CancelAllInvokes();

  // Lifecycle calls, made only by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 protected:
  // Engine components that need no Update/LateUpdate calls (colliders,
  // renderers, ...) clear this in their constructor to keep the frame lists short.
  bool _wantsFrameCalls = true;

 private:
  friend class Engine;
  friend class GameObject;
  friend class ObjectFactory;
  friend class ObjectBuilder;
  bool _enabled = true;
  bool _awoken = false;
  bool _live = false;  // OnEnable called and OnDisable not since
  bool _started = false;
  bool _startQueued = false;
  bool _destroyCalled = false;
};

}  // namespace engine

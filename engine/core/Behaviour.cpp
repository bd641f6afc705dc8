/*
 * Forwards a behaviour's enabled flag, routines and timers to the current engine, passing the
 * behaviour as their owner so that they can be stopped together.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  // Without a current engine only the flag changes.
  if (Engine::HasCurrent()) Engine::Current().RefreshBehaviour(this);
}

RoutineId Behaviour::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(this, std::move(routine)); }

void Behaviour::StopRoutine(RoutineId id) { Engine::Current().StopRoutine(id); }

// The flags select routines, then timers: routines only here, the reverse in CancelAllInvokes.
void Behaviour::StopAllRoutines() { Engine::Current().StopOwned(this, true, false); }

RoutineId Behaviour::Invoke(float delay, std::function<void()> fn, TimeKind kind) {
  return Engine::Current().StartTimer(this, delay, kind, std::move(fn));
}

void Behaviour::CancelInvoke(RoutineId id) { Engine::Current().StopRoutine(id); }

void Behaviour::CancelAllInvokes() { Engine::Current().StopOwned(this, false, true); }

}  // namespace engine

#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenCore.h"

namespace engine {

TweenManager::TweenManager() {
  // The engine drops its hooks before its extensions, so this never outlives us.
  Engine::Current().AddHook(FramePhase::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
  // No callbacks at teardown: the objects they would touch are gone.
  ++_iterating;
  auto doomed = std::move(_tweens);
  doomed.clear();
}

TweenManager& TweenManager::Get() { return Engine::Current().Extension<TweenManager>(); }

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
  if (_iterating == 0 && _stale > 64 && _stale * 2 > _tweens.size()) Compact();
  if (_ticking) core->elapsed = std::max(0.0, _frameEnd - _eventTime);
  _tweens.push_back(std::move(core));
}

void TweenManager::BeginTick(const detail::TweenCore* core, double frameEnd) {
  _ticking = core;
  _frameEnd = _eventTime = frameEnd;
}

void TweenManager::NoteStale() { ++_stale; }

void TweenManager::Compact() {
  std::erase_if(_tweens, [](const std::shared_ptr<detail::TweenCore>& c) { return c->killed || c->parent; });
  _stale = 0;
}

void TweenManager::Update() {
  ++_iterating;
  const double gameDt = Time::deltaTime, realDt = Time::unscaledDeltaTime;
  // Tweens made by callbacks during this loop are first advanced next frame
  // (credited with what was left of this one, see BeginTick).
  const size_t n = _tweens.size();
  for (size_t i = 0; i < n; ++i) {
    // Entries are only appended while this loop runs (no compaction), so the
    // tween stays owned by the list even if a callback kills it.
    detail::TweenCore* c = _tweens[i].get();
    if (c->killed || c->parent) continue;
    if (!c->LinksAlive()) {
      c->KillNow();
      continue;
    }
    if (!c->playing || c->completed) continue;
    c->Tick(c->realTime ? realDt : gameDt);
  }
  --_iterating;
  if (_iterating == 0 && _stale > 0) Compact();
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(),
                                           [](const auto& c) { return !c->killed && !c->parent; }));
}

size_t TweenManager::PlayingCount() const {
  return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& c) {
    return !c->killed && !c->parent && c->playing && !c->completed;
  }));
}

template <class Fn>
int TweenManager::ForEachLinked(const Object* obj, Fn&& fn) {
  if (!obj) return 0;
  const int64_t id = obj->GetInstanceID();
  int count = 0;
  ++_iterating;
  const size_t n = _tweens.size();
  std::vector<detail::TweenCore*> tree;
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TweenCore> c = _tweens[i];
    if (c->killed || c->parent) continue;
    tree.clear();
    c->CollectTree(tree);  // nodes stay owned by c: sequences only ever grow
    for (detail::TweenCore* node : tree) {
      if (node->killed || !node->LinkedTo(id)) continue;
      if (fn(node)) ++count;
    }
  }
  --_iterating;
  if (_iterating == 0 && _stale > 0) Compact();
  return count;
}

int TweenManager::CountOf(const Object* obj) const {
  if (!obj) return 0;
  const int64_t id = obj->GetInstanceID();
  int count = 0;
  std::vector<detail::TweenCore*> tree;
  for (const auto& c : _tweens) {
    if (c->killed || c->parent) continue;
    tree.clear();
    c->CollectTree(tree);
    for (detail::TweenCore* node : tree)
      if (!node->killed && node->LinkedTo(id)) ++count;
  }
  return count;
}

int TweenManager::KillTweensOf(const Object* obj, bool complete) {
  return ForEachLinked(obj, [complete](detail::TweenCore* node) {
    if (complete) node->CompleteNow(false);
    node->KillNow();
    return true;
  });
}

int TweenManager::CompleteTweensOf(const Object* obj) {
  return ForEachLinked(obj, [](detail::TweenCore* node) {
    // A tween inside a sequence keeps the sequence's time: it is completed with it.
    if (node->parent || node->completed) return false;
    node->CompleteNow(false);
    return true;
  });
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  ++_iterating;
  const size_t n = _tweens.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TweenCore> c = _tweens[i];
    if (c->killed || c->parent) continue;
    if (complete) c->CompleteNow(false);
    c->KillNow();
    ++count;
  }
  --_iterating;
  if (_iterating == 0 && _stale > 0) Compact();
  return count;
}

}  // namespace engine

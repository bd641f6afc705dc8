#include "game/props/Shatter.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingGroup.h"
#include "framework/core/DelayTimerTool.h"

namespace props {

engine::Fracture2D* ShatterComponent(engine::GameObject* object) {
  if (auto* existing = object->GetComponent<engine::Fracture2D>()) return existing;
  auto* breaker = object->AddComponent<engine::Fracture2D>();
  breaker->extraPoints = kShatterExtraPoints;
  return breaker;
}

void PrepareShatter(engine::Fracture2D* breaker) {
  if (!breaker) return;
  for (const auto& fragment : breaker->Prepare(breaker->transform())) {
    if (!fragment) continue;
    fragment->SetActive(false);
    auto* group = fragment->GetComponent<engine::SortingGroup>();
    if (!group) group = fragment->AddComponent<engine::SortingGroup>();
    group->sortingLayerName = kFragmentLayer;
  }
}

std::vector<engine::Handle<engine::GameObject>> Shatter(engine::GameObject* object, engine::Fracture2D* breaker) {
  std::vector<engine::Handle<engine::GameObject>> fell;
  const bool prepared = breaker && !breaker->fragments().empty();
  if (prepared) {
    // Under the grandparent: still inside the level, so they go with it.
    engine::Transform* parent = object->transform()->parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    for (engine::GameObject* f : breaker->Release(grandparent)) {
      // Without a grandparent they become roots: left under the object they
      // would go with it at the end of the frame.
      if (!grandparent && f->transform()->parent()) f->transform()->SetParent(nullptr, true);
      fell.emplace_back(f);
    }
    std::vector<engine::Handle<engine::GameObject>> doomed = fell;
    KQ::DelayTimerTool::DelayTimer(
        kFragmentSeconds,
        [doomed] {
          for (const auto& f : doomed)
            if (f) engine::Destroy(f.Get());
        },
        0);
  } else if (breaker && breaker->allowRuntimeSplit) {
    for (engine::GameObject* f : breaker->SplitNow(nullptr)) fell.emplace_back(f);
  }
  engine::Destroy(object);
  return fell;
}

}  // namespace props

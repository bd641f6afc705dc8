#include "game/props/Shatter.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/PolygonRenderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/tween/Tween.h"
#include "framework/core/DelayTimerTool.h"

namespace props {

namespace {

// A piece touches only what stands fixed (the ground, ledges), the ball and
// other pieces: however it flies, it never knocks a bottle, a block or a
// machine, so a break can burst without changing how a level plays out.
void MakeDebris(engine::GameObject* piece) {
  for (engine::Collider2D* c : piece->GetComponents<engine::Collider2D>()) c->debris = true;
}

// Sends one released piece flying from the hit.
void Burst(engine::GameObject* piece, engine::Vec2 hit) {
  auto* body = piece->GetComponent<engine::Rigidbody2D>();
  if (!body) return;
  const engine::Vec2 burst = BurstVelocity(hit, piece->transform()->position().xy());
  body->SetVelocity(body->velocity() + burst);
  // Pieces thrown right turn clockwise, those thrown left the other way.
  body->SetAngularVelocity(body->angularVelocity() - burst.x / kBurstSpeed * kBurstSpin);
}

// Fades a piece out over the end of its life, so the clean-up takes nothing visible.
void FadeOut(engine::GameObject* piece) {
  if (auto* picture = piece->GetComponent<engine::PolygonRenderer>()) {
    const float opaque = picture->color.a;
    engine::Tween::Float(opaque, 0, kFragmentSeconds - kFadeAfter, [picture](float a) { picture->color.a = a; }, picture)
        .SetDelay(kFadeAfter);
  }
}

}  // namespace

engine::Vec2 BurstVelocity(engine::Vec2 hit, engine::Vec2 piece) {
  const engine::Vec2 away = piece - hit;
  const float distance = away.Magnitude();
  if (distance <= 1e-5f) return {0, kBurstSpeed};
  return away / distance * kBurstSpeed;
}

engine::Vec2 HitPoint(const engine::Collision2D& collision, const engine::GameObject* object) {
  if (collision.contactCount > 0) return collision.GetContact(0).point;
  return object->transform()->position().xy();
}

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
    MakeDebris(fragment.Get());
    auto* group = fragment->GetComponent<engine::SortingGroup>();
    if (!group) group = fragment->AddComponent<engine::SortingGroup>();
    group->sortingLayerName = kFragmentLayer;
  }
}

std::vector<engine::Handle<engine::GameObject>> Shatter(engine::GameObject* object, engine::Fracture2D* breaker,
                                                        engine::Vec2 hit) {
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
      Burst(f, hit);
      FadeOut(f);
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
    for (engine::GameObject* f : breaker->SplitNow(nullptr)) {
      MakeDebris(f);
      Burst(f, hit);
      FadeOut(f);
      fell.emplace_back(f);
    }
  }
  engine::Destroy(object);
  return fell;
}

}  // namespace props

// Shared set-up of the prop and effect tests: a fresh engine with empty pool
// and page registries, and small builders for the bodies a level is made of.
#pragma once

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/resources/Resources.h"
#include "framework/views/PoolMgr.h"
#include "framework/views/ViewMgr.h"
#include "tests/support/EngineFixture.h"

namespace propstest {

class PropsFixture : public testsupport::EngineFixture {
 protected:
  PropsFixture() {
    KQ::PoolMgr::Reset();
    KQ::ViewMgr::Reset();
  }
  ~PropsFixture() override {
    KQ::PoolMgr::Reset();
    KQ::ViewMgr::Reset();
  }

  // Registers the pooled template at a resource path ("Prefabs/RoomChip") with the pool registry.
  static void RegisterTemplate(const std::string& path) {
    engine::GameObject* root = engine::Resources::LoadTemplate(path);
    ASSERT_NE(root, nullptr) << path;
    auto* pooled = root->GetComponent<KQ::PoolBase>();
    ASSERT_NE(pooled, nullptr) << path;
    KQ::PoolMgr::Register(pooled);
  }
  // The five explosion effects, from their templates under Prefabs/Effects.
  static void RegisterEffects() {
    for (const char* name : {"TY_FlashExplosionRadial", "TY_GasExplosionFire", "TY_LightningExplosionBlue",
                             "TY_SoulEvilDeath", "TY_SoulExplosionPurple", "TY_ScorePopup"})
      RegisterTemplate(std::string("Prefabs/Effects/") + name);
  }
  // How many times a clip was started since the engine began.
  static int PlaysOf(const std::string& clip);

  // A static floor whose top is at y = top.
  static engine::GameObject* Ground(float top = 0, const std::string& tag = "ground",
                                    engine::Transform* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create("Ground", parent);
    go->tag = tag;
    go->transform()->SetPosition({0, top - 0.5f, 0});
    go->AddComponent<engine::BoxCollider2D>()->size = {40, 1};
    return go;
  }
  // A dynamic ball of radius 0.25 tagged "Bird".
  static engine::GameObject* Ball(engine::Vec2 at, engine::Vec2 velocity = {}, const std::string& tag = "Bird") {
    engine::GameObject* go = engine::GameObject::Create("Ball");
    go->tag = tag;
    go->transform()->SetPosition(at);
    go->AddComponent<engine::CircleCollider2D>()->radius = 0.25f;
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->bullet = true;
    rb->SetVelocity(velocity);
    return go;
  }
  // A dynamic box.
  static engine::GameObject* Crate(engine::Vec2 at, const std::string& name = "Crate",
                                   engine::Vec2 size = {0.5f, 0.5f}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider2D>()->size = size;
    go->AddComponent<engine::Rigidbody2D>();
    return go;
  }
  // A static block (a ledge, a wall, a prop's body).
  static engine::GameObject* Block(engine::Vec2 at, engine::Vec2 size, const std::string& name = "Block",
                                   const std::string& tag = "Untagged") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->tag = tag;
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider2D>()->size = size;
    return go;
  }
};

inline int PropsFixture::PlaysOf(const std::string& clip) {
  int n = 0;
  for (const auto& p : engine::AudioSystem::PlayedClips()) n += p.clip == clip;
  return n;
}

}  // namespace propstest

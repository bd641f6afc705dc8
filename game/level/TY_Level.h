// TY_Level: the root behaviour of a live level. When it starts it turns the
// copied level template into a playable level: it attaches the gameplay
// behaviours by node name and puts pictures on their drawing layers.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class TY_SlingShot;
namespace engine {
class GameObject;
class Renderer;
class SpriteRenderer;
}  // namespace engine

class TY_Level : public engine::Behaviour {
 public:
  engine::Handle<TY_SlingShot> SlingShot;

  void Start() override;
  // The assembly, once; Start runs it (public for tools that inspect a level).
  void Assemble();

 private:
  void AttachByName(engine::GameObject* node);
  void SetLayers(engine::GameObject* node);

  bool _assembled = false;
  engine::SpriteRenderer* spr = nullptr;
  engine::Renderer* ps = nullptr;
};

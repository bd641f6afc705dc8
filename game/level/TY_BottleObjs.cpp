/*
 * Attaches the registered TY_Bottle class to matching direct children, looking it up by name at
 * run time.
 */
#include "game/level/TY_BottleObjs.h"

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "game/level/LevelContract.h"

void TY_BottleObjs::Start() {
  const engine::TypeInfo* bottle = engine::TypeRegistry::Instance().Find("TY_Bottle");
  if (!bottle) throw engine::ContentError("the gameplay class TY_Bottle is not part of this build");
  // The children are copied into handles first, because adding a component may change the child
  // list or remove a child.
  std::vector<engine::Handle<engine::GameObject>> children;
  for (engine::Transform* c : transform()->children()) children.push_back(c->gameObject());
  for (auto& child : children)
    if (child && child->name.find(LevelContract::kBottleName) != std::string::npos) child->AddComponent(*bottle);
}

GLASSFALL_COMPONENT(TY_BottleObjs)

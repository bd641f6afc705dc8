// TY_ForestWorld: the world backdrop behind the level, one child scenery per
// world; a sole pooled object reused by every level start.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "framework/views/PoolBase.h"

class TY_ForestWorld : public KQ::PoolBase {
 public:
  std::vector<engine::Handle<engine::GameObject>> Worlds;

  // Shows the backdrop of world index; an index outside the list hides them all.
  void OpenWorld(int index);

  static void Reflect(engine::Fields<TY_ForestWorld>& f);
};

/*
 * Activates the scenery whose position in Worlds equals the index and deactivates the others,
 * skipping empty entries.
 */
#include "game/level/TY_ForestWorld.h"

#include "engine/core/Fields.h"

void TY_ForestWorld::OpenWorld(int index) {
  for (size_t i = 0; i < Worlds.size(); ++i)
    if (Worlds[i]) Worlds[i]->SetActive(static_cast<int>(i) == index);
}

void TY_ForestWorld::Reflect(engine::Fields<TY_ForestWorld>& f) { f("Worlds", &TY_ForestWorld::Worlds); }

GLASSFALL_COMPONENT(TY_ForestWorld)

/*
 * Polls the R key and reloads the active scene when it goes down.
 */
#include "game/props/Reset.h"

#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/resources/SceneManager.h"

void Reset::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::R)) engine::SceneManager::ReloadActiveScene();
}

GLASSFALL_COMPONENT(Reset)

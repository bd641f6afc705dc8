/*
 * Finds and parses the scene file before asking the engine to replace the active scene, so a
 * missing file throws while the old scene is still in place.
 */
#include "engine/resources/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

namespace engine {

void SceneManager::LoadSceneNow(const std::string& name) {
  std::string path = "Scenes/" + name;
  std::string file = Resources::FindFile(path, {".json"});
  if (file.empty()) throw ContentError(path + ".json: no such scene file");
  Json json = ParseJson(Resources::ReadFile(file, path + ".json"), path + ".json");
  Engine::Current().ReplaceActiveScene(name, [&] { ObjectFactory::BuildScene(json, path + ".json"); });
}

void SceneManager::LoadScene(const std::string& name) {
  // Captures the name by value, since the caller's string may be gone when the frame ends.
  Engine::Current().AtFrameEnd([name] { LoadSceneNow(name); });
}

void SceneManager::ReloadActiveScene() { LoadScene(GetActiveScene()->name()); }

Scene* SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }

}  // namespace engine

#include "engine/resources/SceneManager.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

namespace engine {

void SceneManager::LoadSceneNow(const std::string& name) {
  std::string path = "Scenes/" + name;
  std::string file = Resources::FindFile(path, {".json"});
  if (file.empty()) throw ContentError(path + ".json: no such scene file");
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  Json json;
  try {
    json = Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    throw ContentError(path + ".json: malformed JSON: " + e.what());
  }
  Engine::Current().ReplaceActiveScene(name, [&] { ObjectFactory::BuildScene(json, path + ".json"); });
}

void SceneManager::LoadScene(const std::string& name) {
  Engine::Current().AtFrameEnd([name] { LoadSceneNow(name); });
}

void SceneManager::ReloadActiveScene() { LoadScene(GetActiveScene()->name()); }

Scene* SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }

}  // namespace engine

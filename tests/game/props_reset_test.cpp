// Reset: the R key reloads the current scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "game/props/Reset.h"
#include "tests/game/props_fixture.h"

namespace fs = std::filesystem;

namespace {

class PropsResetTest : public propstest::PropsFixture {
 protected:
  PropsResetTest() {
    _oldRoot = engine::Resources::Root();
    // The process id keeps test processes that run at the same time out of each other's folders.
    _dir = fs::temp_directory_path() / ("gf_props_reset_" + std::to_string(::getpid()));
    fs::create_directories(_dir / "Scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene is loaded from it.
    std::ofstream(_dir / "Scenes/Play.json") << R"({"name": "Play", "objects": [
      {"name": "Level", "components": [{"type": "Reset"}]},
      {"name": "Bottle", "transform": {"position": [1, 2, 0]}}]})";
    engine::Resources::SetRoot(_dir.string());
    // Cleared whenever the root changes, here and in the destructor, so that nothing cached under
    // one root is used under the other.
    engine::Resources::ClearCache();
  }
  ~PropsResetTest() override {
    engine::Resources::SetRoot(_oldRoot);
    engine::Resources::ClearCache();
    fs::remove_all(_dir);
  }
  static void PressKey(engine::KeyCode key) {
    engine::InputSystem::Get().KeyDown(key);
  }
  std::string _oldRoot;
  fs::path _dir;
};

TEST_F(PropsResetTest, PressingRReloadsTheSceneAsItsFileDescribesIt) {
  engine::SceneManager::LoadSceneNow("Play");
  RunFrames(1);
  engine::GameObject* bottle = engine::GameObject::Find("Bottle");
  ASSERT_NE(bottle, nullptr);
  // The handle can still be asked after the object is destroyed; the plain pointer must not be
  // used once the scene has reloaded.
  engine::Handle<engine::GameObject> old = bottle;
  bottle->transform()->SetPosition({7, 7, 0});
  // This object is not in the scene file, so a reload has to remove it as well as put the bottle
  // back.
  engine::GameObject::Create("Fragment");
  // Other keys do nothing.
  PressKey(engine::KeyCode::E);
  RunFrames(2);
  EXPECT_TRUE(old);
  PressKey(engine::KeyCode::R);
  RunFrames(2);
  EXPECT_FALSE(old);
  EXPECT_EQ(engine::GameObject::Find("Fragment"), nullptr);
  engine::GameObject* fresh = engine::GameObject::Find("Bottle");
  ASSERT_NE(fresh, nullptr);
  EXPECT_FLOAT_EQ(fresh->transform()->position().x, 1);
  // The component that listens for the key is itself part of the scene and must come back with it,
  // or R would work only once.
  EXPECT_NE(engine::GameObject::Find("Level")->GetComponent<Reset>(), nullptr);
}

}  // namespace

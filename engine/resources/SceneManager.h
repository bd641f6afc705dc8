// SceneManager: loads scene files (content/Scenes/<name>.json) as the active
// scene. Persistent objects survive; everything else is destroyed and the
// scene file instantiated again.
#pragma once

#include <string>

namespace engine {

class Scene;

class SceneManager {
 public:
  // Loads now (start-up, tests). Throws ContentError for a bad scene file.
  static void LoadSceneNow(const std::string& name);
  // Loads at the end of the current frame, as a game does mid-frame.
  static void LoadScene(const std::string& name);
  // Loads the active scene again (at the end of the frame).
  static void ReloadActiveScene();
  static Scene* GetActiveScene();
};

}  // namespace engine

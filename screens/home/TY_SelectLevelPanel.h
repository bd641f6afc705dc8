// TY_SelectLevelPanel: the level grid of one world. Rebuilt from nothing at
// each Open: one copy of the LevelBtn template per level of the world, named
// "LevelBtn_<n>", showing the level's face (its stars) and number; locked
// levels show the locked face and take no press. Its object is shown and
// hidden directly, not through the view manager.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
class Button;
class GameObject;
class Sprite;
class Text;
class Transform;
}  // namespace engine

class TY_SelectLevelPanel : public engine::Behaviour {
 public:
  // Faces of an open level with 0, 1, 2 and 3 stars, then the locked face.
  static constexpr int kLockedFace = 4;

  std::vector<std::shared_ptr<engine::Sprite>> StarSpr;
  // The template of one level button: an image (its face) and a text among its children (the number).
  engine::Handle<engine::Button> LevelBtn;
  // Where the level buttons are created.
  engine::Handle<engine::Transform> Content;
  // Optional: a text whose object is renamed to carry the world's name key
  // ("WorldName-World<n>"), so the page's localiser keeps it in the player's language.
  engine::Handle<engine::Text> WorldName;

  // Fills and shows the grid of world index; del runs when a level is picked.
  void Open(int index, std::function<void()> del);
  // Hides the grid (its close control, and picking a level).
  void Close();
  // Picks level n of the open world: del, hide the grid, start the level.
  void PickLevel(int n);

  int worldIndex() const { return _index; }
  // The name the button of level n gets.
  static std::string ButtonName(int n) { return "LevelBtn_" + std::to_string(n); }

  static void Reflect(engine::Fields<TY_SelectLevelPanel>& f);

 private:
  void ClearContent();
  // The grid's rows start on the side the player reads from: the template's
  // corner, mirrored in a language written right to left.
  void FaceReadingDirection();
  int _index = 0;
  std::optional<engine::GridLayoutGroup::Corner> _templateCorner;
  std::function<void()> _del;
};

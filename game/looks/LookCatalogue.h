// LookCatalogue: the ball and bottle looks a player can own, in store order,
// from the content file "DataAssets/Looks". The store sells and shows them,
// and gameplay draws the chosen ones, both from here. Look 0 of each kind is
// the default, which every player owns and which the game's own ball and
// bottle pictures already show.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

class LookCatalogue {
 public:
  static constexpr const char* kPath = "DataAssets/Looks";

  // The catalogue of the running engine's content, read on first use. A
  // missing or malformed file is a ContentError naming it.
  static const LookCatalogue& Get();

  int BallCount() const { return static_cast<int>(_balls.size()); }
  int BottleCount() const { return static_cast<int>(_bottles.size()); }
  // The picture of look index; null outside the catalogue. A listed picture
  // that does not exist is a ContentError naming the catalogue and the path.
  std::shared_ptr<engine::Sprite> BallSprite(int index) const;
  std::shared_ptr<engine::Sprite> BottleSprite(int index) const;

 private:
  std::vector<std::string> _balls;
  std::vector<std::string> _bottles;
};

// TY_StorePanel: the store page. It holds the pictures of the store's ball
// and bottle looks, which gameplay reads for the chosen looks.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "framework/views/PoolBase.h"

class TY_StorePanel : public KQ::ViewPage {
 public:
  std::vector<std::shared_ptr<engine::Sprite>> StoreBallSpr;    // 22 looks, index 0 the default
  std::vector<std::shared_ptr<engine::Sprite>> StoreBottleSpr;  // 9 looks, index 0 keeps the level's own

  // The picture of look index, or null when there is none.
  std::shared_ptr<engine::Sprite> BallSprite(int index) const;
  std::shared_ptr<engine::Sprite> BottleSprite(int index) const;

  static void Reflect(engine::Fields<TY_StorePanel>& f);
};

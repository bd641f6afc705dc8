#include "screens/store/TY_StorePanel.h"

#include "engine/core/Fields.h"

namespace {
std::shared_ptr<engine::Sprite> Pick(const std::vector<std::shared_ptr<engine::Sprite>>& v, int index) {
  return index >= 0 && index < static_cast<int>(v.size()) ? v[static_cast<size_t>(index)] : nullptr;
}
}  // namespace

std::shared_ptr<engine::Sprite> TY_StorePanel::BallSprite(int index) const { return Pick(StoreBallSpr, index); }
std::shared_ptr<engine::Sprite> TY_StorePanel::BottleSprite(int index) const { return Pick(StoreBottleSpr, index); }

void TY_StorePanel::Reflect(engine::Fields<TY_StorePanel>& f) {
  f("StoreBallSpr", &TY_StorePanel::StoreBallSpr)("StoreBottleSpr", &TY_StorePanel::StoreBottleSpr);
}

GLASSFALL_COMPONENT(TY_StorePanel)

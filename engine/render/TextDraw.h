// Drawing laid-out text (TextLayout) into a frame: shared by the world's
// TextMesh and the UI's Text.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/TextShaper.h"

namespace engine {

// Draws layout with its box's top-left corner at the origin of `toView`
// (which maps layout pixels, y down, to reference pixels). Each line is
// placed across boxWidth by alignX (0 left, 0.5 centre, 1 right).
void DrawTextLayout(DrawContext& ctx, const TextLayout& layout, const Affine2& toView, float boxWidth, float alignX,
                    Color color);

}  // namespace engine

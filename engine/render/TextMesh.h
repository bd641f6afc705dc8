// TextMesh: text in the world (a timer bomb's seconds, labels on props).
// One pixel of fontSize measures characterSize / 100 world units, so size 50
// with characterSize 1 stands about half a unit tall; anchor places the text
// around the object's origin, alignment places its lines among themselves.
#pragma once

#include <memory>
#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class Font;
struct TextLayout;

class TextMesh : public Renderer {
 public:
  std::string text;
  std::shared_ptr<Font> font;  // null: the default font
  int fontSize = 50;
  float characterSize = 1;
  float lineSpacing = 1;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAnchor alignment = TextAnchor::MiddleCenter;  // only its column is used (left, centre, right)
  // A rim around the glyphs (eight copies drawn under the text), in font
  // pixels like fontSize; none while outlineWidth is 0 or the colour clear.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;

  // Size of the text in local units (unrotated, unscaled).
  Vec2 LocalSize() const;

  void Draw(DrawContext& ctx) const override;
  static void Reflect(Fields<TextMesh>& f);
};

}  // namespace engine

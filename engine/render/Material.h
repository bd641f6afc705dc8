// Material: how a line (or trail) is textured: a picture repeated along it,
// scaled and scrolled by its texture offset ("_MainTex" in game code, the
// only texture a material has here). An asset ("Materials/dots.json":
// {"texture": "Sprites/dot", "scale": [2, 1], "offset": [0, 0], "color": [1, 1, 1, 1]})
// shared by every renderer that names it; a renderer's material() is its
// own copy, made at first use, so scrolling one line leaves the others alone.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class Sprite;

class Material : public Asset {
 public:
  std::shared_ptr<Sprite> mainTexture;
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  Color color = Color::White();

  // name is "_MainTex" (or empty); other names are ignored with a warning.
  void SetTextureOffset(const std::string& name, Vec2 offset);
  Vec2 GetTextureOffset(const std::string& name) const;
  void SetTextureScale(const std::string& name, Vec2 scale);
  std::shared_ptr<Material> Clone() const;

  // Reads the JSON form; throws ContentError naming file and member when bad.
  static std::shared_ptr<Material> FromJson(const std::string& jsonText, const std::string& file);
};

}  // namespace engine

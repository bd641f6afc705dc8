// LineRenderer: a polyline of points (world or local units) drawn as a strip
// whose width runs from startWidth to endWidth and colour from startColor to
// endColor along its length. Its material's picture is laid along the line,
// once (Stretch) or repeated every 1 / mainTextureScale.x units (Tile), and
// moved by mainTextureOffset.x: scrolling the offset every frame makes the
// dots of an aiming line run along it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/render/DrawList.h"
#include "engine/render/NamedEnum.h"
#include "engine/render/Renderer.h"

namespace engine {

class Material;
class Sprite;

enum class LineTextureMode { Stretch, Tile };

class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> points;  // "positions" in templates
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  LineTextureMode textureMode = LineTextureMode::Stretch;
  // The template's material ("material": path) and, as a shortcut, a picture
  // without a material file ("texture": path).
  std::shared_ptr<Material> sharedMaterial;
  std::shared_ptr<Sprite> texture;

  int positionCount() const { return static_cast<int>(points.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& p) { points = p; }
  void SetWidth(float start, float end) { startWidth = start, endWidth = end; }
  void SetColors(Color start, Color end) { startColor = start, endColor = end; }

  // This renderer's own material (a copy of sharedMaterial, or a new one with `texture`).
  Material* material();
  const Material* activeMaterial() const;

  // The strip as triangles in reference pixels (what Draw adds).
  void BuildMesh(const Affine2& worldToView, std::vector<DrawVertex>& vertices, std::vector<int>& indices) const;
  void Draw(DrawContext& ctx) const override;
  static void Reflect(Fields<LineRenderer>& f);

 private:
  std::shared_ptr<Material> _own;
};

// Builds a textured strip along world points (shared by lines and trails).
struct StripPoint {
  Vec2 position;  // world units
  float width;
  Color color;
};
void BuildStrip(const std::vector<StripPoint>& points, const Affine2& worldToView, bool textured, bool tile,
                Vec2 textureScale, Vec2 textureOffset, std::vector<DrawVertex>& vertices, std::vector<int>& indices);

}  // namespace engine

GLASSFALL_NAMED_ENUM(engine::LineTextureMode, "Stretch", "Tile")

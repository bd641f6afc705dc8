// TrailRenderer: a ribbon behind a moving object. Each frame the object's
// position is recorded; points older than `time` seconds fall off the end.
// Width and colour run from start (at the object) to end (the oldest point),
// so an end colour with alpha 0 fades the tail out. time 0 draws nothing and
// forgets the recorded points (a pooled ball reset without a streak).
#pragma once

#include <deque>
#include <memory>

#include "engine/core/FieldsFwd.h"
#include "engine/render/Renderer.h"

namespace engine {

class Sprite;

class TrailRenderer : public Renderer {
 public:
  TrailRenderer();

  float time = 5;
  float startWidth = 0.2f;
  float endWidth = 0;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.05f;
  bool emitting = true;
  std::shared_ptr<Sprite> texture;

  void Clear();
  int positionCount() const { return static_cast<int>(_points.size()); }
  Vec3 GetPosition(int index) const;

  void Simulate(float dt) override;
  void Draw(DrawContext& ctx) const override;
  static void Reflect(Fields<TrailRenderer>& f);

 protected:
  void OnEnable() override;

 private:
  struct Point {
    Vec2 position;
    double born;
  };
  std::deque<Point> _points;  // oldest first
  double _clock = 0;
};

}  // namespace engine

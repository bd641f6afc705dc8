/*
 * Keeps a time-stamped queue of where the object has been and turns it into a tapering,
 * colour-blended strip of triangles. Simulate advances a private clock, expires points at the
 * front of the queue and adds new ones at the back. Draw only reads that queue, so it shows the
 * state the last Simulate left. Ages are differences against the clock, so Clear can leave it
 * running.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"

namespace engine {

TrailRenderer::TrailRenderer() { _simulated = true; }

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // Without this, an object switched on again elsewhere would drag a ribbon from its old place.
  Clear();
}

void TrailRenderer::Clear() { _points.clear(); }

Vec3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return _points[static_cast<size_t>(index)].position;
}

void TrailRenderer::Simulate(float dt) {
  _clock += dt;
  if (time <= 0) {
    _points.clear();
    return;
  }
  while (!_points.empty() && _clock - _points.front().born > time) _points.pop_front();
  // Expiry has already run, so with emitting off the remaining points still age out.
  if (!emitting) return;
  Vec2 here = transform()->position().xy();
  if (_points.empty() || Vec2::Distance(_points.back().position, here) >= minVertexDistance) {
    _points.push_back({here, _clock});
  } else if (_points.size() >= 2) {
    // Still close to the last point: it follows the object until it moves on.
    _points.back() = {here, _clock};
  }
}

void TrailRenderer::Draw(DrawContext& ctx) const {
  if (!ctx.list || time <= 0 || _points.empty()) return;
  std::vector<StripPoint> strip;
  strip.reserve(_points.size() + 1);
  for (const Point& p : _points) {
    float age = static_cast<float>((_clock - p.born) / time);  // 0 at the head, 1 at the tail
    // With time 5, a point born 2 s ago has age 0.4, and the default widths 0.2 and 0 give 0.12.
    // The clamp matters when time was shortened after the last Simulate.
    float t = Mathf::Clamp01(age);
    strip.push_back({p.position, Mathf::LerpUnclamped(startWidth, endWidth, t), Color::Lerp(startColor, endColor, t) * color});
  }
  // The ribbon starts at the object itself.
  Vec2 head = transform()->position().xy();
  // Skipped when the newest point already sits on the object, as the extra segment would have no
  // length.
  if (Vec2::Distance(strip.back().position, head) > 1e-5f) strip.push_back({head, startWidth, startColor * color});
  if (strip.size() < 2) return;
  // Oldest first: reverse so width and colour run from the head.
  std::reverse(strip.begin(), strip.end());
  std::vector<DrawVertex> v;
  std::vector<int> idx;
  BuildStrip(strip, ctx.worldToView, texture != nullptr, false, {1, 1}, {}, v, idx);
  if (v.empty()) return;
  // The clamp keeps the product within a byte: 255 at alpha 0.5 becomes 127.
  for (auto& p : v) p.a = static_cast<uint8_t>(p.a * Mathf::Clamp01(ctx.alpha));
  std::shared_ptr<const Raster> raster;
  if (texture) raster = ctx.SpriteRaster(*texture, 64, std::max(startWidth, endWidth) * ctx.worldToView.a);
  ctx.list->AddTriangles(raster, v.data(), v.size(), idx.data(), idx.size(), ctx.clip);
}

void TrailRenderer::Reflect(Fields<TrailRenderer>& f) {
  f("time", &TrailRenderer::time)("startWidth", &TrailRenderer::startWidth)("endWidth", &TrailRenderer::endWidth)(
      "startColor", &TrailRenderer::startColor)("endColor", &TrailRenderer::endColor)(
      "minVertexDistance", &TrailRenderer::minVertexDistance)("emitting", &TrailRenderer::emitting)(
      "texture", &TrailRenderer::texture);
}
GLASSFALL_COMPONENT(TrailRenderer)

}  // namespace engine

/*
 * Cuts an object's outline into convex cells and turns each cell into an inactive object with a
 * body, a collider and a renderer. Build does the work: EffectiveOutline picks the shape,
 * SplitOutline cuts it, and each cell is recentred on its own centroid and given texture
 * coordinates from the original picture. Prepare keeps the results in _fragments as handles;
 * Release empties that list, passes on the motion and activates the objects. SplitNow runs both
 * halves in one call.
 */
#include "engine/fracture/Fracture2D.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/fracture/FractureGeometry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/PolygonRenderer.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// Fracture draws from a stream of its own, so breaking things never shifts
// the game's random sequence.
class FractureRandom : public EngineExtension {
 public:
  static constexpr uint64_t kSeed = 0x46524143ull;
  RandomStream stream{kSeed};
};

// Pixels at least this opaque count as part of the picture; fainter ones are
// the anti-aliased fringe.
constexpr uint32_t kOpaqueAlpha = 64;

// The convex hull of the picture's opaque pixels in local units, so a picture
// with transparent margins breaks along what is drawn rather than along its
// rectangle. Empty when nothing is opaque.
geometry::Polygon OpaqueOutline(const SpriteRenderer& renderer) {
  Vec2 min, size;
  if (!renderer.sprite || !renderer.LocalBounds(min, size)) return {};
  auto pixels = renderer.sprite->texture();
  if (!pixels || pixels->width() <= 0 || pixels->height() <= 0) return {};
  const int w = pixels->width(), h = pixels->height();
  auto opaque = [&](int x, int y) { return (pixels->PixelAt(x, y) >> 24) >= kOpaqueAlpha; };
  // Pixel corners (raster x right, y down) to local units, as the renderer maps the picture.
  auto local = [&](int cx, int cy) {
    // cx and cy count pixel edges, not pixels, so they run from 0 to w and 0 to h. Without flips,
    // row edge 0 is the top of the picture and maps to min.y + size.y, and edge h maps to min.y.
    float u = static_cast<float>(cx) / static_cast<float>(w), v = static_cast<float>(cy) / static_cast<float>(h);
    if (renderer.flipX) u = 1 - u;
    if (renderer.flipY) v = 1 - v;
    return Vec2{min.x + u * size.x, min.y + (1 - v) * size.y};
  };
  std::vector<Vec2> corners;
  for (int y = 0; y < h; ++y) {
    int left = 0;
    while (left < w && !opaque(left, y)) ++left;
    if (left == w) continue;
    // The left scan found an opaque pixel in this row, so this scan stops there at the latest and
    // needs no bounds check.
    int right = w - 1;
    while (!opaque(right, y)) --right;
    // Only the row's outermost opaque pixels can be on the hull.
    for (int cx : {left, right + 1})
      for (int cy : {y, y + 1}) corners.push_back(local(cx, cy));
  }
  if (corners.empty()) return {};
  return geometry::ConvexHull(std::move(corners));
}

}  // namespace

void Fracture2D::Reflect(Fields<Fracture2D>& f) {
  using namespace physics_limits;
  f("outline", &Fracture2D::outline, {-kMaxExtent, kMaxExtent, kMaxPolygonPoints})(
      "extraPoints", &Fracture2D::extraPoints, {0, fracture::kMaxExtraPoints})(
      "allowRuntimeSplit", &Fracture2D::allowRuntimeSplit)("seed", &Fracture2D::seed)(
      "density", &Fracture2D::density, {0, kMaxDensity})(
      "friction", &Fracture2D::friction)("bounciness", &Fracture2D::bounciness);
}
GLASSFALL_COMPONENT(Fracture2D)

geometry::Polygon Fracture2D::EffectiveOutline() const {
  // The first source present decides, even if Clean then leaves nothing of it; a polygon collider
  // with fewer than three points is passed over.
  geometry::Polygon p;
  if (!outline.empty()) {
    p = outline;
  } else if (auto* poly = GetComponent<PolygonCollider2D>(); poly && poly->points.size() >= 3) {
    for (Vec2 v : poly->points) p.push_back(v + poly->offset);
  } else if (auto* box = GetComponent<BoxCollider2D>()) {
    // Absolute half-extents keep the corners counter-clockwise when a size is negative. Size (2,
    // 1) gives corners 1 and 0.5 either side of the offset.
    Vec2 h{std::fabs(box->size.x) / 2, std::fabs(box->size.y) / 2};
    Vec2 o = box->offset;
    p = {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}};
  } else if (auto* circle = GetComponent<CircleCollider2D>()) {
    for (int i = 0; i < 16; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / 16;
      p.push_back(circle->offset + Vec2{std::cos(a), std::sin(a)} * std::fabs(circle->radius));
    }
  } else if (auto* sprite = GetComponent<SpriteRenderer>()) {
    p = OpaqueOutline(*sprite);
  }
  return geometry::Clean(p);
}

std::vector<GameObject*> Fracture2D::Build(Transform* parent) {
  std::vector<GameObject*> made;
  if (!parent) parent = transform();
  geometry::Polygon shape = EffectiveOutline();
  if (shape.empty()) {
    Log::Warning("Fracture2D on '" + gameObject()->name + "': nothing to cut (no outline, collider or sprite)");
    return made;
  }
  // A non-zero seed starts afresh on each Build, so the same outline and settings give the same
  // cut again. Seed 0 draws from the stream these objects share.
  RandomStream own(static_cast<uint64_t>(seed));
  RandomStream& shared = Engine::Current().Extension<FractureRandom>().stream;
  shared.FollowRounds(FractureRandom::kSeed);  // each level breaks things the same way
  RandomStream& random = seed != 0 ? own : shared;
  // The count can differ from extraPoints + 1: in a concave outline one cell may yield several
  // parts, and slivers are dropped.
  std::vector<geometry::Polygon> cells = fracture::SplitOutline(shape, extraPoints, random);

  // Where the picture lies, for the fragments' texture coordinates.
  auto* spriteRenderer = GetComponent<SpriteRenderer>();
  Vec2 uvMin, uvSize;
  bool haveSprite = spriteRenderer && spriteRenderer->sprite && spriteRenderer->LocalBounds(uvMin, uvSize) &&
                    uvSize.x != 0 && uvSize.y != 0;
  if (!haveSprite) {
    uvMin = shape[0];
    Vec2 hi = shape[0];
    for (Vec2 v : shape) {
      uvMin = {std::min(uvMin.x, v.x), std::min(uvMin.y, v.y)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    uvSize = hi - uvMin;
  }
  auto uvOf = [&](Vec2 local) {
    // Maps the picture's rectangle to 0..1, v rising with y: with uvMin (-1, -1) and uvSize (2,
    // 2), the point (0, 0.5) becomes (0.5, 0.75). A flat axis gives 0 rather than a division by
    // zero.
    Vec2 uv{uvSize.x != 0 ? (local.x - uvMin.x) / uvSize.x : 0, uvSize.y != 0 ? (local.y - uvMin.y) / uvSize.y : 0};
    if (haveSprite && spriteRenderer->flipX) uv.x = 1 - uv.x;
    if (haveSprite && spriteRenderer->flipY) uv.y = 1 - uv.y;
    return uv;
  };

  Transform* self = transform();
  float rotation = self->rotation();
  Vec3 scale = self->lossyScale();
  Vec3 parentScale = parent->lossyScale();
  // Divides out the new parent's scale so a fragment keeps this object's size in the world: scale
  // 2 under a parent of scale 4 gives 0.5. With this object as parent a non-zero axis gives 1.
  Vec3 localScale{parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                  parentScale.y != 0 ? scale.y / parentScale.y : scale.y, 1};
  made.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const geometry::Polygon& cell = cells[i];
    // The centroid becomes the fragment's origin, so its points are stored relative to it while
    // its position is that spot in the world.
    Vec2 centre = geometry::Centroid(cell);
    GameObject* go = GameObject::Create(gameObject()->name + " fragment " + std::to_string(i), parent);
    go->SetActive(false);  // components join without lifecycle calls; bodies come on activation
    go->layer = gameObject()->layer;
    Transform* t = go->transform();
    t->SetPosition(self->TransformPoint({centre.x, centre.y, 0}));
    t->SetRotation(rotation);
    t->localScale = localScale;
    std::vector<Vec2> points;
    std::vector<Vec2> uvs;
    points.reserve(cell.size());
    uvs.reserve(cell.size());
    for (Vec2 v : cell) {
      points.push_back(v - centre);
      // Taken from the uncentred point, because uvOf works in this object's local space.
      uvs.push_back(uvOf(v));
    }
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->useAutoMass = true;
    auto* col = go->AddComponent<PolygonCollider2D>();
    col->density = density;
    col->friction = friction;
    col->bounciness = bounciness;
    auto* pr = go->AddComponent<PolygonRenderer>();
    // Copied, not moved, because the collider below takes over the vector itself.
    pr->points = points;
    pr->uvs = std::move(uvs);
    col->points = std::move(points);
    if (spriteRenderer) {
      pr->sprite = spriteRenderer->sprite;
      pr->color = spriteRenderer->color;
      pr->sortingLayerName = spriteRenderer->sortingLayerName;
      pr->sortingOrder = spriteRenderer->sortingOrder;
    }
    made.push_back(go);
  }
  return made;
}

// The returned reference is to the live member: a later Prepare, Release or SplitNow changes its
// contents.
const std::vector<Handle<GameObject>>& Fracture2D::Prepare(Transform* parent) {
  for (auto& f : _fragments)
    if (f) DestroyImmediate(f.Get());
  _fragments.clear();
  for (GameObject* go : Build(parent)) _fragments.push_back(go);
  return _fragments;
}

std::vector<GameObject*> Fracture2D::fragments() const {
  std::vector<GameObject*> out;
  for (auto& f : _fragments)
    if (f) out.push_back(f.Get());
  return out;
}

std::vector<GameObject*> Fracture2D::Release(Transform* parent) {
  // Copied out before the list is cleared; once forgotten here, the fragments are not destroyed by
  // a later Prepare or SplitNow.
  std::vector<GameObject*> out = fragments();
  _fragments.clear();
  Vec2 velocity;
  float spin = 0;
  if (auto* body = GetComponentInParent<Rigidbody2D>()) {
    velocity = body->velocity();
    spin = body->angularVelocity();
  }
  for (GameObject* go : out) {
    if (parent && go->transform()->parent() != parent) go->transform()->SetParent(parent, true);
    if (auto* rb = go->GetComponent<Rigidbody2D>()) {
      // Each fragment gets the same velocity and spin, wherever it lay on the body, and gets them
      // before activation. Without a body both are zero.
      rb->SetVelocity(velocity);
      rb->SetAngularVelocity(spin);
    }
    go->SetActive(true);
  }
  return out;
}

std::vector<GameObject*> Fracture2D::SplitNow(Transform* parent) {
  // Returns before touching _fragments, so prepared ones survive when runtime cutting is off.
  if (!allowRuntimeSplit) return {};
  for (auto& f : _fragments)
    if (f) DestroyImmediate(f.Get());
  _fragments.clear();
  for (GameObject* go : Build(transform())) _fragments.push_back(go);
  return Release(parent ? parent : transform()->parent());
}

}  // namespace engine

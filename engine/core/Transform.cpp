/*
 * Stores each pose relative to the parent and derives world values on demand by walking up the
 * parent chain, so a changed local value shows at once in all descendants. Sibling order lives in
 * the parent's child list, or in the scene's roots for an object without a parent, and reparenting
 * keeps these lists and the scene ownership in step. Points in x and y go through matrices, while
 * z, rotation and scale are combined separately.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void Transform::DetachFromParent() {
  GameObject* go = gameObject();
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _parent = nullptr;
  } else if (go->scene()) {
    go->scene()->RemoveRoot(go);
  }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent) return;
  assert(!parent || !parent->IsChildOf(this));
  // A parent that is this transform or a descendant would close a loop and make the upward walks
  // endless, so the call is ignored where asserts are compiled out.
  if (parent && parent->IsChildOf(this)) return;
  Vec3 wp;
  float wr = 0;
  Vec3 ws;
  // Read before detaching, while the old parent still defines the world pose.
  if (keepWorld) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  GameObject* go = gameObject();
  // Comes before the transfer, while go->scene() is still the scene whose roots may list it.
  DetachFromParent();
  Scene* target = parent ? parent->gameObject()->scene() : go->scene();
  if (target != go->scene()) Scene::Transfer(go, target);
  _parent = parent;
  if (parent)
    parent->_children.push_back(this);
  else
    target->AddRoot(go);
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
    // Divides out the parent's scale per axis: world 6 under a parent of 2 gives local 3. A zero
    // axis cannot be divided out, so the world value is kept.
    localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  if (Engine::HasCurrent()) Engine::Current().ActivationChanged(go);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "a//b" equals "a/b", and an empty path returns this transform.
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* child : cur->_children)
      if (child->gameObject()->name == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (_parent) {
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
  }
  Scene* scene = gameObject()->scene();
  if (!scene) return 0;
  auto& r = scene->roots();
  return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  if (_parent) {
    auto& s = _parent->_children;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal, so among three siblings the highest index is 2, the end of the
    // list.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
  } else if (go->scene()) {
    go->scene()->RemoveRoot(go);
    go->scene()->AddRoot(go, index);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return const_cast<Transform*>(t);
}

// Starts at this transform, so it counts as its own child; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == ancestor) return true;
  return false;
}

Affine2 Transform::WorldMatrix() const {
  Affine2 local = Affine2::TRS(localPosition.xy(), localRotation, localScale.xy());
  return _parent ? _parent->WorldMatrix() * local : local;
}

float Transform::WorldZ() const { return localPosition.z + (_parent ? _parent->WorldZ() : 0); }

Vec3 Transform::position() const {
  if (!_parent) return localPosition;
  Vec2 p = _parent->WorldMatrix().Apply(localPosition.xy());
  return {p.x, p.y, WorldZ()};
}

void Transform::SetPosition(Vec3 world) {
  if (!_parent) {
    localPosition = world;
    return;
  }
  // If the parent is flattened on an axis, Inverse returns the identity and the world x and y are
  // stored as they are.
  Vec2 p = _parent->WorldMatrix().Inverse().Apply(world.xy());
  localPosition = {p.x, p.y, world.z - _parent->WorldZ()};
}

// Angles are summed without wrapping: 270 under a parent at 180 reads 450.
float Transform::rotation() const { return _parent ? _parent->rotation() + localRotation : localRotation; }

void Transform::SetRotation(float worldDegrees) {
  localRotation = _parent ? worldDegrees - _parent->rotation() : worldDegrees;
}

// Multiplies scales per axis and ignores rotations in between.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  return _parent ? Vec3::Scale(_parent->lossyScale(), s) : s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec2 p = WorldMatrix().Apply(local.xy());
  // The local z is added unscaled, matching how WorldZ sums the chain.
  return {p.x, p.y, WorldZ() + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec2 p = WorldMatrix().Inverse().Apply(world.xy());
  return {p.x, p.y, world.z - WorldZ()};
}

// Applies rotation only, so the length is kept whatever the scale.
Vec2 Transform::TransformDirection(Vec2 local) const {
  float r = rotation() * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {c * local.x - s * local.y, s * local.x + c * local.y};
}

Vec2 Transform::right() const { return TransformDirection({1, 0}); }
Vec2 Transform::up() const { return TransformDirection({0, 1}); }


}  // namespace engine

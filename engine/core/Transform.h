// Transform: position, rotation (degrees about the view axis) and scale of a
// GameObject, relative to its parent, and the ordered list of its children.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Vec3 localPosition;
  float localRotation = 0;  // degrees, counter-clockwise
  Vec3 localScale = Vec3::One();

  Transform* parent() const { return _parent; }
  // Moves this object under parent (null: a root of its scene). keepWorld keeps
  // its world position, rotation and scale; otherwise the local values stay.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return _children; }
  // Child by path of names separated by '/', e.g. "Base/Sling Shoot_Left/LeftOrigin2";
  // inactive children are found too. Null when there is none.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;

  // World pose.
  Affine2 WorldMatrix() const;
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec2 TransformDirection(Vec2 local) const;
  Vec2 right() const;
  Vec2 up() const;
  void Translate(Vec3 delta) { localPosition += delta; }
  void Rotate(float degrees) { localRotation += degrees; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  friend class ObjectFactory;
  void DetachFromParent();
  float WorldZ() const;

  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
};

}  // namespace engine

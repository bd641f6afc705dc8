// Collision2D: what a behaviour learns about a solid contact that began in the
// last fixed step (OnCollisionEnter2D). Seen from the receiving side: the
// "other" fields name the party it touched.
#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
  Vec2 point;      // world position
  Vec2 normal;     // unit, pointing from the other collider toward this side
  float separation = 0;  // negative when overlapping
};

class Collision2D {
 public:
  Collider2D* collider = nullptr;        // the other collider
  Collider2D* otherCollider = nullptr;   // this side's collider
  Rigidbody2D* rigidbody = nullptr;      // the other collider's body; null for the static scene body
  Rigidbody2D* otherRigidbody = nullptr; // this side's body
  GameObject* gameObject = nullptr;      // the other collider's object
  // Velocity of the other side minus velocity of this side at the first contact point.
  Vec2 relativeVelocity;
  int contactCount = 0;
  std::array<ContactPoint2D, 2> contacts{};

  Transform* transform() const;
  // The other collider's object's tag.
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }
  const ContactPoint2D& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace engine

// Breaking a picture into falling fragments, as bottles and objects that
// shatter on the ground do: the fragments are cut ahead (20 extra cut points),
// hidden under the object; at the break they burst away from where the
// object was hit, spinning, fall under physics inside the level, fade and are
// cleared away a second later. The pieces touch only what stands fixed (the
// ground, ledges), the ball and each other: they never knock over a bottle,
// a block or a machine, so a burst cannot change how a level plays out.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/fracture/Fracture2D.h"

namespace engine {
class Collision2D;
}

namespace props {

inline constexpr int kShatterExtraPoints = 20;
inline constexpr float kFragmentSeconds = 1;
inline constexpr const char* kFragmentLayer = "Foreground";
// The burst: added to the object's own motion, away from the hit, in units
// per second; the spin, in degrees per second, for a piece thrown sideways.
// Pieces meet the ball, so the burst can change where the ball goes after a
// break (4:10's stored shot needs the ball to meet its first bottle's pieces:
// faster or upward bursts lose it); keep every stored solution's replay green
// when tuning it.
inline constexpr float kBurstSpeed = 2.5f;
inline constexpr float kBurstSpin = 540;
// Pieces fade out over the end of their second.
inline constexpr float kFadeAfter = 0.45f;

// The object's fragmentation component, added (with 20 extra points) when it has none.
engine::Fracture2D* ShatterComponent(engine::GameObject* object);
// Cuts the picture now: fragments under the object, inactive, each drawn as
// one unit on "Foreground".
void PrepareShatter(engine::Fracture2D* breaker);
// Breaks the object, hit at the world point `hit`: prepared fragments move
// under its grandparent and burst away from that point, the object is
// destroyed, and one second later the fragments are too (faded out by then).
// With nothing prepared the picture is cut at once (if the component allows
// it) and those fragments burst and stay. Returns the fragments that fell.
std::vector<engine::Handle<engine::GameObject>> Shatter(engine::GameObject* object, engine::Fracture2D* breaker,
                                                        engine::Vec2 hit);
// Where a contact hit the object: its first contact point, else the object's own position.
engine::Vec2 HitPoint(const engine::Collision2D& collision, const engine::GameObject* object);
// The velocity added to a piece centred at `piece` by a hit at `hit`: kBurstSpeed
// away from the hit (straight up when the two coincide).
engine::Vec2 BurstVelocity(engine::Vec2 hit, engine::Vec2 piece);

}  // namespace props

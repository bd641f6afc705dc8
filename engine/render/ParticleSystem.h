// ParticleSystem: simple bursts (a star popping, glass dust, a coin shower).
// Play() emits burstCount particles at once (and rateOverTime per second for
// `duration` seconds, repeated while `loop`), each with a random speed,
// lifetime and size from its range, sent in a random direction within
// spreadAngle around `direction`; colour goes from startColor to endColor and
// size to endSizeMultiplier x over each particle's life, under `gravity`
// (units per second squared, in the system's own units). Under a UI canvas it
// draws in canvas pixels among the page's elements. Runs on game time unless
// useUnscaledTime; particles keep simulating in headless runs, so isPlaying
// and particleCount mean the same everywhere.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

namespace engine {

class Sprite;

class ParticleSystem : public Renderer {
 public:
  ParticleSystem();

  int burstCount = 20;
  float rateOverTime = 0;
  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  Vec2 startSpeed{2, 4};      // min, max
  Vec2 startLifetime{0.5f, 1};
  Vec2 startSize{0.1f, 0.2f};
  Vec2 startRotation{0, 0};   // degrees
  Vec2 angularVelocity{0, 0};  // degrees per second
  float direction = 90;       // degrees, 90 = up
  float spreadAngle = 360;    // degrees around direction
  float shapeRadius = 0;      // particles start anywhere within this circle
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float endSizeMultiplier = 1;
  Vec2 gravity{0, 0};
  float drag = 0;             // fraction of speed lost per second
  bool worldSpace = true;     // particles stay where they were emitted when the system moves
  bool useUnscaledTime = false;
  bool additive = false;
  int maxParticles = 1000;
  std::shared_ptr<Sprite> sprite;  // null: a soft round dot

  void Play();
  // Stops emitting; clear also removes the particles in flight.
  void Stop(bool clear = false);
  void Clear();
  // Emits n particles now, playing or not.
  void Emit(int n);
  // From Play until the last particle of a non-looping system is gone, or Stop.
  bool isPlaying() const { return _playing; }
  bool isEmitting() const { return _playing && (loop || _elapsed < duration); }
  bool IsAlive() const { return !_particles.empty() || isEmitting(); }
  int particleCount() const { return static_cast<int>(_particles.size()); }

  struct Particle {
    Vec2 position;  // world or local units (worldSpace)
    Vec2 velocity;
    float rotation, spin;
    float size;
    float age, lifetime;
  };
  const std::vector<Particle>& particles() const { return _particles; }

  void Simulate(float dt) override;
  void Draw(DrawContext& ctx) const override;
  static void Reflect(Fields<ParticleSystem>& f);

 protected:
  void OnEnable() override;

 private:
  void PlaceNew();
  std::vector<Particle> _particles;
  // Particles emitted since the last step, placed at the emitter as it stands
  // at that step (after this frame's movement and layout).
  size_t _unplaced = 0;
  bool _playing = false;
  float _elapsed = 0;
  float _emitDebt = 0;
  RandomStream _random;
};

}  // namespace engine

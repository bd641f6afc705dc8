/*
 * Runs particles from emission to fade. Emit appends them relative to the emitter and counts them
 * in _unplaced; PlaceNew settles that tail of the vector; Simulate ages, moves and removes
 * particles and then emits more; Draw turns the placed ones into quads. Because _unplaced refers
 * to the end of the vector, new particles must be appended, and PlaceNew must run before any are
 * erased. Play restarts the emission clock held in _elapsed and _emitDebt.
 */
#include "engine/render/ParticleSystem.h"


#include <atomic>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

// Each system multiplies its number into its seed, so systems differ from one another but repeat
// when created in the same order.
std::atomic<uint64_t> g_systems{1};

// A white disc fading out at its rim: the particle of systems without a sprite.
std::shared_ptr<Sprite> SoftDot() {
  static std::shared_ptr<Sprite> dot = [] {
    const int n = 32;
    auto r = Raster::Create(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Opaque out to two thirds of the radius, then a linear fade: d = 0.8 gives 0.6, and d = 1
        // or more gives 0.
        float a = Mathf::Clamp01((1 - d) * 3);
        r->SetPixel(x, y, (static_cast<uint32_t>(a * 255) << 24) | 0xFFFFFF);
      }
    return Sprite::FromRaster(r, n);
  }();
  return dot;
}

}  // namespace

ParticleSystem::ParticleSystem() : _random(0x9E3779B97F4A7C15ull * g_systems++) { _simulated = true; }

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (playOnAwake) Play();
}

// Particles already in flight stay; only the clock restarts.
void ParticleSystem::Play() {
  _playing = true;
  _elapsed = 0;
  _emitDebt = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  _playing = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  _particles.clear();
  _unplaced = 0;
}

void ParticleSystem::Emit(int n) {
  // The limit counts all live particles, and those beyond it are dropped, not emitted later.
  for (int i = 0; i < n && static_cast<int>(_particles.size()) < maxParticles; ++i) {
    Particle p;
    float a = (direction + _random.Range(-spreadAngle / 2, spreadAngle / 2)) * kDeg2Rad;
    float speed = _random.Range(startSpeed.x, startSpeed.y);
    Vec2 dir{std::cos(a), std::sin(a)};
    // The square root spreads particles evenly over the area: a draw of 0.25 gives half the
    // radius, and that inner circle holds a quarter of the area.
    float r = shapeRadius > 0 ? shapeRadius * std::sqrt(static_cast<float>(_random.NextDouble())) : 0;
    float b = _random.Range(0.0f, 2 * kPi);
    p.position = Vec2{std::cos(b) * r, std::sin(b) * r};  // from the emitter, placed at the next step
    p.velocity = dir * speed;
    p.rotation = _random.Range(startRotation.x, startRotation.y);
    p.spin = _random.Range(angularVelocity.x, angularVelocity.y);
    p.size = _random.Range(startSize.x, startSize.y);
    // Draw divides by the lifetime, so it must stay above zero.
    p.lifetime = std::max(_random.Range(startLifetime.x, startLifetime.y), 1e-3f);
    p.age = 0;
    _particles.push_back(p);
    ++_unplaced;
  }
}

// World particles are turned and shifted by the emitter's rotation and position, not its scale.
// Local ones only need the count reset, as Draw applies the transform to them.
void ParticleSystem::PlaceNew() {
  if (_unplaced == 0) return;
  _unplaced = std::min(_unplaced, _particles.size());
  if (worldSpace) {
    Vec2 origin = transform()->position().xy();
    float rot = transform()->rotation() * kDeg2Rad, c = std::cos(rot), s = std::sin(rot);
    for (size_t i = _particles.size() - _unplaced; i < _particles.size(); ++i) {
      Particle& p = _particles[i];
      p.position = origin + Vec2{c * p.position.x - s * p.position.y, s * p.position.x + c * p.position.y};
      p.velocity = {c * p.velocity.x - s * p.velocity.y, s * p.velocity.x + c * p.velocity.y};
    }
  }
  _unplaced = 0;
}

void ParticleSystem::Simulate(float gameDt) {
  // Comes before the time test so that particles emitted while time stands still are placed and
  // can be drawn.
  PlaceNew();
  float dt = useUnscaledTime ? Time::unscaledDeltaTime : gameDt;
  if (dt <= 0) return;
  // Drag 2 over 0.1 s keeps 0.8 of the speed. The floor of 0 stops a long step from reversing the
  // motion.
  float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1;
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // Removal before emission frees room under maxParticles, and the new particles are not aged in
  // the step that emits them.
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (_playing) {
    float before = _elapsed;
    _elapsed += dt;
    if (rateOverTime > 0 && (loop || before < duration)) {
      // The last step counts only up to the end: with duration 1, before 0.95 and dt 0.1, active
      // is 0.05.
      float active = loop ? dt : std::min(dt, duration - before);
      // Fractions carry over: a rate of 30 over 0.05 s owes 1.5 particles, so one is emitted and
      // 0.5 waits.
      _emitDebt += rateOverTime * active;
      int n = static_cast<int>(_emitDebt);
      _emitDebt -= static_cast<float>(n);
      Emit(n);
    }
    if (loop && duration > 0 && _elapsed >= duration) {
      // Keeping the overshoot holds the cycle's rhythm. A step spanning several durations still
      // gives one burst.
      _elapsed = std::fmod(_elapsed, duration);
      Emit(burstCount);
    }
    // Places this step's emissions at once, so they are drawn in the same frame.
    PlaceNew();
    if (!loop && _elapsed >= duration && _particles.empty()) _playing = false;
  }
}

void ParticleSystem::Draw(DrawContext& ctx) const {
  // Particles not yet placed (emitted after this frame's step) show from the next frame.
  if (!ctx.list || _particles.size() <= _unplaced) return;
  const Sprite& s = sprite ? *sprite : *SoftDot();
  Affine2 m = worldSpace ? ctx.worldToView : ctx.worldToView * transform()->WorldMatrix();
  float pixelsPerUnit = m.ApplyVector({1, 0}).Magnitude();
  float largest = 0;
  for (const Particle& p : _particles) largest = std::max(largest, p.size);
  // One raster serves every particle, so it is sized for the largest at the larger of its start
  // and end sizes.
  auto raster = ctx.SpriteRaster(s, largest * pixelsPerUnit * std::max(1.0f, endSizeMultiplier),
                                 largest * pixelsPerUnit * std::max(1.0f, endSizeMultiplier));
  float aspect = s.height() > 0 ? s.width() / s.height() : 1;
  for (size_t i = 0; i + _unplaced < _particles.size(); ++i) {
    const Particle& p = _particles[i];
    float t = Mathf::Clamp01(p.age / p.lifetime);
    Color c = Color::Lerp(startColor, endColor, t) * color;
    c.a *= ctx.alpha;
    if (c.a <= 0.002f) continue;
    float size = p.size * Mathf::LerpUnclamped(1, endSizeMultiplier, t);
    float hw = size * aspect / 2, hh = size / 2;
    float r = p.rotation * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    // Half-axes of the quad, turned by the particle's rotation. Unrotated and with y up, the
    // corners run top left, top right, bottom right, bottom left.
    Vec2 ax{cs * hw, sn * hw}, ay{-sn * hh, cs * hh};
    Vec2 q[4] = {m.Apply(p.position - ax + ay), m.Apply(p.position + ax + ay), m.Apply(p.position + ax - ay),
                 m.Apply(p.position - ax - ay)};
    if (!ctx.Visible(q)) continue;
    ctx.list->AddQuad(raster, q, {0, 0}, {1, 1}, c, ctx.clip, additive ? BlendMode::Additive : BlendMode::Alpha);
  }
}

void ParticleSystem::Reflect(Fields<ParticleSystem>& f) {
  f("burstCount", &ParticleSystem::burstCount)("rateOverTime", &ParticleSystem::rateOverTime)(
      "duration", &ParticleSystem::duration)("loop", &ParticleSystem::loop)("playOnAwake", &ParticleSystem::playOnAwake)(
      "startSpeed", &ParticleSystem::startSpeed)("startLifetime", &ParticleSystem::startLifetime)(
      "startSize", &ParticleSystem::startSize)("startRotation", &ParticleSystem::startRotation)(
      "angularVelocity", &ParticleSystem::angularVelocity)("direction", &ParticleSystem::direction)(
      "spreadAngle", &ParticleSystem::spreadAngle)("shapeRadius", &ParticleSystem::shapeRadius)(
      "startColor", &ParticleSystem::startColor)("endColor", &ParticleSystem::endColor)(
      "endSizeMultiplier", &ParticleSystem::endSizeMultiplier)("gravity", &ParticleSystem::gravity)(
      "drag", &ParticleSystem::drag)("worldSpace", &ParticleSystem::worldSpace)(
      "useUnscaledTime", &ParticleSystem::useUnscaledTime)("additive", &ParticleSystem::additive)(
      "maxParticles", &ParticleSystem::maxParticles)("sprite", &ParticleSystem::sprite);
}
GLASSFALL_COMPONENT(ParticleSystem)

}  // namespace engine

/*
 * Synthesises sounds from tones, ringing partials and filtered noise. The Add functions mix into a
 * buffer the caller has already sized, so layers pile up and whatever falls outside it is dropped;
 * the later functions then shape or measure the whole buffer. Sines, exponentials and logarithms
 * come from the series at the top, which the oscillators, envelopes and filters share. Noise
 * depends on generator and filter state, so its samples must be produced in order.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kTwoPiHi = 6.28318530717958623200;  // 2*pi split so the
constexpr double kTwoPiLo = 2.44929359829470635e-16; // reduction stays exact
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kLn2 = 0.69314718055994530942;

// Taylor series of sin on [-pi/2, pi/2]; the error is below 1e-11.
double SinKernel(double r) {
  const double r2 = r * r;
  double term = r, sum = r;
  for (int n = 1; n <= 8; ++n) {
    term *= -r2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

}  // namespace

double Sin(double x) {
  // k is the nearest whole number of turns, leaving r within about -pi to pi.
  const double k = std::floor(x / kTwoPiHi + 0.5);
  double r = (x - k * kTwoPiHi) - k * kTwoPiLo;
  // Folds r into the range SinKernel covers, using sin(pi - r) = sin(r): 2.0 becomes about 1.14.
  if (r > kHalfPi) r = kPi - r;
  if (r < -kHalfPi) r = -kPi - r;
  return SinKernel(r);
}

double Cos(double x) { return Sin(x + kHalfPi); }

double Exp2(double x) {
  // The limits keep the exponent well inside int range for the cast below. Within them, -1.5
  // splits into n = -2 and a fraction of 0.5, giving 1.414 / 4 = 0.354.
  if (x > 1000) x = 1000;
  if (x < -1070) return 0.0;
  const double n = std::floor(x);
  const double f = (x - n) * kLn2;  // 2^frac = e^(frac ln 2), frac ln 2 in [0, 0.7)
  double term = 1, sum = 1;
  for (int i = 1; i <= 14; ++i) {
    term *= f / i;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(n));
}

double Exp(double x) { return Exp2(x * 1.44269504088896340736); }

double Log2(double x) {
  assert(x > 0);
  int e = 0;
  const double m = std::frexp(x, &e);  // exact: x = m * 2^e, m in [0.5, 1)
  // ln m = 2 atanh(z), z = (m - 1) / (m + 1) in (-1/3, 0].
  const double z = (m - 1) / (m + 1);
  const double z2 = z * z;
  double power = z, sum = 0;
  for (int k = 0; k < 24; ++k) {
    sum += power / (2 * k + 1);
    power *= z2;
  }
  // For x = 8, frexp gives m = 0.5 and e = 4; z is -1/3, the series term comes to -1, and the
  // result is 3.
  return e + 2 * sum / kLn2;
}

double Tanh(double x) {
  // Past 20 the result equals 1 to double precision, and the cut-off keeps Exp from growing huge.
  if (x > 20) return 1;
  if (x < -20) return -1;
  const double e = Exp(2 * x);
  return (e - 1) / (e + 1);
}

double NoteHz(double midi) { return 440.0 * Exp2((midi - 69) / 12.0); }

// The last factor is log2(10), which turns a power of ten into a power of two: -20 dB gives 0.1.
double DbToGain(double db) { return Exp2(db / 20.0 * 3.32192809488736234787); }

// The state advances by a fixed odd step, so it visits all 2^64 values before repeating, and equal
// seeds give equal sequences.
std::uint64_t Rng::Next() {
  std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits and scales by 2^-53, so the result can be 0 but never 1.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

// Attack, decay and release multiply together, so a release may begin while the decay is still
// running. Decay is a time constant: that long after attack and hold end, the level is about 0.37.
// A decay of 0 sustains instead.
double Envelope::At(double t, double length) const {
  if (t < 0 || t >= length) return 0;
  double a = attack > 0 && t < attack ? t / attack : 1.0;
  const double since = t - attack - hold;
  if (since > 0 && decay > 0) a *= Exp(-since / decay);
  if (release > 0 && t > length - release) a *= (length - t) / release;
  return a;
}

namespace {

// One sample of a band-limited wave at phase p (turns) for fundamental hz.
double WaveSample(Wave wave, double p, double hz, int harmonics, double brightness) {
  const double w = 2 * kPi * p;
  // Keeps harmonics at or below 16 kHz, between 1 and 24 of them: 440 Hz would allow 36 and gets
  // 24, 2000 Hz gets 8.
  const int limit = std::max(1, std::min(24, static_cast<int>(16000.0 / std::max(hz, 1.0))));
  switch (wave) {
    case Wave::Sine: {
      double sum = 0, weight = 1, norm = 0;
      for (int k = 1; k <= harmonics && k <= limit; ++k) {
        sum += weight * Sin(w * k);
        norm += weight;
        weight *= brightness;
      }
      // Dividing by the total weight keeps the sum within -1 to 1; harmonics must be at least 1
      // for norm to be non-zero.
      return sum / norm;
    }
    case Wave::Triangle: {
      double sum = 0;
      // Odd harmonics only, with alternating signs: k = 1 adds, 3 subtracts, 5 adds.
      for (int k = 1; k <= limit; k += 2) sum += ((k / 2) % 2 ? -1.0 : 1.0) * Sin(w * k) / (k * k);
      return sum * 8 / (kPi * kPi);
    }
    case Wave::Square: {
      double sum = 0;
      for (int k = 1; k <= limit; k += 2) sum += Sin(w * k) / k;
      return sum * 4 / kPi;
    }
    case Wave::Saw: {
      double sum = 0;
      for (int k = 1; k <= limit; ++k) sum += Sin(w * k) / k;
      return sum * 2 / kPi;
    }
  }
  return 0;
}

}  // namespace

void AddTone(Samples& out, const Tone& t) {
  const int first = ToSamples(t.start);
  const int count = ToSamples(t.length);
  // The glide is measured in octaves, so pitch moves evenly by ear: 440 to 880 Hz is 1, and
  // halfway through the tone plays about 622 Hz.
  const double glide = t.toHz > 0 ? Log2(t.toHz / t.hz) : 0.0;
  double phase = 0;
  for (int i = 0; i < count; ++i) {
    const int at = first + i;
    if (at < 0) continue;
    if (at >= static_cast<int>(out.size())) break;
    const double time = static_cast<double>(i) / kSampleRate;
    double hz = t.hz;
    if (glide != 0) hz *= Exp2(glide * time / t.length);
    if (t.vibratoDepth > 0) hz *= Exp2(t.vibratoDepth / 12.0 * Sin(2 * kPi * t.vibratoHz * time));
    out[at] += t.amp * t.env.At(time, t.length) * WaveSample(t.wave, phase, hz, t.harmonics, t.brightness);
    // Adding up the phase lets hz change from sample to sample without a jump in the wave.
    // Dropping whole turns is harmless because the harmonics are whole multiples.
    phase += hz / kSampleRate;
    phase -= std::floor(phase);
  }
}

void AddModal(Samples& out, const Modal& m) {
  const int first = ToSamples(m.start);
  for (std::size_t p = 0; p < m.ratios.size() && p < m.weights.size(); ++p) {
    const double hz = m.hz * m.ratios[p];
    // Partials close to or above half the sample rate are left out, as they would alias.
    if (hz >= 0.45 * kSampleRate) continue;
    // Higher partials die sooner: a ratio of 4 halves the decay time.
    const double decay = m.decay / std::sqrt(m.ratios[p]);
    const int count = ToSamples(decay * 9.3);  // down to -80 dB
    const double step = Exp(-1.0 / (decay * kSampleRate));
    double level = m.amp * m.weights[p];
    for (int i = 0; i < count; ++i) {
      const int at = first + i;
      if (at >= static_cast<int>(out.size())) break;
      if (at >= 0) out[at] += level * Sin(2 * kPi * hz * i / kSampleRate);
      // Runs for positions before the buffer too, so a sound that starts early enters at its
      // already decayed level.
      level *= step;
    }
  }
}

Svf::Svf(Mode mode, double hz, double q) : _mode(mode) { Set(hz, q); }

void Svf::Set(double hz, double q) {
  // The tangent below grows without bound at half the sample rate, so the cutoff stays under it.
  hz = std::clamp(hz, 10.0, 0.49 * kSampleRate);
  const double x = kPi * hz / kSampleRate;
  _g = Sin(x) / Cos(x);
  _k = 1.0 / std::max(q, 0.05);
  _a1 = 1.0 / (1.0 + _g * (_g + _k));
  _a2 = _g * _a1;
  _a3 = _g * _a2;
}

// _ic1 and _ic2 carry the filter's memory from one sample to the next. The high output is what
// remains of the input after the damped band and low parts are removed.
double Svf::Process(double x) {
  const double v3 = x - _ic2;
  const double v1 = _a1 * _ic1 + _a2 * v3;
  const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
  _ic1 = 2 * v1 - _ic1;
  _ic2 = 2 * v2 - _ic2;
  switch (_mode) {
    case Mode::Low: return v2;
    case Mode::Band: return v1;
    case Mode::High: return x - _k * v1 - v2;
  }
  return v2;
}

void AddNoise(Samples& out, const Noise& n) {
  Rng rng(n.seed);
  Svf filter(n.mode, n.hz, n.q);
  const int first = ToSamples(n.start);
  const int count = ToSamples(n.length);
  const double glide = n.toHz > 0 ? Log2(n.toHz / n.hz) : 0.0;
  for (int i = 0; i < count; ++i) {
    const double time = static_cast<double>(i) / kSampleRate;
    // Retunes every 32 samples; Set replaces only the coefficients, so the filter's memory carries
    // on through the sweep.
    if (glide != 0 && i % 32 == 0) filter.Set(n.hz * Exp2(glide * time / n.length), n.q);
    // Runs before the bounds checks so that the generator and filter also advance through samples
    // that fall before the buffer.
    const double y = filter.Process(rng.Bipolar());
    const int at = first + i;
    if (at < 0) continue;
    if (at >= static_cast<int>(out.size())) break;
    out[at] += n.amp * n.env.At(time, n.length) * y;
  }
}

void Saturate(Samples& s, double drive) {
  // Dividing by this maps an input of 1 back to 1, so drive changes the curve but not full scale;
  // drive must not be zero.
  const double norm = Tanh(drive);
  for (double& x : s) x = Tanh(x * drive) / norm;
}

void HighPass(Samples& s, double hz) {
  const double rc = 1.0 / (2 * kPi * hz);
  const double dt = 1.0 / kSampleRate;
  const double a = rc / (rc + dt);
  double y = 0, prev = 0;
  for (double& x : s) {
    // Responds to changes in the input, so a constant offset fades away.
    y = a * (y + x - prev);
    prev = x;
    x = y;
  }
}

void LowPass(Samples& s, double hz) {
  const double rc = 1.0 / (2 * kPi * hz);
  const double dt = 1.0 / kSampleRate;
  const double a = dt / (rc + dt);
  double y = 0;
  for (double& x : s) {
    // Moves y a fixed fraction of the way towards each input, starting from silence.
    y += a * (x - y);
    x = y;
  }
}

void FadeEdges(Samples& s, double in, double out) {
  const int n = static_cast<int>(s.size());
  const int a = std::min(n, ToSamples(in));
  const int b = std::min(n, ToSamples(out));
  // The first sample becomes exactly 0, and the next loop does the same to the last. In a short
  // buffer the two fades overlap and multiply.
  for (int i = 0; i < a; ++i) s[i] *= static_cast<double>(i) / a;
  for (int i = 0; i < b; ++i) s[n - 1 - i] *= static_cast<double>(i) / b;
}

double Peak(const Samples& s) {
  double p = 0;
  for (double x : s) p = std::max(p, std::fabs(x));
  return p;
}

double Rms(const Samples& s) {
  if (s.empty()) return 0;
  double sum = 0;
  for (double x : s) sum += x * x;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

void NormalisePeak(Samples& s, double dbfs) {
  const double p = Peak(s);
  // Silent or empty buffers are left alone, which avoids dividing by zero.
  if (p <= 0) return;
  const double gain = DbToGain(dbfs) / p;
  for (double& x : s) x *= gain;
}

}  // namespace assetgen

// Sound synthesis building blocks for the asset generator: math that gives
// the same bits on every machine, a seeded noise source, oscillators,
// envelopes and filters, all writing into plain sample buffers.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// Elementary functions from plain arithmetic only, so a clip's bytes do not
// depend on the C library's rounding (the committed WAVs are compared byte
// for byte with a fresh render).
double Sin(double radians);
double Cos(double radians);
double Exp2(double x);
double Exp(double x);
double Log2(double x);  // x > 0
double Tanh(double x);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

// A small deterministic random source (SplitMix64).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : _state(seed) {}
  std::uint64_t Next();
  double Uniform();                       // [0, 1)
  double Range(double lo, double hi);     // [lo, hi)
  double Bipolar() { return Range(-1, 1); }

 private:
  std::uint64_t _state;
};

inline int ToSamples(double seconds) { return static_cast<int>(seconds * kSampleRate + 0.5); }
inline Samples Silence(double seconds) { return Samples(static_cast<std::size_t>(ToSamples(seconds)), 0.0); }

enum class Wave { Sine, Triangle, Square, Saw };

// An amplitude envelope: linear attack, then exponential decay with time
// constant `decay` (seconds to fall to 1/e), optional hold before the decay,
// and a linear release over the last `release` seconds of the note.
struct Envelope {
  double attack = 0.002;
  double hold = 0.0;
  double decay = 0.2;
  double release = 0.01;
  double At(double t, double length) const;
};

// A tone whose frequency glides exponentially from `hz` to `toHz` over the
// note (toHz <= 0 keeps it steady), with optional vibrato. `harmonics` adds
// overtones of decreasing weight to a sine (1 = pure).
struct Tone {
  double start = 0;
  double length = 0.2;
  double hz = 440;
  double toHz = 0;
  double amp = 0.5;
  Wave wave = Wave::Sine;
  Envelope env;
  double vibratoHz = 0;
  double vibratoDepth = 0;  // in semitones
  int harmonics = 1;
  double brightness = 0.5;  // weight ratio between successive harmonics
};
void AddTone(Samples& out, const Tone& tone);

// A struck glassy or metallic object: inharmonic partials, each decaying
// faster than the one below it.
struct Modal {
  double start = 0;
  double hz = 2000;
  double amp = 0.5;
  double decay = 0.2;  // of the lowest partial
  std::vector<double> ratios{1.0, 2.32, 4.25, 6.63};
  std::vector<double> weights{1.0, 0.55, 0.3, 0.15};
};
void AddModal(Samples& out, const Modal& m);

// The state-variable filter (trapezoidal, stable up to Nyquist).
class Svf {
 public:
  enum class Mode { Low, Band, High };
  Svf(Mode mode, double hz, double q);
  void Set(double hz, double q);
  double Process(double x);

 private:
  Mode _mode;
  double _g = 0, _k = 0, _a1 = 0, _a2 = 0, _a3 = 0;
  double _ic1 = 0, _ic2 = 0;
};

// Filtered noise: a burst whose filter centre glides from `hz` to `toHz`.
struct Noise {
  double start = 0;
  double length = 0.3;
  double amp = 0.5;
  Svf::Mode mode = Svf::Mode::Band;
  double hz = 1000;
  double toHz = 0;  // <= 0: steady
  double q = 0.7;
  Envelope env;
  std::uint64_t seed = 1;
};
void AddNoise(Samples& out, const Noise& n);

// Helpers on whole buffers.
void Saturate(Samples& s, double drive);           // soft clip
void HighPass(Samples& s, double hz);              // one-pole DC / rumble blocker
void LowPass(Samples& s, double hz);               // one-pole smoothing
void FadeEdges(Samples& s, double in, double out); // linear ramps at both ends
double Peak(const Samples& s);
double Rms(const Samples& s);
// Scales the buffer so its peak sits at `dbfs` (about -3 dBFS for the game's clips).
void NormalisePeak(Samples& s, double dbfs);
// 10^(db/20) without the C library.
double DbToGain(double db);

}  // namespace assetgen

/*
 * Synthesises the game's sound clips as WAV files. Each effect starts from a silent buffer, mixes
 * in tones, noise bursts and ringing modes, and returns it; filters and saturation that shape the
 * whole sound come after the layers. The music is laid out bar by bar on a timeline and its loop
 * is cut from the second pass. Clips() ties a clip name to its render function, RenderClip cleans
 * the edges of effects and sets the level, and WriteAllClips encodes the results into a directory.
 * Random details come from fixed seeds, so a clip repeats the same sequence of draws on each
 * render.
 */
#include "tools/assetgen/Clips.h"

#include <filesystem>

#include "tools/assetgen/Wav.h"

namespace assetgen {

namespace {

// Takes the times in seconds. The recipes here leave hold at 0, and many also leave release at its
// short default.
Envelope Env(double attack, double decay, double release = 0.01, double hold = 0) {
  Envelope e;
  e.attack = attack;
  e.decay = decay;
  e.release = release;
  e.hold = hold;
  return e;
}

// Sets the fields that the recipes have in common; harmonics, brightness and vibrato keep the
// defaults of Tone unless the caller sets them on the result. Steady notes pass 0 as toHz, gliding
// ones their end pitch.
Tone MakeTone(double start, double length, double hz, double toHz, double amp, Wave wave, Envelope env) {
  Tone t;
  t.start = start;
  t.length = length;
  t.hz = hz;
  t.toHz = toHz;
  t.amp = amp;
  t.wave = wave;
  t.env = env;
  return t;
}

// The seed selects the noise sequence. Layers and repeated hits within a clip get different seeds,
// because two bursts with the same seed and settings would be identical.
Noise MakeNoise(double start, double length, double amp, Svf::Mode mode, double hz, double toHz, double q,
                Envelope env, std::uint64_t seed) {
  Noise n;
  n.start = start;
  n.length = length;
  n.amp = amp;
  n.mode = mode;
  n.hz = hz;
  n.toHz = toHz;
  n.q = q;
  n.env = env;
  n.seed = seed;
  return n;
}

// ratios and weights belong together by index, so both lists must have the same length. The ratios
// are relative to hz.
Modal MakeModal(double start, double hz, double amp, double decay, std::vector<double> ratios,
                std::vector<double> weights) {
  Modal m;
  m.start = start;
  m.hz = hz;
  m.amp = amp;
  m.decay = decay;
  m.ratios = std::move(ratios);
  m.weights = std::move(weights);
  return m;
}

constexpr auto Low = Svf::Mode::Low;
constexpr auto Band = Svf::Mode::Band;
constexpr auto High = Svf::Mode::High;

// ---- Gameplay --------------------------------------------------------------

// Two glass bodies tapping: a high inharmonic ring and a tiny tick.
Samples Clink() {
  Samples s = Silence(0.32);
  AddModal(s, MakeModal(0.0, 2350, 0.6, 0.085, {1, 2.32, 4.25, 6.63}, {1, 0.6, 0.35, 0.2}));
  // The second body follows 11 ms later, higher and quieter, so that the ear hears two objects
  // meet rather than one being struck.
  AddModal(s, MakeModal(0.011, 2930, 0.35, 0.06, {1, 2.32, 4.25}, {1, 0.5, 0.25}));
  AddNoise(s, MakeNoise(0, 0.008, 0.3, High, 6000, 0, 0.7, Env(0.0003, 0.0015), 11));
  return s;
}

// A bottle shattering: a bright crash, dozens of shards ringing out, and a
// few pieces tinkling down afterwards.
Samples Shatter() {
  Samples s = Silence(1.0);
  AddNoise(s, MakeNoise(0, 0.12, 0.9, High, 2500, 0, 0.7, Env(0.0008, 0.03), 21));
  AddNoise(s, MakeNoise(0, 0.35, 0.5, Band, 4500, 3000, 0.9, Env(0.002, 0.09), 22));
  AddTone(s, MakeTone(0, 0.08, 180, 90, 0.3, Wave::Sine, Env(0.001, 0.03)));
  // The two loops below share one generator: adding or removing a draw in the first one changes
  // the pieces of the second as well.
  Rng rng(23);
  for (int i = 0; i < 40; ++i) {
    const double u = rng.Uniform();
    // Squaring u crowds the shards towards the crash: u = 0.5 gives 0.004 + 0.25 * 0.6 = 0.154 s,
    // so about half of them start by then, and the last ones start near 0.6 s.
    const double start = 0.004 + u * u * 0.6;
    const double hz = rng.Range(2500, 7500);
    // Later shards are quieter: one that starts at 0.6 s keeps 40% of its drawn level.
    const double amp = rng.Range(0.1, 0.35) * (1.0 - start);
    AddModal(s, MakeModal(start, hz, amp, rng.Range(0.02, 0.07), {1, 2.76, 5.4}, {1, 0.4, 0.2}));
  }
  for (int i = 0; i < 12; ++i) {
    const double start = rng.Range(0.3, 0.85);
    AddModal(s, MakeModal(start, rng.Range(3000, 6500), rng.Range(0.05, 0.12), 0.03, {1, 2.76}, {1, 0.3}));
  }
  return s;
}

// Air rushing past: band-passed noise whose centre rises, swelling and fading.
Samples Whoosh() {
  Samples s = Silence(0.55);
  AddNoise(s, MakeNoise(0, 0.55, 1.0, Band, 500, 2400, 0.9, Env(0.18, 0.12, 0.1), 31));
  AddNoise(s, MakeNoise(0.02, 0.5, 0.15, High, 3000, 0, 0.7, Env(0.2, 0.08, 0.1), 32));
  return s;
}

// A rubber band stretching: stick-slip pulses speeding up through two
// resonances, over a low, wobbling tone.
Samples Stretch() {
  Samples s = Silence(0.5);
  // The pulses are not heard directly. They are single samples in a buffer of their own that
  // excite the two filters below.
  Samples pulses = Silence(0.5);
  Rng rng(41);
  double t = 0.0;
  while (t < 0.48) {
    // The rate doubles over the sound; at t = 0.24 it is 28 * 1.41 = 39.6 a second.
    const double rate = 28.0 * Exp2(t / 0.48);  // 28 -> 56 pulses a second
    const int at = ToSamples(t);
    // The pulse position comes from rounding a time, so it is checked against the buffer before
    // writing. Adding instead of assigning keeps both pulses if two fall on the same sample.
    if (at < static_cast<int>(pulses.size())) pulses[at] += rng.Range(0.7, 1.0);
    // The gap varies by 15% either way, which keeps the creak from sounding like a steady pitch.
    // At the start it lies between about 30 and 41 ms, and as it is positive the loop ends.
    t += (1.0 / rate) * rng.Range(0.85, 1.15);
  }
  // The filters carry their state from sample to sample, which is what makes them ring on after a
  // pulse. They must be created outside the loop and fed in order.
  Svf body(Band, 700, 6), squeak(Band, 1800, 4);
  const Envelope env = Env(0.05, 0, 0.1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double e = env.At(static_cast<double>(i) / kSampleRate, 0.5);
    s[i] += e * (1.6 * body.Process(pulses[i]) + 0.9 * squeak.Process(pulses[i]));
  }
  Tone hum = MakeTone(0, 0.5, 95, 140, 0.2, Wave::Saw, Env(0.06, 0, 0.1));
  hum.vibratoHz = 11;
  hum.vibratoDepth = 0.4;
  AddTone(s, hum);
  // Runs after the hum is mixed in, so that it softens the saw wave as well as the creak.
  LowPass(s, 3500);
  return s;
}

// Picking up a key: a quick rising bell triplet with a little rattle.
Samples Key() {
  Samples s = Silence(0.8);
  // Note numbers in semitones: 88 to 95 is a fifth and 95 to 100 a fourth, an octave together.
  const double notes[] = {88, 95, 100};
  for (int i = 0; i < 3; ++i)
    AddModal(s, MakeModal(0.08 * i, NoteHz(notes[i]), 0.45, 0.25, {1, 2.0, 3.0, 4.2}, {1, 0.3, 0.15, 0.08}));
  // The rattles come every 50 ms and the notes every 80 ms, so they coincide only at the start.
  for (int i = 0; i < 3; ++i)
    AddNoise(s, MakeNoise(0.05 * i, 0.03, 0.15, Band, 8000, 0, 2, Env(0.001, 0.008), 51 + i));
  return s;
}

// A switch thrown and a cage door swinging: clunk, ratchet, creak, metal ring.
Samples Cage() {
  Samples s = Silence(0.9);
  AddTone(s, MakeTone(0, 0.12, 140, 55, 0.8, Wave::Sine, Env(0.001, 0.04)));
  AddNoise(s, MakeNoise(0, 0.05, 0.5, Low, 900, 0, 0.7, Env(0.0005, 0.01), 61));
  // Six clicks 45 ms apart, from 0.12 to 0.345 s; the last has died away before the metal rings at
  // 0.4 s.
  for (int i = 0; i < 6; ++i)
    AddNoise(s, MakeNoise(0.12 + 0.045 * i, 0.015, 0.5, Band, 2600, 0, 3, Env(0.0005, 0.004), 62 + i));
  Tone creak = MakeTone(0.15, 0.3, 260, 380, 0.08, Wave::Saw, Env(0.05, 0.4, 0.05));
  creak.vibratoHz = 17;
  creak.vibratoDepth = 0.6;
  AddTone(s, creak);
  AddModal(s, MakeModal(0.4, 620, 0.35, 0.35, {1, 2.76, 5.40, 8.93}, {1, 0.5, 0.3, 0.15}));
  return s;
}

// ---- Explosions: each effect has its own character ----------------------

// Flash: a hard crack, a short boom and a bright sizzle.
Samples ExplosionFlash() {
  Samples s = Silence(1.3);
  AddNoise(s, MakeNoise(0, 0.05, 1.0, High, 1500, 0, 0.7, Env(0.0005, 0.01), 71));
  AddTone(s, MakeTone(0, 0.7, 110, 38, 0.9, Wave::Sine, Env(0.002, 0.18)));
  AddNoise(s, MakeNoise(0, 1.1, 0.35, Band, 6000, 2500, 0.8, Env(0.005, 0.25, 0.1), 72));
  AddNoise(s, MakeNoise(0, 1.2, 0.7, Low, 2500, 300, 0.7, Env(0.002, 0.22, 0.1), 73));
  // Saturation is not linear, so it must act on the finished mix: a layer added afterwards would
  // miss the distortion that binds the others. The final level is set later, in RenderClip.
  Saturate(s, 1.5);
  return s;
}

// Gas: a deep boom and a rolling fireball that crackles as it burns out.
Samples ExplosionGas() {
  Samples s = Silence(1.45);
  AddTone(s, MakeTone(0, 1.2, 75, 30, 1.0, Wave::Sine, Env(0.004, 0.35, 0.1)));
  AddNoise(s, MakeNoise(0, 1.45, 0.9, Low, 1800, 150, 0.9, Env(0.02, 0.45, 0.15), 81));
  AddNoise(s, MakeNoise(0, 0.9, 0.4, Band, 400, 900, 1.0, Env(0.05, 0.3, 0.1), 82));
  Rng rng(83);
  // 25 crackles of 10 ms each, scattered from 0.1 to 1.2 s so that the first boom stays free of
  // them.
  for (int i = 0; i < 25; ++i)
    AddNoise(s, MakeNoise(rng.Range(0.1, 1.2), 0.01, rng.Range(0.1, 0.3), Band, rng.Range(3000, 5000), 0, 2,
                          Env(0.0005, 0.003), 84 + i));
  Saturate(s, 2.0);
  return s;
}

// Lightning: a falling zap, an electric hum and a storm of sparks.
Samples ExplosionLightning() {
  Samples s = Silence(1.1);
  AddTone(s, MakeTone(0, 0.25, 2400, 150, 0.4, Wave::Saw, Env(0.001, 0.1)));
  Tone hum = MakeTone(0, 0.9, 120, 0, 0.25, Wave::Saw, Env(0.01, 0.35, 0.1));
  hum.vibratoHz = 30;
  hum.vibratoDepth = 0.3;
  AddTone(s, hum);
  AddNoise(s, MakeNoise(0, 1.0, 0.5, Low, 300, 0, 0.7, Env(0.003, 0.3, 0.1), 91));
  Rng rng(92);
  for (int i = 0; i < 60; ++i) {
    // Squaring u packs the sparks around the strike: about half of the 60 start within 0.25 * 0.9
    // = 0.225 s.
    const double u = rng.Uniform();
    AddNoise(s, MakeNoise(u * u * 0.9, rng.Range(0.003, 0.012), rng.Range(0.3, 0.8), High, 3000, 0, 0.7,
                          Env(0.0003, 0.003), 100 + i));
  }
  return s;
}

// Poof: a soft, muffled puff of smoke.
Samples ExplosionPoof() {
  Samples s = Silence(0.6);
  AddNoise(s, MakeNoise(0, 0.6, 1.0, Low, 1400, 500, 0.6, Env(0.012, 0.12, 0.05), 171));
  AddTone(s, MakeTone(0, 0.2, 220, 90, 0.4, Wave::Sine, Env(0.005, 0.06)));
  return s;
}

// Soul: a pop, then a ghostly two-voice wail sinking away with a breath.
Samples ExplosionSoul() {
  Samples s = Silence(1.4);
  AddNoise(s, MakeNoise(0, 0.1, 0.6, Low, 800, 0, 0.7, Env(0.001, 0.03), 181));
  AddTone(s, MakeTone(0, 0.12, 160, 60, 0.5, Wave::Sine, Env(0.001, 0.05)));
  Tone wail = MakeTone(0.03, 1.3, 660, 220, 0.5, Wave::Sine, Env(0.05, 0.6, 0.2));
  wail.harmonics = 3;
  wail.vibratoHz = 6;
  wail.vibratoDepth = 0.5;
  AddTone(s, wail);
  // Copied after the wail is complete, so the second voice shares its timing, envelope and
  // harmonics. Both ends of the glide are 1.5 times those of the first (990 / 660 and 330 / 220),
  // which holds the interval of a fifth all the way down.
  Tone fifth = wail;
  fifth.hz = 990;
  fifth.toHz = 330;
  fifth.amp = 0.25;
  // A slightly different vibrato rate lets the two voices drift against each other, coming back
  // into step every 2 s.
  fifth.vibratoHz = 6.5;
  AddTone(s, fifth);
  AddNoise(s, MakeNoise(0.05, 1.2, 0.3, Band, 1200, 500, 1.5, Env(0.1, 0.4, 0.2), 182));
  return s;
}

// ---- Jingles and interface -------------------------------------------------

// Level won: a rising arpeggio landing on a bright, shimmering chord.
Samples Win() {
  Samples s = Silence(1.45);
  const double arp[] = {72, 76, 79, 84};
  // The notes start at 0, 0.11, 0.22 and 0.33 s and overlap; the chord follows at 0.48 s.
  for (int i = 0; i < 4; ++i) {
    Tone t = MakeTone(0.11 * i, 0.3, NoteHz(arp[i]), 0, 0.35, Wave::Sine, Env(0.003, 0.25, 0.05));
    t.harmonics = 3;
    t.brightness = 0.35;
    AddTone(s, t);
  }
  const double chord[] = {88, 91, 96};
  for (double n : chord) {
    // 0.48 + 0.97 s is exactly the 1.45 s of the buffer. Lengthening the chord means lengthening
    // the buffer too.
    Tone t = MakeTone(0.48, 0.97, NoteHz(n), 0, 0.25, Wave::Sine, Env(0.004, 0.5, 0.25));
    t.harmonics = 3;
    t.brightness = 0.3;
    t.vibratoHz = 5;
    t.vibratoDepth = 0.1;
    AddTone(s, t);
  }
  AddTone(s, MakeTone(0.48, 0.9, NoteHz(60), 0, 0.3, Wave::Triangle, Env(0.004, 0.4, 0.2)));
  AddNoise(s, MakeNoise(0.48, 0.8, 0.08, Band, 9000, 0, 2, Env(0.01, 0.3, 0.2), 191));
  return s;
}

// Level lost: four falling notes, the last one drooping and wobbling.
Samples Fail() {
  Samples s = Silence(1.45);
  const double notes[] = {67, 66, 65};
  // Each note lasts 0.26 s in a slot of 0.28 s, which leaves a small gap between them. The last
  // note starts at 0.84 s, the next slot in the same rhythm.
  for (int i = 0; i < 3; ++i)
    AddTone(s, MakeTone(0.28 * i, 0.26, NoteHz(notes[i]), 0, 0.4, Wave::Saw, Env(0.03, 0.5, 0.06)));
  Tone last = MakeTone(0.84, 0.6, NoteHz(64), NoteHz(63), 0.45, Wave::Saw, Env(0.03, 0.4, 0.15));
  last.vibratoHz = 6;
  last.vibratoDepth = 0.35;
  AddTone(s, last);
  LowPass(s, 2000);
  return s;
}

// A short pop, played as each star appears.
Samples Click() {
  Samples s = Silence(0.09);
  // The pitch drops an octave within 50 ms, which is what makes it a pop; the overlay button
  // glides upwards instead.
  AddTone(s, MakeTone(0, 0.05, 1800, 900, 0.8, Wave::Sine, Env(0.0005, 0.012)));
  AddNoise(s, MakeNoise(0, 0.005, 0.3, High, 4000, 0, 0.7, Env(0.0002, 0.0015), 201));
  return s;
}

// Coins granted: the classic two-step coin chime and a few coins clinking.
Samples Coin() {
  Samples s = Silence(0.6);
  // The first note ends at 0.08 s, just as the second starts five semitones higher.
  AddTone(s, MakeTone(0, 0.08, NoteHz(83), 0, 0.45, Wave::Square, Env(0.001, 0, 0.01)));
  AddTone(s, MakeTone(0.08, 0.5, NoteHz(88), 0, 0.45, Wave::Square, Env(0.001, 0.15, 0.05)));
  Rng rng(211);
  for (int i = 0; i < 6; ++i)
    AddModal(s, MakeModal(rng.Range(0.1, 0.45), rng.Range(3000, 5000), 0.1, 0.04, {1, 2.32}, {1, 0.4}));
  return s;
}

// The overlay buttons: a soft rising bloop, distinct from the star pop.
Samples OverlayButton() {
  Samples s = Silence(0.12);
  Tone t = MakeTone(0, 0.09, 520, 820, 0.8, Wave::Sine, Env(0.002, 0.035));
  t.harmonics = 2;
  t.brightness = 0.3;
  AddTone(s, t);
  AddNoise(s, MakeNoise(0, 0.004, 0.15, High, 3000, 0, 0.7, Env(0.0002, 0.001), 221));
  return s;
}

// ---- Music -----------------------------------------------------------------

struct Bar {
  double bass;
  double chord[3];
  std::vector<std::pair<double, double>> melody;  // (beat in bar, note)
};

// Eight bars of four beats, 32 beats or 16 s at 120 bpm. A bar added or removed must be matched by
// kMusicLoopSamples, or the passes overlap or leave a gap. The table is built on the first call
// and then shared.
const std::vector<Bar>& Song() {
  static const std::vector<Bar> bars = {
      {48, {60, 64, 67}, {{0, 76}, {0.5, 79}, {1, 84}, {2, 79}, {2.5, 81}, {3, 79}}},
      {45, {57, 60, 64}, {{0, 76}, {1, 72}, {1.5, 74}, {2, 76}, {3, 69}}},
      {41, {57, 60, 65}, {{0, 81}, {0.5, 79}, {1, 77}, {2, 72}, {3, 77}, {3.5, 79}}},
      {43, {55, 59, 62}, {{0, 74}, {1, 79}, {1.5, 81}, {2, 83}, {3, 86}}},
      {48, {60, 64, 67}, {{0, 88}, {0.5, 86}, {1, 84}, {2, 79}, {3, 76}, {3.5, 79}}},
      {45, {57, 60, 64}, {{0, 81}, {1, 76}, {2, 84}, {2.5, 83}, {3, 81}}},
      {50, {57, 62, 65}, {{0, 77}, {0.5, 76}, {1, 74}, {2, 81}, {3, 77}}},
      {43, {55, 59, 62}, {{0, 79}, {1, 74}, {2, 71}, {3, 71}, {3.5, 74}}},
  };
  return bars;
}

// Mixes one pass of the song into s, starting offset seconds in. Notes of the last bar ring beyond
// the pass, into the next one if there is one.
void AddPass(Samples& s, double offset, std::uint64_t seedBase) {
  // The beat is taken from a whole number of samples, so the bars keep to the sample grid on which
  // the loop is cut.
  const double beat = static_cast<double>(kMusicBeatSamples) / kSampleRate;
  const auto& bars = Song();
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const Bar& bar = bars[b];
    const double t0 = offset + static_cast<double>(b) * 4 * beat;
    for (int k = 0; k < 4; ++k) {
      const double at = t0 + k * beat;
      // Kick on the first and third beat, clap with a short low tone on the second and fourth.
      if (k % 2 == 0) {
        AddTone(s, MakeTone(at, 0.25, 120, 45, 0.7, Wave::Sine, Env(0.001, 0.07)));
      } else {
        AddNoise(s, MakeNoise(at, 0.18, 0.35, Band, 1800, 0, 0.8, Env(0.001, 0.05),
                              seedBase + b * 16 + static_cast<std::uint64_t>(k)));
        AddTone(s, MakeTone(at, 0.08, 190, 0, 0.15, Wave::Sine, Env(0.001, 0.03)));
      }
    }
    for (int e = 0; e < 8; ++e) {
      // Eighth notes, with the ones between the beats louder (0.13 against 0.09) for the bounce.
      // The seed adds 1000 to stay clear of the claps, whose seeds reach at most 7 * 16 + 3 above
      // the base; 16 seeds a bar leave room for the eight strokes.
      AddNoise(s, MakeNoise(t0 + e * beat / 2, 0.05, e % 2 ? 0.13 : 0.09, High, 7000, 0, 0.7,
                            Env(0.001, 0.015), seedBase + 1000 + b * 16 + static_cast<std::uint64_t>(e)));
    }
    const double bassBeats[] = {0, 1.5, 2, 3};
    // Root, octave, fifth, root: the first bar plays 48, 60, 55, 48. The octave falls between the
    // beats, at 1.5.
    const double bassNotes[] = {bar.bass, bar.bass + 12, bar.bass + 7, bar.bass};
    for (int i = 0; i < 4; ++i)
      AddTone(s, MakeTone(t0 + bassBeats[i] * beat, 0.4, NoteHz(bassNotes[i]), 0, 0.35, Wave::Triangle,
                          Env(0.004, 0.25, 0.05)));
    for (int k = 0; k < 4; ++k) {
      for (double n : bar.chord) {
        // The chords are plucked half a beat after each beat, between the drum hits.
        Tone t = MakeTone(t0 + (k + 0.5) * beat, 0.3, NoteHz(n), 0, 0.09, Wave::Sine, Env(0.002, 0.1, 0.05));
        t.harmonics = 4;
        t.brightness = 0.45;
        AddTone(s, t);
      }
    }
    for (const auto& [at, note] : bar.melody)
      AddModal(s, MakeModal(t0 + at * beat, NoteHz(note), 0.28, 0.3, {1, 3.9, 9.2}, {1, 0.25, 0.06}));
  }
}

Samples MusicLoop() {
  // The second pass begins with the notes of the first still ringing. Cutting it out gives a loop
  // whose start already holds the tail of its own end, so the repeat has no audible seam; a single
  // pass would start dry and cut its last notes off.
  const Samples timeline = MusicTimeline(2);
  return Samples(timeline.begin() + kMusicLoopSamples, timeline.begin() + 2 * kMusicLoopSamples);
}

}  // namespace

// Lays out the given number of passes one after the other. They share one seed base, so the noise
// hits are the same in each pass, which the loop needs for its tail to match. Zero passes give an
// empty buffer.
Samples MusicTimeline(int passes) {
  Samples s(static_cast<std::size_t>(passes) * kMusicLoopSamples, 0.0);
  for (int p = 0; p < passes; ++p)
    AddPass(s, static_cast<double>(p) * kMusicLoopSamples / kSampleRate, 5000);
  return s;
}

// The names serve as file names and as lookup keys, so their spelling, spaces and case must stay
// as they are. The list is built once and not changed afterwards.
const std::vector<ClipRecipe>& Clips() {
  static const std::vector<ClipRecipe> clips = {
      {"Music", ClipKind::Music, "16 s loop at 120 bpm in C: kick, clap, shaker, bouncy bass, plucked chords, marimba tune",
       MusicLoop},
      {"LevelClear", ClipKind::Effect, "win jingle: rising arpeggio onto a bright chord", Win},
      {"bottle_bottle2", ClipKind::Effect, "clink: short glassy tap of two bottles", Clink},
      {"Pig Sound", ClipKind::Effect, "break: bright glass shatter with tinkling shards", Shatter},
      {"Whoosh Sound", ClipKind::Effect, "launch: airy rising whoosh", Whoosh},
      {"Sling shot", ClipKind::Effect, "stretch: rubbery creak speeding up", Stretch},
      {"KeyCollect1", ClipKind::Effect, "key: rising bell triplet with a rattle", Key},
      {"CageOpen", ClipKind::Effect, "switch and cage: clunk, ratchet, creak, metal ring", Cage},
      {"BombExplosionsSma BFX026601", ClipKind::Effect, "flash explosion: crack, short boom, bright sizzle",
       ExplosionFlash},
      {"etfx_explosion_grenade", ClipKind::Effect, "gas explosion: deep boom, rolling crackling fireball",
       ExplosionGas},
      {"etfx_explosion_lightning", ClipKind::Effect, "lightning: falling zap, electric hum, sparks",
       ExplosionLightning},
      {"etfx_explosion_poof", ClipKind::Effect, "poof: soft muffled puff", ExplosionPoof},
      {"etfx_explosion_soul", ClipKind::Effect, "soul: pop and a ghostly sinking wail", ExplosionSoul},
      {"LevelFail", ClipKind::Effect, "fail jingle: four falling notes, the last drooping", Fail},
      {"Click", ClipKind::Effect, "star pop: short bright click", Click},
      {"花费金币", ClipKind::Effect, "coins: two-step coin chime with clinks", Coin},
      {"DL_Btn", ClipKind::Effect, "overlay button: soft rising bloop", OverlayButton},
  };
  return clips;
}

// Looks for an exact match and returns null if there is none. The pointer refers to the shared
// static list, so it stays valid and must not be freed.
const ClipRecipe* FindClip(const std::string& name) {
  for (const auto& c : Clips())
    if (c.name == name) return &c;
  return nullptr;
}

Samples RenderClip(const ClipRecipe& clip) {
  Samples s = clip.render();
  // Music is left out on purpose: fading its edges would put a dip at the loop point, and a filter
  // starting from rest would treat the start differently from the end.
  if (clip.kind == ClipKind::Effect) {
    HighPass(s, 20);
    FadeEdges(s, 0.0005, 0.01);
  }
  // Comes last because the filter and the fades change the peak.
  NormalisePeak(s, kPeakDbfs);
  return s;
}

std::vector<std::uint8_t> ClipWavBytes(const ClipRecipe& clip) { return EncodeWav(RenderClip(clip)); }

// Creates the directory, parents included, if it is not there yet, then renders the clips one by
// one. The returned paths are in the order of Clips().
std::vector<std::string> WriteAllClips(const std::string& dir) {
  std::filesystem::create_directories(std::filesystem::path(dir));
  std::vector<std::string> written;
  for (const auto& clip : Clips()) {
    const std::string path = dir + "/" + clip.name + ".wav";
    WriteFileBytes(path, ClipWavBytes(clip));
    written.push_back(path);
  }
  return written;
}

}  // namespace assetgen

// The synthesised clips: every clip the game plays exists, the committed WAVs
// are exactly what the generator makes, the levels and lengths are right, the
// music loops without a seam, and each clip has the character it is meant to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/resources/Resources.h"
#include "tools/assetgen/Clips.h"
#include "tools/assetgen/Wav.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {


std::string AudioFile(const std::string& clip) { return engine::Resources::Root() + "/Audio/" + clip + ".wav"; }

// The clip names the audio manager plays, exactly.
const std::vector<std::string> kGameClips = {
    "Music", "LevelClear", "bottle_bottle2", "Pig Sound", "Whoosh Sound", "Sling shot",
    "KeyCollect1", "CageOpen", "BombExplosionsSma BFX026601", "etfx_explosion_grenade",
    "etfx_explosion_lightning", "etfx_explosion_poof", "etfx_explosion_soul", "LevelFail", "Click",
    "花费金币", "DL_Btn"};

std::vector<double> LoadCommitted(const std::string& clip) {
  WavData wav;
  std::string error;
  EXPECT_TRUE(DecodeWav(ReadFileBytes(AudioFile(clip)), wav, error)) << clip << ": " << error;
  std::vector<double> out;
  out.reserve(wav.samples.size());
  for (auto v : wav.samples) out.push_back(v / 32767.0);
  return out;
}

std::vector<double> Slice(const std::vector<double>& s, double from, double to) {
  const auto a = std::min(s.size(), static_cast<std::size_t>(from * kSampleRate));
  const auto b = std::min(s.size(), static_cast<std::size_t>(to * kSampleRate));
  return {s.begin() + static_cast<std::ptrdiff_t>(a), s.begin() + static_cast<std::ptrdiff_t>(std::max(a, b))};
}

double Energy(const std::vector<double>& s) {
  double e = 0;
  for (double x : s) e += x * x;
  return e;
}

// The RMS frequency: for a sine of f Hz, rms(derivative)/rms(signal) is
// 2*pi*f/rate, so this is the pitch of a pure tone and the brightness of a mix.
double RmsHz(const std::vector<double>& s) {
  double d = 0, e = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    d += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    e += s[i] * s[i];
  }
  return e > 0 ? kSampleRate / (2 * kPi) * std::sqrt(d / e) : 0;
}

// Loudness every 10 ms.
std::vector<double> Envelope10ms(const std::vector<double>& s) {
  const std::size_t w = kSampleRate / 100;
  std::vector<double> env;
  for (std::size_t i = 0; i + w <= s.size(); i += w) {
    double e = 0;
    for (std::size_t j = i; j < i + w; ++j) e += s[j] * s[j];
    env.push_back(std::sqrt(e / static_cast<double>(w)));
  }
  return env;
}

// The period between 80 and 2000 Hz by autocorrelation, as Hz: the shortest
// lag whose (length-normalised) correlation peaks within 10 % of the best, so
// a multiple of the period never wins over the period itself.
double PitchHz(const std::vector<double>& s) {
  const int minLag = kSampleRate / 2000, maxLag = kSampleRate / 80;
  std::vector<double> c(static_cast<std::size_t>(maxLag + 2), 0.0);
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    double sum = 0;
    for (std::size_t i = 0; i + lag < s.size(); ++i) sum += s[i] * s[i + lag];
    c[static_cast<std::size_t>(lag)] = sum / static_cast<double>(s.size() - static_cast<std::size_t>(lag));
  }
  const double best = *std::max_element(c.begin() + minLag, c.begin() + maxLag + 1);
  for (int lag = minLag; lag <= maxLag; ++lag) {
    const auto l = static_cast<std::size_t>(lag);
    if (c[l] >= 0.9 * best && c[l] >= c[l - 1] && c[l] >= c[l + 1]) return static_cast<double>(kSampleRate) / lag;
  }
  return 0;
}

double Seconds(const std::vector<double>& s) { return static_cast<double>(s.size()) / kSampleRate; }

}  // namespace

TEST(AssetgenSounds, EveryClipTheGamePlaysHasARecipeAndNoOther) {
  std::set<std::string> recipes;
  for (const auto& c : Clips()) EXPECT_TRUE(recipes.insert(c.name).second) << "two recipes named " << c.name;
  EXPECT_EQ(recipes, std::set<std::string>(kGameClips.begin(), kGameClips.end()));
}

TEST(AssetgenSounds, CommittedFilesAreExactlyWhatTheGeneratorWrites) {
  const fs::path tmp = fs::temp_directory_path() / ("glassfall-assetgen-" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  const auto written = WriteAllClips(tmp.string());
  ASSERT_EQ(written.size(), Clips().size());
  for (const auto& clip : Clips()) {
    const auto fresh = ReadFileBytes((tmp / (clip.name + ".wav")).string());
    const auto committed = ReadFileBytes(AudioFile(clip.name));
    ASSERT_FALSE(committed.empty()) << "missing " << AudioFile(clip.name);
    EXPECT_TRUE(fresh == committed) << clip.name << ".wav differs from a fresh render: run glassfall-assetgen sounds";
  }
  fs::remove_all(tmp);
}

TEST(AssetgenSounds, AudioFolderHoldsNoStaleClips) {
  std::set<std::string> expected(kGameClips.begin(), kGameClips.end());
  for (const auto& entry : fs::directory_iterator(engine::Resources::Root() + "/Audio")) {
    if (entry.path().extension() != ".wav") continue;
    EXPECT_TRUE(expected.count(entry.path().stem().string())) << "unexpected clip " << entry.path().filename();
  }
}

TEST(AssetgenSounds, FormatLengthAndLevels) {
  for (const auto& clip : Clips()) {
    SCOPED_TRACE(clip.name);
    WavData wav;
    std::string error;
    ASSERT_TRUE(DecodeWav(ReadFileBytes(AudioFile(clip.name)), wav, error)) << error;
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    const auto s = LoadCommitted(clip.name);
    const double seconds = Seconds(s);
    if (clip.kind == ClipKind::Effect) {
      EXPECT_GT(seconds, 0.05);
      EXPECT_LT(seconds, kEffectMaxSeconds);
      // Effects start and end in silence, so they never click.
      EXPECT_LT(std::fabs(s.front()), 0.01);
      EXPECT_LT(std::fabs(s.back()), 0.01);
    } else {
      EXPECT_GE(seconds, 8.0);
    }
    double peak = 0;
    for (double x : s) peak = std::max(peak, std::fabs(x));
    const double peakDb = 20 * std::log10(peak);
    EXPECT_NEAR(peakDb, -3.0, 0.1);
    const double rmsDb = 20 * std::log10(std::sqrt(Energy(s) / static_cast<double>(s.size())));
    EXPECT_GT(rmsDb, -30.0) << "too quiet for its peak";
    EXPECT_LT(rmsDb, -8.0) << "squashed flat";
  }
}

TEST(AssetgenSounds, MusicLoopRepeatsWithoutASeam) {
  // Three passes played back to back: the second and third must be the same
  // samples, which is what the stored loop sounds like when it repeats.
  const Samples timeline = MusicTimeline(3);
  const Samples second(timeline.begin() + kMusicLoopSamples, timeline.begin() + 2 * kMusicLoopSamples);
  const Samples third(timeline.begin() + 2 * kMusicLoopSamples, timeline.end());
  ASSERT_EQ(second.size(), third.size());
  double worst = 0;
  for (std::size_t i = 0; i < second.size(); ++i) worst = std::max(worst, std::fabs(second[i] - third[i]));
  EXPECT_LT(worst, 1e-9);

  // The stored loop is that steady-state pass, so its end runs into its start
  // exactly as the music runs on.
  Samples normalised = third;
  NormalisePeak(normalised, kPeakDbfs);
  EXPECT_TRUE(EncodeWav(normalised) == ReadFileBytes(AudioFile("Music")));
  EXPECT_EQ(kMusicLoopSamples % kMusicBeatSamples, 0);

  // And the first pass alone (nothing ringing in from before) differs at the
  // start: the loop really carries the tails of its last notes over.
  double carried = 0;
  for (int i = 0; i < kSampleRate / 10; ++i) carried = std::max(carried, std::fabs(timeline[i] - second[i]));
  EXPECT_GT(carried, 1e-4);
}

TEST(AssetgenSounds, JinglesRiseOnWinAndFallOnFail) {
  const auto win = LoadCommitted("LevelClear");
  EXPECT_GT(RmsHz(Slice(win, 0.5, 1.0)), 1.4 * RmsHz(Slice(win, 0.0, 0.1)));
  const auto fail = LoadCommitted("LevelFail");
  const double first = PitchHz(Slice(fail, 0.05, 0.25));
  const double last = PitchHz(Slice(fail, 0.9, 1.3));
  EXPECT_NEAR(first, NoteHz(67), NoteHz(67) * 0.03);
  EXPECT_LT(last, first * 0.9);
}

TEST(AssetgenSounds, ClinkIsShortAndGlassyBreakIsBrightAndLonger) {
  const auto clink = LoadCommitted("bottle_bottle2");
  EXPECT_GT(Energy(Slice(clink, 0, 0.12)), 0.9 * Energy(clink));
  EXPECT_GT(RmsHz(clink), 2000.0);
  const auto shatter = LoadCommitted("Pig Sound");
  EXPECT_GT(RmsHz(Slice(shatter, 0, 0.3)), 2500.0);
  EXPECT_GT(Seconds(shatter), 2 * Seconds(clink));
  // Shards keep ringing after the crash, unlike the single clink.
  EXPECT_GT(Energy(Slice(shatter, 0.2, 1.0)), 0.05 * Energy(shatter));
}

TEST(AssetgenSounds, WhooshSwellsAndStretchCreaksLow) {
  const auto whoosh = Envelope10ms(LoadCommitted("Whoosh Sound"));
  const auto loudest = std::max_element(whoosh.begin(), whoosh.end()) - whoosh.begin();
  EXPECT_GT(loudest, 10) << "a whoosh swells rather than starting at full strength";
  EXPECT_LT(whoosh.front(), 0.3 * whoosh[loudest]);

  const auto stretch = LoadCommitted("Sling shot");
  EXPECT_LT(RmsHz(stretch), 1500.0);
  const auto env = Envelope10ms(stretch);
  const double top = *std::max_element(env.begin(), env.end());
  EXPECT_GT(env[env.size() / 2], 0.3 * top) << "the creak lasts through the pull";
}

TEST(AssetgenSounds, ExplosionsEachSoundDifferent) {
  const std::vector<std::string> names = {"BombExplosionsSma BFX026601", "etfx_explosion_grenade",
                                          "etfx_explosion_lightning", "etfx_explosion_poof",
                                          "etfx_explosion_soul"};
  std::map<std::string, std::vector<double>> env;
  std::map<std::string, double> bright;
  for (const auto& n : names) {
    const auto s = LoadCommitted(n);
    env[n] = Envelope10ms(s);
    bright[n] = RmsHz(s);
  }
  for (std::size_t a = 0; a < names.size(); ++a)
    for (std::size_t b = a + 1; b < names.size(); ++b) {
      const auto& x = env[names[a]];
      const auto& y = env[names[b]];
      const std::size_t n = std::max(x.size(), y.size());
      double xy = 0, xx = 0, yy = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const double u = i < x.size() ? x[i] : 0, v = i < y.size() ? y[i] : 0;
        xy += u * v;
        xx += u * u;
        yy += v * v;
      }
      const double shape = xy / std::sqrt(xx * yy);
      const double colour = std::max(bright[names[a]], bright[names[b]]) / std::min(bright[names[a]], bright[names[b]]);
      EXPECT_TRUE(shape < 0.95 || colour > 1.25)
          << names[a] << " and " << names[b] << " sound alike: envelope " << shape << ", brightness ratio " << colour;
    }
  // The lightning crackles brightest; the poof is the shortest puff; the gas
  // fireball rolls on longest.
  for (const auto& n : names) {
    if (n != "etfx_explosion_lightning") {
      EXPECT_GT(bright["etfx_explosion_lightning"], bright[n]) << n;
    }
    if (n != "etfx_explosion_poof") {
      EXPECT_LT(env["etfx_explosion_poof"].size(), env[n].size()) << n;
    }
  }
  const auto tail = [&](const std::string& n) {
    const auto s = LoadCommitted(n);
    return Energy(Slice(s, 0.5, 2.0)) / Energy(s);
  };
  EXPECT_GT(tail("etfx_explosion_grenade"), tail("BombExplosionsSma BFX026601"));
  EXPECT_GT(tail("etfx_explosion_grenade"), tail("etfx_explosion_poof"));
  // The soul is a voice that sinks.
  const auto soul = LoadCommitted("etfx_explosion_soul");
  EXPECT_LT(PitchHz(Slice(soul, 0.9, 1.2)), PitchHz(Slice(soul, 0.15, 0.45)));
}

TEST(AssetgenSounds, PickupAndInterfaceSoundsHaveTheirShape) {
  // Coins: a two-step chime, the second step higher (B5 then E6).
  const auto coin = LoadCommitted("花费金币");
  EXPECT_NEAR(PitchHz(Slice(coin, 0.01, 0.07)), NoteHz(83), NoteHz(83) * 0.03);
  EXPECT_NEAR(PitchHz(Slice(coin, 0.1, 0.3)), NoteHz(88), NoteHz(88) * 0.03);
  // Key: a rising triplet, brighter at each step.
  const auto key = LoadCommitted("KeyCollect1");
  EXPECT_LT(RmsHz(Slice(key, 0.0, 0.07)), RmsHz(Slice(key, 0.17, 0.3)));
  // Switch and cage: a low clunk first, then bright ratchet clicks.
  const auto cage = LoadCommitted("CageOpen");
  EXPECT_LT(RmsHz(Slice(cage, 0.0, 0.05)), 800.0);
  EXPECT_GT(RmsHz(Slice(cage, 0.12, 0.38)), 1500.0);
  // The two buttons: short, and told apart (the star pop falls, the overlay bloop rises).
  const auto click = LoadCommitted("Click"), bloop = LoadCommitted("DL_Btn");
  EXPECT_LT(Seconds(click), 0.15);
  EXPECT_LT(Seconds(bloop), 0.15);
  EXPECT_GT(RmsHz(Slice(click, 0.0, 0.012)), RmsHz(Slice(click, 0.025, 0.045)));
  EXPECT_LT(PitchHz(Slice(bloop, 0.0, 0.03)), PitchHz(Slice(bloop, 0.05, 0.08)));
}

TEST(AssetgenSounds, WavReaderRejectsBrokenFiles) {
  WavData wav;
  std::string error;
  EXPECT_FALSE(DecodeWav({}, wav, error));
  auto bytes = EncodeWav(Samples(100, 0.5));
  ASSERT_TRUE(DecodeWav(bytes, wav, error)) << error;
  EXPECT_EQ(wav.samples.size(), 100u);
  EXPECT_EQ(wav.samples[0], 16384);
  bytes.resize(bytes.size() - 10);  // data chunk cut short
  EXPECT_FALSE(DecodeWav(bytes, wav, error));
  EXPECT_NE(error.find("past the end"), std::string::npos);
}

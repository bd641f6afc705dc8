/*
 * Builds WAV files byte by byte, loads them as clips from a temporary content root and plays them
 * through sources, checking position, end of play, logging and the record of plays. Most playback
 * tests use the simulated backend, where sound moves only as RunFrames advances game time; the
 * later ones use SDL_mixer on a silent device, where it moves in real time and the tests have to
 * sleep. The backend choice, content root and resource cache are shared by the whole process, so
 * the fixture sets them up and puts them back around each test. A test that wants the mixer sets
 * the driver variable first, then chooses the backend, then asks for the system.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Handheld.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ScopedEnv.h"

using namespace engine;

namespace {

// The defaults describe 4000 frames at 8000 Hz, a valid half second of 16-bit mono PCM, so a test
// changes only the fields it is about.
struct WavSpec {
  uint16_t format = 1;  // 1 PCM, 3 float
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  uint32_t frames = 4000;
  bool extensible = false;
  bool oddChunkFirst = false;     // a LIST chunk of odd size (padded) before "fmt "
  uint32_t claimedData = 0;       // a data size other than the real one (0: the real one)
};

// RIFF numbers are little-endian, so the low byte goes first whatever the host's own order: 0x1234
// is appended as 34 12.
void Put16(std::string& s, uint16_t v) { s.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); }
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The format and data chunks are built before the body that holds them, because each chunk's size
// stands in front of its bytes.
std::string WavBytes(const WavSpec& w) {
  // Bytes per frame: 8-bit stereo gives 2 * 1 = 2 and 24-bit mono 1 * 3 = 3. With no channels it
  // is 0, which also leaves the data chunk empty.
  uint16_t block = static_cast<uint16_t>(w.channels * (w.bits / 8));
  std::string fmt;
  // The extensible tag takes the place of the format code, which then moves into the sub-format
  // field below.
  Put16(fmt, w.extensible ? 0xFFFE : w.format);
  Put16(fmt, w.channels);
  Put32(fmt, w.rate);
  Put32(fmt, w.rate * block);
  Put16(fmt, block);
  Put16(fmt, w.bits);
  if (w.extensible) {
    // The size of the extension after this field: 2 bytes of valid bits, 4 of channel mask and 16
    // of sub-format.
    Put16(fmt, 22);
    Put16(fmt, w.bits);
    Put32(fmt, 0);
    Put16(fmt, w.format);  // the sub-format GUID begins with the format code
    // The length is passed because the literal starts with zero bytes, and an append without it
    // would stop at the first. With the 2 bytes of the format code these 14 fill the 16-byte GUID.
    fmt.append("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string data(static_cast<size_t>(w.frames) * block, '\0');
  // A repeating pattern instead of silence; the mask keeps each byte within 0 to 127. The first
  // ones are 0, 37, 74, 111, then 148 & 127 = 20.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 37) & 0x7F);
  std::string body = "WAVE";
  if (w.oddChunkFirst) {
    body += "LIST";
    // The size says 5 although 6 bytes follow, since RIFF does not count the pad byte. A reader
    // that skips just 5 lands on the pad and misses "fmt ".
    Put32(body, 5);
    body += std::string("INFOx", 5) + '\0';  // padded to an even size
  }
  body += "fmt ";
  Put32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  body += "data";
  // A claimed size changes this field alone; the samples and the outer RIFF size stay true.
  Put32(body, w.claimedData ? w.claimedData : static_cast<uint32_t>(data.size()));
  body += data;
  std::string file = "RIFF";
  // Counts "WAVE" and the chunks after it, but not the 8 bytes of "RIFF" and this field.
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// loaded straight afterwards. Binary mode keeps bytes equal to a newline from being translated on
// some platforms.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A content root of its own with generated clips; the old root comes back afterwards.
class AudioTest : public testsupport::EngineFixture {
 protected:
  AudioTest() : _oldRoot(Resources::Root()) {
    Resources::SetRoot(content.path());
    // Clips cached under the previous root could share a path with the ones written here, so the
    // cache is emptied along with the change of root.
    Resources::ClearCache();
    WriteFile(content / "Audio/Half Second.wav", WavBytes({}));  // 4000 frames at 8000 Hz
    WavSpec tenth;
    tenth.frames = 800;
    WriteFile(content / "Audio/花费金币.wav", WavBytes(tenth));
    WavSpec second;
    second.rate = 22050;
    second.frames = 22050;
    WriteFile(content / "Audio/Music.wav", WavBytes(second));
  }
  // Runs before the temporary directory is removed, so the root points away from it in time.
  // Choosing the simulated backend again keeps a mixer test's choice from reaching the next test.
  ~AudioTest() override {
    Resources::ClearCache();
    Resources::SetRoot(_oldRoot);
    AudioSystem::Choose(AudioBackendKind::Simulated);
  }

  // Turns playOnAwake off so that nothing sounds until the test calls Play. The clip stays null
  // when the path names no file, which the missing-clip test relies on.
  AudioSource* MakeSource(const std::string& clipPath, const std::string& name = "Player") {
    GameObject* go = GameObject::Create(name);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = Resources::Load<AudioClip>(clipPath);
    return s;
  }

  // Writes a clip a second longer than the mixer streams (8-bit mono at 8 kHz); its resource path.
  std::string LongClip(const std::string& name) {
    WavSpec w;
    w.bits = 8;
    // One second over the threshold puts the clip clearly on the streamed side. At 8 bits mono a
    // frame is one byte, so each second costs only 8000 bytes.
    w.frames = static_cast<uint32_t>((MixerAudio::kStreamAbove + 1) * w.rate);
    WriteFile(content / ("Audio/" + name + ".wav"), WavBytes(w));
    return "Audio/" + name;
  }

  // As a member it exists before the constructor body points the root at it and outlives the
  // destructor body that points the root back.
  testsupport::TempDir content;

 private:
  // Read in the initializer list, before the constructor body replaces the root.
  std::string _oldRoot;
};

TEST_F(AudioTest, WavClipsLoadByNameWithTheirLength) {
  auto clip = Resources::Load<AudioClip>("Audio/Half Second");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "Half Second");
  EXPECT_EQ(clip->path, "Audio/Half Second");
  EXPECT_EQ(clip->frequency, 8000);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_EQ(clip->samples, 4000);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  auto cjk = Resources::Load<AudioClip>("Audio/花费金币");
  ASSERT_TRUE(cjk);
  EXPECT_EQ(cjk->name, "花费金币");
  EXPECT_DOUBLE_EQ(cjk->length(), 0.1);
  // A path with no file gives null, while a file that exists but cannot be parsed throws
  // ContentError.
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/Nope"), nullptr);

  std::vector<std::string> names;
  for (auto& c : Resources::LoadAll<AudioClip>("Audio")) names.push_back(c->name);
  // The comparison includes the order: sorted by name, not in the order the fixture wrote the
  // files. The Chinese name comes last because its UTF-8 bytes are above the ASCII letters.
  EXPECT_EQ(names, (std::vector<std::string>{"Half Second", "Music", "花费金币"}));
}

TEST_F(AudioTest, WavEncodingsAndLayoutsThatLoad) {
  struct Case {
    const char* what;
    WavSpec spec;
    double length;
  };
  // Applies one change to a default spec, so each row below shows only how it differs from plain
  // 16-bit mono.
  auto spec = [](auto change) {
    WavSpec w;
    change(w);
    return w;
  };
  // Lengths are frames over rate, so sample width and channel count do not alter them: 4000 / 8000
  // = 0.5 and 11025 / 44100 = 0.25. The oversized data row still expects 0.5, so the length has to
  // come from the bytes present, not from the size claimed.
  const Case cases[] = {
      {"8-bit stereo", spec([](WavSpec& w) { w.bits = 8, w.channels = 2; }), 0.5},
      {"24-bit", spec([](WavSpec& w) { w.bits = 24; }), 0.5},
      {"32-bit float", spec([](WavSpec& w) { w.format = 3, w.bits = 32; }), 0.5},
      {"extensible PCM at 44100 Hz", spec([](WavSpec& w) { w.extensible = true, w.rate = 44100, w.frames = 11025; }),
       0.25},
      {"an odd-sized chunk before the format", spec([](WavSpec& w) { w.oddChunkFirst = true; }), 0.5},
      {"a data size larger than the file", spec([](WavSpec& w) { w.claimedData = 0xFFFFFFF0u; }), 0.5},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh path for each case, so no load can be answered from the cache with an earlier case's
    // clip.
    std::string path = "Audio/ok" + std::to_string(i++);
    WriteFile(content / (path + ".wav"), WavBytes(c.spec));
    auto clip = Resources::Load<AudioClip>(path);
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->length(), c.length);
    EXPECT_EQ(clip->channels, c.spec.channels);
  }
}

TEST_F(AudioTest, BadWavFilesAreContentErrorsNamingTheFile) {
  std::string good = WavBytes({});
  struct Case {
    const char* what;
    std::string bytes;
    const char* mentions;
  };
  auto spec = [](auto change) {
    WavSpec w;
    change(w);
    return WavBytes(w);
  };
  // Cuts the good file right after its format chunk: 12 bytes of RIFF header, 8 of chunk header
  // and 16 of format make 36.
  std::string noData = good.substr(0, good.find("data"));
  // Each row pairs the bytes with words the error has to contain, so a file refused for the wrong
  // reason fails too. The cut at 28 leaves 8 of the 16 format bytes after the 20 bytes of headers.
  const Case cases[] = {
      {"not a WAV file", "just some text, not audio", "not a WAV file"},
      {"empty file", "", "not a WAV file"},
      {"no data chunk", noData, "no data chunk"},
      {"compressed samples", spec([](WavSpec& w) { w.format = 2; }), "unsupported WAV encoding"},
      {"64-bit float", spec([](WavSpec& w) { w.format = 3, w.bits = 64; }), "unsupported WAV encoding"},
      {"no channels", spec([](WavSpec& w) { w.channels = 0; }), "no channels"},
      {"truncated format chunk", good.substr(0, 28), "too short"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = "Audio/bad" + std::to_string(i++);
    WriteFile(content / (path + ".wav"), c.bytes);
    try {
      Resources::Load<AudioClip>(path);
      // Reached only when the load returns. An exception of another type passes the catch below
      // and fails the test as well.
      ADD_FAILURE() << "loaded a bad file";
    } catch (const ContentError& e) {
      std::string msg = e.what();
      // The load was asked for without the extension, but the message has to name the real file,
      // extension included.
      EXPECT_NE(msg.find(path + ".wav"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
    }
  }
}

TEST_F(AudioTest, SimulatedPlaybackEndsAtTheClipsLength) {
  AudioSource* s = MakeSource("Audio/Half Second");
  EXPECT_EQ(AudioSystem::Get().kind(), AudioBackendKind::Simulated);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  RunFrames(29);  // 29/60 s: just short of the end
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 29.0 / 60, 1e-6);
  EXPECT_EQ(AudioSystem::PlayingCount(), 1);
  // The 30th frame brings the position to 30/60 s, equal to the length: reaching the end counts as
  // finished, and the position reads 0 again.
  RunFrames(1);  // exactly 0.5 s
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  EXPECT_EQ(AudioSystem::PlayingCount(), 0);
}

TEST_F(AudioTest, PositionsFollowGameTime) {
  AudioSource* s = MakeSource("Audio/Half Second");
  s->Play();
  // Half speed: 30 frames are 0.5 s of unscaled time but move the sound by 0.25 s.
  Time::timeScale = 0.5f;
  RunFrames(30);  // 0.25 s of game time
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25, 1e-6);
  Time::timeScale = 0;  // a paused game holds its sounds
  RunFrames(100);
  EXPECT_NEAR(s->time(), 0.25, 1e-6);
  Time::timeScale = 1;
  // The remaining 0.25 s takes 15 frames at full speed, which shows that the 100 frames at scale 0
  // used up none of the clip.
  RunFrames(15);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, ALoopingSourceGoesRoundUntilLoopIsTurnedOff) {
  AudioSource* s = MakeSource("Audio/花费金币");  // 0.1 s
  s->loop = true;
  s->Play();
  RunFrames(45);  // 0.75 s: seven and a half rounds
  EXPECT_TRUE(s->isPlaying());
  // 0.75 s less seven whole rounds of 0.1 s leaves 0.05 s.
  EXPECT_NEAR(s->time(), 0.05, 1e-6);
  s->loop = false;  // the current round still plays out
  // The round has 0.05 s left, which is three frames: two leave it playing and the third ends it.
  RunFrames(2);
  EXPECT_TRUE(s->isPlaying());
  RunFrames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSystem::PlayedClips().size(), 1u) << "a loop is one play";
}

TEST_F(AudioTest, StopEndsAndPlayRestartsFromTheBeginning) {
  AudioSource* s = MakeSource("Audio/Half Second");
  s->Play();
  RunFrames(12);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  RunFrames(5);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  RunFrames(6);
  EXPECT_NEAR(s->time(), 0.1, 1e-6);
  s->Play();  // again while playing: from the start
  EXPECT_EQ(s->time(), 0);
  // 29 frames fit only if the second Play went back to 0; counted on from the first, 6 + 29 = 35
  // frames would have passed the 30 that the clip lasts.
  RunFrames(29);
  EXPECT_TRUE(s->isPlaying());
  // One entry for each Play call, the restart of a playing source included.
  EXPECT_EQ(AudioSystem::PlayedClips().size(), 3u);
}

TEST_F(AudioTest, AMutedSourceKeepsPlayingInPlace) {
  AudioSource* s = MakeSource("Audio/Music");  // 1 s
  s->Play();
  RunFrames(12);
  s->mute = true;
  RunFrames(18);
  EXPECT_TRUE(s->isPlaying()) << "muted, not stopped";
  // 12 frames heard and 18 muted make 30, or 0.5 s: the position moves on through the mute.
  EXPECT_NEAR(s->time(), 0.5, 1e-6);
  s->mute = false;
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5, 1e-6) << "unmuting resumes where the clip is";
  RunFrames(30);
  EXPECT_FALSE(s->isPlaying());
  s->volume = 0;  // silent by volume: the same
  s->Play();
  RunFrames(10);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, TheRecordKeepsWhatWasPlayedAndWhen) {
  AudioSource* a = MakeSource("Audio/Half Second", "Music");
  AudioSource* b = MakeSource("Audio/花费金币", "Effect 1");
  std::vector<std::string> heard;
  // The listener holds a reference to the local vector, so it has to be taken off before this test
  // returns.
  AudioSystem::SetPlayListener([&](const PlayedClip& p) { heard.push_back(p.clip + "@" + p.object); });
  a->Play();
  RunFrames(6);
  b->Play();
  const auto& played = AudioSystem::PlayedClips();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "Half Second");
  EXPECT_EQ(played[0].object, "Music");
  EXPECT_NEAR(played[0].time, 0, 1e-9);
  EXPECT_EQ(played[1].clip, "花费金币");
  EXPECT_NEAR(played[1].time, 0.1, 1e-6);
  // The six frames run between the two plays, which also account for the 0.1 s difference in time.
  EXPECT_EQ(played[1].frame, played[0].frame + 6);
  EXPECT_EQ(heard, (std::vector<std::string>{"Half Second@Music", "花费金币@Effect 1"}));
  AudioSystem::ClearPlayedClips();
  EXPECT_TRUE(AudioSystem::PlayedClips().empty());
  AudioSystem::SetPlayListener(nullptr);
}

TEST_F(AudioTest, AMissingClipPlaysNothingAndIsLoggedOnce) {
  AudioSource* s = MakeSource("Audio/Not There", "Effects");
  EXPECT_EQ(s->clip, nullptr);
  testing::internal::CaptureStderr();
  s->Play();
  s->Play();
  AudioSystem::ReportMissingClip("Pig Sound");
  AudioSystem::ReportMissingClip("Pig Sound");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(AudioSystem::PlayedClips().empty());
  // Four attempts leave two lines: one for the source without a clip and one for the name reported
  // missing.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("'Effects' has no clip"), std::string::npos) << err;
  EXPECT_NE(err.find("no clip 'Pig Sound'"), std::string::npos) << err;
  // Only names passed to ReportMissingClip are collected; the source with a null clip adds none.
  EXPECT_EQ(AudioSystem::MissingClips(), (std::set<std::string>{"Pig Sound"}));
}

TEST_F(AudioTest, DisabledInactiveOrDestroyedSourcesAreSilent) {
  AudioSource* s = MakeSource("Audio/Half Second");
  s->SetEnabled(false);
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "a disabled source does not play";
  s->SetEnabled(true);
  s->Play();
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying()) << "disabling stops";
  // Enabling again does not resume what disabling stopped; a new Play is needed.
  s->SetEnabled(true);
  EXPECT_FALSE(s->isPlaying()) << "no play on enable without playOnAwake";
  s->Play();
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying()) << "deactivating stops";
  s->gameObject()->SetActive(true);
  s->Play();
  // Destroyed while playing. The source pointer is no longer valid after this, so the checks below
  // go through the system's count and not through the source.
  DestroyImmediate(s->gameObject());
  EXPECT_EQ(AudioSystem::PlayingCount(), 0);
  RunFrames(2);  // nothing dangles
}

TEST_F(AudioTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
  GameObject* go = GameObject::Create("Sleeper");
  // Inactive before the component is added, so the clip can be set before the source is first
  // enabled. This source keeps the default playOnAwake, which is on.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = Resources::Load<AudioClip>("Audio/Music");
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  GameObject* quiet = GameObject::Create("Quiet");
  quiet->SetActive(false);
  auto* q = quiet->AddComponent<AudioSource>();
  q->clip = Resources::Load<AudioClip>("Audio/Music");
  q->playOnAwake = false;
  quiet->SetActive(true);
  EXPECT_FALSE(q->isPlaying());
}

TEST_F(AudioTest, TemplatesHoldAudioSources) {
  // The values differ from the ones a new source is expected to have, so a field lost between the
  // JSON, the template and the copy would show.
  WriteFile(content / "Prefabs/Music.json", R"({"name": "Music", "components": [
      {"type": "AudioSource", "clip": "Audio/花费金币", "loop": true, "volume": 0.25, "mute": true,
       "playOnAwake": false}]})");
  GameObject* t = Resources::LoadTemplate("Prefabs/Music");
  ASSERT_TRUE(t);
  GameObject* copy = Instantiate(t);
  auto* s = copy->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->clip);
  EXPECT_EQ(s->clip->name, "花费金币");
  EXPECT_TRUE(s->loop);
  EXPECT_FLOAT_EQ(s->volume, 0.25f);
  EXPECT_TRUE(s->mute);
  EXPECT_FALSE(s->isPlaying());
  WriteFile(content / "Prefabs/BadClip.json", R"({"name": "X", "components": [
      {"type": "AudioSource", "clip": "Audio/Nothing"}]})");
  // A clip path that finds nothing is an error in a template, unlike a direct load, which returns
  // null.
  EXPECT_THROW(Resources::LoadTemplate("Prefabs/BadClip"), ContentError);
}

TEST_F(AudioTest, VibrationsAreCountedPerEngine) {
  EXPECT_EQ(Handheld::VibrationCount(), 0);
  Handheld::Vibrate();
  Handheld::VibrateShort();
  Handheld::VibrateShort();
  // Both kinds count here, 1 + 2 = 3; the short ones also have a count of their own.
  EXPECT_EQ(Handheld::VibrationCount(), 3);
  EXPECT_EQ(Handheld::ShortVibrationCount(), 2);
  // The old engine is destroyed before the new one is built. Assigning alone would construct the
  // new one first, and the two would exist at once.
  engine.reset();
  engine = std::make_unique<Engine>();
  EXPECT_EQ(Handheld::VibrationCount(), 0);
}

// ---- the SDL_mixer backend, on SDL's dummy device (plays in real time, silently) ----

using testsupport::ScopedEnv;

TEST_F(AudioTest, MixerPlaysStopsAndMutesInPlace) {
  // Set before the backend is chosen and opened, because SDL reads the driver name when it starts
  // its audio. The scope guard holds it for the whole test.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioSystem::Choose(AudioBackendKind::Mixer);
  ASSERT_EQ(AudioSystem::Get().kind(), AudioBackendKind::Mixer);
  AudioSource* music = MakeSource("Audio/Music", "Music");  // 1 s
  AudioSource* effect = MakeSource("Audio/花费金币", "Effect");  // 0.1 s
  music->loop = true;
  music->Play();
  effect->Play();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(effect->isPlaying());
  music->mute = true;
  RunFrames(1);
  // The effect ends on the device, in real time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Running frames does not hurry the device, so the loop sleeps for real time. The deadline turns
  // a sound that never ends into a failed check, not a hung test.
  while (effect->isPlaying() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    RunFrames(1);
  }
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_TRUE(music->isPlaying()) << "muted music keeps playing";
  music->mute = false;
  RunFrames(1);
  EXPECT_TRUE(music->isPlaying());
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  // Sounds that end free their channels for the next ones, more than the first allotment.
  std::vector<AudioSource*> many;
  for (int i = 0; i < 40; ++i) many.push_back(MakeSource("Audio/Music", "Many"));
  for (auto* s : many) s->Play();
  RunFrames(1);
  int playing = 0;
  for (auto* s : many) playing += s->isPlaying();
  EXPECT_EQ(playing, 40);
  // Channel -1 asks SDL_mixer for the number of channels playing, so two sources sharing one would
  // give less than 40.
  EXPECT_EQ(Mix_Playing(-1), 40) << "each on a channel of its own";
  // The music, the effect and the 40 sources, each played once.
  EXPECT_EQ(AudioSystem::PlayedClips().size(), 42u);
}

TEST_F(AudioTest, MixerStreamsLongClipsAndKeepsChannelsForShortOnes) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioSystem::Choose(AudioBackendKind::Mixer);
  ASSERT_EQ(AudioSystem::Get().kind(), AudioBackendKind::Mixer);
  AudioSource* music = MakeSource(LongClip("Long Music"), "Music");
  AudioSource* effect = MakeSource("Audio/花费金币", "Effect");
  music->loop = true;
  music->mute = true;
  music->Play();
  // SDL_mixer keeps its music stream apart from its channels, so the two are queried with
  // different calls.
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  // The argument -1 reads the volume without changing it. No frame has run yet, so Play itself has
  // to apply the mute.
  EXPECT_EQ(Mix_VolumeMusic(-1), 0) << "muted from its first sample";
  EXPECT_EQ(Mix_Playing(-1), 0) << "the streamed clip takes no channel";
  effect->Play();
  EXPECT_EQ(Mix_Playing(-1), 1) << "a short clip beside it plays on a channel";
  music->mute = false;
  music->volume = 0.5f;
  RunFrames(1);
  EXPECT_TRUE(music->isPlaying());
  // The source's volume of 0.5 scaled to the mixer's range.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  music->Play();
  RunFrames(1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 1) << "played again, it streams again";
}

// SDL_mixer has one music stream, so of two long clips playing together only the first can have
// it; the second is decoded whole and put on a channel.
TEST_F(AudioTest, MixerPlaysASecondLongClipDecodedWhileTheStreamIsTaken) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioSystem::Choose(AudioBackendKind::Mixer);
  ASSERT_EQ(AudioSystem::Get().kind(), AudioBackendKind::Mixer);
  AudioSource* first = MakeSource(LongClip("Long Music"), "First");
  AudioSource* second = MakeSource(LongClip("Long Rain"), "Second");
  first->loop = second->loop = true;
  first->Play();
  second->Play();
  RunFrames(1);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_Playing(-1), 1) << "the second on a channel";
  // Muting the clip on the channel must leave the stream at full volume, which would fail if the
  // gain went to the stream because the clip is long.
  second->mute = true;
  RunFrames(1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME) << "the second's gain is its channel's, not the stream's";
  first->Stop();
  RunFrames(1);
  EXPECT_TRUE(second->isPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_Playing(-1), 1);
  // The stream is free at this point, so staying on a channel shows that the decoded form is
  // reused and not that the stream was busy.
  second->Stop();
  second->Play();
  EXPECT_EQ(Mix_PlayingMusic(), 0) << "once decoded, a clip keeps its channel";
  EXPECT_EQ(Mix_Playing(-1), 1);
  first->Play();
  RunFrames(1);
  EXPECT_EQ(Mix_PlayingMusic(), 1) << "the free stream is the first's again";
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
}

TEST_F(AudioTest, MixerStreamEndsOnItsOwnOrAfterEndAfter) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  // Uses the mixer directly, without the audio system or sources, so voice numbers and deadlines
  // can be checked. No frames run here; the test asks Finished itself.
  std::unique_ptr<MixerAudio> mixer = MixerAudio::Open(error);
  ASSERT_TRUE(mixer) << error;
  auto clip = Resources::Load<AudioClip>(LongClip("Long Music"));
  int voice = mixer->Start(clip, true, 1.0f);
  ASSERT_GE(voice, 0);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  mixer->EndAfter(voice, 0.2);
  EXPECT_FALSE(mixer->Finished(voice)) << "a loop plays on until its deadline";
  // 50 ms past the 0.2 s deadline, measured in real time.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_TRUE(mixer->Finished(voice));
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  // A clip that says it is long but holds a tenth of a second: the stream ends by itself.
  WavSpec tenth;
  tenth.frames = 800;
  std::string bytes = WavBytes(tenth);
  auto brief = AudioClip::FromWav(std::vector<uint8_t>(bytes.begin(), bytes.end()), "brief");
  // Gives the brief clip the long clip's duration at its own rate, so the mixer picks the stream
  // for it while the bytes still hold 0.1 s. Multiplying before dividing keeps the integer result
  // exact.
  brief->samples = clip->samples * brief->frequency / clip->frequency;
  int once = mixer->Start(brief, false, 0.25f);
  EXPECT_EQ(once, voice) << "the stream is free again";
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Bounded like the wait for the effect above, so a stream that never reports its end cannot hang
  // the test.
  while (!mixer->Finished(once) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(mixer->Finished(once));
  int shortVoice = mixer->Start(Resources::Load<AudioClip>("Audio/Half Second"), false, 1.0f);
  EXPECT_GE(shortVoice, 0);
  EXPECT_NE(shortVoice, voice) << "a channel is never the stream's voice";
  // A short clip's voice is also its SDL_mixer channel number, so it can be passed straight to the
  // query.
  EXPECT_EQ(Mix_Playing(shortVoice), 1);
  // Started looping and left running, so that closing the mixer has a live stream to halt.
  EXPECT_EQ(mixer->Start(clip, true, 1.0f), voice);
  mixer.reset();  // halts and frees the stream before the device closes
  // SDL_mixer answers 0 here when the device is not open, so this shows that the destructor closed
  // it.
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST_F(AudioTest, MixerFallsBackFromAClipItCannotStreamWithOneLineEach) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<MixerAudio> mixer = MixerAudio::Open(error);
  ASSERT_TRUE(mixer) << error;
  // Filled in by hand because the WAV loader would refuse these bytes. The sample count claims a
  // long clip, which sends it to the stream first.
  auto broken = std::make_shared<AudioClip>();
  broken->name = "Broken";
  broken->frequency = 8000;
  broken->samples = static_cast<int64_t>((MixerAudio::kStreamAbove + 1) * 8000);
  // The length is given because the text contains zero bytes and would otherwise end at the first
  // one.
  const std::string bytes("RIFF\x0c\0\0\0WAVEjunk\0\0\0\0", 20);  // a RIFF file with no format chunk
  broken->fileBytes.assign(bytes.begin(), bytes.end());
  testing::internal::CaptureStderr();
  // Streaming fails, then decoding for a channel fails, and -1 reports that no voice was started.
  // Each failure logs a line of its own.
  EXPECT_EQ(mixer->Start(broken, true, 1.0f), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot stream clip 'Broken'"), std::string::npos) << err;
  EXPECT_NE(err.find("cannot decode clip 'Broken'"), std::string::npos) << err;
  testing::internal::CaptureStderr();
  // The second try fails in the same way but has to stay quiet, so a broken clip played again and
  // again does not fill the log.
  EXPECT_EQ(mixer->Start(broken, true, 1.0f), -1);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "") << "said once";
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, WithoutASoundDeviceTheSimulatedBackendTakesOverWithOneLine) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  AudioSystem::Choose(AudioBackendKind::Mixer);
  // The capture surrounds Get and not Choose, since it is the first request for the system that
  // tries the device and reports the failure.
  testing::internal::CaptureStderr();
  AudioSystem& audio = AudioSystem::Get();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(audio.kind(), AudioBackendKind::Simulated);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no sound device"), std::string::npos) << err;
  AudioSource* s = MakeSource("Audio/Half Second");
  s->Play();
  // 30 frames are the clip's 0.5 s of game time and take no real waiting, so ending here shows
  // that the simulated backend is the one playing.
  RunFrames(30);
  EXPECT_FALSE(s->isPlaying()) << "simulated playback ends on game time";
}

TEST_F(AudioTest, ASoundLibraryThatFindsNoCardAddsNoLinesOfItsOwn) {
  // ALSA with a configuration that has no devices: it fails to open and, left
  // alone, prints its own complaints before ours.
  std::string conf = ::testing::TempDir() + "gf_no_card_" + std::to_string(::getpid()) + ".conf";
  // The process id in the name keeps test processes running side by side from writing or removing
  // each other's file.
  std::ofstream(conf) << "# no devices\n";
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnv config("ALSA_CONFIG_PATH", conf.c_str());
  AudioSystem::Choose(AudioBackendKind::Mixer);
  testing::internal::CaptureStderr();
  AudioSystem& audio = AudioSystem::Get();
  std::string err = testing::internal::GetCapturedStderr();
  // Removed only after Get has tried to open the device, since ALSA reads the configuration during
  // that attempt.
  std::remove(conf.c_str());
  EXPECT_EQ(audio.kind(), AudioBackendKind::Simulated);
  // Exactly one line means that the library's own messages were kept off stderr while the engine's
  // single line still came through.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("no sound device"), std::string::npos) << err;
}

}  // namespace

// The audio manager: stored settings byte for byte, the effect-player pool
// that grows and never shrinks, the per-frame bookkeeping, the switches and
// the differences between the game's copy and the SDK's.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Handheld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "framework/audio/MusicUtil.h"
#include "framework/audio/ShortVibration.h"
#include "tests/support/EngineFixture.h"

namespace {

// Compared as text, so the order of the members and the form of the numbers count too: a whole
// volume is written as 1, not 1.0.
constexpr const char* kDefaults = R"({"BGValue":1,"EffectValue":1,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true})";

class MusicUtilTest : public testsupport::EngineFixture {
 protected:
  // Both copies of the manager load from and store to this one key.
  static std::string Stored() { return engine::Prefs::GetString("ZoZ-MusicInfo"); }
  static int PlaysOf(const std::string& clip) {
    int n = 0;
    // Each comparison adds 0 or 1. The log holds clips that were started, so an effect that has
    // already ended still counts.
    for (const auto& p : engine::AudioSystem::PlayedClips()) n += p.clip == clip;
    return n;
  }
  static size_t Enabled(const KQ::MusicUtil* m) {
    size_t n = 0;
    // The test for an empty reference comes first, so a player that no longer exists counts as not
    // enabled instead of being followed.
    for (const auto& s : m->AllEffectSources) n += s && s->enabled();
    return n;
  }
};

TEST_F(MusicUtilTest, FirstStartStoresTheDefaultsAtOnce) {
  EXPECT_FALSE(engine::Prefs::HasKey("ZoZ-MusicInfo"));
  // The first call creates the manager, and loading and storing happen within it; before that the
  // key does not exist.
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  EXPECT_EQ(Stored(), kDefaults);
  EXPECT_EQ(music->MusicInfo, framework::LocalMusicInfo{});
  EXPECT_EQ(music->gameObject()->name, "Music");
  // Living in the persistent scene keeps the manager when the active scene is replaced.
  EXPECT_EQ(music->gameObject()->scene(), engine::Engine::Current().PersistentScene());
  EXPECT_EQ(KQ::MusicUtil::Instance(), music);
  EXPECT_EQ(music->AllEffectSources.size(), 10u);
  ASSERT_TRUE(music->BgSource);
  EXPECT_TRUE(music->BgSource->loop);
  EXPECT_FALSE(music->BgSource->isPlaying());
  // Every clip of the folder is there by its name, non-Latin names included.
  EXPECT_TRUE(music->AllClip.count("Pig Sound"));
  // The name is spelled as escaped bytes, so the lookup does not depend on how the compiler reads
  // this source file.
  EXPECT_TRUE(music->AllClip.count("\xE8\x8A\xB1\xE8\xB4\xB9\xE9\x87\x91\xE5\xB8\x81"));
}

struct StoredCase {
  const char* what;
  float bg, effect;
  bool bgOn, effectOn, shake;
  const char* text;
};

class MusicStoredForm : public MusicUtilTest, public ::testing::WithParamInterface<StoredCase> {};

// Volumes are floats, and 0.1f widened to double is slightly more than 0.1. The text must be the
// shortest one that gives the same float again, hence 0.1 and not a long row of digits.
TEST_P(MusicStoredForm, SettingsAreWrittenInTheShortestFormAndReadBackTheSame) {
  const StoredCase c = GetParam();
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  // The second argument asks for the value to be stored; the switches below take no such argument
  // and store each time.
  music->SetBgMusicValue(c.bg, true);
  music->SetEffectMusicValue(c.effect, true);
  music->SetBgMusicSwitch(c.bgOn);
  music->SetEffectMusicSwitch(c.effectOn);
  music->SetShakeSwitch(c.shake);
  EXPECT_EQ(Stored(), c.text) << c.what;
  // Reads the text that was really stored, so writing and parsing are checked against each other
  // and not only against the expected string.
  auto back = framework::LocalMusicInfo::FromJson(Stored());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, music->MusicInfo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicStoredForm,
    ::testing::Values(
        StoredCase{"defaults", 1, 1, true, true, true, kDefaults},
        StoredCase{"half", 0.5f, 0.25f, true, false, true,
                   R"({"BGValue":0.5,"EffectValue":0.25,"IsBgMusic":true,"IsEffectMusic":false,"IsShake":true})"},
        StoredCase{"tenths", 0.1f, 0.7f, false, true, false,
                   R"({"BGValue":0.1,"EffectValue":0.7,"IsBgMusic":false,"IsEffectMusic":true,"IsShake":false})"},
        StoredCase{"silent", 0, 0, false, false, false,
                   R"({"BGValue":0,"EffectValue":0,"IsBgMusic":false,"IsEffectMusic":false,"IsShake":false})"}));

TEST_F(MusicUtilTest, VolumeChangesAreStoredOnlyWhenKept) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->SetBgMusicValue(0.3f, false);
  music->SetEffectMusicValue(0.4f, false);
  EXPECT_EQ(Stored(), kDefaults);
  EXPECT_FLOAT_EQ(music->BgSource->volume, 0.3f);
  // Storing writes the whole record, so the background volume of 0.3 that was set earlier without
  // being kept now goes out with the effect volume.
  music->SetEffectMusicValue(0.4f, true);
  EXPECT_EQ(Stored(), R"({"BGValue":0.3,"EffectValue":0.4,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true})");
}

TEST_F(MusicUtilTest, SettingsWithoutIsShakeLoadWithVibrationOff) {
  engine::Prefs::SetString("ZoZ-MusicInfo", R"({"BGValue":0.5,"EffectValue":1,"IsBgMusic":true,"IsEffectMusic":true})");
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  // A missing switch reads as false, although a fresh record has it true. Settings saved without
  // the member therefore load with vibration off.
  EXPECT_FALSE(music->MusicInfo.IsShake);
  EXPECT_FLOAT_EQ(music->MusicInfo.BGValue, 0.5f);
  EXPECT_TRUE(music->MusicInfo.IsEffectMusic);
  // Loading does not rewrite what is stored.
  EXPECT_EQ(Stored(), R"({"BGValue":0.5,"EffectValue":1,"IsBgMusic":true,"IsEffectMusic":true})");
  // The SDK copy reads the same text and so does not vibrate.
  auto* sdk = Velmaro::ToolUtil::MusicUtil::Instance();
  // Counted as a difference, so the check does not depend on where the counter stands.
  int before = engine::Handheld::VibrationCount();
  sdk->PlayShake(framework::ShakeType::Long);
  EXPECT_EQ(engine::Handheld::VibrationCount(), before);
}

TEST_F(MusicUtilTest, MembersMissingOrOfTheWrongTypeReadAsZeroOrFalse) {
  // Each member is judged alone: a text is no volume, the number 1 is no true, an unknown member
  // is passed over, and the valid IsEffectMusic survives beside them.
  engine::Prefs::SetString("ZoZ-MusicInfo", R"({"EffectValue":"loud","IsBgMusic":1,"IsEffectMusic":true,"Extra":3})");
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  EXPECT_FLOAT_EQ(music->MusicInfo.BGValue, 0);
  EXPECT_FLOAT_EQ(music->MusicInfo.EffectValue, 0);
  EXPECT_FALSE(music->MusicInfo.IsBgMusic);
  EXPECT_TRUE(music->MusicInfo.IsEffectMusic);
  // The loaded switch is applied to the player at once, without a call to SetBgMusicSwitch.
  EXPECT_TRUE(music->BgSource->mute);
}

TEST_F(MusicUtilTest, UnreadableSettingsFallBackToTheDefaultsAndAreReplaced) {
  // Three ways to be unreadable: an object cut short, valid JSON that is not an object, and no
  // JSON at all. Unlike a single bad member, these replace the whole record.
  for (const char* text : {"{\"BGValue\":0.5,", "[1,2]", "not json"}) {
    engine::Prefs::SetString("ZoZ-MusicInfo", text);
    // The manager goes with its engine, so the next Instance loads the text again. The old engine
    // is released first because a plain assignment would build the new one while the old still
    // lives.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    KQ::MusicUtil* music = KQ::MusicUtil::Instance();
    EXPECT_EQ(music->MusicInfo, framework::LocalMusicInfo{}) << text;
    EXPECT_EQ(Stored(), kDefaults) << text;
  }
}

TEST_F(MusicUtilTest, StoredBackgroundVolumeAppliesFromTheStart) {
  engine::Prefs::SetString("ZoZ-MusicInfo",
                           R"({"BGValue":0.25,"EffectValue":0.5,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true})");
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->PlayBGMusic("Music");
  EXPECT_FLOAT_EQ(music->BgSource->volume, 0.25f);
  // The two flags are cover, which stops the other effects, and loop, in that order.
  music->PlayEffectMusic("Click", false, false);
  ASSERT_EQ(music->CurrEffectPlayingSources["Click"].size(), 1u);
  EXPECT_FLOAT_EQ(music->CurrEffectPlayingSources["Click"][0]->volume, 0.5f);
}

TEST_F(MusicUtilTest, TwelveEffectsInOneFrameGrowThePoolToTwelveAndItNeverShrinks) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  std::vector<engine::AudioSource*> initial;
  for (auto& s : music->AllEffectSources) initial.push_back(s.Get());
  // No frame runs between the calls, so no player becomes free: the first ten take the initial
  // players and the last two each add one.
  for (int i = 0; i < 12; ++i) music->PlayEffectMusic("bottle_bottle2", false, false);
  ASSERT_EQ(music->AllEffectSources.size(), 12u);
  // Growth appends and leaves the existing players in their places, so pointers to them stay
  // valid.
  for (size_t i = 0; i < initial.size(); ++i) EXPECT_EQ(music->AllEffectSources[i].Get(), initial[i]);
  EXPECT_EQ(music->CurrEffectPlayingSources["bottle_bottle2"].size(), 12u);
  EXPECT_EQ(PlaysOf("bottle_bottle2"), 12);
  for (auto& s : music->AllEffectSources) EXPECT_TRUE(s->isPlaying());
  RunSeconds(1);  // the clink is about a third of a second
  // Clips that ended are dropped from the lists and their players disabled, but the players
  // themselves stay in the pool for later use.
  EXPECT_EQ(music->TrackedEffectCount(), 0u);
  EXPECT_EQ(Enabled(music), 0u);
  EXPECT_EQ(music->AllEffectSources.size(), 12u);
  // Three at once later: players are reused, the pool stays at twelve.
  for (int i = 0; i < 3; ++i) music->PlayEffectMusic("Click", false, false);
  EXPECT_EQ(music->AllEffectSources.size(), 12u);
  EXPECT_EQ(Enabled(music), 3u);
  // The free players are taken from the end of the list.
  EXPECT_TRUE(music->AllEffectSources[11]->isPlaying());
  EXPECT_FALSE(music->AllEffectSources[0]->isPlaying());
}

TEST_F(MusicUtilTest, FinishedEffectsAreForgottenAndTheirPlayersDisabledByTheNextFrame) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->PlayEffectMusic("Click", false, false);
  music->PlayEffectMusic("Music", false, false);
  RunFrames(1);
  EXPECT_EQ(music->TrackedEffectCount(), 2u);
  // Long enough for the click to end but not for the music clip, so one list empties and the other
  // keeps its entry.
  RunSeconds(0.5);
  EXPECT_EQ(music->CurrEffectPlayingSources["Click"].size(), 0u);
  EXPECT_EQ(music->CurrEffectPlayingSources["Music"].size(), 1u);
  EXPECT_EQ(Enabled(music), 1u);
}

TEST_F(MusicUtilTest, LoopingEffectKeepsPlayingUntilStopped) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->PlayEffectMusic("Click", false, true);
  RunSeconds(2);
  ASSERT_EQ(music->CurrEffectPlayingSources["Click"].size(), 1u);
  EXPECT_TRUE(music->CurrEffectPlayingSources["Click"][0]->isPlaying());
  music->StopTargetEffectMusic("Click");
  // Stopping one clip empties its list immediately, while its player is disabled only by the next
  // frame's bookkeeping.
  EXPECT_EQ(music->CurrEffectPlayingSources["Click"].size(), 0u);
  RunFrames(1);
  EXPECT_EQ(Enabled(music), 0u);
  // The next plain effect on that player does not loop.
  music->PlayEffectMusic("Click", false, false);
  RunSeconds(1);
  // A loop flag left over from the earlier use would keep the click sounding and the count at 1.
  EXPECT_EQ(music->TrackedEffectCount(), 0u);
}

TEST_F(MusicUtilTest, EffectsOffPlaysAndTracksNothingWhileTheMusicPlaysOn) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->PlayBGMusic("Music");
  music->SetEffectMusicSwitch(false);
  engine::AudioSystem::ClearPlayedClips();
  music->PlayEffectMusic("Pig Sound", false, false);
  EXPECT_EQ(PlaysOf("Pig Sound"), 0);
  EXPECT_EQ(music->TrackedEffectCount(), 0u);
  EXPECT_EQ(Enabled(music), 10u);  // untouched until the first bookkeeping
  RunFrames(1);
  EXPECT_EQ(Enabled(music), 0u);
  EXPECT_TRUE(music->BgSource->isPlaying());
  EXPECT_FALSE(music->BgSource->mute);
  // The switch mutes the whole pool, including players that were never used.
  for (auto& s : music->AllEffectSources) EXPECT_TRUE(s->mute);
}

TEST_F(MusicUtilTest, MusicOffMutesTheTrackButKeepsItsPlace) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->PlayBGMusic("Music");
  RunSeconds(2);
  music->SetBgMusicSwitch(false);
  EXPECT_TRUE(music->BgSource->mute);
  EXPECT_EQ(Stored(), R"({"BGValue":1,"EffectValue":1,"IsBgMusic":false,"IsEffectMusic":true,"IsShake":true})");
  double at = music->BgSource->time();
  RunSeconds(3);
  EXPECT_TRUE(music->BgSource->isPlaying());
  // The muted track runs on: three seconds later its position is three seconds further. The margin
  // of 0.05 is about three frames.
  EXPECT_NEAR(music->BgSource->time(), at + 3, 0.05);
  music->SetBgMusicSwitch(true);
  EXPECT_FALSE(music->BgSource->mute);
  EXPECT_TRUE(music->BgSource->isPlaying());
  // A restart on switching back would put the position near 0, so this tells unmuting from playing
  // anew.
  EXPECT_GT(music->BgSource->time(), at + 2.9);
  EXPECT_FLOAT_EQ(music->BgSource->volume, 1);
}

TEST_F(MusicUtilTest, UnknownClipsPlayNothing) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  engine::AudioSystem::ClearPlayedClips();
  music->PlayEffectMusic("No Such Clip", false, false);
  music->PlayBGMusic("No Such Track");
  EXPECT_TRUE(engine::AudioSystem::PlayedClips().empty());
  EXPECT_EQ(music->TrackedEffectCount(), 0u);
  EXPECT_FALSE(music->BgSource->isPlaying());
  // The failed lookup takes no player from the pool and adds none to it.
  EXPECT_EQ(music->AllEffectSources.size(), 10u);
}

TEST_F(MusicUtilTest, CoverStopsTheOtherEffectsAndStoppingOneClipLeavesTheOthers) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->PlayEffectMusic("Music", false, false);
  music->PlayEffectMusic("LevelClear", false, false);
  // The player is kept by pointer because its entry in the list may be gone after the calls that
  // follow.
  auto* first = music->CurrEffectPlayingSources["Music"][0].Get();
  music->StopTargetEffectMusic("LevelClear");
  EXPECT_TRUE(first->isPlaying());
  music->PlayEffectMusic("Pig Sound", true, false);
  // Nothing sounds but the new effect (which may have taken over the freed player).
  for (auto& s : music->AllEffectSources)
    if (s->isPlaying()) {
      EXPECT_EQ(s->clip->name, "Pig Sound");
    }
  EXPECT_TRUE(music->CurrEffectPlayingSources["Pig Sound"][0]->isPlaying());
  music->StopAllEffectMusic();
  // Unlike StopTargetEffectMusic, stopping everything leaves the entries in the lists until the
  // next frame, so element 0 can still be read here.
  EXPECT_FALSE(music->CurrEffectPlayingSources["Pig Sound"][0]->isPlaying());
  RunFrames(1);
  EXPECT_EQ(music->TrackedEffectCount(), 0u);
}

TEST_F(MusicUtilTest, ReusedPlayerBelongsOnlyToItsNewClip) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->PlayEffectMusic("Music", false, false);
  auto* player = music->CurrEffectPlayingSources["Music"][0].Get();
  // Leaves the player silent while the list for Music still names it, a state that lasts until a
  // frame runs.
  player->Stop();  // finished, but not yet swept by the bookkeeping
  music->PlayEffectMusic("LevelClear", false, false);
  ASSERT_EQ(music->CurrEffectPlayingSources["LevelClear"][0].Get(), player);
  // Reuse must have taken the player out of the list for Music. Otherwise stopping that clip would
  // silence LevelClear, which now plays on the same player.
  music->StopTargetEffectMusic("Music");
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(MusicUtilTest, StopAllMusicMutesEverythingButKeepsTheSettings) {
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  music->PlayBGMusic("Music");
  music->StopAllMusic();
  EXPECT_TRUE(music->BgSource->mute);
  for (auto& s : music->AllEffectSources) EXPECT_TRUE(s->mute);
  EXPECT_EQ(Stored(), kDefaults);
  EXPECT_TRUE(music->MusicInfo.IsBgMusic);
  // Applies the settings to the players again. They still say the music is on, so the mute set by
  // StopAllMusic is lifted.
  music->CheckMusicInfo();
  EXPECT_FALSE(music->BgSource->mute);
}

TEST_F(MusicUtilTest, TheTwoCopiesKeepSeparateStateAndTheLastToStoreWins) {
  KQ::MusicUtil* game = KQ::MusicUtil::Instance();
  // Both copies have to exist before the switch changes, since each reads the stored text only
  // when it is created.
  auto* sdk = Velmaro::ToolUtil::MusicUtil::Instance();
  // The two managers are of different types, so their addresses are compared as untyped pointers.
  EXPECT_NE(static_cast<void*>(game), static_cast<void*>(sdk));
  EXPECT_NE(game->gameObject(), sdk->gameObject());
  EXPECT_EQ(sdk->gameObject()->name, "Music");
  game->SetEffectMusicSwitch(false);
  EXPECT_TRUE(sdk->MusicInfo.IsEffectMusic);
  sdk->PlayEffectMusic("DL_Btn", false);
  EXPECT_EQ(PlaysOf("DL_Btn"), 1);
  // This copy still holds IsEffectMusic as true and writes its whole record, so the false stored
  // by the game's copy is overwritten.
  sdk->SetShakeSwitch(false);
  EXPECT_EQ(Stored(), R"({"BGValue":1,"EffectValue":1,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":false})");
}

TEST_F(MusicUtilTest, SdkCopySetsTheBackgroundVolumeByTheSwitch) {
  auto* sdk = Velmaro::ToolUtil::MusicUtil::Instance();
  sdk->SetBgMusicValue(0.4f, false);
  sdk->PlayBGMusic("Music");
  EXPECT_FLOAT_EQ(sdk->BgSource->volume, 0.4f);
  sdk->SetBgMusicSwitch(false);  // muting sets the volume to 1
  EXPECT_TRUE(sdk->BgSource->mute);
  EXPECT_FLOAT_EQ(sdk->BgSource->volume, 1);
  // The volume follows the switch at each start and not the stored value: 0.4 with the music on, 0
  // with it off, and 1 after muting by the switch.
  sdk->PlayBGMusic("Music");  // music off: started at volume 0
  EXPECT_FLOAT_EQ(sdk->BgSource->volume, 0);
  // The game's copy leaves the volume alone.
  KQ::MusicUtil* game = KQ::MusicUtil::Instance();
  game->SetBgMusicValue(0.4f, false);
  game->SetBgMusicSwitch(false);
  game->PlayBGMusic("Music");
  EXPECT_FLOAT_EQ(game->BgSource->volume, 0.4f);
}

TEST_F(MusicUtilTest, SdkEffectPlayersNeverLoop) {
  auto* sdk = Velmaro::ToolUtil::MusicUtil::Instance();
  sdk->PlayEffectMusic("Click", false);
  // The click is over well within a second, so an entry still tracked afterwards would mean that
  // it loops.
  RunSeconds(1);
  EXPECT_EQ(sdk->TrackedEffectCount(), 0u);
  for (auto& s : sdk->AllEffectSources) EXPECT_FALSE(s->loop);
}

TEST_F(MusicUtilTest, OnlyTheSdkCopyVibratesAndOnlyWhenVibrationIsOn) {
  int redirected = 0;
  // The callback holds a reference to a local counter and is kept outside this test, so it has to
  // be taken back before the function returns.
  framework::SetShortVibration([&] { ++redirected; });
  KQ::MusicUtil::Instance()->PlayShake();
  EXPECT_EQ(engine::Handheld::VibrationCount(), 0);
  auto* sdk = Velmaro::ToolUtil::MusicUtil::Instance();
  sdk->PlayShake(framework::ShakeType::Long);
  EXPECT_EQ(engine::Handheld::VibrationCount(), 1);
  sdk->PlayShake(framework::ShakeType::Short);
  EXPECT_EQ(redirected, 1);
  framework::SetShortVibration(nullptr);
  // With no callback set, a short vibration goes to the platform.
  sdk->PlayShake(framework::ShakeType::Short);
  EXPECT_EQ(engine::Handheld::ShortVibrationCount(), 1);
  sdk->SetShakeSwitch(false);
  sdk->PlayShake(framework::ShakeType::Long);
  sdk->PlayShake(framework::ShakeType::Short);
  // The general counter includes short vibrations: one long and one short that was not redirected
  // make 2. The redirected one and the two after the switch add nothing.
  EXPECT_EQ(engine::Handheld::VibrationCount(), 2);
  EXPECT_EQ(redirected, 1);
}

TEST_F(MusicUtilTest, AManagerPlacedInTheSceneBecomesTheInstanceAndSurvivesSceneChanges) {
  engine::GameObject* go = engine::GameObject::Create("Music");
  // Added before anything asks for Instance, so the placed component is taken over and no second
  // manager is made.
  auto* placed = go->AddComponent<KQ::MusicUtil>();
  EXPECT_EQ(KQ::MusicUtil::Instance(), placed);
  // Taking the role moves the object out of the scene it was placed in, which is what lets it
  // outlive the replacement below.
  EXPECT_EQ(go->scene(), engine::Engine::Current().PersistentScene());
  engine::Engine::Current().ReplaceActiveScene("Other", [] {});
  RunFrames(1);
  EXPECT_EQ(KQ::MusicUtil::Instance(), placed);
}

TEST_F(MusicUtilTest, ANewEngineGetsANewManager) {
  KQ::MusicUtil::Instance()->SetEffectMusicValue(0.5f, true);
  engine.reset();
  // Asking with exists does not create a manager, which Instance would do.
  EXPECT_FALSE(KQ::MusicUtil::exists());
  engine = std::make_unique<engine::Engine>();
  KQ::MusicUtil* music = KQ::MusicUtil::Instance();
  // The object is new, so the 0.5 can only have come from the stored settings, which outlive the
  // engine.
  EXPECT_FLOAT_EQ(music->MusicInfo.EffectValue, 0.5f);
}

}  // namespace

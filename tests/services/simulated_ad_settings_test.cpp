// The simulated network's settings: the shipped file, per-format values over
// the shared ones, `--ads` overrides, and clear errors for bad values.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Serialization.h"
#include "services/ads/SimulatedAdSettings.h"

using services::AdFormat;
using services::SimulatedAdSettings;

namespace {

// Builds settings from the shipped file, from JSON text and from key=value strings, then checks
// the resulting values or the text of the exception. FromJson returns a new object and reports
// faults as ContentError, while ApplyOverrides changes an existing object and throws
// std::invalid_argument. Expected messages are matched as substrings, so a table entry may give
// only the start of one.
TEST(SimulatedAdSettings, TheShippedFileFillsEveryLoadAfterAShortLatency) {
  SimulatedAdSettings s = SimulatedAdSettings::Load();
  for (const auto& f : s.formats) {
    EXPECT_EQ(f.fill, 1);
    EXPECT_EQ(f.displayError, 0);
    EXPECT_EQ(f.skip, 0);
    EXPECT_GT(f.latency, 0);
    EXPECT_LE(f.latency, 1);
    EXPECT_GT(f.revenue, 0);
    EXPECT_FALSE(f.network.empty());
  }
  EXPECT_EQ(s.interstitialWatch, 5);
  EXPECT_EQ(s.rewardedWatch, 15);
}

// The banner values come before the shared fill in the text, so a reader that applied members in
// file order would end with 0.5 for the banner. It must keep 0.25, while Rewarded, which has no
// entry, takes the shared 0.5.
TEST(SimulatedAdSettings, PerFormatValuesWinWhereverTheyStand) {
  SimulatedAdSettings s = SimulatedAdSettings::FromJson(
      R"({"formats": {"banner": {"fill": 0.25, "network": "Strip"}}, "fill": 0.5, "seed": 9})", "ads.json");
  EXPECT_EQ(s.Of(AdFormat::Banner).fill, 0.25);
  EXPECT_EQ(s.Of(AdFormat::Banner).network, "Strip");
  EXPECT_EQ(s.Of(AdFormat::Rewarded).fill, 0.5);
  EXPECT_EQ(s.seed, 9u);
}

TEST(SimulatedAdSettings, BadFilesNameTheFileAndTheMember) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // The path in a message follows the nesting, as in /formats/mrec/skip for a skip of 1.5. Limits
  // differ by member: a latency may be 0, a refresh may not.
  for (const Case& c : {Case{"[1]", "ads.json: expected a JSON object"},
                        Case{"{", "ads.json: not valid JSON"},
                        Case{R"({"fill": 2})", "ads.json: /fill: expected a share from 0 to 1"},
                        Case{R"({"latency": -1})", "ads.json: /latency: expected a number of 0 or more"},
                        Case{R"({"fil": 1})", "ads.json: /fil: unknown setting"},
                        Case{R"({"seed": "x"})", "ads.json: /seed: expected a number"},
                        Case{R"({"refresh": 0})", "ads.json: /refresh: expected a number above 0"},
                        Case{R"({"formats": {"video": {}}})", "ads.json: /formats/video: not an ad format"},
                        Case{R"({"formats": {"mrec": {"skip": 1.5}}})", "ads.json: /formats/mrec/skip: expected a share"},
                        Case{R"({"formats": {"mrec": {"network": ""}}})", "ads.json: /formats/mrec/network"}}) {
    SCOPED_TRACE(c.json);
    try {
      SimulatedAdSettings::FromJson(c.json, "ads.json");
      // Reached only when the bad text was accepted without an exception. An exception of another
      // type is not caught here and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(SimulatedAdSettings, CommandLineOverridesSetEveryFormatOrOne) {
  SimulatedAdSettings s;
  // A plain key sets all formats and a prefixed one sets a single format, so the later
  // interstitial.fill=0 replaces the 1 that fill=1 had given it, and Rewarded keeps 1.
  s.ApplyOverrides("fill=1,latency=0.2,skip=0,interstitial.fill=0,seed=42,revenue=0.5");
  EXPECT_EQ(s.Of(AdFormat::Rewarded).fill, 1);
  EXPECT_EQ(s.Of(AdFormat::Interstitial).fill, 0);
  EXPECT_EQ(s.Of(AdFormat::Banner).latency, 0.2);
  EXPECT_EQ(s.Of(AdFormat::MRec).revenue, 0.5);
  EXPECT_EQ(s.seed, 42u);
  s.ApplyOverrides("");
  EXPECT_EQ(s.seed, 42u) << "no overrides change nothing";
}

TEST(SimulatedAdSettings, BadOverridesNameTheKey) {
  struct Case {
    const char* spec;
    const char* expected;
  };
  // These cover a missing equals sign, an empty value, text in place of a number, values out of
  // range and unknown names. A prefixed key is named whole in the message, as in video.fill.
  for (const Case& c : {Case{"fill", "\"fill\" is not key=value"}, Case{"fill=x", "fill: \"x\" is not a number"},
                        Case{"fill=1.5", "fill: expected a share from 0 to 1"},
                        Case{"speed=1", "speed: unknown setting"}, Case{"video.fill=1", "video.fill: unknown"},
                        Case{"seed=-1", "seed: expected a whole number"}, Case{"latency=", "is not a number"}}) {
    SCOPED_TRACE(c.spec);
    // Fresh settings for each case, so nothing that one spec may have set can reach the next.
    SimulatedAdSettings s;
    try {
      s.ApplyOverrides(c.spec);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace

// The push messaging and social SDK stand-ins: answers on later frames,
// token and message notifications, messages kept until someone listens, the
// message file, and the social SDK's start and overlay.
#include <gtest/gtest.h>

#include "engine/core/Serialization.h"
#include "services/push/LocalPushMessaging.h"
#include "services/social/LocalSocial.h"
#include "tests/support/EngineFixture.h"

using namespace services;

namespace {

class PushTest : public testsupport::EngineFixture {};

TEST_F(PushTest, TheTokenComesLaterToTheCallerAndToTheSubscribers) {
  LocalPushMessaging push;
  std::vector<std::string> announced;
  int id = push.SubscribeTokenReceived([&](const PushMessagingService& sender, const std::string& token) {
    EXPECT_EQ(&sender, &push);
    announced.push_back(token);
  });
  std::optional<std::string> token;
  push.GetTokenAsync([&](TaskResult r, std::string t) {
    EXPECT_TRUE(r.IsCompleted());
    token = t;
  });
  RunFrames(1);
  EXPECT_FALSE(token);
  RunFrames(1);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->size(), 64u);
  EXPECT_EQ(announced, std::vector<std::string>{*token});
  push.UnsubscribeTokenReceived(id);
  push.GetTokenAsync([&](TaskResult, std::string t) { EXPECT_EQ(t, *token); });  // the same token again
  RunFrames(2);
  EXPECT_EQ(announced.size(), 1u);
}

TEST_F(PushTest, AFailingTokenRequestFaultsWithThePushErrorCode) {
  LocalPushSettings s;
  s.tokenError = TaskError{"no network", 2};
  LocalPushMessaging push(s);
  std::optional<TaskResult> result;
  push.GetTokenAsync([&](TaskResult r, std::string t) {
    result = r;
    EXPECT_EQ(t, "");
  });
  RunFrames(2);
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->IsFaulted());
  EXPECT_EQ(result->errors.at(0).pushErrorCode, 2);
}

TEST_F(PushTest, PermissionIsGrantedOrRefusedAsSet) {
  for (bool granted : {true, false}) {
    LocalPushSettings s;
    s.permissionGranted = granted;
    LocalPushMessaging push(s);
    std::optional<bool> answer;
    push.RequestPermissionAsync([&](TaskResult r, bool g) {
      EXPECT_TRUE(r.IsCompleted());
      answer = g;
    });
    EXPECT_TRUE(push.permissionAsked());
    RunFrames(2);
    EXPECT_EQ(answer, granted);
  }
}

TEST_F(PushTest, AMessageWaitsForItsFirstListenerAndReachesEveryListenerOnce) {
  LocalPushMessaging push;
  PushMessage m;
  m.from = "sender-1";
  m.data = {{"b", "2"}, {"a", "1"}};
  push.Deliver(m);
  RunFrames(5);  // nobody listens: kept
  std::vector<std::string> heard;
  int one = push.SubscribeMessageReceived([&](const PushMessagingService&, const PushMessage& got) {
    heard.push_back("one:" + got.from);
  });
  push.SubscribeMessageReceived([&](const PushMessagingService&, const PushMessage& got) {
    heard.push_back("two:" + got.data[0].first);
  });
  RunFrames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"one:sender-1", "two:b"}));
  push.UnsubscribeMessageReceived(one);
  push.Deliver(m);
  RunFrames(2);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard.back(), "two:b");
}

TEST_F(PushTest, NothingArrivesAfterTheServiceIsGone) {
  bool heard = false;
  {
    LocalPushMessaging push;
    push.SubscribeMessageReceived([&](const PushMessagingService&, const PushMessage&) { heard = true; });
    push.Deliver({});
  }
  RunFrames(3);
  EXPECT_FALSE(heard);
}

TEST(PushMessageFile, ReadsOneMessageOrAListInTheOrderWritten) {
  auto one = ParsePushMessages(R"({"from": "f", "messageId": "m1", "link": "https://example.org/x",
      "notification": {"title": "T", "body": "B", "androidChannelId": "news"}, "data": {"z": "1", "a": 2}})", "m.json");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].from, "f");
  EXPECT_EQ(one[0].messageId, "m1");
  EXPECT_EQ(one[0].notification.title, "T");
  EXPECT_EQ(one[0].notification.body, "B");
  EXPECT_EQ(one[0].notification.androidChannelId, "news");
  EXPECT_EQ(one[0].link, "https://example.org/x");
  EXPECT_EQ(one[0].data, (std::vector<std::pair<std::string, std::string>>{{"z", "1"}, {"a", "2"}}));
  EXPECT_EQ(ParsePushMessages(R"([{"from": "a"}, {"from": "b"}])", "m.json").size(), 2u);
  for (const char* bad : {"{", "3", R"({"from": 3})", R"({"data": []})", R"([{"notification": "x"}])"}) {
    try {
      ParsePushMessages(bad, "m.json");
      ADD_FAILURE() << bad << " was accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("m.json"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(LoadPushMessages("no/such/message.json"), engine::ContentError);
}

class SocialTest : public testsupport::EngineFixture {};

TEST_F(SocialTest, InitCompletesLaterOnceAndTheOverlayReachesTheHideHandler) {
  LocalSocialSettings s;
  s.appId = "2718281828459045";
  LocalSocial social(s);
  int completed = 0;
  std::vector<bool> shown;
  social.Init([&] { ++completed; }, [&](bool isShown) { shown.push_back(isShown); });
  EXPECT_FALSE(social.IsInitialized());
  RunFrames(2);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(social.IsInitialized());
  EXPECT_FALSE(social.IsLoggedIn());
  EXPECT_EQ(social.AppId(), "2718281828459045");
  social.Init([&] { ++completed; }, nullptr);  // ignored
  social.ShowOverlay(true);
  social.ShowOverlay(false);
  RunFrames(3);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST(SocialSettingsFile, ReadsTheAppId) {
  EXPECT_EQ(LocalSocialSettings::FromJson(R"({"app_id": "123"})", "social.json").appId, "123");
  EXPECT_EQ(LocalSocialSettings::FromJson("{}", "social.json").appId, "");
  EXPECT_THROW(LocalSocialSettings::FromJson(R"({"app_id": 123})", "social.json"), engine::ContentError);
  EXPECT_THROW(LocalSocialSettings::FromJson("[]", "social.json"), engine::ContentError);
}

}  // namespace

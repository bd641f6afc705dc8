/*
 * Registers handlers under message names, dispatches to them and compares the calls recorded in
 * one shared list with the expected order. Two separate message centres are covered, both with
 * static state, so the fixture empties them around each test. A handler is recognised by its owner
 * and operation, which lets a newly built one remove a registered one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/MessageCenter.h"

namespace {

// Shared by all listeners, so the order of calls across different objects can be compared as one
// list.
std::vector<std::string> g_calls;

struct Listener {
  std::string id;
  void OnMsg(KQ::MessageEntity*) { g_calls.push_back(id); }
  void Other(KQ::MessageEntity*) { g_calls.push_back(id + ".other"); }
};

// Clearing before a test gives a known start. Clearing after it matters as well: the handlers
// point to listeners that were local to the test body and are gone by then.
class MessageCenterTest : public ::testing::Test {
 protected:
  MessageCenterTest() {
    g_calls.clear();
    KQ::MessageCenter::ClearMsgListener();
    Velmaro::ToolUtil::MessageCenter::ClearMsgListener();
  }
  ~MessageCenterTest() override {
    KQ::MessageCenter::ClearMsgListener();
    Velmaro::ToolUtil::MessageCenter::ClearMsgListener();
  }
};

using MC = KQ::MessageCenter;

TEST_F(MessageCenterTest, DispatchCallsInRegistrationOrderAndTwiceWhenAddedTwice) {
  Listener a{"a"}, b{"b"};
  MC::AddMsgListener("m", {&a, &Listener::OnMsg});
  MC::AddMsgListener("m", {&b, &Listener::OnMsg});
  MC::AddMsgListener("m", {&a, &Listener::OnMsg});
  MC::DispatchMessage("m", nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "a"}));
  g_calls.clear();
  // From a, b, a the last a goes and a, b is left; taking the first one would leave b, a.
  MC::RemoveMsgListener("m", {&a, &Listener::OnMsg});  // a handler made anew removes the last equal one
  MC::DispatchMessage("m", nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MessageCenterTest, EqualityIsOwnerAndOperation) {
  Listener a{"a"}, b{"b"};
  MC::AddMsgListener("m", {&a, &Listener::OnMsg});
  MC::RemoveMsgListener("m", {&b, &Listener::OnMsg});     // other owner
  MC::RemoveMsgListener("m", {&a, &Listener::Other});     // other operation
  MC::RemoveMsgListener("never", {&a, &Listener::OnMsg});  // no entry
  EXPECT_FALSE(MC::HasEntry("never"));
  MC::DispatchMessage("m", nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
  MC::RemoveMsgListener("m", {&a, &Listener::OnMsg});
  EXPECT_TRUE(MC::HasEntry("m"));  // an emptied entry stays
  // A name with an empty list is still an entry, so HasEntry cannot be used to ask whether
  // somebody listens.
  EXPECT_EQ(MC::ListenerCount("m"), 0u);
}

TEST_F(MessageCenterTest, EmptyNameDispatchesNothing) {
  Listener a{"a"};
  // Adding under the empty name is accepted without an error, but the handler is not reached by a
  // dispatch.
  MC::AddMsgListener("", {&a, &Listener::OnMsg});
  MC::DispatchMessage("", nullptr);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageCenterTest, DispatchUsesTheListAsItWasWhenItBegan) {
  Listener b{"b"};
  int selfCalls = 0;
  std::function<void(KQ::MessageEntity*)> self;
  int owner = 0;
  // Built from an owner and an operation name, so equality does not depend on the callable. That
  // is why the handler made inside with nullptr can remove this one.
  framework::DelMessageDelivery selfHandler(&owner, "self", [&](KQ::MessageEntity*) {
    selfCalls++;
    MC::RemoveMsgListener("m", framework::DelMessageDelivery(&owner, "self", nullptr));
    MC::AddMsgListener("m", {&b, &Listener::OnMsg});
  });
  MC::AddMsgListener("m", selfHandler);
  MC::DispatchMessage("m", nullptr);
  EXPECT_EQ(selfCalls, 1);
  EXPECT_TRUE(g_calls.empty());  // b was added during the dispatch
  // The changes made during the first dispatch show now: self is gone, so its count stays at 1,
  // and b is called once.
  MC::DispatchMessage("m", nullptr);
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b"}));
}

TEST_F(MessageCenterTest, TheTwoCentresAreSeparate) {
  Listener a{"a"};
  Velmaro::ToolUtil::MessageCenter::AddMsgListener("AmendInitLanguageTool", {&a, &Listener::OnMsg});
  KQ::MessageCenter::DispatchMessage("AmendInitLanguageTool", nullptr);
  EXPECT_TRUE(g_calls.empty());
  Velmaro::ToolUtil::MessageCenter::DispatchMessage("AmendInitLanguageTool", nullptr);
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(MessageCenterTest, EntityPayload) {
  KQ::MessageEntity none(std::nullopt);
  EXPECT_FALSE(none.Value.has_value());
  EXPECT_FALSE(none.Key.has_value());
  KQ::MessageEntity some(std::nullopt, 42);
  // The first argument is the key, left out here; the 42 after it becomes element 0 of Value.
  ASSERT_TRUE(some.Value.has_value());
  EXPECT_EQ(std::any_cast<int>((*some.Value)[0]), 42);
  KQ::MessageEntity* received = nullptr;
  int owner = 0;
  MC::AddMsgListener("p", framework::DelMessageDelivery(&owner, "p", [&](KQ::MessageEntity* e) { received = e; }));
  MC::DispatchMessage("p", &some);
  // The handler gets the caller's own entity, not a copy, so a receiver must not keep the pointer
  // beyond the entity's life.
  EXPECT_EQ(received, &some);
}

}  // namespace

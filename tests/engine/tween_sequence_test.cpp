/*
 * Plays sequences, which are timelines of tweens, gaps and callbacks, through engine frames and
 * checks what happens at which moment. A test builds a timeline, advances it with Step, then
 * compares the animated Transform fields and the order of the entries that Note's callbacks leave
 * in the shared log. Frame lengths are mostly binary fractions such as 0.25, so times add up
 * exactly and a frame can end right on an item's boundary. Values midway get a tolerance, while
 * end values are mostly compared exactly, because a finished tween has to land on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class SequenceTest : public testsupport::EngineFixture {
 protected:
  // The time scale is static and outlives a test, so a test that pauses the game must not leave it
  // at 0 for the next one.
  ~SequenceTest() override { Time::timeScale = 1; }
  Transform* Make(const std::string& name = "obj") { return GameObject::Create(name)->transform(); }
  // dt is real time: at time scale 0 these frames still run, but sequences on game time stand
  // still.
  void Step(double dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->RunFrame(dt);
  }
  std::function<void()> Note(const std::string& what) {
    // The text is copied into the callback because it runs in a later frame, when the caller's
    // temporary string is gone.
    return [this, what] { log.push_back(what); };
  }
  std::vector<std::string> log;
};

// The linear ease keeps the expected numbers simple: start + (x - start) * elapsed / d. Without it
// the tween would follow the default out-quad curve.
Tween LinearX(Transform* t, float x, float d) { return Tween::LocalMoveX(t, x, d).SetEase(Ease::Linear); }

TEST_F(SequenceTest, AppendIntervalAndCallbackPlayInOrder) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.Append(LinearX(t, 1, 1).OnComplete(Note("A done")))
      .AppendInterval(0.5f)
      .AppendCallback(Note("callback"))
      .Append(LinearX(t, 3, 1).OnStart(Note("B start")).OnComplete(Note("B done")))
      .OnComplete(Note("sequence done"));
  // 1 s + 0.5 s + 1 s; callbacks take no time.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Step(0.5);
  EXPECT_NEAR(t->localPosition.x, 0.5f, 1e-4);
  Step(0.5);
  EXPECT_EQ(t->localPosition.x, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A done"}));
  Step(0.25);
  EXPECT_EQ(log.size(), 1u);  // in the interval
  Step(0.25);
  // The callback and the second tween both fall due at 1.5 s, so the order in which they were
  // added decides. OnStart fires here although the tween has not moved anything yet.
  EXPECT_EQ(log, (std::vector<std::string>{"A done", "callback", "B start"}));
  Step(0.5);
  EXPECT_NEAR(t->localPosition.x, 2, 1e-4);  // B read its start (1) when it started
  Step(0.5);
  EXPECT_EQ(t->localPosition.x, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"A done", "callback", "B start", "B done", "sequence done"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(SequenceTest, JoinRunsWithTheItemAddedLast) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.Append(LinearX(t, 4, 1))
      .Append(Tween::LocalMoveY(t, 2, 1).SetEase(Ease::Linear))
      .Join(Tween::ScaleX(t, 3, 0.5f).SetEase(Ease::Linear));
  // The joined scale starts with the y move at 1 s, not after it. It ends at 1.5 s, inside the
  // move, so the length stays 2 s.
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  Step(1.25);
  EXPECT_EQ(t->localPosition.x, 4);
  // 0.25 s into both: y is a quarter of 2, while the scale is halfway through its 0.5 s, so 1 + (3
  // - 1) * 0.5 = 2.
  EXPECT_NEAR(t->localPosition.y, 0.5f, 1e-4);
  EXPECT_NEAR(t->localScale.x, 2, 1e-4);
  Step(0.75);
  EXPECT_EQ(t->localPosition.y, 2);
  EXPECT_EQ(t->localScale.x, 3);
}

TEST_F(SequenceTest, InsertPlacesAtAnAbsoluteTime) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  // Insert times count from the start of the sequence, so both inserted items overlap the 2 s move
  // instead of following it.
  s.Append(LinearX(t, 2, 2)).Insert(0.5f, Tween::ScaleY(t, 2, 0.5f).SetEase(Ease::Linear)).InsertCallback(0.75f, Note("at 0.75"));
  Step(0.5);
  EXPECT_EQ(t->localScale.y, 1);
  EXPECT_TRUE(log.empty());
  Step(0.25);
  EXPECT_NEAR(t->localScale.y, 1.5f, 1e-4);
  EXPECT_EQ(log, (std::vector<std::string>{"at 0.75"}));
  Step(0.25);
  EXPECT_EQ(t->localScale.y, 2);
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
}

TEST_F(SequenceTest, ALongFrameRunsEverythingOnTheWayInTimeOrder) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.AppendCallback(Note("cb at 0"))
      .Append(LinearX(t, 1, 1).OnComplete(Note("A done")))
      .InsertCallback(0.5f, Note("cb at 0.5"))
      .AppendCallback(Note("cb at 1"))
      .Append(LinearX(t, 2, 1).OnStart(Note("B start")).OnComplete(Note("B done")))
      .OnComplete(Note("sequence done"));
  // One frame covers the whole 2 s timeline. The items have to play by their time, not by the
  // order of adding: the callback at 0.5 s was added after tween A but comes before A's end.
  Step(10);
  EXPECT_EQ(log, (std::vector<std::string>{"cb at 0", "cb at 0.5", "A done", "cb at 1", "B start", "B done",
                                           "sequence done"}));
  EXPECT_EQ(t->localPosition.x, 2);
}

TEST_F(SequenceTest, ACallbackAtTheStartRunsBeforeTheTweenThatStartsWithIt) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.AppendCallback([t] { t->localPosition.x = 10; }).Append(LinearX(t, 20, 1));
  Step(0.5);
  // Had the tween read its start before the callback ran, it would go from 0 to 20 and stand at 10
  // here.
  EXPECT_NEAR(t->localPosition.x, 15, 1e-4);  // the tween started from where the callback put it
}

TEST_F(SequenceTest, RepeatedCallsOnRealTimeLikeARepeatingTimer) {
  // Calls at 0, 0.5, 1.0 and a final call at 1.5, on real time while the game is paused.
  std::vector<int> frames;
  Sequence s = Sequence::Create();
  for (int i = 0; i < 3; ++i) s.AppendCallback([&] { frames.push_back(Time::frameCount); }).AppendInterval(0.5f);
  // The final call stores the negated frame number, which tells it apart from the three repeated
  // calls in the same vector.
  s.AppendCallback([&] { frames.push_back(-Time::frameCount); }).SetUpdate(true).SetAutoKill(false);
  Time::timeScale = 0;
  // The first update already plays the first frame's time: the call due at
  // 0.5 s comes on frame 30, when 0.5 s have been played.
  RunFrames(90);
  EXPECT_EQ(frames, (std::vector<int>{1, 30, 60, -90}));
  EXPECT_TRUE(s.IsComplete());
  // Kept after finishing: it can be played again.
  frames.clear();
  s.Restart();
  RunFrames(30);
  // Replayed from frame 90: the call at 0 s falls on the next frame, 91, and the one at 0.5 s on
  // 90 + 30 = 120.
  EXPECT_EQ(frames, (std::vector<int>{91, 120}));
}

TEST_F(SequenceTest, OneShotDelayedCallRunsOnceOnGameTime) {
  int calls = 0;
  int frame = 0;
  Sequence::Create()
      .AppendCallback([&] {
        ++calls;
        frame = Time::frameCount;
      })
      .SetDelay(1)
      .SetLoops(0);
  // The 1 s delay lasts 60 frames of 1/60 s, so frame 59 is still too early. The loop count of 0
  // set above still plays the sequence once.
  RunFrames(59);
  EXPECT_EQ(calls, 0);
  RunFrames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(frame, 60);
  RunFrames(120);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(SequenceTest, GameTimeSequenceWaitsWhileTheGameIsPaused) {
  int calls = 0;
  Sequence::Create().AppendInterval(0.5f).AppendCallback([&] { ++calls; });
  Time::timeScale = 0;
  // 2.5 s of real time pass, five times the interval, and none of it may count.
  Step(0.25, 10);
  EXPECT_EQ(calls, 0);
  Time::timeScale = 1;
  Step(0.25, 2);
  EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStart) {
  Transform* t = Make();
  int steps = 0;
  Sequence s = Sequence::Create();
  s.AppendCallback(Note("start")).Append(LinearX(t, 2, 1)).AppendCallback(Note("end")).SetLoops(3).OnStepComplete(
      [&] { ++steps; });
  Step(0.5);
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
  Step(1.0);  // 0.5 s into the second loop: the tween went back to its start and moves again
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
  EXPECT_EQ(steps, 1);
  // This brings the total to exactly 3 s, the end of the third loop, where the step callback and
  // the completion fall together.
  Step(1.5);
  EXPECT_EQ(t->localPosition.x, 2);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "start", "end", "start", "end"}));
}

TEST_F(SequenceTest, IncrementalLoopsOfASequencePlayAsRestart) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  // Incremental would normally carry each loop on from the last end, giving x = 3 after 1.5 s and
  // 4 after 2 s. For a sequence the second loop starts from 0 again, so the values are 1 and 2.
  s.Append(LinearX(t, 2, 1)).SetLoops(2, LoopType::Incremental);
  Step(1.5);
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
  Step(0.5);
  EXPECT_EQ(t->localPosition.x, 2);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.Append(LinearX(t, 2, 1)).Append(Tween::LocalMoveY(t, 4, 1).SetEase(Ease::Linear)).InsertCallback(1, Note("middle"));
  s.SetLoops(2, LoopType::Yoyo);
  Step(1.5);
  EXPECT_EQ(t->localPosition.x, 2);
  EXPECT_NEAR(t->localPosition.y, 2, 1e-4);
  Step(1.0);  // 0.5 s back from the end
  EXPECT_EQ(t->localPosition.x, 2);
  EXPECT_NEAR(t->localPosition.y, 2, 1e-4);
  Step(1.0);  // 1.5 s back: into the first tween again
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
  // The way back has passed the start of the y tween at 1 s, so y must be put back to exactly 0
  // and not stay at the last value drawn before that boundary.
  EXPECT_EQ(t->localPosition.y, 0);
  Step(0.5);
  EXPECT_EQ(t->localPosition, (Vec3{0, 0, 0}));
  // The middle callback fired on the way out and on the way back.
  EXPECT_EQ(log, (std::vector<std::string>{"middle", "middle"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, DelaysOfTheSequenceAndOfItsTweens) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  // A nested tween's delay is its offset in the sequence.
  s.Append(LinearX(t, 1, 1).SetDelay(0.5f)).AppendCallback(Note("end")).SetDelay(1);
  // 0.5 s of nested delay plus the 1 s move. The sequence's own delay of 1 s is not part of its
  // duration.
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  Step(1.25);
  // 0.25 s into the timeline once the outer delay is over, so the nested delay still holds the
  // tween back.
  EXPECT_EQ(t->localPosition.x, 0);
  Step(0.5);
  // 1.75 s in total, minus 1 s and 0.5 s of delays, leaves 0.25 s of the move.
  EXPECT_NEAR(t->localPosition.x, 0.25f, 1e-4);
  Step(0.75);
  EXPECT_EQ(t->localPosition.x, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"end"}));
}

TEST_F(SequenceTest, PrependIntervalMovesEverythingLater) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.Append(LinearX(t, 1, 1)).PrependInterval(0.5f);
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  Step(0.5);
  // The move was added first, but now starts at 0.5 s, so nothing has changed yet.
  EXPECT_EQ(t->localPosition.x, 0);
  Step(0.5);
  EXPECT_NEAR(t->localPosition.x, 0.5f, 1e-4);
}

TEST_F(SequenceTest, RestartOfAFinishedSequenceWithAutoKillOff) {
  Transform* t = Make();
  int completes = 0;
  Sequence s = Sequence::Create();
  s.Append(LinearX(t, 5, 1))
      .AppendCallback(Note("callback"))
      .Append(Tween::ScaleX(t, 2, 0.5f))
      .SetAutoKill(false)
      .OnComplete([&] { ++completes; });
  // 2 s of frames for a timeline of 1.5 s: the spare time must not complete it a second time.
  Step(0.5, 4);
  EXPECT_TRUE(s.IsComplete());
  EXPECT_TRUE(s.IsActive());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t->localPosition.x, 5);
  EXPECT_EQ(t->localScale.x, 2);
  s.Restart();
  // Back to the values the tweens started from, and playing again.
  EXPECT_EQ(t->localPosition.x, 0);
  EXPECT_EQ(t->localScale.x, 1);
  EXPECT_TRUE(s.IsPlaying());
  Step(0.5);
  EXPECT_NEAR(t->localPosition.x, 2.5f, 1e-4);
  Step(1.0);
  EXPECT_EQ(t->localPosition.x, 5);
  EXPECT_EQ(t->localScale.x, 2);
  EXPECT_EQ(completes, 2);
  // One entry for each run: winding back over the callback in Restart adds none.
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "callback"}));
}

TEST_F(SequenceTest, KillStopsEverythingInsideWithoutCompleting) {
  Transform* t = Make();
  Tween inner = LinearX(t, 2, 1).OnKill(Note("inner killed"));
  Sequence s = Sequence::Create();
  s.Append(inner).AppendCallback(Note("callback")).OnComplete(Note("complete")).OnKill(Note("sequence killed"));
  Step(0.5);
  s.Kill();
  Step(1);
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
  EXPECT_FALSE(inner.IsActive());
  // The inner tween's kill callback runs before the sequence's own. The callback due at 1 s and
  // the completion never come.
  EXPECT_EQ(log, (std::vector<std::string>{"inner killed", "sequence killed"}));
}

TEST_F(SequenceTest, KillWithCompleteSetsTheEndButSkipsInnerCallbacks) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.Append(LinearX(t, 2, 1)).AppendCallback(Note("callback")).Append(Tween::ScaleX(t, 3, 1)).OnComplete(Note("complete"));
  Step(0.25);
  // The scale tween would start only at 1 s, yet it is set to its end as well. The sequence's own
  // OnComplete runs, the callback inside stays silent.
  s.Kill(true);
  EXPECT_EQ(t->localPosition.x, 2);
  EXPECT_EQ(t->localScale.x, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(SequenceTest, CompleteWithCallbacksRunsTheInnerOnesInOrder) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.Append(LinearX(t, 2, 1).OnComplete(Note("A done")))
      .AppendCallback(Note("callback"))
      .Append(Tween::ScaleX(t, 3, 1))
      .OnComplete(Note("complete"));
  Step(0.25);
  // Passing true makes the jump play what lies on the way, in time order, which the plain
  // Kill(true) leaves out.
  s.Complete(true);
  EXPECT_EQ(log, (std::vector<std::string>{"A done", "callback", "complete"}));
  EXPECT_EQ(t->localScale.x, 3);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AKilledInnerTweenStopsButTheSequenceKeepsItsTime) {
  Transform* a = Make("a");
  Transform* b = Make("b");
  Tween first = LinearX(a, 2, 1);
  Sequence s = Sequence::Create();
  s.Append(first).Append(LinearX(b, 2, 1)).OnComplete(Note("complete"));
  Step(0.5);
  // The killed tween keeps its place in the timeline. If the gap were closed, b would start at
  // once and have moved by the next check.
  first.Kill();
  Step(0.5);
  EXPECT_NEAR(a->localPosition.x, 1, 1e-4);
  EXPECT_EQ(b->localPosition.x, 0);  // b still starts at 1 s
  Step(0.5);
  EXPECT_NEAR(b->localPosition.x, 1, 1e-4);
  Step(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(SequenceTest, AnInnerTweenOfADestroyedObjectIsDroppedSafely) {
  GameObject* doomed = GameObject::Create("doomed");
  Transform* other = Make("other");
  Tween inner = LinearX(doomed->transform(), 2, 1).OnComplete(Note("doomed done"));
  Sequence s = Sequence::Create();
  s.Append(inner).Join(LinearX(other, 2, 1)).AppendCallback(Note("end"));
  Step(0.25);
  // Both joined tweens are under way. From here on the first must not write to its freed
  // Transform, while the other one and the final callback carry on.
  DestroyImmediate(doomed);
  Step(0.25, 4);
  EXPECT_FALSE(inner.IsActive());
  EXPECT_EQ(other->localPosition.x, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"end"}));
}

TEST_F(SequenceTest, ACallbackThatKillsTheSequenceStopsWhatFollows) {
  Sequence s = Sequence::Create();
  // All three callbacks are due at 0 s and so in the same frame. The kill in the second has to
  // stop the walk before the third. The lambda captures the handle s by reference, so s must
  // outlive the frames below.
  s.AppendCallback(Note("first")).AppendCallback([&] { s.Kill(); }).AppendCallback(Note("never")).OnComplete(
      Note("never complete"));
  Step(0.25, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(SequenceTest, ACallbackMayStartNewTweensAndSequences) {
  Transform* t = Make();
  Sequence::Create().AppendInterval(0.5f).AppendCallback([&] {
    // The returned handles are dropped; the engine keeps the tweens running without them.
    LinearX(t, 1, 0.5f);
    Sequence::Create().AppendInterval(0.25f).AppendCallback(Note("inner sequence"));
  });
  Step(0.5);
  // The outer sequence has finished and gone, which leaves the tween and the sequence its callback
  // made.
  EXPECT_EQ(Tween::ActiveCount(), 2u);
  Step(0.25);
  EXPECT_NEAR(t->localPosition.x, 0.5f, 1e-4);
  EXPECT_EQ(log, (std::vector<std::string>{"inner sequence"}));
  Step(0.25);
  EXPECT_EQ(t->localPosition.x, 1);
}

TEST_F(SequenceTest, ATweenMadeByAnInnerCallbackStartsAtTheCallbacksTime) {
  float value = 0;
  Sequence::Create().AppendInterval(0.1f).AppendCallback([&] {
    Tween::Float(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
  });
  Step(0.25);  // the callback came 0.15 s before the end of this frame
  EXPECT_EQ(value, 0);
  Step(0.25);
  // The new tween does not advance in the frame that made it, but the 0.15 s left of that frame
  // are credited: 0.15 + 0.25 = 0.4.
  EXPECT_NEAR(value, 0.4f, 1e-5);
}

TEST_F(SequenceTest, NestedSequencesReplayWithTheirParentsLoops) {
  Transform* t = Make();
  Sequence inner = Sequence::Create();
  inner.AppendCallback(Note("inner start")).Append(LinearX(t, 1, 0.5f)).AppendCallback(Note("inner end"));
  Sequence outer = Sequence::Create();
  outer.AppendInterval(0.5f).Append(inner).SetLoops(2);
  // 0.5 s of gap and 0.5 s of inner sequence, times two loops.
  EXPECT_FLOAT_EQ(outer.Duration(), 2);
  EXPECT_EQ(Tween::ActiveCount(), 1u);  // the inner one is part of the outer one
  Step(0.75);
  EXPECT_NEAR(t->localPosition.x, 0.5f, 1e-4);
  Step(1.0);  // 0.75 s into the second loop
  EXPECT_NEAR(t->localPosition.x, 0.5f, 1e-4);
  Step(0.25);
  EXPECT_EQ(t->localPosition.x, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "inner start", "inner end"}));
}

TEST_F(SequenceTest, AnInnerTweensHandleControlsNothingButKill) {
  Transform* t = Make();
  Tween inner = LinearX(t, 2, 1);
  Sequence s = Sequence::Create();
  s.Append(inner);
  inner.Pause();
  inner.Complete();
  inner.SetLoops(5).SetDelay(3);
  // The sequence owns the timing of an added tween. If the loops and the delay counted, the
  // duration would be 3 + 5 = 8 s.
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  Step(0.5);
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
  EXPECT_TRUE(inner.IsActive());
}

TEST_F(SequenceTest, AppendingAKilledTweenAddsNothing) {
  Transform* t = Make();
  Tween gone = LinearX(t, 2, 1);
  gone.Kill();
  Sequence s = Sequence::Create();
  s.Append(gone).AppendInterval(0.5f);
  // A dead handle takes up no time either, so only the interval counts.
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
}

TEST_F(SequenceTest, AnEmptySequenceCompletesOnItsFirstUpdate) {
  Sequence s = Sequence::Create();
  s.OnComplete(Note("complete"));
  // The length is 0, but completion still waits for an update, so an OnComplete set after Create
  // is not missed.
  Step(0.25);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AnEndlessInnerTweenPlaysOnceInsideTheSequence) {
  float value = 0;
  Sequence s = Sequence::Create();
  s.Append(Tween::Float(0, 1, 1, [&](float v) { value = v; }).SetLoops(-1)).OnComplete(Note("complete"));
  // Endless loops would give the sequence no end, so the tween counts as a single pass of 1 s.
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  Step(1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(SequenceTest, KillTweensOfReachesIntoSequences) {
  Transform* a = Make("a");
  Transform* b = Make("b");
  Sequence s = Sequence::Create();
  s.Append(LinearX(a, 2, 1)).Join(LinearX(b, 2, 1));
  Step(0.5);
  EXPECT_EQ(Tween::CountOf(a), 1);
  EXPECT_EQ(Tween::KillTweensOf(a), 1);
  Step(0.5);
  EXPECT_NEAR(a->localPosition.x, 1, 1e-4);
  // Only the tween on a was taken out; the sequence itself and its other tween play to the end.
  EXPECT_EQ(b->localPosition.x, 2);
}

TEST_F(SequenceTest, ALinkedSequenceDiesWithItsLink) {
  GameObject* owner = GameObject::Create("owner");
  Sequence s = Sequence::Create();
  s.AppendInterval(0.5f).AppendCallback(Note("never")).SetLink(owner);
  Step(0.25);
  // The callback is due at 0.5 s, so the link goes while the sequence is still in its interval.
  DestroyImmediate(owner);
  Step(0.25, 4);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, GotoBackwardsRebuildsTheStateSilently) {
  Transform* t = Make();
  Sequence s = Sequence::Create();
  s.Append(LinearX(t, 2, 1)).AppendCallback(Note("callback")).Append(Tween::LocalMoveX(t, 0, 1).SetEase(Ease::Linear));
  Step(1.5);
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
  s.Goto(0.5f);
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);
  // Times 0.5 s and 1.5 s both give x = 1, one on the way to 2 and one on the way back. Only 0.25
  // s, with x = 0.5, shows that the state was really rebuilt.
  s.Goto(0.25f);
  EXPECT_NEAR(t->localPosition.x, 0.5f, 1e-4);
  EXPECT_EQ(log, (std::vector<std::string>{"callback"}));
  // Goto leaves the sequence paused, so without this the frame below would not move it.
  s.Play();
  Step(1.25);
  EXPECT_NEAR(t->localPosition.x, 1, 1e-4);  // the second tween keeps the start it read the first time
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "callback"}));
}

}  // namespace

// The balls-left page as shipped: its template's count text and the burst
// that marks every change.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Text.h"
#include "framework/views/PoolMgr.h"
#include "game/slingshot/TY_BallsDisplay.h"
#include "tests/support/EngineFixture.h"

namespace {

class BallsDisplayTest : public testsupport::EngineFixture {
 protected:
  // The pools are emptied on both sides of a test, so that no pooled object or registration passes
  // from one test to another.
  BallsDisplayTest() { KQ::PoolMgr::Reset(); }
  ~BallsDisplayTest() override { KQ::PoolMgr::Reset(); }
};

// Works on an instance of the shipped template, so a renamed text or burst in the template fails
// here too.
TEST_F(BallsDisplayTest, EachChangeShowsTheCountAndBurstsAgain) {
  engine::GameObject* page = engine::Resources::LoadTemplate("Prefabs/Pages/TY_BallsDisplay");
  ASSERT_NE(page, nullptr);
  auto* display = engine::Instantiate(page)->GetComponent<TY_BallsDisplay>();
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(display->_ballsCount) << "the count text is the template's";
  ASSERT_TRUE(display->_ps) << "so is the burst";
  // A frame runs first, so a burst that started by itself would be noticed.
  RunFrames(1);
  EXPECT_FALSE(display->_ps->IsAlive()) << "no burst before the first count";
  display->SetBallsCount(4);
  EXPECT_EQ(display->_ballsCount->text, "4");
  RunFrames(1);
  EXPECT_GT(display->_ps->particleCount(), 0);
  // Waiting for the first burst to die out matters: particles seen after the next count can then
  // come from the second burst alone.
  RunSeconds(1.5);
  EXPECT_FALSE(display->_ps->IsAlive());
  display->SetBallsCount(3);
  EXPECT_EQ(display->_ballsCount->text, "3");
  RunFrames(1);
  EXPECT_GT(display->_ps->particleCount(), 0);
}

}  // namespace

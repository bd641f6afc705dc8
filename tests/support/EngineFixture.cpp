#include "tests/support/EngineFixture.h"

#include <cmath>

#include "engine/prefs/Prefs.h"

namespace testsupport {

EngineFixture::EngineFixture() {
  engine::Clock::TimePoint start;
  engine::Clock::ParseLocal("2026-03-01 12:00:00", start);
  engine::Clock::Set(start);
  engine::Random::Seed(12345);
  engine::Prefs::UseMemory();  // every test starts with an empty store of its own
  engine = std::make_unique<engine::Engine>();
}

EngineFixture::~EngineFixture() {
  engine.reset();
  engine::Clock::Restore();
  engine::Prefs::UseMemory();
}

void EngineFixture::RunSeconds(double seconds) { RunFrames(static_cast<int>(std::ceil(seconds * 60 - 1e-9))); }

}  // namespace testsupport

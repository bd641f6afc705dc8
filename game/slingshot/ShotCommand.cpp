// The script command "shot DX DY": pulls the loaded ball by (DX, DY) world
// units through the real input path and lets go, as a player does: waits (at
// most 10 s) for a loaded ball, presses on it, drags it there over 18 frames,
// releases on the 20th; if that fired, waits until the next ball is loaded or
// the attempt is won or lost. A pull too short to fire fires nothing.
#include <memory>

#include "engine/input/Script.h"
#include "game/level/TY_Level.h"
#include "game/session/Game_Mgr.h"
#include "game/slingshot/LaunchRules.h"
#include "game/slingshot/TY_Ball.h"
#include "game/slingshot/TY_SlingShot.h"

namespace {

constexpr int kMaxWaitFrames = 600;
constexpr int kDragFrames = LaunchRules::kDragFrames;

TY_SlingShot* CurrentSlingShot() {
  if (!Game_Mgr::exists()) return nullptr;
  TY_Level* level = Game_Mgr::Instance()->Level();
  return level ? level->SlingShot.Get() : nullptr;
}

bool AttemptOver() { return Game_Mgr::exists() && (Game_Mgr::Instance()->IsWin || Game_Mgr::Instance()->IsFail); }

class ShotStep : public engine::ScriptStep {
 public:
  explicit ShotStep(engine::Vec2 pull) : _pull(pull) {}

  Result Tick(engine::ScriptContext& ctx) override {
    switch (_phase) {
      case Phase::WaitLoaded: return WaitLoaded(ctx);
      case Phase::Drag: return Drag(ctx);
      case Phase::Release: return ReleaseAndCheck(ctx);
      case Phase::WaitNext: return WaitNext(ctx);
    }
    return Result::Done;
  }

 private:
  enum class Phase { WaitLoaded, Drag, Release, WaitNext };

  Result WaitLoaded(engine::ScriptContext& ctx) {
    if (AttemptOver()) return Result::DoneWithoutFrame;
    TY_SlingShot* sling = CurrentSlingShot();
    if (!sling || !sling->IsLoaded()) {
      if (++_waited > kMaxWaitFrames) ctx.Fail("shot: no ball was loaded within 10 s");
      return Result::Running;
    }
    _rest = sling->ball->transform()->position().xy();
    ctx.PressWorld(_rest);
    _phase = Phase::Drag;
    return Result::Running;
  }

  Result Drag(engine::ScriptContext& ctx) {
    ++_step;
    ctx.MoveWorld(_rest + _pull * (static_cast<float>(_step) / kDragFrames));
    if (_step == kDragFrames) _phase = Phase::Release;
    return Result::Running;
  }

  Result ReleaseAndCheck(engine::ScriptContext& ctx) {
    if (!_released) {
      ctx.Release();
      _released = true;
      return Result::Running;
    }
    TY_SlingShot* sling = CurrentSlingShot();
    if (!sling || !sling->isFire) return Result::DoneWithoutFrame;  // too short: nothing fired
    _phase = Phase::WaitNext;
    return WaitNext(ctx);
  }

  Result WaitNext(engine::ScriptContext&) {
    TY_SlingShot* sling = CurrentSlingShot();
    if (AttemptOver() || !sling) return Result::DoneWithoutFrame;
    // The next ball is loaded once the slingshot holds a ball that is no longer the fired one's flight.
    if (!sling->isFire && sling->ball) return Result::DoneWithoutFrame;
    return Result::Running;
  }

  engine::Vec2 _pull;
  engine::Vec2 _rest;
  Phase _phase = Phase::WaitLoaded;
  int _waited = 0;
  int _step = 0;
  bool _released = false;
};

const engine::ScriptCommandRegistrar kShot(
    "shot",
    [](const std::vector<std::string>& args) -> std::unique_ptr<engine::ScriptStep> {
      engine::ScriptCommands::ExpectCount(args, 2);
      return std::make_unique<ShotStep>(engine::Vec2{engine::ScriptCommands::Number(args[0], "DX"),
                                                     engine::ScriptCommands::Number(args[1], "DY")});
    },
    "shot DX DY");

}  // namespace

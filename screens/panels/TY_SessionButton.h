// TY_SessionButton: a button of an in-level or result page that moves the
// session on: it hides its page (if it names one), then asks the session
// manager for the next level, the same level again or the way home, or opens
// the pause page. Sits beside the Button it serves; the pages use it until
// their own classes wire their buttons.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/render/NamedEnum.h"

namespace KQ {
class ViewPage;
}

class TY_SessionButton : public engine::Behaviour {
 public:
  enum class SessionAction { NextLevel, AgainLevel, ResumeHome, Pause };

  SessionAction Action = SessionAction::ResumeHome;
  // The page hidden before the session moves on (null: none).
  engine::Handle<KQ::ViewPage> Page;

  // What a press does.
  void Run();

  static void Reflect(engine::Fields<TY_SessionButton>& f);

 protected:
  void OnEnable() override;

 private:
  bool _wired = false;
};

GLASSFALL_NAMED_ENUM(TY_SessionButton::SessionAction, "NextLevel", "AgainLevel", "ResumeHome", "Pause")

// TimeReciprocal: shows the time left until a moment three days after the
// display first started, as hours, minutes and seconds ("71h5m9s"), and
// "00h00m00s" once it has passed. The end time is stored under
// _timeReciprocalKey, so the display counts on across restarts. Derived
// displays add what happens at the end in TimeFinish.
#pragma once

#include <chrono>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Velmaro::ToolUtil {

class TimeReciprocal : public engine::Behaviour {
 public:
  static constexpr std::chrono::hours kSpan{72};
  static constexpr const char* kFinishedText = "00h00m00s";

  // The text for a time left: whole hours (days included), minutes, seconds.
  static std::string FormatLeft(std::chrono::system_clock::duration left);

  static void Reflect(engine::Fields<TimeReciprocal>& f);

 protected:
  void Start() override;
  void OnEnable() override;
  // Ends three days from now; stores that and starts showing it.
  virtual void SetNewStartTime();
  void Update() override;
  // Called when the end has come (again on each later enabling).
  virtual void TimeFinish() {}

  engine::Handle<engine::Text> _nowTimeText;
  std::string _timeReciprocalKey;

 private:
  void Show(const std::string& text);

  engine::Clock::TimePoint _orgTime{};
  engine::Clock::TimePoint _nowTime{};
  std::chrono::system_clock::duration _valueDateTime{};
  bool _isTime = false;
};

}  // namespace Velmaro::ToolUtil

// The short vibration the SDK's audio manager asks for. It belongs to the
// device services; until they provide it, it is the engine's short handheld
// tick. The device services point it at their own call at start.
#pragma once

#include <functional>

namespace framework {

void ShortVibration();
// Replaces what ShortVibration() does; an empty function restores the engine's tick.
void SetShortVibration(std::function<void()> vibrate);

}  // namespace framework

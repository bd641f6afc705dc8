// How a prop ends the attempt (a protected bottle broken, a timer bomb run
// out): the attempt is lost at once and the fail page follows a second later.
#pragma once

class Game_Mgr;

namespace props {

inline constexpr float kFailPageDelay = 1;

// The running session (made if there is none, as everywhere in the game).
Game_Mgr* Session();
// Marks the attempt lost for `reason` ("bottle", "timer") and shows the fail
// page one second later. An attempt already lost keeps its first loss and
// its one fail page.
void LoseLevel(const char* reason);

}  // namespace props

// What a player must have reached for some battles, which the server checks and the entry screen tells beforehand.
#pragma once

namespace stockade {

// Campaign stages open before the levy may be collected.
inline constexpr int kStagesForLevy = 21;
// From this level a raid ends the raider's own shield; below it the shield stays, and the client gives no warning.
inline constexpr int kLevelThatLosesShield = 10;

}  // namespace stockade

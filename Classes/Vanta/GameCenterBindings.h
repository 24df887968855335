#pragma once
// Internal calls of the script API served by the Game Center back end:
// VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard.

// Registers them (an internal-call registration area, added at start-up).
void RegisterGameCenterBindings();

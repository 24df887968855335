/*
 * Ties script method names to the native Game Center functions. RegisterGameCenterBindings makes
 * one RegisterInternalCall per method, pairing a full "Namespace.Class::Method" string with a
 * function's address. No state is kept here, and the functions' own work lies behind the two
 * included back-end headers.
 */
#include "Classes/Vanta/GameCenterBindings.h"

#include "Classes/Vanta/GameCenter.h"
#include "Classes/Vanta/GameCenterAchievements.h"
#include "runtime/scripting/ScriptingRuntime.h"

// Both prefixes have to stay string literals: the compiler joins them with the method name that
// follows, so VANTA_GC_BOARD "Loading" becomes one key ending in "GcLeaderboard::Loading". The
// "::" at the end is part of that key.
#define VANTA_GC_PLATFORM "VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define VANTA_GC_BOARD "VantaEngine.SocialPlatforms.GameCenter.GcLeaderboard::"

void RegisterGameCenterBindings()
{
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_Authenticate", &GameCenter_Authenticate);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_Authenticated", &GameCenter_Authenticated);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_UserName", &GameCenter_UserName);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_UserID", &GameCenter_UserID);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_Underage", &GameCenter_Underage);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_UserImage", &GameCenter_UserImage);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_LoadFriends", &GameCenter_LoadFriends);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_LoadAchievementDescriptions",
                         &GameCenter_LoadAchievementDescriptions);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_LoadAchievements", &GameCenter_LoadAchievements);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_ReportProgress", &GameCenter_ReportProgress);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_ReportScore", &GameCenter_ReportScore);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_LoadScores", &GameCenter_LoadScores);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_ShowAchievementsUI", &GameCenter_ShowAchievementsUI);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_ShowLeaderboardUI", &GameCenter_ShowLeaderboardUI);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_LoadUsers", &GameCenter_LoadUsers);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_ResetAllAchievements", &GameCenter_ResetAllAchievements);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_ShowDefaultAchievementBanner",
                         &GameCenter_ShowDefaultAchievementBanner);
    RegisterInternalCall(VANTA_GC_PLATFORM "Internal_ShowSpecificLeaderboardUI", &GameCenter_ShowSpecificLeaderboardUI);
    // This method name is registered under both prefixes. The platform's version takes just a
    // category, while this one takes the board object, a range and two scopes; the class part of
    // the key keeps them apart.
    RegisterInternalCall(VANTA_GC_BOARD "Internal_LoadScores", &GcLeaderboard_LoadScores);
    RegisterInternalCall(VANTA_GC_BOARD "Internal_LoadScoresWithUsers", &GcLeaderboard_LoadScoresWithUsers);
    // These two names carry no "Internal_" prefix, unlike the rest.
    RegisterInternalCall(VANTA_GC_BOARD "Loading", &GcLeaderboard_Loading);
    RegisterInternalCall(VANTA_GC_BOARD "Dispose", &GcLeaderboard_Dispose);
}

#pragma once
// VantaEngine.SocialPlatforms.GameCenter: GameCenterPlatform, whose internal calls
// start the shell's Game Center requests, and GcLeaderboard, one leaderboard load
// tied to the shell's native request through m_InternalLeaderboard.
//
// The shell answers by calling static methods of GameCenterPlatform, and SetScores,
// SetLocalScore, SetMaxRange and SetTitle of the board, by name; those turn the records
// into the social API's user, achievement and score classes, which are not here yet,
// so this side has the requests only (a class that derives from GcLeaderboard and
// declares the answering methods receives them).
#include "api/CommonClasses.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include <cstdint>

namespace VantaEngine::SocialPlatforms::GameCenter
{
class GameCenterPlatform : public System::Object
{
    OBJRT_CLASS(GameCenterPlatform, System::Object)

public:
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static objrt::Ref<System::String> Internal_UserName();
    static objrt::Ref<System::String> Internal_UserID();
    static bool Internal_Underage();
    // A Texture2D (the stored photo, or the placeholder).
    static objrt::Ref<System::Object> Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(objrt::Ref<System::String> id, double progress);
    static void Internal_ReportScore(int64_t score, objrt::Ref<System::String> category);
    static void Internal_LoadScores(objrt::Ref<System::String> category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(objrt::Ref<objrt::Array<objrt::Ref<System::String>>> userIds);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(objrt::Ref<System::String> leaderboardID, int32_t timeScope);
};

class GcLeaderboard : public System::Object
{
    OBJRT_CLASS(GcLeaderboard, System::Object)

public:
    void ctor(objrt::Ref<System::Object> board)
    {
        System::Object::ctor();
        m_GenericLeaderboard = board;
    }
    // True when board is the very leaderboard held.
    bool Contains(objrt::Ref<System::Object> board) { return board.Raw() == m_GenericLeaderboard.Raw(); }

    void Internal_LoadScores(objrt::Ref<System::String> category, int32_t from, int32_t count, int32_t playerScope,
                             int32_t timeScope);
    void Internal_LoadScoresWithUsers(objrt::Ref<System::String> category, int32_t timeScope,
                                      objrt::Ref<objrt::Array<objrt::Ref<System::String>>> userIDs);
    bool Loading();
    void Dispose();
    // Releases the native request when the board is collected without Dispose.
    void Finalize() override;

    // The native request's holder: zero until a load starts and after Dispose.
    intptr_t m_InternalLeaderboard;
    // The script's leaderboard that receives the results.
    objrt::Ref<System::Object> m_GenericLeaderboard;
};
} // namespace VantaEngine::SocialPlatforms::GameCenter

#include "api/social/GameCenter.h"

#include "objrt/icalls.h"

namespace VantaEngine::SocialPlatforms::GameCenter
{
using objrt::Ref;
using System::String;
using Strings = objrt::Array<Ref<String>>;

#define VANTA_GC_NAME(member) "VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" member

void GameCenterPlatform::Internal_Authenticate()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_Authenticate()"));
    call();
}

bool GameCenterPlatform::Internal_Authenticated()
{
    static auto call = OBJRT_ICALL(bool(), VANTA_GC_NAME("Internal_Authenticated()"));
    return call();
}

Ref<String> GameCenterPlatform::Internal_UserName()
{
    static auto call = OBJRT_ICALL(String*(), VANTA_GC_NAME("Internal_UserName()"));
    return Ref<String>(call());
}

Ref<String> GameCenterPlatform::Internal_UserID()
{
    static auto call = OBJRT_ICALL(String*(), VANTA_GC_NAME("Internal_UserID()"));
    return Ref<String>(call());
}

bool GameCenterPlatform::Internal_Underage()
{
    static auto call = OBJRT_ICALL(bool(), VANTA_GC_NAME("Internal_Underage()"));
    return call();
}

Ref<System::Object> GameCenterPlatform::Internal_UserImage()
{
    static auto call = OBJRT_ICALL(System::Object*(), VANTA_GC_NAME("Internal_UserImage()"));
    return Ref<System::Object>(call());
}

void GameCenterPlatform::Internal_LoadFriends()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_LoadFriends()"));
    call();
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_LoadAchievementDescriptions()"));
    call();
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_LoadAchievements()"));
    call();
}

void GameCenterPlatform::Internal_ReportProgress(Ref<String> id, double progress)
{
    static auto call =
        OBJRT_ICALL(void(String*, double), VANTA_GC_NAME("Internal_ReportProgress(System.String,System.Double)"));
    call(id.Get(), progress);
}

void GameCenterPlatform::Internal_ReportScore(int64_t score, Ref<String> category)
{
    static auto call =
        OBJRT_ICALL(void(int64_t, String*), VANTA_GC_NAME("Internal_ReportScore(System.Int64,System.String)"));
    call(score, category.Get());
}

void GameCenterPlatform::Internal_LoadScores(Ref<String> category)
{
    static auto call = OBJRT_ICALL(void(String*), VANTA_GC_NAME("Internal_LoadScores(System.String)"));
    call(category.Get());
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_ShowAchievementsUI()"));
    call();
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_ShowLeaderboardUI()"));
    call();
}

void GameCenterPlatform::Internal_LoadUsers(Ref<Strings> userIds)
{
    static auto call =
        OBJRT_ICALL(void(objrt::ArrayObject*), VANTA_GC_NAME("Internal_LoadUsers(System.String[])"));
    call(static_cast<objrt::ArrayObject*>(userIds.Raw()));
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_ResetAllAchievements()"));
    call();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    static auto call =
        OBJRT_ICALL(void(bool), VANTA_GC_NAME("Internal_ShowDefaultAchievementBanner(System.Boolean)"));
    call(value);
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(Ref<String> leaderboardID, int32_t timeScope)
{
    static auto call = OBJRT_ICALL(void(String*, int32_t),
                                   VANTA_GC_NAME("Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)"));
    call(leaderboardID.Get(), timeScope);
}

#undef VANTA_GC_NAME
#define VANTA_BOARD_NAME(member) "VantaEngine.SocialPlatforms.GameCenter.GcLeaderboard::" member

void GcLeaderboard::Internal_LoadScores(Ref<String> category, int32_t from, int32_t count, int32_t playerScope,
                                        int32_t timeScope)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, String*, int32_t, int32_t, int32_t, int32_t),
                    VANTA_BOARD_NAME("Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)"));
    call(this, category.Get(), from, count, playerScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(Ref<String> category, int32_t timeScope, Ref<Strings> userIDs)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, int32_t, objrt::ArrayObject*),
                                   VANTA_BOARD_NAME("Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])"));
    call(this, category.Get(), timeScope, static_cast<objrt::ArrayObject*>(userIDs.Raw()));
}

bool GcLeaderboard::Loading()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), VANTA_BOARD_NAME("Loading()"));
    return call(this);
}

void GcLeaderboard::Dispose()
{
    static auto call = OBJRT_ICALL(void(System::Object*), VANTA_BOARD_NAME("Dispose()"));
    call(this);
}

void GcLeaderboard::Finalize()
{
    // The base finaliser runs whatever Dispose does.
    struct BaseFinalize
    {
        GcLeaderboard* self;
        ~BaseFinalize() { self->System::Object::Finalize(); }
    } base{this};
    Dispose();
}
#undef VANTA_BOARD_NAME
} // namespace VantaEngine::SocialPlatforms::GameCenter

namespace gc_api = VantaEngine::SocialPlatforms::GameCenter;
OBJRT_REGISTER(gc_api::GameCenterPlatform, "VantaEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
{
    using T = gc_api::GameCenterPlatform;
    using namespace objrt::attrs;
    c.Method("Internal_Authenticate", &T::Internal_Authenticate, Private | Static);
    c.Method("Internal_Authenticated", &T::Internal_Authenticated, Private | Static);
    c.Method("Internal_UserName", &T::Internal_UserName, Private | Static);
    c.Method("Internal_UserID", &T::Internal_UserID, Private | Static);
    c.Method("Internal_Underage", &T::Internal_Underage, Private | Static);
    c.Method("Internal_UserImage", &T::Internal_UserImage, Private | Static);
    c.Method("Internal_LoadFriends", &T::Internal_LoadFriends, Private | Static);
    c.Method("Internal_LoadAchievementDescriptions", &T::Internal_LoadAchievementDescriptions, Private | Static);
    c.Method("Internal_LoadAchievements", &T::Internal_LoadAchievements, Private | Static);
    c.Method("Internal_ReportProgress", &T::Internal_ReportProgress, Private | Static);
    c.Method("Internal_ReportScore", &T::Internal_ReportScore, Private | Static);
    c.Method("Internal_LoadScores", &T::Internal_LoadScores, Private | Static);
    c.Method("Internal_ShowAchievementsUI", &T::Internal_ShowAchievementsUI, Private | Static);
    c.Method("Internal_ShowLeaderboardUI", &T::Internal_ShowLeaderboardUI, Private | Static);
    c.Method("Internal_LoadUsers", &T::Internal_LoadUsers, Private | Static);
    c.Method("Internal_ResetAllAchievements", &T::Internal_ResetAllAchievements, Private | Static);
    c.Method("Internal_ShowDefaultAchievementBanner", &T::Internal_ShowDefaultAchievementBanner, Private | Static);
    c.Method("Internal_ShowSpecificLeaderboardUI", &T::Internal_ShowSpecificLeaderboardUI, Private | Static);
}
OBJRT_REGISTER(gc_api::GcLeaderboard, "VantaEngine.SocialPlatforms.GameCenter", "GcLeaderboard")
{
    using T = gc_api::GcLeaderboard;
    using namespace objrt::attrs;
    c.Field("m_InternalLeaderboard", &T::m_InternalLeaderboard, Private);
    c.Field("m_GenericLeaderboard", &T::m_GenericLeaderboard, Private);
    c.Ctor<void(objrt::Ref<System::Object>)>(&T::ctor);
    c.Finalizer();
    c.Method("Contains", &T::Contains, Public);
    c.Method("Internal_LoadScores", &T::Internal_LoadScores, Assembly);
    c.Method("Internal_LoadScoresWithUsers", &T::Internal_LoadScoresWithUsers, Assembly);
    c.Method("Loading", &T::Loading, Assembly);
    c.Method("Dispose", &T::Dispose, Public);
}

#pragma once
// The game's way to the platform's game service: one process-wide instance that
// signs the player in on first use, keeps the player's achievements as last loaded,
// reports achievement progress and scores while the player is signed in, opens the
// platform's achievements and leaderboards screens and resets the achievements.
// Every platform failure is only logged.
#include "api/social/Social.h"
#include "objrt/register.h"
#include "objrt/string.h"

namespace game
{
class NativeGameServicesManager;

// The answer of one progress report: whether the platform took it.
class AchievementReportCallback : public System::Object
{
    OBJRT_CLASS(AchievementReportCallback, System::Object)

public:
    objrt::Bool success;
    objrt::Ref<NativeGameServicesManager> manager;
    void ctor(objrt::Ref<NativeGameServicesManager> owner)
    {
        System::Object::ctor();
        manager = owner;
    }
    // True reloads the achievements, so that a newly completed one reads complete.
    void OnReported(bool reported);
};

class NativeGameServicesManager : public System::Object
{
    OBJRT_CLASS(NativeGameServicesManager, System::Object)

public:
    using Achievements = VantaEngine::SocialPlatforms::AchievementArray;
    struct Statics
    {
        objrt::Ref<NativeGameServicesManager> instance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<NativeGameServicesManager>(); }

    // As last loaded from the service; null before the first load.
    objrt::Ref<Achievements> achievements;
    // The sign-in answer last handed to the platform, and whether its answer is due.
    objrt::Ref<VantaEngine::SocialPlatforms::BoolCallback> m_lastRequest;
    objrt::Bool m_awaitingSignIn;

    void ctor() { System::Object::ctor(); }
    // Made and initialised on first use.
    static objrt::Ref<NativeGameServicesManager> get_Instance();
    // Asks the platform to sign the player in unless signed in already.
    void Initialize();
    // Logs "User not Authenticated" when not.
    bool IsUserAuthenticated();
    // The platform's screens, while signed in.
    void ShowAchievementUI();
    void ShowLeaderboardUI();
    // While signed in: logged and reported without a completion.
    void ReportScore(int64_t score, objrt::Ref<System::String> leaderboardID);
    // The loaded percentage of the achievement (0 when not loaded) plus delta;
    // false while not signed in.
    bool AddAchievementProgress(objrt::Ref<System::String> achievementID, float progressAmount);
    // False, nothing sent, while not signed in; true, nothing sent, for an achievement
    // loaded as complete; otherwise the percent goes to the service, and the result
    // is whether it answered success at once (its answer normally comes later).
    bool ReportAchievementProgress(objrt::Ref<System::String> achievementID, float progressCompleted);
    // `completed` of the first loaded achievement with the id; false when none.
    bool IsAchievementComplete(objrt::Ref<System::String> achievementID);
    // Asks the platform to reset all of the player's achievements.
    void ResetAchievements();

    // The internal steps and the platform's answers.
    objrt::Ref<VantaEngine::SocialPlatforms::IAchievement> GetAchievement(objrt::Ref<System::String> achievementID);
    void LoadAchievements();
    void ProcessAuthentication(bool success);
    void ProcessLoadedAchievements(objrt::Ref<Achievements> loaded);
    void ResetAchievementsHandler(bool status);
};
}

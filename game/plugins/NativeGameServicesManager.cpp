/*
 * Wraps the platform's asynchronous social calls around one cached list of achievements.
 * get_Instance makes the manager and starts the sign-in; the answer arrives in
 * ProcessAuthentication, which asks for the achievements, and ProcessLoadedAchievements stores
 * them. Progress reports read that cache to add to a percentage or to skip a completed
 * achievement, and an accepted report or reset asks for the list again. Score and progress reports
 * and the two screens first check that the player is signed in. The registrations at the end
 * describe both classes to the object runtime.
 */
#include "game/plugins/NativeGameServicesManager.h"
#include "game/base/D.h"

#include "api/services/Debug.h"
#include "api/social/GameCenter.h"
#include "objrt/delegate.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using Platform = VantaEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
using VantaEngine::Social;
using VantaEngine::SocialPlatforms::BoolCallback;
using VantaEngine::SocialPlatforms::IAchievement;

namespace
{
void Log(const std::string& text) { VantaEngine::Debug::Log(String::NewUtf8(text)); }
}

// Bound as the completion of a progress report. It keeps the result in the object because the
// reporting method reads it there as soon as the platform call returns; an answer that comes later
// still triggers the reload. Without a manager the result is only recorded.
void AchievementReportCallback::OnReported(bool reported)
{
    success = reported;
    if (reported && manager)
        manager->LoadAchievements();
}

Ref<NativeGameServicesManager> NativeGameServicesManager::get_Instance()
{
    if (!S().instance)
    {
        Ref<NativeGameServicesManager> made = objrt::New<NativeGameServicesManager>();
        // Stored before Initialize runs, so a callback that calls get_Instance during the sign-in
        // gets this object and does not make a second one.
        S().instance = made;
        made->Initialize();
    }
    return S().instance;
}

void NativeGameServicesManager::Initialize()
{
    if (IsUserAuthenticated())
        return;
    // The platform keeps one sign-in answer: another caller that asked before and is
    // still waiting (the player is not signed in) is answered with this request's
    // result too. A request of this manager's that is still the platform's is asked
    // again as it is.
    Ref<BoolCallback> waiting = Platform::S().s_AuthenticateCallback;
    Ref<BoolCallback> request = waiting;
    // Compared by object identity. If the platform holds no callback, or one this manager did not
    // hand over last, a new answer is made: it is joined to the waiting callback, or used alone
    // when there is none. If it still holds this manager's last request, adding another handler
    // would only call ProcessAuthentication twice.
    if (!waiting || waiting.Raw() != m_lastRequest.Raw())
    {
        Ref<BoolCallback> answer = objrt::NewDelegate<BoolCallback>(Ref<NativeGameServicesManager>(this),
                                                                    &NativeGameServicesManager::ProcessAuthentication);
        if (request)
            objrt::AddHandler(request, answer);
        else
            request = answer;
    }
    m_lastRequest = request;
    // Set before Authenticate, since ProcessAuthentication ignores an answer that arrives while
    // this flag is false, and the answer could come during the call itself.
    m_awaitingSignIn = true;
    Social::get_localUser()->Authenticate(request);
}

// Asks the platform each time and keeps no copy of the state. The log line also appears during a
// normal first start, because Initialize calls this before the player has signed in.
bool NativeGameServicesManager::IsUserAuthenticated()
{
    if (Platform::Internal_Authenticated())
        return true;
    Log("User not Authenticated");
    return false;
}

void NativeGameServicesManager::ShowAchievementUI()
{
    if (IsUserAuthenticated())
        Social::ShowAchievementsUI();
}

void NativeGameServicesManager::ShowLeaderboardUI()
{
    if (IsUserAuthenticated())
        Social::ShowLeaderboardUI();
}

void NativeGameServicesManager::ReportScore(int64_t score, Ref<String> leaderboardID)
{
    if (!IsUserAuthenticated())
        return;
    // The null check serves the log text: a missing id is written as an empty string.
    Log("Reporting score " + std::to_string(score) + " on leaderboard " +
        (leaderboardID ? objrt::ToUtf8(leaderboardID) : std::string()));
    // No completion is wanted; the platform is handed one that does nothing, as it
    // answers a refused report at once.
    Social::ReportScore(score, leaderboardID, objrt::NewDelegate<BoolCallback>([](bool) {}));
}

// Turns an increment into the total percentage that the service expects. The base comes from the
// cached list, so it is as recent as the last load.
bool NativeGameServicesManager::AddAchievementProgress(Ref<String> achievementID, float progressAmount)
{
    if (!IsUserAuthenticated())
        return false;
    Ref<IAchievement> achievement = GetAchievement(achievementID);
    // With 40 percent loaded and a progressAmount of 25, 65 is reported. When the achievement is
    // not in the list, or the id is null, the amount itself is the percentage: 25 is reported as
    // 25.
    float percent = achievement ? static_cast<float>(achievement->get_percentCompleted()) + progressAmount : progressAmount;
    return ReportAchievementProgress(achievementID, percent);
}

bool NativeGameServicesManager::ReportAchievementProgress(Ref<String> achievementID, float progressCompleted)
{
    if (!IsUserAuthenticated())
        return false;
    // Relies on the cached list, so an achievement loaded as complete costs no request and counts
    // as success.
    if (IsAchievementComplete(achievementID))
        return true;
    Ref<AchievementReportCallback> answer = objrt::New<AchievementReportCallback>(Ref<NativeGameServicesManager>(this));
    Social::ReportProgress(achievementID, static_cast<double>(progressCompleted),
                           objrt::NewDelegate<BoolCallback>(answer, &AchievementReportCallback::OnReported));
    // Read straight after the request. If the platform has not answered by now, the result is
    // false even though the report may still be accepted, so false does not prove a refusal.
    return answer->success;
}

bool NativeGameServicesManager::IsAchievementComplete(Ref<String> achievementID)
{
    Ref<IAchievement> achievement = GetAchievement(achievementID);
    return achievement && achievement->get_completed();
}

void NativeGameServicesManager::ResetAchievements()
{
    Platform::ResetAllAchievements(objrt::NewDelegate<BoolCallback>(
        Ref<NativeGameServicesManager>(this), &NativeGameServicesManager::ResetAchievementsHandler));
}

// Linear search through the cached list, comparing ids by content and by exact case. Null entries
// and entries without an id are skipped. Null means no list, no id given or no match, and both
// callers handle it.
Ref<IAchievement> NativeGameServicesManager::GetAchievement(Ref<String> achievementID)
{
    if (!achievements || !achievementID)
        return nullptr;
    for (int32_t i = 0; i < achievements->Length(); ++i)
    {
        Ref<IAchievement> achievement = (*achievements)[i];
        Ref<String> id = achievement ? achievement->get_id() : nullptr;
        if (id && id->View() == achievementID->View())
            return achievement;
    }
    return nullptr;
}

// Only starts the load. The present list stays in use until ProcessLoadedAchievements is called
// with the new one. Sign-in, an accepted progress report and a successful reset each lead here.
void NativeGameServicesManager::LoadAchievements()
{
    Social::LoadAchievements(objrt::NewDelegate<System::Action<Ref<Achievements>>>(
        Ref<NativeGameServicesManager>(this), &NativeGameServicesManager::ProcessLoadedAchievements));
}

void NativeGameServicesManager::ProcessAuthentication(bool success)
{
    // One answer per request, however often the request was asked.
    if (!m_awaitingSignIn)
        return;
    // Cleared before anything else is done, so a repeated answer is dropped whether the first one
    // was a success or a failure.
    m_awaitingSignIn = false;
    if (!success)
    {
        Log("Failed to authenticate");
        return;
    }
    Log("Authenticated, checking achievements");
    LoadAchievements();
    Platform::ShowDefaultAchievementCompletionBanner(true);
}

void NativeGameServicesManager::ProcessLoadedAchievements(Ref<Achievements> loaded)
{
    // The old list is dropped first, so a null or empty result leaves null here and not outdated
    // entries. Later lookups then find nothing, and progress is counted from 0.
    achievements = nullptr;
    if (loaded && loaded->Length() > 0)
    {
        Log("Got " + std::to_string(loaded->Length()) + " achievements");
        achievements = loaded;
    }
    else
        // A player who has earned none (every new player) has an empty list: no fault,
        // so the line goes to the game's log, not the console.
        ::D::Log(String::NewUtf8("Error: no achievements found"), false);
}

void NativeGameServicesManager::ResetAchievementsHandler(bool status)
{
    if (status)
    {
        // The cache must be refreshed after a reset: entries still marked complete would make
        // ReportAchievementProgress return true without sending anything. When the reset fails,
        // the list is left as it was.
        LoadAchievements();
        Log("Achievements successfully resetted!");
    }
    else
        Log("Achievements reset failure!");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AchievementReportCallback, "", "AchievementReportCallback")
{
    using T = game::AchievementReportCallback;
    c.Field("success", &T::success, Public);
    c.Field("manager", &T::manager, Public);
    c.Ctor<void(objrt::Ref<game::NativeGameServicesManager>)>(&T::ctor);
    c.Method("OnReported", &T::OnReported, Public);
}

// The names and access flags given here are separate from the C++ declarations: achievements, for
// example, is public in the class but registered as Private. A renamed member needs its string
// checked as well.
OBJRT_REGISTER(game::NativeGameServicesManager, "", "NativeGameServicesManager")
{
    using T = game::NativeGameServicesManager;
    c.StaticField("instance", &T::Statics::instance, Private);
    c.Field("achievements", &T::achievements, Private);
    c.Field("m_lastRequest", &T::m_lastRequest, Private);
    c.Field("m_awaitingSignIn", &T::m_awaitingSignIn, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("get_Instance", &T::get_Instance, Public | Static);
    c.Method("Initialize", &T::Initialize, Public);
    c.Method("IsUserAuthenticated", &T::IsUserAuthenticated, Public);
    c.Method("ShowAchievementUI", &T::ShowAchievementUI, Public);
    c.Method("ShowLeaderboardUI", &T::ShowLeaderboardUI, Public);
    c.Method("ReportScore", &T::ReportScore, Public);
    c.Method("AddAchievementProgress", &T::AddAchievementProgress, Public);
    c.Method("ReportAchievementProgress", &T::ReportAchievementProgress, Public);
    c.Method("IsAchievementComplete", &T::IsAchievementComplete, Public);
    c.Method("ResetAchievements", &T::ResetAchievements, Public);
    c.Method("GetAchievement", &T::GetAchievement, Private);
    c.Method("LoadAchievements", &T::LoadAchievements, Private);
    c.Method("ProcessAuthentication", &T::ProcessAuthentication, Private);
    c.Method("ProcessLoadedAchievements", &T::ProcessLoadedAchievements, Private);
    c.Method("ResetAchievementsHandler", &T::ResetAchievementsHandler, Private);
}

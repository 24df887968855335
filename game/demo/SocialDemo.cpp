/*
 * Runs a chain of requests in which each answer starts the next: sign in, report a score, load the
 * scores. Every request carries a delegate to the method that handles its answer, so the order
 * lives in the callbacks and not in one function. A failed step logs its result and starts nothing
 * further.
 */
#include "game/demo/SocialDemo.h"

#include "api/services/Debug.h"
#include "api/social/GameCenter.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using namespace VantaEngine::SocialPlatforms;

namespace
{
void Log(const std::string& line)
{
    VantaEngine::Debug::Log(String::NewUtf8(line.c_str()));
}
}

void SocialDemo::Start()
{
    VantaEngine::Social::get_localUser()->Authenticate(
        objrt::NewDelegate<BoolCallback>(Ref<SocialDemo>(this), &SocialDemo::OnAuthenticated));
}

void SocialDemo::OnAuthenticated(bool success)
{
    // The name is read before success is checked, because the line is written for a failed sign-in
    // as well; a null name is logged as empty text.
    Ref<IUserProfile> user = VantaEngine::Social::get_localUser().Cast<Impl::LocalUser>();
    const Ref<String> name = user->get_userName();
    Log(std::string("social: authenticated ") + (success ? "True" : "False") + " as " +
        (name ? objrt::ToUtf8(name) : std::string()));
    if (!success)
        return;
    VantaEngine::Social::ReportScore(kScore, String::NewUtf8(kBoard),
                                     objrt::NewDelegate<BoolCallback>(Ref<SocialDemo>(this), &SocialDemo::OnScoreReported));
}

void SocialDemo::OnScoreReported(bool success)
{
    Log(std::string("social: score reported ") + (success ? "True" : "False"));
    if (!success)
        return;
    // As gives null when the active platform is of another type, and the chain then ends quietly
    // after the score line.
    Ref<GameCenter::GameCenterPlatform> platform = VantaEngine::Social::get_Active().As<GameCenter::GameCenterPlatform>();
    if (!platform)
        return;
    platform->LoadScores(String::NewUtf8(kBoard), objrt::NewDelegate<System::Action<Ref<ScoreArray>>>(
                                                      Ref<SocialDemo>(this), &SocialDemo::OnTopScore));
}

void SocialDemo::OnTopScore(Ref<ScoreArray> scores)
{
    // The order matters: the length is read only from an array that exists, and element 0 only
    // when there is one. All three cases count as an empty board.
    if (!scores || scores->Length() == 0 || !(*scores)[0])
    {
        Log(std::string("social: leaderboard ") + kBoard + " has no scores");
        return;
    }
    Log(std::string("social: leaderboard ") + kBoard + " top " + std::to_string((*scores)[0]->get_value()));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SocialDemo, "", "SocialDemo")
{
    using T = game::SocialDemo;
    c.Method("Start", &T::Start, Private);
    c.Method("OnAuthenticated", &T::OnAuthenticated, Private);
    c.Method("OnScoreReported", &T::OnScoreReported, Private);
    c.Method("OnTopScore", &T::OnTopScore, Private);
}

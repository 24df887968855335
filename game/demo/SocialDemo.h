#pragma once
// The demo's social script: signs the local player in, reports a score to the demo's
// leaderboard and reads the board's top score back, one log line per answer.
#include "api/Behaviours.h"
#include "api/social/Social.h"
#include "objrt/prelude.h"

namespace game
{
class SocialDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SocialDemo, VantaEngine::RiziBehaviour)

public:
    static constexpr const char* kBoard = "demo.board";
    static constexpr int64_t kScore = 4242;

    void Start();
    void OnAuthenticated(bool success);
    void OnScoreReported(bool success);
    void OnTopScore(objrt::Ref<VantaEngine::SocialPlatforms::ScoreArray> scores);
};
}

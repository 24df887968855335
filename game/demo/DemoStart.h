#pragma once
// The demo level's start script: starts the game's services as the game's boot does,
// counts the demo's starts in the player preferences and leaves one line in the
// game's log, which the service host saves.
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class DemoStart : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DemoStart, VantaEngine::RiziBehaviour)

public:
    // The player preference that counts the demo's starts.
    static constexpr const char* kStartsKey = "DemoStarts";

    void Start();
};
}

#pragma once
// The event screens' tests on the dungeon screens' fixture: the battle confirmation, the
// stamina bar and the header prefabs, and the player's server time at the host's clock.
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "tests/dungeons/DungeonsTestSupport.h"

namespace events_test
{
using namespace dungeons_test;

class EventsFixture : public DungeonsFixture
{
protected:
    void SetUp() override
    {
        DungeonsFixture::SetUp();
        if (HasFatalFailure())
            return;
        Prefab("BattleConfirmScene");
        Ref<VE::GameObject> stamina = Prefab("StaminaBarLayer");
        stamina->AddComponent<game::StaminaBarLayerHandler>();
        Prefab("HeaderLayer");
        Player()->set_server_time(static_cast<double>(Now()));
    }
    static int64_t Now() { return game::GameUtility::GetCurrentServerTime(); }
};
} // namespace events_test

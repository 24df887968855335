#pragma once
// The development level's buttons: each opens a screen nothing in the game opens.
#include "api/Behaviours.h"

namespace game
{
class DevScreensHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DevScreensHandler, VantaEngine::RiziBehaviour)

public:
    void OnMainMenuClicked();
    void OnCodeClicked();
    void OnFriendsClicked();
    void OnAlliesClicked();
    void OnInviteClicked();
    // The gift panel as a layer of its own, at its home state.
    void OnGiftsClicked();
    // The older news popup over the broadcast letters.
    void OnOldNewsClicked();
    // The battle's menu layer, outside a battle: a battle without a level record stands
    // for the quest the player is on (its zone, stage and wave path); a player without a
    // fight's result gets one listing up to four units of the squad in use.
    void OnBattleMenuClicked();
    static constexpr int32_t kSeededUnits = 4;

private:
    void SeedBattleResult();
};
}

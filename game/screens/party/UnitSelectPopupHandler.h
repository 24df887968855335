#pragma once
// The unit choice of a battle.
// The popup service opens it and calls its initialisation. Until the unit screens
// fill it in, it shows the saved current squad in a squad row and its confirm
// starts the dungeon's battle with that squad: the energy is paid, the start record
// written and "BattleScene" entered.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MDungeonData;
class PlayerSquadData;
class BattleSetupSquadListHandler;

class UnitSelectPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSelectPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Raised with no arguments when the popup closes.
        objrt::Ref<UlviAction> OnUnitSelectPopupCloseEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSelectPopupHandler>(); }

    objrt::Ref<BattleSetupSquadListHandler> m_squadListHandler;
    objrt::Ref<PlayerSquadData> m_squadData;
    objrt::Ref<MDungeonData> m_dungeonData;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void InitPopupwithData(bool isPvp) { InitPopupwithData(isPvp, nullptr); }
    void InitPopupwithData(bool isPvp, objrt::Ref<MDungeonData> p_dungeonData);
    // The first squad as saved goes into the dungeon's battle.
    void OnConfirmClicked();
};
}

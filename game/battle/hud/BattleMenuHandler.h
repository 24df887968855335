#pragma once
// The battle HUD of the current battle.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BattleMenuHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleMenuHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // The battle's counters the HUD shows: gold and souls collected.
        int32_t UserCurrentGold;
        int32_t UserCurrentSoul;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleMenuHandler>(); }

    // The last avatar icon mask handed over, and the unit it was for.
    int32_t m_lastAvatarMask;
    objrt::Ref<VantaEngine::GameObject> m_lastAvatarUnit;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Hands the icon mask to the avatar button of the unit's formation slot.
    objrt::Coro startAvatarBuff(int32_t mask, objrt::Ref<VantaEngine::GameObject> unit);
    // Slide the HUD's panels in or out.
    virtual void showUI() {}
    virtual void hideUI() {}
    // Shows the counters again; the HUD's top bar draws them.
    virtual void updateTopUI() {}

    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    // The battle flow's calls; the HUD's panels answer them.
    virtual void initBattleUI(objrt::Ref<Units> /*playerUnits*/, bool /*isTutorial*/, bool /*isStageCleared*/) {}
    virtual void onBattleStart() {}
    virtual void enableProceedButton(bool /*enable*/) {}
    virtual objrt::Coro updateWaveInfoFlow();
    virtual objrt::Coro onEnterBattleFlow(objrt::Ref<Units> livingPlayers);
    virtual void onExitBattle(objrt::Ref<Units> /*comboUnits*/, bool /*battleEnd*/) {}
    virtual void onHeroicRushQueued(objrt::Ref<VantaEngine::GameObject> /*unit*/) {}
    virtual void onCancelHeroicRush(objrt::Ref<VantaEngine::GameObject> /*unit*/) {}
    // The avatar row's combo feedback, by formation index.
    virtual void onVoidClick(int32_t /*formationIndex*/) {}
    virtual bool canCancelSelectedAvatar(int32_t /*formationIndex*/) { return false; }
    virtual void onCancelCombo(objrt::Ref<Units> /*units*/) {}
    virtual void selectPlayerAvatar(int32_t /*formationIndex*/, int32_t /*selected*/) {}
    virtual void unSelectePlayerAvatar(int32_t /*formationIndex*/) {}
    virtual void onComboFormed(int32_t /*formationIndex*/) {}
    virtual void clearComboIndicator() {}
};
}

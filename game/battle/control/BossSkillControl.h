#pragma once
// The boss-skill showcase battle: a scene of its own that starts the game's
// services, reads the master data and the player from disk, puts five player units
// built from the scene's base data against one boss, walks them in and then plays
// the boss's passive skills, normal attack or death one at a time, as the scene's
// panel asks.
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
class AudioClip;
}

namespace game
{
class MPlayerBaseDataContainer;

class BossSkillControl : public BattleControl
{
    OBJRT_CLASS(BossSkillControl, BattleControl)

public:
    objrt::Ref<VantaEngine::AudioClip> m_bgmClip;
    objrt::Ref<VantaEngine::GameObject> m_bossUnit;

    void ctor() { BattleControl::ctor(); }
    // Starts the game's services every time, then registers the manager object.
    void Awake();
    void init() override;
    void onEpicDeathTriggered(objrt::Ref<UlviBase::Task> epicDeathTask) override;
    // One boss action appended to the battle list, which starts again when it had run empty.
    void addPassiveTask(int32_t index);
    void addAttackTask();
    void addDeathTask();
    objrt::Coro loadingFlow();
    objrt::Coro initUnitsFlow();
    objrt::Coro resetPosFlow();
    objrt::Ref<VantaEngine::GameObject> get_bossUnit() { return m_bossUnit; }

private:
    void Queue(objrt::Ref<UlviBase::Task> task);
};

// The showcase's unit handler: five player units of the scene's base data and the boss.
class BossSkillUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(BossSkillUnitHandler, BattleUnitHandler)

public:
    using Ids = System::Collections::Generic::List<int32_t>;

    int32_t m_bossFormationID;
    objrt::Ref<MPlayerBaseDataContainer> m_playerDatacContainer;
    int32_t m_bossID;
    objrt::Ref<Ids> m_bossIDList;

    void ctor();
    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool addToUnitList) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;
};
}

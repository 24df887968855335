#pragma once
// The builders of a battle's loading plan, one per kind of battle (quest, arena,
// the tutorial boss fight, and the test battles of the test scenes): each assembles
// both sides' unit definitions for the battle controllers and returns the ordered
// list of unstarted tasks that load what the battle shows. Unit models are loaded
// once per display model, one batch per step; the first step also loads the item
// icons, effect sounds, music, terrain and effect prefabs side by side.
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
class GameObject;
}

namespace game
{
class BattleData;
class MUnitData;
class Unit;
class UnitData;

enum class COMBO_BUFF_TYPE : int32_t
{
    ATK_BUFF = 0,
    DEF_BUFF = 1,
    REC_BUFF = 2,
    DEX_BUFF = 3,
    COUNT = 4,
};

class BattleAssetLoadingService : public UlviBase::CSingleton
{
    OBJRT_CLASS(BattleAssetLoadingService, UlviBase::CSingleton)

public:
    using ComboMap = System::Collections::Generic::Dictionary<COMBO_BUFF_TYPE, int32_t>;
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    using UnitDataList = System::Collections::Generic::List<objrt::Ref<UnitData>>;
    using Waves = System::Collections::Generic::List<objrt::Ref<UnitDataList>>;
    using Records = System::Collections::Generic::List<objrt::Ref<MUnitData>>;
    using Units = System::Collections::Generic::List<objrt::Ref<Unit>>;

    objrt::Ref<BattleData> m_battleData;

    objrt::Ref<BattleData> get_battleSetupData() { return m_battleData; }
    // The combo buffs of the last "combo_data" record; each 10 without master data
    // or records; null (with an error line) without the table.
    static objrt::Ref<ComboMap> generateComboMap();

protected:
    // Adds the record unless one of the same display model is listed.
    static void AddRecord(objrt::Ref<Records> records, objrt::Ref<MUnitData> record);
    // One definition per unit of the formation, in its slot; records added and
    // icons queued.
    static void AddPlayerUnits(objrt::Ref<Units> formation, objrt::Ref<UnitDataList> side, objrt::Ref<Records> records);
    // The unit batches, the first sharing its step with the other assets.
    static objrt::Ref<Tasks> Finish(objrt::Ref<Tasks> unitTasks, objrt::Ref<UlviBase::Task> others);
    static void AddAll(objrt::Ref<UlviBase::Task> parallel, objrt::Ref<Tasks> tasks);
};

class PVEAssetLoadingService : public BattleAssetLoadingService
{
    OBJRT_CLASS(PVEAssetLoadingService, BattleAssetLoadingService)

public:
    objrt::Ref<UnitDataList> m_playerUnitList;
    objrt::Ref<Waves> m_mobUnitList;
    uint32_t m_coinReward;
    objrt::Ref<ComboMap> m_comboBuffMap;

    objrt::Ref<Tasks> generateLoadingTask();
    objrt::Ref<Tasks> generateTestLoadingTask(objrt::Ref<VantaEngine::GameObject> battleManager);
    void increaseCoinReward(int32_t coin) { m_coinReward += static_cast<uint32_t>(coin); }
    // The quest's end for analytics: its dungeon, won or not, and the coins won (none
    // when the player lost or quit).
    void onPlayerQuitBattle(bool isPlayerWin);
    objrt::Ref<UnitDataList> get_playerUnits() { return m_playerUnitList; }
    objrt::Ref<Waves> get_mobUnits() { return m_mobUnitList; }
    objrt::Ref<ComboMap> get_comboBuffMap() { return m_comboBuffMap; }
};

class PVPAssetLoadingService : public BattleAssetLoadingService
{
    OBJRT_CLASS(PVPAssetLoadingService, BattleAssetLoadingService)

public:
    objrt::Ref<UnitDataList> m_playerUnitList;
    objrt::Ref<UnitDataList> m_opponentUnitList;

    objrt::Ref<Tasks> generateLoadingTask();
    objrt::Ref<Tasks> generateTestLoadingTask(objrt::Ref<VantaEngine::GameObject> battleManager);
    objrt::Ref<UnitDataList> get_playerUnits() { return m_playerUnitList; }
    objrt::Ref<UnitDataList> get_opponentUnits() { return m_opponentUnitList; }
};

class BossFightAssetLoadingService : public BattleAssetLoadingService
{
    OBJRT_CLASS(BossFightAssetLoadingService, BattleAssetLoadingService)

public:
    using Ids = System::Collections::Generic::List<int32_t>;

    objrt::Ref<Ids> m_playerIDList;
    objrt::Ref<Ids> m_mobIDList;
    objrt::Ref<UnitDataList> m_playerUnitList;
    objrt::Ref<UnitDataList> m_mobUnitList;
    objrt::Ref<ComboMap> m_comboBuffMap;

    void ctor();
    objrt::Ref<Tasks> generateLoadingTask();
    objrt::Ref<UnitDataList> get_playerUnits() { return m_playerUnitList; }
    objrt::Ref<UnitDataList> get_mobUnits() { return m_mobUnitList; }
    objrt::Ref<ComboMap> get_comboBuffMap() { return m_comboBuffMap; }
};
}

#pragma once
// The battle's unit handler on the battle manager object: each side's units by
// formation slot (in insertion order; a unit assigned over its slot keeps the
// place), the lists and checks built from them, and the battle-wide unit
// operations of the flow states: status triggers, passive buffs, waiting for
// every unit and removing units. The battle kinds' handlers build the units.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MobData;
class UnitData;
enum class MobType : int32_t;

class BattleUnitHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleUnitHandler, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using UnitIds = System::Collections::Generic::List<int32_t>;
    using UnitMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<UnitMap> m_playerUnitsMap;
    objrt::Ref<UnitMap> m_opponentUnitsMap;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Both maps empty.
    void Start();
    // Both maps emptied and dropped.
    void OnDestroy();

    // Unit building: the battle kinds' handlers.
    virtual objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData>) { return nullptr; }
    virtual objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData>, int32_t) { return nullptr; }
    virtual objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData>, bool) { return nullptr; }
    virtual objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData>, int32_t, bool) { return nullptr; }
    // A revived enemy of the definition over the slot; none here.
    virtual objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<MobData>, int32_t) { return nullptr; }
    virtual objrt::Coro loadPlayerFlow();
    virtual objrt::Coro loadOpponentFlow(int32_t stageIndex);

    objrt::Ref<UnitMap> get_playerUnitsMap() { return m_playerUnitsMap; }
    objrt::Ref<UnitMap> get_opponentUnitsMap() { return m_opponentUnitsMap; }

    // Lists, each built fresh in map order.
    objrt::Ref<Units> get_playerUnitsList();
    objrt::Ref<Units> get_opponentUnitsList();
    objrt::Ref<Units> get_allUnitsList();
    objrt::Ref<Units> get_activePlayerList();
    objrt::Ref<Units> get_activeOpponentList();
    objrt::Ref<Units> get_allActiveUnitList();
    objrt::Ref<UnitIds> get_playerUnitIDList();
    objrt::Ref<UnitIds> get_opponentUnitIDList();
    objrt::Ref<Units> getUnitList(UNIT_SIDE isOpponent);
    // The side's map itself.
    virtual objrt::Ref<UnitMap> getUnitMap(UNIT_SIDE isOpponent);

    objrt::Ref<VantaEngine::GameObject> getUnitFromFormationIndex(UNIT_SIDE unitSide, int32_t formationIndex);
    bool areAllUnitsInKOState(UNIT_SIDE isOpponent);
    objrt::Ref<VantaEngine::GameObject> getValidReceiver(UNIT_SIDE isOpponent);
    int32_t GetTotalPlayerHP();
    int32_t GetTotalEnemyHP();
    void triggerOverTimeEffect(Trigger_Point triggerPoint);
    objrt::Coro triggerOverTimeEffectFLow(Trigger_Point triggerPoint);
    // Applies the passive buffs of the side's living units, waiting for them all.
    objrt::Coro applyPassiveBuffFlow(UNIT_SIDE unitSide);
    objrt::Ref<UlviBase::Task> waitForAllUnitsMoveBackFinishTask();
    objrt::Ref<UlviBase::Task> waitForAllUnitsFinishedTask();
    // Takes the unit out of its map; it is destroyed once its tasks are done.
    void removeUnit(objrt::Ref<VantaEngine::GameObject> unit);
    // A task destroying every unit of the side, then emptying the side's map.
    objrt::Ref<UlviBase::Task> removeAllUnitTask(UNIT_SIDE unitSide);

    // Target choice: the battle's target rules.
    virtual objrt::Ref<Units> getTarget(objrt::Ref<VantaEngine::GameObject> owner, int32_t targetType,
                                        bool includeKOUnit, bool isMultipleTarget);
    virtual objrt::Ref<Units> getTauntingTarget(objrt::Ref<VantaEngine::GameObject> owner, bool isMultipleTarget);
    virtual objrt::Ref<VantaEngine::GameObject> getRandomTarget(objrt::Ref<VantaEngine::GameObject> owner);
    // The foremost, middle (else back) and rearmost occupied column of a side;
    // one unit (the owner's row for enemies, a random one for allies) unless
    // several are asked for.
    objrt::Ref<Units> getFrontTarget(objrt::Ref<VantaEngine::GameObject> owner, bool isAlly, bool isMultipleTarget,
                                     bool includeKOUnit);
    objrt::Ref<Units> getMiddleTarget(objrt::Ref<VantaEngine::GameObject> owner, bool isAlly, bool isMultipleTarget,
                                      bool includeKOUnit);
    objrt::Ref<Units> getBackTarget(objrt::Ref<VantaEngine::GameObject> owner, bool isAlly, bool isMultipleTarget,
                                    bool includeKOUnit);
    // The one unit first under the comparer (equal values: the lower slot).
    template <class T>
    objrt::Ref<Units> getTargetWithComparer(objrt::Ref<VantaEngine::GameObject> owner, bool isAlly, bool includeKOUnit);
    objrt::Ref<Units> getCounterElementTargetList(objrt::Ref<VantaEngine::GameObject> owner);
    objrt::Ref<Units> getRowTargetList(objrt::Ref<VantaEngine::GameObject> owner);

    // Decorations of a unit built from its prefab: projectiles, after-images,
    // vanish and death effects, HP bar, shadow, running trail, target marker and
    // the elite and boss scale. A resource that is not there is left out.
    objrt::Ref<VantaEngine::GameObject> generateProjectile(objrt::Ref<VantaEngine::GameObject> prefab,
                                                           objrt::Ref<VantaEngine::GameObject> owner);
    void addAttackMoveControl(objrt::Ref<VantaEngine::GameObject> unit, objrt::Ref<UnitData> unitData);
    void addVanishEffect(objrt::Ref<VantaEngine::GameObject> unit);
    void addDeathEffect(objrt::Ref<VantaEngine::GameObject> unit);
    void updateHPBarInfo(objrt::Ref<VantaEngine::GameObject> unit);
    void addHPBar(objrt::Ref<VantaEngine::GameObject> unit);
    void addShadow(objrt::Ref<VantaEngine::GameObject> unit);
    void addRunningTrial(objrt::Ref<VantaEngine::GameObject> unit);
    void addCrossHair(objrt::Ref<VantaEngine::GameObject> unit);
    void updateMob(objrt::Ref<VantaEngine::GameObject> unit, MobType type);

    // Steps of the operations above.
    objrt::Coro waitForUnitFinishMoveBackFlow(objrt::Ref<UlviBase::LinkListTask> task);
    objrt::Coro waitForUnitFinishFlow(objrt::Ref<UlviBase::LinkListTask> task);
    objrt::Coro destroyUnitFlow(objrt::Ref<VantaEngine::GameObject> unit);
    objrt::Coro removeUnitFlow(objrt::Ref<VantaEngine::GameObject> unit);
    objrt::Coro clearMapFlow(UNIT_SIDE unitSide);

private:
    objrt::Ref<Units> ColumnTarget(objrt::Ref<VantaEngine::GameObject> owner, bool isAlly, bool isMultipleTarget,
                                   bool includeKOUnit, const int32_t* columns, int32_t columnCount);
};

// Comparers of the extreme HP and MP rules: 1 when rhs comes first, else -1.
class SortUnitByHighestHP : public System::Object
{
    OBJRT_CLASS(SortUnitByHighestHP, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<VantaEngine::GameObject> lhs, objrt::Ref<VantaEngine::GameObject> rhs);
};
class SortUnitByHighestMP : public System::Object
{
    OBJRT_CLASS(SortUnitByHighestMP, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<VantaEngine::GameObject> lhs, objrt::Ref<VantaEngine::GameObject> rhs);
};
class SortUnitByLowestHP : public System::Object
{
    OBJRT_CLASS(SortUnitByLowestHP, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<VantaEngine::GameObject> lhs, objrt::Ref<VantaEngine::GameObject> rhs);
};
class SortUnitByLowestMP : public System::Object
{
    OBJRT_CLASS(SortUnitByLowestMP, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<VantaEngine::GameObject> lhs, objrt::Ref<VantaEngine::GameObject> rhs);
};
}

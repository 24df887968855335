#pragma once
// The battle state of one unit, a component of its game object: its definition,
// current HP and MP, its 31 combat attributes with their statuses, its status
// groups, flags and counters. HP and MP change only here, and every change raises
// the shared event of its kind with the unit; the combat values are read here
// with the floors and caps the formulas rely on.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/KeptLookups.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitAttributes.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class BattleUnitView;
class DamageInfo;
class HpBarHandler;

enum class UNIT_SIDE : int32_t
{
    PLAYER = 0,
    OPPONENT = 1,
};

enum class Debuff_Type : int32_t
{
    NONE = -1,
    POISON = 0,
    WEAKNESS = 1,
    STUN = 2,
    SILENCE = 3,
    INJURY = 4,
    CONFUSION = 5,
    SLOW = 6,
    SICKNESS = 7,
    BLIND = 8,
    BURN = 9,
    CRIPPLE = 10,
    COUNT = 11,
};

class BattleUnitData : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleUnitData, VantaEngine::RiziBehaviour)

public:
    using Attributes = System::Collections::Generic::List<objrt::Ref<UnitAttribute>>;
    using Groups = System::Collections::Generic::List<objrt::Ref<OverTimeGroup>>;
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    struct Statics
    {
        // Raised after every HP or MP change of any unit, with the unit.
        objrt::Ref<UlviAction> OnHPChanged;
        objrt::Ref<UlviAction> OnMPChanged;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleUnitData>(); }

    objrt::Ref<UnitData> m_unitData;
    int32_t m_formationID;
    // Declared with the battle state and read by nothing (the current HP is m_HP).
    int32_t m_currentHP;
    int32_t m_unitID;
    // Fixed factors; only the defence divisor and the random spread are read.
    float m_baseRecoverMultiplier;
    float m_baseDefenseModifier;
    float m_baseCriticalModifier;
    float m_baseHPRecoverModifier;
    float m_baseMPRecvoerModifier;
    float m_baseRandomDamageFloor;
    float m_baseRandomDamageCelin;
    float m_baseMinDamagePercent;
    float m_attackAnimationDuration;
    objrt::Bool m_isHeroicRushTriggered;
    objrt::Ref<Groups> m_statusGroupList;
    objrt::Ref<MaxHPAttribute> MaxHP;
    objrt::Ref<PrimaryAttribute> MaxMP;
    objrt::Ref<AtkAttribute> ATK;
    objrt::Ref<DefAttribute> DEF;
    objrt::Ref<DexAttribute> DEX;
    objrt::Ref<RecAttribute> REC;
    objrt::Ref<UnitAttribute> HitAccuracy;
    objrt::Ref<UnitAttribute> Dodge;
    objrt::Ref<UnitAttribute> CriticalChance;
    objrt::Ref<UnitAttribute> CriticalDmg;
    objrt::Ref<Attributes> DebuffResists;
    objrt::Ref<PrimaryAttribute> Speed;
    objrt::Ref<DependAttribute> MPDrain;
    objrt::Ref<DependAttribute> HPDrain;
    objrt::Ref<DependAttribute> MPGainOnBattleEnd;
    objrt::Ref<DependAttribute> HPGainOnBattleEnd;
    objrt::Ref<DependAttribute> MPGainWhenHitted;
    objrt::Ref<DependAttribute> MPGainOnTargetKO;
    objrt::Ref<DependAttribute> HPGainWhenHitted;
    objrt::Ref<UnitAttribute> ElementWeaknessBonus;
    objrt::Ref<UnitAttribute> ComboCoolDownReduction;
    // Never created: no element reduces damage per unit. Kept after the stats the
    // base data shares, which register as one block.
    objrt::Ref<Attributes> ElementDamageReductions;
    int32_t m_HP;
    int32_t m_MP;
    float m_MpHpGainPer10Rec;
    float m_ComboCooldownPer10Rec;
    UNIT_SIDE m_unitSide;
    objrt::Bool m_isMob;
    // Unset: the battle's manager is reached through the battle service.
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<Units> m_myKillerList;
    objrt::Bool m_dodgedAttack;
    int32_t m_hitCounter;
    int32_t m_overKillHitCounter;
    uint32_t m_activatedComboSkillID;
    objrt::Ref<VantaEngine::GameObject> m_normalProjectile;
    objrt::Ref<VantaEngine::GameObject> m_heroicProjectile;

    void ctor();

    // Identity and definition.
    objrt::Ref<UnitData> get_unitData() { return m_unitData; }
    void set_unitData(objrt::Ref<UnitData> value) { m_unitData = value; }
    int32_t get_UnitID() { return m_unitID; }
    int32_t get_formationIndex() { return m_formationID; }
    void set_formationIndex(int32_t value) { m_formationID = value; }
    UNIT_SIDE get_unitSide() { return m_unitSide; }
    void set_unitSide(UNIT_SIDE value) { m_unitSide = value; }
    bool get_isMob() { return m_isMob; }
    void set_isMob(bool value) { m_isMob = value; }
    virtual ELEMENT_TYPE get_elementType() { return m_unitData->get_unitBaseData()->get_elementType(); }
    Attack_Type get_attackType() { return m_unitData->get_unitBaseData()->get_attackType(); }
    // Builds the attributes over the definition's base data (base values are the
    // subclass's) and reads the recovery shares from the game variables. A
    // definition without base data or with fewer than 11 resistances raises an
    // ArgumentException and builds nothing.
    virtual void init(objrt::Ref<UnitData> unitData);
    // The task applying the unit's passive buffs at a wave start; none here.
    virtual objrt::Ref<UlviBase::Task> generatePassiveBuffTask() { return nullptr; }
    void initDynamicStates();
    void resetUnitStatus() {}

    // HP and MP; every change raises its event.
    void increaseHP(int32_t amount);
    void deductHP(int32_t amount, bool keepAlive);
    void setHP(float fraction);
    void setHP(int32_t value);
    void OnMaxHpChanged(float before, float after);
    void increaseMP(int32_t amount);
    void deductMP(int32_t amount);
    void setMP(float fraction);
    void setMP(int32_t value);
    void resetMP();
    int32_t get_HP();
    int32_t get_MP();
    // The maxima's values floored (morvaFloor); without an attribute a NullReferenceException.
    int32_t get_maxHp() { return MorvaUtility::morvaFloor(UnitAttribute::ValueWithoutContext(*MaxHP)); }
    int32_t get_maxMP() { return MorvaUtility::morvaFloor(UnitAttribute::ValueWithoutContext(*MaxMP)); }
    float get_HPPercent() { return static_cast<float>(m_HP) / static_cast<float>(get_maxHp()); }
    float get_MPPercent() { return static_cast<float>(m_MP) / static_cast<float>(get_maxMP()); }
    // The maximum HP is at least 1, so the HP left alone decides; the maximum is
    // still read when it has statuses, as each read rolls their chances.
    bool get_isKOed() { return MaxHP && MaxHP->get_noStatus() ? m_HP < 1 : get_HP() < 1; }

    // Combat values for the hit being computed (null outside a hit).
    float getAtk();
    float getAtkWithRandom(objrt::Ref<DamageInfo> info);
    float getDefDamageReduction(objrt::Ref<DamageInfo> info);
    float getRecover(objrt::Ref<DamageInfo> info);
    int32_t getDex(objrt::Ref<DamageInfo> info);
    int32_t getAccuracy(objrt::Ref<DamageInfo> info);
    int32_t getDodge(objrt::Ref<DamageInfo> info);
    float getCriticalChance(objrt::Ref<DamageInfo> info);
    float getCritcalDamage(objrt::Ref<DamageInfo> info);
    float get_criticalModifier();
    float getAttackMoveInSpeed(objrt::Ref<DamageInfo> info);
    float getElementWeaknessBonus(objrt::Ref<DamageInfo> info);
    // The factor left of incoming damage after the damage-reduction statuses.
    float getDmgReduction(objrt::Ref<DamageInfo> info);
    bool isDebuffResisted(Debuff_Type type, objrt::Ref<DamageInfo> info);
    float getComboCoolDownReduction(objrt::Ref<DamageInfo> info);
    int32_t getMPDrainPerAttack(objrt::Ref<DamageInfo> info);
    int32_t getMPGainOnTargetKO(objrt::Ref<DamageInfo> info);
    int32_t getMPGainWhenHitted(objrt::Ref<DamageInfo> info);
    int32_t getMPGainOnBattleEnd(objrt::Ref<DamageInfo> info);
    int32_t getHPGainOnBattleEnd(objrt::Ref<DamageInfo> info);
    int32_t getHPdrainPerAttack(objrt::Ref<DamageInfo> info);
    int32_t getHPGainWhenHitted(objrt::Ref<DamageInfo> info);
    float get_minDamagePercent();
    float get_HPRecoverBonus() { return 0; }
    float get_MPRecoverBonus() { return 0; }

    // Status groups: the unit's group of a class, created and kept when missing.
    template <class T> objrt::Ref<T> getStatusOverTimeGroup()
    {
        if (!m_statusGroupList)
            m_statusGroupList = objrt::New<Groups>();
        objrt::Ref<T> found = nullptr;
        // By index, as the list is read several times a hit; the first group of the
        // class (or of a class below it) is the unit's.
        Groups& groups = *m_statusGroupList;
        objrt::ClassInfo* const klass = T::StaticClass();
        const int32_t count = groups.get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            OverTimeGroup* group = groups.get_Item(i).Get();
            if (group && (group->klass() == klass || group->klass()->IsSubclassOf(klass)))
            {
                found = objrt::Ref<T>::FromRaw(group);
                break;
            }
        }
        if (!found)
        {
            found = objrt::New<T>();
            m_statusGroupList->Add(found);
        }
        found->set_owner(get_gameObject());
        return found;
    }
    template <class T> void addStatusOverTime(objrt::Ref<OverTimeEffectData> data)
    {
        getStatusOverTimeGroup<T>()->add(data);
    }
    // Every group reacts to the trigger point, in list order.
    void triggerStatusOverTime(Trigger_Point point, objrt::Ref<DamageInfo> info);
    // The coroutines below do their whole work when first resumed, yield once
    // and end; the two ticks end at once, without work, for a knocked-out unit.
    objrt::Coro triggerStatusOverTimeFlow(Trigger_Point point, objrt::Ref<DamageInfo> info);
    // The start-of-action tick: the groups and attributes that protect or serve
    // the unit between its actions count down.
    objrt::Coro updateUnitStatusOverTimesStartTurnFlow();
    // The end-of-action tick: the rest count down (maximum MP never does).
    objrt::Coro updateUnitStatusOverTimesEndTurnFlow();
    // Removes every status that counts down (between waves).
    void removeTurnBaseStatus();
    objrt::Coro removeTurnBaseStatusFlow();
    // Removes every status (knock-out, end of battle).
    void removeAllStatus();
    objrt::Coro removeAllStatusFlow();
    bool get_isTaunting();
    bool get_isBurn();
    bool get_isConfused();
    bool get_isPoisoned();
    bool get_isSilenced();
    bool get_isStunned();
    bool get_isDefenceIgnored();
    bool get_isEnergyFieldIgnored();

    // Other properties.
    float get_attackAnimationDuration() { return m_attackAnimationDuration; }
    void set_attackAnimationDuration(float value) { m_attackAnimationDuration = value; }
    bool get_isHeroicRushTriggered() { return m_isHeroicRushTriggered; }
    void set_isHeroicRushTriggered(bool value) { m_isHeroicRushTriggered = value; }
    objrt::Ref<Units> get_myKillerList();
    void set_myKillerList(objrt::Ref<Units> value) { m_myKillerList = value; }
    bool get_dodgedAnAttack() { return m_dodgedAttack; }
    void set_dodgedAnAttack(bool value) { m_dodgedAttack = value; }
    int32_t get_hitCounter() { return m_hitCounter; }
    void set_hitCounter(int32_t value) { m_hitCounter = value; }
    int32_t get_overKillHitCounter() { return m_overKillHitCounter; }
    void set_overKillHitCounter(int32_t value) { m_overKillHitCounter = value; }
    uint32_t get_activatedComboSkillID() { return m_activatedComboSkillID; }
    void set_activatedComboSkillID(uint32_t value) { m_activatedComboSkillID = value; }
    objrt::Ref<VantaEngine::GameObject> get_normalProjectile() { return m_normalProjectile; }
    void set_normalProjectile(objrt::Ref<VantaEngine::GameObject> value) { m_normalProjectile = value; }
    objrt::Ref<VantaEngine::GameObject> get_heroicProjectile() { return m_heroicProjectile; }
    void set_heroicProjectile(objrt::Ref<VantaEngine::GameObject> value) { m_heroicProjectile = value; }

private:
    // The one-element argument array of this unit's HP and MP events, made once: it
    // only ever holds the unit itself.
    objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> m_raiseArgs;
    // The unit's view and its HP bar's handler, asked for on every HP change.
    VantaEngine::KeptComponent<BattleUnitView> m_keptView;
    VantaEngine::KeptComponent<HpBarHandler> m_keptBarHandler;
    void Raise(const objrt::Ref<UlviAction>& event);
    [[gnu::noinline]] void MakeRaiseArgs();
    // The attributes both removals act on, in their order.
    template <class Each> void ForRemovableAttributes(Each each);
    void RefreshStatusIcons();
    void HPChanged();
    void MPChanged();
    // The MP or HP gain of a drain or gain attribute with the recovery share.
    int32_t GainWithRecovery(const objrt::Ref<DependAttribute>& attribute, const objrt::Ref<UnitAttribute>& pool,
                             objrt::Ref<DamageInfo> info);
};
}

#pragma once
// The status-effect groups of a unit: one group object per kind of status, each
// holding its own copies of the records it is given, counting them down once
// per action of its owner and, for some kinds, acting at one trigger point of
// an attack (a burn at the end of the owner's action, a shield before a hit
// lands, a reflection after the owner was hit).
#include "api/GameObject.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/plugins/UlviAction.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class DamageInfo;
class Debuff;

// The moments of an attack at which groups act; callers raise single flags.
enum class Trigger_Point : int32_t
{
    NONE = 0,
    PRE_RECOVER = 1,
    PRE_DO_DAMAGE = 2,
    POST_DO_DAMAGE = 4,
    PRE_HITTED = 8,
    PRE_DAMAGE_SUFFERED = 16,
    POST_DAMAGE_SUFFERED = 32,
    ON_KO = 64,
    ON_TARGET_KO = 128,
    END_TURN = 256,
    ON_TARGET_HITTED = 512,
    ON_ENTER_QUEST = 1024,
    ON_ENTER_BATTLE = 2048,
    ON_GET = 4096,
    POST_STRIKE = 8192,
    ALL = 65535,
};

class OverTimeGroup : public System::Object
{
    OBJRT_CLASS(OverTimeGroup, System::Object)

public:
    using Records = OverTimeEffectData::Records;

    objrt::Ref<Records> m_dataList;
    Trigger_Point m_triggerPoint;
    objrt::Ref<VantaEngine::GameObject> m_owner;
    objrt::Bool m_updateStartAction;
    // The list was full at the last refusal (its warning given).
    bool m_fullWarned;

    void ctor();
    objrt::Ref<VantaEngine::GameObject> get_owner() { return m_owner; }
    void set_owner(objrt::Ref<VantaEngine::GameObject> value) { m_owner = value; }
    bool get_isEmpty() { return !m_dataList || m_dataList->get_Count() < 1; }
    // True: counts down at the start of the owner's action; false: at its end.
    bool get_updateStartAction() { return m_updateStartAction; }
    objrt::Ref<Records> get_dataList() { return m_dataList; }

    // Stores a copy of the record at the end; nothing is merged or replaced. A record
    // without a turn to last, or one past a full list, is refused.
    virtual void add(objrt::Ref<OverTimeEffectData> data);
    virtual void removeAll();
    // Removes the records that count down (the permanent ones stay).
    virtual void removeAllTurnBaseStatus();
    virtual void trigger(Trigger_Point, objrt::Ref<DamageInfo>) {}
    virtual bool isTriggered(objrt::Ref<DamageInfo>) { return true; }
    // Counts every record down and drops those left without turns.
    virtual void updateTurn();

protected:
    // The group's clean-up once it is empty (nothing in the base).
    virtual void cleanUp() {}
    // Removes the looping effect of the name from the owner's status-effect pool.
    void removeLoopEffect(const char* name);
    // Raises the event with the owner's battle state, for the player's units only.
    void raiseForPlayerUnit(const objrt::Ref<UlviAction>& event);
    bool acts(Trigger_Point point) { return point == m_triggerPoint && !get_isEmpty(); }
};

// A group whose clean-up removes a looping effect and raises its event; the rest of the
// arguments are extra declarations (the groups that act on a trigger point declare it).
#define MORVA_OVERTIME_GROUP_DECL(Name, Event, ...)                                                                    \
    class Name : public OverTimeGroup                                                                                  \
    {                                                                                                                  \
        OBJRT_CLASS(Name, OverTimeGroup)                                                                               \
                                                                                                                       \
    public:                                                                                                            \
        struct Statics                                                                                                 \
        {                                                                                                              \
            objrt::Ref<UlviAction> Event;                                                                              \
            static void Init(Statics&) {}                                                                              \
        };                                                                                                             \
        static Statics& S() { return objrt::StaticsOf<Name>(); }                                                       \
        void ctor();                                                                                                   \
        void removeAll() override;                                                                                     \
        void removeAllTurnBaseStatus() override;                                                                       \
        void updateTurn() override;                                                                                    \
        __VA_ARGS__                                                                                                    \
                                                                                                                       \
    protected:                                                                                                         \
        void cleanUp() override;                                                                                       \
    };

// Hurts the owner at the end of its action by a share of its maximum HP.
#define MORVA_STATUS_GROUP_DECL(Name, Event)                                                                           \
    MORVA_OVERTIME_GROUP_DECL(Name, Event, void trigger(Trigger_Point point, objrt::Ref<DamageInfo> info) override;)
MORVA_STATUS_GROUP_DECL(BurnGroup, onBurnRemoved)
MORVA_STATUS_GROUP_DECL(PoisonGroup, onPoisonRemoved)
#undef MORVA_STATUS_GROUP_DECL

// Presence-only groups with a looping effect and a removal event.
MORVA_OVERTIME_GROUP_DECL(StunGroup, onStunRemoved)
MORVA_OVERTIME_GROUP_DECL(SilenceGroup, onSilenceRemoved)
MORVA_OVERTIME_GROUP_DECL(ConfusionGroup, onConfuseRemoved)
#undef MORVA_OVERTIME_GROUP_DECL

// Heals the owner (or restores its MP) at the end of its action.
class RecoverHPGroup : public OverTimeGroup
{
    OBJRT_CLASS(RecoverHPGroup, OverTimeGroup)

public:
    void ctor();
    void trigger(Trigger_Point point, objrt::Ref<DamageInfo> info) override;
};

class RecoverMPGroup : public OverTimeGroup
{
    OBJRT_CLASS(RecoverMPGroup, OverTimeGroup)

public:
    void ctor();
    void trigger(Trigger_Point point, objrt::Ref<DamageInfo> info) override;
};

// Heals the owner by a share of the damage it made.
class LeechHPGroup : public OverTimeGroup
{
    OBJRT_CLASS(LeechHPGroup, OverTimeGroup)

public:
    void ctor();
    void trigger(Trigger_Point point, objrt::Ref<DamageInfo> info) override;
};

// Burns the victims' MP and gives the owner a share of it.
class LeechMPGroup : public OverTimeGroup
{
    OBJRT_CLASS(LeechMPGroup, OverTimeGroup)

public:
    void ctor();
    void trigger(Trigger_Point point, objrt::Ref<DamageInfo> info) override;
};

// Applies its debuffs to the victims after every strike of the owner; its
// debuffs never count down.
class StatusOnStrikeGroup : public OverTimeGroup
{
    OBJRT_CLASS(StatusOnStrikeGroup, OverTimeGroup)

public:
    using Debuffs = System::Collections::Generic::List<objrt::Ref<Debuff>>;

    objrt::Ref<Debuffs> m_debuffList;

    void ctor();
    void trigger(Trigger_Point point, objrt::Ref<DamageInfo> info) override;
    // Merges the debuffs in: one debuff per class, whose records accumulate.
    void addDebuffList(objrt::Ref<Debuffs> debuffs);
    // The first debuff of exactly the sample's class in the list, or a new one
    // of that class appended.
    static objrt::Ref<Debuff> getDebuff(objrt::Ref<Debuffs> list, objrt::Ref<Debuff> sample);
};

// Strikes the attackers back after all hits of an attack on the owner.
class DmgReflectGroup : public OverTimeGroup
{
    OBJRT_CLASS(DmgReflectGroup, OverTimeGroup)

public:
    void ctor();
    void removeAll() override;
    void removeAllTurnBaseStatus() override;
    void updateTurn() override;
    void trigger(Trigger_Point point, objrt::Ref<DamageInfo> info) override;

protected:
    void cleanUp() override;
};

// Absorbs each hit before its damage is computed, oldest shield first.
class ShieldGroup : public OverTimeGroup
{
    OBJRT_CLASS(ShieldGroup, OverTimeGroup)

public:
    void ctor();
    void removeAll() override;
    void removeAllTurnBaseStatus() override;
    void updateTurn() override;
    void trigger(Trigger_Point point, objrt::Ref<DamageInfo> info) override;
    void removeBreakedShield();
    void removeAShield();
    // Removes the shield's looping effect once no shield is left.
    void tryRemoveEffect();
};

// The owner draws the attacks. Its effect goes only with a removal: a taunt that
// runs out by counting down keeps it until the next removal.
class TauntGroup : public OverTimeGroup
{
    OBJRT_CLASS(TauntGroup, OverTimeGroup)

public:
    void ctor();
    void removeAll() override;
    void removeAllTurnBaseStatus() override;

private:
    void removeEffectWhenEmpty();
};

class DmgReductionGroup : public OverTimeGroup
{
    OBJRT_CLASS(DmgReductionGroup, OverTimeGroup)

public:
    void ctor();
    // The total share of a hit that the group's records remove; energy fields
    // do not count against attackers that ignore them.
    virtual float getReduction(objrt::Ref<DamageInfo> info);
};

// True at the first record whose chance roll succeeds; each question rolls again.
class IgnoreDefGroup : public OverTimeGroup
{
    OBJRT_CLASS(IgnoreDefGroup, OverTimeGroup)

public:
    void ctor() { OverTimeGroup::ctor(); }
    bool isTriggered(objrt::Ref<DamageInfo> info) override;
};

class IgnoreEnergyFieldGroup : public OverTimeGroup
{
    OBJRT_CLASS(IgnoreEnergyFieldGroup, OverTimeGroup)

public:
    void ctor() { OverTimeGroup::ctor(); }
    bool isTriggered(objrt::Ref<DamageInfo> info) override;
};

// Orders records by their value, the smallest first.
class SortOverTimeDataValue : public System::Object
{
    OBJRT_CLASS(SortOverTimeDataValue, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<OverTimeEffectData> a, objrt::Ref<OverTimeEffectData> b);
};
}

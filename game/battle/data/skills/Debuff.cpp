/*
 * Applies a skill's debuffs to one target by two routes: the attribute debuffs add their records
 * as statuses of a single unit attribute, while the status debuffs put theirs into an over-time
 * group and then build the tasks that show the status. Both routes give up on a target that is
 * gone, has no battle data or is KOed, and both judge the records one by one. The status route
 * needs the list it is running in, because it appends the visible part to that list once it knows
 * that a record landed. The macros supply the constants of each class, and the registrations at
 * the end make the classes known to the object runtime.
 */
#include "game/battle/data/skills/Debuff.h"

#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/ui/Extensions.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::GameObject;

namespace
{
// Selects the attribute applyToAttribute works on. It travels as a plain int32_t because the enum
// is local to this file while the method is declared in the header.
enum AttributeSlot : int32_t
{
    kAccuracy,
    kDodge,
    kAtk,
    kRec,
    kDex,
    kDef,
};

// Hands back the unit's own attribute object, so a status added to the result lands on the unit
// itself.
Ref<UnitAttribute> AttributeOf(const Ref<BattleUnitData>& unit, int32_t slot)
{
    switch (slot)
    {
    case kAccuracy: return unit->HitAccuracy;
    case kDodge: return unit->Dodge;
    case kAtk: return unit->ATK;
    case kRec: return unit->REC;
    case kDex: return unit->DEX;
    // kDef shares the default branch, so a new slot without its own case would lower DEF without
    // any warning.
    default: return unit->DEF;
    }
}

// What a status debuff shows beside its looping effect.
enum class Extra
{
    None,
    OwnFlow,
    PoisonColour,
};

// The constants that set one status debuff apart inside StatusApply, filled in by the macro rows
// further down.
struct StatusKind
{
    Debuff_Type kind;
    // Must equal the name the matching group passes to removeLoopEffect when it runs empty, or the
    // loop would outlive the status: BurnDebuff and BurnGroup both use FXw_BurnFx.
    const char* effect;
    Unit_Relate_Pos_Type position;
    Extra extra;
    bool stunnedLook;
};

// The shared body of the status debuffs' applyFlow. It runs as a link of `parent` and extends that
// same list from within. `self` is a Ref held by the coroutine, which keeps the debuff alive until
// the flow ends. `event` points at the class's static slot, which is read only when the event is
// raised, so handlers added after the flow was created are called too.
template <class Group>
Coro StatusApply(Ref<Debuff> self, Ref<GameObject> target, Ref<UlviBase::LinkListTask> parent, StatusKind status,
                 Ref<UlviAction>* event, Ref<System::Collections::IEnumerator> extraFlow)
{
    // Tested when the flow runs and not when the task is built, since the target may be destroyed
    // or KOed in between.
    if (!Alive(target))
        co_return;
    Ref<BattleUnitData> unit = target->GetComponent<BattleUnitData>();
    if (!unit || unit->get_isKOed())
        co_return;
    bool applied = false;
    for (Ref<OverTimeEffectData> record : *self->get_dataList())
    {
        if (!record->get_canApply())
            continue;
        // Resistance is asked only after the record's own chance has held. With three records, one
        // failing its chance and one resisted, the third still lands and is enough to show the
        // status.
        if (unit->isDebuffResisted(status.kind, nullptr))
            continue;
        unit->addStatusOverTime<Group>(record);
        applied = true;
    }
    // However many records landed, the status is shown and the event raised once; if none did, the
    // list gets no second link.
    if (applied)
    {
        Ref<UlviBase::ParallelTasks> show =
            objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(UlviBase::Service::Get<BattleService>()));
        show->addTask(UlviBase::Task::Enumerator(target->GetComponent<LoopStatusEffectPool>()->addFlow(
            target, System::String::NewUtf8(status.effect), status.position)));
        if (extraFlow)
            show->addTask(UlviBase::Task::Enumerator(extraFlow));
        if (unit->get_unitSide() == UNIT_SIDE::PLAYER)
        {
            Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = Ref<System::Object>(unit);
            VantaExtensions::DelegateExtensions::InvokeEvent(*event, args);
        }
        if (status.stunnedLook)
            target->GetComponent<AnimationPlayer>()->stunned();
        // The tasks gathered above have not been started; they play when the list reaches them.
        // With a null parent they are never played.
        if (parent)
            parent->addTask(Ref<UlviBase::Task>(show));
    }
    // One frame passes here whether or not a record landed, while the early exits above end the
    // flow without it.
    co_yield nullptr;
}

// Each application needs a list of its own, because StatusApply adds to it while it is running.
Ref<UlviBase::LinkListTask> NewList()
{
    return objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(UlviBase::Service::Get<BattleService>()));
}
}

void Debuff::ctor()
{
    System::Object::ctor();
    m_debuffList = objrt::New<Records>();
}

// The record is shared and not copied, so a later change to it by the caller shows in this debuff
// as well.
void Debuff::addData(Ref<OverTimeEffectData> record)
{
    if (!m_debuffList)
        m_debuffList = objrt::New<Records>();
    m_debuffList->Add(record);
}

void Debuff::addDataList(Ref<Records> records)
{
    if (!records)
        return;
    if (!m_debuffList)
        m_debuffList = objrt::New<Records>();
    // `records` must not be this debuff's own list, which would grow while it is being walked.
    for (Ref<OverTimeEffectData> record : *records)
        m_debuffList->Add(record);
}

// The base puts nothing on the target. SilenceDebuff and StunDebuff pass this one-argument version
// as their extra flow, so for them it is just a one-frame task beside the looping effect.
Coro Debuff::applyFlow(Ref<GameObject>)
{
    co_yield nullptr;
}

// The attribute debuffs inherit this unchanged and differ in the virtual applyFlow it calls. The
// status debuffs replace it, because their flow has to be given the list it runs in.
Ref<UlviBase::Task> Debuff::generateApplyTask(Ref<GameObject> target)
{
    Ref<BattleUnitControl> control = target ? target->GetComponent<BattleUnitControl>() : nullptr;
    return objrt::New<UlviBase::Task>(UlviBase::Task::Host(control), UlviBase::Task::Enumerator(applyFlow(target)),
                                      false);
}

// The three integers are a Debuff_Type, an AttributeSlot and an Icon_Type. They are cast back
// without a check, so a caller must keep them in this order.
Coro Debuff::applyToAttribute(Ref<GameObject> target, int32_t kind, int32_t attribute, int32_t icon)
{
    if (!Alive(target))
        co_return;
    Ref<BattleUnitData> unit = target->GetComponent<BattleUnitData>();
    if (!unit || unit->get_isKOed())
        co_return;
    Ref<BattleUnitView> view = target->GetComponent<BattleUnitView>();
    bool applied = false;
    for (Ref<OverTimeEffectData> record : *m_debuffList)
    {
        if (!record->get_canApply())
            continue;
        if (unit->isDebuffResisted(static_cast<Debuff_Type>(kind), nullptr))
            continue;
        AttributeOf(unit, attribute)->addStatus(record);
        applied = true;
    }
    // The view is optional: a unit without one still receives its statuses, and just the icons are
    // skipped.
    if (view)
    {
        if (applied)
            view->updateIcons(static_cast<Icon_Type>(icon));
        view->updateIconsAvatarStatus();
    }
    co_yield nullptr;
}

// The generated applyFlow returns the base coroutine instead of being one itself, so it adds no
// frame of its own.
#define MORVA_ATTRIBUTE_DEBUFF_IMPL(Name, Kind, Slot, Icon)                                                            \
    Coro Name::applyFlow(Ref<GameObject> target)                                                                       \
    {                                                                                                                  \
        return applyToAttribute(target, static_cast<int32_t>(Debuff_Type::Kind), Slot,                                \
                                static_cast<int32_t>(Icon_Type::Icon));                                                \
    }
// Each row ties a resistance kind to an attribute and an icon: BLIND is tested against resistance,
// lands on HitAccuracy and refreshes ACC_DOWN. A mismatched row would still compile.
MORVA_ATTRIBUTE_DEBUFF_IMPL(BlindDebuff, BLIND, kAccuracy, ACC_DOWN)
MORVA_ATTRIBUTE_DEBUFF_IMPL(CrippleDebuff, CRIPPLE, kDodge, DODGE_DOWN)
MORVA_ATTRIBUTE_DEBUFF_IMPL(InjuryDebuff, INJURY, kAtk, ATK_DOWN)
MORVA_ATTRIBUTE_DEBUFF_IMPL(SicknessDebuff, SICKNESS, kRec, REC_DOWN)
MORVA_ATTRIBUTE_DEBUFF_IMPL(SlowDebuff, SLOW, kDex, DEX_DOWN)
MORVA_ATTRIBUTE_DEBUFF_IMPL(WeaknessDebuff, WEAKNESS, kDef, DEF_DOWN)
#undef MORVA_ATTRIBUTE_DEBUFF_IMPL

#define MORVA_STATUS_DEBUFF_IMPL(Name, Group, Event, Kind, Effect, Position, ExtraKind, Look, ExtraFlow)               \
    Ref<UlviBase::Task> Name::generateApplyTask(Ref<GameObject> target)                                                \
    {                                                                                                                  \
        Ref<UlviBase::LinkListTask> list = NewList();                                                                  \
        list->addTask(UlviBase::Task::Enumerator(applyFlow(target, list)));                                            \
        return list;                                                                                                   \
    }                                                                                                                  \
    Coro Name::applyFlow(Ref<GameObject> target, Ref<UlviBase::LinkListTask> parent)                                   \
    {                                                                                                                  \
        return StatusApply<Group>(Ref<Debuff>(this), target, parent,                                                   \
                                  StatusKind{Debuff_Type::Kind, Effect, Unit_Relate_Pos_Type::Position,                \
                                             Extra::ExtraKind, Look},                                                  \
                                  &S().Event, ExtraFlow);                                                              \
    }
MORVA_STATUS_DEBUFF_IMPL(BurnDebuff, BurnGroup, onBurned, BURN, "FXw_BurnFx", WAIST, None, false, nullptr)
MORVA_STATUS_DEBUFF_IMPL(ConfusionDebuff, ConfusionGroup, onConfused, CONFUSION, "FXw_ConfusionFx", HEAD, None, false,
                         nullptr)
MORVA_STATUS_DEBUFF_IMPL(PoisonDebuff, PoisonGroup, onPoisoned, POISON, "FX_Poison_BattleFx", WAIST, PoisonColour,
                         false, changePoisonColorFlow(target))
MORVA_STATUS_DEBUFF_IMPL(SilenceDebuff, SilenceGroup, onSilenced, SILENCE, "FXw_SilenceFx", HEAD, OwnFlow, false,
                         applyFlow(target))
MORVA_STATUS_DEBUFF_IMPL(StunDebuff, StunGroup, onStunned, STUN, "FXw_StunFx", HEAD, OwnFlow, true, applyFlow(target))
#undef MORVA_STATUS_DEBUFF_IMPL

Coro PoisonDebuff::changePoisonColorFlow(Ref<GameObject> target)
{
    // PoisonGroup::cleanUp calls the same method with false when the last poison is gone. The two
    // calls belong together, or the tint would stay on the unit.
    target->GetComponent<AnimationPlayer>()->updateUnitPoisionColor(true);
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Debuff, "", "Debuff")
{
    using T = game::Debuff;
    c.Field("m_debuffList", &T::m_debuffList, Family);
    c.Ctor(&T::ctor);
    // No setter is given, so through this property the list can be read but not replaced.
    c.Property("dataList", &T::get_dataList, nullptr, Public);
    c.Method("addData", &T::addData, Public);
    c.Method("addDataList", &T::addDataList, Public);
    c.Method("applyFlow", &T::applyFlow, Public | Virtual);
    c.Method("generateApplyTask", &T::generateApplyTask, Public | Virtual);
}

// The registered constructor matters beyond plain creation: StatusOnStrikeGroup::getDebuff makes
// debuffs from their class alone and runs the parameterless constructor through reflection.
#define MORVA_REGISTER_ATTRIBUTE_DEBUFF(Name)                                                                          \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        c.Ctor(&game::Name::ctor);                                                                                     \
        c.Method("applyFlow", &game::Name::applyFlow, Public | Virtual);                                               \
    }
MORVA_REGISTER_ATTRIBUTE_DEBUFF(BlindDebuff)
MORVA_REGISTER_ATTRIBUTE_DEBUFF(CrippleDebuff)
MORVA_REGISTER_ATTRIBUTE_DEBUFF(InjuryDebuff)
MORVA_REGISTER_ATTRIBUTE_DEBUFF(SicknessDebuff)
MORVA_REGISTER_ATTRIBUTE_DEBUFF(SlowDebuff)
MORVA_REGISTER_ATTRIBUTE_DEBUFF(WeaknessDebuff)
#undef MORVA_REGISTER_ATTRIBUTE_DEBUFF

#define MORVA_REGISTER_STATUS_DEBUFF(Name, Event)                                                                      \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        using T = game::Name;                                                                                          \
        c.Ctor(&T::ctor);                                                                                              \
        c.StaticField(#Event, &T::Statics::Event, Public);                                                             \
        c.Method("generateApplyTask", &T::generateApplyTask, Public | Virtual);                                        \
    }
MORVA_REGISTER_STATUS_DEBUFF(BurnDebuff, onBurned)
MORVA_REGISTER_STATUS_DEBUFF(ConfusionDebuff, onConfused)
MORVA_REGISTER_STATUS_DEBUFF(PoisonDebuff, onPoisoned)
MORVA_REGISTER_STATUS_DEBUFF(SilenceDebuff, onSilenced)
MORVA_REGISTER_STATUS_DEBUFF(StunDebuff, onStunned)
#undef MORVA_REGISTER_STATUS_DEBUFF

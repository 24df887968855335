#pragma once
// The base of the debuffs a unit can inflict (poison, stun, silence and the
// others): their status records, and the task that applies them to a target
// after rolling their chances and the target's resistance.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Task.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class Debuff : public System::Object
{
    OBJRT_CLASS(Debuff, System::Object)

public:
    using Records = OverTimeEffectData::Records;

    objrt::Ref<Records> m_debuffList;

    void ctor();
    objrt::Ref<Records> get_dataList() { return m_debuffList; }
    void addData(objrt::Ref<OverTimeEffectData> record);
    // Appends the records (shared, in order); a missing list adds nothing.
    void addDataList(objrt::Ref<Records> records);
    // Puts the records on the target; one frame in the base.
    virtual objrt::Coro applyFlow(objrt::Ref<VantaEngine::GameObject> target);
    // The unstarted task applying the debuff to the target: `applyFlow` on the
    // target's control.
    virtual objrt::Ref<UlviBase::Task> generateApplyTask(objrt::Ref<VantaEngine::GameObject> target);

protected:
    // Each record that passes its chance and then the target's resistance to
    // `kind` lowers the attribute; the icon refreshes when one landed, the
    // avatar's icons always.
    objrt::Coro applyToAttribute(objrt::Ref<VantaEngine::GameObject> target, int32_t kind, int32_t attribute,
                                 int32_t icon);
};

// The debuffs that lower one attribute of the victim.
#define MORVA_ATTRIBUTE_DEBUFF_DECL(Name)                                                                              \
    class Name : public Debuff                                                                                         \
    {                                                                                                                  \
        OBJRT_CLASS(Name, Debuff)                                                                                      \
                                                                                                                       \
    public:                                                                                                            \
        void ctor() { Debuff::ctor(); }                                                                                \
        objrt::Coro applyFlow(objrt::Ref<VantaEngine::GameObject> target) override;                                    \
    };
MORVA_ATTRIBUTE_DEBUFF_DECL(BlindDebuff)
MORVA_ATTRIBUTE_DEBUFF_DECL(CrippleDebuff)
MORVA_ATTRIBUTE_DEBUFF_DECL(InjuryDebuff)
MORVA_ATTRIBUTE_DEBUFF_DECL(SicknessDebuff)
MORVA_ATTRIBUTE_DEBUFF_DECL(SlowDebuff)
MORVA_ATTRIBUTE_DEBUFF_DECL(WeaknessDebuff)
#undef MORVA_ATTRIBUTE_DEBUFF_DECL

// The debuffs that put the victim into a status group and show a looping
// effect on it; a player unit's landing raises the class's event with the
// unit's battle data.
#define MORVA_STATUS_DEBUFF_DECL(Name, Event)                                                                          \
    class Name : public Debuff                                                                                         \
    {                                                                                                                  \
        OBJRT_CLASS(Name, Debuff)                                                                                      \
                                                                                                                       \
    public:                                                                                                            \
        struct Statics                                                                                                 \
        {                                                                                                              \
            objrt::Ref<UlviAction> Event;                                                                              \
            static void Init(Statics&) {}                                                                              \
        };                                                                                                             \
        static Statics& S() { return objrt::StaticsOf<Name>(); }                                                       \
        void ctor() { Debuff::ctor(); }                                                                                \
        /* A list on the battle service whose first link applies the records and */                                   \
        /* whose second, when one landed, shows the status. */                                                        \
        objrt::Ref<UlviBase::Task> generateApplyTask(objrt::Ref<VantaEngine::GameObject> target) override;            \
        objrt::Coro applyFlow(objrt::Ref<VantaEngine::GameObject> target, objrt::Ref<UlviBase::LinkListTask> parent);  \
        using Debuff::applyFlow;                                                                                       \
        EXTRA                                                                                                          \
    };
#define EXTRA
MORVA_STATUS_DEBUFF_DECL(BurnDebuff, onBurned)
MORVA_STATUS_DEBUFF_DECL(ConfusionDebuff, onConfused)
MORVA_STATUS_DEBUFF_DECL(SilenceDebuff, onSilenced)
MORVA_STATUS_DEBUFF_DECL(StunDebuff, onStunned)
#undef EXTRA
// Tints the victim with the poison colour, then waits one frame.
#define EXTRA objrt::Coro changePoisonColorFlow(objrt::Ref<VantaEngine::GameObject> target);
MORVA_STATUS_DEBUFF_DECL(PoisonDebuff, onPoisoned)
#undef EXTRA
#undef MORVA_STATUS_DEBUFF_DECL
}

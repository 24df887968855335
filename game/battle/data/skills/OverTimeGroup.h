#pragma once
// The status-effect groups of a unit: one group object per kind of status, each
// holding its own copies of the records it is given.
#include "api/GameObject.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class DamageInfo;

class OverTimeGroup : public System::Object
{
    OBJRT_CLASS(OverTimeGroup, System::Object)

public:
    using Records = OverTimeEffectData::Records;

    objrt::Ref<Records> m_statusList;
    objrt::Ref<VantaEngine::GameObject> m_owner;

    void ctor();
    objrt::Ref<VantaEngine::GameObject> get_owner() { return m_owner; }
    void set_owner(objrt::Ref<VantaEngine::GameObject> value) { m_owner = value; }
    bool get_isEmpty() { return m_statusList->get_Count() < 1; }
    // Stores a copy of the record.
    virtual void add(objrt::Ref<OverTimeEffectData> data);
    // True at the first record whose chance roll succeeds; each call rolls again.
    virtual bool isTriggered(objrt::Ref<DamageInfo> info);
};

#define MORVA_STATUS_GROUP(Name)                                                                                       \
    class Name : public OverTimeGroup                                                                                  \
    {                                                                                                                  \
        OBJRT_CLASS(Name, OverTimeGroup)                                                                               \
                                                                                                                       \
    public:                                                                                                            \
        void ctor() { OverTimeGroup::ctor(); }                                                                         \
    };
MORVA_STATUS_GROUP(BurnGroup)
MORVA_STATUS_GROUP(ConfusionGroup)
MORVA_STATUS_GROUP(PoisonGroup)
MORVA_STATUS_GROUP(SilenceGroup)
MORVA_STATUS_GROUP(StunGroup)
MORVA_STATUS_GROUP(TauntGroup)
MORVA_STATUS_GROUP(IgnoreDefGroup)
MORVA_STATUS_GROUP(IgnoreEnergyFieldGroup)
#undef MORVA_STATUS_GROUP

class DmgReductionGroup : public OverTimeGroup
{
    OBJRT_CLASS(DmgReductionGroup, OverTimeGroup)

public:
    void ctor() { OverTimeGroup::ctor(); }
    // The share of a hit that the group's records remove.
    virtual float getReduction(objrt::Ref<DamageInfo> info);
};
}

#include "game/battle/data/skills/OverTimeGroup.h"

#include "game/battle/data/DamageInfo.h"

namespace game
{
using objrt::Ref;

void OverTimeGroup::ctor()
{
    System::Object::ctor();
    m_statusList = objrt::New<Records>();
}

void OverTimeGroup::add(Ref<OverTimeEffectData> data)
{
    if (data)
        m_statusList->Add(data->get_clone());
}

bool OverTimeGroup::isTriggered(Ref<DamageInfo>)
{
    for (Ref<OverTimeEffectData> status : *m_statusList)
        if (status && status->get_canApply())
            return true;
    return false;
}

float DmgReductionGroup::getReduction(Ref<DamageInfo> info)
{
    float reduction = 0.0f;
    for (Ref<OverTimeEffectData> status : *m_statusList)
        if (status)
            reduction += status->getValue(info);
    return reduction;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::OverTimeGroup, "", "OverTimeGroup")
{
    using T = game::OverTimeGroup;
    c.Field("m_statusList", &T::m_statusList, Family);
    c.Field("m_owner", &T::m_owner, Family);
    c.Ctor(&T::ctor);
    c.Property("owner", &T::get_owner, &T::set_owner, Public);
    c.Property("isEmpty", &T::get_isEmpty, nullptr, Public);
    c.Method("add", &T::add, Public | Virtual);
    c.Method("isTriggered", &T::isTriggered, Public | Virtual);
}

#define MORVA_REGISTER_STATUS_GROUP(Name)                                                                              \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        c.Ctor(&game::Name::ctor);                                                                                     \
    }
MORVA_REGISTER_STATUS_GROUP(BurnGroup)
MORVA_REGISTER_STATUS_GROUP(ConfusionGroup)
MORVA_REGISTER_STATUS_GROUP(PoisonGroup)
MORVA_REGISTER_STATUS_GROUP(SilenceGroup)
MORVA_REGISTER_STATUS_GROUP(StunGroup)
MORVA_REGISTER_STATUS_GROUP(TauntGroup)
MORVA_REGISTER_STATUS_GROUP(IgnoreDefGroup)
MORVA_REGISTER_STATUS_GROUP(IgnoreEnergyFieldGroup)
#undef MORVA_REGISTER_STATUS_GROUP

OBJRT_REGISTER(game::DmgReductionGroup, "", "DmgReductionGroup")
{
    using T = game::DmgReductionGroup;
    c.Ctor(&T::ctor);
    c.Method("getReduction", &T::getReduction, Public | Virtual);
}

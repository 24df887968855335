#include "game/battle/data/skills/Debuff.h"

namespace game
{
using objrt::Ref;

void Debuff::ctor()
{
    System::Object::ctor();
    m_dataList = objrt::New<Records>();
}

void Debuff::addDataList(Ref<Records> records)
{
    if (!records)
        return;
    for (Ref<OverTimeEffectData> record : *records)
        m_dataList->Add(record);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Debuff, "", "Debuff")
{
    using T = game::Debuff;
    c.Field("m_dataList", &T::m_dataList, Family);
    c.Ctor(&T::ctor);
    c.Property("dataList", &T::get_dataList, nullptr, Public);
    c.Method("addDataList", &T::addDataList, Public);
    c.Method("generateApplyTask", &T::generateApplyTask, Public | Virtual);
}

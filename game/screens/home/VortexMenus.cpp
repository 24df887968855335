#include "game/screens/home/VortexMenus.h"

#include "game/data/records/EventRecords.h"

namespace game
{
void VortexEventItem::Init()
{
    m_isLock = !m_eventData || m_eventData->IsEventLocked();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::VORTEX_EVENT_TYPE, "", "VORTEX_EVENT_TYPE")
{
    c.Enum({{"GOLD", 0}, {"EXP", 1}, {"FIRE", 2}, {"EARTH", 3}, {"WATER", 4}, {"AIR", 5}, {"LIGHT", 6}, {"DARK", 7}});
}

OBJRT_REGISTER(game::VortexMenuListHandler, "", "VortexMenuListHandler")
{
    using T = game::VortexMenuListHandler;
    c.Field("m_lastCreateCount", &T::m_lastCreateCount, Private | NotSerialized);
    c.Field("m_lastScroll", &T::m_lastScroll, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("ScrollByOne", &T::ScrollByOne, Public);
}

OBJRT_REGISTER(game::VortexMenuItem, "", "VortexMenuItem")
{
    using T = game::VortexMenuItem;
    c.StaticField("OnVortexMenuSelected", &T::Statics::OnVortexMenuSelected, Public);
    c.StaticField("OnVortexHuntClicked", &T::Statics::OnVortexHuntClicked, Public);
    c.Field("m_isUnlock", &T::m_isUnlock, Private | NotSerialized);
    c.Field("m_imageID", &T::m_imageID, Public);
    c.Field("m_eventName", &T::m_eventName, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("isUnlock", &T::get_isUnlock, nullptr, Public);
    c.Property("ImageID", &T::get_ImageID, nullptr, Public);
    c.Property("EventName", &T::get_EventName, nullptr, Public);
}

OBJRT_REGISTER(game::BountyListHandler, "", "BountyListHandler")
{
    using T = game::BountyListHandler;
    c.Field("m_lastCount", &T::m_lastCount, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
}

OBJRT_REGISTER(game::BountyMenuItem, "", "BountyMenuItem")
{
    using T = game::BountyMenuItem;
    c.Field("m_eventData", &T::m_eventData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("EventData", &T::get_EventData, nullptr, Public);
}

OBJRT_REGISTER(game::VortexEventItem, "", "VortexEventItem")
{
    using T = game::VortexEventItem;
    c.Field("m_eventType", &T::m_eventType, Public);
    c.Field("m_isLock", &T::m_isLock, Private | NotSerialized);
    c.Field("m_eventData", &T::m_eventData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetLock", &T::SetLock, Public);
    c.Method("SetData", &T::SetData, Public);
    c.Method("Init", &T::Init, Public);
    c.Property("IsLock", &T::get_IsLock, nullptr, Public);
}

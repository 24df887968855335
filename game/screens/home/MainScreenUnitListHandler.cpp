#include "game/screens/home/MainScreenUnitListHandler.h"

namespace game
{
int32_t MainScreenUnitListHandler::get_CurrentSquadSize()
{
    int32_t size = 0;
    for (int32_t i = 0; m_squad && m_squad->m_units && i < m_squad->m_units->Length(); ++i)
        size += (*m_squad->m_units)[i] ? 1 : 0;
    return size;
}

objrt::Coro MainScreenUnitListHandler::PlaySpecialAnimation(int32_t index)
{
    ++m_specialAnimations;
    m_lastAnimated = index;
    co_return;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MainScreenUnitListHandler, "", "MainScreenUnitListHandler")
{
    using T = game::MainScreenUnitListHandler;
    c.Field("m_squad", &T::m_squad, Private);
    c.Field("m_specialAnimations", &T::m_specialAnimations, Private);
    c.Field("m_lastAnimated", &T::m_lastAnimated, Private);
    c.Method("createListWithData", &T::createListWithData, Public);
    c.Property("CurrentSquadSize", &T::get_CurrentSquadSize, nullptr, Public);
    c.Method("PlaySpecialAnimation", &T::PlaySpecialAnimation, Public);
}

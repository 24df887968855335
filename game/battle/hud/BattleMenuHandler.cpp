#include "game/battle/hud/BattleMenuHandler.h"

namespace game
{
objrt::Coro BattleMenuHandler::updateWaveInfoFlow()
{
    co_yield nullptr;
}

objrt::Coro BattleMenuHandler::onEnterBattleFlow(objrt::Ref<Units>)
{
    co_yield nullptr;
}

objrt::Coro BattleMenuHandler::startAvatarBuff(int32_t mask, objrt::Ref<VantaEngine::GameObject> unit)
{
    m_lastAvatarMask = mask;
    m_lastAvatarUnit = unit;
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleMenuHandler, "", "BattleMenuHandler")
{
    using T = game::BattleMenuHandler;
    c.StaticField("UserCurrentGold", &T::Statics::UserCurrentGold, Public);
    c.StaticField("UserCurrentSoul", &T::Statics::UserCurrentSoul, Public);
    c.Field("m_lastAvatarMask", &T::m_lastAvatarMask, Private);
    c.Field("m_lastAvatarUnit", &T::m_lastAvatarUnit, Private);
    c.Ctor(&T::ctor);
    c.Method("startAvatarBuff", &T::startAvatarBuff, Public);
    c.Method("showUI", &game::BattleMenuHandler::showUI, Public | Virtual);
    c.Method("hideUI", &game::BattleMenuHandler::hideUI, Public | Virtual);
    c.Method("updateTopUI", &T::updateTopUI, Public | Virtual);
}

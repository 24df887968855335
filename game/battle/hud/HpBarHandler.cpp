#include "game/battle/hud/HpBarHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::HpBarHandler, "", "HpBarHandler")
{
    using T = game::HpBarHandler;
    c.Field("m_fraction", &T::m_fraction, Private);
    c.Ctor(&T::ctor);
    c.Field("m_iconMask", &T::m_iconMask, Private);
    c.Field("m_barShown", &T::m_barShown, Private);
    c.Field("m_silenceShown", &T::m_silenceShown, Private);
    c.Field("m_tauntShown", &T::m_tauntShown, Private);
    c.Field("m_lastIconEffect", &T::m_lastIconEffect, Private);
    c.Method("updateHP", &T::updateHP, Public);
    c.Method("updateBuffIcons", &T::updateBuffIcons, Public);
    c.Method("getCurrentMask", &T::getCurrentMask, Public);
    c.Method("playBuffIconEffect", &T::playBuffIconEffect, Public);
    c.Method("enableHPBar", &T::enableHPBar, Public);
    c.Method("showSilenceIcon", &T::showSilenceIcon, Public);
    c.Method("showTauntIcon", &T::showTauntIcon, Public);
}

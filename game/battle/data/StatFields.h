#pragma once
// Registration of the battle stats a unit's base data and its live battle data both carry,
// from ATK on, in the order both classes register them.
#include "objrt/register.h"

namespace game
{
template <class T, class C>
void RegisterStatFields(C& c)
{
    using namespace objrt::attrs;
    c.Field("ATK", &T::ATK, Public);
    c.Field("DEF", &T::DEF, Public);
    c.Field("DEX", &T::DEX, Public);
    c.Field("REC", &T::REC, Public);
    c.Field("HitAccuracy", &T::HitAccuracy, Public);
    c.Field("Dodge", &T::Dodge, Public);
    c.Field("CriticalChance", &T::CriticalChance, Public);
    c.Field("CriticalDmg", &T::CriticalDmg, Public);
    c.Field("DebuffResists", &T::DebuffResists, Public);
    c.Field("Speed", &T::Speed, Public);
    c.Field("MPDrain", &T::MPDrain, Public);
    c.Field("HPDrain", &T::HPDrain, Public);
    c.Field("MPGainOnBattleEnd", &T::MPGainOnBattleEnd, Public);
    c.Field("HPGainOnBattleEnd", &T::HPGainOnBattleEnd, Public);
    c.Field("MPGainWhenHitted", &T::MPGainWhenHitted, Public);
    c.Field("MPGainOnTargetKO", &T::MPGainOnTargetKO, Public);
    c.Field("HPGainWhenHitted", &T::HPGainWhenHitted, Public);
    c.Field("ElementWeaknessBonus", &T::ElementWeaknessBonus, Public);
    c.Field("ComboCoolDownReduction", &T::ComboCoolDownReduction, Public);
}
}

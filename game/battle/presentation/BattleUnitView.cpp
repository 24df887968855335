#include "game/battle/presentation/BattleUnitView.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleUnitView, "", "BattleUnitView")
{
    using T = game::BattleUnitView;
    c.Field("m_hpBar", &T::m_hpBar, Private);
    c.Field("m_size", &T::m_size, Public);
    c.Ctor(&T::ctor);
    c.Property("hpBar", &T::get_hpBar, &T::set_hpBar, Public);
    c.Method("getSize", &T::getSize, Public);
    c.Method("updateIconsAvatarStatus", &T::updateIconsAvatarStatus, Public);
}

OBJRT_REGISTER(game::Icon_Type, "", "Icon_Type")
{
    c.Enum({{"NONE", 0},         {"ATK_UP", 1},       {"DEF_UP", 2},        {"REC_UP", 3},      {"DEX_UP", 4},
            {"DODGE_UP", 5},     {"ACC_UP", 6},       {"ATK_DOWN", 7},      {"DEF_DOWN", 8},    {"REC_DOWN", 9},
            {"DEX_DOWN", 10},    {"DODGE_DOWN", 11},  {"ACC_DOWN", 12},     {"CRIT_CHC_UP", 13}, {"CRIT_DMG_UP", 14},
            {"SILENCE_UP", 15},  {"TAUNT_UP", 16},    {"BURN_UP", 17},      {"HEAL_UP", 18},    {"SHIELD_UP", 19},
            {"POISON_UP", 20},   {"REFLECT_UP", 21},  {"STUN_UP", 22},      {"CONFUSION_UP", 23}, {"IGNORE_DEF", 24},
            {"WEAKNESS", 25}});
}

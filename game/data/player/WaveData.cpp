#include "game/data/player/WaveData.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::Unit, "", "Unit")
{
    using T = game::Unit;
    c.Field("unit_id", &T::unit_id, Public);
    c.Ctor(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
}

OBJRT_REGISTER(game::MobUnit, "", "MobUnit")
{
    using T = game::MobUnit;
    c.Field("gmi", &T::gmi, Public);
    c.Field("position", &T::position, Public);
    c.Field("reward_item", &T::reward_item, Public);
    c.Field("reward_list", &T::reward_list, Public);
    c.Field("m_skillLevelList", &T::m_skillLevelList, Public);
    c.Field("m_passiveBuffLevel", &T::m_passiveBuffLevel, Public);
    c.Field("mob_type", &T::mob_type, Public);
    c.Ctor(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
}

OBJRT_REGISTER(game::BossUnit, "", "BossUnit")
{
    using T = game::BossUnit;
    c.Ctor(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
}

OBJRT_REGISTER(game::WaveData, "", "WaveData")
{
    using T = game::WaveData;
    c.Field("mobUnits", &T::mobUnits, Public);
    c.Field("bossUnits", &T::bossUnits, Public);
    c.Field("bonus_stage", &T::bonus_stage, Public);
    c.Ctor(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
}

OBJRT_REGISTER(game::StageResult, "", "StageResult")
{
    using T = game::StageResult;
    c.Field("gold", &T::gold, Public);
    c.Field("exp", &T::exp, Public);
    c.Field("unitExp", &T::unitExp, Public);
    c.Field("m_totalLevelGain", &T::m_totalLevelGain, Public);
    c.Field("m_lastExpPercent", &T::m_lastExpPercent, Public);
    c.Field("primary_currency", &T::primary_currency, Public);
    c.Field("stars", &T::stars, Public);
    c.Field("material_ids", &T::material_ids, Public);
    c.Field("units", &T::units, Public);
    c.Field("equipments", &T::equipments, Public);
    c.Field("m_leaderSkillLevelUp", &T::m_leaderSkillLevelUp, Public);
    c.Field("m_zoneCompleted", &T::m_zoneCompleted, Public);
    c.Ctor(&T::ctor);
}

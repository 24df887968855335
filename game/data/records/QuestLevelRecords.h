#pragma once
// Master records: Quest levels ("level_stats"): a stage of a parent zone with its
// cost, rewards, the shape of its battle, its loot and its assets.
#include "System/Collections/Generic/List.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
class MMasterLoot;

enum class SpecialBonusType : int32_t
{
    SpecialBonusNone = 0,
    SpecialBonus_X2_EXP = 1,
    SpecialBonus_X2_ZORN = 2,
    SpecialBonus_X2_DROP_RATE = 3,
    SpecialBonus_X2_STAMINA = 4,
    SpecialBonus_X3_DROP_RATE = 5,
};

#define MORVA_MLEVELSTATS_FIELDS(F, N)                                                                                 \
    F(uint32_t, ulocid, "ulocid", UnlockLocationId)                                                                    \
    F(uint32_t, pzid, "pzid", ParentZoneId)                                                                            \
    F(int32_t, lvid, "lvid", LevelId)                                                                                  \
    F(int32_t, nid, "nid", NodeId)                                                                                     \
    F(int32_t, exp, "exp", Exp)                                                                                        \
    F(int32_t, money, "money", Money)                                                                                  \
    F(int32_t, cs, "cs", CostStamina)                                                                                  \
    F(int32_t, mbc, "mbc", MaxBattleWaveCount)                                                                         \
    F(int32_t, mbbl, "mbbl", MaxMobInBattleWave)                                                                       \
    F(int32_t, nmgi, "nmgi", NormalMobGroupId)                                                                         \
    F(objrt::Ref<System::String>, mld, "mld", MobLevelDifficulty)                                                      \
    F(int32_t, fbgi, "fbgi", FinalBossGroupId)                                                                         \
    F(objrt::Ref<System::String>, bld, "bld", BossLevelDifficulty)                                                     \
    F(int32_t, dlv, "dlv", DungeonLevelVariables)                                                                      \
    F(int32_t, sbsg, "sbsg", SpecialBonusStageGroupId)                                                                 \
    F(objrt::Ref<System::String>, sbs, "sbs", SpecialBonusStage)                                                       \
    F(int32_t, loi, "loi", LootId)                                                                                     \
    F(int32_t, ebd, "ebd", EnableBossDrop)                                                                             \
    N(int32_t, fwbo, "fwbo")                                                                                           \
    N(int32_t, fb, "fb")                                                                                               \
    F(int32_t, bdr, "bdr", BossDropRate)                                                                               \
    F(int32_t, sn, "sn", StartNode)

class MLevelStats : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MLevelStats, UlviBase::MBaseObject)

public:
    using LootRows = System::Collections::Generic::List<objrt::Ref<MMasterLoot>>;

    MORVA_FIELDS(MORVA_MLEVELSTATS_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("level_stats"); }
    // The boss and ordinary terrains and music ("btb", "btn", "nbb", "bbb"); the
    // background effect is never downloaded on its own.
    objrt::Ref<UlviBase::ResourceVersions> GetResourceListAndVersions() override
    {
        return ResourceListFor({"btb", "btn", "nbb", "bbb"});
    }
    // This record, its loot rows' records, then the units of its boss group and of
    // its normal group, each once; null when the level has no loot rows to read.
    objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects() override;

    bool get_FinalWaveBossOnly() { return fwbo != 0; }
    bool get_FixedMobs() { return fb != 0; }
    objrt::Ref<System::String> get_BackgroundTerrainNormal() { return Asset("btn"); }
    objrt::Ref<System::String> get_BackgroundTerrainBoss() { return Asset("btb"); }
    objrt::Ref<System::String> get_BackgroundEffect() { return Asset("be"); }
    objrt::Ref<System::String> get_NormalBattleBackgroundMusic() { return Asset("nbb"); }
    objrt::Ref<System::String> get_BossBattleBackgroundMusic() { return Asset("bbb"); }

    // The master loot rows whose loot id is "loi", in table order; null when "loi"
    // is below 1 or there is no manager or filled loot table.
    objrt::Ref<LootRows> GetLootItems();
    // The bonus of one run: fixed for "dlv" 2 to 4; for "dlv" 1 a quarter of the
    // runs draw one of the four doubled bonuses.
    SpecialBonusType GetSpecialBonusType();

private:
    objrt::Ref<System::String> Asset(const char* kind)
    {
        return GetAssetNameForKey(System::String::NewUtf8(kind), System::String::NewUtf8("k"));
    }
};
} // namespace game

#pragma once
// Shared pieces of the battle units' tests: the fixture tables (those of
// tests/masterdata, with the growth tables and game variables of its
// battle_units folder), a seeded engine generator and quiet logs.
#include "game/data/records/RecordTestSupport.h"

#include <string>

namespace battle_units_test
{
class BattleUnitsFixture : public record_test::RecordFixture
{
protected:
    static constexpr const char* kUnitsFolder = VANTA_MASTERDATA_FIXTURES "/battle_units";

    void SetUp() override
    {
        record_test::RecordFixture::SetUp();
        Install({"unit_data", "monster_data", "unit_skill_data", "monster_ai_group", "monster_ai", "unit_xp_data",
                 "equipment_data"});
        for (const char* table : {"class_type_data", "evolution_data", "promotion_growth", "game_variables"})
            Manager()->PopulateTable(System::String::NewUtf8(table), game_test::MasterDataFixture(table, kUnitsFolder));
    }
};
}

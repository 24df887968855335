#pragma once
// A running player in the starting state on the virtual clock, with the unit,
// class, evolution, promotion, level and equipment tables the stats and growth
// tests read, given inline.
#include "System/DateTime.h"
#include "game/data/player/units/UnitsTestSupport.h"

namespace services_test
{
using namespace units_test;

inline double& Now()
{
    static double s_Now = 0;
    return s_Now;
}
inline int64_t Clock()
{
    return static_cast<int64_t>(Now() * 10000000.0) + System::DateTime::UnixEpochTicks;
}

class ServicesFixture : public UnitsFixture
{
protected:
    static constexpr double kStart = 1767225600;  // 2026-01-01 00:00:00 UTC

    void SetUp() override
    {
        UnitsFixture::SetUp();
        Now() = kStart;
        objrt::time::SetClock(&Clock);
    }
    void TearDown() override
    {
        objrt::time::SetClock(nullptr);
        UnitsFixture::TearDown();
    }
    // Kind 1: a fire unit of class 1 with five base stats and four secondary
    // texts; kind 2: hit points 100 alone, class 2 without growth. Levels 1 to 10
    // end at 100, 200, ... experience; rarities 1 to 3 and ranks 1 and 2.
    void InstallUnitTables()
    {
        Populate("unit_data", Rows({{1, R"("hp": 100, "at": 50, "df": 40, "dx": 30, "rc": 20, "ct": 1, "br": 1,
                                         "el": 5, "ha": "7", "dg": "", "cc": "x;3", "cd": "5;2")"},
                                    {2, R"("hp": 100, "ct": 2, "br": 1)"}}));
        Populate("class_type_data", Rows({{1, R"("hg": 2.5, "ag": 1.0)"}, {2, ""}}));
        Populate("evolution_data", Rows({{1, R"("sm": 1.0, "sh": 10, "gl": 100)"},
                                         {2, R"("sm": 1.5, "sh": 20, "gl": 200)"},
                                         {3, R"("sm": 2.0, "sh": 30, "gl": 300)"}}));
        Populate("promotion_growth", Rows({{1, R"("gm": 0.5, "gl": 1000)"}, {2, R"("gm": 1.0, "gl": 2000)"}}));
        std::string levels = R"({"key": "1", "data": {)";
        for (int i = 1; i <= 10; ++i)
            levels += (i > 1 ? "," : "") + std::string("\"") + std::to_string(i) + "\": {\"_id\": " +
                      std::to_string(i) + ", \"exp\": " + std::to_string(100 * i) + "}";
        Populate("unit_xp_data", levels + "}}");
        Populate("game_variables", Rows({{53, R"("v": "3")"}}));
        Populate("equipment_data", Rows({{501, R"("t": 1, "at": "1.5")"},
                                         {502, R"("t": 2, "at": "1.6")"},
                                         {503, R"("t": 1, "at": "2.0")"}}));
    }
    Ref<game::Unit> Owned(uint32_t kind, int32_t exp)
    {
        Ref<game::Unit> unit = objrt::New<game::Unit>(kind);
        unit->set_ID(Player()->get_GetUniqueID());
        unit->exp = exp;
        unit->is_aquired = true;
        return unit;
    }
};
}

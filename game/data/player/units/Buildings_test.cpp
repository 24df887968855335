// Village buildings: one record per master building, the two-hour tap cool-down
// and a tap's gold and materials drawn by weight over the levels reached.
#include "api/bindings/ApiBindings.h"
#include "game/base/Wire.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/records/BuildingRecords.h"
#include "runtime/core/math/Random.h"

namespace
{
using namespace units_test;
using game::ResourceBuilding;

class BuildingsTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        // Building 4: level 1 weighs 30 (material 601), level 2 weighs 70 (602);
        // level 2 decides: gold at 50 %, 10 to 20 of it, 2 to 4 drops.
        Populate("resource_buildings_data",
                 Rows({{1, R"("bi": 4, "lv": 1, "p": 30, "mi": 601, "gap": 0, "mid": 1, "mxd": 1)"},
                       {2, R"("bi": 4, "lv": 2, "p": 70, "mi": 602, "gap": 50, "gmi": 10, "gmx": 20, "mid": 2, "mxd": 4)"},
                       {3, R"("bi": 5, "lv": 1, "p": 10, "mi": 603)"}}));
        m_Meta = objrt::Handle<game::MResourceBuilding>(objrt::New<game::MResourceBuilding>());
        m_Meta.Target()->_id = 4;
    }
    objrt::Handle<game::MResourceBuilding> m_Meta;
};

TEST_F(BuildingsTest, ATapWaitsMoreThanTwoHours)
{
    Player()->res_buildings = nullptr;
    Player()->set_IsDirty(false);
    Ref<ResourceBuilding> building = Player()->GetResourceBuilding(m_Meta.Target());
    EXPECT_EQ(building->buildingId, 4u);
    EXPECT_EQ(building->buildingLevel, 1);
    EXPECT_EQ(Player()->GetResourceBuilding(m_Meta.Target()).Raw(), building.Raw());
    EXPECT_FALSE(Player()->get_IsDirty());
    // Never tapped: at once.
    EXPECT_TRUE(Player()->IsBuildingTapable(m_Meta.Target()));
    double now = UlviBase::UlviBaseUtilities::GetCurrentTime();
    struct Case
    {
        double ago;
        bool tapable;
    };
    // Whole seconds count: 7200.5 s is 7200, not yet; 7201.5 s is 7201. A clock set
    // back before the stamp waits.
    for (const Case& c : {Case{7200.5, false}, Case{7201.5, true}, Case{10.0, false}, Case{-3600.0, false}})
    {
        building->lastTapTime = now - c.ago;
        EXPECT_EQ(building->IsTapable(), c.tapable) << c.ago;
    }
    building->setTapped();
    EXPECT_FALSE(building->IsTapable());
}

TEST_F(BuildingsTest, ATapDrawsGoldThenMaterialsByTheLevelsWeights)
{
    Player()->GetResourceBuilding(m_Meta.Target())->buildingLevel = 2;
    for (uint32_t seed : {3u, 8u, 21u, 1000u})
    {
        // By hand: the gold chance, its amount, the drop count, a weight per drop.
        RandomGenerator replay(seed);
        auto range = [&](int32_t min, int32_t max) { return min + static_cast<int32_t>(replay.Get() % (max - min)); };
        int32_t gold = -1;
        if (range(1, 101) <= 50)
            gold = range(10, 21);
        int32_t drops = range(2, 5);
        std::vector<uint32_t> expected;
        for (int32_t i = 0; i < drops; ++i)
            expected.push_back(range(1, 101) <= 30 ? 601u : 602u);

        ::ReseedScriptRandomForTests(seed);
        int32_t won = -1;
        Player()->set_IsDirty(false);
        auto stacks = Player()->BuildingTapped(m_Meta.Target(), won);
        ASSERT_TRUE(stacks);
        std::vector<uint32_t> materials;
        for (Ref<game::Item> stack : *stacks)
            materials.push_back(stack->itemId);
        EXPECT_EQ(materials, expected) << seed;
        EXPECT_EQ(won, gold) << seed;
        EXPECT_TRUE(Player()->get_IsDirty());
        EXPECT_FALSE(Player()->IsBuildingTapable(m_Meta.Target()));
    }
    // A building without level records draws nothing and wins nothing.
    Ref<game::MResourceBuilding> unknown = objrt::New<game::MResourceBuilding>();
    unknown->_id = 9;
    int32_t gold = 7;
    EXPECT_EQ(Player()->BuildingTapped(unknown, gold)->get_Count(), 0);
    EXPECT_EQ(gold, 7);
}
}

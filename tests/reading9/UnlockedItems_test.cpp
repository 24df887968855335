// The equipment a crafting building's next level unlocks: one entry per recipe of the
// recipe table in table order (empty where the recipe makes no equipment), none at the
// top level and none without recipes.
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/EquipmentRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace units_test;
using game::CraftingBuilding;
using game::GameUtility;

class UnlockedItemsTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        // Building 1 has levels 1 and 2.
        Populate("buildings_data", R"({"key": "1", "data": {"1": {"_id": 1, "bi": 1, "l": 1, "g": 100},
            "2": {"_id": 2, "bi": 1, "l": 2, "g": 200}}})");
        Populate("buildings", Rows({{1, ""}}));
    }
    Ref<CraftingBuilding> Smithy(int32_t level) const
    {
        Ref<game::MCraftingBuilding> meta = objrt::New<game::MCraftingBuilding>();
        meta->_id = 1;
        Ref<CraftingBuilding> smithy = Player()->GetCraftingBuilding(meta);
        smithy->buildingLevel = level;
        return smithy;
    }
};

TEST_F(UnlockedItemsTest, EveryRecipesEquipmentInTableOrderWhileANextLevelExists)
{
    // No recipe table yet: none.
    EXPECT_FALSE(GameUtility::GetNextLevelUnlockedItems(Smithy(1)));
    Populate("equipment_data", Rows({{201, R"("t": 1)"}, {203, R"("t": 3)"}}));
    // Recipe 3 crafts an item, not equipment: its entry is empty.
    Populate("recipe_list_data", Rows({{1, R"("ii": 203)"}, {2, R"("ii": 201)"}, {3, R"("ii": 101)"}}));
    auto unlocked = GameUtility::GetNextLevelUnlockedItems(Smithy(1));
    ASSERT_TRUE(unlocked);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < unlocked->get_Count(); ++i)
        ids.push_back(unlocked->get_Item(i) ? unlocked->get_Item(i)->get_ID() : 0u);
    EXPECT_EQ(ids, (std::vector<uint32_t>{203, 201, 0}));

    // At the top level, and for no building, there is nothing to unlock.
    EXPECT_FALSE(GameUtility::GetNextLevelUnlockedItems(Smithy(2)));
    EXPECT_FALSE(GameUtility::GetNextLevelUnlockedItems(nullptr));
    // An empty recipe table gives none.
    Populate("recipe_list_data", R"({"key": "2", "data": {}})");
    EXPECT_FALSE(GameUtility::GetNextLevelUnlockedItems(Smithy(1)));
}
} // namespace

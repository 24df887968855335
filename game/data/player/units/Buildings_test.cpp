// Village buildings: one record per master building, the two-hour tap cool-down,
// a tap's gold and materials drawn by weight over the levels reached, upgrades
// with their achievement reports, the level records, recipe lists and the
// crafting notification.
#include "api/bindings/ApiBindings.h"
#include "game/base/Wire.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "objrt/box.h"
#include "objrt/reflection.h"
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
        Populate(
            "resource_buildings_data",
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
} // namespace

namespace
{
using namespace units_test;
using game::CraftingBuilding;
using game::NotifType;

// Building 1 has three levels (listed out of order), building 2 twelve, building 3
// none; the master buildings are 1, 2 and 3. Achievements 1 to 4 follow the
// crafting upgrade of building 1, any upgrade, the village-wide lowest level and
// the resource upgrade of building 4.
class CraftingBuildingsTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        std::string levels = R"({"key": "1", "data": {"1": {"_id": 1, "bi": 1, "l": 2, "g": 200},
            "2": {"_id": 2, "bi": 1, "l": 1, "g": 100}, "3": {"_id": 3, "bi": 1, "l": 3, "g": 300})";
        for (int l = 1; l <= 12; ++l)
            levels += ",\"" + std::to_string(10 + l) + "\": {\"_id\": " + std::to_string(10 + l) +
                      ", \"bi\": 2, \"l\": " + std::to_string(l) + ", \"g\": " + std::to_string(l * 1000) + "}";
        Populate("buildings_data", levels + "}}");
        Populate("buildings", Rows({{1, ""}, {2, ""}, {3, ""}}));
        Populate("resource_buildings_data",
                 Rows({{1, R"("bi": 4, "lv": 1, "p": 30)"}, {2, R"("bi": 4, "lv": 2, "p": 70)"}}));
        Populate("achievement", Rows({{1, R"("ct": 1, "tp": 20, "tvx": 1, "tvy": 100)"},
                                      {2, R"("ct": 1, "tp": 24, "tvy": 100)"},
                                      {3, R"("ct": 1, "tp": 25, "tvy": 100)"},
                                      {4, R"("ct": 1, "tp": 21, "tvx": 4, "tvy": 100)"}}));
    }
    Ref<CraftingBuilding> Crafting(uint32_t id) const
    {
        Ref<game::MCraftingBuilding> meta = objrt::New<game::MCraftingBuilding>();
        meta->_id = id;
        return Player()->GetCraftingBuilding(meta);
    }
    // The count of the achievement, or -1 when nothing reached it.
    int32_t Count(uint32_t id) const
    {
        Ref<game::AchievementData> data = nullptr;
        if (Player()->achievementMGR->m_achievements)
            Player()->achievementMGR->m_achievements->TryGetValue(String::NewUtf8(std::to_string(id)), data);
        return data ? data->currentCount : -1;
    }
    static int32_t Gold(const Ref<game::MCraftingBuildingData>& level) { return level ? level->get_gold() : -1; }
};

TEST_F(CraftingBuildingsTest, AnUpgradeRaisesOneLevelAndReportsTheVillagesLowest)
{
    Ref<CraftingBuilding> smithy = Crafting(1);
    smithy->buildingLevel = 3;
    EXPECT_FALSE(smithy->UpgradeBuilding());
    EXPECT_EQ(smithy->buildingLevel, 3);
    EXPECT_EQ(Count(1), -1);
    EXPECT_EQ(Count(2), -1);
    EXPECT_EQ(Count(3), -1);

    smithy->buildingLevel = 2;
    EXPECT_TRUE(smithy->UpgradeBuilding());
    EXPECT_EQ(smithy->buildingLevel, 3);
    EXPECT_EQ(Count(1), 3);
    EXPECT_EQ(Count(2), 3);
    // The apothecary is made at level 1 for the lowest; building 3 is made too but
    // does not count.
    EXPECT_EQ(Count(3), 1);
    ASSERT_TRUE(Player()->craft_buildings);
    EXPECT_EQ(Player()->craft_buildings->get_Count(), 3);
    EXPECT_EQ(Crafting(2)->buildingLevel, 1);

    Crafting(2)->buildingLevel = 5;
    EXPECT_TRUE(Crafting(2)->UpgradeBuilding());
    EXPECT_EQ(Count(2), 6);
    EXPECT_EQ(Count(3), 3);
    // The crafting report names its building: building 2's does not move building 1's.
    EXPECT_EQ(Count(1), 3);

    // A building without level records never rises.
    EXPECT_FALSE(Crafting(3)->UpgradeBuilding());
    EXPECT_EQ(Crafting(3)->buildingLevel, 1);
}

TEST_F(CraftingBuildingsTest, LevelDataIsPickedByPositionAmongTheSortedLevels)
{
    Ref<CraftingBuilding> smithy = Crafting(1);
    const struct
    {
        int32_t level;
        int32_t current, next;
    } cases[] = {{1, 100, 200}, {2, 200, 300}, {3, 300, -1}, {0, -1, 100}, {-1, -1, -1}, {4, -1, -1}};
    for (const auto& c : cases)
    {
        smithy->buildingLevel = c.level;
        EXPECT_EQ(Gold(smithy->GetCurrentLevelData()), c.current) << c.level;
        EXPECT_EQ(Gold(smithy->GetNextLevelData()), c.next) << c.level;
    }
    // Twelve levels: the next level stops at the tenth, the upgrade does not.
    Ref<CraftingBuilding> apothecary = Crafting(2);
    apothecary->buildingLevel = 9;
    EXPECT_EQ(Gold(apothecary->GetNextLevelData()), 10000);
    apothecary->buildingLevel = 10;
    EXPECT_EQ(Gold(apothecary->GetNextLevelData()), -1);
    EXPECT_TRUE(apothecary->UpgradeBuilding());
    EXPECT_EQ(apothecary->buildingLevel, 11);
    EXPECT_EQ(Gold(apothecary->GetCurrentLevelData()), 11000);
    EXPECT_FALSE(Crafting(3)->GetNextLevelData());

    // Level records of every level, or of the levels reached, in table order.
    auto reached = game::GameUtility::GetCraftingBuildingData(1, 2);
    ASSERT_TRUE(reached);
    ASSERT_EQ(reached->get_Count(), 2);
    EXPECT_EQ(reached->get_Item(0)->get_level(), 2);
    EXPECT_EQ(reached->get_Item(1)->get_level(), 1);
}

TEST_F(CraftingBuildingsTest, AResourceUpgradeReportsItsOwnType)
{
    Ref<game::MResourceBuilding> meta = objrt::New<game::MResourceBuilding>();
    meta->_id = 4;
    Ref<game::ResourceBuilding> mine = Player()->GetResourceBuilding(meta);
    EXPECT_EQ(mine->GetNextLevelData()->get_probability(), 70);
    EXPECT_TRUE(mine->UpgradeBuilding());
    EXPECT_EQ(mine->buildingLevel, 2);
    EXPECT_FALSE(mine->GetNextLevelData());
    EXPECT_EQ(Count(4), 2);
    EXPECT_EQ(Count(2), 2);
    EXPECT_EQ(Count(1), -1);
    // Resource buildings take no part in the lowest level.
    EXPECT_EQ(Count(3), 1);
    EXPECT_FALSE(mine->UpgradeBuilding());
    EXPECT_EQ(mine->buildingLevel, 2);

    // Without master buildings the village-wide report is not made.
    Populate("buildings", R"({"key": "2", "data": {}})");
    Player()->achievementMGR->m_achievements = nullptr;
    game::GameUtility::CheckAchievementForBuildingUpgration();
    EXPECT_EQ(Count(3), -1);
}

// Recipes 1, 2 and 4 craft a weapon, an armour and an accessory; recipe 3 an item.
// Recipe 7 sits under the key "9".
TEST_F(CraftingBuildingsTest, RecipeListsKeepTheirKeysAndFilterByTheCraftedEquipment)
{
    Populate("equipment_data", Rows({{201, R"("t": 1)"}, {202, R"("t": 2)"}, {203, R"("t": 3)"}}));
    Populate("recipe_list_data", R"({"key": "1", "data": {"1": {"_id": 1, "ii": 201}, "2": {"_id": 2, "ii": 202},
        "3": {"_id": 3, "ii": 101}, "4": {"_id": 4, "ii": 203}, "9": {"_id": 7, "ii": 201}}})");
    auto keys = [](const Ref<CraftingBuilding::Recipes>& recipes)
    {
        std::vector<std::string> found;
        for (auto entry : *recipes)
            found.push_back(objrt::ToUtf8(entry.key));
        return found;
    };
    using Keys = std::vector<std::string>;
    Ref<CraftingBuilding> smithy = Crafting(1);
    EXPECT_EQ(keys(smithy->GetRecipes()), (Keys{"1", "2", "3", "4", "9"}));
    EXPECT_EQ(keys(smithy->GetFilterRecipeItems(game::EQUIP_TYPE::ALL)), (Keys{"1", "2", "3", "4", "9"}));
    EXPECT_EQ(keys(smithy->GetFilterRecipeItems(game::EQUIP_TYPE::WEAPON)), (Keys{"1", "9"}));
    EXPECT_EQ(keys(smithy->GetFilterRecipeItems(game::EQUIP_TYPE::ARMOR)), (Keys{"2"}));
    EXPECT_EQ(keys(smithy->GetFilterRecipeItems(game::EQUIP_TYPE::ACCESSORY)), (Keys{"4"}));
    EXPECT_EQ(keys(smithy->GetFilterRecipeItems(static_cast<game::EQUIP_TYPE>(4))), Keys{});
    EXPECT_EQ(keys(smithy->GetFilterRecipeItems(game::FILTER_TYPE::REVIVE)), (Keys{"1", "2", "3", "4", "9"}));
    EXPECT_EQ(keys(Crafting(3)->GetFilterRecipeItems(game::FILTER_TYPE::ALL)), Keys{});

    EXPECT_EQ(smithy->GetRecipeByID(7, true)->get_ItemId(), 201);
    EXPECT_FALSE(smithy->GetRecipeByID(9, true));
    EXPECT_FALSE(smithy->GetRecipeByID(7, false));
}

TEST_F(CraftingBuildingsTest, TheNotificationIsTheBestBadgeOfAnyRecipe)
{
    Populate("items_data", Rows({{101, R"("_nm": "Herb")"}}));
    Player()->AddItem(101, 10);
    Player()->resources = objrt::New<UlviBase::ResourceTable>();
    Player()->resources->set_Item(String::NewUtf8("resource1"), 100u);
    // Red: craftable, too dear; None: a material not held; Green: craftable and paid.
    const char* red = R"({"_id": 1, "mr": {"0": {"i": 101, "v": 1}}, "ig": 500})";
    const char* none = R"({"_id": 2, "mr": {"0": {"i": 999, "v": 1}}})";
    const char* green = R"({"_id": 3, "mr": {"0": {"i": 101, "v": 1}}, "ig": 10})";
    auto table = [](std::initializer_list<const char*> rows)
    {
        std::string json = R"({"key": "1", "data": {)";
        int key = 0;
        for (const char* row : rows)
        {
            json += key ? ",\"" : "\"";
            json += std::to_string(++key) + "\": " + row;
        }
        return json + "}}";
    };
    const struct
    {
        std::string recipes;
        NotifType badge;
    } cases[] = {{table({red, none, green}), NotifType::Green},
                 {table({red, none}), NotifType::Red},
                 {table({none}), NotifType::None},
                 {table({}), NotifType::None}};
    for (const auto& c : cases)
    {
        Populate("recipe_list_data", c.recipes);
        EXPECT_EQ(Crafting(1)->getBuildingNotification(), c.badge) << c.recipes;
        EXPECT_EQ(Crafting(2)->getBuildingNotification(), c.badge) << c.recipes;
    }
}
} // namespace

namespace
{
class BuildingRegistrationTest : public BuildingsTest
{
};

// The building operations the village screens reach by name, and the building
// record's constructor with its master id.
TEST_F(BuildingRegistrationTest, BuildingOperationsAreFoundByName)
{
    const struct
    {
        objrt::ClassInfo* klass;
        const char* name;
        int params;
    } methods[] = {
        {game::GamePlayer::StaticClass(), "GetResourceBuilding", 1},
        {game::GamePlayer::StaticClass(), "GetCraftingBuilding", 1},
        {game::GamePlayer::StaticClass(), "IsBuildingTapable", 1},
        {game::GamePlayer::StaticClass(), "BuildingTapped", 2},
        {objrt::ClassOf<game::GameUtility>(), "GetCraftingBuildingData", 2},
        {objrt::ClassOf<game::GameUtility>(), "GetResourceBuildingData", 2},
        {objrt::ClassOf<game::GameUtility>(), "CheckAchievementForBuildingUpgration", 0},
    };
    for (const auto& m : methods)
        EXPECT_NE(objrt::reflection::FindMethod(m.klass, m.name, m.params), nullptr) << m.name;
    // The won gold comes back through the reference.
    const objrt::MethodInfo* tapped =
        objrt::reflection::FindMethod(game::GamePlayer::StaticClass(), "BuildingTapped", 2);
    ASSERT_NE(tapped, nullptr);
    EXPECT_TRUE(tapped->params[1].type.byRef);

    // Called by name, the tap check gives what the call in code gives.
    const objrt::MethodInfo* tapable =
        objrt::reflection::FindMethod(game::GamePlayer::StaticClass(), "IsBuildingTapable", 1);
    ASSERT_NE(tapable, nullptr);
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_Meta.Target();
    EXPECT_EQ(objrt::Unbox<bool>(Ref<System::Object>(objrt::reflection::Invoke(tapable, Player().Raw(), args->Object()))),
              Player()->IsBuildingTapable(m_Meta.Target()));

    // The constructor with a master id: that id, no type, level 1.
    const objrt::MethodInfo* ctor = objrt::reflection::FindMethod(game::Building::StaticClass(), ".ctor", 1,
                                                                  objrt::reflection::kDeclaredOnly);
    ASSERT_NE(ctor, nullptr);
    EXPECT_EQ(ctor->params[0].type.klass, objrt::ClassOf<uint32_t>());
    Ref<game::Building> building = objrt::New<game::Building>();
    building->buildingLevel = 7;
    (*args)[0] = objrt::Box(uint32_t{42});
    objrt::reflection::Invoke(ctor, building.Raw(), args->Object());
    EXPECT_EQ(building->buildingId, 42u);
    EXPECT_EQ(static_cast<int32_t>(building->buildingType), 0);
    EXPECT_EQ(building->buildingLevel, 1);
}
}

// Stacks, slots, pass tickets and crafting over small item and equipment tables.
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/online/AnalyticsManager.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/ui/PopupService.h"

#include <limits>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using game::GamePlayer;

// Tests the inventory through a real player set up over a few master records, and the texts of
// equipment stats on their own. The fixture fills the item and equipment tables, creates a player
// in its default state and makes it the game's current one, then undoes this after the test. The
// cases check amounts and returned stacks, and also the log lines, popup offers and analytics
// events a call leaves behind. Item 9 is given no master record on purpose, to show which calls
// need one.
Ref<UlviBase::Dict> InventoryTable(const char* json) { return UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>(); }

// Holds the player through a handle and not a plain reference; tests fetch it anew with Player()
// at each use.
class InventoryTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({});
        // Item 1 a potion, 3 a material (stacks of 10), 4 a potion of no stack size.
        Manager()->PopulateTable(String::NewUtf8("items_data"),
                                 InventoryTable(R"({"data": {"1": {"_id": 1, "t": 1, "sc": 99}, "3": {"_id": 3, "t": 2, "sc": 10},
                                                    "4": {"_id": 4, "t": 1, "sc": 0}}, "key": "1"})"));
        Manager()->PopulateTable(String::NewUtf8("equipment_data"),
                                 InventoryTable(R"({"data": {"201": {"_id": 201, "sc": 1}, "202": {"_id": 202, "sc": 5}},
                                           "key": "1"})"));
        Ref<GamePlayer> player = objrt::New<GamePlayer>();
        // The default state is what the expected numbers start from, such as the 15000 gold in the
        // crafting test.
        player->RunDefaultStateScript();
        m_PlayerRecord = objrt::Handle<GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        // The current player is cleared and the handle released before the base fixture takes down
        // what it set up.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_PlayerRecord.Reset();
        RecordFixture::TearDown();
    }
    Ref<GamePlayer> Player() const { return m_PlayerRecord.Target(); }
    // Reads a recipe from its wire form: "ii" is the piece made, "ig" the gold and "mr" the
    // materials, each with an id "i" and a count "v".
    static Ref<game::MItemRecipe> Recipe(const char* json)
    {
        Ref<game::MItemRecipe> recipe = objrt::New<game::MItemRecipe>();
        recipe->FromDict(Info(json));
        return recipe;
    }
    // Gives -1 for a missing stack, so a removed stack cannot be mistaken for one left at zero.
    int32_t Amount(uint32_t id) const
    {
        Ref<game::Item> item = Player()->GetItemFromInventory(id);
        return item ? item->amount : -1;
    }
    objrt::Handle<GamePlayer> m_PlayerRecord;
};

TEST_F(InventoryTest, StacksGrowAndShrink)
{
    // The map does not exist until the first add creates it.
    EXPECT_EQ(Player()->item_inventory, nullptr);
    Ref<game::Item> stack = Player()->AddItem(7, 3);
    EXPECT_EQ(stack->amount, 3);
    EXPECT_EQ(stack->get_ID(), 1001u);
    // The second add must return the very same stack, not a new one with the sum.
    EXPECT_EQ(Player()->AddItem(7, 2), stack);
    EXPECT_EQ(stack->amount, 5);
    // On the wire the master id is text, while the stack's own id and amount are numbers.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(stack->ToDict())), R"({"_id":1001,"iId":"7","amt":5})");

    // Asking for 6 of 5 takes nothing, not the 5 that are there.
    EXPECT_FALSE(Player()->DeductItem(7, 6));
    EXPECT_EQ(Logged("The required items are not available in intentory for item 7, total_unit available = 5"), 1);
    EXPECT_EQ(Amount(7), 5);
    EXPECT_TRUE(Player()->DeductItem(7, 2));
    // DeductPotion draws on the same stack as DeductItem, so 5 - 2 - 3 uses it up.
    EXPECT_TRUE(Player()->DeductPotion(7, 3));
    EXPECT_EQ(Amount(7), -1) << "the last unit removes the stack";

    EXPECT_FALSE(Player()->DeductEquipment(201, 1));
    EXPECT_FALSE(Player()->DeductEvolutionItem(5, 1));
    // The two failures above had no stack at all, which is not logged. The evolution stack added
    // next is short by one, and that is.
    EXPECT_EQ(Logged("required units"), 0);
    Player()->AddEvolutionItem(5, 1);
    EXPECT_FALSE(Player()->DeductEvolutionItem(5, 2));
    EXPECT_EQ(Logged("The required units are not available in intentory for item 5, total_unit available = 1"), 1);

    // Only potions, in the map's order; a stack without a master record is left out.
    Player()->AddItem(3, 1);
    // The stacks go in as 3, 1, 9, 4. Item 3 is a material and 9 has no record, so 1 and 4 remain
    // in that order.
    Player()->AddItem(1, 1);
    Player()->AddItem(9, 1);
    Player()->AddItem(4, 1);
    std::vector<uint32_t> potions;
    Ref<System::Collections::Generic::List<Ref<game::Item>>> found =
        Player()->GetItemsFromInventory(game::inventory::ItemType::Potion);
    for (int32_t i = 0; i < found->get_Count(); ++i)
        potions.push_back(found->get_Item(i)->itemId);
    EXPECT_EQ(potions, (std::vector<uint32_t>{1, 4}));
    EXPECT_TRUE(Player()->GetItemFromInventory(1)->isConsumable());
    EXPECT_FALSE(Player()->GetItemFromInventory(3)->isConsumable());
    EXPECT_FALSE(Player()->GetItemFromInventory(9)->isConsumable());
    // Unlike the search by type, this one finds item 9: only the stack counts, not its master
    // record.
    EXPECT_TRUE(Player()->IsMaterialItemExist(9));
    EXPECT_FALSE(Player()->IsEquipmentExist(201));
}

// A stack is cut into full slots and one rest, 25 by tens into 10, 10 and 5, and each slot carries
// the item's id.
TEST_F(InventoryTest, StacksDivideIntoSlots)
{
    struct Case
    {
        int32_t amount;
        std::vector<int32_t> slots;
    };
    // An exact multiple must not leave an empty last slot: 20 gives two slots. Amounts of 0 and
    // below give an empty list, while null is kept for stacks that cannot be divided.
    const Case cases[] = {{25, {10, 10, 5}}, {20, {10, 10}}, {10, {10}}, {1, {1}}, {0, {}}, {-25, {}}};
    for (const Case& c : cases)
    {
        Ref<game::Item> stack = objrt::New<game::Item>();
        stack->itemId = 3;
        stack->amount = c.amount;
        std::vector<int32_t> amounts;
        Ref<System::Collections::Generic::List<Ref<game::Item>>> slots = stack->DivideInSlots();
        ASSERT_TRUE(slots);
        for (int32_t i = 0; i < slots->get_Count(); ++i)
        {
            amounts.push_back(slots->get_Item(i)->amount);
            EXPECT_EQ(slots->get_Item(i)->itemId, 3u);
        }
        EXPECT_EQ(amounts, c.slots) << c.amount;
    }
    Ref<game::Item> unsized = objrt::New<game::Item>();
    unsized->itemId = 4;
    unsized->amount = 3;
    EXPECT_EQ(unsized->DivideInSlots(), nullptr);
    EXPECT_EQ(Logged("Error: StackCount is zero! [metaItemID:4][StackCount:0]"), 1);
    unsized->itemId = 9;
    // Without a master record there is no stack size to divide by, so the answer is null as well.
    EXPECT_EQ(unsized->DivideInSlots(), nullptr);
    Ref<game::Equipment> armour = objrt::New<game::Equipment>();
    armour->equipmentId = 202;
    armour->amount = 7;
    // Equipment divides the same way: 7 pieces in stacks of 5 fill two slots, 5 and 2.
    EXPECT_EQ(armour->DivideInSlots()->get_Count(), 2);

    // The server's amount is bounded: ten thousand slots at most, a larger stack refused
    // with its error by both forms (nothing pooled or appended).
    Ref<game::Item> large = objrt::New<game::Item>();
    large->itemId = 3;
    // 100000 in tens is exactly 10000 slots, the most allowed. One unit more would need slot 10001
    // and is refused.
    large->amount = 100000;
    ASSERT_TRUE(large->DivideInSlots());
    EXPECT_EQ(large->DivideInSlots()->get_Count(), 10000);
    // The largest integer is tried too, because rounding up by adding the stack size first would
    // overflow there.
    for (int32_t amount : {100001, std::numeric_limits<int32_t>::max()})
    {
        large->amount = amount;
        const std::string error = "Error: the stack is too large to split! [metaItemID:3][amount:" +
                                  std::to_string(amount) + "][StackCount:10]";
        EXPECT_EQ(large->DivideInSlots(), nullptr) << amount;
        auto pool = objrt::New<System::Collections::Generic::List<Ref<game::Item>>>();
        auto out = objrt::New<System::Collections::Generic::List<Ref<game::Item>>>();
        int32_t used = 0;
        EXPECT_FALSE(large->DivideInSlots(pool, used, out)) << amount;
        // One sum covers the pool, the output and the used counter: all of them have to stay at 0.
        EXPECT_EQ(pool->get_Count() + out->get_Count() + used, 0) << amount;
        // Two lines for each amount, one from either form of the call.
        EXPECT_EQ(Logged(error), 2) << amount;
    }
}

// Tickets follow the stack rules: 3 out of 2 is refused and leaves 2, and after the last ones are
// spent the count reads 0 although the stack is gone.
TEST_F(InventoryTest, PassTickets)
{
    EXPECT_EQ(Player()->GetPass(), 0u);
    EXPECT_TRUE(Player()->AddPass(2));
    EXPECT_FALSE(Player()->DeductPass(3));
    EXPECT_EQ(Player()->GetPass(), 2u);
    EXPECT_TRUE(Player()->DeductPass(2));
    EXPECT_EQ(Player()->GetPass(), 0u);
}

TEST_F(InventoryTest, CraftingChecksMaterialsAndGoldFirst)
{
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    Player()->AddItem(3, 5);
    Player()->AddItem(1, 1);
    Player()->AddEquipment(201, 2);
    // Item 1 is held both as an item and (below) as equipment: the item stack counts.
    Player()->AddEquipment(1, 9);
    const char* recipe = R"({"ii": 202, "ig": 100, "mr": {"0": {"i": 3, "v": 2}, "1": {"i": 201, "v": 1},
                                                          "2": {"i": 1, "v": 1}}})";

    // A missing material: nothing taken, nothing made.
    EXPECT_EQ(Player()->CreateEquipmentFromRecipe(Recipe(R"({"ii": 202, "ig": 100, "mr": {"0": {"i": 3, "v": 2},
                                                                                           "1": {"i": 8, "v": 1}}})")),
              nullptr);
    EXPECT_EQ(Amount(3), 5);
    EXPECT_EQ(Player()->GetGold(), 15000u);

    // Short of gold: the offer, nothing taken, nothing made.
    Player()->DeductGold(14950);
    EXPECT_EQ(Player()->CreateEquipmentFromRecipe(Recipe(recipe)), nullptr);
    EXPECT_EQ(popups->get_ConvertGoldOffers(), 1);
    EXPECT_EQ(Amount(3), 5);
    EXPECT_EQ(Player()->GetEquipmentFromInventory(201)->amount, 2);
    EXPECT_EQ(Player()->GetEquipmentFromInventory(202), nullptr);
    // A refused craft must not report anything to analytics either.
    EXPECT_EQ(game_test::KitLines(), std::vector<std::string>{});

    // Done: each requirement once, the cost, one more piece.
    Player()->AddGold(50);
    Ref<game::Equipment> made = Player()->CreateEquipmentFromRecipe(Recipe(recipe));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->equipmentId, 202u);
    EXPECT_EQ(made->amount, 1);
    EXPECT_EQ(Amount(3), 3);
    EXPECT_EQ(Player()->GetEquipmentFromInventory(201)->amount, 1);
    // The single item 1 is spent and its stack removed, while the 9 pieces of equipment with the
    // same id stay untouched.
    EXPECT_EQ(Amount(1), -1);
    EXPECT_EQ(Player()->GetEquipmentFromInventory(1)->amount, 9);
    EXPECT_EQ(Player()->GetGold(), 0u);
    // Analytics hears of each material spent, then the crafting and its gold.
    const char* kNamedNone = "|none|0|none|0";
    // Materials come in the recipe's order with negative counts, then the crafted piece, then the
    // gold, which is sent in two shapes.
    EXPECT_EQ(game_test::KitLines({"Event"}),
              (std::vector<std::string>{std::string("Event TrackEvent In-Game|Items|CRAFT|MATERIAL|item_3|-2") + kNamedNone,
                                        std::string("Event TrackEvent In-Game|Items|CRAFT|MATERIAL|item_201|-1") + kNamedNone,
                                        std::string("Event TrackEvent In-Game|Items|CRAFT|MATERIAL|item_1|-1") + kNamedNone,
                                        "Event TrackEvent Blacksmith|Crafting|202",
                                        "Event TrackEvent Resource|Spent_GOLD|CRAFT||100",
                                        std::string("Event TrackEvent Resource|Spent_GOLD|CRAFT||CRAFT|100") + kNamedNone}));
    EXPECT_EQ(Player()->CreateEquipmentFromRecipe(nullptr), nullptr);
}
}

namespace
{
TEST(EquipmentStatsTest, TextsReadAsNumbers)
{
    struct FloatCase
    {
        const char* text;
        float value;
    };
    // Text that is empty, null or not a number reads as 0 and raises no error.
    const FloatCase floats[] = {{"120", 120.0f}, {"2.5", 2.5f}, {"", 0.0f}, {"abc", 0.0f}, {nullptr, 0.0f}};
    for (const FloatCase& c : floats)
        EXPECT_FLOAT_EQ(game::Equipment::generateValue(c.text ? String::NewUtf8(c.text) : nullptr), c.value)
            << (c.text ? c.text : "null");
    struct StatusCase
    {
        const char* text;
        float chance;
        float value;
        int32_t turn;
    };
    // A status needs three readable parts: chance, value and turns. One bad part clears all of
    // them, so "30;x;2" gives no chance of 30, while a fourth part is ignored.
    const StatusCase statuses[] = {{"30;5;2", 30, 5, 2}, {"30;5", 0, 0, 0},  {"30;5;2;9", 30, 5, 2},
                                   {"30;x;2", 0, 0, 0},  {";;", 0, 0, 0},    {nullptr, 0, 0, 0}};
    for (const StatusCase& c : statuses)
    {
        game::StatusData data = game::Equipment::generateStatusData(c.text ? String::NewUtf8(c.text) : nullptr);
        EXPECT_FLOAT_EQ(data.m_chance, c.chance) << (c.text ? c.text : "null");
        EXPECT_FLOAT_EQ(data.m_value, c.value) << (c.text ? c.text : "null");
        EXPECT_EQ(data.m_turn, c.turn) << (c.text ? c.text : "null");
    }
}
}

TEST_F(InventoryTest, EquipmentValuesFollowTheDescriptionOrder)
{
    Manager()->PopulateTable(String::NewUtf8("equipment_data"),
                             InventoryTable(R"({"data": {"301": {"_id": 301, "rc": "10", "hp": "50", "pn": "30;5;2",
                                                                  "ws": "30;0;4", "ar": "7"}}, "key": "1"})"));
    // Builds a bare piece with only its id set, so the texts come from the master record alone.
    auto texts = [](uint32_t id) {
        Ref<game::Equipment> piece = objrt::New<game::Equipment>();
        piece->equipmentId = id;
        std::vector<std::string> out;
        Ref<objrt::Array<Ref<String>>> values = piece->GetEquipmentValues();
        for (int32_t i = 0; i < values->Length(); ++i)
            out.push_back(objrt::ToUtf8((*values)[i]));
        return out;
    };
    // The "pn" text "30;5;2" adds its chance 30 and its 2 turns but not its value 5. Nothing from
    // "ws" or "ar" is expected in the list.
    EXPECT_EQ(texts(301), (std::vector<std::string>{"10", "50", "30", "2"}));
    // An unknown id gives an empty array, not null, and the stats read below fall back to 0.
    EXPECT_TRUE(texts(999).empty());
    Ref<game::Equipment> none = objrt::New<game::Equipment>();
    none->equipmentId = 999;
    EXPECT_FLOAT_EQ(none->get_HP(), 0.0f);
    EXPECT_EQ(none->get_Poison().m_turn, 0);
}

// Recipes: how often the player's inventories allow a craft, the badge it earns
// against the player's gold, the requirement maps' dictionary form and the
// consumable types of a group recipe.
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/RecordTestSupport.h"

#include <utility>
#include <vector>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using UlviBase::Dict;

// Parses a JSON literal into the dictionary form that PopulateTable takes, so a test can state a
// whole table inline.
Ref<Dict> Table(const char* json)
{
    return UlviBase::Json::Deserialize(std::string_view(json)).As<Dict>();
}

// Items 101 and 102 in "items_data", equipment 201 in "equipment_data" only.
class RecipeTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before any table is filled, and TearDown goes the other way
        // round: the player is let go first, the base last.
        RecordFixture::SetUp();
        Install({"items_main_group"});
        // Rows are keyed by the decimal text of their id, the same form Own uses for the inventory
        // keys. They carry only an id and a name, so a description read for 101 cannot come from
        // this table.
        Manager()->PopulateTable(String::NewUtf8("items_data"),
                                 Table(R"({"data": {"101": {"_id": 101, "_nm": "Herb"},
                                                   "102": {"_id": 102, "_nm": "Iron"}}, "key": "1"})"));
        Manager()->PopulateTable(String::NewUtf8("equipment_data"),
                                 Table(R"({"data": {"201": {"_id": 201, "_nm": "Sword"}}, "key": "1"})"));
        // The fixture holds the player through a Handle for the length of a test, and Player()
        // reads it back from there, even after a test has put another player or null into the game
        // state manager.
        m_PlayerRecord = objrt::Handle<game::GamePlayer>(objrt::New<game::GamePlayer>());
        // GetCraftQuantityAmount takes no player argument: its result follows whichever player is
        // set here, so the same recipe gives a new count once this is changed.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(Player());
    }
    void TearDown() override
    {
        m_PlayerRecord.Reset();
        RecordFixture::TearDown();
    }
    Ref<game::GamePlayer> Player() const { return m_PlayerRecord.Target(); }
    // Gives the player one stack of an item, or of an equipment when the flag is set. Each call
    // makes a new stack object and stores it under the id's text, so a second call for the same id
    // replaces the stack and does not add to it: Own(102, 3) and then Own(102, 6) leaves 6.
    void Own(uint32_t id, int32_t amount, bool equipment = false)
    {
        Ref<String> key = String::NewUtf8(std::to_string(id));
        if (equipment)
        {
            // The inventories are made on first use. A test that never calls Own for a kind
            // therefore leaves that map as the new player had it, and a test that sets it to null
            // gets a fresh one here.
            if (!Player()->equipment_inventory)
                Player()->equipment_inventory = objrt::New<game::GamePlayer::EquipmentInventory>();
            Ref<game::Equipment> entry = objrt::New<game::Equipment>();
            entry->equipmentId = id;
            entry->amount = amount;
            Player()->equipment_inventory->set_Item(key, entry);
            return;
        }
        if (!Player()->item_inventory)
            Player()->item_inventory = objrt::New<game::GamePlayer::ItemInventory>();
        Ref<game::Item> entry = objrt::New<game::Item>();
        entry->itemId = id;
        entry->amount = amount;
        Player()->item_inventory->set_Item(key, entry);
    }
    // Builds a recipe straight from its dictionary form, without a recipe table. In the texts
    // below "mr" holds the requirements, each with an id "i" and an amount "v", and "ig" is the
    // cost.
    static Ref<game::MItemRecipe> Recipe(const char* json)
    {
        Ref<game::MItemRecipe> recipe = objrt::New<game::MItemRecipe>();
        recipe->FromDict(Info(json));
        return recipe;
    }
    objrt::Handle<game::GamePlayer> m_PlayerRecord;
};

// Each requirement allows owned / amount crafts, rounded down, and the smallest quotient wins.
// With 10 of 101 and 3 of 102, amounts of 3 and 2 give 10 / 3 = 3 and 3 / 2 = 1, so one craft.
TEST_F(RecipeTest, CraftsAreTheLeastFullCountOverTheRequirements)
{
    Own(101, 10);
    Own(102, 3);
    Own(201, 4, true);
    // The count and isCraftable are separate expectations because they part ways for a recipe
    // without requirements: the count is 99999, yet it is not craftable and earns no badge. No
    // case has a cost and the player has no resources set, so a craftable recipe is Green here.
    const struct
    {
        const char* json;
        int32_t crafts;
        bool craftable;
        game::NotifType badge;
    } cases[] = {
        {R"({"mr": {"0": {"i": 101, "v": 3}}})", 3, true, game::NotifType::Green},
        {R"({"mr": {"0": {"i": 101, "v": 3}, "1": {"i": 102, "v": 2}}})", 1, true, game::NotifType::Green},
        // Not owned.
        {R"({"mr": {"0": {"i": 101, "v": 3}, "1": {"i": 999, "v": 1}}})", 0, false, game::NotifType::None},
        // An id that "items_data" lacks names an equipment.
        {R"({"mr": {"0": {"i": 201, "v": 2}}})", 2, true, game::NotifType::Green},
        // No requirement at all.
        {R"({"mr": {}})", 99999, false, game::NotifType::None},
        {R"({})", 99999, false, game::NotifType::None},
        // A negative amount gives a negative quotient: no craft.
        {R"({"mr": {"0": {"i": 101, "v": -2}}})", 0, false, game::NotifType::None},
    };
    for (const auto& c : cases)
    {
        Ref<game::MItemRecipe> recipe = Recipe(c.json);
        EXPECT_EQ(recipe->GetCraftQuantityAmount(), c.crafts) << c.json;
        EXPECT_EQ(recipe->isCraftable(), c.craftable) << c.json;
        EXPECT_EQ(recipe->GetNotifType(), c.badge) << c.json;
    }
    // The negative amount above must end in no craft without passing for a zero amount, which is
    // the case that logs this message.
    EXPECT_EQ(Logged("request value is 0"), 0);

    // The one quotient past the 32-bit range is a count like any large one.
    Own(102, INT32_MIN);
    // INT32_MIN / -1 is 2147483648, one more than an int32_t holds, so a plain 32-bit division
    // would overflow. As a large positive count it must lose to the other requirement, 10 / 4 = 2.
    // Wrapped to a negative number it would give 0 instead.
    EXPECT_EQ(Recipe(R"({"mr": {"0": {"i": 102, "v": -1}, "1": {"i": 101, "v": 4}}})")->GetCraftQuantityAmount(), 2);
}

// Checks QuotientBy, which takes the precomputed ReciprocalOf(d) in place of d, against the real
// division. Rounding errors in such a scheme show up right beside the multiples of d, so those are
// the counts tried. Both functions are static, hence no fixture and no player.
TEST(RecipeReciprocalTest, TheReciprocalGivesTheQuotientOfEveryAmountAndOwnedCount)
{
    // Amounts of every bit length, each beside its powers of two; owned counts at, next to
    // and between the amount's multiples and at the top of the range.
    std::vector<int32_t> amounts;
    for (int32_t bit = 0; bit < 31; ++bit)
    {
        // The shift is done in 64 bits and then narrowed. The loop stops at bit 30, so even the
        // largest value built from it, 1073741824 + 357913941 = 1431655765, still fits an int32_t.
        const int32_t power = static_cast<int32_t>(int64_t{1} << bit);
        // For bit 0 the first candidate is 0, which has no reciprocal; the d >= 1 test drops it.
        // Duplicates among the small amounts do no harm.
        for (int32_t d : {power - 1, power, power + 1, power + power / 3})
            if (d >= 1)
                amounts.push_back(d);
    }
    for (int32_t d = 1; d <= 1000; ++d)
        amounts.push_back(d);
    amounts.push_back(INT32_MAX);
    amounts.push_back(INT32_MAX - 1);
    for (int32_t d : amounts)
    {
        const int64_t reciprocal = game::MItemRecipe::ReciprocalOf(d);
        std::vector<int64_t> owned = {0, 1, 2, INT32_MAX, INT32_MAX - 1, 123456789};
        // INT32_MAX / d picks the last multiple inside the range. For d = 7 that is 306783378 * 7
        // = 2147483646, and the next count up is INT32_MAX itself.
        for (int64_t k : {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{1000}, int64_t{INT32_MAX} / d})
            for (int64_t n : {k * d - 1, k * d, k * d + 1})
                owned.push_back(n);
        for (int64_t n : owned)
        {
            // k * d is computed in 64 bits and can pass the owned range, as 1000 * INT32_MAX does.
            // Such counts are skipped before the cast to int32_t would change them.
            if (n >= 0 && n <= INT32_MAX)
            {
                // ASSERT ends the test at the first wrong quotient, so a broken reciprocal does
                // not print a failure for thousands of pairs.
                ASSERT_EQ(game::MItemRecipe::QuotientBy(static_cast<int32_t>(n), reciprocal), n / d) << n << " / " << d;
            }
        }
    }
}

// One recipe object is asked again after every change, so anything it remembers about the stacks
// between calls must notice an edited amount, a removed or replaced stack, a replaced inventory
// and another player.
TEST_F(RecipeTest, EveryChangeOfTheStacksReachesTheNextCount)
{
    Own(101, 9);
    Own(102, 8);
    Own(201, 5, true);
    Ref<game::MItemRecipe> recipe = Recipe(R"({"mr": {"0": {"i": 101, "v": 3}, "1": {"i": 102, "v": 2},
                                                      "2": {"i": 201, "v": 1}}})");
    // The quotients are 9 / 3 = 3, 8 / 2 = 4 and 5 / 1 = 5.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 3);
    // An amount written on the stack itself, the inventory untouched.
    Player()->GetItemFromInventory(101)->amount = 4;
    // Only 101 has changed: 4 / 3 = 1 is now the least.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 1);
    Player()->GetItemFromInventory(101)->amount = -7;
    // A negative stack counts as no craft; the quotient -2 must not come out as the result.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 0);
    Player()->GetItemFromInventory(101)->amount = 30;
    // 30 / 3 = 10 lifts 101 out of the way, and 102 now sets the limit with 8 / 2 = 4.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 4);
    // A stack removed, then one made again in another place of the inventory.
    Player()->item_inventory->Remove(String::NewUtf8("101"));
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 0);
    // 103 is no material of the recipe. It is added first so that 101 comes back behind another
    // entry.
    Own(103, 1);
    Own(101, 12);
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 4);
    // A stack's entry holding no stack.
    Player()->item_inventory->set_Item(String::NewUtf8("102"), nullptr);
    // The key "102" is still present, but with a null stack. It has to count as nothing owned and
    // must not be read through.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 0);
    Own(102, 6);
    // 12 / 3 = 4, 6 / 2 = 3 and 5 / 1 = 5.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 3);
    // The equipment inventory replaced, then dropped.
    Player()->equipment_inventory = nullptr;
    // With the map set to null just before, Own makes a new inventory object that holds only 201.
    // The limit becomes 2 / 1 = 2.
    Own(201, 2, true);
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 2);
    Player()->equipment_inventory = nullptr;
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 0);
    // Another player, whose inventories hold the materials in another order.
    Own(201, 9, true);
    Ref<game::GamePlayer> other = objrt::New<game::GamePlayer>();
    other->item_inventory = objrt::New<game::GamePlayer::ItemInventory>();
    // 102 goes in before 101, the reverse of the order in which the first player got them, so a
    // remembered position would point to the wrong stack.
    for (const auto& [id, amount] : {std::pair{102, 20}, std::pair{101, 15}})
    {
        Ref<game::Item> stack = objrt::New<game::Item>();
        stack->itemId = static_cast<uint32_t>(id);
        stack->amount = amount;
        other->item_inventory->set_Item(String::NewUtf8(std::to_string(id)), stack);
    }
    // Both players share this one equipment inventory object, so only the item stacks differ
    // between them.
    other->equipment_inventory = Player()->equipment_inventory;
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(other);
    // 15 / 3 = 5, 20 / 2 = 10 and 9 / 1 = 9.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 5);
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(Player());
    // Back with the first player, the limit is 102 again with 6 / 2 = 3.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 3);
}

TEST_F(RecipeTest, AZeroAmountLogsOneErrorWithTheMaterialAndGivesNoCraft)
{
    Own(101, 10);
    Ref<game::MItemRecipe> recipe = Recipe(R"({"mr": {"0": {"i": 101, "v": 3}, "1": {"i": 102, "v": 0},
                                                      "2": {"i": 101, "v": 0}}})");
    // The player owns no 102 at all, yet the zero amount is still reported and not hidden behind
    // the missing stack.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 0);
    EXPECT_EQ(Logged("request value is 0"), 1);
    // The third requirement, 101, has a zero amount too. The total of one message shows that the
    // count stops at the first zero.
    EXPECT_EQ(Logged("request value is 0 for the material 102"), 1);
    // Nothing else is looked at once it was seen.
    EXPECT_EQ(Logged("material 101"), 0);
}

TEST_F(RecipeTest, EmptyInventoriesAndNoPlayerCountNothingOwned)
{
    // Maps present but empty: nothing owned, nothing looked up.
    Player()->item_inventory = objrt::New<game::GamePlayer::ItemInventory>();
    Player()->equipment_inventory = objrt::New<game::GamePlayer::EquipmentInventory>();
    Ref<game::MItemRecipe> recipe = Recipe(R"({"mr": {"0": {"i": 101, "v": 1}, "1": {"i": 201, "v": 1}}})");
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 0);
    Own(101, 1);
    Own(201, 1, true);
    // The same recipe counts again once both maps have an entry, so the earlier result for the
    // empty maps must not stick.
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 1);

    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
    EXPECT_EQ(recipe->GetCraftQuantityAmount(), 0);
    EXPECT_EQ(recipe->GetNotifType(), game::NotifType::None);
    // Without a player even a recipe with no requirements gives 0, not the 99999 it gives when a
    // player is set.
    EXPECT_EQ(Recipe("{}")->GetCraftQuantityAmount(), 0);
}

// Ten crafts are possible in each case, so the badge depends on the gold alone: Green while the
// cost is at most the gold, Red above it.
TEST_F(RecipeTest, TheBadgeComparesTheCostWithTheGold)
{
    Own(101, 10);
    Player()->resources = objrt::New<UlviBase::ResourceTable>();
    // GetGold reads the entry "resource1", an unsigned value.
    Player()->resources->set_Item(String::NewUtf8("resource1"), 500u);
    EXPECT_EQ(Player()->GetGold(), 500u);
    const struct
    {
        int32_t cost;
        // A cost of -1 has to be compared as a signed number. Turned into an unsigned one it would
        // be 4294967295 and give Red.
        game::NotifType badge;
    } cases[] = {{500, game::NotifType::Green}, {501, game::NotifType::Red}, {0, game::NotifType::Green},
                 {-1, game::NotifType::Green}};
    for (const auto& c : cases)
    {
        // The joined string is a temporary that lives to the end of this whole statement, so the
        // pointer from c_str() stays valid while Recipe parses it.
        Ref<game::MItemRecipe> recipe =
            Recipe(("{\"mr\": {\"0\": {\"i\": 101, \"v\": 1}}, \"ig\": " + std::to_string(c.cost) + "}").c_str());
        EXPECT_EQ(recipe->get_Cost(), c.cost);
        EXPECT_EQ(recipe->GetNotifType(), c.badge) << c.cost;
    }
    // Gold above the signed range still compares as a number, not as -1.
    Player()->resources->set_Item(String::NewUtf8("resource1"), 4294967295u);
    EXPECT_EQ(Player()->GetGold(), 4294967295u);
    EXPECT_EQ(Recipe(R"({"mr": {"0": {"i": 101, "v": 1}}, "ig": 2147483647})")->GetNotifType(),
              game::NotifType::Green);
}

// MMaterialRequestData finds single items: 101 is the herb, while 201, present only among the
// equipment, gives null. MMaterialRequest takes the same id 101 to a different record, one with a
// description. An unknown id gives null in both.
TEST_F(RecipeTest, RequirementsAreLookedUpInTheirOwnTables)
{
    Ref<game::MMaterialRequestData> data = objrt::New<game::MMaterialRequestData>(101u);
    EXPECT_EQ(data->get_RequestValue(), 0);
    ASSERT_TRUE(data->GetMaterial());
    EXPECT_EQ(objrt::ToUtf8(data->GetMaterial()->get_Name()), "Herb");
    EXPECT_FALSE(objrt::New<game::MMaterialRequestData>(201u)->GetMaterial());
    Ref<game::MMaterialRequest> group = objrt::New<game::MMaterialRequest>(101u);
    ASSERT_TRUE(group->GetMaterial());
    EXPECT_EQ(objrt::ToUtf8(group->GetMaterial()->get_Description()), "Healing potions");
    EXPECT_FALSE(objrt::New<game::MMaterialRequest>(555u)->GetMaterial());
}

// The two recipe kinds spell the same idea differently: MItemRecipe has "mr" with "i" and "v",
// MRecipe has "materialRequest" with "mi" and "rv". Neither may write the other's keys.
TEST_F(RecordFixture, RequirementMapsReadAndWriteTheirOwnKeys)
{
    Ref<game::MItemRecipe> recipe = objrt::New<game::MItemRecipe>();
    // Two loose inputs are covered: an id given as the text "12" is read as the number 12, and an
    // entry that is no dictionary, "b": 5, still makes a requirement, with id and amount 0.
    recipe->FromDict(Info(R"({"_id": 7, "ii": 3, "mr": {"a": {"i": "12", "v": 2}, "b": 5}, "ig": 40})"));
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(recipe->ToDict())),
              R"({"_id":7,"ii":3,"mr":{"a":{"i":12,"v":2},"b":{"i":0,"v":0}},"ig":40})");
    // A refill without "mr" keeps the requirements.
    recipe->FromDict(Info(R"({"_id": 7, "ig": 1})"));
    EXPECT_EQ(recipe->materialRequest->get_Count(), 2);
    // The id is unsigned, so -1 raises an exception instead of wrapping to a huge id.
    EXPECT_TRUE(Raises<System::OverflowException>([&] { recipe->FromDict(Info(R"({"mr": {"0": {"i": -1}}})")); }));

    Ref<game::MRecipe> group = objrt::New<game::MRecipe>();
    group->FromDict(Info(R"({"_id": 2, "it": 1, "iq": 2, "materialRequest": {"0": {"mi": 101, "rv": 2}},
                             "rbl": 3, "g": 300, "ct": "1;3"})"));
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(group->ToDict())),
              R"({"_id":2,"it":1,"iq":2,"materialRequest":{"0":{"mi":101,"rv":2}},"rbl":3,"g":300,"ct":"1;3"})");
}

// The text is cut at each semicolon and every piece is parsed as a number, so the pieces " +2 "
// and "4" give types 2 and 4: spaces around a number and a leading plus are accepted.
TEST_F(RecordFixture, ConsumableTypesAreTheDecimalPiecesOfTheText)
{
    using CT = game::ConsumableType;
    const struct
    {
        const char* json;
        std::vector<CT> types;
    } cases[] = {
        {R"({"ct": "1;3"})", {CT::ConsumableTypeRecoverHP, CT::ConsumableTypeRevive}},
        {R"({"ct": " +2 ;4"})", {CT::ConsumableTypeRecoverMP, CT::ConsumableTypeStatusRemoval}},
        {R"({"ct": "0"})", {CT::ConsumableTypeeNone}},
    };
    for (const auto& c : cases)
    {
        Ref<game::MRecipe> recipe = objrt::New<game::MRecipe>();
        recipe->FromDict(Info(c.json));
        EXPECT_EQ(Values(recipe->GetConsumableTypes()), c.types) << c.json;
    }
    // An empty text is still one piece, an empty one, and "1;" ends with an empty piece. Neither
    // is skipped: both fail like "x" does.
    for (const char* json : {R"({"ct": ""})", R"({"ct": "1;"})", R"({"ct": "x"})"})
    {
        Ref<game::MRecipe> recipe = objrt::New<game::MRecipe>();
        recipe->FromDict(Info(json));
        EXPECT_TRUE(Raises<System::FormatException>([&] { recipe->GetConsumableTypes(); })) << json;
    }
    // A record that was never filled has no text at all, which gives null and not the exception of
    // an empty text.
    EXPECT_FALSE(objrt::New<game::MRecipe>()->GetConsumableTypes());
}
}

// The dungeon, chapter and unlock queries over small dungeon, loot and variable
// tables and the player's cleared-dungeon history.
#include "game/data/meta/GameConstant.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "objrt/box.h"
#include "objrt/reflection.h"

#include <functional>

namespace
{
using namespace units_test;
using game::GameUtility;
using game::VortexType;

// Every test starts from the dungeon table and player that SetUp makes. A test adds cleared
// dungeons with Clear, fetches records with Dungeon, and may call Populate again to replace a
// table. The order of the rows matters as much as their values, since several lookups answer with
// the first match.
class DungeonQueriesTest : public UnitsFixture
{
protected:
    // Chapter 1: normal nodes 1 to 15 (ids 10001 to 10015, loot group 7 on node 1)
    // and elite nodes 1 and 2 (20001 with loot group 8, 20002). Chapter 2: an
    // evolution record before the normal node 3, an elite node 3 between them.
    // Chapter 3: normal node 1 only.
    void SetUp() override
    {
        // The base set-up goes first, because the steps below already use its Populate and
        // Player().
        UnitsFixture::SetUp();
        // The text is left open after the brace of "data", and that open brace is what tells add
        // that no record has been written yet.
        std::string rows = R"({"key": "1", "data": {)";
        auto add = [&](int id, int type, int chapter, int node, int loot)
        {
            // A comma goes before every record but the first. Only the opening text ends in '{';
            // after a record the last character is '}', so 20001 is written as ,"20001": {...}
            // while 10001 gets no comma.
            rows += (rows.back() == '{' ? "" : ",") + std::string("\"") + std::to_string(id) + "\": {\"_id\": " +
                    std::to_string(id) + ", \"dt\": " + std::to_string(type) + ", \"ch\": " + std::to_string(chapter) +
                    ", \"no\": " + std::to_string(node) + ", \"lr\": " + std::to_string(loot) + "}";
        };
        add(10001, 1, 1, 1, 7);
        add(20001, 2, 1, 1, 8);
        // These rows come after elite 20001, so table order in chapter 1 is 10001, 20001, 10002
        // and so on up to 10015, then 20002.
        for (int node = 2; node <= 15; ++node)
            add(10000 + node, 1, 1, node, 0);
        add(20002, 2, 1, 2, 0);
        // The three rows of chapter 2 share node 3 and differ in type. Moving this one below 10203
        // would change the answer of the normal lookup tested further down.
        add(30203, 3, 2, 3, 0);
        add(20203, 2, 2, 3, 0);
        add(10203, 1, 2, 3, 0);
        add(10301, 1, 3, 1, 0);
        // The two braces close "data" and the outer object that the row text left open.
        Populate("dungeon_stats", rows + "}}");
        // Puts the player's furthest normal node in the middle of chapter 1, so that there are
        // open and closed nodes on either side of it.
        Player()->m_curNormalNode = 10005;
    }
    // Marks a dungeon as cleared. Without a star count the history entry has no "stars" key at
    // all, which is a different case from a stored 0: the first reads back as one star, the second
    // as none.
    void Clear(uint32_t id, int stars = -1)
    {
        Ref<UlviBase::Dict> entry = objrt::New<UlviBase::Dict>();
        if (stars >= 0)
            entry->Add(String::NewUtf8("stars"), objrt::Box(stars));
        // The entry is saved even when it is empty, as its presence alone makes the dungeon count
        // as cleared.
        Player()->SavePlayerHistory(String::NewUtf8("level_stats"), id, entry);
    }
    Ref<game::MDungeonData> Dungeon(uint32_t id) { return GameUtility::GetDungeonData(id); }
};

TEST_F(DungeonQueriesTest, NormalDungeonsOpenUpToTheFurthestNode)
{
    // The limit is inclusive: 10005 is the furthest node itself and is open, and the next one,
    // 10006, is closed.
    EXPECT_TRUE(GameUtility::IsDungeonUnlock(10005u));
    EXPECT_FALSE(GameUtility::IsDungeonUnlock(10006u));
    EXPECT_TRUE(GameUtility::IsDungeonUnlock(Dungeon(10001)));
    // A null record and an id without a record both count as closed instead of raising an error.
    EXPECT_FALSE(GameUtility::IsDungeonUnlock(Ref<game::MDungeonData>()));
    EXPECT_FALSE(GameUtility::IsDungeonUnlock(99999u));
    // With -1 there is no furthest node, so even the first dungeon is closed and the unlocked
    // chapter is 0.
    Player()->m_curNormalNode = -1;
    EXPECT_FALSE(GameUtility::IsDungeonUnlock(10001u));
    EXPECT_EQ(GameUtility::GetUnlockedChapter(), 0);
    // The chapter is read from the record of the furthest node: 10203 has "ch" 2.
    Player()->m_curNormalNode = 10203;
    EXPECT_EQ(GameUtility::GetUnlockedChapter(), 2);
    // No record has this id, so there is no chapter to read and the answer falls back to 0.
    Player()->m_curNormalNode = 12345;
    EXPECT_EQ(GameUtility::GetUnlockedChapter(), 0);
}

TEST_F(DungeonQueriesTest, EliteNodesOpenThroughTheFirstChapterAndTheirNormalTwin)
{
    // Node 1 alone does not complete the chapter, so its elite twin stays closed although the
    // twin's own normal node is cleared.
    Clear(10001);
    EXPECT_FALSE(GameUtility::IsChapterComplete(1));
    EXPECT_FALSE(GameUtility::IsEliteDungeonUnlocked(Dungeon(20001)));
    EXPECT_FALSE(GameUtility::IsDungeonUnlock(20001u));
    // Nodes 2 to 14 are still without history, yet the chapter now counts as complete: node 15
    // decides.
    Clear(10015);
    EXPECT_TRUE(GameUtility::IsChapterComplete(1));
    EXPECT_TRUE(GameUtility::IsNodeComplete(Dungeon(10015)));
    // Both conditions hold for 20001, as chapter 1 is complete and 10001 is cleared. For 20002 the
    // second one fails, because 10002 has no history yet.
    EXPECT_TRUE(GameUtility::IsDungeonUnlock(20001u));
    EXPECT_FALSE(GameUtility::IsDungeonUnlock(20002u));
    // A normal record answers for itself after the chapter check.
    EXPECT_FALSE(GameUtility::IsEliteDungeonUnlocked(Dungeon(10002)));
    // The one missing clear turns the answer for the normal record and for its elite twin 20002.
    Clear(10002);
    EXPECT_TRUE(GameUtility::IsEliteDungeonUnlocked(Dungeon(10002)));
    EXPECT_TRUE(GameUtility::IsDungeonUnlock(20002u));
    // Chapter 3 has no normal node 15, so clearing its node 1 never completes it.
    Clear(10301);
    EXPECT_FALSE(GameUtility::IsChapterComplete(3));
    // Chapter 4 has no records whatever, and that is also answered with false.
    EXPECT_FALSE(GameUtility::IsChapterComplete(4));
}

TEST_F(DungeonQueriesTest, NodeLookupsTakeTheFirstMatchInTableOrder)
{
    EXPECT_EQ(GameUtility::GetFirstNode(1)->get_ID(), 10001u);
    EXPECT_EQ(GameUtility::GetLastNode(1)->get_ID(), 10015u);
    // Chapter 3 ends at node 1, but the last node is looked up as node 15, so the answer is null
    // and not the highest node present.
    EXPECT_FALSE(GameUtility::GetLastNode(3));
    // Twins are paired by chapter and node: 20001 is chapter 1 node 1, and so is 10001.
    EXPECT_EQ(GameUtility::GetNormalDungeonData(Dungeon(20001))->get_ID(), 10001u);
    // The evolution record of chapter 2 node 3 comes first.
    EXPECT_EQ(GameUtility::GetNormalDungeonData(Dungeon(20203))->get_ID(), 30203u);
    EXPECT_EQ(GameUtility::GetEliteDungeonData(Dungeon(10203))->get_ID(), 20203u);
    // Only nodes 1 and 2 of chapter 1 have elite records, so 10003 has no twin and gives id 0.
    EXPECT_EQ(GameUtility::GetEliteDungeonID(Dungeon(10002)), 20002);
    EXPECT_EQ(GameUtility::GetEliteDungeonID(Dungeon(10003)), 0);
    // The evolution record 30203 is left out of the list, and the other two keep their table
    // order, elite first.
    auto chapter2 = GameUtility::GetDungeonNodeListNormalAndElite(2);
    ASSERT_EQ(chapter2->get_Count(), 2);
    EXPECT_EQ(chapter2->get_Item(0)->get_ID(), 20203u);
    EXPECT_EQ(chapter2->get_Item(1)->get_ID(), 10203u);
    auto chapter1 = GameUtility::GetDungeonNodeListNormalAndElite(1);
    // Fifteen normal nodes and two elite ones.
    ASSERT_EQ(chapter1->get_Count(), 17);
    // The elite row was added right after 10001, and the list does not sort it behind the normal
    // nodes.
    EXPECT_EQ(chapter1->get_Item(1)->get_ID(), 20001u);
}

TEST_F(DungeonQueriesTest, ClearedStars)
{
    EXPECT_EQ(GameUtility::GetDungeonClearedStars(10001), 0);
    Clear(10001);
    // A cleared dungeon whose entry has no star count is worth one star.
    EXPECT_EQ(GameUtility::GetDungeonClearedStars(10001), 1);
    Clear(10002, 3);
    EXPECT_EQ(GameUtility::GetDungeonClearedStars(10002), 3);
    Clear(10003, 0);
    // A stored 0 is kept and is not raised to the one star of an entry without a count.
    EXPECT_EQ(GameUtility::GetDungeonClearedStars(10003), 0);
}

TEST_F(DungeonQueriesTest, DungeonsDroppingAUnitOnePerLootRow)
{
    // Unit 301 is twice in group 7 (dungeon 10001) and once in group 8 (elite
    // 20001); a negative item id matches nothing.
    Populate("loot_data", Rows({{1, R"("ri": 7, "li": 301)"},
                                {2, R"("ri": 8, "li": 301)"},
                                {3, R"("ri": 7, "li": 999)"},
                                {4, R"("ri": 7, "li": 301)"},
                                {5, R"("ri": 7, "li": -5)"}}));
    // Clearing 10001 and 10015 also opens elite 20001, since its twin is cleared and chapter 1 is
    // complete.
    Clear(10001, 2);
    Clear(10015);
    auto rows = GameUtility::GetDungeonListByUnitId(301);
    // Loot rows 1 and 4 name the same unit in the same group, and each gives its own entry;
    // duplicates are not merged.
    ASSERT_EQ(rows->get_Count(), 3);
    // The entries are not in loot row order, as row 2's dungeon 20001 comes after both entries of
    // 10001. It has no history of its own, hence open with 0 stars.
    struct Expected
    {
        uint32_t id;
        bool unlocked, elite;
        int32_t stars;
    } expected[] = {{10001, true, false, 2}, {10001, true, false, 2}, {20001, true, true, 0}};
    for (int i = 0; i < 3; ++i)
    {
        game::HowToGetData row = rows->get_Item(i);
        EXPECT_EQ(row.zoneID, expected[i].id) << i;
        EXPECT_EQ(static_cast<bool>(row.isUnlocked), expected[i].unlocked) << i;
        EXPECT_EQ(static_cast<bool>(row.isEliteDungeon), expected[i].elite) << i;
        EXPECT_EQ(row.starsCleared, expected[i].stars) << i;
    }
    EXPECT_EQ(GameUtility::GetDungeonListByUnitId(555)->get_Count(), 0);
    // The cast gives 4294967291, which has the same 32 bits as the -5 in the loot row. A plain
    // comparison of bits would match that row, and the query must not.
    EXPECT_EQ(GameUtility::GetDungeonListByUnitId(static_cast<uint32_t>(-5))->get_Count(), 0);
}

// A how-to-get entry is made by its two registered constructors: empty, or with the
// stage, its unlock, its elite mark and its cleared stars in that order.
class HowToGetEntryTest : public UnitsFixture
{
};

TEST_F(HowToGetEntryTest, TheEntryIsMadeEmptyOrFromItsFourValues)
{
    const objrt::ClassInfo* entry = objrt::ClassOf<game::HowToGetData>();
    // Constructors are looked up by name and argument count, so 4 and 0 tell the two apart.
    const objrt::MethodInfo* full = objrt::reflection::FindMethod(entry, ".ctor", 4);
    ASSERT_NE(full, nullptr);
    // The constructor is invoked on an instance that exists already, so a default entry is boxed
    // first.
    Ref<System::Object> made = objrt::Box(game::HowToGetData{});
    uint32_t id = 20001;
    bool unlocked = true, elite = true;
    int32_t stars = 2;
    // Arguments are passed as untyped pointers. Their order and the types of the variables have to
    // match the constructor's parameters, as the compiler cannot check them here.
    void* args[] = {&id, &unlocked, &elite, &stars};
    System::Object* exception = nullptr;
    full->Invoke(made.Raw(), args, &exception);
    EXPECT_EQ(exception, nullptr);
    // Unboxed into a value of its own, so the second constructor call on the same box leaves this
    // one as it was.
    const game::HowToGetData row = objrt::Unbox<game::HowToGetData>(made);
    EXPECT_EQ(row.zoneID, 20001u);
    EXPECT_TRUE(static_cast<bool>(row.isUnlocked));
    EXPECT_TRUE(static_cast<bool>(row.isEliteDungeon));
    EXPECT_EQ(row.starsCleared, 2);

    const objrt::MethodInfo* empty = objrt::reflection::FindMethod(entry, ".ctor", 0);
    ASSERT_NE(empty, nullptr);
    // Run on the box that still holds 20001, true, true and 2, so a constructor that did nothing
    // would fail the checks below.
    empty->Invoke(made.Raw(), nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    const game::HowToGetData cleared = objrt::Unbox<game::HowToGetData>(made);
    EXPECT_EQ(cleared.zoneID, 0u);
    EXPECT_FALSE(static_cast<bool>(cleared.isUnlocked));
    EXPECT_FALSE(static_cast<bool>(cleared.isEliteDungeon));
    EXPECT_EQ(cleared.starsCleared, 0);
}

TEST_F(DungeonQueriesTest, MissingTablesMatchNothing)
{
    // Replaces the table from SetUp with one that has no rows.
    Populate("dungeon_stats", R"({"key": "1", "data": {}})");
    EXPECT_FALSE(GameUtility::GetLastNode(1));
    EXPECT_FALSE(GameUtility::IsChapterComplete(1));
    // List queries answer with an empty list, whereas a single node lookup answers null.
    EXPECT_EQ(GameUtility::GetDungeonNodeListNormalAndElite(1)->get_Count(), 0);
    EXPECT_EQ(GameUtility::GetDungeonListByUnitId(301)->get_Count(), 0);
}

TEST_F(DungeonQueriesTest, UnlockLevelsFromGameVariables)
{
    // Each value is text. The vortex variables hold one number per difficulty, separated by
    // semicolons.
    Populate("game_variables", Rows({{46, R"("v": "5;10")"},
                                     {47, R"("v": "1;x;3")"},
                                     {49, R"("v": "12")"},
                                     {50, R"("v": "15")"},
                                     {51, R"("v": "18")"},
                                     {52, R"("v": "")"},
                                     {21, R"("v": "250")"},
                                     {22, R"("v": "lots")"}}));
    // A row pairs a query with its expected level. "5;10" gives 5 and 10 for the first two
    // difficulties and 0 for the two past its end. In "1;x;3" the middle part is no number and
    // gives 0, while the third still gives 3.
    struct Case
    {
        const char* name;
        std::function<int32_t()> query;
        int32_t expected;
    } cases[] = {
        {"evolve easy", [] { return GameUtility::GetUnlockVortexEvolveLevel(VortexType::Easy); }, 5},
        {"evolve normal", [] { return GameUtility::GetUnlockVortexEvolveLevel(VortexType::Normal); }, 10},
        {"evolve hard", [] { return GameUtility::GetUnlockVortexEvolveLevel(VortexType::Hard); }, 0},
        {"evolve god-like", [] { return GameUtility::GetUnlockVortexEvolveLevel(VortexType::GodLike); }, 0},
        {"exp easy", [] { return GameUtility::GetUnlockVortexExpLevel(VortexType::Easy); }, 1},
        {"exp normal, no number", [] { return GameUtility::GetUnlockVortexExpLevel(VortexType::Normal); }, 0},
        {"exp hard", [] { return GameUtility::GetUnlockVortexExpLevel(VortexType::Hard); }, 3},
        {"gold, no variable", [] { return GameUtility::GetUnlockVortexGoldLevel(VortexType::Easy); }, 0},
        {"skill", [] { return GameUtility::GetUnlockSkillLevel(); }, 12},
        {"arena", [] { return GameUtility::GetUnlockArenaLevel(); }, 15},
        {"gold converter", [] { return GameUtility::GetUnlockGoldConverterLevel(); }, 18},
        {"merchant, empty text", [] { return GameUtility::GetUnlockMerchantLevel(); }, 0},
        {"potion 1", [] { return GameUtility::GetExpForPotion(game::GameConstant::EXP_POTION_1); }, 250},
        {"potion 2, no number", [] { return GameUtility::GetExpForPotion(game::GameConstant::EXP_POTION_2); }, 0},
        {"potion 3, no variable", [] { return GameUtility::GetExpForPotion(game::GameConstant::EXP_POTION_3); }, 0},
        {"blacksmith", [] { return GameUtility::GetUnlockBlacksmithLevel(); }, 0},
        {"bounty", [] { return GameUtility::GetUnlockBountyLevel(); }, 0},
    };
    // The name is printed on a mismatch, since all cases share this one check.
    for (const Case& c : cases)
        EXPECT_EQ(c.query(), c.expected) << c.name;
}

TEST_F(DungeonQueriesTest, RecordLookups)
{
    // Units 301 and 302 each exist in only one of the two tables, so the table name shows where
    // the record was found.
    Populate("monster_data", Rows({{301, ""}}));
    Populate("unit_data", Rows({{302, ""}}));
    Populate("items_data", Rows({{5, R"("sc": 3)"}}));
    Populate("equipment_data", Rows({{6, R"("t": 1)"}}));
    EXPECT_EQ(objrt::ToUtf8(GameUtility::GetUnitData(301)->getTableName()), "monster_data");
    EXPECT_EQ(objrt::ToUtf8(GameUtility::GetUnitData(302)->getTableName()), "unit_data");
    EXPECT_FALSE(GameUtility::GetUnitData(303));
    // The mob lookup does not fall back to the playable units, where 302 is.
    EXPECT_FALSE(GameUtility::GetMobUnitData(302));
    EXPECT_EQ(GameUtility::GetItemData(5)->get_StackCount(), 3);
    EXPECT_FALSE(GameUtility::GetItemData(-5));
    EXPECT_EQ(GameUtility::GetEquipmentData(6)->get_Type(), 1);
}
}

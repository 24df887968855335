// A unit's own operations (made for a kind, read from its form, its level over
// the experience table, its debug line), the player's debug print and friend
// test.
#include "game/data/player/GamePlayer.h"
#include "game/data/records/RecordTestSupport.h"

#include <utility>
#include <vector>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using game::GamePlayer;
using game::Unit;

Ref<UlviBase::Dict> Table(const char* json) { return UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>(); }

class PlayerUnitsTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Install({});
        Manager()->PopulateTable(String::NewUtf8("unit_data"),
                                 Table(R"({"data": {"7": {"_id": 7, "br": 3}}, "key": "1"})"));
        // Levels end at 100, 250 and 500 experience.
        Manager()->PopulateTable(String::NewUtf8("unit_xp_data"),
                                 Table(R"({"data": {"1": {"_id": 1, "exp": 100}, "2": {"_id": 2, "exp": 250},
                                                    "3": {"_id": 3, "exp": 500}}, "key": "1"})"));
        Ref<GamePlayer> player = objrt::New<GamePlayer>();
        player->RunDefaultStateScript();
        m_PlayerRecord = objrt::Handle<GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_PlayerRecord.Reset();
        RecordFixture::TearDown();
    }
    Ref<GamePlayer> Player() const { return m_PlayerRecord.Target(); }
    objrt::Handle<GamePlayer> m_PlayerRecord;
};

TEST_F(PlayerUnitsTest, UnitsOfAKindTheirLevelAndTheDebugPrint)
{
    Ref<Unit> known = objrt::New<Unit>(7u);
    EXPECT_EQ(known->unit_id, 7u);
    EXPECT_EQ(known->rarity, 3);
    EXPECT_FALSE(known->is_aquired);
    EXPECT_EQ(known->activeSkillLvl, 1);
    EXPECT_EQ(objrt::New<Unit>(8u)->rarity, -1);

    struct LevelCase
    {
        uint32_t kind;
        int32_t exp;
        int32_t level;
    };
    // The top record's own end never decides; a kind without a record is level 1.
    const LevelCase levels[] = {{7, -5, 1}, {7, 0, 1}, {7, 99, 1}, {7, 100, 2}, {7, 249, 2},
                                {7, 250, 3}, {7, 9999, 3}, {8, 9999, 1}};
    for (const LevelCase& c : levels)
    {
        Ref<Unit> unit = objrt::New<Unit>(c.kind);
        unit->exp = c.exp;
        EXPECT_EQ(unit->GetCurrentLevel(), c.level) << c.kind << " " << c.exp;
    }

    // A unit read from its own form.
    known->exp = 120;
    known->hp_gained = 2.5;
    known->is_locked = true;
    known->set_ID(1001);
    Ref<Unit> copy = objrt::New<Unit>(known->ToDict());
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(copy->ToDict())),
              objrt::ToUtf8(UlviBase::Json::Serialize(known->ToDict())));

    // The units' lines, then the zones'.
    Player()->units = objrt::New<GamePlayer::RecordMap<Unit>>();
    Player()->units->Add(String::NewUtf8("1001"), known);
    Player()->PrintTestData();
    EXPECT_EQ(Logged("1001 : unit_meta_id = 7, unit level = 2, recovery_gained = 0, hp_gained = 2.5, def_gained = 0, "
                     "attack_gained = 0, dex_gained = 0, is_locked = True"),
              1);
    EXPECT_EQ(Logged("3 : world_id = 1000, reached_quest_id = 10000101"), 1);
    Player()->zones = nullptr;
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { Player()->PrintTestData(); }));
}

// The same unit asked again as its experience moves, and after the level table is read
// anew (levels then end at 50, 100, 110 and 500).
TEST_F(PlayerUnitsTest, AUnitsLevelFollowsItsExperienceAndANewReadingOfTheLevelTable)
{
    Ref<Unit> growing = objrt::New<Unit>(7u);
    const std::vector<std::pair<int32_t, int32_t>> steps{{99, 1}, {100, 2}, {100, 2}, {99, 1}, {120, 2}};
    for (const auto& [exp, level] : steps)
    {
        growing->exp = exp;
        EXPECT_EQ(growing->GetCurrentLevel(), level) << exp;
    }
    Manager()->PopulateTable(String::NewUtf8("unit_xp_data"),
                             Table(R"({"data": {"1": {"_id": 1, "exp": 50}, "2": {"_id": 2, "exp": 100},
                                                "3": {"_id": 3, "exp": 110}, "4": {"_id": 4, "exp": 500}}, "key": "1"})"));
    EXPECT_EQ(growing->GetCurrentLevel(), 4);
    EXPECT_EQ(growing->GetLevelAtEXP(60), 2);
    EXPECT_EQ(growing->GetCurrentLevel(), 4);
}

TEST_F(PlayerUnitsTest, KindsNotHeldAreShownByUnitsTakenAgainWhileUnchanged)
{
    Manager()->PopulateTable(String::NewUtf8("unit_data"),
                             Table(R"({"data": {"7": {"_id": 7, "br": 3}, "8": {"_id": 8, "br": 1},
                                                "9": {"_id": 9, "br": 2}}, "key": "1"})"));
    Player()->units = objrt::New<GamePlayer::RecordMap<Unit>>();
    Ref<Unit> owned = objrt::New<Unit>(8u);
    owned->is_aquired = true;
    Player()->units->Add(String::NewUtf8("1001"), owned);
    Ref<Unit> shards = objrt::New<Unit>(9u);
    shards->shard_count = 4;
    Player()->units->Add(String::NewUtf8("1002"), shards);
    auto kinds = [](const Ref<GamePlayer::UnitList>& list) {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            ids.push_back(list->get_Item(i)->unit_id);
        return ids;
    };

    Ref<GamePlayer::UnitList> first = Player()->GetUnobtainUnitList();
    ASSERT_EQ(kinds(first), (std::vector<uint32_t>{7, 9}));
    EXPECT_NE(first->get_Item(1).Raw(), shards.Raw()); // a stand-in, not the player's unit
    EXPECT_EQ(first->get_Item(0)->rarity, 3);

    // Unchanged stand-ins are taken again; one changed since is made anew.
    Ref<GamePlayer::UnitList> second = Player()->GetUnobtainUnitList(first);
    ASSERT_EQ(kinds(second), (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(second->get_Item(0).Raw(), first->get_Item(0).Raw());
    EXPECT_EQ(second->get_Item(1).Raw(), first->get_Item(1).Raw());
    struct Change
    {
        const char* what;
        void (*apply)(Unit&);
    };
    const Change changes[] = {
        {"shards", [](Unit& u) { u.shard_count = 5; }},
        {"acquired", [](Unit& u) { u.is_aquired = true; }},
        {"selected", [](Unit& u) { u.isSelected = true; }},
        {"experience", [](Unit& u) { u.exp = 10; }},
        {"id", [](Unit& u) { u.set_ID(77); }},
        {"skill", [](Unit& u) { u.activeSkillLvl = 2; }},
        {"rarity", [](Unit& u) { u.rarity = 5; }},
    };
    for (const Change& c : changes)
    {
        Ref<GamePlayer::UnitList> before = Player()->GetUnobtainUnitList(nullptr);
        c.apply(*before->get_Item(0));
        Ref<GamePlayer::UnitList> after = Player()->GetUnobtainUnitList(before);
        ASSERT_EQ(kinds(after), (std::vector<uint32_t>{7, 9})) << c.what;
        EXPECT_NE(after->get_Item(0).Raw(), before->get_Item(0).Raw()) << c.what;
        EXPECT_EQ(after->get_Item(0)->shard_count, 0) << c.what;
        EXPECT_FALSE(after->get_Item(0)->is_aquired) << c.what;
        EXPECT_EQ(after->get_Item(0)->rarity, 3) << c.what;
        EXPECT_EQ(after->get_Item(1).Raw(), before->get_Item(1).Raw()) << c.what;
    }

    // A kind the player now holds whole leaves the list.
    shards->is_aquired = true;
    EXPECT_EQ(kinds(Player()->GetUnobtainUnitList(second)), (std::vector<uint32_t>{7}));
    shards->is_aquired = false;

    // Master data read anew: the stand-ins follow the new records.
    Manager()->PopulateTable(String::NewUtf8("unit_data"),
                             Table(R"({"data": {"7": {"_id": 7, "br": 4}, "9": {"_id": 9, "br": 2}}, "key": "2"})"));
    Ref<GamePlayer::UnitList> reloaded = Player()->GetUnobtainUnitList(second);
    ASSERT_EQ(kinds(reloaded), (std::vector<uint32_t>{7, 9}));
    EXPECT_NE(reloaded->get_Item(0).Raw(), second->get_Item(0).Raw());
    EXPECT_EQ(reloaded->get_Item(0)->rarity, 4);
}

TEST_F(PlayerUnitsTest, FriendsAreThoseNotDeletedHere)
{
    Player()->socialData = objrt::New<game::SocialData>(Table(R"({"friends": {
        "p-synced": {"playerKey": "p-synced", "status": 0}, "p-new": {"playerKey": "p-new", "status": 1},
        "p-gone": {"playerKey": "p-gone", "status": 2}}})"));
    const std::pair<const char*, bool> cases[] = {{"p-synced", true}, {"p-new", true}, {"p-gone", false}, {"p-none", false}};
    for (const auto& [key, friendOf] : cases)
        EXPECT_EQ(Player()->IsFriend(String::NewUtf8(key)), friendOf) << key;
    Player()->socialData = objrt::New<game::SocialData>();
    EXPECT_FALSE(Player()->IsFriend(String::NewUtf8("p-synced")));
}
}

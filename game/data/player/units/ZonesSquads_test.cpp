// Opening zones (and the zone recorded as next), the squads' reads and changes,
// and the line-up of a quest battle with the chosen ally.
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/data/meta/GameConstant.h"

namespace
{
using namespace units_test;
using game::GamePlayer;
using game::Unit;
using record_test::Raises;
using record_test::Values;

// Two zones joined by one unlock: enough for a zone with a next one and a zone without.
class ZonesTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        // The player and the master data must exist before the zone tables are filled in.
        UnitsFixture::SetUp();
        Populate("parent_zone", Rows({{12, R"("_nm": "Plains")"}, {13, R"("_nm": "Caves")"}}));
        // Zone 12's level unlocks level 2, which lies in zone 13.
        Populate("level_stats", Rows({{1, R"("pzid": 12, "ulocid": 2, "lvid": 1)"}, {2, R"("pzid": 13, "lvid": 1)"}}));
    }
};

TEST_F(ZonesTest, OpeningAZoneRecordsTheNextOne)
{
    // The flag is cleared first, so that finding it set afterwards can only come from opening the
    // zone.
    Player()->set_IsDirty(false);
    Ref<game::ParentZone> zone = Player()->NewZoneUnlocked(12u);
    EXPECT_EQ(zone->world_id, 12u);
    EXPECT_EQ(Player()->GetParentZone(12u).Raw(), zone.Raw());
    EXPECT_TRUE(Player()->get_IsDirty());
    // The next zone is found through the levels: level 1 lies in zone 12 and unlocks level 2, and
    // level 2 lies in zone 13, so 13 is stored beside the current zone 12.
    Ref<UlviBase::Dict> next = Player()->GetExtraInfo(String::NewUtf8("next-zone"), String::NewUtf8("zone-id"));
    ASSERT_TRUE(next);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(next)), R"({"zone-id":13,"curr-zone":12})");
    // A zone already held is answered with its record.
    zone->reached_quest_id = 5;
    // The count is taken here and not written as a number, so the check doesn't depend on which
    // zones the starting state holds.
    int32_t held = Player()->zones->get_Count();
    EXPECT_EQ(Player()->NewZoneUnlocked(12u).Raw(), zone.Raw());
    EXPECT_EQ(Player()->zones->get_Count(), held);
    EXPECT_EQ(zone->reached_quest_id, 5u);
    // The last zone has none after it.
    Player()->NewZoneUnlocked(13u);
    next = Player()->GetExtraInfo(String::NewUtf8("next-zone"), String::NewUtf8("zone-id"));
    // Level 2 unlocks nothing, so the next zone is stored as 0. The entry is still written, and it
    // replaces the one left by zone 12.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(next)), R"({"zone-id":0,"curr-zone":13})");
}

TEST_F(ZonesTest, AZoneWithoutMasterRecordAddsNothing)
{
    // Without a zone map the failed opening also has to cope with having nothing to look in.
    Player()->zones = nullptr;
    // The error comes before anything is stored: neither the zone nor a next-zone entry is found
    // afterwards.
    EXPECT_TRUE(Raises<System::Collections::Generic::KeyNotFoundException>([&] { Player()->NewZoneUnlocked(99u); }));
    EXPECT_FALSE(Player()->GetParentZone(99u));
    EXPECT_FALSE(Player()->GetExtraInfo(String::NewUtf8("next-zone"), String::NewUtf8("zone-id")));
}

// Opening a zone the player already holds.
class ZoneReopenTest : public ZonesTest
{
};

TEST_F(ZoneReopenTest, AZoneAlreadyHeldRecordsTheNextOneAgain)
{
    Ref<game::ParentZone> zone = Player()->NewZoneUnlocked(12u);
    zone->reached_quest_id = 5;
    // With the entry and the dirty flag both cleared, what the checks below find can only come
    // from the second opening.
    Player()->ClearExtraInfo(String::NewUtf8("next-zone"), nullptr);
    Player()->set_IsDirty(false);
    EXPECT_EQ(Player()->NewZoneUnlocked(12u).Raw(), zone.Raw());
    // The progress survives because the held record is answered, not replaced by a new one.
    EXPECT_EQ(zone->reached_quest_id, 5u);
    EXPECT_TRUE(Player()->get_IsDirty());
    Ref<UlviBase::Dict> next = Player()->GetExtraInfo(String::NewUtf8("next-zone"), String::NewUtf8("zone-id"));
    ASSERT_TRUE(next);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(next)), R"({"zone-id":13,"curr-zone":12})");
}

class SquadsTest : public UnitsFixture
{
protected:
    Ref<Unit> Stored(uint32_t id)
    {
        // The kind is 100 more than the database id, so a test can tell which of the two a method
        // answers with: unit 7 is of kind 107.
        Ref<Unit> unit = objrt::New<Unit>(100 + id);
        unit->set_ID(id);
        // The map's key is the database id as text and has to agree with the id set on the unit.
        Player()->units->Add(String::NewUtf8(std::to_string(id)), unit);
        return unit;
    }
    Ref<GamePlayer::IntList> Squad(std::initializer_list<int32_t> slots)
    {
        Ref<GamePlayer::IntList> list = objrt::New<GamePlayer::IntList>();
        for (int32_t slot : slots)
            list->Add(slot);
        return list;
    }
    // Makes an ally with nothing but a leader card and stores it where the player keeps the
    // selected ally. It has no player key until a test gives it one.
    void ChooseAlly(const Ref<Unit>& card)
    {
        Ref<game::SocialPlayer> ally = objrt::New<game::SocialPlayer>();
        ally->leaderCard = card;
        Player()->SetOtherData(String::NewUtf8(game::GameConstant::KEY_SELECTED_ALLY), ally);
    }
    // The line-up of a new battle as database ids, with -1 for an empty place. Ids are unsigned
    // and widened to 64 bits, so no real id can turn into -1.
    std::vector<int64_t> LineUp()
    {
        std::vector<int64_t> ids;
        for (Ref<Unit> unit : *objrt::New<game::BattleData>()->GetFormationForBattle())
            ids.push_back(unit ? static_cast<int64_t>(unit->get_ID()) : -1);
        return ids;
    }
};

TEST_F(SquadsTest, ANewPlayersSquads)
{
    // A new squad has six slots, each holding 0.
    EXPECT_EQ(Values(Player()->GetFormationIds(0)), (std::vector<int32_t>(6, 0)));
    Ref<GamePlayer::UnitList> units = Player()->GetFormation(0);
    ASSERT_TRUE(units);
    EXPECT_EQ(units->get_Count(), 6);
    for (Ref<Unit> unit : *units)
        EXPECT_FALSE(unit);
    // For an index past the squads the methods differ: GetFormation gives null and GetAllyLocation
    // gives -1, but GetNextEmptySlotIndexForFormation raises an error, as checked below.
    EXPECT_FALSE(Player()->GetFormation(5));
    EXPECT_FALSE(Player()->GetCurrentLeaderUnit());
    // The ally starts in the last of the six slots, 0 to 5.
    EXPECT_EQ(Player()->GetAllyLocation(0), 5);
    EXPECT_EQ(Player()->GetAllyLocation(5), -1);
    EXPECT_EQ(Player()->GetNextEmptySlotIndexForFormation(0), 0);
    EXPECT_EQ(Player()->IsInSquad(3), -1);
    // A negative index is the caller's error.
    EXPECT_TRUE(Raises<System::ArgumentOutOfRangeException>([&] { Player()->GetFormationIds(-1); }));
    EXPECT_TRUE(Raises<System::ArgumentOutOfRangeException>([&] { Player()->GetAllyLocation(-1); }));
    EXPECT_TRUE(Raises<System::ArgumentOutOfRangeException>([&] { Player()->GetNextEmptySlotIndexForFormation(5); }));
}

TEST_F(SquadsTest, SquadsNameUnitsByDatabaseId)
{
    Ref<Unit> three = Stored(3);
    Stored(7);
    Stored(9);
    // The 0 between the two units leaves a gap, so the first free slot is 1 and not the one after
    // the last unit.
    Player()->ChangeFormation(0, Squad({3, 0, 7, 0, 0, 0}));
    Player()->ChangeFormation(1, Squad({7, 9, 0, 0, 0, 0}));
    EXPECT_EQ(Player()->GetNextEmptySlotIndexForFormation(0), 1);
    // The two look-ups answer differently: IsInCurrentSquad gives the unit's own id back, while
    // IsInSquad gives the index of the squad. Both give -1 when the unit isn't there.
    EXPECT_EQ(Player()->IsInCurrentSquad(7), 7);
    EXPECT_EQ(Player()->IsInCurrentSquad(8), -1);
    // Unit 7 is in squads 0 and 1, and the first of them is the answer.
    EXPECT_EQ(Player()->IsInSquad(7), 0);
    EXPECT_EQ(Player()->IsInSquad(9), 1);
    std::vector<uint32_t> all;
    for (Ref<Unit> unit : *Player()->GetUnitsInAllFormations())
        all.push_back(unit->get_ID());
    // Unit 7 appears once although two squads hold it, and the units come in the order in which
    // the squads first name them.
    EXPECT_EQ(all, (std::vector<uint32_t>{3, 7, 9}));
    Player()->curr_leader_unit->set_Item(0, 3);
    // The leader is stored by database id, 3, but this method answers with the unit's kind, 103.
    EXPECT_EQ(Player()->GetCurrentLeaderUnitID(), 103u);
    EXPECT_EQ(Player()->GetCurrentLeaderUnit().Raw(), three.Raw());

    // A slot of -1 is empty but not free; an id naming no unit is an empty entry.
    Player()->ChangeFormation(0, Squad({-1, 3, 44, 0, 0, 0}));
    // Slot 0 holds -1, slot 1 a unit and slot 2 an id, even though no unit has it, so slot 3 is
    // the first that holds 0.
    EXPECT_EQ(Player()->GetNextEmptySlotIndexForFormation(0), 3);
    // A slot does hold -1, yet it doesn't count as a unit that was found.
    EXPECT_EQ(Player()->IsInSquad(-1), -1);
    Ref<GamePlayer::UnitList> units = Player()->GetFormation(0);
    EXPECT_FALSE(units->get_Item(0));
    EXPECT_EQ(units->get_Item(1).Raw(), three.Raw());
    EXPECT_FALSE(units->get_Item(2));
    // No ally has been chosen, so the ally's slot 5 stays empty too.
    EXPECT_EQ(LineUp(), (std::vector<int64_t>{-1, 3, -1, -1, -1, -1}));
}

TEST_F(SquadsTest, TheAllyTakesItsSlotInTheLineUp)
{
    Stored(3);
    Stored(7);
    // Slot 5 is the ally's slot and holds 8, an id that no stored unit has.
    Player()->ChangeFormation(0, Squad({3, 0, 7, 0, 0, 8}));
    Ref<Unit> card = objrt::New<Unit>(500u);
    card->set_ID(900);
    ChooseAlly(card);
    EXPECT_TRUE(Player()->IsAllyUnit(card));
    EXPECT_FALSE(Player()->IsAllyUnit(Player()->GetUnitByID(3u)));
    // The ally's card takes the last place over the squad's own entry there; the other places
    // follow the squad.
    EXPECT_EQ(LineUp(), (std::vector<int64_t>{3, -1, 7, -1, -1, 900}));

    // A location of -1 means that the squad has no place for the ally. The 8 in slot 5 counts
    // again and, naming no unit, gives an empty place.
    Player()->ChangeAllyLocation(0, -1);
    EXPECT_EQ(LineUp(), (std::vector<int64_t>{3, -1, 7, -1, -1, -1}));
    // A slot past the squad's slots leaves the ally out, with a warning.
    Player()->ChangeAllyLocation(0, 6);
    EXPECT_EQ(LineUp(), (std::vector<int64_t>{3, -1, 7, -1, -1, -1}));
    // One line-up was made since the slot was moved, and it logs the warning once.
    EXPECT_EQ(Logged("The ally slot 6 lies past"), 1);
}

// The chosen ally's leader unit is a friend's unit only while the ally is a friend.
class FriendUnitTest : public SquadsTest
{
};

TEST_F(FriendUnitTest, TheAllysUnitIsAFriendsUnitOnlyForAFriend)
{
    Ref<Unit> card = objrt::New<Unit>(500u);
    card->set_ID(900);
    ChooseAlly(card);
    Ref<game::SocialPlayer> ally =
        Player()->GetOtherData(String::NewUtf8(game::GameConstant::KEY_SELECTED_ALLY)).As<game::SocialPlayer>();
    // The player key is what ties the ally to the friends list, where the same key is used below.
    ally->playerKey = String::NewUtf8("friend-1");
    EXPECT_TRUE(Player()->IsAllyUnit(card));
    EXPECT_FALSE(Player()->IsFriendUnit(card)) << "an ally who is no friend";
    // The ally itself is unchanged; only the new entry under its key makes the card a friend's
    // unit.
    Player()->socialData->friends->Add(ally->playerKey, objrt::New<game::Friend>(ally, game::SYNC_STATUS::SYNCED));
    EXPECT_TRUE(Player()->IsFriendUnit(card));
    // The card is recognised as an object, so an equal kind isn't enough.
    EXPECT_FALSE(Player()->IsFriendUnit(objrt::New<Unit>(500u))) << "another object of the same kind";
    // The friend is still in the list, but without a selected ally there is no leader card to
    // compare with.
    Player()->ClearOtherData(String::NewUtf8(game::GameConstant::KEY_SELECTED_ALLY));
    EXPECT_FALSE(Player()->IsFriendUnit(card)) << "no ally chosen";
}

// The profile pictures show the chosen avatar; a player who has chosen none (a new player's
// 0) sees the current squad's leader, and nothing without one.
TEST_F(SquadsTest, TheShownAvatarIsTheChosenOneElseTheSquadLeader)
{
    EXPECT_EQ(Player()->player_avatar_id, 0);
    EXPECT_EQ(Player()->GetShownAvatarID(), 0) << "no avatar and no leader";
    Stored(3);
    Stored(7);
    Player()->ChangeFormation(0, Squad({3, 7, 0, 0, 0, 0}));
    // Unit 7 leads from the squad's second slot, so the leader comes from this setting and not
    // from the first slot.
    Player()->curr_leader_unit->set_Item(0, 7);
    EXPECT_EQ(Player()->GetShownAvatarID(), 107) << "the leader's kind, not its database id";
    Player()->SetPlayerAvatar(103);
    // Unit 7 still leads, but the chosen avatar goes before the leader's 107.
    EXPECT_EQ(Player()->GetShownAvatarID(), 103);
    EXPECT_EQ(Player()->player_avatar_id, 103) << "showing the leader never stores it";
}
}

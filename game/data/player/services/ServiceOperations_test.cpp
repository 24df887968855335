// The small shared operations of the base library and the game's helpers: text,
// mail and URL routines, time conversions, data files, the push-binding URL, the
// player's flags, limits and arena leaders, combo look-ups, sweep reward items,
// download lists, state dictionaries and the language service's bundle checks.
#include "api/services/Application.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/Endpoints.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/services/ServicesTestSupport.h"
#include "game/online/GameStatus.h"
#include "game/online/FacebookHelper.h"
#include "game/online/InboxService.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"
#include "objrt/reflection.h"
#include "game/content/ResourceService.h"
#include "game/content/BattleAssetServices.h"
#include "game/ui/SceneService.h"

#include <filesystem>
#include <map>
#include <fstream>

namespace
{
using namespace services_test;
using game::GamePlayer;
using game::GameUtility;
using game::NotifType;
using game::Unit;
using UlviBase::UlviBaseUtilities;

std::string U8(const Ref<String>& s) { return s ? objrt::ToUtf8(s) : std::string("<none>"); }
Ref<String> S(const char* text) { return String::NewUtf8(text); }

class ServiceOpsTextTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        // The data files are sealed with the deployment's key.
        UlviBase::DeploymentSettings::LoadFrom(S(VANTA_TEST_DEPLOYMENT_SETTINGS));
        // This runs after the settings are loaded, because the encryption set-up needs the
        // deployment's key.
        VantaExtensions::EncryptionExtensions::Statics::Init(VantaExtensions::EncryptionExtensions::S());
    }
};

TEST_F(ServiceOpsTextTest, WordsAreCapitalisedExceptAfterTheKeptPrefixes)
{
    // Words that begin with a kept prefix stay small, so "another" is kept because of its "a". The
    // prefix is compared with case, since "OF" becomes "Of" while "of" stays. Runs of spaces
    // shrink to one, and those at the ends go.
    const std::pair<const char*, const char*> cases[] = {
        {"tales of the world", "Tales of The World"},
        {"a day", "a Day"},
        {"  HELLO   wORLD  ", "Hello World"},
        {"another way", "another Way"},
        {"word", "Word"},
        {"is this IT", "is This It"},
        {"OF course", "Of Course"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(U8(UlviBaseUtilities::UppercaseWord(S(in))), out) << in;
    // Null gives an empty text and raises nothing.
    EXPECT_EQ(U8(UlviBaseUtilities::UppercaseWord(nullptr)), "");
    // Here the text counts as a whole: it is trimmed, its first letter is raised and the rest is
    // lowered, so the second word stays small.
    EXPECT_EQ(U8(UlviBaseUtilities::UppercaseFirst(S("  mIXED case "))), "Mixed case");
    EXPECT_EQ(U8(UlviBaseUtilities::UppercaseFirst(nullptr)), "");
    // A long text of many words is handled in one pass.
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "ab ";
    // The input has 60000 characters, and the result loses the one closing space: 59999.
    EXPECT_EQ(UlviBaseUtilities::UppercaseWord(S(many.c_str()))->Length(), 20000 * 3 - 1);
}

TEST_F(ServiceOpsTextTest, MailAddressesFollowThePattern)
{
    // Dots in the local part may not come first, last or twice in a row. The domain needs a dot,
    // and its labels can't start with a digit or have a hyphen at an end or doubled. One closing
    // line feed passes, as "$" in a .NET pattern also matches before a final line feed; two don't.
    const std::pair<const char*, bool> cases[] = {
        {"someone@example.com", true},
        {"first.last+tag@mail.example.org", true},
        {"a@b.cd", true},
        {"x@a-b.c1", true},
        {"a@b.cd\n", true},
        {"a@b.cd\n\n", false},
        {"a@example", false},
        {".a@b.cd", false},
        {"a.@b.cd", false},
        {"a..b@c.de", false},
        {"a@b..cd", false},
        {"a@-b.cd", false},
        {"a@b-.cd", false},
        {"a@b--c.de", false},
        {"a@1b.cd", false},
        {"a b@c.de", false},
        {"@b.cd", false},
        {"a@b.c@d.ef", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(UlviBaseUtilities::IsValidEmail(S(text)), valid) << text;
    // Null is simply not a valid address; no exception is raised.
    EXPECT_FALSE(UlviBaseUtilities::IsValidEmail(nullptr));
}

TEST_F(ServiceOpsTextTest, UrlEncodingKeepsTheSafeSetAndDropsLineBreakPairs)
{
    // A carriage return with its line feed is dropped, while either one alone is encoded.
    // Characters beyond ASCII are written as the hex of their UTF-16 unit, not as UTF-8 bytes:
    // U+00E9 gives %E9 and U+20AC gives %20AC.
    const std::pair<const char*, const char*> cases[] = {
        {"abcXYZ019-_.~=", "abcXYZ019-_.~="},
        {"a b&c", "a%20b%26c"},
        {"line\r\nnext", "linenext"},
        {"cr\ronly\n", "cr%0Donly%0A"},
        {"\xC3\xA9", "%E9"},
        {"\xE2\x82\xAC", "%20AC"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(U8(UlviBaseUtilities::URLEncodedString(S(in))), out) << in;
    // Unlike the capitalising and mail routines, this one refuses null with an exception.
    EXPECT_TRUE(record_test::Raises<System::ArgumentNullException>([] { UlviBaseUtilities::URLEncodedString(nullptr); }));
}

TEST_F(ServiceOpsTextTest, UnixTimesBecomeUtcDatesAndTheAnalyticsTextUsesThem)
{
    // The values are the epoch, 20454 days after it, and one day before it, so negative times are
    // covered as well.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "1970-01-01 00:00:00"},
        {1767225600, "2026-01-01 00:00:00"},
        {-86400, "1969-12-31 00:00:00"},
    };
    for (const auto& [seconds, text] : cases)
    {
        System::DateTime base = UlviBaseUtilities::ConvertFromUnixTimestamp(seconds);
        System::DateTime game = GameUtility::FromUnixTime(seconds);
        EXPECT_EQ(base.get_Kind(), System::DateTimeKind::Utc);
        EXPECT_EQ(game.get_Kind(), System::DateTimeKind::Utc);
        EXPECT_EQ(U8(base.ToString(u"yyyy-MM-dd HH:mm:ss")), text);
        // The base library and the game have their own conversion, and both must name the same
        // instant.
        EXPECT_EQ(base.get_Ticks(), game.get_Ticks());
        EXPECT_EQ(U8(UlviBase::Analytics::AnalyticsFileManager::getStringForTime(seconds)), text);
    }
    // The zone's wall clock: a fixed offset, then the UTC zone itself.
    System::DateTime time = GameUtility::FromUnixTime(1767225600);
    // 330 minutes are 5 hours 30, so midnight UTC becomes 05:30. The conversion changes the time
    // in place, and its kind becomes Unspecified because it is no longer UTC.
    GameUtility::ConvertTimeZone(time, System::TimeZoneInfo::CreateCustomTimeZone(
                                           S("IST"), System::TimeSpan::FromMinutes(330), S("IST"), S("IST")));
    EXPECT_EQ(U8(time.ToString(u"yyyy-MM-dd HH:mm")), "2026-01-01 05:30");
    EXPECT_EQ(time.get_Kind(), System::DateTimeKind::Unspecified);
    System::DateTime utc = GameUtility::FromUnixTime(60);
    // With the UTC zone the offset is zero, so the ticks stay the same.
    GameUtility::ConvertTimeZone(utc, System::TimeZoneInfo::get_Utc());
    EXPECT_EQ(utc.get_Ticks(), GameUtility::FromUnixTime(60).get_Ticks());
    // .NET limits a zone's offset to 14 hours either way, so 15 hours are refused when the zone is
    // made.
    EXPECT_TRUE(record_test::Raises<System::ArgumentException>([] {
        System::TimeZoneInfo::CreateCustomTimeZone(S("x"), System::TimeSpan::FromHours(15), S("x"), S("x"));
    }));
    EXPECT_TRUE(record_test::Raises<System::ArgumentNullException>([] {
        System::DateTime t = GameUtility::FromUnixTime(0);
        GameUtility::ConvertTimeZone(t, nullptr);
    }));
}

TEST_F(ServiceOpsTextTest, PlatformNamesServerChoiceAndPushBinding)
{
    EXPECT_EQ(U8(UlviBaseUtilities::CurrentDevicePlatform()), "IOS");
    EXPECT_EQ(U8(UlviBaseUtilities::get_AssetSubForder()), "IOS");
    // The server choice starts empty, so this has to be read before the setter below changes it.
    EXPECT_EQ(U8(UlviBaseUtilities::getCurrentServer()), "");
    UlviBaseUtilities::setCurrentServer(S("dev2"));
    EXPECT_EQ(U8(UlviBaseUtilities::getCurrentServer()), "dev2");
    // Two classes offer the state file's name. They must agree, or one would look for a file the
    // other never wrote.
    EXPECT_EQ(U8(UlviBaseUtilities::GameStateFileName()), U8(UlviBase::GameStateManager::GameStateFileName()));
    EXPECT_EQ(U8(GameUtility::GetStreamingAssetPath()), U8(VantaEngine::Application::get_streamingAssetsPath()));
    EXPECT_FALSE(GameUtility::GetSkillListForItem(nullptr));

    // The part of the address that both checks share; they differ in the token alone.
    const std::string base = U8(UlviBase::UlviBaseDomain::get_UrlUlviLiveServer()) +
                             "push_notification/bind_device/?ak=" + U8(UlviBase::UlviBaseDomain::get_ClientAppKey());
    // With no access information saved the token is empty, but its key stays in the query. The
    // closing %@ is left unfilled, as a placeholder in the Objective-C style for the device token.
    EXPECT_EQ(U8(UlviBaseUtilities::RegisterForPushNotification()),
              base + "&token=&platform_type=IOS&device_token=%@");
    Ref<UlviBase::Dict> access = objrt::New<UlviBase::Dict>();
    access->set_Item(S("ulviAccessToken"), S("tok123"));
    // The token is read from the saved access information when the address is built, so the next
    // call already carries tok123.
    UlviBaseUtilities::SaveUlviAccessInfo(access);
    EXPECT_EQ(U8(UlviBaseUtilities::RegisterForPushNotification()),
              base + "&token=tok123&platform_type=IOS&device_token=%@");
    // No result is checked here; the call just has to return.
    UlviBaseUtilities::UnRegisterForPushNotification();
}

TEST_F(ServiceOpsTextTest, DataFilesAreWrittenEncryptedAndReadBack)
{
    // The test doesn't make this nested folder itself, so the write can't rely on a folder
    // prepared here.
    const std::string folder = Home() + "/files/nested/";
    UlviBaseUtilities::saveDataToFile(S(folder.c_str()), S("state.txt"), S("secret text"));
    EXPECT_EQ(Logged("File path is " + folder + "state.txt"), 1);
    // The file is read directly, past the library, to see the bytes that are really on disk.
    std::ifstream raw(folder + "state.txt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    // An empty file would pass the next check without proving anything, so it is ruled out first.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("secret text"), std::string::npos);
    EXPECT_TRUE(UlviBaseUtilities::CheckForExists(S(folder.c_str()), S("state.txt")));
    EXPECT_EQ(U8(UlviBaseUtilities::getDataFromFile(S(folder.c_str()), S("state.txt"))), "secret text");
    // Writing again replaces the whole content.
    UlviBaseUtilities::saveDataToFile(S(folder.c_str()), S("state.txt"), S("b"));
    // The second text is shorter than the first, so a write that left the old tail in place would
    // show here.
    EXPECT_EQ(U8(UlviBaseUtilities::getDataFromFile(S(folder.c_str()), S("state.txt"))), "b");
    UlviBaseUtilities::RemoveFile(S(folder.c_str()), S("state.txt"));
    EXPECT_EQ(U8(UlviBaseUtilities::getDataFromFile(S(folder.c_str()), S("state.txt"))), "");
}

// The removal names the file inside the folder, with or without a closing "/".
class RemoveFileSlashTest : public ServiceOpsTextTest
{
};

TEST_F(RemoveFileSlashTest, TheFileInsideTheFolderGoesAndTheSiblingStays)
{
    // The folder has no closing slash. Joined without one, the name would be "plainstate.txt",
    // which is the sibling file made below.
    const std::string folder = Home() + "/files/plain";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/state.txt") << "inside";
    std::ofstream(folder + "state.txt") << "beside";
    UlviBaseUtilities::RemoveFile(S(folder.c_str()), S("state.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/state.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder + "state.txt")) << "a file beside the folder is not the one named";
    // Nothing to remove: nothing happens.
    UlviBaseUtilities::RemoveFile(S(folder.c_str()), S("state.txt"));
    // With the inner file gone, a second removal must not fall back to the sibling.
    EXPECT_TRUE(std::filesystem::exists(folder + "state.txt"));
}

// ---------------------------------------------------------------- the player's operations

class ServiceOpsPlayerTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        InstallUnitTables();
    }
    // Makes a unit of the given kind and puts it among the player's units. The map is keyed by the
    // unit's id written as text, so look-ups by id find it there.
    Ref<Unit> Keep(uint32_t kind)
    {
        Ref<Unit> unit = Owned(kind, 0);
        Player()->units->set_Item(objrt::fmt::ToString(unit->get_ID()), unit);
        return unit;
    }
};

TEST_F(ServiceOpsPlayerTest, TheDeveloperGrantTakesBothLimitsTo300)
{
    Ref<GamePlayer> p = Player();
    // The mark is cleared first, so the last check proves that the grant itself set it.
    p->set_IsDirty(false);
    p->IncreaseAllLimits_DEBUG();
    EXPECT_EQ(p->GetCurrentUnitInventoryLimit(), 300);
    EXPECT_EQ(p->GetCurrentItemInventoryLimit(), 300);
    // The friend limit is checked as well because the grant is not meant to take it to 300.
    EXPECT_EQ(p->GetCurrentFriendLimit(), 100);
    // At 300 both inventories are at their top, so no upgrade is offered and the attempt to raise
    // the item limit reports failure.
    EXPECT_FALSE(p->CanUpgradeUnitInventory());
    EXPECT_FALSE(p->CanUpgradeItemInventory());
    EXPECT_FALSE(p->InceaseItemInventoryLimit());
    EXPECT_TRUE(p->get_IsDirty());
}

TEST_F(ServiceOpsPlayerTest, DefaultNamesAndUnitBadges)
{
    // The default name is compared with its case, so "Morva-Ziride" counts as a chosen one. An
    // empty name and null, checked after the loop, count as default.
    const std::pair<const char*, bool> names[] = {{"", true}, {"morva-Ziride", true}, {"Morva-Ziride", false}, {"Kai", false}};
    for (const auto& [name, isDefault] : names)
    {
        Player()->name = S(name);
        EXPECT_EQ(Player()->IsDefaultName(), isDefault) << name;
    }
    Player()->name = nullptr;
    EXPECT_TRUE(Player()->IsDefaultName());

    // Null units must give no badge, just like the empty map put in next.
    Player()->units = nullptr;
    EXPECT_EQ(Player()->GetUnitNotification(), NotifType::None);
    Player()->units = objrt::New<GamePlayer::RecordMap<Unit>>();
    // The purse is emptied, because the difference between red and green below depends on the gold
    // alone.
    ASSERT_TRUE(Player()->DeductGold(Player()->GetGold()));
    Ref<Unit> plain = Keep(1);
    plain->rarity = 1;
    EXPECT_EQ(Player()->GetUnitNotification(), NotifType::None);
    // Enough shards to summon but too little gold: red; a later unit that can be
    // summoned with the gold held: green, whatever came before it.
    Ref<Unit> summonable = Keep(1);
    // A unit not yet acquired with 10 shards is ready to be summoned as far as the shards go.
    summonable->is_aquired = false;
    summonable->shard_count = 10;
    EXPECT_EQ(Player()->GetUnitNotification(), NotifType::Red);
    // The 200 gold added to an empty purse pays for the summon, so the badge turns from red to
    // green.
    Player()->AddGold(200);
    EXPECT_EQ(Player()->GetUnitNotification(), NotifType::Green);
}

TEST_F(ServiceOpsPlayerTest, ArenaLeadersOfBothSides)
{
    Ref<GamePlayer> p = Player();
    Ref<Unit> mine = Keep(1);
    // The list holds one leader id for each arena formation: formation 0 has id 0, which means no
    // leader, and formation 1 has the unit kept above.
    p->pvp_curr_leader_unit = objrt::New<GamePlayer::UIntList>();
    p->pvp_curr_leader_unit->Add(0);
    p->pvp_curr_leader_unit->Add(mine->get_ID());
    p->pvp_curr_formation_id = 0;
    EXPECT_FALSE(p->GetCurrentLeaderUnitForPVP());
    p->set_IsDirty(false);
    p->ChangeCurrentPVPFormationIndex(1);
    EXPECT_TRUE(p->get_IsDirty());
    EXPECT_EQ(p->GetCurrentLeaderUnitForPVP().Get(), mine.Get());
    // An index past the end of the list gives no leader and raises nothing.
    p->ChangeCurrentPVPFormationIndex(5);
    EXPECT_FALSE(p->GetCurrentLeaderUnitForPVP());

    const Ref<String> key = S(game::GameConstant::KEY_PVP_BATTLE_DATA);
    // The opponent's leader is reached through the battle data and then its formation. Both gaps
    // are tried in turn, and each must give null.
    EXPECT_FALSE(p->GetOpponentLeaderUnitForPVP());
    Ref<game::PVPBattleDetail> battle = objrt::New<game::PVPBattleDetail>();
    p->SetPVPData(key, battle);
    EXPECT_FALSE(p->GetOpponentLeaderUnitForPVP());
    battle->opponent_formation = objrt::New<game::PVPOpponentData>();
    Ref<Unit> theirs = objrt::New<Unit>(2u);
    // The unit's own id, 77, is what leader_id has to match; its kind, 2, plays no part in that.
    theirs->set_ID(77);
    battle->opponent_formation->current_formation_units = objrt::New<game::ArenaUnits>();
    battle->opponent_formation->current_formation_units->Add(theirs);
    battle->opponent_formation->leader_id = 77;
    EXPECT_EQ(p->GetOpponentLeaderUnitForPVP().Get(), battle->opponent_formation->GetLeader().Get());
    // Two nulls would also pass the comparison above, so the leader must be shown to exist.
    EXPECT_TRUE(p->GetOpponentLeaderUnitForPVP());
    // The inbox report hooks leave the marks as they are.
    p->SetInboxRead(true, 4);
    p->SetInboxReadServerUpdated(true, 4);
    p->SetInboxClaimedServerUpdated(false, 4);
    EXPECT_TRUE(p->IsInboxRead(true, 4));
    // The one entry comes from SetInboxRead. The two hooks called after it add none and remove
    // none.
    EXPECT_EQ(p->inboxBroadcastReadServerUpdateList->get_Count(), 1);
}

TEST_F(ServiceOpsPlayerTest, CombosAreFoundByTheirElementsInOrder)
{
    using E = game::ELEMENT_TYPE;
    // Without a combo table the look-up gives null.
    EXPECT_FALSE(GameUtility::GetComboForElements(E::FIRE, E::WATER, E::EARTH));
    // Records 10 and 11 have the same three elements, so the first in the table must win. Record
    // 12 has them reversed and asks for player level 99.
    Populate("combo_data", Rows({{10, R"("ce1": 5, "ce2": 6, "ce3": 3, "pl": 1, "cd": 5000)"},
                                 {11, R"("ce1": 5, "ce2": 6, "ce3": 3, "pl": 1)"},
                                 {12, R"("ce1": 3, "ce2": 6, "ce3": 5, "pl": 99)"}}));
    struct Case
    {
        E e1, e2, e3;
        uint32_t id;
    };
    // Order counts: fire, water, earth finds 10, the reverse finds 12, and water, fire, earth
    // finds nothing, written here as id 0.
    const Case cases[] = {{E::FIRE, E::WATER, E::EARTH, 10}, {E::EARTH, E::WATER, E::FIRE, 12}, {E::WATER, E::FIRE, E::EARTH, 0}};
    for (const Case& c : cases)
    {
        Ref<game::MComboData> found = GameUtility::GetComboForElements(c.e1, c.e2, c.e3);
        EXPECT_EQ(found ? found->get_ID() : 0u, c.id);
    }
    // The player's combo is made from the same look-up; a combo above the player's
    // level is refused.
    Ref<game::ComboData> combo = Player()->GetCombo(E::FIRE, E::WATER, E::EARTH);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->combo_id, 10u);
    // The look-up does find record 12, as shown above, but its level 99 is beyond the player's, so
    // no combo is made.
    EXPECT_FALSE(Player()->GetCombo(E::EARTH, E::WATER, E::FIRE));

    // A unit's combo cool-down runs on the local clock in ticks.
    Ref<Unit> unit = Keep(1);
    EXPECT_TRUE(unit->CanUseForCombo());
    Player()->set_IsDirty(false);
    unit->ComboUsed(combo);
    EXPECT_TRUE(Player()->get_IsDirty());
    // Exact equality works because the test controls the clock, which stands still between the use
    // and this check. The 5000 comes from the "cd" of record 10.
    EXPECT_EQ(unit->combo_cooldown_Time, System::DateTime::get_Now().get_Ticks() + 5000);
    EXPECT_FALSE(unit->CanUseForCombo());
    // A tick is 100 nanoseconds, so the cool-down of 5000 ticks lasts half a millisecond. Moving
    // the clock by one millisecond, 10000 ticks, ends it.
    Now() += 0.001;
    EXPECT_TRUE(unit->CanUseForCombo());
    EXPECT_FALSE(unit->GetequipmentskillList(nullptr));
    // Neither call has its effect checked here; both just have to return for a unit in this state.
    unit->ResetValuesForEvolve();
    unit->SetValuesForNewEvolve(3);
}

TEST_F(ServiceOpsPlayerTest, RewardItemsBecomeResultEntriesByKind)
{
    using game::ItemType;
    // The meaning of reward depends on the type: for gold it is the amount, for the others an id.
    // The last four numbers are what the result should hold afterwards.
    struct Case
    {
        ItemType type;
        uint32_t reward;
        int32_t quantity;
        int32_t gold, materials, equipments, shards;
    };
    // Gold of 150 with quantity 3 stays 150, as the quantity is not multiplied in. Two of item
    // 3001 become two entries in the list, while four shards become one entry with the value 4. A
    // quantity of 0 adds nothing, and neither diamonds nor the type NONE touch these four fields.
    const Case cases[] = {
        {ItemType::GOLD, 150, 3, 150, 0, 0, 0},      {ItemType::SHARD, 7, 4, 0, 0, 0, 4},
        {ItemType::ITEM, 3001, 2, 0, 2, 0, 0},       {ItemType::EQUIPMENT, 501, 3, 0, 0, 3, 0},
        {ItemType::ITEM, 3001, 0, 0, 0, 0, 0},       {ItemType::DIAMOND, 9, 5, 0, 0, 0, 0},
        {ItemType::NONE, 9, 5, 0, 0, 0, 0},
    };
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    for (const Case& c : cases)
    {
        // A fresh result for each case keeps the amounts from adding up over the loop.
        Ref<game::StageResult> result = objrt::New<game::StageResult>();
        Ref<game::RewardItem> item = objrt::New<game::RewardItem>(static_cast<int32_t>(c.type), c.reward);
        item->set_Quantity(c.quantity);
        battle->AddRewardInResult(result, item);
        EXPECT_EQ(result->gold, c.gold) << static_cast<int>(c.type);
        EXPECT_EQ(result->material_ids->get_Count(), c.materials);
        EXPECT_EQ(result->equipments->get_Count(), c.equipments);
        // The result may have no shard map, or no entry for this id. Both cases leave the 0 set
        // here.
        int32_t shards = 0;
        if (result->unit_shards)
            result->unit_shards->TryGetValue(c.reward, shards);
        EXPECT_EQ(shards, c.shards);
        if (c.materials > 0)
        {
            EXPECT_EQ(result->material_ids->get_Item(0), static_cast<int32_t>(c.reward));
        }
    }
    Ref<game::StageResult> untouched = objrt::New<game::StageResult>();
    // A null item is ignored and leaves the result as it was.
    battle->AddRewardInResult(untouched, nullptr);
    EXPECT_EQ(untouched->gold, 0);
}

TEST_F(ServiceOpsPlayerTest, DownloadListsOfLoginArenaAndAllies)
{
    // With no login table and no arena data the lists are empty but not null, so callers can count
    // them without a test.
    EXPECT_EQ(GameUtility::GetObjectsToDownloadForDailyLogin()->get_Count(), 0);
    EXPECT_EQ(GameUtility::GetObjectsToDownloadForPVPMain()->get_Count(), 0);
    ASSERT_TRUE(GameUtility::GetPlayerUnitData(1));
    EXPECT_EQ(GameUtility::GetPlayerUnitData(1)->get_ID(), 1u);
    // Kind 9 is not in the unit tables, so there is no data for it. Row 5 of the table below
    // relies on that.
    EXPECT_FALSE(GameUtility::GetPlayerUnitData(9));

    // Unit rewards (kind 6) of the thirty-day table, each unit once; an unknown unit
    // and other kinds add nothing.
    Populate("daily_login_thirty_day", Rows({{1, R"("rt": 6, "rai": 2)"},
                                             {2, R"("rt": 1, "rai": 1)"},
                                             {3, R"("rt": 6, "rai": 1)"},
                                             {4, R"("rt": 6, "rai": 2)"},
                                             {5, R"("rt": 6, "rai": 9)"}}));
    Ref<UlviBase::MetaObjectList> login = GameUtility::GetObjectsToDownloadForDailyLogin();
    // Of the five rows, row 2 is of another kind, row 4 repeats unit 2 and row 5 names an unknown
    // unit. That leaves units 2 and 1, in the order of the table and not of their ids.
    ASSERT_EQ(login->get_Count(), 2);
    EXPECT_EQ(login->get_Item(0)->get_ID(), 2u);
    EXPECT_EQ(login->get_Item(1)->get_ID(), 1u);

    // The arena opponents' squads: every present unit, opponents without a squad skipped.
    Ref<game::PVPData> arena = objrt::New<game::PVPData>();
    arena->matching_list = objrt::New<game::ArenaList<game::PVPOpponent>>();
    // This opponent has no formation and must be passed over without ending the walk, since the
    // one with a squad comes after it.
    arena->matching_list->Add(objrt::New<game::PVPOpponent>());
    Ref<game::PVPOpponent> opponent = objrt::New<game::PVPOpponent>();
    opponent->opponent_formation = objrt::New<game::PVPOpponentData>();
    opponent->opponent_formation->current_formation_units = objrt::New<game::ArenaUnits>();
    opponent->opponent_formation->current_formation_units->Add(objrt::New<Unit>(2u));
    // The gap in the middle of the squad checks that the units after it are still reached.
    opponent->opponent_formation->current_formation_units->Add(nullptr);
    opponent->opponent_formation->current_formation_units->Add(objrt::New<Unit>(1u));
    arena->matching_list->Add(opponent);
    Player()->SetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA), arena);
    Ref<UlviBase::MetaObjectList> opponents = GameUtility::GetObjectsToDownloadForPVPMain();
    // The check sets a lower bound and looks at the first entry, so it doesn't fix what else the
    // list may hold.
    ASSERT_GE(opponents->get_Count(), 2);
    EXPECT_EQ(opponents->get_Item(0)->get_ID(), 2u);

    // No social data, no allies.
    Player()->socialData = nullptr;
    EXPECT_EQ(GameUtility::GetAlliesToDownload()->get_Count(), 0);
}

// The inbox's unit gifts: a unit id of 1 or more, of type "unit", each unit once.
class InboxGiftDownloadTest : public ServiceOpsPlayerTest
{
};

TEST_F(InboxGiftDownloadTest, OnlyUnitGiftsWithAnIdOfOneOrMoreAreListed)
{
    // Unit 0 has a record here on purpose. Its gift must be refused because of its id, not because
    // the look-up fails.
    Populate("unit_data", Rows({{0, R"("hp": 1)"}, {1, R"("hp": 100)"}, {2, R"("hp": 100)"}}));
    auto gift = [](const char* type, int32_t key) {
        Ref<game::InboxGiftObject> g = objrt::New<game::InboxGiftObject>();
        g->type = type ? S(type) : nullptr;
        g->key = key;
        return g;
    };
    // A letter without gifts keeps a null gift list instead of an empty one, so the reader is
    // tested against null as well.
    auto letter = [](std::initializer_list<Ref<game::InboxGiftObject>> gifts) {
        Ref<game::InboxObject> l = objrt::New<game::InboxObject>();
        if (gifts.size())
        {
            l->gift = objrt::New<game::InboxObject::Gifts>();
            for (const Ref<game::InboxGiftObject>& g : gifts)
                l->gift->Add(g);
        }
        return l;
    };
    Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
    // Units 1 and 2 do exist, so the "gold" gift and the one with no type can be left out for
    // their type alone.
    inbox->m_inboxBroadcastObjectList->Add(letter({gift("unit", 0), gift("gold", 1), gift(nullptr, 2)}));
    inbox->m_inboxBroadcastObjectList->Add(letter({}));
    // Unit 9 has no record and the second 2 is a repeat, which leaves 2 and 1 in the order of the
    // gifts.
    inbox->m_inboxPlayerObjectList->Add(letter({gift("unit", 2), gift("unit", 9), gift("unit", 1), gift("unit", 2)}));

    Ref<UlviBase::MetaObjectList> listed = GameUtility::GetObjectsToDownloadForInbox();
    ASSERT_EQ(listed->get_Count(), 2);
    // The order is that of first appearance, so the repeated unit keeps its first place.
    EXPECT_EQ(listed->get_Item(0)->get_ID(), 2u);
    EXPECT_EQ(listed->get_Item(1)->get_ID(), 1u);
}

// The endless draw of a social list's players is its own first enumerator.
class RandomDrawTest : public ServiceOpsPlayerTest
{
};

TEST_F(RandomDrawTest, TheSequenceIsItsOwnFirstEnumeratorAndEndsWhenDisposed)
{
    Ref<game::SocialData::Players> players = objrt::New<game::SocialData::Players>();
    players->set_Item(S("a"), objrt::New<game::SocialPlayer>(S("a")));
    players->set_Item(S("b"), objrt::New<game::SocialPlayer>(S("b")));
    Ref<System::Collections::IEnumerable> sequence = GameUtility::RandomValues(players);
    ASSERT_TRUE(sequence);
    // As with a C# iterator, the first request for an enumerator hands back the sequence object
    // itself, and a later one makes a new object. The casts to void pointers compare identity.
    Ref<System::Collections::IEnumerator> first = sequence->GetEnumerator();
    EXPECT_EQ(static_cast<void*>(first.As<game::RandomValueStream>().Get()),
              static_cast<void*>(sequence.As<game::RandomValueStream>().Get()));
    Ref<System::Collections::IEnumerator> second = sequence->GetEnumerator();
    EXPECT_NE(static_cast<void*>(second.As<game::RandomValueStream>().Get()),
              static_cast<void*>(sequence.As<game::RandomValueStream>().Get()));

    // Endless over the same values, with repeats: many more steps than values.
    int drawnA = 0, drawnB = 0;
    // With two values and an even draw, the chance that one of them never comes up in 200 steps is
    // about 2 in 2 to the power of 200, so the checks after the loop don't fail by chance.
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE(second->MoveNext());
        std::string key = U8(second->get_Current().As<game::SocialPlayer>()->playerKey);
        (key == "a" ? drawnA : drawnB) += 1;
        ASSERT_TRUE(key == "a" || key == "b");
    }
    EXPECT_GT(drawnA, 0);
    EXPECT_GT(drawnB, 0);

    // The first enumerator must be seen to run before it is disposed. Otherwise the false that
    // follows could come from one that never worked.
    ASSERT_TRUE(first->MoveNext());
    first.As<game::RandomValueStream>()->Dispose();
    EXPECT_FALSE(first->MoveNext());
    // Reset is refused with an exception, as C# iterators do, so a caller who wants to start over
    // needs a new enumerator.
    EXPECT_THROW(second->Reset(), objrt::ManagedException);
}

// The first home entry's preload queues every material and equipment icon, kept for the
// run under the record's id.
class StartUpIconPreloadTest : public ServiceOpsPlayerTest
{
};

TEST_F(StartUpIconPreloadTest, TheMaterialAndEquipmentIconsAreQueuedToBeKept)
{
    // The ids of the two tables don't overlap, so each queued icon can be traced to a single
    // record.
    Populate("items_data", Rows({{4801, R"("t": 2)"}, {4802, R"("t": 1)"}}));
    Populate("equipment_data", Rows({{4901, R"("t": 1)"}}));
    UlviBase::Service::Get<game::SceneService>()->PreloadAsset();
    std::map<std::string, std::pair<std::string, bool>> queued;
    // Reading a copy of the queue leaves the queue itself as the preload filled it.
    auto items = game::TextureManager::get_Instance()->m_loadingQueue->ToArray();
    // Entries tied to a texture on screen are skipped; a preload has no such target. The rest are
    // kept by bundle name, which is the record's id as text.
    for (const Ref<game::TextureLoadInfo>& info : *items)
        if (info && !info->m_uiTexture)
            queued[U8(info->m_bundleName)] = {U8(info->m_url), static_cast<bool>(info->m_bPersist)};
    // Equipment icons are expected under the same Items folder as the materials.
    const std::string base = U8(GameUtility::get_StreamingAssetPath()) + "/Items/";
    for (const char* id : {"4801", "4802", "4901"})
    {
        SCOPED_TRACE(id);
        // The presence is tested first because the map's [] would add a blank entry for a missing
        // id and hide the real cause.
        ASSERT_TRUE(queued.count(id));
        EXPECT_EQ(queued[id].first, base + id);
        EXPECT_TRUE(queued[id].second);
    }
}

TEST_F(ServiceOpsPlayerTest, StateDictionariesNewsCheckAndAccessors)
{
    // A null map gives null, not an empty dictionary.
    EXPECT_FALSE(GameUtility::GetDictData(nullptr));
    Ref<GameUtility::StateObjects> states = objrt::New<GameUtility::StateObjects>();
    Ref<game::Item> item = objrt::New<game::Item>();
    item->itemId = 3001;
    item->amount = 4;
    states->set_Item(S("first"), item);
    // An entry with no object must keep its key with a null value, so the count below is 2 and not
    // 1.
    states->set_Item(S("empty"), nullptr);
    Ref<UlviBase::Dict> dicts = GameUtility::GetDictData(states);
    ASSERT_EQ(dicts->get_Count(), 2);
    // The two dictionaries are separate objects, so their JSON texts are compared instead of their
    // addresses.
    EXPECT_EQ(U8(UlviBase::Json::Serialize(dicts->get_Item(S("first")))), U8(UlviBase::Json::Serialize(item->ToDict())));
    EXPECT_FALSE(dicts->get_Item(S("empty")));

    // The news check opens nothing, with or without a fetch under way.
    Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
    // The fetching flag is set and then cleared by hand, so both branches are tried without a real
    // request. The calls up to ProcessLink just have to return.
    inbox->m_isFetching = true;
    GameUtility::CheckAndLaunchNewsPopup(true);
    inbox->m_isFetching = false;
    GameUtility::CheckAndLaunchNewsPopup(false);
    GameUtility::CheckNextZoneDLC();
    GameUtility::ProcessLink(game::InboxBroadcastLinkType::None, nullptr);

    // The accessors must hand out the player's own objects and not copies, or changes made through
    // them would be lost.
    EXPECT_EQ(Player()->GetTutorialTriggerList().Get(), Player()->tutorialTriggerList.Get());
    EXPECT_EQ(Player()->GetGemConversionData().Get(), Player()->gem_conversion.Get());
    EXPECT_EQ(Player()->GetBattleData().Get(), Player()->battleData.Get());
}

// ---------------------------------------------------------------- the language service

class ServiceOpsLanguageTest : public ServicesFixture
{
protected:
    Ref<game::LocalizationService> Service() { return UlviBase::Service::Get<game::LocalizationService>(); }
    // Puts a text under its key into the table of the current language, in place of a loaded
    // language file.
    static void Text(const char* key, const char* value)
    {
        game::SqlText::S().s_currentText->set_Item(S(key), objrt::New<game::SqlString>(S(value), nullptr));
    }
};

TEST_F(ServiceOpsLanguageTest, VersionsBundlesAndFontRegistration)
{
    Ref<game::LocalizationService> service = Service();
    // The target version is 7. English has it, French has 6, and Japanese has no entry at all,
    // which must count as changed too.
    game::GameStatus::set_TargetLocalizationVersion(7);
    service->m_localizationVersionInfo->set_Item(S("ENGLISH"), S("7"));
    service->m_localizationVersionInfo->set_Item(S("FRENCH"), S("6"));
    const std::pair<const char*, bool> versions[] = {{"ENGLISH", false}, {"FRENCH", true}, {"JAPANESE", true}};
    for (const auto& [language, changed] : versions)
        EXPECT_EQ(service->LocalizationVersionHasChanged(S(language)), changed) << language;

    // Asked before the folder exists, and again when it exists but is empty. Both must answer
    // false without raising.
    EXPECT_FALSE(service->CheckIfLanguageBundleExists(S("SPANISH")));
    const std::string folder = U8(UlviBase::LocalPath::get_TempPath()) + "Localization";
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(service->CheckIfLanguageBundleExists(S("SPANISH")));
    // One byte is enough, since the check asks whether the file is there and not whether it is a
    // usable bundle.
    std::ofstream(folder + "/SPANISH.assetbundle") << "x";
    EXPECT_TRUE(service->CheckIfLanguageBundleExists(S("SPANISH")));
    EXPECT_FALSE(service->CheckIfLanguageBundleExists(S("ITALIAN")));

    // A language neither Chinese nor registered ends before any load.
    EXPECT_TRUE(record_test::Raises<System::Collections::Generic::KeyNotFoundException>(
        [&] {
            // This has to come before LoadLocalization, which registers Russian. MoveNext is
            // needed because a coroutine's body runs when it is stepped, not when it is made.
            Ref<System::Collections::IEnumerator> load(service->LoadLanguageBundleFromDisk(S("RUSSIAN")));
            load->MoveNext();
        }));
    service->LoadLocalization();
    for (const char* language : {"TRADITIONALCHINESE", "SIMPLIFIEDCHINESE", "RUSSIAN", "SPANISH", "ITALIAN"})
    {
        Ref<game::LocalizationService::Names> fonts;
        ASSERT_TRUE(service->m_languageFontMap->TryGetValue(S(language), fonts)) << language;
        EXPECT_EQ(U8(fonts->get_Item(0)), "UniversalFont");
    }
    // A second run would add the same languages again, and a dictionary refuses a key it already
    // has. The registration can therefore be done just once for this service.
    EXPECT_TRUE(record_test::Raises<System::ArgumentException>([&] { service->LoadLocalization(); }));
    // Nothing loaded: no atlas or font comes from an empty asset.
    EXPECT_FALSE(service->GetAtlasFromAsset(nullptr, S("Lobby"), S("SIMPLIFIEDCHINESE")));
    EXPECT_FALSE(service->GetFontFromAsset(nullptr, S("UniversalFont"), S("RUSSIAN")));
}

TEST_F(ServiceOpsLanguageTest, TheTutorialLockNoticeNamesFourScreens)
{
    using F = game::FEATURE_TYPE;
    Text(game::LocalizationConstant::FEATURE_LOCKED_TUTORIAL_DESC, "Finish the tutorial to open {0}.");
    Text(game::LocalizationConstant::TOWN_TEXT, "the town");
    Text(game::LocalizationConstant::ACHIEVEMENT_TEXT, "achievements");
    Text(game::LocalizationConstant::SOCIAL_TEXT, "friends");
    Text(game::LocalizationConstant::INBOX_TEXT, "the inbox");
    // The arena has no name of its own in this notice, so {0} is filled with nothing and the
    // sentence ends in "open .".
    const std::pair<F, const char*> cases[] = {
        {F::VILLAGE, "Finish the tutorial to open the town."},
        {F::ACHIEVEMENT, "Finish the tutorial to open achievements."},
        {F::SOCIAL, "Finish the tutorial to open friends."},
        {F::INBOX, "Finish the tutorial to open the inbox."},
        {F::ARENA, "Finish the tutorial to open ."},
    };
    for (const auto& [feature, text] : cases)
        EXPECT_EQ(U8(game::LocalizationService::GetLocalizedTutorialLockDescription(feature, nullptr)), text);
}

// ---------------------------------------------------------------- small records

class ServiceOpsRecordsTest : public ServicesFixture
{
};

TEST_F(ServiceOpsRecordsTest, ArenaStatisticsFriendsSerialisedAndEncryptionErrors)
{
    // 4000000000 is above the signed 32-bit limit of 2147483647 but fits an unsigned field, so
    // reading it through a signed number would spoil it.
    Ref<game::PVPStats> stats = UlviBase::Json::Read<game::PVPStats>(
        R"({"total_unit_kill": 12, "total_6_star_unit_kill": 1, "highest_damage": 4000000000, "total_hero_rush": 3})");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->total_unit_kill, 12u);
    EXPECT_EQ(stats->total_6_star_unit_kill, 1u);
    EXPECT_EQ(stats->highest_damage, 4000000000u);
    EXPECT_EQ(stats->total_hero_rush, 3u);
    // A key absent from the JSON leaves its field at 0.
    EXPECT_EQ(stats->total_timeout_win, 0u);

    // A friend written into a serialisation record reads back the same; a record
    // missing keys reads them as none and 0.
    Ref<game::FacebookFriend> written = objrt::New<game::FacebookFriend>(S("fb1"), S("Ana"));
    written->pictureURL = S("http://127.0.0.1/p.png");
    written->score = 42;
    Ref<UlviBase::SerializationInfo> info = objrt::New<UlviBase::SerializationInfo>();
    // The writing and the reading constructor must use the same keys. The four values are all
    // different, so a mix-up between two fields would show.
    written->GetObjectData(info);
    Ref<game::FacebookFriend> read = objrt::New<game::FacebookFriend>(info);
    EXPECT_EQ(U8(read->FbID), "fb1");
    EXPECT_EQ(U8(read->FbName), "Ana");
    EXPECT_EQ(U8(read->pictureURL), "http://127.0.0.1/p.png");
    EXPECT_EQ(read->score, 42);
    Ref<game::FacebookFriend> bare = objrt::New<game::FacebookFriend>(objrt::New<UlviBase::SerializationInfo>());
    // The missing id is null and not an empty text, which is why it is tested for presence and not
    // compared.
    EXPECT_FALSE(bare->FbID);
    EXPECT_EQ(bare->score, 0);

    using E = VantaExtensions::EncryptionException;
    Ref<System::Exception> inner = objrt::New<System::Exception>(S("inner"));
    Ref<E> withMethod = objrt::New<E>(E::Code::DecryptionFailure, Ref<System::Object>(S("Decrypt")));
    Ref<E> full = objrt::New<E>(E::Code::DecryptionFailure, inner, Ref<System::Object>(S("Decrypt")));
    // The extra argument, here a method name, must not change the message, which comes from the
    // error code alone.
    EXPECT_EQ(U8(withMethod->get_Message()), U8(E::pi_GetErrorMessage(E::Code::DecryptionFailure)));
    EXPECT_EQ(full->get_InnerException().Get(), inner.Get());
}
}

namespace
{
// Engine callbacks and completions the runtime finds by name on the game's services.
TEST(GameRegisteredMembersTest, TheServicesCallbacksAreRegisteredByName)
{
    struct Method
    {
        const objrt::ClassInfo* klass;
        const char* name;
        int params;
    };
    // A member is found by its name together with its number of parameters, so a change to either
    // one breaks the call from the runtime without any compile error. This list has to follow such
    // a change.
    const Method methods[] = {
        {objrt::ClassOf<game::LocalizationService>(), "OnApplicationPause", 1},
        {objrt::ClassOf<game::LocalizationService>(), "OnDestroy", 0},
        {objrt::ClassOf<game::ResourceService>(), "OnWriteBytesComplete", 1},
        {objrt::ClassOf<game::RandomValueStream>(), "GetEnumerator", 0},
        {objrt::ClassOf<game::RandomValueStream>(), "Dispose", 0},
    };
    for (const Method& m : methods)
    {
        // The trace names the class, method and parameter count, as the bare null check would not
        // tell which row failed.
        SCOPED_TRACE(m.klass->name + "." + m.name + "/" + std::to_string(m.params));
        EXPECT_NE(objrt::reflection::FindMethod(m.klass, m.name, m.params), nullptr);
    }
}
}

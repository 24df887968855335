// The player state's dictionary form (the fixed key order, the required and the
// tolerant keys, the failures that stop a load), the starting state of a new
// player and the player handler that reads the state file.
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/GameLoader.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/online/StartScene.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using game::GamePlayer;

std::string JsonOf(const Ref<System::Object>& value) { return objrt::ToUtf8(UlviBase::Json::Serialize(value)); }

Ref<Dict> Parse(const std::string& json) { return UlviBase::Json::Deserialize(std::string_view(json)).As<Dict>(); }

std::vector<std::string> Keys(const Ref<Dict>& dict)
{
    std::vector<std::string> keys;
    for (auto entry : *dict)
        keys.push_back(objrt::ToUtf8(entry.key));
    return keys;
}

// The dictionary with one key's value replaced by the JSON value given (in place),
// or removed when none is given; a key it lacks is added at the end.
Ref<Dict> With(const Ref<Dict>& dict, const std::string& key, std::optional<std::string> json)
{
    Ref<Dict> out = objrt::New<Dict>();
    bool found = false;
    auto value = [&]() -> Ref<System::Object> {
        if (*json == "null")
            return nullptr;
        return UlviBase::Json::Deserialize(std::string_view(*json));
    };
    for (auto entry : *dict)
    {
        if (objrt::ToUtf8(entry.key) != key)
            out->Add(entry.key, entry.value);
        else
        {
            found = true;
            if (json)
                out->Add(entry.key, value());
        }
    }
    if (!found && json)
        out->Add(String::NewUtf8(key), value());
    return out;
}

Ref<UlviBase::DictionaryExtended> View(const Ref<Dict>& dict) { return objrt::New<UlviBase::DictionaryExtended>(dict); }

class PlayerStateTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        Ref<GamePlayer> player = objrt::New<GamePlayer>();
        player->RunDefaultStateScript();
        m_Default = objrt::Handle<System::Object>(Ref<System::Object>(player));
        m_DefaultJson = JsonOf(player->ToDict());
    }
    void TearDown() override
    {
        m_Default.Reset();
        RecordFixture::TearDown();
    }
    Ref<GamePlayer> Default() const { return m_Default.Target().Cast<GamePlayer>(); }
    // The keys the base record writes.
    static std::vector<std::string> BaseKeys() { return Keys(objrt::New<UlviBase::Player>()->ToDict()); }
    static std::vector<std::string> OwnKeys(const Ref<Dict>& dict)
    {
        std::vector<std::string> keys = Keys(dict);
        std::vector<std::string> base = BaseKeys();
        EXPECT_TRUE(std::equal(base.begin(), base.end(), keys.begin())) << "the base keys come first";
        return std::vector<std::string>(keys.begin() + static_cast<std::ptrdiff_t>(base.size()), keys.end());
    }
    objrt::Handle<System::Object> m_Default;
    std::string m_DefaultJson;
};

TEST_F(PlayerStateTest, ConstructedOnlyRecordWritesTheAlwaysWrittenKeys)
{
    Ref<GamePlayer> player = objrt::New<GamePlayer>();
    Ref<Dict> dict = player->ToDict();
    EXPECT_EQ(OwnKeys(dict),
              (std::vector<std::string>{"setting", "formation", "curr_leader", "curr_formation", "allies_positions",
                                        "tutorialTriggerList", "achievementMGR", "peddlerData", "gemConversionData",
                                        "newsReadList", "cur_normal_node", "selected_chapter", "player_avatar_id",
                                        "total_normal_quest_stars", "total_elite_quest_stars",
                                        "total_normal_quest_cleared", "total_elite_quest_cleared"}));
    std::string json = JsonOf(dict);
    EXPECT_NE(json.find(R"("setting":null,"formation":null,"curr_leader":null,"curr_formation":0,)"
                        R"("allies_positions":null,"tutorialTriggerList":[],"achievementMGR":{},)"
                        R"("peddlerData":{"_id":0,"lst":"0","typ":0},)"
                        R"("gemConversionData":{"ldm":-1,"ldd":-1,"ldy":-1,"nc":0,"vl":-1},"newsReadList":[],)"
                        R"("cur_normal_node":0,"selected_chapter":0,"player_avatar_id":0,)"
                        R"("total_normal_quest_stars":0,"total_elite_quest_stars":0,)"
                        R"("total_normal_quest_cleared":0,"total_elite_quest_cleared":0})"),
              std::string::npos)
        << json;
    EXPECT_FALSE(player->get_IsDirty());
}

TEST_F(PlayerStateTest, DefaultStateHasItsIdsAndValues)
{
    Ref<GamePlayer> player = Default();
    EXPECT_TRUE(player->get_IsDirty());
    EXPECT_TRUE(player->isNewUser);
    auto resource = [&](const char* key) { return player->time_based_resources->get_Item(String::NewUtf8(key)); };
    EXPECT_EQ(resource("energy")->get_ID(), 1u);
    EXPECT_EQ(resource("battle_energy")->get_ID(), 2u);
    EXPECT_EQ(player->zones->get_Item(String::NewUtf8("1000"))->get_ID(), 3u);
    EXPECT_EQ(player->zones->get_Item(String::NewUtf8("1000"))->reached_quest_id, 10000101u);
    EXPECT_EQ(resource("energy")->value, 10);
    EXPECT_EQ(resource("energy")->max_value, 15);
    EXPECT_EQ(resource("battle_energy")->value, 3);
    EXPECT_EQ(resource("battle_energy")->max_value, 3);
    EXPECT_EQ(player->GetGold(), 15000u);
    EXPECT_EQ(player->units->get_Count(), 0);
    EXPECT_EQ(objrt::ToUtf8(player->name), "morva-Ziride");
    EXPECT_EQ(player->GetSetting(String::NewUtf8("language")), -1);
    EXPECT_EQ(JsonOf(player->formations), "[[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0],[0,0,0,0,0,0]]");
    EXPECT_EQ(JsonOf(player->allies_positions), "[5,5,5,5,5]");

    // Run again: every collection replaced, the same ids handed out.
    player->RunDefaultStateScript();
    EXPECT_EQ(player->time_based_resources->get_Count(), 2);
    EXPECT_EQ(resource("battle_energy")->get_ID(), 2u);
    EXPECT_EQ(player->zones->get_Item(String::NewUtf8("1000"))->get_ID(), 3u);
    EXPECT_EQ(player->formations->get_Count(), 5);
    EXPECT_EQ(player->get_GetUniqueID(), 1001u);
}

TEST_F(PlayerStateTest, DefaultStateRoundTripsByteForByte)
{
    Ref<GamePlayer> read = objrt::New<GamePlayer>();
    read->FromDict(View(Parse(m_DefaultJson)));
    std::string again = JsonOf(read->ToDict());
    EXPECT_EQ(again, m_DefaultJson);
    EXPECT_EQ(JsonOf(read->ToDict()), again) << "a second ToDict of an unchanged record is the same";
    EXPECT_EQ(OwnKeys(read->ToDict()).front(), "tbr");
}

TEST_F(PlayerStateTest, MalformedStatesFailTheLoadKeepingWhatWasRead)
{
    struct Case
    {
        const char* key;
        std::optional<std::string> value;
        bool formationsRead;  // the squads were read before the failure
    };
    const Case cases[] = {
        {"formation", std::nullopt, false},
        {"formation", "null", false},
        {"formation", "[[0,0],null]", false},
        {"curr_leader", std::nullopt, true},
        {"curr_leader", "null", true},
        {"allies_positions", std::nullopt, true},
        {"allies_positions", "null", true},
        {"pvp_curr_leader_unit", std::nullopt, true},
        {"pvp_formations", "[[1,2],null]", true},
        {"inboxPlayerReadDictionary", R"({"x": 1})", true},
        {"setting", R"({"volume_bg": {}})", false},
        {"setting", R"({"volume_bg": true})", false},
        {"units", "[1]", false},
        {"curr_formation", R"("2")", true},
    };
    for (const Case& c : cases)
    {
        Ref<GamePlayer> target = objrt::New<GamePlayer>();
        target->pvp_curr_formation_id = 7;
        EXPECT_TRUE(Raises<System::Exception>([&] { target->FromDict(View(With(Parse(m_DefaultJson), c.key, c.value))); }))
            << c.key << " " << c.value.value_or("(missing)");
        EXPECT_EQ(objrt::ToUtf8(target->name), "morva-Ziride") << "the base entries were read first: " << c.key;
        EXPECT_EQ(target->formations != nullptr, c.formationsRead) << c.key;
    }
    EXPECT_TRUE(Raises<System::Exception>([] { objrt::New<GamePlayer>()->FromDict(nullptr); }));
    EXPECT_TRUE(Raises<System::Exception>([] { objrt::New<GamePlayer>()->FromDict(View(nullptr)); }));
}

TEST_F(PlayerStateTest, LenientKeysLoad)
{
    Ref<Dict> base = Parse(m_DefaultJson);
    // A null setting counts 0; numbers and numeric text convert.
    Ref<GamePlayer> player = objrt::New<GamePlayer>();
    player->FromDict(View(With(base, "setting", R"({"a": null, "b": 2.5, "c": "7", "d": 3.5})")));
    EXPECT_EQ(player->GetSetting(String::NewUtf8("a")), 0);
    EXPECT_EQ(player->GetSetting(String::NewUtf8("b")), 2);
    EXPECT_EQ(player->GetSetting(String::NewUtf8("c")), 7);
    EXPECT_EQ(player->GetSetting(String::NewUtf8("d")), 4);

    // Inbox keys are integers; written back as their text.
    player = objrt::New<GamePlayer>();
    player->FromDict(View(With(base, "inboxBroadcastReadDictionary", R"({"12": 1, "13": null})")));
    EXPECT_EQ(player->inboxBroadcastReadDictionary->get_Item(12), 1);
    EXPECT_EQ(player->inboxBroadcastReadDictionary->get_Item(13), 0);
    EXPECT_EQ(JsonOf(player->ToDict()->get_Item(String::NewUtf8("inboxBroadcastReadDictionary"))), R"({"12":1,"13":0})");

    // Tolerant lists: text or a missing key gives an empty list, and the load goes on.
    player = objrt::New<GamePlayer>();
    player->FromDict(View(With(With(base, "newsReadList", R"("text")"), "tutorialTriggerList", std::nullopt)));
    EXPECT_EQ(player->newsReadList->get_Count(), 0);
    EXPECT_EQ(player->tutorialTriggerList->get_Count(), 0);
    EXPECT_EQ(player->m_selectedChapter, 1);

    // A unit's map key wins over what the unit says; a member that is no
    // dictionary loads as a unit with its defaults.
    player = objrt::New<GamePlayer>();
    player->FromDict(View(With(base, "units", R"({"1001": {"_id": 5, "unit_id": "42"}, "1002": 3})")));
    EXPECT_EQ(player->units->get_Item(String::NewUtf8("1001"))->unit_id, 42u);
    EXPECT_EQ(player->units->get_Item(String::NewUtf8("1001"))->get_ID(), 5u);
    EXPECT_EQ(player->units->get_Item(String::NewUtf8("1002"))->unit_id, 0u);
    EXPECT_EQ(player->units->get_Item(String::NewUtf8("1002"))->rarity, 0);

    // -1 leaders read as 4294967295 and survive a round trip.
    player = objrt::New<GamePlayer>();
    player->FromDict(View(With(base, "curr_leader", "[-1,0,7,0,0]")));
    EXPECT_EQ(player->curr_leader_unit->get_Item(0), 4294967295u);
    Ref<GamePlayer> again = objrt::New<GamePlayer>();
    again->FromDict(View(Parse(JsonOf(player->ToDict()))));
    EXPECT_EQ(Values(again->curr_leader_unit), (std::vector<uint32_t>{4294967295u, 0, 7, 0, 0}));

    // Empty squads lists load as empty.
    player = objrt::New<GamePlayer>();
    player->FromDict(View(With(base, "pvp_formations", "[]")));
    EXPECT_EQ(player->pvp_formations->get_Count(), 0);
}

TEST_F(PlayerStateTest, OptionalKeysKeepOrRenewTheirFields)
{
    Ref<Dict> base = Parse(m_DefaultJson);
    Ref<Dict> noArena = With(With(base, "pvp_formations", std::nullopt), "pvp_curr_formation_id", std::nullopt);
    Ref<GamePlayer> player = objrt::New<GamePlayer>();
    player->pvp_curr_formation_id = 4;
    Ref<game::AchievementManager> constructed = player->achievementMGR;
    player->shop_peddler->m_currentType = 9;
    player->FromDict(View(With(With(noArena, "achievementMGR", std::nullopt), "peddlerData", std::nullopt)));
    EXPECT_EQ(player->pvp_formations, nullptr);
    EXPECT_EQ(player->pvp_curr_leader_unit, nullptr);
    EXPECT_EQ(player->pvp_curr_formation_id, 4);
    EXPECT_EQ(player->achievementMGR, constructed);
    EXPECT_EQ(player->shop_peddler->m_currentType, 0);
}

TEST_F(PlayerStateTest, NestedRecordsRoundTrip)
{
    const char* state = R"({"_id":7,"achievementId":"12","currentCount":3,"isClaimed":true,"createdTime":1400000000.25})";
    Ref<game::AchievementData> achievement = objrt::New<game::AchievementData>();
    achievement->FromDict(Info(state));
    EXPECT_EQ(JsonOf(achievement->ToDict()), state);

    Ref<GamePlayer> player = Default();
    player->units->Add(String::NewUtf8("1001"), [] {
        Ref<game::Unit> unit = objrt::New<game::Unit>();
        unit->set_ID(1001);
        unit->unit_id = 15;
        unit->hp_gained = 0.1;
        unit->combo_cooldown_Time = 638000000000000000;
        unit->equipments = objrt::New<game::Unit::Equipments>();
        Ref<game::Equipment> sword = objrt::New<game::Equipment>();
        sword->equipmentId = 201;
        sword->amount = 1;
        unit->equipments->Add(String::NewUtf8("201"), sword);
        return unit;
    }());
    player->res_buildings = objrt::New<GamePlayer::RecordMap<game::ResourceBuilding>>();
    Ref<game::ResourceBuilding> mine = objrt::New<game::ResourceBuilding>();
    mine->buildingId = 3;
    mine->buildingLevel = 2;
    mine->lastTapTime = 1400000123.5;
    player->res_buildings->Add(String::NewUtf8("3"), mine);
    player->achievementMGR->m_achievements = objrt::New<game::AchievementManager::Achievements>();
    player->achievementMGR->m_achievements->Add(String::NewUtf8("12"), achievement);
    player->achievementMGR->m_localClaimedAchievements = objrt::New<UlviBase::StringTable>();
    player->achievementMGR->m_localClaimedAchievements->Add(String::NewUtf8("12"), String::NewUtf8("1400000000.25"));
    player->player_history = Parse(R"({"quest": {"1": 2}})");
    player->combo_data = objrt::New<GamePlayer::RecordMap<game::ComboData>>();
    player->combo_data->Add(String::NewUtf8("1_1_2"), objrt::New<game::ComboData>());

    std::string json = JsonOf(player->ToDict());
    EXPECT_NE(json.find(R"("hp_gained":"0.1")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("res_buildings":{"3":{"_id":0,"bId":"3","bType":1,"bLevel":2,"ltt":"1400000123.5"}})"),
              std::string::npos)
        << json;
    Ref<GamePlayer> read = objrt::New<GamePlayer>();
    read->FromDict(View(Parse(json)));
    EXPECT_EQ(JsonOf(read->ToDict()), json);
    EXPECT_EQ(read->units->get_Item(String::NewUtf8("1001"))->combo_cooldown_Time, 638000000000000000);
}

TEST_F(PlayerStateTest, AccessPointsNeedALoaderAndAPlayer)
{
    EXPECT_TRUE(Raises<System::NullReferenceException>([] { game::GameUtility::GetGamePlayer(); }));
    EXPECT_TRUE(Raises<System::NullReferenceException>([] { game::GameUtility::GetGameStateManager(); }));
    EXPECT_TRUE(Raises<System::NullReferenceException>([] { game::GameUtility::GetAchievementManager(); }));
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    EXPECT_EQ(game::GameUtility::GetGamePlayer(), nullptr);
    EXPECT_TRUE(Raises<System::NullReferenceException>([] { game::GameUtility::GetAchievementManager(); }));
    loader->get_GameStateManager()->set_GamePlayer(Default());
    EXPECT_EQ(game::GameUtility::GetGamePlayer(), Default());
    EXPECT_EQ(game::GameUtility::GetAchievementManager(), Default()->achievementMGR);
    EXPECT_EQ(game::GameUtility::GetGameStateManager(), loader->get_GameStateManager());
    loader->get_GameStateManager()->set_GamePlayer(objrt::New<UlviBase::Player>());
    EXPECT_TRUE(Raises<System::InvalidCastException>([] { game::GameUtility::GetGamePlayer(); }));
    loader->get_GameStateManager()->set_GamePlayer(nullptr);
}

class PlayerHandlerTest : public PlayerStateTest
{
protected:
    void SetUp() override
    {
        PlayerStateTest::SetUp();
        UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
        m_Path = objrt::ToUtf8(UlviBase::GameStateManager::get_GameStatePath());
        std::filesystem::create_directories(std::filesystem::path(m_Path).parent_path());
    }
    void Write(const std::string& bytes) const { std::ofstream(m_Path, std::ios::binary) << bytes; }
    static Ref<UlviBase::Player> Read() { return objrt::New<game::GamePlayerHandler>()->GetPlayer(); }
    std::string m_Path;
};

TEST_F(PlayerHandlerTest, ReadsTheStateFile)
{
    // No file: a new player in the starting state.
    Ref<GamePlayer> fresh = Read().As<GamePlayer>();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(JsonOf(fresh->ToDict()), m_DefaultJson);

    // Saved by the state saver and read back: the same state.
    Default()->player_avatar_id = 4;
    Write(UlviBase::GameStateManager::EncodeState(Default()));
    Ref<GamePlayer> read = Read().As<GamePlayer>();
    ASSERT_TRUE(read);
    EXPECT_EQ(JsonOf(read->ToDict()), JsonOf(Default()->ToDict()));

    Write("");
    EXPECT_EQ(Read(), nullptr);

    // A damaged gzip stream.
    Write(objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(String::NewUtf8("H4sIAAAAAAAAA6tWKkotLs3JUbJSMjQyUqoFAA=="))));
    std::string message;
    try
    {
        Read();
    }
    catch (const objrt::ManagedException& error)
    {
        message = objrt::ToUtf8(error.Object()->get_Message());
    }
    EXPECT_EQ(message, "Invalid Data compression");

    // A state missing a required key raises rather than giving a partial player.
    Write(UlviBase::GameStateManager::EncodeState([&] {
        Ref<GamePlayer> broken = objrt::New<GamePlayer>();
        return broken;
    }()));
    EXPECT_TRUE(Raises<System::Exception>([] { Read(); }));
}
}

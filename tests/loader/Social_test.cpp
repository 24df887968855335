// Social mapping, social and device migration against the development server's
// accounts, and the account-service access info kept on the device.
#include "tests/loader/LoaderTestSupport.h"

#include "game/ui/PopupService.h"
#include "tests/support/LogCapture.h"

namespace game_test
{
namespace
{
// The parameters of the requests to a path, as compact JSON, in order.
std::vector<std::string> ParamsOf(const std::vector<std::string>& records, const std::string& path)
{
    std::vector<std::string> out;
    for (const std::string& line : records)
    {
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        if (std::string(doc["path"].GetString()).find(path) == std::string::npos)
            continue;
        const rapidjson::Value& params = doc["body"]["UB_API_PARAMS"];
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        params.Accept(writer);
        out.push_back(buffer.GetString());
    }
    return out;
}
}

using SocialTest = LoaderFixture;
using SocialMappingPopupTest = LoaderFixture;

TEST_F(SocialTest, MappingABoundIdentityAsksThePlayerAndMigrationResendsIt)
{
    vanta::test::LogCapture log;
    // Account A binds the identity.
    std::string first = LogIn();
    m_Loader->MapSocial(S("Ann"), S("gc-77"), UlviBase::TYPE_SOCIAL::GAMECENTER);
    ASSERT_TRUE(UntilEvent("start"));
    EXPECT_EQ(std::vector<std::string>(Events().end() - 2, Events().end()),
              (std::vector<std::string>{"social", "start"}));
    EXPECT_EQ(objrt::ToUtf8(m_Game->player->social_id), "gc-77");

    // Nothing pending on a fresh loader: a migration sends nothing.
    m_Loader->_currentSocialRequestData = nullptr;
    size_t before = Records().size();
    m_Loader->MigrateSocial();
    Frames(30);
    EXPECT_EQ(Records().size(), before);

    // Account B on this device maps the same identity: refused with 152.
    game::UtilityBinding::deletePlayerKey();
    m_Game->player = objrt::New<UlviBase::Player>();
    m_Loader->m_loadingStatus = GameLoadingStatus::None;
    m_Loader->get_GameStateManager()->get_UBDefault()->player_key = nullptr;
    m_Loader->LoadGame();
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
    std::string second = objrt::ToUtf8(m_Game->player->game_user_id);
    ASSERT_NE(second, first);
    Events().clear();
    m_Loader->MapSocial(S("Ann"), S("gc-77"), UlviBase::TYPE_SOCIAL::GAMECENTER);
    ASSERT_TRUE(UntilEvent("popup 152"));

    // The migration sends the same three values and takes account A over.
    m_Loader->MigrateSocial();
    ASSERT_TRUE(UntilEvent("social"));
    std::vector<std::string> mapped = ParamsOf(Records(), "/base/player/map_social/");
    std::vector<std::string> migrated = ParamsOf(Records(), "/base/player/migrate_social/");
    ASSERT_EQ(mapped.size(), 2u);
    ASSERT_EQ(migrated.size(), 1u);
    EXPECT_EQ(migrated[0], mapped[1]);
    EXPECT_EQ(migrated[0], R"({"name":"Ann","social_id":"gc-77","social_type":2})");
    EXPECT_EQ(objrt::ToUtf8(game::UtilityBinding::getPlayerKey()), first);
    EXPECT_EQ(objrt::ToUtf8(m_Game->player->game_user_id), first);
    Ref<game::UB_DEFAULT> block = m_Loader->get_GameStateManager()->get_UBDefault();
    EXPECT_EQ(objrt::ToUtf8(block->player_key), first);
    EXPECT_EQ(objrt::ToUtf8(block->account_type), "Normal");
    EXPECT_TRUE(m_Game->player->is_dirty);
    // The new session token is in the keychain and in no log line.
    std::string session = objrt::ToUtf8(game::UtilityBinding::getSessionToken(S(first)));
    ASSERT_EQ(session.size(), 48u);
    EXPECT_EQ(log.ConsoleText().find(session), std::string::npos);
    EXPECT_NE(log.ConsoleText().find("MigrateSocial successful response = "), std::string::npos);
    // The account A session works with it.
    Reload();
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
}

// The mapping shows its polling indicator where the popup service runs and makes none
// where it does not; the mapping goes through either way.
TEST_F(SocialMappingPopupTest, AMappingWithoutThePopupServiceMakesNone)
{
    LogIn();
    UlviBase::Service::Remove<game::PopupService>();
    ASSERT_FALSE(UlviBase::Service::Find<game::PopupService>());
    m_Loader->MapSocial(S("Ann"), S("gc-78"), UlviBase::TYPE_SOCIAL::GAMECENTER);
    ASSERT_TRUE(UntilEvent("start"));
    EXPECT_EQ(objrt::ToUtf8(m_Game->player->social_id), "gc-78");
    EXPECT_FALSE(UlviBase::Service::Find<game::PopupService>());
}

TEST_F(SocialTest, DeviceMigrationTakesTheServersLastLoginAndKeepsTheLaunchTime)
{
    std::string key = LogIn();
    ASSERT_TRUE(m_Server->SetAccountFlags(key, R"({"other_device":true})"));
    ServerClock() = 1400000500;
    Reload();
    ASSERT_TRUE(UntilEvent("popup 150"));
    Ref<UlviBase::Player> player = m_Game->player;
    EXPECT_EQ(player->last_online_time, 1400000500);
    m_Loader->MigrateDevice();
    ASSERT_TRUE(StepUntil([&] { return player->last_online_time != 1400000500; }, 4000, 1));
    EXPECT_EQ(player->previous_online_time, 1400000500);
    EXPECT_EQ(player->last_online_time, 1400000000);  // the account's login before this device
    EXPECT_TRUE(player->is_dirty);
    // The account plays here now.
    Reload();
    ASSERT_TRUE(UntilStatus(GameLoadingStatus::Fetched_User_Data));
}

TEST_F(SocialTest, TheStoredAccessInfoTellsAGuest)
{
    auto response = objrt::New<UlviBase::UlviLiveLoginResponse>();
    EXPECT_FALSE(response->get_IsUserGuest());
    // Neither token nor id: only the network is kept.
    response->UpdateUlviAccessInfo(UlviBase::NetworkType::Guest);
    EXPECT_EQ(response->m_networkType, UlviBase::NetworkType::Guest);
    EXPECT_EQ(response->GetUlviAccessInfo()->get_Count(), 0);
    EXPECT_FALSE(response->get_IsUserGuest());

    struct Case
    {
        UlviBase::NetworkType network;
        bool guest;
    };
    for (Case c : {Case{UlviBase::NetworkType::Guest, true}, Case{UlviBase::NetworkType::Facebook, false},
                   Case{UlviBase::NetworkType::UlviLive, false}})
    {
        response->token = S("access-token-1");
        response->game_user_id = S("user-9");
        response->UpdateUlviAccessInfo(c.network);
        // Read back from the device by a fresh record.
        auto fresh = objrt::New<UlviBase::UlviLiveLoginResponse>();
        Ref<UlviBase::Dict> info = fresh->GetUlviAccessInfo();
        EXPECT_EQ(info->get_Count(), 3);
        EXPECT_EQ(fresh->get_IsUserGuest(), c.guest);
    }
    // Empty values leave what is stored.
    response->token = nullptr;
    response->game_user_id = S("");
    response->UpdateUlviAccessInfo(UlviBase::NetworkType::Guest);
    auto fresh = objrt::New<UlviBase::UlviLiveLoginResponse>();
    fresh->GetUlviAccessInfo();
    EXPECT_FALSE(fresh->get_IsUserGuest());
}
}

// The endpoint table: paths as the servers expect them, and the base URLs.
#include "game/base/DeploymentSettings.h"
#include "game/base/Endpoints.h"
#include "game/tests/GameTestSupport.h"

namespace
{
using objrt::Ref;
using System::String;
using UlviBase::ServerType;
using UlviBase::UlviBaseConstants;
using UlviBase::UlviBaseDomain;

// Adds nothing to GameFixture; it only gives these tests their own suite name.
class EndpointTest : public game_test::GameFixture
{
};

// Pins paths whose spelling is easy to "correct" by mistake, such as "reover", "curreny" and the
// two with a leading slash. GetWorldUrl and GetBattleUrl are meant to share one path.
TEST_F(EndpointTest, PathsReadExactlyAsTheServersExpectThem)
{
    // Getter pointers rather than results, so each string is built inside the loop.
    const std::pair<Ref<String> (*)(), const char*> cases[] = {
        {&UlviBaseDomain::get_GetRefillEnergyUrl, "base/arena/reover_arena_energy_full/?"},
        {&UlviBaseDomain::get_GetTutorialGemUrl, "/base/tutorial/offline_premium_curreny_reward/?"},
        {&UlviBaseDomain::get_GetArenaBattleLogUrl, "/base/arena/battle_log/?"},
        {&UlviBaseDomain::get_GetWorldUrl, "base/quest/worlds/?"},
        {&UlviBaseDomain::get_GetBattleUrl, "base/quest/worlds/?"},
        {&UlviBaseDomain::get_GetPushNotificationRegisterUrl,
         "push_notification/bind_device/?ak={0}&token={1}&platform_type={2}&device_token=%@"},
        {&UlviBaseDomain::get_BindToUlviLiveForFacebookUrl, "accounts/{0}/bind_or_login/?delete_guest_acc={1}"},
        {&UlviBaseDomain::get_DoGachaOnlineUrl, "base/gacha/do_online/?"},
        {&UlviBaseDomain::get_GetFreeDiamondUrl, "base/test/free_gem/?"},
    };
    for (const auto& [get, path] : cases)
        EXPECT_EQ(objrt::ToUtf8(get()), path);
    // The keys are C strings, so EXPECT_STREQ compares their characters; comparing the pointers
    // would prove nothing.
    EXPECT_STREQ(UlviBaseConstants::KEY_CALL_DATA, "call_data");
    EXPECT_STREQ(UlviBaseConstants::KEY_ASSET_TYPE, "ass-t");
    EXPECT_EQ(objrt::ToUtf8(UlviBaseConstants::get_TokenFileName()), "user.sss");
}

TEST_F(EndpointTest, BaseUrlsComeFromTheSettingsAndTheServerChoice)
{
    // Must run before the first use of UlviBaseDomain's statics, because Init copies both URLs out
    // of the settings at that point.
    UlviBase::DeploymentSettings::S().s_values = UlviBase::DeploymentSettings::Parse(
        "AccountServiceDevelopmentUrl=http://127.0.0.1:1/dev/\nAccountServiceProductionUrl=http://127.0.0.1:1/live/\n");
    EXPECT_EQ(objrt::ToUtf8(UlviBaseDomain::get_GameServerBaseUrl()), "");
    EXPECT_EQ(objrt::ToUtf8(UlviBaseDomain::get_ClientAppKey()), "");
    // Null, not empty: UlviBaseConstants has an Init that assigns nothing.
    EXPECT_FALSE(UlviBaseConstants::get_GameServerClientId());
    // UlviBase has no URL of its own, so the default branch answers with an empty text.
    const std::pair<ServerType, const char*> cases[] = {{ServerType::UlviLive, "http://127.0.0.1:1/dev/"},
                                                        {ServerType::GameServer, "http://127.0.0.1:1/live/"},
                                                        {ServerType::UlviBase, ""}};
    for (const auto& [type, url] : cases)
    {
        // Switching repeatedly within one test shows that the URL is picked on each call and not
        // remembered from the first.
        UlviBaseDomain::set_ConnectServer(type);
        EXPECT_EQ(objrt::ToUtf8(UlviBaseDomain::get_UrlUlviLiveServer()), url);
    }
}
}

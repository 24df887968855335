#pragma once
// The arena screens' tests against the development server with accounts on 127.0.0.1:
// a logged-in account on the virtual clock, the bundle's texts, the information and
// blocking prefabs, the arena's master tables, and helpers to keep or fetch the arena
// state, count requests and screen views and read labels.
#include "api/services/Time.h"
#include "game/base/Json.h"
#include "game/base/server/ServerService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/UpdateService.h"
#include "game/plugins/UtilityBinding.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "tests/popups/PopupsTestSupport.h"

#include "plat/clock.h"

#include <algorithm>
#include <string>
#include <vector>

namespace arena_test
{
using namespace popups_test;

// The date follows the host's virtual clock from 2027-01-01 (the timers read it).
inline int64_t VirtualDate()
{
    return System::DateTime::UnixEpochTicks +
           static_cast<int64_t>((1798761600.0 + plat::Clock::GetMonotonicSeconds()) * 10000000.0);
}

class ArenaServerFixture : public PopupsFixture
{
protected:
    using Args = Ref<objrt::Array<Ref<System::Object>>>;

    void SetUp() override
    {
        objrt::time::SetClock(&VirtualDate);
        PopupsFixture::SetUp();
        m_AnswersDir = VANTA_ANSWER_FIXTURES;
        StartServer();
        if (HasFatalFailure())
            return;
        m_Server->Stop();
        devserver::Options options;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        options.seed = VANTA_DEVSERVER_SEEDS;
        options.answersDir = m_AnswersDir;
        options.accounts = true;
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        std::string base = "http://127.0.0.1:" + std::to_string(m_Server->Port()) + "/";
        UlviBase::UlviBaseDomain::set_GameServerBaseUrl(S(base));
        UlviBase::UlviBaseDomain::S().s_urlUlviLiveDevelopment = S(base);
        LogIn();
        UseBundleTexts();
        InfoPrefab();
        BlockingPrefab();
        game_test::InstallMasterData({"arena_refresh_cost", "unit_data", "unit_stats"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
    }
    void TearDown() override
    {
        PopupsFixture::TearDown();
        objrt::time::SetClock(nullptr);
    }
    void LogIn()
    {
        Ref<UlviBase::HttpResponse> answer = nullptr;
        UlviBase::Service::Get<UlviBase::ServerService>()->Login(
            0, 1798761600, objrt::NewDelegate<UlviAction>([&answer](Args args) {
                answer = (*args)[0].As<UlviBase::HttpResponse>();
            }));
        ASSERT_TRUE(StepUntil([&] { return answer != nullptr; }));
        ASSERT_TRUE(answer->IsSuccess());
        Ref<UlviBase::Dict> login = UlviBase::Json::Deserialize(answer->GetDecodedResponse()).As<UlviBase::Dict>();
        ASSERT_TRUE(login);
        auto text = [&](const char* key) { return login->get_Item(S(key)).As<String>(); };
        Ref<game::UB_DEFAULT> block = m_Loader.Target()->m_gameStateManager->get_UBDefault();
        block->player_key = text("player_key");
        block->server_identifier = text("server_identifier");
        game::UtilityBinding::storePlayerKey(text("player_key"));
        game::UtilityBinding::storeSessionToken(text("player_key"), text("session_token"));
    }
    void Keep(const std::string& json)
    {
        Ref<game::PVPData> main = UlviBase::Json::Read<game::PVPData>(json);
        ASSERT_TRUE(main) << json;
        Player()->SetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA), main);
    }
    // The server's own main answer for this account.
    void FetchMain()
    {
        Ref<UlviBase::Task> task = VantaExtensions::CoroutineExtensions::StartGlobalTask(
            nullptr, UlviBase::Service::Get<game::UpdateService>()->EnterMainArenaCoroutine());
        ASSERT_TRUE(StepUntil([&] { return !task->get_Running(); }));
        ASSERT_TRUE(Player()->GetPVPData(S(game::GameConstant::KEY_PVP_MAIN_DATA)));
    }
    int Requests(const std::string& path)
    {
        const std::vector<std::string> paths = Paths();
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }
    static int Views(const std::string& scene)
    {
        const std::vector<std::string> lines = game_test::KitLines({"Hit"});
        return static_cast<int>(std::count(lines.begin(), lines.end(), "Hit ScreenView " + scene));
    }
    static std::string Text(const Ref<game::UILabel>& label)
    {
        return Alive(label) && label->get_text() ? objrt::ToUtf8(label->get_text()) : std::string();
    }
};
}

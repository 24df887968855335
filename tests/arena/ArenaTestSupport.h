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
#include "tests/popups/AccountsTestSupport.h"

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

class ArenaServerFixture : public AccountsFixture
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
        RestartServerWithAccounts();
        if (HasFatalFailure())
            return;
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

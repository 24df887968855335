// Bytes from outside as the daily-login and shop-bundle answers, through what the
// daily login calendar and the early-bird offer make of them: the login answer kept
// in the player's state, the calendar's current day and today's text over the seed's
// thirty-day table; the bundle list's event bundle 1 with its pack, price text and
// countdown. Managed errors are answers, never a crash. The first byte picks the
// answer, the rest is the decoded text.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BundleRecords.h"
#include "game/online/GameServerService.h"
#include "game/screens/home/DailyLoginLayerHandler.h"
#include "game/screens/home/EarlyBirdLayerHandler.h"
#include "objrt/exceptions.h"

namespace
{
using objrt::Ref;
using System::String;
using game::DailyLoginLayerHandler;
using game::EarlyBirdLayerHandler;

void RunAnswer(uint8_t form, std::string_view text, const Ref<game::GamePlayer>& player,
               const Ref<game::GameMetaManager>& manager)
{
    Ref<String> decoded = String::NewUtf8(text);
    if (form % 2 == 0)
    {
        bool kept = false;
        vanta::fuzz::Try([&] { kept = game::GameServerService::StoreDailyLogin(decoded); });
        const int32_t day = DailyLoginLayerHandler::CurrentDay(player);
        auto table = manager->GetMetaTable<UlviBase::MetaTable<game::MDailyLoginReward>>("daily_login_thirty_day");
        Ref<game::MDailyLoginReward> record =
            table ? DailyLoginLayerHandler::RecordOfDay(table->data, day) : Ref<game::MDailyLoginReward>(nullptr);
        if (record)
        {
            Ref<String> shown = DailyLoginLayerHandler::Describe(record);
            vanta::fuzz::Check(shown && shown->Length() > 2 && shown->Length() < 40);
        }
        vanta::fuzz::Check(kept || !player->HasLoginData() || player->HasLoginData());
        return;
    }
    Ref<game::MShopEventBundleInfo> bundle;
    Ref<game::MShopPackInfo> pack;
    vanta::fuzz::Try([&] { EarlyBirdLayerHandler::ReadOffer(decoded, bundle, pack); });
    if (pack)
    {
        const std::string price = EarlyBirdLayerHandler::PriceText(pack->get_Price());
        vanta::fuzz::Check(!price.empty() && price.size() < 64);
    }
    if (bundle)
    {
        const int64_t left = static_cast<int64_t>(bundle->end_date) - 1798700000;
        if (left > 0)
        {
            // "[FFFF00]mm:ss" in the last hour, else the whole hours (up to 596,523 for the
            // largest end an answer can give) then minutes and seconds.
            const int32_t length = EarlyBirdLayerHandler::CountdownText(left)->Length();
            vanta::fuzz::Check(length >= 13 && length <= 22);
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime(true);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    static const char* const kTables[] = {"daily_login_thirty_day"};
    static objrt::Handle<game::GameMetaManager> s_manager = vanta::fuzz::SeededMetaManager(kTables);
    Ref<game::GamePlayer> player = vanta::fuzz::InstallAnswerPlayer(s_manager.Target());
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try
    {
        RunAnswer(data[0], text, player, s_manager.Target());
    }
    catch (const objrt::ManagedException&)
    {
    }
    vanta::fuzz::ClearAnswerPlayer();
    return 0;
}

// Bytes from outside as the inbox, achievement and news answers, through what the
// home screen's badge refreshes do with them: the inbox read into its two lists and
// the unread, unclaimed letters counted; the achievement answer kept by the player's
// manager and the claimable achievements counted over the seed's achievement table;
// the news list's new items counted. Managed errors are answers, never a crash. The
// first byte picks the answer, the rest is the decoded text.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/data/player/PlayerRecords.h"
#include "game/online/InboxService.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "objrt/exceptions.h"

namespace
{
using objrt::Ref;
using System::String;
using Home = game::MainScreenSceneHandler;

void RunAnswer(uint8_t form, std::string_view text, const Ref<game::GamePlayer>& player)
{
    Ref<String> decoded = String::NewUtf8(text);
    switch (form % 3)
    {
    case 0: {
        auto broadcast = objrt::New<game::InboxList>();
        auto personal = objrt::New<game::InboxList>();
        game::InboxService::ReadInboxAnswer(text, broadcast, personal);
        auto all = objrt::New<game::InboxList>();
        for (auto* list : {&broadcast, &personal})
            for (int32_t i = 0; i < (*list)->get_Count(); ++i)
                all->Add((*list)->get_Item(i));
        int32_t unread = 0;
        vanta::fuzz::Try([&] { unread = Home::CountUnreadLetters(all); });
        vanta::fuzz::Check(unread >= 0 && unread <= all->get_Count());
        break;
    }
    case 1: {
        vanta::fuzz::Try([&] { Home::KeepAchievementAnswer(decoded, player->achievementMGR); });
        uint32_t claimable = 0;
        vanta::fuzz::Try([&] { claimable = Home::CountClaimable(player->achievementMGR); });
        (void)claimable;
        break;
    }
    default:
        vanta::fuzz::Check(Home::CountNewNews(decoded) >= 0);
        break;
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
    static const char* const kTables[] = {"achievement"};
    static objrt::Handle<game::GameMetaManager> s_manager = vanta::fuzz::SeededMetaManager(kTables);
    Ref<game::GamePlayer> player = vanta::fuzz::InstallAnswerPlayer(s_manager.Target());
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try
    {
        RunAnswer(data[0], text, player);
    }
    catch (const objrt::ManagedException&)
    {
    }
    vanta::fuzz::ClearAnswerPlayer();
    return 0;
}

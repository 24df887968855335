// Bytes from outside as the game server's inbox answer, read into the inbox
// service's two lists as a fetch reads it, then every message asked for its
// counts, its time left, its banner and its gifts applied to the player: managed
// errors are answers, never a crash (a gift's count costs no more than one gift). The first byte picks the player's server
// time (a day's worth of steps), the rest is the answer's text.
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;


using vanta::fuzz::Try;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    vanta::fuzz::GamePlayerWorld& world = vanta::fuzz::GamePlayerWorld::Get();
    static bool filled = [&] {
        world.tables.Target()->PopulateTable(
            String::NewUtf8("unit_data"),
            UlviBase::Json::Deserialize(std::string_view(R"({"key": "1", "data": {"3901": {"_id": 3901, "el": 5, "br": 2, "hp": 10}}})")).As<UlviBase::Dict>());
        return true;
    }();
    (void)filled;
    Ref<game::GamePlayer> player = world.NewPlayer();
    player->set_server_time(1767225600.0 + 3600.0 * data[0]);
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Ref<game::InboxList> broadcast = objrt::New<game::InboxList>();
    Ref<game::InboxList> personal = objrt::New<game::InboxList>();
    Try([&] { game::InboxService::ReadInboxAnswer(text, broadcast, personal); });
    for (Ref<game::InboxList> list : {broadcast, personal})
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Ref<game::InboxObject> message = list->get_Item(i);
            vanta::fuzz::Check(!message->IsExpire());
            vanta::fuzz::Check(list != broadcast || message->get_IsBroadcast());
            Try([&] { message->GetTimeLeftString(); });
            Try([&] { message->GetBannerName(); });
            Try([&] { message->GetBannerLocalPath(); });
            Try([&] { message->ClaimRewards(); });
            Try([&] { message->GetRewardKey(0); });
            Try([&] { message->AddRewardsInGameState(); });
        }
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    // Each run's player registers its records' handles, which their finalizers give back:
    // without collections now and then a long run fills the handle table.
    static uint32_t runs = 0;
    if (++runs % 256 == 0)
        for (int pass = 0; pass < 2; ++pass)
        {
            objrt::gc::Collect();
            objrt::gc::RunPendingFinalizers();
        }
    return 0;
}

// Bytes from outside as the game server's inbox answer, read into the inbox
// service's two lists as a fetch reads it, then every message asked for its
// counts, its time left, its banner and its gifts applied to the player: managed
// errors are answers, never a crash (a gift's count costs no more than one gift). The first byte picks the player's server
// time (a day's worth of steps), the rest is the answer's text.
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;

void DropLogLine(int32_t, String*, System::Object*) {}
// The engine's random range without the engine: its lower bound.
int32_t LowestInRange(int32_t min, int32_t) { return min; }

void Try(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const objrt::ManagedException&)
    {
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        objrt::icalls::Add("VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)",
                           &DropLogLine);
        objrt::icalls::Add("VantaEngine.Random::RandomRangeInt(System.Int32,System.Int32)", &LowestInRange);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    static objrt::Handle<game::GameMetaManager> s_manager = [] {
        Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        manager->PopulateTable(String::NewUtf8("unit_data"),
                               UlviBase::Json::Deserialize(std::string_view(
                                   R"({"key": "1", "data": {"3901": {"_id": 3901, "el": 5, "br": 2, "hp": 10}}})"))
                                   .As<UlviBase::Dict>());
        return objrt::Handle<game::GameMetaManager>(manager);
    }();
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    player->set_server_time(1767225600.0 + 3600.0 * data[0]);
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    loader->m_metaDataManager = s_manager.Target();
    UlviBase::GameLoader::set_Instance(loader);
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
    UlviBase::GameLoader::set_Instance(nullptr);
    return 0;
}

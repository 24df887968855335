// Bytes from outside as the game server's friend answers (the friend update, the
// request list and the strangers), as the social network's graph replies (the
// profile and the friend list) and as the saved social-data form, each read the
// way the game reads it and then run through the social data's operations:
// managed errors are answers, never a crash. The first byte picks the form, the
// rest is the text.
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/online/FacebookHelper.h"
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

// What the friend screens and the battle set-up ask of the lists.
void RunSocial(const Ref<game::SocialData>& social)
{
    Try([&] { social->getFriends(); });
    Try([&] { social->getFriendRequests(); });
    Try([&] { social->getStrangers(); });
    Try([&] {
        Ref<game::SocialPlayerList> allies = social->getAllies();
        vanta::fuzz::Check(allies->get_Count() <= 23);
    });
    Try([&] { social->getAllies(game::ELEMENT_TYPE::FIRE, false); });
    Try([&] {
        Ref<game::SocialData::Keys> added = nullptr;
        Ref<game::SocialData::Keys> deleted = nullptr;
        social->GetUpdatedFriendIDs(added, deleted);
    });
    Try([&] {
        Ref<game::SocialData> again = objrt::New<game::SocialData>(social->ToDict());
        vanta::fuzz::Check(again->friends->get_Count() == social->friends->get_Count());
    });
}

void RunAnswer(uint8_t form, std::string_view text, const Ref<game::GamePlayer>& player)
{
    Ref<game::SocialData> social = player->socialData;
    switch (form % 5)
    {
    case 0:
        social->UpdateFriendsFromServer(UlviBase::Json::Read<game::UpdateFriendsResponse>(text));
        vanta::fuzz::Check(social->get_currentFriends() <= 100);
        break;
    case 1:
        if (Ref<game::FriendRequestList> requests = game::FriendRequestsAnswer::Read(text))
            for (int32_t i = 0; i < requests->get_Count(); ++i)
                social->AddFriendRequest(requests->get_Item(i));
        break;
    case 2:
        if (Ref<game::GetStrangersResponse> answer = UlviBase::Json::Read<game::GetStrangersResponse>(text);
            answer && answer->stranger)
            for (int32_t i = 0; i < answer->stranger->get_Count(); ++i)
                social->AddStranger(answer->stranger->get_Item(i));
        break;
    case 3:
        game::FacebookHelper::GetFacebookFriendsData(objrt::New<game::FBResult>(String::NewUtf8(text), nullptr));
        break;
    default:
        player->socialData = objrt::New<game::SocialData>(UlviBase::Json::Deserialize(text).As<UlviBase::Dict>());
        social = player->socialData;
        break;
    }
    RunSocial(social);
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
                                   R"({"key": "1", "data": {"3901": {"_id": 3901, "el": 5, "br": 3, "hp": 10}}})"))
                                   .As<UlviBase::Dict>());
        return objrt::Handle<game::GameMetaManager>(manager);
    }();
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    player->friend_capacity_purchased = 100;
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    loader->m_metaDataManager = s_manager.Target();
    UlviBase::GameLoader::set_Instance(loader);
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try
    {
        RunAnswer(data[0], text, player);
    }
    catch (const objrt::ManagedException&)
    {
    }
    game::FacebookHelper::clearFriendsData();
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    UlviBase::GameLoader::set_Instance(nullptr);
    return 0;
}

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
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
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


using vanta::fuzz::Try;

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
    if (size == 0)
        return 0;
    vanta::fuzz::GamePlayerWorld& world = vanta::fuzz::GamePlayerWorld::Get();
    static bool filled = [&] {
        world.tables.Target()->PopulateTable(
            String::NewUtf8("unit_data"),
            UlviBase::Json::Deserialize(std::string_view(R"({"key": "1", "data": {"3901": {"_id": 3901, "el": 5, "br": 3, "hp": 10}}})")).As<UlviBase::Dict>());
        return true;
    }();
    (void)filled;
    Ref<game::GamePlayer> player = world.NewPlayer();
    player->friend_capacity_purchased = 100;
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
    return 0;
}

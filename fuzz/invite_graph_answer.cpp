// Bytes from outside as the social network's friend-list answer, read as the invitation
// layer reads it into the friends to invite and those already playing, and as the saved
// invitation record ("Social" / "FbFriends" of the player data) the layer opens with:
// managed errors are answers, never a crash, and the friends read are no more than the
// answer's elements. The first byte splits the rest: that share of it is the saved
// record's JSON text, the remainder the graph answer.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/Json.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/FacebookHelper.h"
#include "game/screens/social/InviteFriendLayerHandler.h"
#include "objrt/exceptions.h"

namespace
{
using objrt::Ref;
using System::String;
using vanta::fuzz::Try;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Ref<game::GamePlayer> player = vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    const size_t split = std::min<size_t>(size - 1, (size - 1) * data[0] / 255);
    const std::string saved(reinterpret_cast<const char*>(data) + 1, split);
    const std::string answer(reinterpret_cast<const char*>(data) + 1 + split, size - 1 - split);

    Ref<UlviBase::Dict> record;
    Try([&] { record = UlviBase::Json::Deserialize(saved).As<UlviBase::Dict>(); });
    if (record)
        Try([&] { player->SaveExtraInfo(String::NewUtf8("Social"), String::NewUtf8("FbFriends"), record); });
    Ref<UlviBase::Dict> kept;
    Try([&] {
        kept = game::InviteFriendLayerHandler::CurrentInvitations(
            player->GetExtraInfo(String::NewUtf8("Social"), String::NewUtf8("FbFriends")), 1767225600);
    });
    vanta::fuzz::Check(!record || !kept || kept->get_Count() <= record->get_Count());

    auto invitable = objrt::New<game::FacebookFriends>();
    auto playing = objrt::New<game::FacebookFriends>();
    std::string next, previous;
    Try([&] {
        game::InviteFriendLayerHandler::ReadFriends(answer, "vanta-dev-app", invitable, playing, &next, &previous);
    });
    // Each friend comes from one element of the answer, of at least two bytes.
    vanta::fuzz::Check(static_cast<size_t>(invitable->get_Count() + playing->get_Count()) <= answer.size() / 2 + 1);
    for (int32_t i = 0; i < invitable->get_Count(); ++i)
        vanta::fuzz::Check(invitable->get_Item(i)->FbID && invitable->get_Item(i)->FbName);
    return 0;
}

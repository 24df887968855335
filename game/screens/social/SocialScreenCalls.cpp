// The calls the popup service makes on the handlers of the social screens' layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/social/InviteFriendLayerHandler.h"
#include "game/screens/social/SocialFriendPopupHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

const ScreenCall kSocialCalls[] = {
    ScreenCall::On<SocialFriendPopupHandler>(
        "SocialFriendPopupHandler.InitPopupWithData",
        +[](const Ref<SocialFriendPopupHandler>& handler, SocialTabType tabType, objrt::Ref<SocialPlayer> friendData)
        { handler->InitPopupWithData(tabType, friendData); }),
    ScreenCall::On<InviteFriendLayerHandler>(
        "InviteFriendLayerHandler.InitPopupWithData",
        +[](const Ref<InviteFriendLayerHandler>& handler) { handler->InitPopupWithData(); }),
};

const bool kSocialCallsRead = ScreenCalls::Read(kSocialCalls);
} // namespace
} // namespace game

#pragma once
// A friend's or a player's information.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class SocialPlayer;

// The tabs of the social screen.
enum class SocialTabType : int32_t
{
};

class SocialFriendPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SocialFriendPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupWithData(SocialTabType /*popupType*/, objrt::Ref<SocialPlayer> /*playerData*/) {}
};
}

#pragma once
// The reward of one inbox letter.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class InboxObject;

class InboxRewardPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(InboxRewardPopup, VantaEngine::RiziBehaviour)

public:
    void InitPopupWithData(objrt::Ref<InboxObject> /*inboxObj*/) {}
};
}

#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class FriendConfirmPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FriendConfirmPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<System::String> /*title*/, objrt::Ref<System::String> /*generalMsg*/, objrt::Ref<System::String> /*message2*/, objrt::Ref<System::String> /*yesButtonText*/, objrt::Ref<System::String> /*noButtonText*/, objrt::Ref<UlviAction> /*yesAction*/, objrt::Ref<UlviAction> /*noAction*/) {}
};
}

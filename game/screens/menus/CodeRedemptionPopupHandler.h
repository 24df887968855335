#pragma once
// The code popup: the player types a promotion code for the game server to check; a
// good code puts a reward into the player's inbox. An empty code is refused here and
// never sent.
#include "api/Behaviours.h"

namespace game
{
class UIInput;
class UILabel;

class CodeRedemptionPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CodeRedemptionPopupHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<UILabel> m_serialCodeLabel;
    objrt::Ref<UIInput> m_serialCodeTextbox;
    // A code is on its way: the keyboard's Done and the Enter button send it once.
    objrt::Bool m_sending;

    // Selects the text box so that the keyboard opens at once.
    void Init();
    // An empty code shows "Please fill in the serial code"; any other is sent (nothing
    // while a code is on its way).
    void OnEnterButtonClicked();
    void SendCodeOnServer();
    // args[0]: the answer.
    void CodeRedemptionCompleted(Args args);
    static void LogFailure(Args);

private:
    objrt::Ref<System::String> TypedCode();
};
}

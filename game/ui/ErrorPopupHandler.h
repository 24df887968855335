#pragma once
// The one-button error popup: an upper-case title with an icon that tells a
// missing-currency error from any other, a message, and a button whose upper-case
// caption closes the popup and then runs the caller's callback.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/PopupService.h"

namespace game
{
class UILabel;
class UISprite;

class ErrorPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ErrorPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_buttonName;
    objrt::Ref<UISprite> m_titlIcon;
    objrt::Ref<UlviAction> m_closeAction;

    static constexpr const char* m_connectionErrorSprite = "error_icon";
    static constexpr const char* m_coinsErrorSprite = "not_enough_coins_icon";
    // Titles of this many characters or more take two lines: the title moves down.
    static constexpr int32_t kLongTitle = 15;
    static constexpr float kLongTitleDrop = 30.0f;

    // A given callback replaces the kept one; without one the previous stays.
    void Init(objrt::Ref<UlviAction> buttonAction, objrt::Ref<System::String> title, objrt::Ref<System::String> message,
              objrt::Ref<System::String> buttonName, GameErrorType errorType);
    // Closes the top-most popup, then runs the callback with an empty array.
    void OnButtonAction1Clicked();
};
}

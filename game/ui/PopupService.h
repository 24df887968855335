#pragma once
// The popup service as far as the base library reaches it: the error popup with
// one button whose action runs when the player presses it, and the handler of a
// forced client update. The popup's layer is not drawn yet: the popup is logged
// and kept until pressed.
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"

namespace game
{
enum class GameErrorType : int32_t
{
    NotEnoughCoins = 0,
    OtherErrors = 1,
};

class PopupService : public UlviBase::CSingleton
{
    OBJRT_CLASS(PopupService, UlviBase::CSingleton)

public:
    objrt::Ref<System::String> m_errorTitle;
    objrt::Ref<System::String> m_errorMessage;
    objrt::Ref<System::String> m_errorButton;
    objrt::Ref<UlviAction> m_errorAction;
    objrt::Ref<UlviAction> m_forceUpdateHandler;
    objrt::Bool m_forceUpdateShown;
    objrt::Bool m_polling;
    int32_t m_convertGoldOffers;

    // Subscribes the forced-update handler.
    void Awake();
    void OnDestroy();
    void ShowErrorPopup(objrt::Ref<System::String> title, objrt::Ref<System::String> message, GameErrorType errorType,
                        objrt::Ref<System::String> buttonName, objrt::Ref<UlviAction> action, bool aboveEverything);
    bool get_IsErrorShown() { return m_errorAction || m_errorTitle; }
    // The player presses the error popup's button: the popup closes, then its action runs.
    void PressErrorButton();
    void ForceUpdateRequired(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // The polling indicator, shown while a request the player waits for runs.
    void ShowPolling() { m_polling = true; }
    void HidePolling() { m_polling = false; }
    bool get_IsPolling() { return m_polling; }
    // The offer to convert gems into gold, made when the player is short of gold;
    // counted (and logged) until the popup is drawn.
    void ShowConvertGoldPopup();
    int32_t get_ConvertGoldOffers() { return m_convertGoldOffers; }
    // An error popup takes every input until pressed.
    bool get_IsBlocking() { return get_IsErrorShown(); }
};
}

/*
 * Fills the two text panels and the OK button of a legal notice with localized strings, then
 * closes the notice when the button is pressed.
 */
#include "game/screens/shop/JapanTransactionInfoPopupHandler.h"

#include "game/screens/shop/ShopWidgets.h"

namespace game
{
using namespace shopui;

void JapanTransactionInfoPopupHandler::InitLocalizedText()
{
    // Each label receives a localization key, not finished text, so rewording the notice means
    // changing the string table entry rather than this code.
    Key(m_labelButtonOk, "OK_TEXT");
    Key(m_labelLeftPanelTitle, "COMMERCIAL_TRANSACTION_ACT_TITLE");
    Key(m_labelLeftPanelTextfield, "COMMERCIAL_TRANSACTION_ACT_MESSAGE");
    Key(m_labelRightPanelTitle, "FUND_SETTLEMENT_ACT_TITLE");
    Key(m_labelRightPanelTextfield, "FUND_SETTLEMENT_ACT_MESSAGE");
}

void JapanTransactionInfoPopupHandler::OnConfirmClicked()
{
    // The service closes whatever popup is topmost, so this one has to be on top when its button
    // is pressed. Without a service the press does nothing.
    if (objrt::Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::JapanTransactionInfoPopupHandler, "", "JapanTransactionInfoPopupHandler")
{
    using T = game::JapanTransactionInfoPopupHandler;
    c.Field("m_labelButtonOk", &T::m_labelButtonOk, Public);
    c.Field("m_labelLeftPanelTitle", &T::m_labelLeftPanelTitle, Public);
    c.Field("m_labelLeftPanelTextfield", &T::m_labelLeftPanelTextfield, Public);
    c.Field("m_labelRightPanelTitle", &T::m_labelRightPanelTitle, Public);
    c.Field("m_labelRightPanelTextfield", &T::m_labelRightPanelTextfield, Public);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Private);
}

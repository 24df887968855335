/*
 * Fills the reward popup from one inbox letter and closes it when OK is tapped. InitPopupWithData
 * keeps the letter, loads the title text by its key and hands the letter's attachments to the list
 * handler, while OnOkClicked goes through the popup service.
 */
#include "game/screens/menus/InboxRewardPopup.h"

#include "game/base/Alive.h"
#include "game/content/SqlText.h"
#include "game/data/player/InboxRecords.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"

namespace game
{
void InboxRewardPopup::InitPopupWithData(objrt::Ref<InboxObject> inboxObj)
{
    m_inboxObject = inboxObj;
    // Label and list are tested separately, so a popup lacking one of them still fills the other.
    if (Alive(m_titleLabel))
        m_titleLabel->set_text(SqlText::LoadSqlText(System::String::NewUtf8("INBOX_REWARD_TITLE"), nullptr));
    if (Alive(m_attachmentListHandler))
        m_attachmentListHandler->InitList(AttachmentsOf(inboxObj));
}

void InboxRewardPopup::OnOkClicked()
{
    // The call names no popup, so the service decides which one closes; without a service the tap
    // does nothing.
    if (objrt::Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(false, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::InboxRewardPopup, "", "InboxRewardPopup")
{
    using T = game::InboxRewardPopup;
    c.Ctor(&T::ctor);
    c.Field("m_inboxObject", &T::m_inboxObject, Private | NotSerialized);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_attachmentListHandler", &T::m_attachmentListHandler, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitPopupWithData", &T::InitPopupWithData, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
}

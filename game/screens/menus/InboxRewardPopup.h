#pragma once
// What a claimed inbox letter gave: its title and the grid of its gifts. The popup
// service opens it and hands it the letter.
#include "api/Behaviours.h"

namespace game
{
class InboxObject;
class InboxAttachmentListHandler;
class UILabel;

class InboxRewardPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(InboxRewardPopup, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<InboxObject> m_inboxObject;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<InboxAttachmentListHandler> m_attachmentListHandler;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void InitLocalizedText() {}
    void InitPopupWithData(objrt::Ref<InboxObject> inboxObj);
    void OnOkClicked();
};
}

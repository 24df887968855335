#pragma once
// One inbox letter in full: its title, text, banner picture and gift grid, and the claim
// of its gifts. Gems and arena coins are credited by the game server first; every other
// gift goes into the player state here, then the letter is marked claimed, the inbox
// and the home screen are told, and the reward popup shows what was received.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Downloader.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "objrt/coro.h"

#include <cstdint>
#include <string>

namespace game
{
class InboxObject;
class UILabel;
class UISprite;
class UITexture;

// One gift of a letter as the grid shows it.
class Attachment : public System::Object
{
    OBJRT_CLASS(Attachment, System::Object)

public:
    objrt::Ref<InboxObject> m_inboxObj;
    objrt::Ref<System::String> m_type;
    uint32_t m_qty;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<InboxObject> inboxObj, objrt::Ref<System::String> type, uint32_t qty);
};

using Attachments = System::Collections::Generic::List<objrt::Ref<Attachment>>;
// One attachment per gift of the letter, in the gift list's order (empty without gifts).
objrt::Ref<Attachments> AttachmentsOf(objrt::Ref<InboxObject> letter);

class InboxAttachmentListHandler : public MultiDimensionList
{
    OBJRT_CLASS(InboxAttachmentListHandler, MultiDimensionList)

public:
    // The most cells a grid makes.
    static constexpr int32_t kMaxGiftCells = 64;
    int32_t m_realDataCount;

    void ctor();
    void InitList(objrt::Ref<Attachments> list);
    void RefreshListContent(int32_t index) override;
};

class InboxAttachmentListItem : public MultiDimensionListItem
{
    OBJRT_CLASS(InboxAttachmentListItem, MultiDimensionListItem)

public:
    objrt::Ref<UITexture> m_textureIcon;
    objrt::Ref<UILabel> m_LabelQty;
    objrt::Ref<UISprite> m_spriteFrame;
    objrt::Ref<Attachments> m_attachmentList;
    objrt::Ref<Attachment> m_attachment;
    objrt::Ref<objrt::Array<objrt::Ref<System::String>>> m_morvaItemTypes;

    void ctor();
    using MultiDimensionListItem::InitItem;
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void popuplateData(int32_t index);
};

class InboxLetterDetailPopupHandler : public VantaEngine::RiziBehaviour, public UlviBase::IDownloader
{
    OBJRT_CLASS(InboxLetterDetailPopupHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // Raised with an empty array by the cancel button.
        objrt::Ref<UlviAction> OnInboxDetailCloseButtonClicked;
        // Raised after a claim with [false, the letter's message id].
        objrt::Ref<UlviAction> OnInboxDetailClaimRewardsButtonClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<InboxLetterDetailPopupHandler>(); }

    objrt::Ref<InboxObject> m_inboxObject;
    objrt::Ref<VantaEngine::GameObject> m_closeButton;
    objrt::Ref<VantaEngine::GameObject> m_claimButton;
    objrt::Ref<VantaEngine::GameObject> m_attachment;
    objrt::Ref<UITexture> m_bannerTexture;
    objrt::Ref<UILabel> m_LabelTitle;
    objrt::Ref<UILabel> m_labelSender;
    objrt::Ref<UILabel> m_labelTime;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_LabelClaim;
    objrt::Ref<UILabel> m_LabelGift;
    objrt::Ref<InboxAttachmentListHandler> m_attachmentListHandler;
    float m_labelMessageHeight;
    // The attachment block's position on the prefab, taken the first time the block is
    // placed: each refresh places it from there.
    objrt::Bool m_attachmentPlaced;
    VantaEngine::Vector3 m_attachmentOrigin;
    objrt::Ref<UlviBase::Downloader> m_bannerDownloader;

    void ctor();
    void Awake();
    void Start();
    void InitLocalizedText();
    void initLetter(objrt::Ref<InboxObject> letter);
    void RefreshLetter();
    void loadBannerTexture();
    objrt::Coro LoadBannerFile(objrt::Ref<System::String> path);
    void OnCollectBtnClicked();
    objrt::Coro ProcessInboxClaim();
    // The server's answer to a gem or arena-coin claim: granted on success, or on 904
    // when not yet claimed here; otherwise the server's error or the expired text.
    void OnClaimAnswer(objrt::Ref<UlviBase::HttpResponse> response);
    void OnLinkButtonClicked(objrt::Ref<System::Object>);
    void OnCloseClicked();
    void OnCancleBtnClicked();

    void DownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                         objrt::Ref<System::String> path) override;
    void DownloadFailed(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www) override;

    // A banner file name from the server that may be written into the banner folder: not
    // empty, not "." or "..", no path separator, no control character.
    static bool IsSafeBannerName(const std::u16string_view& name);

private:
    void ShowClaimFailure(const char* messageKey, bool closeOnOk);
    void ApplyClaim();
};
}

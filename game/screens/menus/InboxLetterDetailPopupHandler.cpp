/*
 * Draws one inbox letter in a popup and carries out the claim of its gifts. initLetter stores the
 * letter in m_inboxObject, which the drawing, banner and claim steps all read back, and
 * RefreshLetter fills the widgets from it. RefreshLetter can run again: a banner that has to be
 * downloaded comes back through DownloadSuccess, which refreshes once more and then finds the file
 * on disk. Gifts go from the letter to AttachmentsOf, then to the grid handler, and its pooled
 * cells draw them by index. A claim runs from OnCollectBtnClicked through ProcessInboxClaim to
 * ApplyClaim, passing OnClaimAnswer first when the server has to be asked.
 */
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/ui/AnswerFailure.h"
#include "game/ui/ConnectionRetry.h"

#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/Http.h"
#include "game/base/D.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/server/ServerService.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "api/Material.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> K(const char* text) { return String::NewUtf8(text); }
Ref<String> Localized(const char* key) { return SqlText::LoadSqlText(K(key), nullptr); }
// A null text equals nothing, so a gift without a type falls through every comparison below
// instead of failing.
bool Is(const Ref<String>& text, std::u16string_view value) { return text && text->View() == value; }

// Decides whether a claim has to pass the inventory limits in OnCollectBtnClicked.
// InboxAttachmentListItem::ctor lists the same four types to choose the item icon; keep the two in
// step, or a new type is drawn as an item without being checked for room, or the reverse.
bool IsStoredItem(const Ref<String>& type)
{
    return Is(type, u"evo_material") || Is(type, u"equipment") || Is(type, u"craft_material") ||
           Is(type, u"consumable_item");
}
}

// ---- the gift record and its list

void Attachment::ctor(Ref<InboxObject> inboxObj, Ref<String> type, uint32_t qty)
{
    System::Object::ctor();
    m_inboxObj = inboxObj;
    m_type = type;
    m_qty = qty;
}

Ref<Attachments> AttachmentsOf(Ref<InboxObject> letter)
{
    Ref<Attachments> list = objrt::New<Attachments>();
    // A null letter or a letter without gifts leaves this null, and the loop condition tests it on
    // each pass, so the caller gets an empty list and never null.
    Ref<InboxObject::Gifts> gifts = letter ? letter->get_Gift() : nullptr;
    for (int32_t i = 0; gifts && i < gifts->get_Count(); ++i)
        if (Ref<InboxGiftObject> gift = gifts->get_Item(i))
            list->Add(objrt::New<Attachment>(letter, gift->type, static_cast<uint32_t>(gift->quantity)));
    return list;
}

// ---- the gift grid

void InboxAttachmentListHandler::ctor()
{
    MultiDimensionList::ctor();
    m_realDataCount = 0;
}

void InboxAttachmentListHandler::InitList(Ref<Attachments> list)
{
    if (GameUtility::GetGamePlayer())
    {
        // The count drives both numbers given to CreateList: 3 gifts ask for 3 cells over 3
        // entries, while 100 gifts ask for 64 cells over 100 entries. Without a player the count
        // keeps its former value, which is 0 after the constructor.
        m_realDataCount = list ? list->get_Count() : 0;
        // The whole gift list travels as one object in slot 0, not as one slot per gift.
        // InboxAttachmentListItem::SetData unpacks that same slot, so the two must change
        // together.
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = list;
        SetData(data);
    }
    SetDefaultValues();
    // The gifts come from the server's letter: the cells are pooled, at most
    // kMaxGiftCells of them whatever the letter holds.
    CreateList(std::min(m_realDataCount, kMaxGiftCells), m_realDataCount, m_numItemPerRow, m_widthGap, m_heightGap,
               ListType::Vertical, false);
    ResetPosition();
}

void InboxAttachmentListHandler::RefreshListContent(int32_t index)
{
    MultiDimensionList::RefreshListContent(index);
}

void InboxAttachmentListItem::ctor()
{
    MultiDimensionListItem::ctor();
    // Types drawn with the item icon and a visible frame. popuplateData scans the entire array, so
    // the order of the entries does not matter.
    m_morvaItemTypes = objrt::Array<Ref<String>>::New(4);
    (*m_morvaItemTypes)[0] = K("craft_material");
    (*m_morvaItemTypes)[1] = K("equipment");
    (*m_morvaItemTypes)[2] = K("consumable_item");
    (*m_morvaItemTypes)[3] = K("evo_material");
}

void InboxAttachmentListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                       int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                       bool loop)
{
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    // Reads m_dataIndex only after the base InitItem has run; keep this order, as the cell must be
    // filled for the entry the base class settled on.
    popuplateData(m_dataIndex);
}

void InboxAttachmentListItem::UpdateItem(int32_t index)
{
    // Works from the index passed in rather than from m_dataIndex, so it does not depend on the
    // base call that follows.
    popuplateData(index);
    MultiDimensionListItem::UpdateItem(index);
}

// Receives what InitList packed. A null or empty array leaves the cell on the list it already had.
void InboxAttachmentListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_attachmentList = (*data)[0].As<Attachments>();
}

// Fills the cell for one gift: the type picks the icon source, and the quantity text is written at
// the end for every type, including one that no branch knows. Reward types take a fixed icon,
// whereas units, shards and items look theirs up by key.
void InboxAttachmentListItem::popuplateData(int32_t index)
{
    // An index outside the list is ignored and the cell keeps what it last showed.
    if (!m_attachmentList || index < 0 || index >= m_attachmentList->get_Count())
        return;
    m_attachment = m_attachmentList->get_Item(index);
    if (!m_attachment)
        return;
    const Ref<String>& type = m_attachment->m_type;
    std::string quantity = std::to_string(m_attachment->m_qty);
    // The key comes from the letter by the gift's position, because an Attachment carries only
    // type and quantity. It is 0 when the attachment has no letter, and only the unit, shard and
    // item branches use it.
    const int32_t key = m_attachment->m_inboxObj ? m_attachment->m_inboxObj->GetRewardKey(index) : 0;
    auto frame = [&](bool shown) {
        if (Alive(m_spriteFrame))
            m_spriteFrame->get_gameObject()->SetActive(shown);
    };
    auto reward = [&](REWARD_TYPE icon) {
        if (Alive(m_textureIcon))
            MorvaCommon::SetRewardIconTexture(m_textureIcon, icon, false);
    };
    // Worked out before the chain but tested last, so a type named explicitly below would win over
    // the item list.
    bool item = false;
    for (int32_t i = 0; i < m_morvaItemTypes->Length(); ++i)
        item = item || (type && (*m_morvaItemTypes)[i] && type->View() == (*m_morvaItemTypes)[i]->View());
    if (Is(type, u"gold"))
        reward(REWARD_TYPE::ICON_GOLD);
    else if (Is(type, u"premium_currency"))
        reward(REWARD_TYPE::ICON_DIAMOND);
    else if (Is(type, u"arena_coin"))
        reward(REWARD_TYPE::ICON_ARENACOIN);
    else if (Is(type, u"morva_pass"))
    {
        reward(REWARD_TYPE::MORVA_PASS);
        frame(false);
    }
    else if (Is(type, u"unit"))
    {
        if (Alive(m_textureIcon))
            MorvaCommon::SetUnitIconTexture(m_textureIcon, key, false);
        frame(false);
    }
    else if (Is(type, u"energy"))
        reward(REWARD_TYPE::ENERGY);
    else if (Is(type, u"unit_shard"))
    {
        if (Alive(m_textureIcon))
            MorvaCommon::SetUnitIconTexture(m_textureIcon, key, false);
        // Shards share the unit's icon, so the text tells them apart: a quantity of 5 becomes "5"
        // followed by SHARD_ICON_TEXT.
        quantity += objrt::ToUtf8(MorvaConstant::S().SHARD_ICON_TEXT);
    }
    else if (item)
    {
        if (Alive(m_textureIcon))
            MorvaCommon::SetItemIconTexture(m_textureIcon, key, false);
        // Cells are reused, and this one may have hidden its frame earlier for a unit or a
        // morva_pass, so the frame has to be switched on again.
        frame(true);
        if (Alive(m_spriteFrame))
            VantaExtensions::GeneralExtensions::SetSprite(m_spriteFrame, K("non-element_frame"), false, 0);
    }
    if (Alive(m_LabelQty))
        m_LabelQty->set_text(String::NewUtf8(quantity));
}

// ---- the detail popup

void InboxLetterDetailPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Fallback factor for placing the gift block; Awake replaces it with the height measured on
    // the message label when that label exists.
    m_labelMessageHeight = 28.0f;
    m_attachmentPlaced = false;
}

// The height has to be read while the label still holds its prefab text and before RefreshLetter
// uses it. A letter set before Awake would be placed with the constructor's 28.
void InboxLetterDetailPopupHandler::Awake()
{
    if (Alive(m_labelMessage))
        m_labelMessageHeight = VantaExtensions::GeneralExtensions::GetLabelHeight(m_labelMessage);
}

void InboxLetterDetailPopupHandler::Start()
{
    InitLocalizedText();
}

void InboxLetterDetailPopupHandler::InitLocalizedText()
{
    if (Alive(m_LabelTitle))
        m_LabelTitle->set_text(Localized("INBOX_MAIL_TITLE"));
    if (Alive(m_LabelGift))
        m_LabelGift->set_text(Localized("INBOX_GIFT_TEXT"));
}

// Entry point for whoever opens the popup. A null letter changes nothing, so the previous content
// stays.
void InboxLetterDetailPopupHandler::initLetter(Ref<InboxObject> letter)
{
    if (!letter)
        return;
    m_inboxObject = letter;
    RefreshLetter();
    // Despite its name this label shows the letter's title; m_LabelTitle holds the fixed heading
    // set by InitLocalizedText.
    if (Alive(m_labelSender))
        m_labelSender->set_text(letter->get_Title() ? letter->get_Title() : String::Empty());
}

bool InboxLetterDetailPopupHandler::IsSafeBannerName(const std::u16string_view& name)
{
    // Only the exact names "." and ".." are refused here; a name such as "a..b.png" passes, since
    // dots inside a name do not change the folder.
    if (name.empty() || name == u"." || name == u"..")
        return false;
    // Both separator kinds are tested whatever the platform, so "../x.png" and "..\x.png" are each
    // refused at their slash. A space (0x20) is allowed, and the codes below it are not.
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// Redraws everything from m_inboxObject and may be called repeatedly. With a banner there are four
// outcomes: the name is refused, the file is on disk and gets loaded, a download is started, or
// one was started before and nothing happens.
void InboxLetterDetailPopupHandler::RefreshLetter()
{
    Ref<InboxObject> letter = m_inboxObject;
    if (!letter)
        return;
    if (letter->HasBanner())
    {
        // A name from the server that could leave the banner folder is neither read nor
        // downloaded.
        Ref<String> name = letter->GetBannerName();
        if (!IsSafeBannerName(name->View()))
            VE::Debug::LogWarning(String::NewUtf8("The banner's file name is refused: " + objrt::ToUtf8(name)));
        else if (letter->CheckBannerFileExists())
            loadBannerTexture();
        else if (!m_bannerDownloader)
        {
            // Reached only while m_bannerDownloader is null. No method of this class clears it
            // again, so a refresh during a download, or after a failed one, does not start
            // another.
            VE::Debug::Log(String::NewUtf8("Starting download for banner @ URL " + objrt::ToUtf8(letter->get_BannerURL())));
            // Passing this object as the IDownloader is what brings the result back to
            // DownloadSuccess or DownloadFailed.
            m_bannerDownloader = objrt::New<UlviBase::Downloader>(letter->get_BannerURL(),
                                                                 UlviBase::LocalPath::get_BannerPath(), name, 0,
                                                                 Ref<UlviBase::IDownloader>(this));
            m_bannerDownloader->StartDownload(false);
        }
    }
    else if (Alive(m_bannerTexture))
    {
        // Clears and disables the widget so that a letter without a banner does not show an
        // earlier picture; LoadBannerFile enables it again.
        m_bannerTexture->set_mainTexture(nullptr);
        m_bannerTexture->set_enabled(false);
    }
    // The text is drawn inside a clipped panel that drags it (a long letter scrolls there);
    // a new text starts at its top.
    Ref<MXDraggablePanel> textPanel =
        Alive(m_labelMessage) ? m_labelMessage->get_gameObject()->GetComponentInParent<MXDraggablePanel>() : nullptr;
    if (Alive(m_labelMessage))
        m_labelMessage->set_text(letter->get_Message() ? letter->get_Message() : String::Empty());
    if (Alive(textPanel))
        textPanel->ResetPosition();
    if (letter->get_GotReward())
    {
        if (Alive(m_claimButton))
            m_claimButton->SetActive(true);
        Ref<Attachments> attachments = AttachmentsOf(letter);
        // The gift block goes below the text, whether the text is drawn in its scrolling
        // panel or not.
        if (Alive(m_attachment) && Alive(m_labelMessage))
        {
            // Placed below the text from where the block stands on the prefab, so that a
            // second refresh (after the banner's download) does not move it again.
            Ref<VE::Transform> block = m_attachment->get_transform();
            // The origin is recorded once, before the first move. Reading the position on each
            // refresh would take the already shifted block as the start.
            if (!m_attachmentPlaced)
            {
                m_attachmentOrigin = block->get_localPosition();
                m_attachmentPlaced = true;
            }
            // Measured after set_text above, so the bounds belong to this letter's text and not to
            // the previous one.
            const float h =
                WidgetMath::CalculateRelativeWidgetBounds(m_labelMessage->get_transform()).get_size().y;
            VE::Vector3 p = m_attachmentOrigin;
            // With an origin y of 100, a factor of 28 and a measured height of 3, y becomes 100 -
            // 84 = 16. A second refresh starts from 100 again and gives 16, where starting from
            // the moved block would give -68.
            p.y -= m_labelMessageHeight * h;
            block->set_localPosition(p);
        }
        if (Alive(m_attachmentListHandler))
            m_attachmentListHandler->InitList(attachments);
        if (Alive(m_LabelClaim))
            m_LabelClaim->set_text(Localized("CLAIM_TEXT"));
    }
    else
    {
        if (Alive(m_claimButton))
            m_claimButton->SetActive(false);
        if (Alive(m_attachment))
            m_attachment->SetActive(false);
        if (Alive(m_attachmentListHandler))
            m_attachmentListHandler->get_gameObject()->SetActive(false);
    }
    // Has to come after the block above, which sets the claim text for any letter with a reward.
    // Only the label changes here; OnCollectBtnClicked tests both states again itself.
    if ((letter->IsRewardClaimed() || letter->IsExpire()) && Alive(m_LabelClaim))
        m_LabelClaim->set_text(Localized("OK_TEXT"));
}

// Repeats the name and file checks made by RefreshLetter because it is public and registered, and
// so can be called on its own.
void InboxLetterDetailPopupHandler::loadBannerTexture()
{
    if (!m_inboxObject || !IsSafeBannerName(m_inboxObject->GetBannerName()->View()) ||
        !m_inboxObject->CheckBannerFileExists())
        return;
    VantaExtensions::CoroutineExtensions::StartTask(
        this, Ref<System::Collections::IEnumerator>(LoadBannerFile(m_inboxObject->GetBannerLocalPath())));
}

objrt::Coro InboxLetterDetailPopupHandler::LoadBannerFile(Ref<String> path)
{
    // A 600 x 150 texture that the file's picture is loaded into (it takes the picture's size).
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(600, 150);
    Ref<VE::WWW> request = objrt::New<VE::WWW>(String::NewUtf8("file://" + objrt::ToUtf8(path)));
    // Hands control back until the request is done, so the game keeps running while the file is
    // read.
    while (!request->get_isDone())
        co_yield nullptr;
    // Runs before the error is looked at. That does no harm to the display, because the texture is
    // still local and is dropped when the error branch returns.
    request->LoadImageIntoTexture(texture);
    Ref<String> error = request->get_error();
    if (!Alive(texture) || (error && error->Length() > 0))
    {
        VE::Debug::Log(String::NewUtf8("Can't find banner texture: " + objrt::ToUtf8(path)));
        co_return;
    }
    // The popup's widget may have been destroyed during the wait, so it is tested here and not
    // only before the coroutine started.
    if (!Alive(m_bannerTexture))
        co_return;
    texture->Apply();
    // Undoes the disabling that RefreshLetter does for letters without a banner.
    m_bannerTexture->set_enabled(true);
    Ref<VE::Material> material = objrt::New<VE::Material>(VE::Shader::Find(String::NewUtf8("Unlit/Transparent")));
    material->set_mainTexture(texture);
    m_bannerTexture->set_material(material);
    // Comes after the material is set, so the widget is fitted with the new picture in place.
    m_bannerTexture->MakePixelPerfect();
}

// Shows one localized failure text. The checks before a claim pass closeOnOk as true, to close a
// popup along with the message; the failures after a server answer pass false and leave the letter
// open.
void InboxLetterDetailPopupHandler::ShowClaimFailure(const char* messageKey, bool closeOnOk)
{
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    // The delegate captures nothing and fetches the popup service again when it is invoked, so it
    // closes whatever popup is topmost at that moment.
    Ref<UlviAction> close =
        closeOnOk ? objrt::NewDelegate<UlviAction>([](Args) {
            if (Ref<PopupService> p = Popups())
                p->CloseTopestPopup(false);
        })
                  : Ref<UlviAction>(nullptr);
    popups->ShowGeneralInfoPopup(Localized("POPUP_INBOX_CLAIM_FAILURE_TITLE"), Localized(messageKey), String::Empty(),
                                 false, close, false);
}

// Runs the local checks in a fixed order, and the first that fails picks the message: no gift
// list, already claimed, expired, then inventory room. Nothing is sent or granted until all of
// them pass.
void InboxLetterDetailPopupHandler::OnCollectBtnClicked()
{
    VE::Debug::Log(K("DEBUG_INBOX: Claim Rewards Button has been pressed"));
    Ref<InboxObject> letter = m_inboxObject;
    if (!letter)
        return;
    if (!letter->get_Gift())
        return ShowClaimFailure("POPUP_INBOX_CLAIM_FAILURE_MESSAGE_NO_REWARD", true);
    if (letter->IsRewardClaimed())
        return ShowClaimFailure("POPUP_INBOX_CLAIM_FAILURE_MESSAGE_CLAIMED", true);
    if (letter->IsExpire())
        return ShowClaimFailure("POPUP_INBOX_CLAIM_FAILURE_MESSAGE_EXPIRED", true);
    // One stored item among the gifts is enough to apply the limits; a letter holding only gold,
    // for example, can be claimed with full inventories.
    bool stored = false;
    Ref<InboxObject::Gifts> gifts = letter->get_Gift();
    for (int32_t i = 0; i < gifts->get_Count(); ++i)
        stored = stored || (gifts->get_Item(i) && IsStoredItem(gifts->get_Item(i)->type));
    if (stored)
    {
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        if (player)
        {
            auto units = player->GetAllUnits();
            // A null list counts as 0, so an inventory that is not loaded never counts as full
            // under a positive limit.
            const int32_t unitCount = units ? units->get_Count() : 0;
            const int32_t itemCount = player->item_inventory ? player->item_inventory->get_Count() : 0;
            // Reaching the limit already counts as full: with a limit of 100, a count of 100 is
            // refused and 99 goes on. The unit limit is tested first, so its message wins when
            // both are full.
            if (unitCount >= player->GetCurrentUnitInventoryLimit())
                return ShowClaimFailure("POPUP_UNIT_INVENTORY_FULL_TEXT", true);
            if (itemCount >= player->GetCurrentItemInventoryLimit())
                return ShowClaimFailure("POPUP_ITEM_INVENTORY_FULL_TEXT", true);
        }
    }
    UlviBase::Task::Create(Ref<VE::RiziBehaviour>(this), ProcessInboxClaim(), true);
}

objrt::Coro InboxLetterDetailPopupHandler::ProcessInboxClaim()
{
    Ref<InboxObject> letter = m_inboxObject;
    if (!letter)
        co_return;
    // True means the server has to credit the claim first, and false means that the gifts can be
    // applied here at once.
    const bool claimFromServer = letter->ClaimRewards();
    if (!claimFromServer)
    {
        ApplyClaim();
        co_return;
    }
    Ref<PopupService> popups = Popups();
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    // Returns before anything is granted, so the letter stays claimable when either service is
    // unavailable.
    if (!popups || !server)
        co_return;
    // Switched on for the length of the request. An early exit added between here and the matching
    // SetActive(false) would leave it on.
    if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
        blocking->SetActive(true);
    Ref<UlviBase::HttpTask> request = server->ClaimInboxGems(letter->get_IsBroadcast(), letter->get_MessageID(), 0, nullptr);
    if (request)
        co_yield request->get_UntilDone();
    // The object is fetched again because it may have been replaced or destroyed during the wait.
    // It is switched off before the answer is handled, since that step can open further popups.
    if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
        blocking->SetActive(false);
    // A request that could not be created arrives as a null response and goes through the same
    // branches as a failed one.
    OnClaimAnswer(request ? request->get_Response() : nullptr);
}

// The order of the branches matters: refused and absent answers are sorted out before the status
// is read, so neither reaches the expired text at the end. That text is the last resort, shown
// only when HandleErrorMessage reports that it did not deal with the status.
void InboxLetterDetailPopupHandler::OnClaimAnswer(Ref<UlviBase::HttpResponse> response)
{
    Ref<InboxObject> letter = m_inboxObject;
    if (!letter)
        return;
    if (response && response->IsSuccess())
        ApplyClaim();
    // An answer that came and could not be read is neither a lost connection nor an
    // expired letter: it says it was refused, and the letter keeps its gifts.
    else if (AnswerFailure::IsRefused(response))
        AnswerFailure::Show("the letter's claim", response);
    // No answer at all is a lost connection, not an expired letter.
    else if (ConnectionRetry::IsNoAnswer(response))
        AnswerFailure::Show("the letter's claim", response);
    else if (response && response->get_Status() == UlviBase::StatusCode::INBOX_MSG_ALREADY_CLAIMED)
    {
        // ApplyClaim does not test the claimed state itself, so this check keeps a letter already
        // claimed here from being granted again.
        if (letter->IsRewardClaimed())
            ShowClaimFailure("POPUP_INBOX_CLAIM_FAILURE_MESSAGE_CLAIMED", false);
        else
            ApplyClaim();
    }
    else if (!PopupService::HandleErrorMessage(response ? response->status_data : nullptr))
        ShowClaimFailure("POPUP_INBOX_CLAIM_FAILURE_MESSAGE_EXPIRED", false);
}

// Completes a claim, for local gifts and server-credited ones alike. It uses m_inboxObject without
// a null test, so callers must have checked it, as ProcessInboxClaim and OnClaimAnswer do.
void InboxLetterDetailPopupHandler::ApplyClaim()
{
    Ref<InboxObject> letter = m_inboxObject;
    Ref<PopupService> popups = Popups();
    // Closing comes first because it acts on the topmost popup; done at the end, it would close
    // the reward popup instead of this one. Without a popup service the rewards are still added
    // and the event is still raised.
    if (popups)
        popups->CloseTopestPopup(false);
    letter->AddRewardsInGameState();
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(false);
    (*args)[1] = objrt::Box(letter->get_MessageID());
    // Raised after AddRewardsInGameState, so listeners that read the player state find the gifts
    // already in it.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInboxDetailClaimRewardsButtonClicked, args);
    if (popups)
        popups->ShowInboxRewardPopup(letter);
}

// Only a broadcast link of 3 has an effect, opening the gacha screen; other values are ignored,
// and so is the event argument.
void InboxLetterDetailPopupHandler::OnLinkButtonClicked(Ref<System::Object>)
{
    if (m_inboxObject && m_inboxObject->get_BroadcastLink() == 3)
        if (Ref<PopupService> popups = Popups())
            popups->ShowGachaScreenScene();
}

// Uses the animated close and raises no event, unlike OnCancleBtnClicked, so listeners of
// OnInboxDetailCloseButtonClicked are not told.
void InboxLetterDetailPopupHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(false, false);
}

void InboxLetterDetailPopupHandler::OnCancleBtnClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(false);
    VE::Debug::Log(K("DEBUG_INBOX: Close Details Button has been pressed"));
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInboxDetailCloseButtonClicked,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

// The arguments are not used: the refresh looks for the file on disk and loads it from there. If
// the file is still not found, the non-null m_bannerDownloader prevents a loop of downloads.
void InboxLetterDetailPopupHandler::DownloadSuccess(Ref<UlviBase::Downloader>, Ref<VE::WWW>, Ref<String>)
{
    VE::Debug::Log(K("Downloading of banner succcess!!"));
    RefreshLetter();
}

// Only logs, so the rest of the letter stays usable without its picture.
void InboxLetterDetailPopupHandler::DownloadFailed(Ref<UlviBase::Downloader>, Ref<VE::WWW>)
{
    VE::Debug::Log(K("Downloading of banner failed!!"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Attachment, "", "Attachment")
{
    using T = game::Attachment;
    // Attachment has two ctor overloads, and the cast selects the one without arguments; a plain
    // &T::ctor would be ambiguous.
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Field("m_inboxObj", &T::m_inboxObj, Public);
    c.Field("m_type", &T::m_type, Public);
    c.Field("m_qty", &T::m_qty, Public);
}

OBJRT_REGISTER(game::InboxAttachmentListHandler, "", "InboxAttachmentListHandler")
{
    using T = game::InboxAttachmentListHandler;
    c.Ctor(&T::ctor);
    // Marked NotSerialized because InitList computes it at run time from the gift list.
    c.Field("m_realDataCount", &T::m_realDataCount, Private | NotSerialized);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
}

OBJRT_REGISTER(game::InboxAttachmentListItem, "", "InboxAttachmentListItem")
{
    using T = game::InboxAttachmentListItem;
    c.Ctor(&T::ctor);
    c.Field("m_textureIcon", &T::m_textureIcon, Public);
    c.Field("m_LabelQty", &T::m_LabelQty, Public);
    c.Field("m_spriteFrame", &T::m_spriteFrame, Public);
    // This field and the two after it are run-time state set by SetData, popuplateData and ctor,
    // unlike the public widget references above.
    c.Field("m_attachmentList", &T::m_attachmentList, Private | NotSerialized);
    c.Field("m_attachment", &T::m_attachment, Private | NotSerialized);
    c.Field("m_morvaItemTypes", &T::m_morvaItemTypes, Private | NotSerialized);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("popuplateData", &T::popuplateData, Public);
}

OBJRT_REGISTER(game::InboxLetterDetailPopupHandler, "", "InboxLetterDetailPopupHandler")
{
    using T = game::InboxLetterDetailPopupHandler;
    // Declares the interface to the runtime as well, matching the C++ base class through which the
    // downloader calls back.
    c.Implements<UlviBase::IDownloader>();
    c.Ctor(&T::ctor);
    // Both events live in the Statics struct reached through S(), so they are shared by all
    // instances of the popup.
    c.StaticField("OnInboxDetailCloseButtonClicked", &T::Statics::OnInboxDetailCloseButtonClicked, Public);
    c.StaticField("OnInboxDetailClaimRewardsButtonClicked", &T::Statics::OnInboxDetailClaimRewardsButtonClicked, Public);
    c.Field("m_inboxObject", &T::m_inboxObject, Private | NotSerialized);
    c.Field("m_closeButton", &T::m_closeButton, Public);
    c.Field("m_claimButton", &T::m_claimButton, Public);
    c.Field("m_attachment", &T::m_attachment, Public);
    c.Field("m_bannerTexture", &T::m_bannerTexture, Public);
    c.Field("m_LabelTitle", &T::m_LabelTitle, Public);
    c.Field("m_labelSender", &T::m_labelSender, Public);
    c.Field("m_labelTime", &T::m_labelTime, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_LabelClaim", &T::m_LabelClaim, Public);
    c.Field("m_LabelGift", &T::m_LabelGift, Public);
    c.Field("m_attachmentListHandler", &T::m_attachmentListHandler, Public);
    c.Field("m_labelMessageHeight", &T::m_labelMessageHeight, Private | NotSerialized);
    c.Field("m_attachmentPlaced", &T::m_attachmentPlaced, Private | NotSerialized);
    c.Field("m_attachmentOrigin", &T::m_attachmentOrigin, Private | NotSerialized);
    c.Field("m_bannerDownloader", &T::m_bannerDownloader, Private | NotSerialized);
    // LoadBannerFile, ShowClaimFailure, ApplyClaim and IsSafeBannerName are not registered; they
    // are called directly from C++ here. A registered name is a string, so renaming a method means
    // changing it as well.
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("initLetter", &T::initLetter, Public);
    c.Method("RefreshLetter", &T::RefreshLetter, Public);
    c.Method("loadBannerTexture", &T::loadBannerTexture, Public);
    c.Method("OnCollectBtnClicked", &T::OnCollectBtnClicked, Public);
    c.Method("ProcessInboxClaim", &T::ProcessInboxClaim, Public);
    c.Method("OnClaimAnswer", &T::OnClaimAnswer, Public);
    c.Method("OnLinkButtonClicked", &T::OnLinkButtonClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnCancleBtnClicked", &T::OnCancleBtnClicked, Public);
    c.Method("DownloadSuccess", &T::DownloadSuccess, Public | Virtual);
    c.Method("DownloadFailed", &T::DownloadFailed, Public | Virtual);
}

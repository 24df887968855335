/*
 * Fills the inbox screen: a layer fetches the assets letters need, then shows the unclaimed
 * letters in a column of pooled rows. Control runs through events: the content check begun in
 * Start ends in OnDLCDownloadComplete, a row's view button raises onItemIsSelected and a claim in
 * the detail popup raises its own event, and each of these leads to Rebuild. Rebuild passes the
 * letters to the list handler through its data array, and the rows then read them back from that
 * handler by index. The layer's handlers are attached in OnEnable and taken off in OnDisable. The
 * registrations at the end publish the classes' names, fields and methods to the object runtime.
 */
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"

#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/online/InboxService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/ScreenContentCheck.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// A key's text as the text table holds it ("" for none). The fixed keys and sprite names
// the rows ask for at every refill are interned once at their call sites (OBJRT_STR).
Ref<String> LocalizedText(const Ref<String>& key)
{
    Ref<String> text = SqlText::LoadSqlText(key, nullptr);
    return text ? text : String::Empty();
}

// The interned key of a time-left unit TimeLeftValue names.
Ref<String> UnitKey(const std::string& unit)
{
    if (unit == "YEARS_TEXT")
        return OBJRT_STR("YEARS_TEXT");
    if (unit == "DAYS_TEXT")
        return OBJRT_STR("DAYS_TEXT");
    if (unit == "HOURS_TEXT")
        return OBJRT_STR("HOURS_TEXT");
    if (unit == "MINUTES_TEXT")
        return OBJRT_STR("MINUTES_TEXT");
    if (unit == "SECONDS_TEXT")
        return OBJRT_STR("SECONDS_TEXT");
    // TimeLeftValue yields only the five keys above or an empty unit, and populateData does not
    // ask for the empty one, so this serves a unit added later. Unlike the literals, it is
    // interned again on each call.
    return objrt::InternUtf8(unit.data(), unit.size());
}
}

// ---- the layer

void InboxLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_inboxObjList = objrt::New<InboxLetters>();
    m_retryCount = 0;
}

// Builds no rows itself: the first fill comes when the check raises OnDLCDownloadComplete and
// OnDLCComplete runs.
void InboxLayerHandler::Start()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(CheckResources()));
}

void InboxLayerHandler::OnEnable()
{
    // m_onBack stands for all four delegates, so they must be created together. They are made once
    // and reused at every later enabling.
    if (!m_onBack)
    {
        m_onBack = objrt::NewDelegate<System::Action<>>(Ref<InboxLayerHandler>(this), &InboxLayerHandler::OnCloseBtnClicked);
        m_onView = objrt::NewDelegate<UlviAction>(this, &InboxLayerHandler::OnViewLetterClicked);
        m_onDLCComplete = objrt::NewDelegate<UlviAction>(this, &InboxLayerHandler::OnDLCComplete);
        m_onRefreshed = objrt::NewDelegate<UlviAction>(this, &InboxLayerHandler::OnLetterListRefreshed);
    }
    PXUtilServiceManager::add_onAndroidBackClicked(m_onBack);
    objrt::AddHandler(InboxLetterListItem::S().onItemIsSelected, m_onView);
    // A claim in the letter detail popup takes the letter out of the list.
    objrt::AddHandler(InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked, m_onRefreshed);
    // The check started in Start reports through this event; without the subscription the column
    // would not be filled when the assets are there.
    objrt::AddHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

// The events are static and outlive the layer, so a handler left in them would still be called for
// a disabled layer, and a second OnEnable would add it twice. The delegate fields are kept for the
// next OnEnable.
void InboxLayerHandler::OnDisable()
{
    PXUtilServiceManager::remove_onAndroidBackClicked(m_onBack);
    objrt::RemoveHandler(InboxLetterListItem::S().onItemIsSelected, m_onView);
    objrt::RemoveHandler(InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked, m_onRefreshed);
    objrt::RemoveHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

// Runs the content check as a nested task and waits until it is done. The check receives this
// layer as the receiver of download callbacks, the address of the event to raise and the address
// of m_downloader, the same field AllDownloadComplete passes on.
objrt::Coro InboxLayerHandler::CheckResources()
{
    co_yield Ref<System::Object>(
        VantaExtensions::CoroutineExtensions::StartTask(
            this, Ref<System::Collections::IEnumerator>(ScreenContentCheck::Run(
                      this, Ref<UlviBase::IMultiDownloader>(this), GameUtility::GetObjectsToDownloadForInbox(),
                      "Inbox Layer Handler ========== Resource Checking time is ", &S().OnDLCDownloadComplete,
                      &m_downloader, true)))
            ->get_UntilDone());
}

// Without the service the result is a new empty list, not null, so popupateData takes its empty
// branch and clears the rows.
Ref<InboxLetters> InboxLayerHandler::UnclaimedLetters()
{
    Ref<InboxService> inbox = UlviBase::Service::Get<InboxService>();
    return inbox ? inbox->GetUnclaimedInboxObjects() : objrt::New<InboxLetters>();
}

void InboxLayerHandler::Rebuild()
{
    popupateData(UnclaimedLetters());
}

// Reverses the given list in place, so a caller must not rely on its order afterwards.
// UnclaimedLetters gives broadcast letters B1, B2 and then player letters P1, P2; the rows show
// P2, P1, B2, B1. A null list is handled like an empty one.
void InboxLayerHandler::popupateData(Ref<InboxLetters> list)
{
    if (list && list->get_Count() > 0)
    {
        m_inboxObjList = list;
        m_inboxObjList->Reverse();
        if (Alive(m_inboxListHandelr))
        {
            // The whole list travels as the single element of the data array, which is where
            // RefreshListContent looks for it. SetData goes before initList so that the rows made
            // there find the new letters.
            auto data = ListRecycling::Data::New(1);
            (*data)[0] = m_inboxObjList;
            m_inboxListHandelr->SetData(data);
            m_inboxListHandelr->initList(m_inboxObjList->get_Count(), ListType::Vertical, false);
            // A short column needs no scrolling: three letters switch dragging off, four do not.
            if (m_inboxObjList->get_Count() < 4)
                if (Ref<MXDraggablePanel> drag = m_inboxListHandelr->GetComponent<MXDraggablePanel>(); Alive(drag))
                    drag->set_enabled(false);
        }
    }
    else if (Alive(m_inboxListHandelr))
        m_inboxListHandelr->ClearRows();
    // Runs for a filled and an empty inbox alike, so the title is set even when there are no rows.
    InitLocalizedText();
}

void InboxLayerHandler::InitLocalizedText()
{
    if (Alive(m_inboxTitle))
        m_inboxTitle->set_text(LocalizedText(OBJRT_STR("INBOX_TEXT")));
}

void InboxLayerHandler::OnDLCComplete(Args)
{
    Rebuild();
}

void InboxLayerHandler::OnLetterListRefreshed(Args)
{
    Rebuild();
}

// Expects the pair OnViewItemClicked sends: the boxed row index, then the letter. The letter is
// marked read before Rebuild, so the refilled row already shows the open envelope, and the popup
// is opened last.
void InboxLayerHandler::OnViewLetterClicked(Args args)
{
    if (!args || args->Length() < 2)
        return;
    Ref<System::Object> boxed = (*args)[0];
    // Unbox needs exactly a boxed int32_t, so the class is compared first and anything else ends
    // the call.
    if (!boxed || boxed->klass() != objrt::ClassOf<int32_t>())
        return;
    const int32_t index = objrt::Unbox<int32_t>(boxed);
    Ref<InboxObject> letter = (*args)[1].As<InboxObject>();
    // The server is told only on the change from unread to read; opening the same letter again
    // skips this. A null letter skips only this step.
    if (letter && !letter->IsRead())
    {
        letter->SetIsRead();
        if (Ref<InboxService> inbox = UlviBase::Service::Get<InboxService>())
            inbox->UpdateServerInboxData();
    }
    // Raised only when somebody listens: no warning of an event without subscribers.
    if (Ref<UlviAction> view = S().OnInboxView)
        view->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    VE::Debug::Log(String::NewUtf8("view letter button of " + std::to_string(index) + " is clcicked"));
    Rebuild();
    if (Ref<PopupService> popups = Popups())
    {
        PopupService::GameObjectRef detail = popups->ShowInboxLetterDetailPopup();
        // The letter of the row's position in the rebuilt list (it keeps its letters and
        // their order); a position past its end has none to show.
        Ref<InboxObject> shown = m_inboxObjList && index >= 0 && index < m_inboxObjList->get_Count()
                                     ? m_inboxObjList->get_Item(index)
                                     : Ref<InboxObject>(nullptr);
        if (Alive(detail) && shown)
            if (Ref<InboxLetterDetailPopupHandler> handler = detail->GetComponentInChildren<InboxLetterDetailPopupHandler>();
                Alive(handler))
                handler->initLetter(shown);
    }
}

// Serves both the close button and the Android back button, through m_onBack. OnInboxClose is
// raised even when there is no popup service.
void InboxLayerHandler::OnCloseBtnClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(false, false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInboxClose, objrt::Array<Ref<System::Object>>::New(0));
}

int64_t InboxLayerHandler::TimeLeftValue(double seconds, std::string* unit)
{
    // Whole seconds, truncated towards zero as a time span's components are; the server's
    // expiry is bounded before the conversion (no number reads as none left).
    const double whole = std::isnan(seconds) ? 0.0 : std::trunc(std::clamp(seconds, -1e15, 1e15));
    // The bound of 1e15 lies well inside the int64_t range of about 9.2e18. Converting NaN or a
    // value out of range would be undefined behaviour.
    const int64_t total = static_cast<int64_t>(whole);
    // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds. Only the largest unit that
    // is not zero is reported, here 1 with DAYS_TEXT.
    const int64_t days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60, rest = total % 60;
    if (days >= 3651)
    {
        unit->clear();
        // Callers must test the unit and not this 0, because 0 is also the proper value for "0
        // seconds".
        return 0;
    }
    // The same unit text serves for one and for many ("1 days left").
    if (days >= 366)
        return *unit = "YEARS_TEXT", days / 365;
    // Each return sets the unit first and then yields the value after the comma. 365 days still
    // read as 365 days, 366 become 1 year and 800 become 2, since years are days / 365 cut down.
    if (days >= 1)
        return *unit = "DAYS_TEXT", days;
    if (hours >= 1)
        return *unit = "HOURS_TEXT", hours;
    if (minutes >= 1)
        return *unit = "MINUTES_TEXT", minutes;
    return *unit = "SECONDS_TEXT", rest;
}

void InboxLayerHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    ScreenContentCheck::SaveVersion(downloader);
}

void InboxLayerHandler::AllDownloadComplete(int32_t failCount)
{
    // The retry counter and the downloader are passed by address because they belong to this layer
    // and must last from one round of downloads to the next.
    ScreenContentCheck::Complete(Ref<System::Object>(this), failCount, &m_retryCount, &m_downloader,
                                 &S().OnDLCDownloadComplete);
}

// ---- the letter column

void InboxLetterListHandler::ctor()
{
    // The base constructor goes first so that it cannot overwrite the values set below.
    MultiDimensionList::ctor();
    m_itemHeight = 60;
    m_itemGap = 4;
    m_displayItemCnt = 5;
    m_inboxObjList = objrt::New<InboxLetters>();
}

// Lays the column out anew for `count` letters. With the constructor's values CreateList gets 5
// rows and a step of 60 + 4 = 64. ResetPosition comes last, once the new rows exist.
void InboxLetterListHandler::initList(int32_t count, ListType type, bool loop)
{
    SetDefaultValues();
    UIObjectList::CreateList(m_displayItemCnt, count, m_itemHeight + m_itemGap, type, loop);
    ResetPosition();
}

// This is where a list given to SetData reaches m_inboxObjList, from which the rows read. If the
// data holds no letter list the previous one stays, and an index outside it shows nothing.
void InboxLetterListHandler::RefreshListContent(int32_t index)
{
    if (Ref<InboxLetters> letters = ListRecycling::FirstAs<InboxLetters>(m_data))
        m_inboxObjList = letters;
    if (m_inboxObjList && index >= 0 && index < m_inboxObjList->get_Count())
        ShowEntryAt(index, m_inboxObjList->get_Item(index));
}

// Used when no letters are left. It does nothing before the first rows are made, skips rows
// already destroyed, and empties the list afterwards so that no reference to a destroyed row
// remains.
void InboxLetterListHandler::ClearRows()
{
    if (!m_createdItems)
        return;
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
            VE::Object::DestroyImmediate(row);
    m_createdItems->Clear();
}

// ---- a letter row

void InboxLetterListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                   int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    NameAfter(index);
    populateData(index);
}

// A pooled row is reused for another letter, so its name and its contents are both set again from
// the new index.
void InboxLetterListItem::UpdateItem(int32_t index)
{
    NameAfter(index);
    populateData(index);
}

// Here the first element is a single letter, not the whole list as in the list handler's data. The
// next populateData replaces it with the letter at the row's index.
void InboxLetterListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_inboxObj = (*data)[0].As<InboxObject>();
}

void InboxLetterListItem::populateData(int32_t index)
{
    Ref<InboxLetters> letters = Alive(m_inboxListHandler) ? m_inboxListHandler->get_InboxObjList() : nullptr;
    // A missing handler or an index out of range gives a null letter, so the row does not hold on
    // to the letter it showed before.
    m_inboxObj = letters && index >= 0 && index < letters->get_Count() ? letters->get_Item(index) : nullptr;
    if (m_inboxObj)
    {
        // The bracketed code is label markup that colours the text after it, the sender's name,
        // red.
        if (Alive(m_labelSender))
            m_labelSender->set_text(objrt::text::Concat(LocalizedText(OBJRT_STR("INBOX_SENDER_TEXT")),
                                                        OBJRT_STR(": [FF0000]"), m_inboxObj->get_Sender()));
        if (Alive(m_labelTitle))
            m_labelTitle->set_text(m_inboxObj->get_Title() ? m_inboxObj->get_Title() : String::Empty());
        if (Alive(m_labelTime))
        {
            Ref<GamePlayer> player = GameUtility::GetGamePlayer();
            // Time left is measured against the server's clock as the player record holds it.
            // Without a player `now` is 0 and the whole expiry value counts as time left; from
            // 315446400 seconds, which is 3651 days, the label is empty.
            const double now = player ? player->get_server_time() : 0.0;
            std::string unit;
            const int64_t value = InboxLayerHandler::TimeLeftValue(m_inboxObj->get_ExpiryTime() - now, &unit);
            if (unit.empty())
                m_labelTime->set_text(String::Empty());
            else
            {
                // "<value> <unit> <left>", put together from the table's texts as they are.
                auto parts = objrt::Array<Ref<String>>::New(4);
                (*parts)[0] = String::NewUtf8(std::to_string(value) + " ");
                (*parts)[1] = LocalizedText(UnitKey(unit));
                (*parts)[2] = OBJRT_STR(" ");
                (*parts)[3] = LocalizedText(OBJRT_STR("NEWS_TIME_LEFT"));
                m_labelTime->set_text(objrt::text::Concat(parts));
            }
            // Comes after both branches, since the size can only be adjusted once the new text is
            // in place.
            VantaExtensions::GeneralExtensions::ConstraintSize(m_labelTime, 0, 0);
        }
        if (Alive(m_spriteIcon))
            VantaExtensions::GeneralExtensions::SetSprite(m_spriteIcon,
                                                          m_inboxObj->IsRead() ? OBJRT_STR("icon_mail_read") : OBJRT_STR("icon_mail_unread"),
                                                          false, 0);
    }
    InitLocalizedText();
}

void InboxLetterListItem::InitLocalizedText()
{
    if (Alive(m_viewBtnLabel))
        m_viewBtnLabel->set_text(LocalizedText(OBJRT_STR("VIEW_TEXT")));
}

// The order and the types are a contract with OnViewLetterClicked, which drops the click unless
// the first element is a boxed int32_t.
void InboxLetterListItem::OnViewItemClicked()
{
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_currentIndex);
    (*args)[1] = m_inboxObj;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onItemIsSelected, args);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::InboxLayerHandler, "", "InboxLayerHandler")
{
    using T = game::InboxLayerHandler;
    // The layer is handed to the content check as an IMultiDownloader, so the runtime type must
    // name the interface too.
    c.Implements<UlviBase::IMultiDownloader>();
    c.Ctor(&T::ctor);
    c.StaticField("OnInboxView", &T::Statics::OnInboxView, Public);
    c.StaticField("OnDLCDownloadComplete", &T::Statics::OnDLCDownloadComplete, Public);
    c.StaticField("OnInboxClose", &T::Statics::OnInboxClose, Public);
    c.Field("m_inboxTitle", &T::m_inboxTitle, Public);
    c.Field("m_inboxListHandelr", &T::m_inboxListHandelr, Public);
    // From here on the fields are runtime state, built by the constructor, OnEnable or the
    // download check, and so kept out of serialization.
    c.Field("m_inboxObjList", &T::m_inboxObjList, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Field("m_onBack", &T::m_onBack, Private | NotSerialized);
    c.Field("m_onView", &T::m_onView, Private | NotSerialized);
    c.Field("m_onDLCComplete", &T::m_onDLCComplete, Private | NotSerialized);
    c.Field("m_onRefreshed", &T::m_onRefreshed, Private | NotSerialized);
    // These methods are not virtual in C++, so the registered name is what lets the runtime find
    // them. The names, odd spellings included, must stay as other data may refer to them.
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CheckResources", &T::CheckResources, Private);
    c.Method("popupateData", &T::popupateData, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnDLCComplete", &T::OnDLCComplete, Private);
    c.Method("OnLetterListRefreshed", &T::OnLetterListRefreshed, Private);
    c.Method("OnViewLetterClicked", &T::OnViewLetterClicked, Private);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
}

OBJRT_REGISTER(game::InboxLetterListHandler, "", "InboxLetterListHandler")
{
    using T = game::InboxLetterListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_inboxObjList", &T::m_inboxObjList, Private | NotSerialized);
    c.Method("initList", &T::initList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    // The null setter makes the property read-only; the list changes through SetData and
    // RefreshListContent.
    c.Property("InboxObjList", &T::get_InboxObjList, nullptr, Public);
}

OBJRT_REGISTER(game::InboxLetterListItem, "", "InboxLetterListItem")
{
    using T = game::InboxLetterListItem;
    c.Ctor(&T::ctor);
    c.StaticField("onItemIsSelected", &T::Statics::onItemIsSelected, Public);
    c.Field("m_labelSender", &T::m_labelSender, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelTime", &T::m_labelTime, Public);
    c.Field("m_viewBtnLabel", &T::m_viewBtnLabel, Public);
    c.Field("m_spriteIcon", &T::m_spriteIcon, Public);
    c.Field("m_inboxListHandler", &T::m_inboxListHandler, Public);
    // Looked up again at every fill of the row, so there is nothing to serialize.
    c.Field("m_inboxObj", &T::m_inboxObj, Private | NotSerialized);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("populateData", &T::populateData, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnViewItemClicked", &T::OnViewItemClicked, Public);
}

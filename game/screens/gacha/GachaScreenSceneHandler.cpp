/*
 * Runs the summoning screen: it fetches the list of summons, offers the types, sends the chosen
 * summon to the server, checks the answer, downloads missing content and starts the flow that
 * follows. Static events of other layers drive it, subscribed from OnEnable to OnDisable, and
 * coroutines wait for the server tasks. Results pass through the player's stored data, where one
 * step leaves them under a key and the next reads them back. InitGachaScreen is the common restart
 * point and clears the selection flags. The registrations at the end give the object runtime the
 * names, fields and methods.
 */
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/ui/ConnectionRetry.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationService.h"
#include "game/content/ResourceService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/online/UpdateService.h"
#include "game/screens/gacha/GachaFeaturedHeroIcon.h"
#include "game/screens/gacha/GachaSummonPopup.h"
#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "game/ui/AnswerFailure.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}


// Shows or hides the existing blocking object without removing it, for waits that end on this
// screen. The Alive test makes it a no-op when there is no usable object.
void SetBlocking(bool on)
{
    if (Ref<VE::GameObject> blocking = Popups()->get_Blocking(); Alive(blocking))
        blocking->SetActive(on);
}

// Removes the blocking object altogether, where SetBlocking only switches it. The popups of this
// file that end a failed step call this first.
void DestroyBlocking()
{
    if (Ref<VE::GameObject> blocking = Popups()->get_Blocking(); Alive(blocking))
        VE::Object::Destroy(blocking);
}

// Turns the exception thrown when the player cannot be had into a null, so callers need one test.
// InitGachaScreen answers a null with the connection popup, and DoNormalGachaCall falls back to
// sequence 0.
Ref<GamePlayer> CurrentPlayer()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

// Reads the list of summons out of the player's stored data, so a fetch has to be finished before
// this is called. Without a player the result is null, which callers treat like an empty list.
Ref<GachaData> StoredGachaData()
{
    Ref<GamePlayer> player = CurrentPlayer();
    return player ? player->GetOtherData(Text(GameConstant::KEY_GACHA_LIST)).As<GachaData>() : nullptr;
}

// A free function, not a method: the delegates cached in the statics then hold no reference to a
// particular screen and can serve later ones.
void BackHome(GachaScreenSceneHandler::Args)
{
    UlviBase::Service::Get<SceneService>()->EnterMainScreen(false);
}

// The record of the id among the values, first match; null when none has it.
Ref<Gacha> FindGacha(const Ref<GachaScreenSceneHandler::GachaList>& list, int32_t id)
{
    // A null list ends the loop at once, and null entries are stepped over, since ListValues
    // copies the dictionary's values without filtering them.
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<Gacha> gacha = list->get_Item(i); gacha && static_cast<int32_t>(gacha->get_ID()) == id)
            return gacha;
    return nullptr;
}

// The most items a summon answer may carry.
constexpr int32_t kMaxAnswerItems = 1000;
}

// Any of the three records may be null, as FindGacha returns null for an id that is not in the
// list.
void GachaToken::ctor(Ref<Gacha> single, Ref<Gacha> multi, Ref<Gacha> free)
{
    System::Object::ctor();
    m_singleGacha = single;
    m_multiGacha = multi;
    m_freeGacha = free;
    // The type comes from the single record alone: a GachaDataID of 2 gives the premium type.
    // Without a single record the token counts as honor, even if the multi or free record is
    // present.
    m_gachaType = single ? static_cast<GachaType>(single->get_GachaDataID()) : GachaType::GachaTypeHonor;
}

// Judges by cost, not by m_gachaType. The first record present decides, in the order single,
// multi, free, so a single record costing 0 gives false even when the multi record has a premium
// cost.
bool GachaToken::IsPremium()
{
    Ref<Gacha> first = m_singleGacha ? m_singleGacha : m_multiGacha ? m_multiGacha : m_freeGacha;
    return first && first->get_PremiumCurrencyCost() > 0;
}

// Looks only at the single record, and 3 is the value registered for GachaTypeEpic. A token
// without a single record is never epic.
bool GachaToken::IsEpic()
{
    return m_singleGacha && m_singleGacha->get_GachaDataID() == 3;
}

void GachaScreenSceneHandler::ctor()
{
    VE::RiziBehaviour::ctor();
}

void GachaScreenSceneHandler::Awake()
{
    // The effect objects are found under the portal root by name when the scene
    // does not wire them.
    if (!m_portalFX)
        m_portalFX = objrt::New<PortalFX>();
    // The PortalFX holder is created before this test, so it exists even when the scene has no
    // portal and its slots stay empty.
    if (!Alive(m_portalObj))
        return;
    // Fills a slot only if it has no live object, so an object already set wins over the name
    // search. A name that is not found leaves the slot as it was.
    auto find = [&](Ref<VE::GameObject>& slot, const char* name) {
        if (Alive(slot))
            return;
        if (Ref<VE::Transform> child = m_portalObj->get_transform()->Find(Text(name)); Alive(child))
            slot = child->get_gameObject();
    };
    find(m_portalFX->shakeCameraObject, "ShakeCamera");
    find(m_portalFX->initPortal, "InitPortal");
    find(m_portalFX->chestObject, "Chest");
    find(m_portalFX->whiteObject, "White");
}

void GachaScreenSceneHandler::Start()
{
    InitGachaScreen();
}

// Subscribes the screen to the other layers' static events. Those events outlive the screen, so
// each handler added here has to be removed in OnDisable.
void GachaScreenSceneHandler::OnEnable()
{
    using Self = GachaScreenSceneHandler;
    // Binds a member function to this screen as a delegate, which keeps a reference to the screen
    // while it is subscribed.
    auto make = [this](void (Self::*handler)(Args)) { return objrt::NewDelegate<UlviAction>(Ref<Self>(this), handler); };
    // The delegates are kept so that OnDisable can remove the very ones that were added. An index
    // here has to mean the same event in both methods.
    m_subscriptions = objrt::Array<Ref<UlviAction>>::New(8);
    auto& s = *m_subscriptions;
    s[0] = make(&Self::backButtonClicekd);
    s[1] = make(&Self::OnGachaTypeSelected);
    s[2] = make(&Self::OnGachaContinueClicked);
    s[3] = make(&Self::OnGachaPurchaseMore);
    s[4] = make(&Self::OnGachaSummonPopupBack);
    s[5] = make(&Self::OnGachaSummonClicked);
    s[6] = make(&Self::OnRefreshGachaTimer);
    // Slots 6 and 7 use the same handler but belong to different events: the summon popup's timer
    // and the type layer's timer both ask for a fresh list.
    s[7] = make(&Self::OnRefreshGachaTimer);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, s[0]);
    objrt::AddHandler(GachaTypeSelectLayerHandler::S().OnGachaSelected, s[1]);
    objrt::AddHandler(GachaUnitDetailHandler::S().OnCloseEvent, s[2]);
    objrt::AddHandler(GachaUnitDetailHandler::S().OnGachaPurchaseMoreEvent, s[3]);
    objrt::AddHandler(GachaSummonPopup::S().OnGachaSummonPopupBackEvent, s[4]);
    objrt::AddHandler(GachaSummonPopup::S().OnGachaSummonClickedEvent, s[5]);
    objrt::AddHandler(GachaSummonPopup::S().OnRefreshGachaTimerEvent, s[6]);
    objrt::AddHandler(GachaTypeSelectLayerHandler::S().OnRefreshGachaTimerEvent, s[7]);
}

// Undoes OnEnable slot by slot. The null test covers a call with nothing subscribed, and clearing
// the array at the end makes a second call do nothing.
void GachaScreenSceneHandler::OnDisable()
{
    if (!m_subscriptions)
        return;
    auto& s = *m_subscriptions;
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, s[0]);
    objrt::RemoveHandler(GachaTypeSelectLayerHandler::S().OnGachaSelected, s[1]);
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnCloseEvent, s[2]);
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnGachaPurchaseMoreEvent, s[3]);
    objrt::RemoveHandler(GachaSummonPopup::S().OnGachaSummonPopupBackEvent, s[4]);
    objrt::RemoveHandler(GachaSummonPopup::S().OnGachaSummonClickedEvent, s[5]);
    objrt::RemoveHandler(GachaSummonPopup::S().OnRefreshGachaTimerEvent, s[6]);
    objrt::RemoveHandler(GachaTypeSelectLayerHandler::S().OnRefreshGachaTimerEvent, s[7]);
    m_subscriptions = nullptr;
}

// Brings the screen back to choosing a type. It is used at the start, by the back button, after a
// summon is closed and after a failed summon.
void GachaScreenSceneHandler::InitGachaScreen()
{
    Popups()->ShowSideMenu(false);
    const bool notAvailable = UlviBase::UlviBaseUtilities::IsNetworkNotAvailable();
    // Both a network and a player are needed, because the fetched list is read back from the
    // player. If either is missing, the connection popup is shown and nothing is fetched.
    if (!notAvailable && CurrentPlayer())
        VantaExtensions::CoroutineExtensions::StartTask(this, InitGachaData());
    else
    {
        D::Error(Text(std::string("NETWORK AVAILABLE? : ") + (notAvailable ? "True" : "False")), false);
        showConnectionErrorPopup();
    }
    // The flags are cleared on both branches. m_bGachaTypeSelected in particular must become
    // false, or OnGachaTypeSelected would ignore the next choice.
    m_isPurchaseGachaAgain = false;
    m_bGachaTypeSelected = false;
    if (Alive(m_portalObj))
        m_portalObj->SetActive(true);
    HideAllFX();
    ResetAllFx();
}

// Copies the dictionary's values into a list and drops the keys. Null data or a null dictionary
// gives an empty list, not null, so callers can pass the result on directly.
Ref<GachaScreenSceneHandler::GachaList> GachaScreenSceneHandler::ListValues(Ref<GachaData> data)
{
    Ref<GachaList> list = objrt::New<GachaList>();
    if (data && data->gacha_list)
        for (auto entry : *data->gacha_list)
            list->Add(entry.value);
    return list;
}

// Fetches the list of summons and opens the type layer with it. The blocking object is on during
// the fetch and goes off only once the layer has been requested.
objrt::Coro GachaScreenSceneHandler::InitGachaData()
{
    SetBlocking(true);
    Ref<UlviBase::Task> fetch =
        VantaExtensions::CoroutineExtensions::StartTask(this, UlviBase::Service::Get<UpdateService>()->GetGachaList());
    // The stored list is read only after this wait; read earlier, it would be missing or left from
    // a previous fetch.
    co_yield fetch->get_UntilDone();
    m_gachaData = StoredGachaData();
    if (!m_gachaData || !m_gachaData->gacha_list || m_gachaData->gacha_list->get_Count() < 1)
    {
        // The tutorial's summon finding no server: the connection popup's Retry asks again,
        // the summon waiting under it.
        if (UlviBase::Service::Get<UpdateService>()->get_GachaListUnanswered() && !TutorialService::isTutorialCompleted())
        {
            // The delegate holds a reference of its own, since it may run long after this
            // coroutine has ended. The reference keeps the handle valid but not the scene object,
            // hence the Alive test before the fetch starts again.
            Ref<GachaScreenSceneHandler> self(this);
            ConnectionRetry::Offer("the summons' list", objrt::NewDelegate<UlviAction>([self](Args) {
                                       if (Alive(self))
                                           VantaExtensions::CoroutineExtensions::StartTask(self, self->InitGachaData());
                                   }));
            co_return;
        }
        ShowGachaNotAvailablePopup();
        co_return;
    }
    GachaFeaturedHeroIcon::S().gachaData = m_gachaData;
    for (auto entry : *m_gachaData->gacha_list)
    {
        // An entry may have a null record; it is then logged with amount 0 and id 0 instead of
        // being read.
        Ref<Gacha> gacha = entry.value;
        D::Warn(Text(" gacha data key " + objrt::ToUtf8(entry.key) + " gacha value card amount  " +
                     std::to_string(gacha ? gacha->get_CardAmount() : 0) + " gacha value id " +
                     std::to_string(gacha ? gacha->get_GachaDataID() : 0)),
                false);
    }
    Popups()->ShowGachaTypeSelectLayer(ListValues(m_gachaData));
    SetBlocking(false);
}

// Refreshes the list while a layer is already open. Unlike InitGachaData it opens no layer, but
// sends the rebuilt token to listeners through UpdateGachaToken.
objrt::Coro GachaScreenSceneHandler::FetchGachaResponseFromServer()
{
    SetBlocking(true);
    Ref<UlviBase::Task> fetch =
        VantaExtensions::CoroutineExtensions::StartTask(this, UlviBase::Service::Get<UpdateService>()->GetGachaList());
    co_yield fetch->get_UntilDone();
    m_gachaData = StoredGachaData();
    const bool empty = !m_gachaData || !m_gachaData->gacha_list || m_gachaData->gacha_list->get_Count() < 1;
    // When the maintenance error is already on show, an empty list does not raise a second popup.
    // The code then continues with possibly null data, which is why m_gachaData is tested again
    // after blocking is switched off.
    if (!PopupService::IsMaintenanceErrorShown() && empty)
    {
        ShowGachaNotAvailablePopup();
        co_return;
    }
    GachaFeaturedHeroIcon::S().gachaData = m_gachaData;
    SetBlocking(false);
    if (!m_gachaData)
        co_return;
    UpdateGachaToken(ListValues(m_gachaData));
}

// Acts only after a type has been chosen, when going back means returning to the type list. Before
// that the press has no effect in this method.
void GachaScreenSceneHandler::backButtonClicekd(Args)
{
    if (m_bGachaTypeSelected)
        InitGachaScreen();
}

void GachaScreenSceneHandler::OnGachaContinueClicked(Args)
{
    InitGachaScreen();
}

void GachaScreenSceneHandler::OnGachaSummonPopupBack(Args)
{
    InitGachaScreen();
}

// Takes the token from the second argument; the first is not read. A missing token is stored as
// null, with honor as the type.
void GachaScreenSceneHandler::OnGachaTypeSelected(Args args)
{
    // The flag works as a latch: a second tap cannot start another portal transition until
    // InitGachaScreen clears it.
    if (m_bGachaTypeSelected)
        return;
    Ref<GachaToken> token = args && args->Length() > 1 ? (*args)[1].As<GachaToken>() : nullptr;
    m_bGachaTypeSelected = true;
    m_selectedGachaToken = token;
    m_selectedGachaType = token ? token->get_gachaType() : GachaType::GachaTypeHonor;
    CleanUnitObj();
    VantaExtensions::CoroutineExtensions::StartTask(this, GoToSummonPortal());
}

void GachaScreenSceneHandler::GoToSummonScreen()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, GoToSummonPortal());
}

void GachaScreenSceneHandler::OnRefreshGachaTimer(Args)
{
    D::Log(Text("Fetching gacha data from server!"), false);
    VantaExtensions::CoroutineExtensions::StartTask(this, FetchGachaResponseFromServer());
}

// Rebuilds the tokens from the fresh records by their fixed ids and announces the one for the type
// now selected. An id missing from the list leaves a null record in its token.
void GachaScreenSceneHandler::UpdateGachaToken(Ref<GachaList> gachaList)
{
    Ref<GachaToken> regular = objrt::New<GachaToken>(FindGacha(gachaList, kRegularSingleId),
                                                     FindGacha(gachaList, kRegularMultiId),
                                                     FindGacha(gachaList, kRegularFreeId));
    Ref<GachaToken> premium = objrt::New<GachaToken>(FindGacha(gachaList, kPremiumSingleId),
                                                     FindGacha(gachaList, kPremiumMultiId),
                                                     FindGacha(gachaList, kPremiumFreeId));
    Ref<GachaToken> token = nullptr;
    // Only premium and honor have tokens here. For another selected type the method returns before
    // the event, so listeners hear nothing.
    if (m_selectedGachaType == GachaType::GachaTypePremium)
        token = premium;
    else if (m_selectedGachaType == GachaType::GachaTypeHonor)
        token = regular;
    else
        return;
    // Listeners get the token first and the type second, boxed as an int32. With premium selected
    // the arguments are the premium token and 2.
    Args args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = token;
    (*args)[1] = objrt::Box(static_cast<int32_t>(m_selectedGachaType));
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnGachaResponseDataFetchedEvent, args);
}

// Registered as static, so it works without a screen instance. The action is created on first use
// and then kept in the statics, and it leads to the main screen.
void GachaScreenSceneHandler::ShowGachaNotAvailablePopup()
{
    DestroyBlocking();
    if (!S().s_notAvailableAction)
        S().s_notAvailableAction = objrt::NewDelegate<UlviAction>(&BackHome);
    Popups()->ShowGeneralInfoPopup(Text("GACHA_ERROR_TITLE"), Text("GACHA_NOT_AVAILABLE_TEXT"), String::Empty(), true,
                                   S().s_notAvailableAction, true);
}

// Used when there is no network or no player. Its action, cached like the one for an unavailable
// summon, leads to the main screen and does not retry.
void GachaScreenSceneHandler::showConnectionErrorPopup()
{
    D::Error(Text("Connection Error Popup!"), false);
    DestroyBlocking();
    if (!S().s_connectionErrorAction)
        S().s_connectionErrorAction = objrt::NewDelegate<UlviAction>(&BackHome);
    Popups()->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_TEXT"), nullptr),
                                   SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), nullptr),
                                   String::Empty(), true, S().s_connectionErrorAction, false);
}

// ---- Summon request, answer and content ----

void GachaScreenSceneHandler::OnGachaSummonClicked(Args args)
{
    // The event carries four values in a fixed order: animation type as an int32 (0 single, 1
    // multiple), free flag, chosen record, and the record for the next summon. Shorter arguments
    // are ignored before any field changes.
    if (!args || args->Length() < 4)
        return;
    m_multipleGachaType = static_cast<GachaAnimationType>(objrt::Unbox<int32_t>((*args)[0]));
    m_isSelectedGachaFree = objrt::Unbox<bool>((*args)[1]);
    m_selectedGacha = (*args)[2].As<Gacha>();
    m_nextSummonGacha = (*args)[3].As<Gacha>();
    DoNormalGachaCall();
}

// Repeats a summon from the detail layer. Only the free flag and the record arrive, so
// m_multipleGachaType and m_nextSummonGacha keep the values of the earlier summon.
void GachaScreenSceneHandler::OnGachaPurchaseMore(Args args)
{
    if (!args || args->Length() < 2)
        return;
    m_isSelectedGachaFree = objrt::Unbox<bool>((*args)[0]);
    m_selectedGacha = (*args)[1].As<Gacha>();
    // Stays set until InitGachaScreen clears it, and so marks the whole repeated summon.
    m_isPurchaseGachaAgain = true;
    DoNormalGachaCall();
}

// Sends the summon held in m_selectedGacha, so the callers set the fields first. The answer comes
// back through DoGachaResponse.
void GachaScreenSceneHandler::DoNormalGachaCall()
{
    Ref<PopupService> popups = Popups();
    SetBlocking(true);
    popups->SetBlockingText(LocalizationService::GetLocalizedText(Text("GACHA_SUMMONING_TEXT"), get_gameObject()));
    Ref<GamePlayer> player = CurrentPlayer();
    // The request carries the number after the player's current one: a stored sequence of 7 is
    // sent as 8. Without a player it is 1.
    const int32_t sequence = player ? player->get_gacha_seq() : 0;
    const bool tutorialGacha = TutorialService::IsGacha_TutorialStage();
    // With no record chosen the id sent is 0, so the request is still made and its outcome is
    // handled in DoGachaResponse.
    const int32_t id = m_selectedGacha ? static_cast<int32_t>(m_selectedGacha->get_ID()) : 0;
    UlviBase::Service::Get<UlviBase::ServerService>()->DoGacha(
        id, !tutorialGacha, sequence + 1, 0,
        objrt::NewDelegate<UlviAction>(Ref<GachaScreenSceneHandler>(this), &GachaScreenSceneHandler::DoGachaResponse));
}

// Parses and checks an answer as a whole: one bad item rejects everything, so later steps never
// work with part of a result. An answer without an item list passes, and later loops test for
// that.
Ref<GachaResponse> GachaScreenSceneHandler::ReadGachaResponse(Ref<String> text)
{
    if (!text)
        return nullptr;
    Ref<GachaResponse> response = UlviBase::Json::Read<GachaResponse>(objrt::ToUtf8(text));
    if (!response)
        return nullptr;
    // The size is checked before the items are walked. Exactly 1000 items pass, 1001 do not.
    if (response->gacha_items && response->gacha_items->get_Count() > kMaxAnswerItems)
        return nullptr;
    for (int32_t i = 0; response->gacha_items && i < response->gacha_items->get_Count(); ++i)
    {
        Ref<GachaItem> item = response->gacha_items->get_Item(i);
        // Types 1 to 5 and quantities from 1 up are accepted. Ten items of which one has quantity
        // 0 therefore give null, not nine items.
        if (!item || item->get_Type() < 1 || item->get_Type() > 5 || item->get_Quantity() < 1)
            return nullptr;
    }
    return response;
}

// Lets an answer through only if the request succeeded and its decoded text passes
// ReadGachaResponse. Null stands for either failure, so DoGachaResponse looks at the response
// again to tell them apart.
Ref<GachaResponse> GachaScreenSceneHandler::AcceptGachaAnswer(Ref<UlviBase::HttpResponse> response)
{
    if (!response || !response->IsSuccess())
        return nullptr;
    Ref<String> data = response->GetDecodedResponse();
    D::Log(data ? data : String::Empty(), false);
    return ReadGachaResponse(data);
}

void GachaScreenSceneHandler::DoGachaResponse(Args args)
{
    Ref<UlviBase::HttpResponse> response =
        args && args->Length() > 0 ? (*args)[0].As<UlviBase::HttpResponse>() : nullptr;
    if (!response)
        return;
    Ref<GachaResponse> answer = AcceptGachaAnswer(response);
    Ref<GamePlayer> player = CurrentPlayer();
    if (answer && player)
    {
        // The answer has to be stored before the next task is created, because CheckGachaResources
        // takes no argument and reads it back under this key.
        player->SetOtherData(Text(GameConstant::KEY_DO_GACHA), answer);
        m_GachaFlowTaskTask = UlviBase::Task::Create(CheckGachaResources(), true);
        return;
    }
    // A failed request and an answer that is no summon result alike: nothing kept,
    // back to the type list on the button. The console says why, and the popup says
    // whether the answer came and was refused or never came.
    const bool refused = response->refused || response->IsSuccess();
    if (response->refused)
        VantaEngine::Debug::LogWarning(
            Text("The summon was not granted: the answer came and is refused: it could not be read or was too large"));
    else if (!response->IsSuccess())
    {
        Ref<String> message = response->get_Message();
        VantaEngine::Debug::LogWarning(String::NewUtf8(
            "The summon was not granted: status " + std::to_string(static_cast<int32_t>(response->get_Status())) +
            ", " + (message ? objrt::ToUtf8(message) : std::string("no message"))));
    }
    else
        VantaEngine::Debug::LogWarning(Text("The summon was not granted: the answer came and is refused: it is no summon result"));
    DestroyBlocking();
    Popups()->ShowGeneralInfoPopup(
        SqlText::LoadSqlText(Text(AnswerFailure::TitleKey(refused)), nullptr),
        SqlText::LoadSqlText(
            Text(AnswerFailure::DescriptionKey(refused)), nullptr),
        String::Empty(), true,
        objrt::NewDelegate<UlviAction>([self = Ref<GachaScreenSceneHandler>(this)](Args) { self->InitGachaScreen(); }),
        false);
}

// Gathers the master objects that the units in an answer need. Null means the answer has no unit
// items; an empty list means it has some, but no objects were found for them.
Ref<UlviBase::MetaObjectList> GachaScreenSceneHandler::ContentRecordsOf(Ref<GachaResponse> answer)
{
    using Records = System::Collections::Generic::List<Ref<MPlayerUnitData>>;
    Ref<Records> assets = objrt::New<Records>();
    Ref<GameMetaManager> manager = nullptr;
    // If the manager cannot be had, the lookups below are skipped and each unit item gets a null
    // record, so the caller still receives a list.
    try
    {
        manager = GameUtility::GetMetaManager();
    }
    catch (const objrt::ManagedException&)
    {
    }
    for (int32_t i = 0; answer && answer->gacha_items && i < answer->gacha_items->get_Count(); ++i)
    {
        Ref<GachaItem> item = answer->gacha_items->get_Item(i);
        // Only items of type 1 are looked up as units; the other accepted types add nothing to the
        // download check.
        if (!item || item->get_Type() != 1)
            continue;
        Ref<MPlayerUnitData> record = nullptr;
        if (manager)
            record = manager->GetMetaObject(static_cast<uint32_t>(item->get_ID()), Text("unit_data")).As<MPlayerUnitData>();
        // A null record is added too. The count then shows that unit items were present, and the
        // loop below skips the null.
        assets->Add(record);
    }
    if (assets->get_Count() == 0)
        return nullptr;
    // Each master object once, in order of first appearance.
    Ref<UlviBase::MetaObjectList> objects = objrt::New<UlviBase::MetaObjectList>();
    for (int32_t i = 0; i < assets->get_Count(); ++i)
    {
        Ref<MPlayerUnitData> record = assets->get_Item(i);
        if (!record)
            continue;
        Ref<UlviBase::MetaObjectList> all = record->GetAllMetaObjects();
        // Two copies of one unit, or two units sharing an object, add that object once, so it is
        // not checked for download twice.
        for (int32_t j = 0; all && j < all->get_Count(); ++j)
            if (Ref<UlviBase::MBaseObject> object = all->get_Item(j); object && !objects->Contains(object))
                objects->Add(object);
    }
    return objects;
}

// Makes sure the content for the summoned units is present before GachaFlowTask runs. With nothing
// to check or download it starts the flow itself; otherwise AllDownloadComplete does so when the
// downloads are done.
objrt::Coro GachaScreenSceneHandler::CheckGachaResources()
{
    Ref<GamePlayer> player = CurrentPlayer();
    Ref<GachaResponse> answer =
        player ? player->GetOtherData(Text(GameConstant::KEY_DO_GACHA)).As<GachaResponse>() : nullptr;
    // Replaces the handle of this task with that of the flow, so m_GachaFlowTaskTask refers to the
    // step started last.
    auto startFlow = [this] { m_GachaFlowTaskTask = UlviBase::Task::Create(GachaFlowTask(), true); };
    if (!answer)
    {
        startFlow();
        co_return;
    }
    Ref<UlviBase::MetaObjectList> objects = ContentRecordsOf(answer);
    if (!objects)
    {
        startFlow();
        co_return;
    }
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    Ref<UlviBase::Task> check = VantaExtensions::CoroutineExtensions::StartTask(
        this, resources->GetMissingResources(objects, missing, true));
    // The check fills the missing list while it runs, so the downloader may be asked for only
    // after this wait.
    co_yield check->get_UntilDone();
    m_downloader = resources->GetDownloaderForResources(missing);
    // No downloader is taken to mean that there is nothing to fetch.
    if (!m_downloader)
    {
        startFlow();
        co_return;
    }
    SetBlocking(true);
    // The delegate is set before the download starts, so that this screen receives the callbacks
    // from the first file on.
    m_downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    m_downloader->SetParallelTask(GameConstant::DLC_PARALLEL_TASK_COUNT, this);
    Ref<UlviBase::Task> downloading = m_downloader->StartDownloading(false);
    // The flow is not started after this wait. Whether it starts depends on the failure count,
    // which only AllDownloadComplete receives.
    if (downloading)
        co_yield downloading->get_UntilDone();
    DestroyBlocking();
}

// Records the version tag of each file as it arrives, so files that succeeded stay recorded even
// when others in the same batch fail.
void GachaScreenSceneHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    UlviBase::Service::Get<ResourceService>()->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

// Decides what follows a batch: with no failures the flow starts, otherwise the player may retry
// until the limit is passed.
void GachaScreenSceneHandler::AllDownloadComplete(int32_t failCount)
{
    if (failCount <= 0)
    {
        m_retryCount = 0;
        DestroyBlocking();
        m_GachaFlowTaskTask = UlviBase::Task::Create(GachaFlowTask(), true);
        return;
    }
    Ref<GachaScreenSceneHandler> self(this);
    // The count goes up with each press of Retry, and the comparison is strict. With a limit of 3,
    // for example, counts 0 to 3 still offer Retry, which makes four retries, and the fifth failed
    // batch shows the closing popup.
    if (m_retryCount > GameConstant::DLC_RETRY_COUNT)
    {
        Popups()->ShowGeneralInfoPopup(
            Text("Downloading failed"),
            Text("Please check your internet connectivity and try again later. Your Gems will be restored next time"),
            Text("CLOSE"), true,
            objrt::NewDelegate<UlviAction>([h = self](Args) {
                // The count is cleared on leaving, so a later batch begins with its full number of
                // retries.
                h->m_retryCount = 0;
                UlviBase::Service::Get<SceneService>()->EnterMainScreen(false);
            }),
            false);
        return;
    }
    Popups()->ShowGeneralInfoPopup(
        Text("OOPS"), Text("Downloading failed. Please try again to download the missing resources."), Text("RETRY"),
        true,
        objrt::NewDelegate<UlviAction>([h = self](Args) {
            // Counted on the press, not on the failure. The same downloader then repeats only its
            // failed requests, with this screen still its delegate.
            ++h->m_retryCount;
            if (h->m_downloader)
                h->m_downloader->retryFailedRequest(false);
        }),
        false);
}

// Static, so there is no screen to run the task on; the tutorial service is passed to the task in
// its place.
void GachaScreenSceneHandler::ClaimGemFromServer()
{
    Ref<TutorialService> tutorial = UlviBase::Service::Get<TutorialService>();
    UlviBase::Task::Create(tutorial, GetTutorialGem(), true);
}

// Asks the server for the tutorial gem and reports the outcome by raising exactly one of two
// events, success or failure, each with an empty argument array.
objrt::Coro GachaScreenSceneHandler::GetTutorialGem()
{
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<UlviBase::ServerService>()->GetTutorialGem(0, nullptr);
    if (task)
        co_yield task->get_UntilDone();
    // A task that could not be created and a task without a response both give null here, and both
    // take the failure path below.
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnTutorialGemClaimSuccessEvent,
                                                         objrt::Array<Ref<System::Object>>::New(0));
        co_return;
    }
    PopupService::HandleErrorMessage(response ? response->status_data : nullptr);
    Ref<String> message = response ? response->get_Message() : nullptr;
    D::Log(message ? message : String::Empty(), false);
    D::Error(Text("[GachaScreenHandler] - GetTutorialGem: " + (message ? objrt::ToUtf8(message) : std::string())), false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnTutorialGemClaimFailEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

// The numbers matter beyond this table: GachaToken casts a record's GachaDataID straight to this
// type, and IsEpic compares that id with 3.
OBJRT_REGISTER(game::GachaType, "", "GachaType")
{
    c.Enum({{"GachaTypeHonor", 1},
            {"GachaTypePremium", 2},
            {"GachaTypeEpic", 3},
            {"GachaTypeHonorEquip", 4},
            {"GachaTypePremiumEquip", 5},
            {"Max", 6}});
}

// OnGachaSummonClicked casts the int32 it receives to this type, so senders and this table have to
// agree on 0 and 1.
OBJRT_REGISTER(game::GachaAnimationType, "", "GachaAnimationType")
{
    c.Enum({{"SINGLE", 0}, {"MULTIPLE", 1}});
}

OBJRT_REGISTER(game::GachaToken, "", "GachaToken")
{
    using T = game::GachaToken;
    c.Field("m_singleGacha", &T::m_singleGacha, Public);
    c.Field("m_multiGacha", &T::m_multiGacha, Public);
    c.Field("m_freeGacha", &T::m_freeGacha, Public);
    c.Field("m_gachaType", &T::m_gachaType, Public);
    c.Ctor(&T::ctor);
    // The three record properties have no setter, while gachaType can be written. The fields
    // behind them are registered as public as well.
    c.Property("getSingleGacha", &T::get_getSingleGacha, nullptr, Public);
    c.Property("getMultiGacha", &T::get_getMultiGacha, nullptr, Public);
    c.Property("getFreeGacha", &T::get_getFreeGacha, nullptr, Public);
    c.Property("gachaType", &T::get_gachaType, &T::set_gachaType, Public);
    c.Method("IsPremium", &T::IsPremium, Public);
    c.Method("IsEpic", &T::IsEpic, Public);
}

OBJRT_REGISTER(game::PortalFX, "", "PortalFX")
{
    using T = game::PortalFX;
    c.Serializable();
    c.Field("shakeCameraObject", &T::shakeCameraObject, Public);
    c.Field("initPortal", &T::initPortal, Public);
    c.Field("chestObject", &T::chestObject, Public);
    c.Field("whiteObject", &T::whiteObject, Public);
    c.Ctor(&T::ctor);
}

// The strings are the names the runtime knows the members by, so a renamed member needs its entry
// here looked at too.
OBJRT_REGISTER(game::GachaScreenSceneHandler, "", "GachaScreenSceneHandler")
{
    using T = game::GachaScreenSceneHandler;
    // The downloader reports through this interface; its callbacks are the four methods registered
    // below as virtual.
    c.Implements<UlviBase::IMultiDownloader>();
    c.StaticField("OnGachaResponseDataFetchedEvent", &T::Statics::OnGachaResponseDataFetchedEvent, Public);
    c.StaticField("OnTutorialGemClaimSuccessEvent", &T::Statics::OnTutorialGemClaimSuccessEvent, Public);
    c.StaticField("OnTutorialGemClaimFailEvent", &T::Statics::OnTutorialGemClaimFailEvent, Public);
    c.Field("m_portalObj", &T::m_portalObj, Public);
    c.Field("m_unitRoot", &T::m_unitRoot, Public);
    c.Field("m_premiumUnitRoot", &T::m_premiumUnitRoot, Public);
    c.Field("m_unitObj", &T::m_unitObj, Private | NotSerialized);
    c.Field("m_gachaData", &T::m_gachaData, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    // Public but not serialized, so Awake creates the holder when it is null.
    c.Field("m_portalFX", &T::m_portalFX, Public | NotSerialized);
    c.Field("m_GachaFlowTaskTask", &T::m_GachaFlowTaskTask, Private | NotSerialized);
    c.Field("m_gachaAnimTask", &T::m_gachaAnimTask, Private | NotSerialized);
    c.Field("m_bGachaTypeSelected", &T::m_bGachaTypeSelected, Private | NotSerialized);
    c.Field("m_selectedGacha", &T::m_selectedGacha, Private | NotSerialized);
    c.Field("m_nextSummonGacha", &T::m_nextSummonGacha, Private | NotSerialized);
    c.Field("m_selectedGachaToken", &T::m_selectedGachaToken, Private | NotSerialized);
    c.Field("m_selectedGachaType", &T::m_selectedGachaType, Private | NotSerialized);
    c.Field("m_isSelectedGachaFree", &T::m_isSelectedGachaFree, Private | NotSerialized);
    c.Field("m_multipleGachaType", &T::m_multipleGachaType, Private | NotSerialized);
    c.Field("m_isPurchaseGachaAgain", &T::m_isPurchaseGachaAgain, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Field("m_subscriptions", &T::m_subscriptions, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitGachaScreen", &T::InitGachaScreen, Public);
    c.Method("InitGachaData", &T::InitGachaData, Private);
    c.Method("FetchGachaResponseFromServer", &T::FetchGachaResponseFromServer, Private);
    c.Method("backButtonClicekd", &T::backButtonClicekd, Private);
    c.Method("OnGachaContinueClicked", &T::OnGachaContinueClicked, Private);
    c.Method("OnGachaSummonPopupBack", &T::OnGachaSummonPopupBack, Private);
    c.Method("OnGachaTypeSelected", &T::OnGachaTypeSelected, Private);
    c.Method("GoToSummonScreen", &T::GoToSummonScreen, Public);
    c.Method("gachaTypeCancled", &T::gachaTypeCancled, Public);
    c.Method("OnRefreshGachaTimer", &T::OnRefreshGachaTimer, Private);
    c.Method("UpdateGachaToken", &T::UpdateGachaToken, Private);
    // The static entries, this one among them, can be called without a screen, so their code may
    // use only the shared statics and services.
    c.Method("ShowGachaNotAvailablePopup", &T::ShowGachaNotAvailablePopup, Public | Static);
    c.Method("showConnectionErrorPopup", &T::showConnectionErrorPopup, Private);
    c.Method("OnGachaSummonClicked", &T::OnGachaSummonClicked, Private);
    c.Method("OnGachaPurchaseMore", &T::OnGachaPurchaseMore, Private);
    c.Method("DoGachaCall", &T::DoGachaCall, Public);
    c.Method("DoNormalGachaCall", &T::DoNormalGachaCall, Private);
    c.Method("DoGachaResponse", &T::DoGachaResponse, Private);
    c.Method("CheckGachaResources", &T::CheckGachaResources, Private);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
    c.Method("ClaimGemFromServer", &T::ClaimGemFromServer, Public | Static);
    c.Method("GetTutorialGem", &T::GetTutorialGem, Private | Static);
    c.Method("GachaFlowTask", &T::GachaFlowTask, Private);
    c.Method("AddGachaUnitShard", &T::AddGachaUnitShard, Public | Static);
    c.Method("GoToSummonPortal", &T::GoToSummonPortal, Private);
    c.Method("DoScreenTransition", &T::DoScreenTransition, Private);
    c.Method("ResetAllFx", &T::ResetAllFx, Private);
    c.Method("HideAllFX", &T::HideAllFX, Private);
    c.Method("ShowGachaAnimation", &T::ShowGachaAnimation, Private);
    c.Method("ShowNormalGachaAnimation", &T::ShowNormalGachaAnimation, Private);
    c.Method("ShowPortalAnimation", &T::ShowPortalAnimation, Private);
    c.Method("PlayPortalAnimation", &T::PlayPortalAnimation, Public | Static);
    c.Method("StopPortalAnimation", &T::StopPortalAnimation, Public | Static);
    c.Method("showUnit", &T::showUnit, Public);
    c.Method("CleanUnitObj", &T::CleanUnitObj, Private);
}

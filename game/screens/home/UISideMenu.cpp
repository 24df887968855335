/*
 * Runs the side menu as two cooperating components: UIMenuDrop animates the list and switches its
 * colliders, while UISideMenu listens to the drop's static open and close events. A loop begun in
 * Start refreshes four kept notification states, and opening the menu paints the button badges
 * from those states. The button handlers clear popups and the drop, then open a layer directly or,
 * for the two achievement lists, after a server fetch. Three smaller components set captions, fill
 * a unit's status bar and switch tabs, and the closing blocks register the classes and their
 * members by name.
 */
#include "game/screens/home/UISideMenu.h"
#include "game/base/ServerText.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/online/GameServerService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/ScreenReport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIRoot.h"
#include "game/widgets/WidgetTools.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/UIWidget.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Tolerates a reference that is not alive, so callers can pass scene objects that were left
// unassigned without testing them first.
void SetActive(const Ref<VE::GameObject>& go, bool active)
{
    if (Alive(go))
        go->SetActive(active);
}


// Green is the fallback here, so None would also pick the green sprite. That never shows because
// the caller has already switched the icon off for None.
void Indicator(const Ref<VE::GameObject>& icon, NotifType type)
{
    if (!Alive(icon))
        return;
    if (Ref<UISprite> sprite = icon->GetComponentInChildren<UISprite>(); Alive(sprite))
        VantaExtensions::GeneralExtensions::SetSprite(
            sprite, String::NewUtf8(type == NotifType::Red ? "indicator_red" : "indicator_green"), false, 0);
}

void HideStatusLayer()
{
    if (Ref<PopupService> popups = Popups())
        SetActive(popups->GetShowStatusLayerObj(), false);
}

// The unit lists' badge over all owned units: green over red over none.
NotifType UnitNotification(const Ref<GamePlayer>& player)
{
    // Starting from None makes the fold neutral: units reporting Red, None, Green give Red, Red,
    // Green in turn. A missing player or unit table skips the loop and leaves None.
    NotifType result = NotifType::None;
    auto units = player && player->units ? player->units->get_Values() : nullptr;
    for (int32_t i = 0; units && i < units->get_Count(); ++i)
        if (Ref<Unit> unit = units->get_Item(i))
            result = UISideMenu::GetGreaterNotifType(result, unit->GetNotifType());
    return result;
}
}

// The flag has to start true, since every button handler returns early while it is false and
// SetMenuEnable may not have been called yet.
void UISideMenu::ctor()
{
    VE::RiziBehaviour::ctor();
    m_isMenuEnable = true;
}

void UISideMenu::Awake()
{
    SetActive(m_blocker, false);
    // Hands this menu to the popup service, which gives other screens a way to reach it.
    if (Ref<PopupService> popups = Popups())
        popups->set_UISideMenu(this);
    // Pairs each button with its text key. A button that is not assigned, or that has no label
    // beneath it, is passed over, so a layout may leave some out.
    const std::pair<Ref<VE::GameObject>, const char*> captions[] = {
        {m_unitButton, "UNIT_TEXT"},         {m_storageButton, "STORAGE_TEXT"}, {m_blacksmithButton, "CRAFT_TEXT"},
        {m_dailyQuestButton, "DAILY_TEXT"}, {m_achievementButton, "TROPHY_TEXT"}};
    for (const auto& [button, key] : captions)
        if (Alive(button))
            if (Ref<UILabel> label = button->GetComponentInChildren<UILabel>(); VE::Object::op_Implicit(label))
                VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
    // The toggle's own caption reads in the chosen language too.
    if (Alive(m_menuDrop))
        if (Ref<UILabel> label = m_menuDrop->GetComponentInChildren<UILabel>(); VE::Object::op_Implicit(label))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8("MENU_TEXT"), false, nullptr);
}

void UISideMenu::Start()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(ConstantUpdate()));
}

void UISideMenu::OnEnable()
{
    // These delegates are static, so an enabled menu hears every UIMenuDrop open or close, not
    // just its own m_menuDrop. Each handler added here needs its counterpart in OnDisable;
    // otherwise a disabled menu would still be called, and enabling it again would add the handler
    // a second time.
    objrt::AddHandler(UIMenuDrop::S().OnOpenMenuEvent, objrt::NewDelegate<UlviAction>(this, &UISideMenu::OnOpenMenuEvent));
    objrt::AddHandler(UIMenuDrop::S().OnCloseMenuEvent,
                      objrt::NewDelegate<UlviAction>(this, &UISideMenu::OnCloseMenuEvent));
    objrt::AddHandler(AchievementLayerHandler::S().OnAchievementOnGoingClick,
                      objrt::NewDelegate<UlviAction>(this, &UISideMenu::OnGoingClick));
}

void UISideMenu::OnDisable()
{
    // Removal builds new delegates, so it finds the old ones by target and method. Both must stay
    // identical to those passed in OnEnable.
    objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent,
                         objrt::NewDelegate<UlviAction>(this, &UISideMenu::OnOpenMenuEvent));
    objrt::RemoveHandler(UIMenuDrop::S().OnCloseMenuEvent,
                         objrt::NewDelegate<UlviAction>(this, &UISideMenu::OnCloseMenuEvent));
    objrt::RemoveHandler(AchievementLayerHandler::S().OnAchievementOnGoingClick,
                         objrt::NewDelegate<UlviAction>(this, &UISideMenu::OnGoingClick));
}

Ref<VE::GameObject> UISideMenu::get_GetMenuButton()
{
    return Alive(m_menuDrop) ? m_menuDrop->get_gameObject() : nullptr;
}

// The flag matters beyond hiding the object: OnUnitClicked is also reached through OnGoingClick,
// without a tap on the menu, and the flag stops that route too.
void UISideMenu::SetMenuEnable(bool isEnable)
{
    m_isMenuEnable = isEnable;
    get_gameObject()->SetActive(isEnable);
}

// Closing the drop raises its close event at once, so the blocker and the badges are already
// hidden when the caller opens its layer. The popups reference must not be null.
void UISideMenu::CloseForLayer(const Ref<PopupService>& popups)
{
    popups->CloseAllPopups();
    if (Alive(m_menuDrop))
        m_menuDrop->CloseMenuDrop();
    HideStatusLayer();
}

// Daily and trophy lists share this path and the same server request. The list type is only
// carried along to choose what the layer shows, and the layer opens later, when the coroutine has
// a successful reply.
void UISideMenu::ShowAchievements(ACHIEVEMENT_LIST_TYPE listType)
{
    if (Alive(m_menuDrop))
        m_menuDrop->CloseMenuDrop();
    Popups()->CloseSideMenuPopup();
    VantaExtensions::CoroutineExtensions::StartTask(
        this, Ref<System::Collections::IEnumerator>(FetchDataAndShowAchievements(listType)));
}

void UISideMenu::OnUnitClicked()
{
    if (!m_isMenuEnable)
        return;
    Ref<PopupService> popups = Popups();
    CloseForLayer(popups);
    popups->ShowSquadMenu();
}

void UISideMenu::OnStorageClicked()
{
    if (!m_isMenuEnable)
        return;
    Ref<PopupService> popups = Popups();
    HideStatusLayer();
    CloseForLayer(popups);
    popups->ShowItemHouseLayer();
}

void UISideMenu::OnBlacksmithClicked()
{
    if (!m_isMenuEnable)
        return;
    Ref<PopupService> popups = Popups();
    CloseForLayer(popups);
    popups->ShowBlackSmithLayer();
}

void UISideMenu::OnDailyQuestClicked()
{
    if (!m_isMenuEnable)
        return;
    ShowAchievements(ACHIEVEMENT_LIST_TYPE::DAILY);
}

void UISideMenu::OnTrophyClicked()
{
    if (!m_isMenuEnable)
        return;
    ShowAchievements(ACHIEVEMENT_LIST_TYPE::TROPHIES);
}

void UISideMenu::OnCloseMenuClicked()
{
    if (m_isMenuEnable && Alive(m_menuDrop))
        m_menuDrop->CloseMenuDrop();
}

void UISideMenu::OnOpenMenuEvent(Args)
{
    // The blocker is needed only when a popup lies open together with the menu; with no popup it
    // stays as it was, which is hidden after Awake or a close.
    if (Ref<PopupService> popups = Popups(); popups && popups->HasPopup())
        SetActive(m_blocker, true);
    ShowAndUpdateIconsAccordingToNotifType();
}

// Hides the badges immediately rather than with the fade. The arrow's combined indicator is left
// alone, so it still tells of pending items while the menu is closed.
void UISideMenu::OnCloseMenuEvent(Args)
{
    SetActive(m_blocker, false);
    for (const Ref<VE::GameObject>& icon : {m_unitNotifIcon, m_blacksmithNotifIcon, m_dailyNotifIcon, m_achivementNotifIcon})
        SetActive(icon, false);
}

// The achievement type travels in the second argument; the first is not read. An argument array
// that is null, shorter than two or holding null there is ignored.
void UISideMenu::OnGoingClick(Args args)
{
    if (!args || args->Length() < 2 || !(*args)[1])
        return;
    Ref<System::Object> value = (*args)[1];
    int32_t type = 0;
    // The value may arrive boxed as the enum or as a plain int32. The class is compared before
    // unboxing because each box must be opened as its own type, and any other class ends the call.
    if (value->klass() == objrt::ClassOf<AchievementType>())
        type = static_cast<int32_t>(objrt::Unbox<AchievementType>(value));
    else if (value->klass() == objrt::ClassOf<int32_t>())
        type = objrt::Unbox<int32_t>(value);
    else
        return;
    switch (static_cast<AchievementType>(type))
    {
    // The listed types all concern units and lead to the squad menu, through the same enable check
    // as a tap. Other types do nothing here.
    case AchievementType::AnyUnitReachAtLevel:
    case AchievementType::FirstTierUnit:
    case AchievementType::SquadOfElement:
    case AchievementType::AnyUnitSkillLevelTimes:
    case AchievementType::AnyUnitSkillReachLevel:
    case AchievementType::AnyUnitLevelTimes: OnUnitClicked(); break;
    default: break;
    }
}

// Green outranks Red, and Red outranks None. The order is spelled out instead of comparing enum
// values, so it does not depend on how NotifType is numbered. Red with None gives Red; Red with
// Green gives Green, whichever comes first.
NotifType UISideMenu::GetGreaterNotifType(NotifType a, NotifType b)
{
    if (a == NotifType::Green || b == NotifType::Green)
        return NotifType::Green;
    if (a == NotifType::Red || b == NotifType::Red)
        return NotifType::Red;
    return NotifType::None;
}

NotifType UISideMenu::checkBlackSmithForNotifications()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<GameMetaManager> meta = GameUtility::GetMetaManager();
    if (!player || !meta)
        return NotifType::None;
    Ref<UlviBase::MBaseObject> record = nullptr;
    try
    {
        // A failed lookup counts as no notification. Without the catch, the exception would travel
        // up through CheckAndUpdateNotifications into the polling coroutine.
        record = meta->GetMetaObject(1, String::NewUtf8("buildings"));
    }
    catch (const objrt::ManagedException&)
    {
        return NotifType::None;
    }
    // A record of another type becomes null in the cast and ends as None, as does a player who has
    // no matching crafting building.
    Ref<MCraftingBuilding> crafting = record.As<MCraftingBuilding>();
    if (!crafting)
        return NotifType::None;
    Ref<CraftingBuilding> building = player->GetCraftingBuilding(crafting);
    return building ? building->getBuildingNotification() : NotifType::None;
}

// Yields Green or None but never Red, which is why the badge code shows this icon without choosing
// a sprite for it. The trophy check below follows the same rule with its own category.
NotifType UISideMenu::checkDailyForNotifications()
{
    Ref<AchievementManager> achievements = GameUtility::GetAchievementManager();
    return achievements && achievements->isThereFinishedUnclaimedAchviements(AchievementCategory::Daily)
               ? NotifType::Green
               : NotifType::None;
}

NotifType UISideMenu::checkAchievementForNotificaitons()
{
    Ref<AchievementManager> achievements = GameUtility::GetAchievementManager();
    return achievements && achievements->isThereFinishedUnclaimedAchviements(AchievementCategory::OneTime)
               ? NotifType::Green
               : NotifType::None;
}

// All four states are stored before the arrow is tested, so the button badges stay current even in
// a layout without an arrow icon. With Red units, a None blacksmith, Green daily and None
// trophies, the combined state is Green and the arrow shows the green sprite.
void UISideMenu::CheckAndUpdateNotifications()
{
    m_unitNotifType = UnitNotification(GameUtility::GetGamePlayer());
    m_blacksmithNotifType = checkBlackSmithForNotifications();
    m_dailyNotifType = checkDailyForNotifications();
    m_achivementNotifType = checkAchievementForNotificaitons();
    const NotifType all = GetGreaterNotifType(GetGreaterNotifType(m_unitNotifType, m_blacksmithNotifType),
                                              GetGreaterNotifType(m_dailyNotifType, m_achivementNotifType));
    if (!Alive(m_mainArrowNotifIcon))
        return;
    m_mainArrowNotifIcon->get_gameObject()->SetActive(all != NotifType::None);
    if (all != NotifType::None)
        VantaExtensions::GeneralExtensions::SetSprite(
            m_mainArrowNotifIcon, String::NewUtf8(all == NotifType::Red ? "indicator_red" : "indicator_green"), false, 0);
}

// Paints from the kept states without checking anything again, so a badge can lag behind the game
// by one polling interval.
void UISideMenu::ShowAndUpdateIconsAccordingToNotifType()
{
    SetActive(m_unitNotifIcon, m_unitNotifType != NotifType::None);
    Indicator(m_unitNotifIcon, m_unitNotifType);
    SetActive(m_blacksmithNotifIcon, m_blacksmithNotifType != NotifType::None);
    Indicator(m_blacksmithNotifIcon, m_blacksmithNotifType);
    // The daily and trophy states are Green or None, so these icons keep the sprite they were set
    // up with.
    SetActive(m_dailyNotifIcon, m_dailyNotifType == NotifType::Green);
    SetActive(m_achivementNotifIcon, m_achivementNotifType == NotifType::Green);
}

objrt::Coro UISideMenu::ConstantUpdate()
{
    // Holds a reference to the menu inside the coroutine frame, since a plain this pointer would
    // not count as one across suspensions.
    Ref<UISideMenu> self(this);
    for (;;)
    {
        // The check stands before the waits, so the states are filled on the first pass instead of
        // five seconds later. The loop has no exit of its own and lasts as long as something
        // resumes it.
        CheckAndUpdateNotifications();
        co_yield nullptr;
        co_yield objrt::New<VE::WaitForSeconds>(5.0f);
    }
}

objrt::Coro UISideMenu::FetchDataAndShowAchievements(ACHIEVEMENT_LIST_TYPE listType)
{
    Ref<UISideMenu> self(this);
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> blocking = popups ? popups->get_Blocking() : nullptr;
    // The blocking object covers the wait for the server. It is switched off as soon as the wait
    // ends, before success or failure is examined, so both outcomes appear uncovered.
    SetActive(blocking, true);
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<GameServerService>()->GetServerAchievementData(0, nullptr);
    if (task)
        co_yield task->get_UntilDone();
    SetActive(blocking, false);
    // A missing task gives a null response, which falls through to the error handling below just
    // like a failed request.
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        Ref<String> decoded = response->GetDecodedResponse();
        VE::Debug::LogDetail(String::NewUtf8("Server response for Achievement is " + UlviBase::ServerText::ForLog(decoded)));
        Ref<ServerAchievementData> data =
            decoded ? UlviBase::Json::Read<ServerAchievementData>(objrt::ToUtf8(decoded)) : nullptr;
        // An undecodable reply keeps the achievements already held, yet the layer still opens with
        // them.
        if (Ref<AchievementManager> achievements = GameUtility::GetAchievementManager(); achievements && data)
            achievements->SetServerAchievements(data);
        if (popups)
            popups->ShowAchievementLayer(listType);
        co_return;
    }
    // A reply without a status, or no reply at all, is given an UNKNOWN status so that the error
    // handler always receives an object.
    Ref<UlviBase::ResponseStatus> status =
        response && response->status_data
            ? response->status_data
            : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
    // The handler gets the first chance to deal with the status. The general connection popup
    // appears only when it returns false, so the player does not get two messages.
    if (!PopupService::HandleErrorMessage(status) && popups)
        popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(String::NewUtf8("POPUP_CONNECTION_ERROR_TEXT"), nullptr),
                                     SqlText::LoadSqlText(String::NewUtf8("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), nullptr),
                                     String::Empty(), false, nullptr, false);
}

// ---- the drop-down

void UIMenuDrop::ctor()
{
    VE::RiziBehaviour::ctor();
    m_widgetList = objrt::New<System::Collections::Generic::List<Ref<UIWidget>>>();
    m_buttonList = objrt::New<System::Collections::Generic::List<Ref<VE::GameObject>>>();
}

// Clearing first keeps a repeated call from doubling the entries. Widgets are gathered at any
// depth for the colour fade, but buttons are direct children only, because a moved child carries
// its contents along. Five children with a sprite and a label each give ten widgets and five
// buttons.
void UIMenuDrop::Awake()
{
    m_widgetList->Clear();
    m_buttonList->Clear();
    if (Alive(m_dropList))
    {
        auto widgets = m_dropList->GetComponentsInChildren<UIWidget>(true);
        for (int32_t i = 0; widgets && i < widgets->Length(); ++i)
            m_widgetList->Add((*widgets)[i]);
        Ref<VE::Transform> list = m_dropList->get_transform();
        for (int32_t i = 0; i < list->get_childCount(); ++i)
            m_buttonList->Add(list->GetChild(i)->get_gameObject());
    }
    // Starting closed goes through the normal close, so the close event is raised and the fade
    // runs during Awake as well.
    CloseMenuDrop();
}

void UIMenuDrop::OnMenuClicked()
{
    if (m_bMenuOpen)
        CloseMenuDrop();
    else
        OpenMenuDrop();
}

void UIMenuDrop::OpenMenuDrop()
{
    // Taps stay off while the rows are still moving. The background's scale tween turns them on
    // again through OnOpenMenuDone.
    SetColliders(false);
    for (int32_t i = 0; i < m_widgetList->get_Count(); ++i)
        AnimateColor(m_widgetList->get_Item(i));
    // Each row starts at height zero and slides to its own place, which makes the list appear to
    // unroll from the top.
    for (int32_t i = 0; i < m_buttonList->get_Count(); ++i)
        AnimatePosition(m_buttonList->get_Item(i), false, 0.0f);
    if (Alive(m_imgBackground))
    {
        AnimateColor(m_imgBackground);
        AnimateScale(m_imgBackground, false);
    }
    else
        OnOpenMenuDone(nullptr);
    if (Alive(m_btnDropArrow))
        VantaExtensions::GeneralExtensions::SetSprite(m_btnDropArrow, String::NewUtf8("btn_drop_down_active"), false, 0);
    // Set before the event is raised, so handlers already see the menu as open.
    m_bMenuOpen = true;
    if (Ref<UlviAction> opened = S().OnOpenMenuEvent)
        opened->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// Does not test whether the menu is open, so closing a closed menu raises the event again;
// handlers have to bear repeated calls. During the event the flag still holds its former value.
void UIMenuDrop::CloseMenuDrop()
{
    if (Ref<UlviAction> closed = S().OnCloseMenuEvent)
        closed->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    // Only alpha is driven to zero and the widget's colour is kept. Widgets on inactive objects
    // are skipped, as there is nothing visible to fade.
    auto fade = [](const Ref<UIWidget>& widget) {
        if (!Alive(widget) || !widget->get_gameObject()->get_activeInHierarchy())
            return;
        VE::Color to = widget->get_color();
        to.a = 0.0f;
        if (Ref<TweenColor> tween = TweenColor::Begin(widget->get_gameObject(), S().animSpeed, to))
            tween->method = UITweener::Method::EaseOut;
    };
    if (Alive(m_dropList))
    {
        auto widgets = m_dropList->GetComponentsInChildren<UIWidget>();
        for (int32_t i = 0; widgets && i < widgets->Length(); ++i)
            fade((*widgets)[i]);
    }
    fade(m_imgBackground);
    // The faded buttons stay active in the scene, so without this the invisible list would go on
    // taking taps.
    SetColliders(false);
    if (Alive(m_btnDropArrow))
        VantaExtensions::GeneralExtensions::SetSprite(m_btnDropArrow, String::NewUtf8("btn_drop_down"), false, 0);
    m_bMenuOpen = false;
}

// Reaches only colliders under m_dropList. The toggle button must therefore sit outside that list,
// or closing the menu would disable the very button that opens it.
void UIMenuDrop::SetColliders(bool enabled)
{
    if (!Alive(m_dropList))
        return;
    auto colliders = m_dropList->GetComponentsInChildren<VE::Collider>(true);
    for (int32_t i = 0; colliders && i < colliders->Length(); ++i)
        (*colliders)[i]->set_enabled(enabled);
}

// Both ends are set explicitly, from transparent white to opaque white, so a widget faded out by
// the last close returns fully. Any tint of its own is replaced by white.
void UIMenuDrop::AnimateColor(Ref<UIWidget> widget)
{
    if (!Alive(widget))
        return;
    widget->set_color(VE::Color(1, 1, 1, 0));
    if (Ref<TweenColor> tween = TweenColor::Begin(widget->get_gameObject(), S().animSpeed, VE::Color(1, 1, 1, 1)))
        tween->method = UITweener::Method::EaseOut;
}

void UIMenuDrop::AnimatePosition(Ref<VE::GameObject> go, bool useGivenStart, float startY)
{
    if (!Alive(go))
        return;
    Ref<VE::Transform> t = go->get_transform();
    // The resting place is read before the row is moved, since it is the tween's target. A row at
    // height -120 with no given start jumps to 0 and slides back to -120; x and z do not change.
    const VE::Vector3 own = t->get_localPosition();
    t->set_localPosition(VE::Vector3(own.x, useGivenStart ? startY : 0.0f, own.z));
    if (Ref<TweenPosition> tween = TweenPosition::Begin(go, S().animSpeed, own))
        tween->method = UITweener::Method::EaseOut;
}

void UIMenuDrop::AnimateScale(Ref<UIWidget> widget, bool alsoMove)
{
    if (!Alive(widget))
        return;
    Ref<VE::Transform> t = widget->get_transform();
    const VE::Vector3 scale = t->get_localScale();
    const VE::Vector3 at = t->get_localPosition();
    // Starts almost flat instead of at zero height and grows to the scale read above.
    t->set_localScale(VE::Vector3(scale.x, 0.01f, scale.z));
    if (Ref<TweenScale> tween = TweenScale::Begin(widget->get_gameObject(), S().animSpeed, scale))
    {
        tween->method = UITweener::Method::EaseOut;
        // This callback ends the unroll, so the widget passed here decides when the list can be
        // tapped.
        tween->onFinished = objrt::NewDelegate<UITweener::OnFinished>(this, &UIMenuDrop::OnOpenMenuDone);
    }
    if (alsoMove)
    {
        // Shifts the start so that the widget grows while moving into place. With a height of 100
        // and a vertical scale of 40 it starts at 60.01 and rises to 100.
        t->set_localPosition(VE::Vector3(at.x, at.y - scale.y + 0.01f, at.z));
        if (Ref<TweenPosition> move = TweenPosition::Begin(widget->get_gameObject(), S().animSpeed, at))
            move->method = UITweener::Method::EaseOut;
    }
}

void UIMenuDrop::OnOpenMenuDone(Ref<UITweener>)
{
    // The tween can finish after the player has closed the menu again. Returning here keeps the
    // colliders of the faded list off.
    if (!m_bMenuOpen)
        return;
    SetColliders(true);
    // The list has unrolled: the side menu's line of what it shows, for the side menu's own
    // interface root (the level's camera holds it beside the home screen's).
    Ref<UIRoot> root = WidgetTools::FindInParents<UIRoot>(get_gameObject());
    // With no UIRoot among the parents, the object of the topmost transform is reported instead.
    ScreenReport::Schedule(root ? root->get_gameObject() : get_transform()->get_root()->get_gameObject(), "SideMenu");
}

// ---- the small home components

void UINavigationLayer::Start()
{
    // Every label under this layer receives the same unit caption, so a label with other text must
    // not be placed beneath it.
    auto labels = GetComponentsInChildren<UILabel>(true);
    for (int32_t i = 0; labels && i < labels->Length(); ++i)
        if (Alive((*labels)[i]))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText((*labels)[i], String::NewUtf8("UNIT_TEXT"), false,
                                                                  nullptr);
}

void UINavigationLayer::OnUnitButtonPressed(Ref<VE::GameObject>)
{
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterUnitScreen(true);
}

// Choosing a unit also brings both bars into view. Their values are left as they were, so SetHP
// and SetMP have to follow for a new unit.
void UIStatusBar_Unit::SetUnitIcon(uint32_t unitId)
{
    if (Alive(m_sliderHP))
        m_sliderHP->get_gameObject()->SetActive(true);
    if (Alive(m_sliderMP))
        m_sliderMP->get_gameObject()->SetActive(true);
    if (Alive(m_imgUnit))
        MorvaCommon::SetUnitIconTexture(m_imgUnit, unitId, false);
}

void UIStatusBar_Unit::SetHP(float value)
{
    if (Alive(m_sliderHP))
        m_sliderHP->set_sliderValue(value);
}

void UIStatusBar_Unit::SetMP(float value)
{
    if (Alive(m_sliderMP))
        m_sliderMP->set_sliderValue(value);
}

// Pages and tabs are parallel arrays, so an entry must hold the same place in both, and the click
// handlers pass that place. Select(1) shows the reward page with its tab selected and hides the
// other two. An index outside 0 to 2 would hide all pages.
void UITournament::Select(int index)
{
    const Ref<VE::GameObject> pages[] = {m_panelTournament, m_panelReward, m_panelLeaderboard};
    const Ref<UISprite> tabs[] = {m_imgTournamentButton, m_imgRewardButton, m_imgLeaderboardButton};
    for (int i = 0; i < 3; ++i)
    {
        SetActive(pages[i], i == index);
        if (Alive(tabs[i]))
            VantaExtensions::GeneralExtensions::SetSprite(tabs[i], String::NewUtf8(i == index ? "tab_selected" : "tab_unselected"),
                                                          false, 0);
    }
}

void UITournament::OnTournamentButtonClicked()
{
    Select(0);
}

void UITournament::OnRewardButtonClicked()
{
    Select(1);
}

void UITournament::OnLeaderboardButtonClicked()
{
    Select(2);
}
}

using namespace objrt::attrs;

// The registered names are separate strings, so renaming a member in the class leaves its
// registered name unchanged. The notification states and the enable flag are marked as not
// serialized: they are set at run time, the flag by ctor.
OBJRT_REGISTER(game::UISideMenu, "", "UISideMenu")
{
    using T = game::UISideMenu;
    c.Field("m_menuDrop", &T::m_menuDrop, Public);
    c.Field("m_blocker", &T::m_blocker, Public);
    c.Field("m_menuDropArrow", &T::m_menuDropArrow, Public);
    c.Field("m_unitButton", &T::m_unitButton, Public);
    c.Field("m_storageButton", &T::m_storageButton, Public);
    c.Field("m_blacksmithButton", &T::m_blacksmithButton, Public);
    c.Field("m_dailyQuestButton", &T::m_dailyQuestButton, Public);
    c.Field("m_achievementButton", &T::m_achievementButton, Public);
    c.Field("m_unitNotifIcon", &T::m_unitNotifIcon, Public);
    c.Field("m_blacksmithNotifIcon", &T::m_blacksmithNotifIcon, Public);
    c.Field("m_dailyNotifIcon", &T::m_dailyNotifIcon, Public);
    c.Field("m_achivementNotifIcon", &T::m_achivementNotifIcon, Public);
    c.Field("m_mainArrowNotifIcon", &T::m_mainArrowNotifIcon, Public);
    c.Field("m_unitNotifType", &T::m_unitNotifType, Private | NotSerialized);
    c.Field("m_blacksmithNotifType", &T::m_blacksmithNotifType, Private | NotSerialized);
    c.Field("m_dailyNotifType", &T::m_dailyNotifType, Private | NotSerialized);
    c.Field("m_achivementNotifType", &T::m_achivementNotifType, Private | NotSerialized);
    c.Field("m_isMenuEnable", &T::m_isMenuEnable, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("GetMenuButton", &T::get_GetMenuButton, nullptr, Public);
    c.Property("GetUIMenuDropHandler", &T::get_GetUIMenuDropHandler, nullptr, Public);
    c.Property("GetUnitButton", &T::get_GetUnitButton, nullptr, Public);
    c.Property("GetStorageButton", &T::get_GetStorageButton, nullptr, Public);
    c.Property("GetBlacksmithButton", &T::get_GetBlacksmithButton, nullptr, Public);
    c.Property("GetDailyQuestButton", &T::get_GetDailyQuestButton, nullptr, Public);
    c.Property("GetAchievementButton", &T::get_GetAchievementButton, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("SetMenuEnable", &T::SetMenuEnable, Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("OnStorageClicked", &T::OnStorageClicked, Public);
    c.Method("OnBlacksmithClicked", &T::OnBlacksmithClicked, Public);
    c.Method("OnDailyQuestClicked", &T::OnDailyQuestClicked, Public);
    c.Method("OnTrophyClicked", &T::OnTrophyClicked, Public);
    c.Method("OnCloseMenuClicked", &T::OnCloseMenuClicked, Public);
}

// The open flag and the two lists are not serialized, as Awake rebuilds them from the list object.
// The speed and both events are static and shared by all drops.
OBJRT_REGISTER(game::UIMenuDrop, "", "UIMenuDrop")
{
    using T = game::UIMenuDrop;
    c.StaticField("animSpeed", &T::Statics::animSpeed, Public);
    c.StaticField("OnOpenMenuEvent", &T::Statics::OnOpenMenuEvent, Public);
    c.StaticField("OnCloseMenuEvent", &T::Statics::OnCloseMenuEvent, Public);
    c.Field("m_dropList", &T::m_dropList, Public);
    c.Field("m_imgBackground", &T::m_imgBackground, Public);
    c.Field("m_btnDropArrow", &T::m_btnDropArrow, Public);
    c.Field("m_bMenuOpen", &T::m_bMenuOpen, Private | NotSerialized);
    c.Field("m_widgetList", &T::m_widgetList, Private | NotSerialized);
    c.Field("m_buttonList", &T::m_buttonList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnMenuClicked", &T::OnMenuClicked, Public);
    c.Method("OpenMenuDrop", &T::OpenMenuDrop, Public);
    c.Method("CloseMenuDrop", &T::CloseMenuDrop, Public);
    c.Method("OnOpenMenuDone", &T::OnOpenMenuDone, Public);
}

OBJRT_REGISTER(game::UINavigationLayer, "", "UINavigationLayer")
{
    using T = game::UINavigationLayer;
    c.Method("Start", &T::Start, Private);
    c.Method("OnUnitButtonPressed", &T::OnUnitButtonPressed, Public);
}

OBJRT_REGISTER(game::UIStatusBar_Unit, "", "UIStatusBar_Unit")
{
    using T = game::UIStatusBar_Unit;
    c.Field("m_imgUnit", &T::m_imgUnit, Public);
    c.Field("m_sliderHP", &T::m_sliderHP, Public);
    c.Field("m_sliderMP", &T::m_sliderMP, Public);
    c.Method("SetUnitIcon", &T::SetUnitIcon, Public);
    c.Method("SetHP", &T::SetHP, Public);
    c.Method("SetMP", &T::SetMP, Public);
}

// Awake and Init are registered although their bodies are empty, so no tab is chosen until a click
// handler runs; the first view is whatever the layout holds.
OBJRT_REGISTER(game::UITournament, "", "UITournament")
{
    using T = game::UITournament;
    c.Field("m_panelTournament", &T::m_panelTournament, Public);
    c.Field("m_panelReward", &T::m_panelReward, Public);
    c.Field("m_panelLeaderboard", &T::m_panelLeaderboard, Public);
    c.Field("m_imgTournamentButton", &T::m_imgTournamentButton, Public);
    c.Field("m_imgRewardButton", &T::m_imgRewardButton, Public);
    c.Field("m_imgLeaderboardButton", &T::m_imgLeaderboardButton, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnTournamentButtonClicked", &T::OnTournamentButtonClicked, Public);
    c.Method("OnRewardButtonClicked", &T::OnRewardButtonClicked, Public);
    c.Method("OnLeaderboardButtonClicked", &T::OnLeaderboardButtonClicked, Public);
}

/*
 * Shows the news as a list of rows sorted by priority, with the selected item's text in a detail
 * pane, and follows an item's link to another screen. Init clones the rows and starts two
 * coroutines: one selects the first row through the same handler a click uses, the other refreshes
 * the time labels. Each row carries its news id as its object name, and that is how a clicked id
 * finds its row. OnEnable and OnDisable attach and detach the shared events, so header clicks,
 * link clicks and the back key reach the popup between those two calls.
 */
#include "game/screens/popups/NewsPopupHandler.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/menus/NewsDetailHandler.h"
#include "game/screens/menus/NewsHeaderObject.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;

namespace
{

// Acts on the topmost popup, so the link handler calls it before it opens anything else;
// afterwards it would close the newly opened popup instead.
void Close()
{
    Popups()->CloseTopestAnimatedPopup(true, false);
}

// The handler of the type among the children of the scene object of the name.
template <class T> Ref<T> SceneHandler(const char* objectName)
{
    Ref<GameObject> object = GameObject::Find(String::NewUtf8(objectName));
    return Alive(object) ? object->GetComponentInChildren<T>() : nullptr;
}

// A null array, a short one or a null element reads as 0. For an array of one element, index 1
// gives 0.
int32_t IntAt(const NewsPopupHandler::Args& param, int32_t index)
{
    if (!param || param->Length() <= index || !(*param)[index])
        return 0;
    return objrt::Unbox<int32_t>((*param)[index]);
}

// The row may have no header, so callers test the result before using it.
Ref<NewsHeaderObject> HeaderOf(const Ref<VantaEngine::Transform>& row)
{
    return row->get_gameObject()->GetComponent<NewsHeaderObject>();
}
}

// Only the reference to the list is kept, so the sort below reorders the caller's own list. The
// time passed in is the starting value of the clock that the countdown advances.
void NewsPopupHandler::Init(Ref<NewsList> newsDataList, double currentTime)
{
    m_newsDataList = newsDataList;
    m_currentTime = currentTime;
    if (m_newsDataList)
    {
        // The lowest priority number comes first, so 1 stands above 5. The values are compared
        // instead of subtracted, which cannot overflow.
        m_newsDataList->Sort(objrt::NewDelegate<System::Comparison<Ref<NewsData>>>(
            [](Ref<NewsData> a, Ref<NewsData> b) { return a->get_Priority() < b->get_Priority() ? -1 : a->get_Priority() > b->get_Priority() ? 1 : 0; }));
        float y = 0;
        for (int32_t i = 0; i < m_newsDataList->get_Count(); ++i)
        {
            Ref<NewsData> item = m_newsDataList->get_Item(i);
            if (!Alive(m_templateObject) || !Alive(m_newsListPanel))
                break;
            Ref<GameObject> row = VantaEngine::Object::Instantiate(m_templateObject).As<GameObject>();
            Ref<VantaEngine::Transform> transform = row->get_transform();
            transform->set_parent(m_newsListPanel->get_transform());
            // The click handler compares this name with the clicked id, so the two must keep the
            // same plain decimal form.
            row->set_name(String::NewUtf8(std::to_string(item->get_ID())));
            transform->set_localPosition(VantaEngine::Vector3{0, y, -1});
            transform->set_localScale(VantaEngine::Vector3{1, 1, 1});
            // The next row starts where this one ends: with rows 90 high the positions are 0, -90
            // and -180. The height is measured before the header is filled in, so it is that of
            // the bare clone.
            y -= WidgetMath::CalculateRelativeWidgetBounds(transform).get_size().y;
            Ref<NewsHeaderObject> header = row->GetComponent<NewsHeaderObject>();
            if (Alive(header))
                header->Init(item, currentTime);
            // The first row is opened without a click, so if it is new it is marked read here: its
            // label is hidden and its id joins the player's read list. This happens before the
            // delayed selection counts the unread items.
            if (i == 0)
            {
                StartCoroutine(WaitAndSelectHeader(item->get_ID()));
                if (item->IsNew())
                {
                    if (Alive(header))
                        header->HideNewLabel();
                    // Without a player's state (or its read list) there is nothing to mark.
                    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
                    if (player && player->newsReadList)
                    {
                        player->newsReadList->Add(item->get_ID());
                        player->set_IsDirty(true);
                    }
                }
            }
        }
    }
    // Runs even without a list. Each call of Init starts another loop on the same clock, so Init
    // is meant for one call per popup.
    StartCoroutine(StartNewsCountdown());
}

void NewsPopupHandler::Start()
{
    // The loops over the panel's children pass over inactive ones, so once hidden the template is
    // not treated as a news row even if it lies under the panel.
    if (Alive(m_templateObject))
        m_templateObject->SetActive(false);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
        m_newsHeaderLabel, String::NewUtf8(LocalizationConstant::NEWS_TITLE_TEXT), true, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
        m_newsListHeaderLabel, String::NewUtf8(LocalizationConstant::NEWS_LIST_TITLE_TEXT), true, nullptr);
}

// The delegates are made once and kept, so that OnDisable hands back the very ones that were added
// and repeated enabling reuses them.
void NewsPopupHandler::OnEnable()
{
    // The cast picks the overload without arguments, since the name alone would be ambiguous.
    if (!m_backKey)
        m_backKey = objrt::NewDelegate<System::Action<>>(
            this, static_cast<void (NewsPopupHandler::*)()>(&NewsPopupHandler::OnCloseButtonClicked));
    if (!m_headerClicked)
        m_headerClicked = objrt::NewDelegate<UlviAction>(this, &NewsPopupHandler::OnNewsHeaderObjectClicked);
    if (!m_linkClicked)
        m_linkClicked = objrt::NewDelegate<UlviAction>(this, &NewsPopupHandler::OnNewsLinkButtonClicked);
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_backKey);
    objrt::AddHandler(NewsHeaderObject::S().OnNewsHeaderObjectClicked, m_headerClicked);
    objrt::AddHandler(NewsDetailHandler::S().OnNewsLinkButtonClicked, m_linkClicked);
}

// The events belong to other classes and can outlive this popup; a handler left attached would
// still be called after it is disabled.
void NewsPopupHandler::OnDisable()
{
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_backKey);
    objrt::RemoveHandler(NewsHeaderObject::S().OnNewsHeaderObjectClicked, m_headerClicked);
    objrt::RemoveHandler(NewsDetailHandler::S().OnNewsLinkButtonClicked, m_linkClicked);
}

// Expects the boxed news id as the first element. It serves real clicks and the first selection
// alike, so both update the rows, the detail pane and the home screen's counter.
void NewsPopupHandler::OnNewsHeaderObjectClicked(Args param)
{
    const std::string id = std::to_string(IntAt(param, 0));
    if (Alive(m_newsListPanel))
    {
        Ref<VantaEngine::Transform> panel = m_newsListPanel->get_transform();
        for (int32_t i = 0; i < panel->get_childCount(); ++i)
        {
            Ref<VantaEngine::Transform> row = panel->GetChild(i);
            if (!row->get_gameObject()->get_activeSelf())
                continue;
            Ref<NewsHeaderObject> header = HeaderOf(row);
            if (!Alive(header))
                continue;
            if (objrt::ToUtf8(row->get_name()) == id)
            {
                // The detail pane is filled from the data the row's header holds. Rows with any
                // other id are unselected in the same pass, so no earlier selection remains.
                header->Selected();
                if (Alive(m_newsDetailHandler))
                    m_newsDetailHandler->Init(header->get_GetNewsData());
            }
            else
                header->UnSelected();
        }
    }
    // Counted afresh over the whole list on each call, IsNew adding 1 or 0, so clicking the same
    // row twice cannot take it off the count twice.
    int32_t unread = 0;
    for (int32_t i = 0; m_newsDataList && i < m_newsDataList->get_Count(); ++i)
        unread += m_newsDataList->get_Item(i)->IsNew();
    if (Ref<MainScreenSceneHandler> home = SceneHandler<MainScreenSceneHandler>("MainScreenScene"); Alive(home))
        home->SetNewsCounterLabel(unread);
}

// The first element is the link type and the second a chapter, which only the main map link uses.
// A missing link type reads as 0 and falls to the default, which leaves the popup open.
void NewsPopupHandler::OnNewsLinkButtonClicked(Args param)
{
    const int32_t link = IntAt(param, 0), chapter = IntAt(param, 1);
    switch (static_cast<NewsLinkType>(link))
    {
    case NewsLinkType::Shop:
        Close();
        Popups()->ShowShopUIPopup();
        break;
    case NewsLinkType::Gacha:
        Close();
        Popups()->ShowGachaScreenScene();
        break;
    case NewsLinkType::Events:
        Close();
        UlviBase::Service::Get<SceneService>()->EnterVortexScene(true);
        break;
    case NewsLinkType::MainMap:
        // A link to chapter 5 with chapter 3 unlocked shows the locked notice; a link to chapter 3
        // passes on to the level selection. Each branch closes the popup itself, so it stays open
        // when the chapter is unlocked but no home screen is found.
        if (GameUtility::GetUnlockedChapter() < chapter)
        {
            Close();
            Popups()->ShowGeneralInfoPopup(
                SqlText::LoadSqlText(String::NewUtf8("NEWS_LINK_CHAPTER_LOCKED_TITLE_TEXT"), nullptr),
                SqlText::LoadSqlText(String::NewUtf8("NEWS_LINK_CHAPTER_LOCKED_MESSAGE_TEXT"), nullptr),
                String::Empty(), false, nullptr, false);
        }
        else if (Ref<MainScreenSceneHandler> home = SceneHandler<MainScreenSceneHandler>("MainScreenScene");
                 Alive(home))
        {
            Close();
            // The level selection takes its chapter the way the event handlers here take theirs,
            // boxed in an argument array.
            auto args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = objrt::Box(chapter);
            home->OnChangeLevelSelect(args);
        }
        break;
    case NewsLinkType::Arena:
        Close();
        UlviBase::Service::Get<SceneService>()->EnterPVPArenaScene(true);
        break;
    case NewsLinkType::Inbox:
        // The home screen is looked up before closing, so the popup stays if there is nowhere to
        // go.
        if (Ref<MainScreenSceneHandler> home = SceneHandler<MainScreenSceneHandler>("MainScreenScene"); Alive(home))
        {
            Close();
            home->OnInboxClicked();
        }
        break;
    case NewsLinkType::Midas:
        // The name has to match the status bar's object in the scene, "(Clone)" included.
        if (Ref<StatusLayerHandler> bar = SceneHandler<StatusLayerHandler>("StatusLayer(Clone)"); Alive(bar))
        {
            Close();
            bar->OnConvertGoldClicked();
        }
        break;
    default:
        break;
    }
}

void NewsPopupHandler::OnCloseButtonClicked()
{
    Close();
}

// The object passed in is ignored; this overload only lets callers that supply one use the same
// close.
void NewsPopupHandler::OnCloseButtonClicked(Ref<GameObject>)
{
    Close();
}

// Waits for the end of the frame first, so Init has finished placing all rows before one is looked
// up by its id. It then builds the one-element array a click would carry.
objrt::Coro NewsPopupHandler::WaitAndSelectHeader(int32_t news_id)
{
    co_yield objrt::New<VantaEngine::WaitForEndOfFrame>();
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(news_id);
    OnNewsHeaderObjectClicked(args);
}

// The clock is not read again but moved on by 60 after each wait of 60 seconds: a start of 1000
// becomes 1060, then 1120. The wait stands at the top so that the continue below also passes
// through it; otherwise a missing panel would make the loop spin without yielding.
objrt::Coro NewsPopupHandler::StartNewsCountdown()
{
    for (;;)
    {
        co_yield objrt::New<VantaEngine::WaitForSeconds>(60.0f);
        // Advanced before the panel is tested, so the time stays right while there are no rows to
        // update.
        m_currentTime += 60;
        if (!Alive(m_newsListPanel))
            continue;
        Ref<VantaEngine::Transform> panel = m_newsListPanel->get_transform();
        for (int32_t i = 0; i < panel->get_childCount(); ++i)
        {
            Ref<VantaEngine::Transform> row = panel->GetChild(i);
            if (!row->get_gameObject()->get_activeSelf())
                continue;
            if (Ref<NewsHeaderObject> header = HeaderOf(row); Alive(header))
                header->UpdateTimeLabel(m_currentTime);
        }
    }
}
}

using namespace objrt::attrs;

// Links arrive as plain numbers and are cast to this enum, so the values here must agree with it.
// None, Bounty and Crucible have no case of their own in the link handler and do nothing there.
OBJRT_REGISTER(game::NewsLinkType, "", "NewsLinkType")
{
    c.Enum({{"None", 0}, {"Shop", 1}, {"Gacha", 2}, {"Events", 3}, {"MainMap", 4}, {"Arena", 5}, {"Bounty", 6},
            {"Crucible", 7}, {"Inbox", 8}, {"Midas", 9}});
}

// The cached delegates and the two coroutines are left out of the registration, being used only
// from within the class.
OBJRT_REGISTER(game::NewsPopupHandler, "", "NewsPopupHandler")
{
    using T = game::NewsPopupHandler;
    c.Field("m_newsDataList", &T::m_newsDataList, Private);
    c.Field("m_currentTime", &T::m_currentTime, Private);
    c.Field("m_newsListHeaderLabel", &T::m_newsListHeaderLabel, Public);
    c.Field("m_newsHeaderLabel", &T::m_newsHeaderLabel, Public);
    c.Field("m_newsListPanel", &T::m_newsListPanel, Public);
    c.Field("m_templateObject", &T::m_templateObject, Public);
    c.Field("m_newsDetailHandler", &T::m_newsDetailHandler, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnNewsHeaderObjectClicked", &T::OnNewsHeaderObjectClicked, Public);
    c.Method("OnNewsLinkButtonClicked", &T::OnNewsLinkButtonClicked, Public);
    // The signature is spelled out because both overloads are registered under one name.
    c.Method<void()>("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
    c.Method<void(objrt::Ref<VantaEngine::GameObject>)>("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
}

#pragma once
// The news popup: the news headers in a column, lowest weight first, the first one
// selected a frame after opening and marked read, the detail of the selected item,
// a countdown that refreshes every header's time left each minute, and the detail's
// go link to the shop, summoning, events, a chapter, the arena, the inbox or the
// gold converter.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class NewsData;
class NewsDetailHandler;
class UILabel;

// Where a news item's go button leads.
enum class NewsLinkType : int32_t
{
    None = 0,
    Shop = 1,
    Gacha = 2,
    Events = 3,
    MainMap = 4,
    Arena = 5,
    Bounty = 6,
    Crucible = 7,
    Inbox = 8,
    Midas = 9,
};

class NewsPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NewsPopupHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using NewsList = System::Collections::Generic::List<objrt::Ref<NewsData>>;

    objrt::Ref<NewsList> m_newsDataList;
    double m_currentTime;
    objrt::Ref<UILabel> m_newsListHeaderLabel;
    objrt::Ref<UILabel> m_newsHeaderLabel;
    objrt::Ref<VantaEngine::GameObject> m_newsListPanel;
    objrt::Ref<VantaEngine::GameObject> m_templateObject;
    objrt::Ref<NewsDetailHandler> m_newsDetailHandler;
    // The subscriptions held while enabled.
    objrt::Ref<System::Action<>> m_backKey;
    objrt::Ref<UlviAction> m_headerClicked;
    objrt::Ref<UlviAction> m_linkClicked;

    void Init(objrt::Ref<NewsList> newsDataList, double currentTime);
    void Start();
    void OnEnable();
    void OnDisable();
    void OnNewsHeaderObjectClicked(Args param);
    void OnNewsLinkButtonClicked(Args param);
    void OnCloseButtonClicked();
    void OnCloseButtonClicked(objrt::Ref<VantaEngine::GameObject> button);
    objrt::Coro WaitAndSelectHeader(int32_t news_id);
    objrt::Coro StartNewsCountdown();
};
}

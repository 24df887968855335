#pragma once
// The older form of the news popup: the inbox's broadcast letters as a column of items
// (banner and title), heaviest first, every letter shown marked read; a tapped item
// hands its letter's link to the game's link handler. The popup grows with a screen
// higher than the design.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "objrt/coro.h"

namespace game
{
class InboxObject;
class UILabel;
class UITexture;

// One item of the column: the letter's title and banner, with a waiting text until the
// banner has loaded.
class NewsItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NewsItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_title;
    objrt::Ref<UITexture> m_bannerTexture;
    objrt::Ref<UILabel> m_loading_label;
    objrt::Ref<InboxObject> m_data;

    void Awake() {}
    void SetData(objrt::Ref<InboxObject> letter);
    void RemoveLoadingText(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    objrt::Ref<InboxObject> GetData() { return m_data; }
};

class NewsPopupHandlerOld : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NewsPopupHandlerOld, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_news_list;
    objrt::Ref<VantaEngine::GameObject> m_news_node;
    objrt::Ref<VantaEngine::GameObject> m_backing;
    objrt::Ref<UILabel> m_title;
    objrt::Ref<UILabel> m_sub_title;
    objrt::Ref<VantaEngine::GameObject> m_back_button;
    VantaEngine::Vector3 NEWS_OFFSET;

    void ctor();
    // The layout for the screen's height, the list, then the template hidden.
    void Awake();
    // The broadcast letters heaviest first, each marked read, one item each stacked down
    // by the template's height and NEWS_OFFSET; none: the popup closes.
    void Init();
    void OnItemClicked(objrt::Ref<VantaEngine::GameObject> item);
    void OnCloseClicked();
    // Moves and stretches the list, its clip, the backing and the title row by the
    // screen's height over the design height.
    void AdaptToScreenHeight(float difference);
    // A frame later, closes the popup when it is the topmost one.
    objrt::Coro CloseWhenTopmost();
};
}

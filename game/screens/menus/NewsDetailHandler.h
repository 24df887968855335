#pragma once
// The detail pane of the news popup: the selected item's title and text, and a go
// button that hands the item's link and chapter to the popup.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class NewsData;
class UILabel;

class NewsDetailHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NewsDetailHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Raised with the link type and the chapter id (ints) by the go button.
        objrt::Ref<UlviAction> OnNewsLinkButtonClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<NewsDetailHandler>(); }

    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_contentLabel;
    objrt::Ref<UILabel> m_goLabel;
    objrt::Ref<VantaEngine::GameObject> m_goButton;
    objrt::Ref<NewsData> m_newsData;

    void Init(objrt::Ref<NewsData> newsData);
    void OnGoClicked();
};
}

#pragma once
// The detail pane of the news popup: the selected item's title, banner and text (in a
// container that drags inside its panel), and a go button that hands the item's link
// and chapter to the popup.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class NewsData;
class UILabel;
class UITexture;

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

    // The text container's collider: this wide, and this far in front of the text.
    static constexpr float kColliderWidth = 380.0f;
    static constexpr float kColliderDepth = -2.25f;

    objrt::Ref<NewsData> m_newsData;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_messageLabel;
    objrt::Ref<UILabel> m_buttonLabel;
    objrt::Ref<VantaEngine::GameObject> m_button;
    objrt::Ref<UITexture> m_banner;
    objrt::Ref<VantaEngine::GameObject> m_messageContainer;
    objrt::Ref<UlviAction> m_bannerSet;

    // The go button's caption; the pane starts empty unless a news was shown already.
    void Start();
    // The item's title, banner and text; the text scrolled back to its top and its
    // container's collider fitted to it; the go button only for a link.
    void Init(objrt::Ref<NewsData> newsData);
    void OnGoToButtonClicked(objrt::Ref<System::Object> sender);
    // The banner picture has been set: its object shows again.
    void OnBannerSet(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
};
}

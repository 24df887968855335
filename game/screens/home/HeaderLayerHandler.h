#pragma once
// The title bar of sub-screens: a title, a back button that closes the topmost
// popup, a home button that returns to the main screen, and an optional banner.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class UILabel;

class HeaderLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HeaderLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> onHeaderbuttonClicked;
        objrt::Ref<UlviAction> onHomeButtonClicked;
        objrt::Ref<UlviAction> onCloseTopestPopup;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<HeaderLayerHandler>(); }

    objrt::Ref<UILabel> m_headerTitleLabel;
    objrt::Ref<VantaEngine::GameObject> m_backBtnObj;
    objrt::Ref<VantaEngine::GameObject> m_homeBtnObj;
    objrt::Ref<VantaEngine::GameObject> m_bannerObj;
    objrt::Ref<UlviBase::Task> m_currentTask;

    objrt::Ref<UILabel> get_headerTitleLabel() { return m_headerTitleLabel; }
    objrt::Ref<VantaEngine::GameObject> get_getBackBtnObj() { return m_backBtnObj; }
    objrt::Ref<VantaEngine::GameObject> get_gethomeBtnObj() { return m_homeBtnObj; }

    // The buttons' captions.
    void Start();
    void Init(bool showBanner);
    // Closes the vortex difficulty overlay when it shows, else the topmost popup.
    void BackButtonClicked();
    // Back to the main screen, closing every popup and this layer.
    void OnHomeButtonClicked();
    objrt::Coro CloseTopestPopup();
};
}

// The home's status bar sits under every layer the home opens over it: each of them
// is drawn by a camera of greater depth, so the bar never covers a layer's top or its
// close button.
#include "tests/home/HomeTestSupport.h"

namespace
{
using namespace home_test;

class StatusBarLayerTest : public HomeFixture
{
};

TEST_F(StatusBarLayerTest, EveryLayerTheHomeOpensIsDrawnAboveTheStatusBar)
{
    Prefab("StatusLayer")->AddComponent<game::StatusLayerHandler>();
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    home->init();
    Step();
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> bar = popups->GetShowStatusLayerObj();
    ASSERT_TRUE(Alive(bar));
    EXPECT_EQ(bar->get_layer(), 10);
    const float barDepth = CameraDepth(bar);
    EXPECT_EQ(barDepth, 2.0f);

    // Each opened on top of the ones before it, as a player stacks them from home.
    struct Case
    {
        const char* prefab;
        std::function<void(const Ref<PopupService>&)> open;
    };
    const std::vector<Case> cases = {
        {"ShopPeddlerLayer", [](const Ref<PopupService>& p) { p->CreateUiLayer(S("ShopPeddlerLayer"), false); }},
        {"VillageSceneNew", [](const Ref<PopupService>& p) { p->ShowVillageScene(); }},
        {"ItemHouseLayerNew", [](const Ref<PopupService>& p) { p->ShowItemHouseLayer(); }},
        {"ShopUiLayerNew", [](const Ref<PopupService>& p) { p->ShowShopUILayer(); }},
        {"InboxLayer", [](const Ref<PopupService>& p) { p->ShowInboxLayer(); }},
        {"DailyLoginPopup", [](const Ref<PopupService>& p) { p->ShowDailyLoginPopup(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prefab);
        Ref<VE::GameObject> prefab = Prefab(c.prefab);
        Make("CloseButton", prefab);
        c.open(popups);
        ASSERT_GT(popups->m_popupStack->get_Count(), 0);
        Ref<VE::GameObject> layer = popups->m_popupStack->Peek();
        ASSERT_TRUE(Alive(layer));
        EXPECT_GT(CameraDepth(layer), barDepth);
        // Its close button is drawn by that camera: the layer's own render layer.
        Ref<VE::Transform> close = layer->get_transform()->FindChild(S("CloseButton"));
        ASSERT_TRUE(close);
        EXPECT_EQ(close->get_gameObject()->get_layer(), layer->get_layer());
        EXPECT_GT(layer->get_layer(), bar->get_layer());
    }
    popups->CloseAllPopups();
}
}

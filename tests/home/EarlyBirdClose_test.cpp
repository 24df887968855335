// Closing the early-bird offer: an offer whose bundle never loaded (its status still 0)
// closes for good instead of opening again over the home screen; a running offer (status
// 1) puts its button on the home screen.
#include "game/screens/home/EarlyBirdLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/widgets/UILabel.h"
#include "tests/home/HomeTestSupport.h"

#include <algorithm>

namespace
{
using namespace home_test;

class EarlyBirdCloseTest : public HomeFixture
{
protected:
    bool WithServer() override { return true; }
    int Requests(const std::string& path)
    {
        std::vector<std::string> paths = Paths();
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }
    // The offer's layer as its prefab carries it, its labels wired.
    Ref<game::EarlyBirdLayerHandler> Layer()
    {
        Ref<VE::GameObject> root = Make("EarlyBirdPopup(Clone)");
        root->SetActive(false);
        Ref<game::EarlyBirdLayerHandler> layer = root->AddComponent<game::EarlyBirdLayerHandler>();
        layer->m_root = root;
        layer->m_panel = Make("Offer", root);
        layer->m_popupTitleLbl = Label("Title", root);
        layer->m_expireInLbl = Label("ExpireIn", root);
        layer->m_earlybirdPromo = Label("Promo", root);
        layer->m_buyButtonLbl = Label("Buy", root);
        layer->m_priceLbl = Label("Price", root);
        layer->m_timeLbl = Label("Time", root);
        root->SetActive(true);
        return layer;
    }
    int OffersShown()
    {
        std::vector<std::string> stack = Stack();
        return static_cast<int>(std::count(stack.begin(), stack.end(), std::string("EarlyBirdPopup(Clone)")));
    }
};

TEST_F(EarlyBirdCloseTest, AnOfferThatNeverLoadedClosesForGood)
{
    Prefab("EarlyBirdPopup");
    Player()->SaveSetting(S("tutorial_trigger_point_50"), game::TutorialService::COMPLETED_TRIGGER_STATE);
    ASSERT_TRUE(game::TutorialService::isTutorialCompleted());
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    const struct
    {
        const char* name;
        const char* fault;  // the bundle request's answer
        int32_t status;     // the offer's status after its load
    } cases[] = {
        {"no answer", R"({"http_status": 503})", 0},
        {"no early-bird bundle", R"({"call_data": {"event_bundle": [{"bundle_id": 2, "end_date": 1}], "packs": []}})", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player()->SetEarlyBirdPromoStatus(0);
        home->m_earlyBirdBtn->SetActive(false);  // as the home's entry leaves it
        ASSERT_TRUE(m_Server->SetFault("base/shop/bundle/", c.fault));
        const int before = Requests("base/shop/bundle/");
        Ref<game::EarlyBirdLayerHandler> layer = Layer();
        ASSERT_TRUE(StepUntil([&] { return Requests("base/shop/bundle/") == before + 1; }));
        Frames(30, 2);
        ASSERT_EQ(Player()->GetEarlyBirdPromoStatus(), c.status);
        Popups()->CloseAllPopups();
        Frames(5);
        layer->OnCloseClicked();
        Frames(60, 2);
        EXPECT_EQ(OffersShown(), 0) << "the closed offer does not open again";
        EXPECT_FALSE(Alive(layer)) << "the layer is gone";
        EXPECT_EQ(Requests("base/shop/bundle/"), before + 1);
        EXPECT_FALSE(home->m_earlyBirdBtn->get_activeSelf());
        Popups()->CloseAllPopups();
        Frames(5);
    }
    // A running offer (its end an hour ahead) puts its button on the home screen.
    Player()->SetEarlyBirdPromoStatus(1);
    Player()->SetEarlyBirdDuration(static_cast<int32_t>(game::GameUtility::GetCurrentServerTime() + 3600));
    Ref<game::EarlyBirdLayerHandler> layer = Layer();
    Frames(30, 2);
    Popups()->CloseAllPopups();
    layer->OnCloseClicked();
    Frames(5);
    EXPECT_EQ(OffersShown(), 0);
    EXPECT_TRUE(home->m_earlyBirdBtn->get_activeSelf());
}
}

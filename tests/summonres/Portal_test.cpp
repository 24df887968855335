// The summoning scene's portal: the camera shake's state by gacha type, the portal's
// length, its particles, the tweens it resets and the menu's zoom into the popup.
#include "api/ParticleSystem.h"
#include "game/base/Json.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/UnitAssetService.h"
#include "game/widgets/UITweener.h"
#include "tests/summonres/ResultsTestSupport.h"

namespace summon_test
{
namespace
{
class PortalTest : public ResultsFixture
{
protected:
    // "Still" is the resting state; the others are the shakes that the cases expect by name.
    const std::vector<std::string> kShakes = {"Still", "portal20", "portal21", "portal22"};
};

TEST_F(PortalTest, TheShakeFollowsTheTypeAndThePortalLastsTwoAndAHalfSeconds)
{
    struct Case
    {
        GachaType type;
        const char* shake;
    };
    // Three types have a shake of their own. The fourth has none, so its animator must remain in
    // "Still".
    const Case cases[] = {{GachaType::GachaTypeEpic, "portal20"},
                          {GachaType::GachaTypePremium, "portal21"},
                          {GachaType::GachaTypeHonor, "portal22"},
                          {GachaType::GachaTypeHonorEquip, "Still"}};
    Ref<GachaScreenSceneHandler> h = OpenScene();
    AnimatorOn(h->m_portalFX->shakeCameraObject, kShakes);
    AnimatorOn(h->m_portalFX->initPortal, {"Ring"});
    // The particles sit below the portal object, so they play only if starting the portal reaches
    // its children.
    Ref<VE::ParticleSystem> sparks = Make("Sparks", h->m_portalFX->initPortal)->AddComponent<VE::ParticleSystem>();
    for (const Case& c : cases)
    {
        // Each round starts from the hidden state, in which the shake's animator is switched off.
        h->HideAllFX();
        EXPECT_FALSE(h->m_portalFX->shakeCameraObject->GetComponent<VE::Animator>()->get_enabled());
        h->m_selectedGachaType = c.type;
        // The task runs up to its first wait inside this call, which is why the three objects are
        // checked before a frame has passed.
        Ref<UlviBase::Task> portal = VantaExtensions::CoroutineExtensions::StartTask(h, h->ShowGachaAnimation());
        EXPECT_TRUE(Shown(h->m_portalFX->whiteObject) && Shown(h->m_portalFX->initPortal) &&
                    Shown(h->m_portalFX->chestObject));
        Step(2);
        EXPECT_TRUE(InState(h->m_portalFX->shakeCameraObject, c.shake)) << c.shake;
        EXPECT_TRUE(sparks->get_isPlaying()) << c.shake;
        // At 60 frames a second this makes 2 + 144 = 146 frames, just under the 150 of 2.5
        // seconds. The 12 frames of the next wait bring it to 158, just past the end.
        Seconds(2.4);
        EXPECT_TRUE(portal->get_Running()) << c.shake;
        Seconds(0.2);
        EXPECT_FALSE(portal->get_Running()) << c.shake;
        EXPECT_FALSE(Shown(h->m_portalFX->initPortal)) << c.shake;
        EXPECT_FALSE(Shown(h->m_portalFX->chestObject)) << c.shake;
        EXPECT_TRUE(Shown(h->m_portalFX->whiteObject)) << "the flash stays until the type list";
        // Back to the default state for the next case.
        h->m_portalFX->shakeCameraObject->GetComponent<VE::Animator>()->Play(S("Still"), 0, 0.0f);
        Seconds(1.5);
    }
    h->HideAllFX();
    // Hiding the effects must also stop particles that are playing and take down the flash that
    // the portal itself leaves up.
    EXPECT_FALSE(sparks->get_isPlaying());
    EXPECT_FALSE(Shown(h->m_portalFX->whiteObject));
}

TEST_F(PortalTest, ResetReachesTweensUnderInactiveObjectsAndTheTransitionStartsThem)
{
    Ref<GachaScreenSceneHandler> h = OpenScene();
    // An inactive parent is the hard case: a component search that skips inactive objects would
    // miss the scale tween here and the alpha tween on the child below.
    Ref<VE::GameObject> hidden = Make("Hidden", h->m_portalObj);
    hidden->SetActive(false);
    Ref<game::TweenScale> scale = hidden->AddComponent<game::TweenScale>();
    Ref<game::TweenPosition> position = Make("Moving", h->m_portalObj)->AddComponent<game::TweenPosition>();
    Ref<game::TweenAlpha> alpha = Make("Fading", hidden)->AddComponent<game::TweenAlpha>();
    // The transition has to switch the tweens on first; otherwise the reset could pass without
    // turning anything off.
    h->DoScreenTransition();
    EXPECT_TRUE(scale->get_enabled() && position->get_enabled() && alpha->get_enabled());
    h->ResetAllFx();
    EXPECT_FALSE(scale->get_enabled() || position->get_enabled() || alpha->get_enabled());
}

TEST_F(PortalTest, TheMenuZoomsAndFadesIntoThePopupAndWithoutTheMenuNothingOpens)
{
    Ref<GachaScreenSceneHandler> h = OpenScene();
    // OpenScene leaves the type menu on top of the popup stack, and its handler is the one that
    // the zoom looks for.
    Ref<VE::GameObject> menuLayer = Popups()->m_popupStack->Peek();
    Ref<game::GachaTypeSelectLayerHandler> layer = menuLayer->GetComponent<game::GachaTypeSelectLayerHandler>();
    Ref<VE::GameObject> menu = Make("Menu", menuLayer);
    // The panel gives the fade something to work on, next to the zoom on the menu object itself.
    Make("Panel", menu)->AddComponent<game::UIPanel>();
    layer->m_gachaMenuPanel = menu;
    h->m_selectedGachaType = GachaType::GachaTypeHonor;
    h->m_selectedGachaToken = objrt::New<GachaToken>(MakeGacha(17, 1, 1, 1000, 0), MakeGacha(18, 1, 10, 9000, 0),
                                                     nullptr);
    VantaExtensions::CoroutineExtensions::StartTask(h, h->GoToSummonPortal());
    // One frame is enough for the tweens to exist and far too short for the menu's 0.3 seconds, so
    // the menu must still be on top.
    Step(1);
    Ref<game::TweenScale> zoom = menu->GetComponent<game::TweenScale>();
    ASSERT_TRUE(Alive(zoom));
    EXPECT_EQ(zoom->to.x, 2.0f);
    EXPECT_TRUE(Alive(menu->GetComponentInChildren<game::TweenAlpha>()));
    EXPECT_EQ(Top(), "GachaUILayer") << "the menu closes after 0.3 s";
    ASSERT_TRUE(StepUntil([&] { return Top() == "GachaSelectPopup"; }, 60)) << Top();
    // This takes the type menu away, so the second run meets the case without a handler.
    Popups()->CloseAllPopups();
    Step(2);
    vanta::test::LogCapture log;
    VantaExtensions::CoroutineExtensions::StartTask(h, h->GoToSummonPortal());
    // Longer than the 0.3 seconds after which the menu closed in the first run, so the empty stack
    // below is not just a matter of checking early.
    Seconds(0.5);
    EXPECT_EQ(Logged(log, "[GachaScreenSceneHandler] GachaTypeSelectLayerHandler is null"), 1);
    EXPECT_EQ(Top(), "");
}

TEST_F(PortalTest, APreviewedUnitStandsOnTheRootOfItsTypeAndIsCleanedAway)
{
    Ref<GachaScreenSceneHandler> h = OpenScene();
    // Cleaning must be allowed before any unit was shown.
    h->CleanUnitObj();
    EXPECT_FALSE(Alive(h->m_unitObj)) << "nothing to clean";
    // The unit's stats record the preview looks up first.
    m_Manager.Target()->PopulateTable(
        S("unit_stats"),
        UlviBase::Json::Deserialize(std::string_view(R"({"data":{"3915":{"_id":3915}},"key":"1"})")).As<UlviBase::Dict>());
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    ASSERT_TRUE(assets && assets->m_unitAssets);
    Ref<game::MPlayerUnitData> record = Record(3915);
    ASSERT_TRUE(record);
    Ref<VE::GameObject> model = Make("Model");
    model->AddComponent<VE::BoxCollider>();
    Make("Body", model);
    // The model is registered under the record's display unit, so the preview can take it from the
    // collection.
    assets->m_unitAssets->setAsset(record->get_DisplayUnit(), game::UNIT_ASSET_TYPE::PREFAB, model);
    // Honor has a root of its own, while premium and epic share the premium root.
    for (auto [type, root] : {std::pair{GachaType::GachaTypeHonor, h->m_unitRoot},
                              std::pair{GachaType::GachaTypePremium, h->m_premiumUnitRoot},
                              std::pair{GachaType::GachaTypeEpic, h->m_premiumUnitRoot}})
    {
        h->m_selectedGachaType = type;
        // Called three times with no cleaning in between, so each call has to leave m_unitObj as a
        // unit under the current type's root.
        h->showUnit(3915);
        ASSERT_TRUE(Alive(h->m_unitObj)) << static_cast<int>(type);
        Ref<VE::Transform> t = h->m_unitObj->get_transform();
        EXPECT_EQ(t->get_parent().Raw(), root->get_transform().Raw()) << static_cast<int>(type);
        EXPECT_EQ(t->get_localScale().x, 100.0f);
        // The scale is not uniform: width is multiplied by 100 while depth stays at 1.
        EXPECT_EQ(t->get_localScale().z, 1.0f);
        EXPECT_NEAR(t->get_localEulerAngles().y, 180.0f, 0.01f);
        EXPECT_FALSE(h->m_unitObj->GetComponent<VE::BoxCollider>()->get_enabled());
        EXPECT_TRUE(Alive(h->m_unitObj->GetComponent<game::ConstrainAnimatedUnit>()));
        // Cameras pick what they draw by layer, so the unit must be on the same layer as the
        // scene's handler.
        EXPECT_EQ(h->m_unitObj->get_layer(), h->get_gameObject()->get_layer());
    }
    // Kept aside because CleanUnitObj drops the field. The object itself is checked a frame later,
    // since destruction may wait for the end of the frame.
    Ref<VE::GameObject> shown = h->m_unitObj;
    h->CleanUnitObj();
    Step(1);
    EXPECT_FALSE(Alive(shown));
    EXPECT_FALSE(Alive(h->m_unitObj));
}
}
}

// The unit detail with its pager: opened on the third of three units, a centred page
// making its unit the shown one, the buttons of a unit at its maxima, the other screens'
// events re-evaluating them, the view button's two slides, and the sale layer's titles.
#include "api/Renderer.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/units/UIUnitDetail.h"
#include "game/screens/units/UIUnitEnhance.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/Extensions.h"
#include "objrt/delegate.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace
{
using namespace unitupgrade_test;
using game::UIUnitDetail;
using game::UIUnitDetailDragItem;

class DetailPagerTest : public UnitUpgradeFixture
{
protected:
    // The screen as its prefab holds it: the viewer, the three buttons, the two panels
    // the view button slides, the labels, and the pager on a clipped draggable panel with
    // its page template (a model anchor).
    Ref<UIUnitDetail> Screen()
    {
        Ref<VE::GameObject> root = Make("UIUnitDetail");
        root->SetActive(false);
        Ref<UIUnitDetail> screen = Build(root);
        root->SetActive(true);
        return screen;
    }
    Ref<UIUnitDetail> Build(const Ref<VE::GameObject>& root)
    {
        Ref<UIUnitDetail> screen = root->AddComponent<UIUnitDetail>();
        screen->m_unitDisplay = Make("Viewer", root)->AddComponent<game::UnitSoloDisplay>();
        screen->m_btnEnhance = Button("BtnEnhance", root)->GetComponent<game::UIButton>();
        screen->m_btnEvolve = Button("BtnEvolve", root)->GetComponent<game::UIButton>();
        screen->m_btnEquip = Button("BtnGear", root)->GetComponent<game::UIButton>();
        Ref<VE::GameObject> preview = Make("PreviewPanel", root);
        Slide(preview, game::GUIMenuSlide::SlideType::NONE);
        screen->m_menuSlideUnitPreview = preview->GetComponent<game::GUIMenuSlide>();
        Ref<VE::GameObject> bottom = Make("BottomPanel", root);
        Slide(bottom, game::GUIMenuSlide::SlideType::NONE);
        screen->m_menuSlideBottom = bottom->GetComponent<game::GUIMenuSlide>();
        screen->m_btnEnhanceLabel = Label("EnhanceCaption", root);
        screen->m_btnViewLabel = Label("ViewCaption", root);
        Ref<VE::GameObject> pager = Make("Pager", root);
        Ref<game::UIPanel> panel = pager->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIDrawCall::Clipping::SoftClip);
        panel->set_clipRange(VE::Vector4(0, 0, 568, 320));
        pager->AddComponent<game::MXDraggablePanel>();
        screen->m_dragList = pager->AddComponent<game::UIUnitDetailDragList>();
        Ref<VE::GameObject> page = Make("Page", pager);
        page->AddComponent<VE::BoxCollider>();
        page->AddComponent<UIUnitDetailDragItem>()->m_unitModel = Make("ModelAnchor", page);
        screen->m_dragList->m_listItemTemplate = page;
        return screen;
    }
    Ref<UIUnitDetailDragItem> PageShowing(const Ref<UIUnitDetail>& screen, int32_t index)
    {
        Ref<game::ListRecycling::Items> pages = screen->m_dragList->m_createdItems;
        for (int32_t i = 0; pages && i < pages->get_Count(); ++i)
            if (Ref<UIUnitDetailDragItem> p = pages->get_Item(i)->GetComponent<UIUnitDetailDragItem>();
                Alive(p) && p->m_currentIndex == index && p->get_gameObject()->get_activeSelf())
                return p;
        return nullptr;
    }
    static Args With(const Ref<System::Object>& value)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = value;
        return args;
    }
    // The highest rarity evolution reaches.
    void MaxEvolve(int32_t rarity)
    {
        const std::string id = std::to_string(game::GameConstant::CUSTOM_VARIABLE_MAX_EVOLVE_RARITY);
        const std::string json = "{\"data\":{\"" + id + "\":{\"_id\":" + id + ",\"v\":\"" + std::to_string(rarity) +
                                 "\"}},\"key\":\"1\"}";
        m_Manager.Target()->PopulateTable(S("game_variables"),
                                          UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    Ref<game::DetailUnits> Three()
    {
        Ref<game::DetailUnits> units = objrt::New<game::DetailUnits>();
        for (uint32_t kind : {3901u, 3903u, 3905u})
            units->Add(Own(kind, true, ExpOfLevel(5)));
        return units;
    }
};

TEST_F(DetailPagerTest, OpenedOnTheThirdOfThreeAndACentredPageShowsItsUnit)
{
    Ref<game::DetailUnits> units = Three();
    Ref<UIUnitDetail> screen = Screen();
    screen->Init(units, 2);
    Step(5);
    EXPECT_EQ(screen->m_currentUnit, units->get_Item(2));
    EXPECT_EQ(game::UnitSoloDisplay::S().m_unitData, units->get_Item(2));
    Ref<UIUnitDetailDragItem> third = PageShowing(screen, 2);
    ASSERT_TRUE(third) << "the pager starts on the unit's page";
    EXPECT_EQ(third->GetUnitData(), units->get_Item(2));
    EXPECT_EQ(Text(screen->m_btnEnhanceLabel), objrt::ToUtf8(game::SqlText::LoadSqlText(S("ENHANCE_TEXT"), nullptr)));

    // A centred page of the pager: its unit shown; the list and the pages stay.
    Ref<UIUnitDetailDragItem> first = PageShowing(screen, 0);
    ASSERT_TRUE(first);
    const int32_t pages = screen->m_dragList->m_createdItems->get_Count();
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MXDraggablePanel::S().OnDragCenterDone,
                                                     With(first->get_gameObject()));
    EXPECT_EQ(screen->m_currentUnit, units->get_Item(0));
    EXPECT_EQ(screen->m_currentIndex, 0);
    EXPECT_EQ(game::UnitSoloDisplay::S().m_unitData, units->get_Item(0));
    EXPECT_EQ(screen->m_unitList, units);
    EXPECT_EQ(screen->m_dragList->m_createdItems->get_Count(), pages);

    // Another panel's centring, or none, changes nothing.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MXDraggablePanel::S().OnDragCenterDone,
                                                     With(Make("OtherPanelsCell")));
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MXDraggablePanel::S().OnDragCenterDone, NoArgs());
    EXPECT_EQ(screen->m_currentUnit, units->get_Item(0));

    // An evolution elsewhere: every page takes the list again (a unit added since shows).
    units->Add(Own(3906, true));
    VantaExtensions::DelegateExtensions::InvokeEvent(game::UIUnitEvolve::S().OnUnitEvolveEvent, NoArgs());
    Step(2);
    EXPECT_EQ(PageShowing(screen, 0)->m_unitList->get_Count(), 4);

    // A page index outside the list: the error, no unit.
    vanta::test::LogCapture log;
    first->m_currentIndex = 7;
    EXPECT_FALSE(first->GetUnitData());
    EXPECT_EQ(Logged(log, "UIUnitDetailDragItem::GetUnitData(), invalid m_currentIndex! [m_dataIndex:7][m_unitList.Count:4]"),
              1);
}

// A page's model is the game's own prefab in place of a downloaded stand-in with nothing
// to draw, re-parented under the page's anchor with its size in the world kept, at the
// anchor's position and on the page's layer.
class DetailPagerModelTest : public DetailPagerTest
{
};

TEST_F(DetailPagerModelTest, APageShowsItsUnitsPlayableModelUnderItsAnchor)
{
    UseBundlePrefabs({"units/p211"});
    Ref<game::DetailUnits> units = objrt::New<game::DetailUnits>();
    units->Add(Own(3901));
    Ref<UIUnitDetail> screen = Screen();
    // Without the viewer, whose reload releases the loaded models.
    screen->m_unitDisplay->get_gameObject()->SetActive(false);
    screen->m_unitDisplay = nullptr;
    screen->m_dragList->m_listItemTemplate->set_layer(10);
    screen->m_dragList->m_listItemTemplate->GetComponent<UIUnitDetailDragItem>()->m_unitModel->get_transform()
        ->set_localScale(VE::Vector3(60, 60, 1));
    Step(2);
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    ASSERT_TRUE(assets);
    if (!assets->m_unitAssets)
        assets->m_unitAssets = objrt::New<game::UnitAssetCollection>();
    // The downloaded model of display 211 (unit 3901): a bare object of its name.
    Ref<VE::GameObject> standIn = Make("p211");
    standIn->SetActive(false);
    assets->m_unitAssets->setAsset(211, game::UNIT_ASSET_TYPE::PREFAB, standIn);
    screen->Init(units, 0);
    Step(3);
    Ref<UIUnitDetailDragItem> page = PageShowing(screen, 0);
    ASSERT_TRUE(page);
    Ref<VE::GameObject> model = page->m_unitObj;
    ASSERT_TRUE(Alive(model));
    EXPECT_TRUE(Alive(model->GetComponent<game::AnimationPlayer>())) << "the playable prefab";
    EXPECT_EQ(model->get_transform()->get_parent(), page->m_unitModel->get_transform());
    Ref<VE::GameObject> playable = game::UnitSoloDisplay::PlayableModel(standIn).As<VE::GameObject>();
    ASSERT_TRUE(Alive(playable));
    const VE::Vector3 own = playable->get_transform()->get_localScale();
    const VE::Vector3 world = model->get_transform()->get_lossyScale();
    EXPECT_NEAR(world.x, own.x, 1e-4f) << "the model keeps its size in the world";
    EXPECT_NEAR(world.y, own.y, 1e-4f);
    EXPECT_NEAR(world.z, own.z, 1e-4f);
    EXPECT_NE(model->get_transform()->get_localScale(), VE::Vector3(1, 1, 1)) << "not sized by the anchor";
    EXPECT_EQ(model->get_transform()->get_localPosition(), VE::Vector3(0, 0, 0));
    auto renderers = model->GetComponentsInChildren<VE::Renderer>(true);
    ASSERT_GT(renderers->Length(), 0);
    for (int32_t i = 0; i < renderers->Length(); ++i)
        EXPECT_EQ((*renderers)[i]->get_gameObject()->get_layer(), 10) << "drawn by the page's camera";
    assets->m_unitAssets->clear();
}

TEST_F(DetailPagerTest, ButtonsFollowTheUnitsMaximaAndTheOtherScreensEvents)
{
    MaxEvolve(5);
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(5));
    unit->rarity = 2;
    Ref<UIUnitDetail> screen = Screen();
    screen->Init(unit);
    EXPECT_TRUE(screen->m_btnEnhance->get_isEnabled());
    EXPECT_TRUE(screen->m_btnEvolve->get_isEnabled());
    EXPECT_TRUE(screen->m_btnEquip->get_isEnabled());

    // Evolved to the highest rarity elsewhere: the evolve button goes off at the event.
    ASSERT_EQ(unit->get_MaxEvolve(), 5);
    unit->rarity = 5;
    VantaExtensions::DelegateExtensions::InvokeEvent(game::UIUnitEvolve::S().OnUnitEvolveEvent, NoArgs());
    EXPECT_FALSE(screen->m_btnEvolve->get_isEnabled());
    // Enhanced to its highest level: the enhance button goes off.
    unit->exp = 100000000;
    VantaExtensions::DelegateExtensions::InvokeEvent(game::UIUnitEnhance::S().OnUnitEnhanceEvent, NoArgs());
    EXPECT_FALSE(screen->m_btnEnhance->get_isEnabled());
    EXPECT_TRUE(screen->m_btnEquip->get_isEnabled()) << "never disabled here";

    // A unit opened at both maxima.
    Ref<UIUnitDetail> other = Screen();
    other->Init(unit);
    EXPECT_FALSE(other->m_btnEnhance->get_isEnabled());
    EXPECT_FALSE(other->m_btnEvolve->get_isEnabled());
}

TEST_F(DetailPagerTest, TheViewButtonSlidesBothPanelsOutAndBackIn)
{
    Ref<UIUnitDetail> screen = Screen();
    screen->Init(Own(3901, true));
    Step(2);
    screen->OnViewButtonClicked();
    Step(30);
    using Slide = game::GUIMenuSlide::SlideType;
    EXPECT_TRUE(screen->m_toggleView);
    EXPECT_EQ(screen->m_menuSlideBottom->m_slideState, Slide::SLIDE_OUT);
    EXPECT_EQ(screen->m_menuSlideUnitPreview->m_slideState, Slide::SLIDE_OUT);
    screen->OnViewButtonClicked();
    Step(30);
    EXPECT_FALSE(screen->m_toggleView);
    EXPECT_EQ(screen->m_menuSlideBottom->m_slideState, Slide::SLIDE_IN);
    EXPECT_EQ(screen->m_menuSlideUnitPreview->m_slideState, Slide::SLIDE_IN);
}

// The header's back over the detail: with the squad selection open below, the header
// stays for that screen; without it the header slides away. Either way the header
// closes the detail itself.
TEST_F(DetailPagerTest, HeaderBackLeavesTheHeaderToAnOpenSquadSelection)
{
    Ref<VE::GameObject> headerPrefab = Prefab("HeaderLayer");
    headerPrefab->AddComponent<game::HeaderLayerHandler>()->m_headerTitleLabel = Label("Title", headerPrefab);
    Ref<game::GUIMenuSlide> headerSlide = headerPrefab->AddComponent<game::GUIMenuSlide>();
    headerSlide->m_useWidgetBound = false;
    headerSlide->m_offset = VE::Vector3(0, 500, 0);
    headerSlide->m_playSound = false;
    Build(Prefab("UIUnitDetail"));
    Prefab("SquadSelectionLayer");
    Ref<PopupService> popups = Popups();
    using SlideType = game::GUIMenuSlide::SlideType;

    for (bool squadOpen : {true, false})
    {
        SCOPED_TRACE(squadOpen ? "squad selection open" : "no squad selection");
        if (squadOpen)
        {
            ASSERT_TRUE(Alive(popups->CreateUiLayer(S("SquadSelectionLayer"), false)));
        }
        popups->ShowHeaderLayer(S("Units"), true, true);
        Step(30);
        Ref<game::GUIMenuSlide> slide = popups->m_headerLayerObj->GetComponentInChildren<game::GUIMenuSlide>();
        ASSERT_TRUE(Alive(slide));
        ASSERT_FALSE(slide->IsHiding());
        popups->ShowUnitDetail(Three(), 0);
        Step(2);
        Ref<UIUnitDetail> detail = VE::Object::FindObjectOfType<UIUnitDetail>();
        ASSERT_TRUE(Alive(detail));
        ASSERT_TRUE(popups->IsTopMost(detail->get_gameObject()));

        popups->m_headerLayerObj->GetComponentInChildren<game::HeaderLayerHandler>()->BackButtonClicked();
        Step(40);
        EXPECT_FALSE(Alive(VE::Object::FindObjectOfType<UIUnitDetail>())) << "the header closes the detail";
        EXPECT_EQ(popups->IsExist(S("SquadSelectionLayer")), squadOpen);
        EXPECT_EQ(slide->IsHiding(), !squadOpen);
        EXPECT_EQ(slide->m_slideState == SlideType::SLIDE_OUT, !squadOpen);
        popups->CloseAllPopups();
        Step(2);
    }
}
}

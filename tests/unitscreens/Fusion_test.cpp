// The fusion layer: confirming with too little gold, with a rare material (the
// confirmation panel, then the fuse or the cancel) and with a common one (the level at
// once, back to the main view with nothing selected and the picking list to be built anew).
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UnitFusionLayer.h"
#include "game/screens/units/UnitSoloUpLvlDisplay.h"
#include "tests/unitscreens/UnitScreensTestSupport.h"

namespace
{
using namespace unitscreens_test;

// Fixture that wires the fusion layer, its material row and the confirmation panel together. The
// row and the panel work on the shared selection list and the shared shown unit, so the tests set
// the unit before Build, then add materials and call DisplaySelectedList before confirming.
class FusionTest : public UnitScreensFixture
{
protected:
    void Build()
    {
        Ref<VE::GameObject> root = Make("Fusion");
        // The root stays inactive until every reference is set, so no component starts with a
        // panel missing.
        root->SetActive(false);
        m_Layer = root->AddComponent<game::UnitFusionLayer>();
        m_Layer->m_layerMain = Make("Main", root);
        m_Layer->m_layerSelectUnit = Make("Select", root);
        m_Layer->currentLayer = m_Layer->m_layerMain;
        m_Layer->GoldLayer = Make("Gold", root);
        m_Layer->GoldLayer->SetActive(false);
        Ref<VE::GameObject> confirm = Make("Confirm", root);
        confirm->SetActive(false);
        m_Layer->nextLayer = confirm;
        Ref<VE::GameObject> rowObj = Make("Row", root);
        m_Row = rowObj->AddComponent<game::UnitMaterialList>();
        m_Row->m_unit = Make("Visual", rowObj);
        m_Layer->m_materialList = m_Row;
        m_Confirm = confirm->AddComponent<game::UnitFuseConfirm>();
        // The panel and the layer point at the same row, so both paths to a fuse see the same
        // selection and cost.
        m_Confirm->uml = m_Row;
        m_Confirm->m_currentLayer = confirm;
        m_Confirm->m_backLayer = m_Layer->m_layerMain;
        Ref<VE::GameObject> result = Make("Result", root);
        // The result panel starts hidden, so finding it shown later proves that Fuse opened it.
        result->SetActive(false);
        m_Confirm->m_resultLayer = result->AddComponent<game::UnitSoloDisplay>();
        root->SetActive(true);
        Step();
    }
    Ref<game::UnitFusionLayer> m_Layer;
    Ref<game::UnitMaterialList> m_Row;
    Ref<game::UnitFuseConfirm> m_Confirm;
};

TEST_F(FusionTest, TooLittleGoldShowsItsPanelAndARareMaterialWaitsForTheFuse)
{
    Ref<Unit> target = OwnAt(10);
    game::UnitSoloDisplay::S().m_unitData = target;
    Build();
    UnitSelectedList::AddUnitToList(OwnAt(2, 3));
    m_Row->DisplaySelectedList();
    // The cost is pinned first because the next step gives exactly one gold less, 999 against
    // 1000.
    ASSERT_EQ(m_Row->get_Cost(), 1000);
    SetGold(999);
    m_Layer->ConfirmSelection();
    EXPECT_TRUE(m_Layer->GoldLayer->get_activeSelf());
    EXPECT_EQ(target->GetCurrentLevel(), 10);

    // The panels are put back by hand, so the second attempt starts from the main view as the
    // first did.
    m_Layer->GoldLayer->SetActive(false);
    m_Layer->m_layerMain->SetActive(true);
    SetGold(5000);
    m_Layer->ConfirmSelection();
    EXPECT_TRUE(m_Layer->nextLayer->get_activeSelf()) << "tier 3 asks first";
    EXPECT_EQ(target->GetCurrentLevel(), 10) << "no data changed";
    m_Confirm->Cancel();
    EXPECT_TRUE(m_Layer->m_layerMain->get_activeSelf());
    EXPECT_EQ(UnitSelectedList::S().selectedList->get_Count(), 1) << "the selection stays";
    // Cancel left the panel, so it is opened again by hand. The kept selection is then fused: 5000
    // gold less 1000 leaves 4000, the level goes from 10 to 11, and only now is the selection
    // emptied.
    m_Layer->nextLayer->SetActive(true);
    m_Confirm->Fuse();
    EXPECT_EQ(target->GetCurrentLevel(), 11);
    EXPECT_EQ(Player()->GetGold(), 4000u);
    EXPECT_TRUE(m_Confirm->m_resultLayer->get_gameObject()->get_activeSelf());
    EXPECT_EQ(UnitSelectedList::S().selectedList->get_Count(), 0);
}

TEST_F(FusionTest, ACommonMaterialLevelsAtOnceAndTheLayerStartsOverEmpty)
{
    Ref<Unit> target = OwnAt(10);
    game::UnitSoloDisplay::S().m_unitData = target;
    Build();
    // Rarity tier 2 stays below the tier that asks, so ConfirmSelection levels the unit without
    // the panel.
    UnitSelectedList::AddUnitToList(OwnAt(2, 2));
    m_Row->DisplaySelectedList();
    m_Layer->OnMaterialButtonClick();
    EXPECT_FALSE(m_Layer->m_layerMain->get_activeSelf());
    m_Layer->OnUnitConfirmClicked();
    EXPECT_TRUE(m_Layer->m_layerMain->get_activeSelf());
    // The flag is forced to true so that the false after confirming must come from
    // ConfirmSelection.
    game::UILevelSelectUnit::S().s_isInit = true;
    m_Layer->ConfirmSelection();
    EXPECT_FALSE(game::UILevelSelectUnit::S().s_isInit) << "the picking list is built anew next time";
    EXPECT_EQ(target->GetCurrentLevel(), 11);
    EXPECT_EQ(Player()->GetGold(), 49000u);
    EXPECT_EQ(UnitSelectedList::S().selectedList->get_Count(), 0);
    EXPECT_FALSE(m_Layer->m_layerSelectUnit->get_activeSelf());
    // The two units left are the target and the material.
    EXPECT_EQ(Player()->units->get_Count(), 2) << "the material is not used up";
}
}

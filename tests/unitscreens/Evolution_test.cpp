// The evolution layer: the promotion material cells of the viewer's unit with their
// owned counts, the evolution materials of its rarity and element, the gold of an
// evolution by rarity tier, the controls shown only for a unit that evolves, the
// preview of the evolved form; the viewer's passive skills line and the result
// panel's skip back to the level-up layer.
#include "game/content/SqlText.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/units/UnitEvolutionMaterialList.h"
#include "game/screens/village/EvoMaterialCraftPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/screens/units/UnitFusionLayer.h"
#include "tests/unitscreens/UnitScreensTestSupport.h"

#include <cstdio>

namespace
{
using namespace unitscreens_test;
using game::UnitEvolutionMaterialList;
using game::UnitEvolveMaterial;
using game::UnitSoloDisplay;

// Fixture that feeds the tables from inline rows and wires a material list by hand. The shown unit
// travels through the shared UnitSoloDisplay::S().m_unitData: the list and the evolve layer read
// it when they are enabled or told to update, so a test must set the unit, its rank and the tables
// first.
class EvolutionTest : public UnitScreensFixture
{
protected:
    // The rows are the inside of the data object, so a caller passes "id":{...} pairs without
    // outer braces: "5":{"_id":5,"sl":1} becomes {"data":{"5":{"_id":5,"sl":1}},"key":"1"}.
    void Table(const char* name, const std::string& rows)
    {
        m_Manager.Target()->PopulateTable(
            S(name), UlviBase::Json::Deserialize(std::string_view("{\"data\":{" + rows + "},\"key\":\"1\"}"))
                         .As<UlviBase::Dict>());
    }
    // A list under a layer with its cell template (name, count, icon, button child)
    // and start point; disabled until the test enables it.
    Ref<UnitEvolutionMaterialList> List()
    {
        Ref<VE::GameObject> root = Make("Materials");
        // The list builds its cells as soon as it is enabled, so the root goes inactive before the
        // component is added. Otherwise the list could run before its template, start point and
        // cost label are set.
        root->SetActive(false);
        Ref<UnitEvolutionMaterialList> list = root->AddComponent<UnitEvolutionMaterialList>();
        Ref<VE::GameObject> cell = Make("Cell", root);
        Ref<UnitEvolveMaterial> m = cell->AddComponent<UnitEvolveMaterial>();
        m->m_name = Label("Name", cell);
        m->m_labelItemCount = Label("Count", cell);
        m->m_textureItem = Make("Icon", cell)->AddComponent<game::UITexture>();
        // The child's name matters: the collider check in the first test finds it by exactly this
        // name under a copied cell.
        Make("LabelItemButton", cell)->AddComponent<VE::BoxCollider>();
        list->m_material = cell;
        list->m_startpos = Make("Start", root)->get_transform();
        list->m_evolvecost = Label("Cost", root);
        return list;
    }
    static std::string Text(const Ref<game::UILabel>& l) { return objrt::ToUtf8(l->get_text()); }
};

TEST_F(EvolutionTest, TheCellsFollowTheElementMaterialThenTheSetSlotsInTwoColumns)
{
    // Rank 2 of class 10: slot 3 empty, slot 4 set; the fire unit's element material
    // of rank 2 is item 1002, three of them.
    Table("promotion_materials", "\"1\":{\"_id\":1,\"_nm\":\"10\",\"rk\":2,\"s2\":4802,\"q2\":4,\"s3\":0,\"q3\":5,"
                                 "\"s4\":4801,\"q4\":1,\"s5\":0,\"q5\":0,\"s6\":0,\"q6\":0}");
    Ref<Unit> unit = OwnAt(10);
    unit->rank = 2;
    UnitSoloDisplay::S().m_unitData = unit;
    // Items 1002 and 4802 are given before the list is enabled, because the labels show the owned
    // counts of that moment. Item 4801 is left out on purpose, to show an owned count of 0.
    Player()->AddItem(1002, 3);
    Player()->AddItem(4802, 1);
    Ref<UnitEvolutionMaterialList> list = List();
    list->get_gameObject()->SetActive(true);

    ASSERT_EQ(list->m_evolveList->get_Count(), 3);
    std::vector<std::string> seen;
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<UnitEvolveMaterial> c = list->m_evolveList->get_Item(i);
        VE::Vector3 p = c->get_transform()->get_localPosition();
        // One string holds a whole cell: item id, needed count, local position cut to whole
        // numbers, and the label with owned over needed.
        seen.push_back(std::to_string(c->m_itemid) + "x" + std::to_string(c->m_count) + "@" +
                       std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " " + Text(c->m_labelItemCount));
    }
    // Cell i stands in column i % 2 and row i / 2, with steps of 120 across and 95 down, so cell 2
    // lands at 0,-95. Slot 3 makes no cell although its quantity is 5, since its item id is 0. The
    // count is green once owned reaches needed (3 of 3) and red below that (1 of 4).
    EXPECT_EQ(seen, (std::vector<std::string>{"1002x3@0,0 [00FF00]3[-]/3", "4802x4@120,0 [FF0000]1[-]/4",
                                              "4801x1@0,-95 [FF0000]0[-]/1"}));
    EXPECT_FALSE(list->m_material->get_activeSelf()) << "the template is hidden";
    // The ids come in the order of the cells, so index 1 is the first filled set slot, after the
    // element material.
    Ref<UnitEvolutionMaterialList::Ids> ids = list->GetEvolveMaterialList();
    ASSERT_EQ(ids->get_Count(), 3);
    EXPECT_EQ(ids->get_Item(1), 4802);

    // A tap reports [record, item id, count].
    objrt::RootedVector<Ref<System::Object>> reported;
    auto handler = objrt::NewDelegate<::UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>> args) {
        for (int32_t i = 0; i < args->Length(); ++i)
            reported.push_back((*args)[i]);
    });
    objrt::AddHandler(UnitEvolveMaterial::S().OnReqClickedAction, handler);
    list->m_evolveList->get_Item(1)->OnReqClicked();
    // The event is shared by all cells and outlives the test, while the handler writes to a local
    // vector. It has to be detached before that vector goes out of scope, and with the same
    // delegate that was added.
    objrt::RemoveHandler(UnitEvolveMaterial::S().OnReqClickedAction, handler);
    ASSERT_EQ(reported.size(), 3u);
    // The id is unboxed as unsigned and the count as signed, so a change of either boxed type on
    // the sending side has to be followed here.
    EXPECT_EQ(objrt::Unbox<uint32_t>(reported[1]), 4802u);
    EXPECT_EQ(objrt::Unbox<int32_t>(reported[2]), 4);

    // A material crafted while the list is open refreshes the owned counts.
    Player()->AddItem(4802, 3);
    // The one owned item plus the three added make 4, which meets the need of 4 and turns the
    // label green. The event carries an empty array, so the list has to look the counts up itself.
    VantaExtensions::DelegateExtensions::InvokeEvent(
        game::EvoMaterialCraftPopupHandler::S().OnEvoMaterialCombineSuccess, objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(Text(list->m_evolveList->get_Item(1)->m_labelItemCount), "[00FF00]4[-]/4");

    list->SetMatColliderEnabled(false);
    // m_visualList holds the cell objects and m_evolveList their components, index for index. The
    // first object is kept here so that its destruction can be checked below.
    Ref<VE::GameObject> first = list->m_visualList->get_Item(0);
    EXPECT_FALSE(first->get_transform()->Find(S("LabelItemButton"))->GetComponent<VE::Collider>()->get_enabled());

    // Disabled, the cells go; enabled for a unit without a promotion record, none come.
    list->get_gameObject()->SetActive(false);
    // Destruction waits for the end of the frame, so one step must pass before the old cell counts
    // as gone. The reference itself stays non-null; only the engine's conversion to bool tells
    // that the object was destroyed.
    Step();
    EXPECT_FALSE(VE::Object::op_Implicit(first));
    EXPECT_EQ(list->m_evolveList->get_Count(), 0);
    // The table has a row for rank 2 only, so at rank 5 nothing matches and even the element
    // material gets no cell.
    unit->rank = 5;
    list->get_gameObject()->SetActive(true);
    EXPECT_EQ(list->m_visualList->get_Count(), 0);
}

TEST_F(EvolutionTest, TheRequirementOfTheTierAndElementIsHeldHighestIdFirstAndTheCostFollowsTheTier)
{
    // Kind 1901: rarity tier 3, fire (5).
    Table("evo_material_requirements", "\"3\":{\"_id\":3,\"element_levels\":{\"5\":{\"1\":3,\"2\":1,\"3\":2}}}");
    // The two tables join on the level key: the requirement gives the count and the mapping gives
    // the material id. Level 1 is 3 of id 5, level 2 is 1 of id 9, level 3 is 2 of id 7. Level
    // order would give 5, 9, 7, so the expected 9, 7, 5 can only come from sorting by id.
    Table("evo_material_element_mapping", "\"5\":{\"_id\":5,\"levels\":{\"1\":5,\"2\":9,\"3\":7}}");
    Table("evo_material_list", "\"5\":{\"_id\":5,\"sl\":1},\"7\":{\"_id\":7,\"sl\":1},\"9\":{\"_id\":9,\"sl\":1}");
    Ref<Unit> unit = Own(1901);
    UnitSoloDisplay::S().m_unitData = unit;
    Ref<UnitEvolutionMaterialList> list = List();
    // The update is called directly while the root is still inactive, so it doesn't depend on the
    // list being enabled.
    list->UpdateMaterialList();
    std::vector<std::string> held;
    for (int32_t i = 0; i < list->m_materialList->get_Count(); ++i)
    {
        Ref<game::EvolveMaterial> m = list->m_materialList->get_Item(i);
        // A question mark would show up after any entry that was held without its material record.
        held.push_back(std::to_string(m->m_id) + "x" + std::to_string(m->m_value) + (m->m_evm ? "" : "?"));
    }
    EXPECT_EQ(held, (std::vector<std::string>{"9x1", "7x2", "5x3"}));

    // The cost by tier, less the VIP evolve discount (rank 2: 10 %).
    struct Case
    {
        uint32_t kind;
        int32_t tier;
        uint32_t vip;
        int32_t cost;
    };
    Table("unit_stats", "\"7001\":{\"_id\":7001,\"rt\":1},\"7004\":{\"_id\":7004,\"rt\":4},"
                        "\"7006\":{\"_id\":7006,\"rt\":6},\"7000\":{\"_id\":7000,\"rt\":0}");
    // The order of the cases counts, because one list serves them all. Tier 4 costs 100000, and 10
    // % off gives 90000. The tier 0 kinds come right after the 500000 of tier 6 and keep it; a
    // second discount would show as 450000.
    for (const Case& c : {Case{7001, 1, 0, 10000}, Case{7004, 4, 0, 100000}, Case{7004, 4, 2, 90000},
                          Case{7006, 6, 0, 500000}, Case{7000, 0, 0, 500000},
                          Case{7000, 0, 2, 500000}})
    {
        SCOPED_TRACE(c.kind);
        Ref<Unit> u = objrt::New<Unit>(c.kind);
        UnitSoloDisplay::S().m_unitData = u;
        Player()->vip_rank = c.vip;
        list->ComputeCost();
        EXPECT_EQ(list->get_Cost(), c.cost) << "tier 0 keeps the last cost, not discounted again";
        EXPECT_EQ(Text(list->m_evolvecost), std::to_string(c.cost));
    }
    // SetCost writes only the text, so get_Cost still returns the figure of the last ComputeCost.
    list->SetCost(0);
    EXPECT_EQ(Text(list->m_evolvecost), "0");
    EXPECT_EQ(list->get_Cost(), 500000) << "the label only";
}

TEST_F(EvolutionTest, TheControlsAndThePreviewShowOnlyForAUnitThatEvolves)
{
    Ref<VE::GameObject> layer = Make("Evolve");
    layer->SetActive(false);
    Ref<game::UnitEvolve> evolve = layer->AddComponent<game::UnitEvolve>();
    Ref<VE::GameObject> preview = Make("Preview", layer);
    Ref<game::UnitEvolveDisplay> display = preview->AddComponent<game::UnitEvolveDisplay>();
    display->m_statsDisplay = game::UnitEvolveDisplay::Labels::New(8);
    for (int32_t i = 0; i < 8; ++i)
        (*display->m_statsDisplay)[i] = Label(("Stat" + std::to_string(i)).c_str(), preview);
    display->m_logo = Make("Logo", preview)->AddComponent<game::UISprite>();
    evolve->m_EvolveDisplay = display;
    evolve->m_materialList = Make("Grid", layer);
    evolve->m_btnArrow = Make("Arrow", layer);
    evolve->m_btnEvolve = Button("Evolve", layer)->GetComponent<game::UIButton>();
    // List() makes a root of its own, so switching the layer on or off doesn't by itself switch
    // this list.
    evolve->m_evolveMatList = List();

    // Kind 1901 evolves into 1902 (tier 4, fire, level cap 30).
    UnitSoloDisplay::S().m_unitData = Own(1901);
    layer->SetActive(true);
    EXPECT_TRUE(preview->get_activeSelf());
    EXPECT_TRUE(evolve->m_materialList->get_activeSelf());
    EXPECT_TRUE(evolve->m_btnEvolve->get_isEnabled());
    Ref<game::MUnit> next = display->get_EvolvedUnit();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->get_ID(), 1902u);
    std::vector<std::string> stats;
    for (int32_t i = 0; i < 7; ++i)
        stats.push_back(Text((*display->m_statsDisplay)[i]));
    // The labels run level, HP, attack, defence, recovery, cost and kind id. The level starts at 1
    // over the evolved form's cap, here "1/30", and the other stats are its maximums, not those of
    // the unit shown now.
    EXPECT_EQ(stats, (std::vector<std::string>{"1/" + std::to_string(next->get_MaxLevel()),
                                               std::to_string(next->get_MaxHP()), std::to_string(next->get_MaxAttack()),
                                               std::to_string(next->get_MaxDefence()),
                                               std::to_string(next->get_MaxRecovery()),
                                               std::to_string(next->get_Cost()), "1902"}));
    EXPECT_EQ(objrt::ToUtf8(display->m_logo->get_spriteName()), "element_fire");

    // Kind 1902 evolves no further: the controls hide and the cost shows 0.
    layer->SetActive(false);
    UnitSoloDisplay::S().m_unitData = Own(1902);
    // A cost of 123 is written first, so that the 0 below proves the layer reset the label.
    evolve->m_evolveMatList->SetCost(123);
    layer->SetActive(true);
    EXPECT_FALSE(preview->get_activeSelf());
    EXPECT_FALSE(evolve->m_materialList->get_activeSelf());
    EXPECT_FALSE(evolve->m_btnArrow->get_activeSelf());
    EXPECT_FALSE(evolve->m_btnEvolve->get_isEnabled());
    EXPECT_EQ(Text(evolve->m_evolveMatList->m_evolvecost), "0");
}

TEST_F(EvolutionTest, ThePassiveSkillsLineNamesTheSetSkillsOnePerLine)
{
    Ref<VE::GameObject> go = Make("Solo");
    Ref<UnitSoloDisplay> v = go->AddComponent<UnitSoloDisplay>();
    // This check needs the shared unit still unset, so it stands before the assignment below.
    EXPECT_EQ(objrt::ToUtf8(v->GetPassiveSkillText()), "") << "no unit shown";
    Ref<Unit> unit = Own(3901);
    UnitSoloDisplay::S().m_unitData = unit;
    Ref<game::MPlayerUnitData> record = unit->getMetaUnitData();
    ASSERT_TRUE(record);
    auto name = [&](int32_t id) {
        char key[16];
        // Skill 3502 becomes "SKN_03502". Even the longest 32-bit number, 11 characters with its
        // sign, fits the 16 bytes with the prefix and the closing zero.
        std::snprintf(key, sizeof key, "SKN_%05d", id);
        return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), go));
    };
    // The text is built anew from the unit's record at each call, so writing to the record is
    // enough. A slot of 0 adds no line: 3502, 0 and 42 give two lines with no blank one between.
    record->s1 = 3502;
    record->s2 = 0;
    record->pb = 42;
    EXPECT_EQ(objrt::ToUtf8(v->GetPassiveSkillText()), name(3502) + "\n" + name(42));
    EXPECT_EQ(name(42), "SKN_00042") << "a key without text shows as itself, padded to five digits";
    record->s1 = 0;
    record->pb = 0;
    EXPECT_EQ(objrt::ToUtf8(v->GetPassiveSkillText()), "");
}

TEST_F(EvolutionTest, SkippingTheResultShowsTheNextPanelAndStartsTheLevelUpLayerAfresh)
{
    Ref<VE::GameObject> fusion = Make("Fusion");
    Ref<game::UnitFusionLayer> layer = fusion->AddComponent<game::UnitFusionLayer>();
    layer->m_layerMain = Make("Main", fusion);
    // The panels start in the opposite state to the one expected after the skip: main off, success
    // on, fusion off and one unit selected. Each check below therefore needs a real change.
    layer->m_layerMain->SetActive(false);
    layer->m_layerLevelSuccess = Make("Success", fusion);
    Ref<VE::GameObject> result = Make("Result");
    Ref<game::UnitResultLayerHandler> skip = result->AddComponent<game::UnitResultLayerHandler>();
    skip->m_thisLayer = result;
    skip->m_nextLayer = fusion;
    skip->m_unitFusionLayer = layer;
    fusion->SetActive(false);
    UnitSelectedList::S().selectedList->Add(OwnAt(4));
    skip->onSkipClicked();
    EXPECT_FALSE(result->get_activeSelf());
    EXPECT_TRUE(fusion->get_activeSelf());
    EXPECT_TRUE(layer->m_layerMain->get_activeSelf());
    EXPECT_FALSE(layer->m_layerLevelSuccess->get_activeSelf());
    EXPECT_EQ(UnitSelectedList::S().selectedList->get_Count(), 0) << "the selection is cleared";
}
}

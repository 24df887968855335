// The evolution layer and its success animation: the checks in their order (level,
// gold, materials; a tier without a requirement record asks for no material), the
// evolution itself (next form, items and the gold its opening computed taken, the
// event), the timed material sequence and its skip.
#include "game/content/SqlText.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/screens/units/UIUnitEvolveSuccess.h"
#include "game/screens/units/UnitEvolutionMaterialList.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

#include <fstream>
#include <iterator>

namespace
{
using namespace unitupgrade_test;
using game::UIUnitEvolve;
using game::UIUnitEvolveSuccess;

std::string Seed(const char* table)
{
    std::ifstream in(std::string(VANTA_DEVSERVER_SEEDS "/masterdata/") + table + ".json");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The table's seed with extra records put first.
std::string SeedWith(const char* table, const std::string& records)
{
    std::string json = Seed(table);
    json.insert(json.find('{', json.find("\"data\"")) + 1, records + ",");
    return json;
}

class EvolutionTest : public UnitUpgradeFixture
{
protected:
    void SetUp() override
    {
        UnitUpgradeFixture::SetUp();
        // Kinds 1901 (fire, tier 3, evolving into 1902) and 1902 as player units.
        Table("unit_data", SeedWith("unit_data", "\"1901\":{\"_id\":1901,\"el\":5,\"br\":3,\"dl\":\"base\"},"
                                                 "\"1902\":{\"_id\":1902,\"el\":5,\"br\":4,\"dl\":\"base\"}"));
        for (const char* table : {"unit_stats", "evo_material_requirements", "evo_material_element_mapping"})
            Table(table, Seed(table));
        UIUnitEvolve::S().OnUnitEvolveEvent = objrt::NewDelegate<UlviAction>([this](Args) { ++m_Evolved; });
    }
    void TearDown() override
    {
        UIUnitEvolve::S().OnUnitEvolveEvent = nullptr;
        UIUnitEvolveSuccess::S().onEvolveAnimFin = nullptr;
        game::UnitSoloDisplay::S().m_unitData = nullptr;
        UnitUpgradeFixture::TearDown();
    }
    void Table(const char* name, const std::string& json)
    {
        m_Manager.Target()->PopulateTable(S(name), UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    static std::string Key(const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); }
    // The evolution layer as its prefab holds it, on a unit, with the list's cost (or,
    // with none given, the cost the layer's opening computed).
    Ref<UIUnitEvolve> Layer(const Ref<Unit>& unit, int32_t cost = -1)
    {
        Ref<VE::GameObject> root = Make("UIUnitEvolve");
        root->SetActive(false);
        Ref<UIUnitEvolve> layer = root->AddComponent<UIUnitEvolve>();
        layer->m_unitDisplay = Make("Preview", root)->AddComponent<game::UnitSoloDisplay>();
        layer->m_materialList = Make("Materials", root)->AddComponent<game::UnitEvolutionMaterialList>();
        layer->m_materialList->m_evolvecost = Label("Cost", layer->m_materialList->get_gameObject());
        layer->m_btnEvolve = Button("BtnEvolve", root);
        layer->m_layerEvolve = Make("EvolveGroup", root);
        layer->m_labelMaxEvolve = Make("MaxEvolve", root);
        layer->m_evolveLabel = Label("EvolveCaption", root);
        layer->m_evolveCostLabel = Label("EvolveCost", root);
        root->SetActive(true);
        layer->Init(unit);
        if (cost >= 0)
            layer->m_materialList->m_cost = cost;
        return layer;
    }
    // The success layer's prefab: the two groups, three material slots (each with its
    // fading panel, icon and glow ball), the pillar and the glows.
    Ref<VE::GameObject> SuccessPrefab()
    {
        Ref<VE::GameObject> root = Prefab("UIUnitEvolveSuccess");
        Ref<UIUnitEvolveSuccess> layer = root->AddComponent<UIUnitEvolveSuccess>();
        layer->m_layerAnimation = Make("Animation", root);
        layer->m_layerUnitPreview = Make("Reveal", root);
        layer->m_unitDisplay = layer->m_layerUnitPreview->AddComponent<game::UnitSoloDisplay>();
        layer->m_material = objrt::Array<Ref<VE::GameObject>>::New(3);
        for (int i = 0; i < 3; ++i)
        {
            Ref<VE::GameObject> slot = Make(("Slot" + std::to_string(i)).c_str(), layer->m_layerAnimation);
            Ref<VE::GameObject> panel = Make("animatedPanel", slot);
            Make("imgMaterial", Make("avatar_control", panel))->AddComponent<game::UITexture>();
            Make("animatedPanel_level", Make("FXw_Evo", slot));
            (*layer->m_material)[i] = slot;
        }
        layer->m_pillarGlow = Make("Pillar", layer->m_layerAnimation);
        layer->m_effectGlow = Make("EffectGlow", layer->m_layerAnimation);
        layer->m_currentUnitGlow = Make("UnitGlow", layer->m_layerAnimation);
        layer->m_textureCurrentUnit = Make("UnitSpot", layer->m_layerAnimation)->AddComponent<game::UITexture>();
        layer->m_skipBtn = Button("BtnSkip", root);
        return root;
    }
    static bool Ball(const Ref<UIUnitEvolveSuccess>& layer, int i)
    {
        return (*layer->m_material)[i]->get_transform()->Find(S("FXw_Evo/animatedPanel_level"))->get_gameObject()->get_activeSelf();
    }
    Ref<game::EvolutionItem> Hold(uint32_t item, int32_t count) { return Player()->AddEvolutionItem(item, count); }
    int m_Evolved = 0;
};

TEST_F(EvolutionTest, TheChecksRunInTheirOrderAndAFailedOneChangesNothing)
{
    struct Case
    {
        const char* name;
        int level, cost, held;
        bool tierRecord;
        const char *title, *message;
    } cases[] = {
        {"one level short", 29, 100, 5, true, "UNIT_EVOLVE_TEXT", "UNIT_IS_NOT_MAX_LEVEL_TEXT"},
        {"gold before materials", 30, 60000, 0, true, "VILLAGE_INSUFFICIENT_GOLD_TEXT", "NOT_ENOUGH_GOLD_TEXT"},
        {"three asked, two held", 30, 100, 2, true, "INSUFFICIENT_MAT", "MAT_TEXT"},
    };
    for (const Case& c : cases)
    {
        Popups()->CloseAllPopups();
        Step(2);
        Ref<Unit> unit = Own(1901, true, ExpOfLevel(c.level));
        ASSERT_EQ(unit->GetCurrentLevel(), c.level) << c.name;
        Player()->evolve_item_inventory = nullptr;
        if (c.held)
            Hold(1001, c.held);
        Ref<UIUnitEvolve> layer = Layer(unit, c.cost);
        EXPECT_TRUE(layer->m_layerEvolve->get_activeSelf()) << c.name;
        EXPECT_FALSE(layer->m_labelMaxEvolve->get_activeSelf()) << c.name;
        layer->OnEvolveButtonClicked();
        Step(2);
        EXPECT_EQ(InfoTitles(), (std::vector<std::string>{Key(c.title)})) << c.name;
        EXPECT_EQ(unit->unit_id, 1901u) << c.name;
        EXPECT_EQ(Player()->GetGold(), 50000u) << c.name;
        EXPECT_EQ(m_Evolved, 0) << c.name;
        EXPECT_FALSE(Popups()->IsExist(S("UIUnitEvolveSuccess"))) << c.name;
    }
    // A tier without a requirement record: level and gold decide alone.
    Table("evo_material_requirements", "{\"data\":{\"4\":{\"_id\":4}},\"key\":\"1\"}");
    Ref<Unit> unit = Own(1901, true, ExpOfLevel(30));
    Player()->evolve_item_inventory = nullptr;
    EXPECT_EQ(Layer(unit, 100)->CheckRequirements(), UIUnitEvolve::kRequirementsMet);
}

TEST_F(EvolutionTest, AnEvolutionTakesItsItemsAndGoldAndShowsTheFollowingForm)
{
    SuccessPrefab();
    Ref<Unit> unit = Own(1901, true, ExpOfLevel(30));
    Hold(1001, 4);
    Ref<UIUnitEvolve> layer = Layer(unit, 1000);
    EXPECT_EQ(Text(layer->m_evolveLabel), "Evolve");
    EXPECT_EQ(Text(layer->m_evolveCostLabel), "EvolveCost");
    layer->OnEvolveButtonClicked();
    Step(2);
    EXPECT_EQ(unit->unit_id, 1902u);
    EXPECT_EQ(Player()->GetEvolutionItemFromInventory(1001)->amount, 1);
    EXPECT_EQ(Player()->GetGold(), 49000u);
    EXPECT_EQ(m_Evolved, 1);
    EXPECT_TRUE(Player()->get_IsDirty());
    EXPECT_TRUE(Popups()->IsExist(S("UIUnitEvolveSuccess")));
    // 1902 has no next form: the maximum-evolution label, no evolve group, no cost.
    EXPECT_FALSE(layer->m_layerEvolve->get_activeSelf());
    EXPECT_TRUE(layer->m_labelMaxEvolve->get_activeSelf());
    EXPECT_FALSE(unit->EvolveUnit()) << "no next form";
    EXPECT_EQ(unit->unit_id, 1902u);
}

TEST_F(EvolutionTest, TheOpeningComputesTheCostByTierAndTheEvolutionTakesTheGoldShown)
{
    SuccessPrefab();
    // The detail below has shown the unit (tier 3); the layer opens on it.
    Ref<Unit> unit = Own(1901, true, ExpOfLevel(30));
    game::UnitSoloDisplay::S().m_unitData = unit;
    Hold(1001, 3);
    ASSERT_TRUE(Player()->AddGold(20000));
    Ref<UIUnitEvolve> layer = Layer(unit);
    EXPECT_EQ(layer->m_materialList->get_Cost(), 50000);
    const std::string shown = Text(layer->m_materialList->m_evolvecost);
    EXPECT_EQ(shown, "50000");
    const uint32_t before = Player()->GetGold();
    layer->OnEvolveButtonClicked();
    Step(2);
    ASSERT_EQ(unit->unit_id, 1902u);
    EXPECT_EQ(std::to_string(before - Player()->GetGold()), shown);

    // Short of the computed cost, the gold popup; nothing is taken.
    Popups()->CloseAllPopups();
    Step(2);
    Ref<Unit> poorer = Own(1901, true, ExpOfLevel(30));
    game::UnitSoloDisplay::S().m_unitData = poorer;
    Hold(1001, 3);
    Ref<UIUnitEvolve> second = Layer(poorer);
    ASSERT_LT(Player()->GetGold(), 50000u);
    const uint32_t left = Player()->GetGold();
    second->OnEvolveButtonClicked();
    Step(2);
    EXPECT_EQ(InfoTitles(), (std::vector<std::string>{Key("VILLAGE_INSUFFICIENT_GOLD_TEXT")}));
    EXPECT_EQ(poorer->unit_id, 1901u);
    EXPECT_EQ(Player()->GetGold(), left);
}

TEST_F(EvolutionTest, TwoMaterialsFollowTheirTimesAndTheSkipRevealsAtOnce)
{
    SuccessPrefab();
    // A kind without a unit record has no model to load: the sequence goes on without.
    Ref<Unit> unit = Own(1903, true);
    Ref<game::UnitEvolutionMaterialList::Ids> ids = objrt::New<game::UnitEvolutionMaterialList::Ids>();
    ids->Add(1001);
    ids->Add(1002);
    int finished = 0;
    UIUnitEvolveSuccess::S().onEvolveAnimFin = objrt::NewDelegate<UlviAction>([&finished](Args) { ++finished; });
    Popups()->ShowUnitEvolveSuccess(unit, ids);
    Ref<UIUnitEvolveSuccess> layer = VE::Object::FindObjectOfType<UIUnitEvolveSuccess>();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->m_layerAnimation->get_activeSelf());
    EXPECT_FALSE(layer->m_layerUnitPreview->get_activeSelf());
    // Frames (at 60 a second) at which each step is first seen.
    int ball0 = -1, ball1 = -1, pillar = -1, glow = -1, reveal = -1;
    for (int f = 1; f <= 12 * 60 && reveal < 0; ++f)
    {
        Step(1);
        auto first = [f](int& at, bool now) {
            if (at < 0 && now)
                at = f;
        };
        first(ball0, Ball(layer, 0));
        first(ball1, Ball(layer, 1));
        first(pillar, layer->m_pillarGlow->get_activeSelf());
        first(glow, layer->m_effectGlow->get_activeSelf());
        first(reveal, layer->m_layerUnitPreview->get_activeSelf());
    }
    ASSERT_GT(ball0, 0) << ball1 << " " << pillar << " " << glow << " " << reveal;
    // From the material animation's start: balls at 1.1 and 1.4 s, the pillar at 2.6 s,
    // the final glow at 5.6 s and the reveal at 8.6 s; each wait ends on the first frame
    // past its time, so a step may come up to a frame late per wait before it.
    auto near = [](int frames, double seconds) { return std::abs(frames - seconds * 60.0) <= 6.0; };
    EXPECT_TRUE(near(ball1 - ball0, 0.3)) << ball1 - ball0;
    EXPECT_TRUE(near(pillar - ball0, 1.5)) << pillar - ball0;
    EXPECT_TRUE(near(glow - ball0, 4.5)) << glow - ball0;
    EXPECT_TRUE(near(reveal - ball0, 7.5)) << reveal - ball0;
    EXPECT_FALSE(Ball(layer, 2)) << "a third slot without a material";
    EXPECT_EQ(finished, 1);

    // Skipped during the material phase: the reveal at once, and the event.
    Popups()->CloseAllPopups();
    Step(2);
    Popups()->ShowUnitEvolveSuccess(unit, ids);
    Step(90);
    layer = VE::Object::FindObjectOfType<UIUnitEvolveSuccess>();
    ASSERT_TRUE(layer);
    ASSERT_FALSE(layer->m_layerUnitPreview->get_activeSelf());
    layer->OnSkipFXAnimClicked();
    Step(2);
    EXPECT_TRUE(layer->m_layerUnitPreview->get_activeSelf());
    EXPECT_FALSE(layer->m_pillarGlow->get_activeSelf());
    EXPECT_EQ(finished, 2);
}
}

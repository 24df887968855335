// The upgrade layers as the game bundle holds them, opened through the popup service:
// each loads without a serialization complaint, its handler's references are bound, its
// buttons reach the handler by name, and what it shows follows: the evolution's texts and
// its evolve button, the two success animations running to their previews (their slots'
// animators told to fade) and skipped, the equipment layer's slots, count and grid.
#include "api/Animator.h"
#include "game/content/SqlText.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitEnhanceSuccess.h"
#include "game/screens/units/UIUnitEquipment.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/screens/units/UIUnitEvolveSuccess.h"
#include "game/screens/units/UnitEvolutionMaterialList.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/UICamera.h"
#include "runtime/animation/Animator.h"
#include "tests/support/LogCapture.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace
{
using namespace unitupgrade_test;
using game::UIUnitEnhanceSuccess;
using game::UIUnitEquipment;
using game::UIUnitEvolve;
using game::UIUnitEvolveSuccess;

// Opens the upgrade layers through the popup service from the bundle's prefabs and checks their
// bound references, their texts and what taps on their buttons do. The fixture puts seeded tables
// and two added unit kinds in place before a layer opens. A test hooks the handler's static event,
// shows the layer inside a log capture, fetches the handler with Opened and steps a few frames
// before it looks. From then on it works by Tap and Step, reading the same handler again after
// each action. TearDown clears the static events, which outlive the tests.
std::string SeededTable(const char* table)
{
    // A table whose file cannot be opened comes back as an empty string: the stream iterators are
    // equal from the start and nothing is thrown here.
    std::ifstream in(std::string(VANTA_DEVSERVER_SEEDS "/masterdata/") + table + ".json");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Adds to the unit upgrade fixture what real prefabs need: the bundle entries, the evolution
// tables and an animator manager that steps with the frames. The static helpers open a layer, tap
// it and read its state.
class UpgradeLayerPrefabsTest : public UnitUpgradeFixture
{
protected:
    void SetUp() override
    {
        UnitUpgradeFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/uiunitevolve", "uilayers/uiunitevolvesuccess", "uilayers/uiunitenhancesuccess",
                          "uilayers/uiunitequip"});
        // Kind 1901 (fire, tier 3) evolves into 1902, which has no next form.
        std::string units = SeededTable("unit_data");
        // Finds the "data" key, then the first brace after it, and inserts just behind that brace:
        // {"data":{"1":...}} becomes {"data":{"1901":...,"1902":...,"1":...}}. The inserted text
        // ends in a comma, so the seeded object must already hold at least one row for the JSON to
        // stay valid.
        units.insert(units.find('{', units.find("\"data\"")) + 1,
                     "\"1901\":{\"_id\":1901,\"el\":5,\"br\":3,\"dl\":\"base\"},"
                     "\"1902\":{\"_id\":1902,\"el\":5,\"br\":4,\"dl\":\"base\"},");
        Table("unit_data", units);
        // These tables go in as seeded; only unit_data is altered, to have a pair of kinds with a
        // known last form.
        for (const char* table : {"unit_stats", "evo_material_requirements", "evo_material_element_mapping"})
            Table(table, SeededTable(table));
        // The loop's hooks were cleared with the player: a fresh manager installs its
        // stages again, so the slots' animators step with the frames.
        DestroyAnimatorManager();
        CreateAnimatorManager();
    }
    void TearDown() override
    {
        // The tests' delegates capture local counters by reference. Those are gone once a test
        // body returns, so the events are cleared before the base teardown can raise one.
        UIUnitEvolve::S().OnUnitEvolveEvent = nullptr;
        UIUnitEvolveSuccess::S().onEvolveAnimFin = nullptr;
        UIUnitEnhanceSuccess::S().OnUnitEnHanceAnimFin = nullptr;
        UIUnitEnhanceSuccess::S().OnUnitEnhanceEvent = nullptr;
        UIUnitEquipment::S().OnEquipmentChangeEvent = nullptr;
        UnitUpgradeFixture::TearDown();
    }
    void Table(const char* name, const std::string& json)
    {
        // Expects JSON text whose top level is an object, since the result is taken as a
        // dictionary and handed to the master data manager under the given name.
        m_Manager.Target()->PopulateTable(S(name), UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    }
    // Expected captions come from the same text lookup the game offers, so a reworded text does
    // not break these tests.
    static std::string Key(const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); }
    // The handler of the layer the popup service just made from the bundle's prefab.
    template <class T>
    Ref<T> Opened(const char* prefab)
    {
        // Gives null when no live layer is found, so callers assert on the result before they use
        // it.
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), prefab);
        if (!Alive(layer))
            return nullptr;
        // The test player has no touch input for the layer's event camera.
        if (auto cameras = layer->GetComponentsInChildren<game::UICamera>(); cameras)
            for (int32_t i = 0; i < cameras->Length(); ++i)
                (*cameras)[i]->set_enabled(false);
        // rfind with position 0 can match only at the start, so a suffix added to the instance's
        // name is allowed: "UIUnitEquip(Clone)" gives 0, while a name with the prefix further in
        // gives npos.
        EXPECT_EQ(objrt::ToUtf8(layer->get_name()).rfind(prefab, 0), 0u) << prefab;
        return layer->GetComponentInChildren<T>();
    }
    // No serialization complaint, no missing script or field while the layer loaded.
    static void NoLoadComplaint(const vanta::test::LogCapture& log, const char* prefab)
    {
        // Matching is by substring and case-sensitive, hence both "missing" and "Missing". It
        // covers the messages gathered since the capture was made, so callers open the layer
        // inside the capture's scope and check before it ends.
        for (const auto& message : log.Messages())
            for (const char* complaint : {"Mismatched serialization", "bytes but expected", "missing", "Missing",
                                          "could not be loaded", "Exception"})
                EXPECT_EQ(message.text.find(complaint), std::string::npos) << prefab << ": " << message.text;
    }
    // Takes each reference's name with the result of its check. The expectations are not fatal, so
    // one run reports all the unbound names together.
    static void Unbound(const char* prefab, std::initializer_list<std::pair<const char*, bool>> references)
    {
        for (const auto& [name, bound] : references)
            EXPECT_TRUE(bound) << prefab << ": " << name << " is not bound";
    }
    // A tap on a button of the layer: its action sends the handler's message.
    static void Tap(const Ref<VE::GameObject>& layer, const char* path)
    {
        // The path is relative to the object passed in, with a slash between child names. A failed
        // assertion leaves only Tap, not the calling test, so the caller carries on and its next
        // expectation fails too.
        Ref<VE::Transform> at = layer->get_transform()->Find(S(path));
        ASSERT_TRUE(Alive(at)) << path;
        Ref<game::UIButtonAction> action = at->GetComponent<game::UIButtonAction>();
        ASSERT_TRUE(Alive(action)) << path;
        // Called directly, without a touch or a camera, which is why taps work although Opened has
        // switched the layer's event cameras off.
        action->OnClick();
    }
    // Looks at the state animator layer 0 is in right now, so a passing state has to be sampled
    // frame by frame. False can also mean that the child or its animator is missing; the tests
    // therefore check the slots' animators before they rely on a false.
    static bool InState(const Ref<VE::GameObject>& slot, const char* child, const char* state)
    {
        Ref<VE::Transform> at = slot->get_transform()->Find(S(child));
        Ref<VE::Animator> animator = Alive(at) ? at->GetComponent<VE::Animator>() : nullptr;
        return Alive(animator) && animator->GetCurrentAnimatorStateInfo(0).IsName(S(state));
    }
    // Asks for activity in the hierarchy, so an object that is active itself still counts as
    // hidden under an inactive parent. This differs from the activeSelf checks on icons and glow
    // balls.
    static bool Shown(const Ref<VE::GameObject>& go) { return Alive(go) && go->get_activeInHierarchy(); }
};

TEST_F(UpgradeLayerPrefabsTest, TheEvolutionShowsItsTextsAndItsButtonEvolvesTheUnit)
{
    int evolved = 0;
    UIUnitEvolve::S().OnUnitEvolveEvent = objrt::NewDelegate<UlviAction>([&evolved](Args) { ++evolved; });
    // A unit at the experience of level 30 and four pieces of item 1001 are the state from which
    // the evolve button is expected to work below.
    Ref<Unit> unit = Own(1901, true, ExpOfLevel(30));
    Player()->AddEvolutionItem(1001, 4);
    // Declared outside the block because the handler is used to the end of the test, while the log
    // capture ends with the block and so judges only the opening.
    Ref<UIUnitEvolve> layer;
    {
        vanta::test::LogCapture log;
        Popups()->ShowUnitEvolve(unit);
        layer = Opened<UIUnitEvolve>("UIUnitEvolve");
        Step(2);
        ASSERT_TRUE(Alive(layer));
        NoLoadComplaint(log, "UIUnitEvolve");
    }
    // Also reaches into the material list, whose own cost label and cell template are references
    // in the same prefab.
    Unbound("UIUnitEvolve", {{"m_unitDisplay", Alive(layer->m_unitDisplay)},
                             {"m_materialList", Alive(layer->m_materialList)},
                             {"m_btnEvolve", Alive(layer->m_btnEvolve)},
                             {"m_layerEvolve", Alive(layer->m_layerEvolve)},
                             {"m_labelMaxEvolve", Alive(layer->m_labelMaxEvolve)},
                             {"m_materialRequiredLabel", Alive(layer->m_materialRequiredLabel)},
                             {"m_evolveCostLabel", Alive(layer->m_evolveCostLabel)},
                             {"m_evolveLabel", Alive(layer->m_evolveLabel)},
                             {"the list's cost label", Alive(layer->m_materialList->m_evolvecost)},
                             {"the list's cell", Alive(layer->m_materialList->m_material)}});
    EXPECT_EQ(layer->m_btnEvolve, layer->get_getEvolveBtn());
    EXPECT_EQ(Text(layer->m_materialRequiredLabel), Key("UNIT_MATERIALS_REQUIRED_TEXT"));
    // The cost caption is two texts joined with nothing between them, so any space has to come
    // from the texts themselves.
    EXPECT_EQ(Text(layer->m_evolveCostLabel), Key("UNIT_EVOLVE_TEXT") + Key("COST_TEXT"));
    EXPECT_EQ(Text(layer->m_evolveLabel), Key("UNIT_EVOLVE_TEXT"));
    // The evolve group and the final-form caption exclude each other. 1901 still has a next form,
    // so the group shows; after the tap the same two checks are expected the other way round.
    EXPECT_TRUE(Shown(layer->m_layerEvolve));
    EXPECT_FALSE(Shown(layer->m_labelMaxEvolve));
    EXPECT_FALSE(Shown(layer->m_materialList->m_material)) << "the cell template stays hidden";
    EXPECT_FALSE(Text(layer->m_unitDisplay->m_labelUnitName).empty()) << "the next form's name";

    // The evolve button, by name: the success layer opens and the unit is its next form,
    // which has none: the final-form caption instead of the evolve group.
    Tap(layer->get_gameObject(), "UI Root/Panel/InfoPanel/LayerEvolve/BtnEvolve");
    Step(2);
    // Read through the reference taken before the layer opened: the evolution changes the unit in
    // place and does not swap in a new object.
    EXPECT_EQ(unit->unit_id, 1902u);
    EXPECT_EQ(evolved, 1);
    EXPECT_TRUE(Popups()->IsExist(S("UIUnitEvolveSuccess")));
    // The evolve layer stays open behind the success layer and has already refreshed itself for
    // kind 1902.
    EXPECT_FALSE(Shown(layer->m_layerEvolve));
    EXPECT_TRUE(Shown(layer->m_labelMaxEvolve));
}

TEST_F(UpgradeLayerPrefabsTest, TheEvolutionsSuccessRunsToTheRevealAndItsSkipsWork)
{
    int finished = 0;
    UIUnitEvolveSuccess::S().onEvolveAnimFin = objrt::NewDelegate<UlviAction>([&finished](Args) { ++finished; });
    // A kind without a unit record has no model to load: the sequence goes on without.
    Ref<Unit> unit = Own(1903, true);
    // Two ids for six slots, so the checks below see both used and unused slots.
    Ref<game::UnitEvolutionMaterialList::Ids> ids = objrt::New<game::UnitEvolutionMaterialList::Ids>();
    ids->Add(1001);
    ids->Add(1002);
    Ref<UIUnitEvolveSuccess> layer;
    {
        vanta::test::LogCapture log;
        Popups()->ShowUnitEvolveSuccess(unit, ids);
        layer = Opened<UIUnitEvolveSuccess>("UIUnitEvolveSuccess");
        // A single frame, so that the checks below see the sequence at its very start, with the
        // glow balls still hidden.
        Step(1);
        ASSERT_TRUE(Alive(layer));
        NoLoadComplaint(log, "UIUnitEvolveSuccess");
    }
    Unbound("UIUnitEvolveSuccess", {{"m_unitDisplay", Alive(layer->m_unitDisplay)},
                                    {"m_layerAnimation", Alive(layer->m_layerAnimation)},
                                    {"m_layerUnitPreview", Alive(layer->m_layerUnitPreview)},
                                    {"m_material", layer->m_material && layer->m_material->Length() == 6},
                                    {"m_pillarGlow", Alive(layer->m_pillarGlow)},
                                    {"m_textureCurrentUnit", Alive(layer->m_textureCurrentUnit)},
                                    {"m_currentUnitGlow", Alive(layer->m_currentUnitGlow)},
                                    {"m_effectGlow", Alive(layer->m_effectGlow)},
                                    {"m_skipBtn", Alive(layer->m_skipBtn)}});
    // The array is tested again because the length check above is not fatal; a null array skips
    // the loop and does not crash the test.
    for (int32_t i = 0; layer->m_material && i < layer->m_material->Length(); ++i)
    {
        Ref<VE::GameObject> slot = (*layer->m_material)[i];
        ASSERT_TRUE(Alive(slot)) << i;
        Ref<VE::Transform> image = slot->get_transform()->Find(S("animatedPanel/avatar_control/imgMaterial"));
        ASSERT_TRUE(Alive(image)) << i;
        EXPECT_TRUE(Alive(image->GetComponent<game::UITexture>())) << i;
        // With two ids, slots 0 and 1 show an icon and slots 2 to 5 hide theirs.
        EXPECT_EQ(image->get_gameObject()->get_activeSelf(), i < 2) << "an icon per material id, slot " << i;
        EXPECT_TRUE(Alive(slot->get_transform()->Find(S("animatedPanel"))->GetComponent<VE::Animator>())) << i;
        Ref<VE::Transform> ball = slot->get_transform()->Find(S("FXw_Evo/animatedPanel_level"));
        ASSERT_TRUE(Alive(ball)) << i;
        EXPECT_TRUE(Alive(ball->GetComponent<VE::Animator>())) << i;
        EXPECT_FALSE(ball->get_gameObject()->get_activeSelf()) << "glow balls start hidden, slot " << i;
    }
    EXPECT_TRUE(Shown(layer->m_layerAnimation));
    EXPECT_FALSE(Shown(layer->m_layerUnitPreview));
    EXPECT_FALSE(Shown(layer->m_pillarGlow));
    EXPECT_TRUE(Shown(layer->m_skipBtn));

    // Run to the reveal: the first slot's panel fades, its ball flies; the reveal names
    // the unit (2 materials: 8.6 s from the start).
    bool faded = false, flew = false;
    // The limit is 660 frames, 11 s at 60 frames a second, against a reveal due at 8.6 s or frame
    // 516. The loop stops at the reveal, and the limit only keeps a stuck sequence from running
    // on.
    for (int f = 0; f < 11 * 60 && !Shown(layer->m_layerUnitPreview); ++f)
    {
        Step(1);
        // Each state lasts only part of the sequence, so the flags remember that it was seen in
        // some frame; a single look at the end could miss it.
        faded = faded || InState((*layer->m_material)[0], "animatedPanel", "FadedOut");
        flew = flew || InState((*layer->m_material)[0], "FXw_Evo/animatedPanel_level", "Flying");
    }
    EXPECT_TRUE(Shown(layer->m_layerUnitPreview));
    EXPECT_FALSE(Shown(layer->m_layerAnimation));
    EXPECT_TRUE(faded);
    EXPECT_TRUE(flew);
    // Index 2 is the first slot without an id, so its panel must not have been told to fade.
    EXPECT_FALSE(InState((*layer->m_material)[2], "animatedPanel", "FadedOut")) << "a slot past the ids";
    EXPECT_EQ(finished, 1);

    // Opened again, a tap on the effects reveals at once; skip closes the layer.
    Popups()->CloseAllPopups();
    // Gives the closed layer the same two frames that the end of this test allows before it
    // expects the layer gone, so that Opened then finds the new one.
    Step(2);
    Popups()->ShowUnitEvolveSuccess(unit, ids);
    layer = Opened<UIUnitEvolveSuccess>("UIUnitEvolveSuccess");
    // One second in, far short of the 8.6 s the sequence takes, so the reveal after the tap can
    // only come from the tap. The assertion below makes sure it has not happened yet.
    Step(60);
    ASSERT_TRUE(Alive(layer));
    ASSERT_FALSE(Shown(layer->m_layerUnitPreview));
    Tap(layer->get_gameObject(), "UI Root/Panel/LayerAnimation/SkipEffects");
    Step(2);
    EXPECT_TRUE(Shown(layer->m_layerUnitPreview));
    // The skipped run raises the finish event too, once per opening: one from the full run and one
    // from this one.
    EXPECT_EQ(finished, 2);
    Tap(layer->get_gameObject(), "UI Root/Panel/BtnSkip");
    Step(2);
    EXPECT_FALSE(Popups()->IsExist(S("UIUnitEvolveSuccess")));
}

TEST_F(UpgradeLayerPrefabsTest, TheEnhancementsSuccessTitlesItselfRunsToThePreviewAndItsSkipsWork)
{
    int finished = 0, left = 0;
    // Two separate events: this one is raised when the preview is reached, the one below when the
    // player leaves the layer.
    UIUnitEnhanceSuccess::S().OnUnitEnHanceAnimFin = objrt::NewDelegate<UlviAction>([&finished](Args) { ++finished; });
    UIUnitEnhanceSuccess::S().OnUnitEnhanceEvent = objrt::NewDelegate<UlviAction>([&left](Args) { ++left; });
    // Kinds without a unit record: no models to load.
    Ref<Unit> unit = Own(1903, true);
    // The materials here are units, not item ids as in the evolution, so the slots show avatars.
    Ref<UIUnitEnhanceSuccess::Units> materials = objrt::New<UIUnitEnhanceSuccess::Units>();
    materials->Add(Own(1904, true));
    materials->Add(Own(1905, true));
    Ref<UIUnitEnhanceSuccess> layer;
    {
        vanta::test::LogCapture log;
        Popups()->ShowUnitEnhanceSuccess(unit, materials);
        layer = Opened<UIUnitEnhanceSuccess>("UIUnitEnhanceSuccess");
        Step(1);
        ASSERT_TRUE(Alive(layer));
        NoLoadComplaint(log, "UIUnitEnhanceSuccess");
    }
    // The slot array has to come from the prefab with exactly five entries, where the evolution's
    // has six.
    Unbound("UIUnitEnhanceSuccess", {{"m_unitDisplay", Alive(layer->m_unitDisplay)},
                                     {"m_layerAnimation", Alive(layer->m_layerAnimation)},
                                     {"m_layerUnitPreview", Alive(layer->m_layerUnitPreview)},
                                     {"m_enhanceUnit", layer->m_enhanceUnit && layer->m_enhanceUnit->Length() == 5},
                                     {"m_textureCurrentUnit", Alive(layer->m_textureCurrentUnit)},
                                     {"m_currentUnitGlow", Alive(layer->m_currentUnitGlow)},
                                     {"m_effectGlow", Alive(layer->m_effectGlow)},
                                     {"m_levelUpSucessText", Alive(layer->m_levelUpSucessText)},
                                     {"m_skipBtnText", Alive(layer->m_skipBtnText)},
                                     {"m_btnSkip", Alive(layer->m_btnSkip)}});
    for (int32_t i = 0; layer->m_enhanceUnit && i < layer->m_enhanceUnit->Length(); ++i)
    {
        Ref<VE::GameObject> slot = (*layer->m_enhanceUnit)[i];
        ASSERT_TRUE(Alive(slot)) << i;
        Ref<VE::Transform> avatar = slot->get_transform()->Find(S("animatedPanel/avatar_control/ImgAvatar"));
        ASSERT_TRUE(Alive(avatar)) << i;
        EXPECT_TRUE(Alive(avatar->GetComponent<game::UITexture>())) << i;
        EXPECT_TRUE(Alive(slot->get_transform()->Find(S("animatedPanel"))->GetComponent<VE::Animator>())) << i;
        Ref<VE::Transform> ball = slot->get_transform()->Find(S("FXw_evolve1/animatedPanel_level"));
        ASSERT_TRUE(Alive(ball)) << i;
        EXPECT_TRUE(Alive(ball->GetComponent<VE::Animator>())) << i;
    }
    // The title is joined from two texts, as the evolution's cost caption is.
    EXPECT_EQ(Text(layer->m_levelUpSucessText), Key("UNIT_LEVEL_UP_TEXT") + Key("SUCCESS_TEXT"));
    EXPECT_EQ(Text(layer->m_skipBtnText), Key("SKIP_TEXT"));
    EXPECT_EQ(layer->m_btnSkip, layer->get_getBtnSkip());
    EXPECT_TRUE(Shown(layer->m_layerAnimation));
    EXPECT_FALSE(Shown(layer->m_layerUnitPreview));
    // Both glows start hidden. The effect glow is watched again during the run, because showing it
    // too soon would spoil the order of the effects.
    EXPECT_FALSE(Shown(layer->m_currentUnitGlow));
    EXPECT_FALSE(Shown(layer->m_effectGlow)) << "the final glow waits for its time";

    // Two materials: the preview after 2 x 0.3 + 4.2 s; the second slot's ball flies
    // with its own flight, the third slot neither fades nor flies.
    bool second = false, early = false;
    // The preview is due after 2 x 0.3 + 4.2 = 4.8 s, frame 288 at 60 frames a second; the limit
    // of 480 frames leaves room beyond that.
    for (int f = 0; f < 8 * 60 && !Shown(layer->m_layerUnitPreview); ++f)
    {
        Step(1);
        // Frames 0 to 119 are the first two seconds. If the glow shows in any of them the flag
        // stays set, even if the glow is hidden again later.
        early = early || (f < 120 && Shown(layer->m_effectGlow));
        // The second slot's flight has a state of its own, Flying2, so a slot that played the
        // first slot's flight would not pass.
        second = second || InState((*layer->m_enhanceUnit)[1], "FXw_evolve1/animatedPanel_level", "Flying2");
    }
    EXPECT_TRUE(Shown(layer->m_layerUnitPreview));
    EXPECT_FALSE(Shown(layer->m_layerAnimation));
    EXPECT_TRUE(second);
    EXPECT_FALSE(early) << "no final glow in the first two seconds";
    EXPECT_FALSE(InState((*layer->m_enhanceUnit)[2], "animatedPanel", "FadedOut"));
    EXPECT_EQ(finished, 1);

    // Opened again: a tap on the effects shows the preview at once; skip leaves.
    Popups()->CloseAllPopups();
    Step(2);
    Popups()->ShowUnitEnhanceSuccess(unit, materials);
    layer = Opened<UIUnitEnhanceSuccess>("UIUnitEnhanceSuccess");
    // Half a second in, well before the 4.8 s, so the preview that follows is the work of the tap.
    Step(30);
    ASSERT_TRUE(Alive(layer));
    ASSERT_FALSE(Shown(layer->m_layerUnitPreview));
    Tap(layer->get_gameObject(), "UI Root/Panel/LayerAnimation/SkipEffects");
    Step(2);
    EXPECT_TRUE(Shown(layer->m_layerUnitPreview));
    EXPECT_EQ(finished, 2);
    Tap(layer->get_gameObject(), "UI Root/Panel/BtnSkip");
    Step(2);
    EXPECT_FALSE(Popups()->IsExist(S("UIUnitEnhanceSuccess")));
    // Counted over both openings. The first layer was closed through CloseAllPopups and the second
    // by its skip button, and only one leave is expected, so closing all popups must not raise
    // this event.
    EXPECT_EQ(left, 1);
}

TEST_F(UpgradeLayerPrefabsTest, TheEquipmentLayerShowsTheWornPiecesAndItsSlotsAndCellsChangeThem)
{
    EquipmentRows({{9001, 1, ""}, {9010, 2, ""}, {9020, 3, ""}, {9030, 4, ""}, {9040, 5, ""}});
    // Two copies each, so the armor's kind keeps its cell in the grid while one copy is worn.
    for (uint32_t id : {9001u, 9010u, 9020u, 9030u, 9040u})
        Player()->AddEquipment(id, 2);
    int changes = 0;
    UIUnitEquipment::S().OnEquipmentChangeEvent = objrt::NewDelegate<UlviAction>([&changes](Args) { ++changes; });
    Ref<Unit> unit = Own(3901);
    // Put on before the layer opens, so the slot's icon must come from what the layer reads while
    // opening and not from a click.
    ASSERT_TRUE(unit->AddEquipment(9010u, 1));
    Ref<UIUnitEquipment> layer;
    {
        vanta::test::LogCapture log;
        Popups()->ShowUnitEquip(unit);
        // The prefab is named UIUnitEquip although its handler is UIUnitEquipment; in the other
        // layers the two names agree.
        layer = Opened<UIUnitEquipment>("UIUnitEquip");
        Step(2);
        ASSERT_TRUE(Alive(layer));
        NoLoadComplaint(log, "UIUnitEquip");
    }
    Unbound("UIUnitEquip", {{"m_unitSoloDisplay", Alive(layer->m_unitSoloDisplay)},
                            {"m_equipSlot1", Alive(layer->m_equipSlot1)},
                            {"m_equipSlot2", Alive(layer->m_equipSlot2)},
                            {"m_equipSlot3", Alive(layer->m_equipSlot3)},
                            {"m_selectedEquip", Alive(layer->m_selectedEquip)},
                            {"m_imgSelectedEquippedItem", Alive(layer->m_imgSelectedEquippedItem)},
                            {"m_labelSelectedEquippedItemTitle", Alive(layer->m_labelSelectedEquippedItemTitle)},
                            {"m_labelSelectedEquippedItemDesc", Alive(layer->m_labelSelectedEquippedItemDesc)},
                            {"m_labelTotalItem", Alive(layer->m_labelTotalItem)},
                            {"m_equipmentBtnLabel", Alive(layer->m_equipmentBtnLabel)},
                            {"m_noEquipmentLabel", Alive(layer->m_noEquipmentLabel)},
                            {"m_dragItemList", Alive(layer->m_dragItemList)},
                            {"the grid's handler", Alive(layer->m_equipDragListHandler)},
                            {"the grid's panel", Alive(layer->m_dragPanel)}});
    // The slot's texture is a child of Eq2, the object tapped below. Hiding the icon therefore
    // leaves the slot itself in place, and an empty slot can still be touched.
    EXPECT_EQ(objrt::ToUtf8(layer->m_equipSlot2->get_transform()->get_parent()->get_name()), "Eq2");
    EXPECT_TRUE(Shown(layer->m_equipSlot2->get_gameObject())) << "the worn armor";
    EXPECT_FALSE(Shown(layer->m_equipSlot1->get_gameObject()));
    EXPECT_FALSE(Shown(layer->m_selectedEquip));
    // Three ids of types 1 to 3 out of five ids held; neither the second copies nor the worn one
    // change the numbers.
    EXPECT_EQ(Text(layer->m_labelTotalItem), Key("VILLAGE_ITEMS_TEXT") + " 3 / 5");
    EXPECT_EQ(Text(layer->m_equipmentBtnLabel), Key("EQUIP_TEXT"));
    EXPECT_FALSE(Shown(layer->m_noEquipmentLabel->get_gameObject()));
    EXPECT_FALSE(Text(layer->m_unitSoloDisplay->m_labelUnitName).empty()) << "the unit's name";
    // The grid: a cell per piece of the slot types, each with its equip button.
    Ref<game::UIEquipmentDragListHandler> grid = layer->m_equipDragListHandler;
    ASSERT_TRUE(grid->m_createdItems);
    objrt::RootedVector<Ref<game::UIEquipmentDragListItem>> cells;
    // Takes only cells that are visible in the hierarchy, so an entry that is null or hidden would
    // not be counted as a piece on offer.
    for (int32_t i = 0; i < grid->m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> go = grid->m_createdItems->get_Item(i); Shown(go))
            cells.push_back(go->GetComponent<game::UIEquipmentDragListItem>());
    // Fatal, because cells[0] is read next and tapped later. The first cell has to be the weapon,
    // 9001.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->GetItemID(), 9001u);
    EXPECT_FALSE(Text(cells[0]->m_labelTitle).empty());

    // A touch on the worn slot takes the armor off; a touch on an empty one does nothing.
    Tap(layer->get_gameObject(), "UI Root/Panel/UnitPanel/Eq1");
    // No frames are stepped after these taps: the message reaches the handler at once, and the
    // slot and the counter change within the call.
    EXPECT_EQ(changes, 0);
    Tap(layer->get_gameObject(), "UI Root/Panel/UnitPanel/Eq2");
    EXPECT_FALSE(unit->GetArmor());
    EXPECT_FALSE(Shown(layer->m_equipSlot2->get_gameObject()));
    EXPECT_EQ(changes, 1);
    // The weapon cell's equip button puts it on.
    Tap(cells[0]->get_gameObject(), "BtnEquip");
    // Fatal, since the weapon is dereferenced on the next line.
    ASSERT_TRUE(unit->GetWeapon());
    EXPECT_EQ(unit->GetWeapon()->equipmentId, 9001u);
    EXPECT_TRUE(Shown(layer->m_equipSlot1->get_gameObject()));
    // One change for the armor that came off and one for the weapon put on; the touch on the empty
    // slot added none.
    EXPECT_EQ(changes, 2);
}
}

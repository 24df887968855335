// The single-unit viewer, the browser and the panel switches: the rank, level-up button,
// stars and shard bar of the viewer, the single model load, the sort cycling, the back
// button's walk between panels and the browser's element sprite.
#include "game/base/Task.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/UnitAssetService.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/units/UnitPanelControl.h"
#include "api/Physics.h"
#include "game/ui/PopupService.h"
#include "tests/unitscreens/UnitScreensTestSupport.h"

namespace
{
using namespace unitscreens_test;
using game::UnitSoloDisplay;

// Runs the single-unit viewer and the controls around it on small objects built in memory.
// InitUnitPreview stores the unit in the viewer's shared state, fills the labels, stars and shard
// bar, and, when asked to reload, starts a task that loads the model. The panel control, the
// browser, the sort button and the level preview are built likewise, inactive until their fields
// are set. The panel control and the level preview depend on that shared unit, so a unit has to be
// shown or set before they are used.
class ViewerTest : public UnitScreensFixture
{
protected:
    // Builds the viewer with the fields these tests read. The avatar is optional because the
    // loaded model is placed under it: tests that just read labels do without it, and tests of the
    // model load ask for it.
    Ref<UnitSoloDisplay> Viewer(bool withAvatar = false)
    {
        Ref<VE::GameObject> root = Make("Solo");
        root->SetActive(false);
        Ref<UnitSoloDisplay> v = root->AddComponent<UnitSoloDisplay>();
        v->m_labelRank = Label("Rank", root);
        v->m_labelStatLevel = Label("Level", root);
        v->m_btnLevelUp = Make("LevelUp", root);
        // Six stars, indexed from zero, are the full range; a unit of rarity 4 lights indices 0 to
        // 3.
        v->m_objStar = UnitSoloDisplay::Objects::New(6);
        for (int i = 0; i < 6; ++i)
        {
            Ref<VE::GameObject> star = Make(("Star" + std::to_string(i)).c_str(), root);
            star->AddComponent<game::UISprite>();
            (*v->m_objStar)[i] = star;
        }
        Ref<VE::GameObject> bar = Make("Shards", root);
        v->m_progressBarShard = bar->AddComponent<game::UISlider>();
        v->m_shardValueLabel = Label("ShardValue", root);
        // The effect object starts out active, so finding it inactive later means that the viewer
        // switched it off.
        v->m_shardAnimation = Make("ShardFx", root);
        if (withAvatar)
            v->m_imgUnitAvatar = Make("Avatar", root)->AddComponent<game::UITexture>();
        // Activation comes last, so the viewer's enable hooks see the fields set above.
        root->SetActive(true);
        return v;
    }
    // Reads activity only. The colour of a star is separate from whether it is shown, and
    // StarColor reads that.
    static std::vector<bool> StarsShown(const Ref<UnitSoloDisplay>& v)
    {
        std::vector<bool> out;
        for (int i = 0; i < 6; ++i)
            out.push_back((*v->m_objStar)[i]->get_activeSelf());
        return out;
    }
    static VE::Color StarColor(const Ref<UnitSoloDisplay>& v, int i)
    {
        return (*v->m_objStar)[i]->GetComponent<game::UISprite>()->get_color();
    }
};

TEST_F(ViewerTest, TheViewerShowsRankLevelStarsAndTheLevelUpButtonBelowTheHighestBaseRarity)
{
    Ref<UnitSoloDisplay> v = Viewer();
    Ref<Unit> unit = OwnAt(12, 4);
    // The label shows the promotions above the first rank: rank 1 gives "-", and rank 2 gives "+1"
    // behind a colour code.
    unit->rank = 1;
    v->InitUnitPreview(unit, false, true);
    EXPECT_EQ(UnitSoloDisplay::S().m_unitData, unit);
    EXPECT_EQ(objrt::ToUtf8(v->m_labelRank->get_text()), "-");
    EXPECT_EQ(objrt::ToUtf8(v->m_labelStatLevel->get_text()), "12");
    // The stars follow the unit's own rarity, 4, while the level-up button goes by the base rarity
    // in the master record, 3.
    EXPECT_EQ(StarsShown(v), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_TRUE(v->m_btnLevelUp->get_activeSelf()) << "base rarity 3";
    unit->rank = 2;
    v->InitUnitPreview(unit, false, true);
    const std::string rank = objrt::ToUtf8(v->m_labelRank->get_text());
    // Only the end and the first character are compared, so the test does not depend on which
    // colour the code names.
    EXPECT_EQ(rank.substr(rank.size() - 2), "+1");
    EXPECT_EQ(rank.front(), '[') << "after the promotion colour";

    // The arguments are star indices, both included: 4 and 5 turn green and 3 keeps its colour.
    v->ShowEvolveStar(4, 5);
    EXPECT_EQ(StarColor(v, 4), VE::Color::get_green());
    EXPECT_EQ(StarColor(v, 5), VE::Color::get_green());
    EXPECT_EQ(StarColor(v, 3), VE::Color::get_white());
    EXPECT_FALSE((*v->m_objStar)[4]->get_activeSelf()) << "activity is not changed";
    // Setting the stars again must also take the green off, otherwise the tint of an evolution
    // preview would stay on the next unit shown.
    v->SetUnitStar(4);
    EXPECT_EQ(StarColor(v, 4), VE::Color::get_white());

    // The change is made in the master record, not on the unit, whose own rarity stays 4; so the
    // hidden button is the work of the base rarity.
    unit->getMetaUnitData()->br = 6;
    v->InitUnitPreview(unit, false, false);
    EXPECT_FALSE(v->m_btnLevelUp->get_activeSelf()) << "base rarity 6";
}

// The four stat captions of the viewer's tab carry their values: the totals with the
// fusion bonus, written again (not appended twice) whenever the stats are refreshed.
using ViewerStatValuesTest = ViewerTest;

// The viewer works out each final stat (base plus the fusion bonus) and shows none of them:
// the four stat captions keep the captions they were given.
TEST_F(ViewerStatValuesTest, TheFinalStatsAreWorkedOutAndTheCaptionsStayCaptions)
{
    Ref<UnitSoloDisplay> v = Viewer();
    Ref<VE::GameObject> root = v->get_gameObject();
    // The caption labels are not part of the common viewer, so they are added here before the
    // first preview.
    v->m_hpLabel = Label("HpCaption", root);
    v->m_attackLabel = Label("AtkCaption", root);
    v->m_defLabel = Label("DefCaption", root);
    v->m_recLabel = Label("RecCaption", root);
    Ref<Unit> unit = OwnAt(10);
    // Looks the caption up by its key instead of spelling it out, so the comparison does not
    // depend on the wording or the language.
    const auto caption = [](const char* key) {
        return objrt::ToUtf8(VantaExtensions::MorvaExtensions::LoadSqlText(System::String::NewUtf8(key), nullptr));
    };
    // Compares the four stats kept in m_bonusStats, in the order HP, attack, defence, recovery,
    // with totals taken from the unit at the time of the call.
    const auto check = [&](int32_t bonus) {
        const struct
        {
            Ref<game::UILabel> label;
            const char* key;
            int32_t total;
        } rows[] = {{v->m_hpLabel, "HP_TEXT", unit->GetTotalHP()},
                    {v->m_attackLabel, "ATK_TEXT", unit->GetTotalAttack()},
                    {v->m_defLabel, "DEF_TEXT", unit->GetTotalDefense()},
                    {v->m_recLabel, "REC_TEXT", unit->GetTotalRecovery()}};
        for (int32_t i = 0; i < 4; ++i)
        {
            const auto& row = rows[i];
            // The bonus is a percentage of the total, and its fraction is dropped before it is
            // added: a total of 110 with a bonus of 12 gives 13.2, so 13, and a final value of
            // 123.
            const int32_t value =
                row.total + static_cast<int32_t>(static_cast<float>(bonus) / 100.0f * static_cast<float>(row.total));
            // With a total of zero any bonus would come out as zero and the comparison below would
            // prove nothing.
            EXPECT_GT(row.total, 0) << row.key;
            EXPECT_EQ((*v->m_bonusStats)[i], value) << row.key << " with a bonus of " << bonus;
            EXPECT_EQ(objrt::ToUtf8(row.label->get_text()), caption(row.key)) << row.key;
        }
    };
    // The labels get their captions before the viewer runs, so the later check shows that it does
    // not write a number over them.
    for (const auto& [label, key] : {std::pair{v->m_hpLabel, "HP_TEXT"}, {v->m_attackLabel, "ATK_TEXT"},
                                     {v->m_defLabel, "DEF_TEXT"}, {v->m_recLabel, "REC_TEXT"}})
        label->set_text(System::String::NewUtf8(caption(key)));
    unit->fusion_bonus = 0;
    v->InitUnitPreview(unit, false, true);
    check(0);
    unit->fusion_bonus = 12;
    // The bonus changed on a unit already shown, and refreshing the stats alone must pick it up,
    // without a new preview.
    v->UpdateUserStat();
    check(12);
}

TEST_F(ViewerTest, TheShardBarOfAUnitNotYetOwnedFillsTowardsItsSummonAndShowsTheEffectWhenFull)
{
    Ref<UnitSoloDisplay> v = Viewer();
    Ref<Unit> unit = OwnAt(3);
    // The shard goal compared here is the one for summoning, which applies while the unit is not
    // yet acquired.
    unit->is_aquired = false;
    const int32_t needed = unit->get_ShardToSummon();
    ASSERT_GT(needed, 0);
    // Integer arithmetic keeps the count below the goal whatever the goal is: for 50 it gives 30,
    // a bar at 0.6 and the text "30 / 50".
    unit->shard_count = needed * 3 / 5;
    v->InitUnitPreview(unit, false, true);
    EXPECT_FLOAT_EQ(v->m_progressBarShard->get_sliderValue(), static_cast<float>(unit->shard_count) / needed);
    EXPECT_EQ(objrt::ToUtf8(v->m_shardValueLabel->get_text()),
              std::to_string(unit->shard_count) + " / " + std::to_string(needed));
    EXPECT_FALSE(v->m_shardAnimation->get_activeSelf());
    // Twice the goal checks that the bar stops at 1 and does not follow the count to 2.
    unit->shard_count = needed * 2;
    v->InitUnitPreview(unit, false, true);
    EXPECT_FLOAT_EQ(v->m_progressBarShard->get_sliderValue(), 1.0f);
    EXPECT_TRUE(v->m_shardAnimation->get_activeSelf());
}

TEST_F(ViewerTest, APreviewWithoutReloadKillsARunningModelLoadAndStartsNone)
{
    Ref<UnitSoloDisplay> v = Viewer(true);
    Ref<Unit> unit = OwnAt(3);
    // The second argument asks for the model to be loaded. The task is kept in a local, because
    // the viewer drops its own reference in the next preview.
    v->InitUnitPreview(unit, true, true);
    Ref<UlviBase::Task> load = v->m_unitPrefabLoadingTask;
    ASSERT_TRUE(load);
    v->InitUnitPreview(unit, false, true);
    EXPECT_FALSE(v->m_unitPrefabLoadingTask) << "no new load";
    EXPECT_FALSE(load->get_Running()) << "the running one was killed";
    // Thirty steps leave time for a load that had survived to deliver its model, so an empty
    // m_unitObj means that nothing arrived late.
    Step(30);
    EXPECT_FALSE(VE::Object::op_Implicit(v->m_unitObj));
}

TEST_F(ViewerTest, ADownloadedStandInModelIsReplacedByTheGamesOwnPrefabOnTheViewersLayer)
{
    UseBundlePrefabs({"units/p211"});
    Ref<UnitSoloDisplay> v = Viewer(true);
    // The layer is set before the load and differs from the default one, so a model that had kept
    // its own layer would be noticed.
    v->get_gameObject()->set_layer(10);
    // The downloaded model of display 211 (unit 3901): a bare object of its name.
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    ASSERT_TRUE(assets);
    if (!assets->m_unitAssets)
        assets->m_unitAssets = objrt::New<game::UnitAssetCollection>();
    Ref<VE::GameObject> standIn = Make("p211");
    standIn->SetActive(false);
    assets->m_unitAssets->setAsset(211, game::UNIT_ASSET_TYPE::PREFAB, standIn);
    // The coroutine is started as a task directly, without InitUnitPreview, so the test covers the
    // load itself.
    UlviBase::Task::Create(v, Ref<System::Collections::IEnumerator>(v->LoadUnitCoroutine(3901)), true);
    Step();
    Ref<VE::GameObject> model = v->m_unitObj;
    ASSERT_TRUE(VE::Object::op_Implicit(model));
    EXPECT_TRUE(VE::Object::op_Implicit(model->GetComponent<game::AnimationPlayer>())) << "the playable prefab";
    EXPECT_EQ(model->get_transform()->get_parent(), v->m_imgUnitAvatar->get_transform());
    // Inactive children are included, since a part that is shown later has to be on the viewer's
    // layer as well.
    Ref<objrt::Array<Ref<VE::Renderer>>> renderers = model->GetComponentsInChildren<VE::Renderer>(true);
    ASSERT_GT(renderers->Length(), 0);
    for (int32_t i = 0; i < renderers->Length(); ++i)
        EXPECT_EQ((*renderers)[i]->get_gameObject()->get_layer(), 10) << "drawn by the viewer's camera";
    assets->m_unitAssets->clear();
}

TEST_F(ViewerTest, TheSortButtonCyclesTheEightKeysBackToNewAndTheGridFollows)
{
    OwnAt(5);
    OwnAt(9);
    // The grid is made after the units and before the sort control, which needs it as its target
    // on activation.
    Ref<UnitMasterScrollList> grid = Grid<UnitMasterScrollList>();
    Ref<VE::GameObject> go = Make("Sort");
    go->SetActive(false);
    Ref<game::UnitScreenSort> sort = go->AddComponent<game::UnitScreenSort>();
    sort->ums = grid;
    sort->label = Label("Caption", go);
    go->SetActive(true);
    Step();
    EXPECT_EQ(objrt::ToUtf8(sort->label->get_text()), "New");
    std::vector<std::string> captions;
    // Eight clicks go once round: seven move through the other keys, and the eighth returns to the
    // first, "New", with choice 0.
    for (int i = 0; i < 8; ++i)
    {
        sort->OnClicked();
        captions.push_back(objrt::ToUtf8(sort->label->get_text()));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Level", "Hp", "Rarity", "Cost", "Attack", "Defense", "Recovery",
                                                  "New"}));
    // The grid's last choice is read as well as the caption, so the label and the order of the
    // list cannot drift apart.
    EXPECT_EQ(grid->m_lastChoice, 0);
}

TEST_F(ViewerTest, BackWalksFromTheViewerOrTheSaleToTheListWithItsHeader)
{
    Ref<VE::GameObject> go = Make("Panels");
    go->SetActive(false);
    Ref<game::UnitPanelControl> panels = go->AddComponent<game::UnitPanelControl>();
    panels->m_allUnitLayer = Make("All", go);
    panels->m_manageSellLayer = Make("Sell", go);
    panels->m_evolveLayer = Make("Evolve", go);
    panels->m_enhanceLayer = Make("Enhance", go);
    panels->m_soloLayer = Make("Solo", go);
    panels->headerText = Label("Header", go);
    go->SetActive(true);
    // The header set on activation and the one set on the way back differ by a final letter, and
    // both spellings are fixed by this test.
    EXPECT_EQ(objrt::ToUtf8(panels->headerText->get_text()), "View All Unit");
    EXPECT_FALSE(panels->m_soloLayer->get_activeSelf());
    // The viewer (or the sale) goes back to the list.
    panels->m_allUnitLayer->SetActive(false);
    // The layers are switched by hand, as the screen's own buttons would do, because the back
    // button decides by which layer is active.
    panels->m_soloLayer->SetActive(true);
    panels->BackButtonClicked();
    EXPECT_TRUE(panels->m_allUnitLayer->get_activeSelf());
    EXPECT_FALSE(panels->m_soloLayer->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(panels->headerText->get_text()), "View All Units");
    // An enhancement panel goes back to the viewer.
    panels->m_allUnitLayer->SetActive(false);
    panels->m_enhanceLayer->SetActive(true);
    // From an enhancement panel one call goes back a single level, to the viewer; it takes a
    // further call to reach the list.
    panels->BackButtonClicked();
    EXPECT_FALSE(panels->m_enhanceLayer->get_activeSelf());
    EXPECT_TRUE(panels->m_soloLayer->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(panels->headerText->get_text()), "Unit Details");
}

// The viewer's model goes with its layer when the evolution panel hides it; back on the
// viewer the shown unit's model is loaded again.
TEST_F(ViewerTest, BackFromTheEvolutionPanelLoadsTheViewersModelAgain)
{
    Ref<UnitSoloDisplay> v = Viewer(true);
    Ref<VE::GameObject> go = Make("Panels");
    go->SetActive(false);
    Ref<game::UnitPanelControl> panels = go->AddComponent<game::UnitPanelControl>();
    panels->m_allUnitLayer = Make("All", go);
    panels->m_evolveLayer = Make("Evolve", go);
    // The viewer's own object serves as the solo layer, so switching the panel really enables and
    // disables the viewer. The sale and enhancement layers are left unset.
    panels->m_soloLayer = v->get_gameObject();
    panels->headerText = Label("Header", go);
    go->SetActive(true);
    panels->m_allUnitLayer->SetActive(false);
    // Activating the panel control hides the solo layer, so the viewer has to be shown again
    // before its preview starts a load.
    v->get_gameObject()->SetActive(true);
    v->InitUnitPreview(OwnAt(3), true, true);
    // The first task is kept so that the one found after the return can be told from it; a task
    // that was merely still there would not count as a new load.
    Ref<UlviBase::Task> first = v->m_unitPrefabLoadingTask;
    ASSERT_TRUE(first);

    // The viewer's evolve button: the viewer hidden, the panel shown.
    v->get_gameObject()->SetActive(false);
    panels->m_evolveLayer->SetActive(true);
    EXPECT_FALSE(VE::Object::op_Implicit(v->m_unitObj));
    // The call names no unit: the viewer finds it in the shared state that the preview filled.
    panels->BackButtonClicked();
    EXPECT_TRUE(v->get_gameObject()->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(panels->headerText->get_text()), "Unit Details");
    ASSERT_TRUE(v->m_unitPrefabLoadingTask);
    EXPECT_NE(v->m_unitPrefabLoadingTask, first) << "a new load of the shown unit";
    EXPECT_TRUE(v->m_unitPrefabLoadingTask->get_Running());
}

TEST_F(ViewerTest, TheBrowserNamesTheElementSpriteAndWarnsForAnElementOutsideTheSix)
{
    Ref<VE::GameObject> go = Make("Browser");
    go->SetActive(false);
    Ref<game::UnitAllControlLayer> browser = go->AddComponent<game::UnitAllControlLayer>();
    browser->m_imgElement = Make("Element", go)->AddComponent<game::UISprite>();
    go->SetActive(true);
    Ref<Unit> fire = Own(3901), dark = Own(3909), none = Own(3903);
    browser->SetElementImage(fire);
    EXPECT_EQ(objrt::ToUtf8(browser->m_imgElement->get_spriteName()), "element_fire");
    browser->SetElementImage(dark);
    EXPECT_EQ(objrt::ToUtf8(browser->m_imgElement->get_spriteName()), "element_dark");
    // Zero lies outside the known elements. The change is made in the kind's master record, and a
    // third kind is used so the fire and dark units keep theirs.
    none->getMetaUnitData()->el = 0;
    vanta::test::LogCapture log;
    browser->SetElementImage(none);
    EXPECT_EQ(Logged(log, "Element Doesn not Exist"), 1);
    // An unknown element leaves the sprite as it was, so the name from the dark unit is still
    // there next to the warning.
    EXPECT_EQ(objrt::ToUtf8(browser->m_imgElement->get_spriteName()), "element_dark");
    EXPECT_EQ(game::UnitAllControlLayer::TextureName(5), "0005");
    EXPECT_EQ(game::UnitAllControlLayer::TextureName(110), "0110");
    // This is not padding to four digits: a number that already has four still gets one zero in
    // front, unlike UnitSelectedList::ConvertIDToString, which leaves 12345 alone.
    EXPECT_EQ(game::UnitAllControlLayer::TextureName(1234), "01234");
}
}

#include "game/screens/units/UnitSoloUpLvlDisplay.h"

namespace
{
using namespace unitscreens_test;

// Covers the two panels that compare a unit before and after a level-up. They are the same class,
// told apart by m_right, and both take their unit from the viewer's shared state and write it into
// six labels when they are activated.
class LevelPreviewTest : public UnitScreensFixture
{
protected:
    Ref<game::UnitSoloUpLvlDisplay> Panel(bool right)
    {
        Ref<VE::GameObject> go = Make(right ? "Right" : "Left");
        go->SetActive(false);
        Ref<game::UnitSoloUpLvlDisplay> p = go->AddComponent<game::UnitSoloUpLvlDisplay>();
        p->statsDisplay = game::UnitSoloUpLvlDisplay::Labels::New(6);
        for (int i = 0; i < 6; ++i)
            (*p->statsDisplay)[i] = Label(("Stat" + std::to_string(i)).c_str(), go);
        // The side is chosen while the panel is inactive, since the texts are written on
        // activation; the caller sets the unit and then activates it.
        p->m_right = right;
        return p;
    }
    static std::string Text(const Ref<game::UnitSoloUpLvlDisplay>& p, int i)
    {
        return objrt::ToUtf8((*p->statsDisplay)[i]->get_text());
    }
};

TEST_F(LevelPreviewTest, TheLeftPanelShowsTotalsWithTheFusionBonusAndTheRightOneTheReachedLevelInGreen)
{
    Ref<Unit> unit = OwnAt(10);
    unit->fusion_bonus = 12;
    // The unit must be in the shared state before either panel is activated, as neither is given
    // one directly.
    game::UnitSoloDisplay::S().m_unitData = unit;
    Ref<game::UnitSoloUpLvlDisplay> left = Panel(false), right = Panel(true);
    left->get_gameObject()->SetActive(true);
    right->get_gameObject()->SetActive(true);
    // The bonus is added as text behind the total; the number in front is the total without it.
    EXPECT_EQ(Text(left, 1), std::to_string(unit->GetTotalHP()) + "(+12%)");
    EXPECT_EQ(Text(left, 4), std::to_string(unit->GetTotalRecovery()) + "(+12%)");
    EXPECT_EQ(Text(left, 5), std::to_string(unit->GetNextLevelXP()));
    // No materials: the level reached is the current one, in green, and the totals stay.
    const std::string slash = Text(left, 0).substr(Text(left, 0).find('/'));
    EXPECT_EQ(Text(left, 0), "10" + slash);
    // With nothing selected the level reached is still 10. The codes around it are the label's
    // markup for green and for the end of the colour.
    EXPECT_EQ(Text(right, 0), "[00FF00]10[-]" + slash);
    // The right panel shows the bare total, without the bonus text of the left one.
    EXPECT_EQ(Text(right, 1), std::to_string(unit->GetTotalHP()));
    EXPECT_EQ(Text(right, 2), std::to_string(unit->GetTotalAttack()));
}

// Tapping the portrait takes it full screen: the back button and the side menu go away
// and the overlay catches touches; a second tap brings all of them back.
class ViewerPortraitTest : public ViewerTest
{
};

TEST_F(ViewerPortraitTest, TheFullScreenPortraitHidesTheSideMenuUntilTappedAgain)
{
    Ref<UnitSoloDisplay> v = Viewer();
    v->m_backButton = Make("Back", v->get_gameObject());
    v->m_blackOverlay = Make("Overlay", v->get_gameObject());
    Ref<VE::BoxCollider> collider = v->m_blackOverlay->AddComponent<VE::BoxCollider>();
    // The collider starts disabled, so finding it enabled after the first tap is the viewer's
    // doing.
    collider->set_enabled(false);
    Ref<VE::GameObject> menu = Make("SideMenu");
    // The viewer is not handed the menu: it reaches it through the popup service, so the menu has
    // to be registered there first.
    Popups()->m_sideMenuUI = menu->AddComponent<game::UISideMenu>();
    v->InitUnitPreview(OwnAt(3), false, true);
    Ref<VE::GameObject> portrait = Make("Portrait", v->get_gameObject());

    // One method serves both directions, so the two calls must alternate: the first takes the
    // portrait full screen and the second undoes the three changes.
    v->OnCharPortraitClick(portrait);
    EXPECT_FALSE(v->m_backButton->get_activeSelf());
    EXPECT_FALSE(menu->get_activeSelf()) << "the side menu is disabled under the full-screen portrait";
    EXPECT_TRUE(collider->get_enabled());
    v->OnCharPortraitClick(portrait);
    EXPECT_TRUE(v->m_backButton->get_activeSelf());
    EXPECT_TRUE(menu->get_activeSelf());
    EXPECT_FALSE(collider->get_enabled());
}
}

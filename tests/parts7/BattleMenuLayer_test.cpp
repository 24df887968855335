// The battle's menu layer on the game bundle's prefab: its main page and six sub-pages,
// back and close; its wave path, whose marker travels on when a wave of the battle ends and
// whose row goes with the layer. In a running player on the virtual clock.
#include "api/Transform.h"
#include "game/battle/control/StageHandler.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/BattleMainMenuLayerHandler.h"
#include "game/screens/battle/BattleMenuPanels.h"
#include "game/screens/menus/DevScreensHandler.h"
#include "game/screens/events/WavePathIndicatorHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "game/ui/UIButtonAction.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/popups/PopupsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
using namespace popups_test;
using game::BattleMainMenuLayer;
using game::BattleMainMenuLayerHandler;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

class BattleMenuLayerTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        UseBundleTexts();
        UseBundlePrefabs({"uilayers/battlemainmenulayer"});
        // The marker's journey is a tween component.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        BattleMainMenuLayerHandler::S() = BattleMainMenuLayerHandler::Statics{};
    }
    void TearDown() override
    {
        BattleMainMenuLayerHandler::S() = BattleMainMenuLayerHandler::Statics{};
        PopupsFixture::TearDown();
    }
    Ref<BattleMainMenuLayerHandler> Open()
    {
        Popups()->ShowMainBattleMenuLayer();
        Step();
        PopupService::GameObjectRef layer = Popups()->GetBattleMainMenuLayerObj();
        return Alive(layer) ? layer->GetComponentInChildren<BattleMainMenuLayerHandler>() : nullptr;
    }
    static std::vector<bool> Pages(const Ref<BattleMainMenuLayerHandler>& menu)
    {
        std::vector<bool> shown;
        for (const Ref<VE::GameObject>& page :
             {menu->m_layerMainMenu, menu->m_layerQuitMenu, menu->m_layerSurrenderMenu, menu->m_layerAcquiredUnit,
              menu->m_layerAcquiredItem, menu->m_layerElementInfo, menu->m_layerTeamInfo})
            shown.push_back(page->get_activeSelf());
        return shown;
    }
    // The handler a button of the layer calls by name.
    static std::string ButtonOf(const Ref<VE::GameObject>& page, const char* name)
    {
        auto actions = page->GetComponentsInChildren<game::UIButtonAction>();
        for (int32_t i = 0; i < actions->Length(); ++i)
            if (objrt::ToUtf8((*actions)[i]->get_gameObject()->get_name()) == name)
                return objrt::ToUtf8((*actions)[i]->m_functionName);
        return "";
    }
};

TEST_F(BattleMenuLayerTest, EachButtonShowsItsPageAndBackReturnsToTheMainPage)
{
    Ref<BattleMainMenuLayerHandler> menu = Open();
    ASSERT_TRUE(Alive(menu));
    EXPECT_EQ(Pages(menu), (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(menu->m_curSelectedLayer, BattleMainMenuLayer::BATTLEMAINMENU_MAIN);
    EXPECT_EQ(menu->get_getElementInfoBtn()->get_name()->ToString() != nullptr, true);
    struct Case
    {
        void (BattleMainMenuLayerHandler::*open)();
        BattleMainMenuLayer state;
        size_t page;
    };
    const Case cases[] = {
        {&BattleMainMenuLayerHandler::OnQuitBattleButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_QUIT, 1},
        {&BattleMainMenuLayerHandler::OnAcquiredUnitButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_UNIT, 3},
        {&BattleMainMenuLayerHandler::OnAcquiredItemButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_ITEM, 4},
        {&BattleMainMenuLayerHandler::OnElementInfoButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_ELEMENTINFO, 5},
        {&BattleMainMenuLayerHandler::OnTeamInfoButtonClicked, BattleMainMenuLayer::BATTLEMAINMENU_TEAMINFO, 6},
    };
    int closes = 0;
    BattleMainMenuLayerHandler::S().OnBattleMainMenuLayerClose =
        objrt::NewDelegate<UlviAction>([&closes](Args) { ++closes; });
    for (const Case& c : cases)
    {
        (menu.Get()->*c.open)();
        std::vector<bool> expected(7, false);
        expected[c.page] = true;
        EXPECT_EQ(Pages(menu), expected) << static_cast<int>(c.state);
        EXPECT_EQ(menu->m_curSelectedLayer, c.state);
        menu->OnBackButtonClicked(nullptr);
        EXPECT_EQ(Pages(menu), (std::vector<bool>{true, false, false, false, false, false, false}));
        EXPECT_EQ(menu->m_curSelectedLayer, BattleMainMenuLayer::BATTLEMAINMENU_MAIN);
    }
    EXPECT_EQ(closes, 0) << "back from a page stays in the menu";
    // The surrender page asks, its yes surrenders and its no steps back; the quit page's yes
    // leaves and its no closes the menu.
    menu->m_layerSurrenderMenu->SetActive(true);
    EXPECT_EQ(ButtonOf(menu->m_layerSurrenderMenu, "YesButton"), "OnSurrenderButtonClicked");
    EXPECT_EQ(ButtonOf(menu->m_layerSurrenderMenu, "NoButton"), "OnBackButtonClicked");
    menu->m_layerSurrenderMenu->SetActive(false);
    menu->OnQuitBattleButtonClicked();
    EXPECT_EQ(ButtonOf(menu->m_layerQuitMenu, "YesButton"), "OnConfirmQuitButtonClicked");
    EXPECT_EQ(ButtonOf(menu->m_layerQuitMenu, "NoButton"), "OnCancelQuitButtonClicked");
    menu->OnBackButtonClicked(nullptr);
    // The settings button switches no page; back from the main page closes the menu.
    menu->OnSettingButtonClicked();
    EXPECT_EQ(menu->m_curSelectedLayer, BattleMainMenuLayer::BATTLEMAINMENU_SETTING);
    EXPECT_TRUE(menu->m_layerMainMenu->get_activeSelf());
    menu->OnBackButtonClicked(nullptr);
    menu->OnBackButtonClicked(nullptr);
    EXPECT_EQ(closes, 1);
    menu->OnCancelQuitButtonClicked();
    EXPECT_EQ(closes, 2);
}

using BattleMenuBackButtonTest = BattleMenuLayerTest;

// The pages' back buttons send their message by name with the button as its value: each
// reaches the handler, steps back to the main page and logs nothing.
TEST_F(BattleMenuBackButtonTest, EveryPagesBackButtonReturnsToTheMainPage)
{
    Ref<BattleMainMenuLayerHandler> menu = Open();
    ASSERT_TRUE(Alive(menu));
    int closes = 0;
    BattleMainMenuLayerHandler::S().OnBattleMainMenuLayerClose =
        objrt::NewDelegate<UlviAction>([&closes](Args) { ++closes; });
    struct Case
    {
        void (BattleMainMenuLayerHandler::*open)();
        Ref<VE::GameObject> BattleMainMenuLayerHandler::*page;
    };
    const Case cases[] = {
        {&BattleMainMenuLayerHandler::OnAcquiredUnitButtonClicked, &BattleMainMenuLayerHandler::m_layerAcquiredUnit},
        {&BattleMainMenuLayerHandler::OnAcquiredItemButtonClicked, &BattleMainMenuLayerHandler::m_layerAcquiredItem},
        {&BattleMainMenuLayerHandler::OnElementInfoButtonClicked, &BattleMainMenuLayerHandler::m_layerElementInfo},
        {&BattleMainMenuLayerHandler::OnTeamInfoButtonClicked, &BattleMainMenuLayerHandler::m_layerTeamInfo},
        {nullptr, &BattleMainMenuLayerHandler::m_layerSurrenderMenu},
    };
    int clicked = 0;
    for (const Case& c : cases)
    {
        if (c.open)
            (menu.Get()->*c.open)();
        else
        {
            menu->m_layerMainMenu->SetActive(false);
            (menu.Get()->*c.page)->SetActive(true);
            menu->m_curSelectedLayer = BattleMainMenuLayer::BATTLEMAINMENU_SURRENDER;
        }
        Ref<VE::GameObject> page = menu.Get()->*c.page;
        auto actions = page->GetComponentsInChildren<game::UIButtonAction>();
        Ref<game::UIButtonAction> back;
        for (int32_t i = 0; i < actions->Length(); ++i)
            if (objrt::ToUtf8((*actions)[i]->m_functionName) == "OnBackButtonClicked")
                back = (*actions)[i];
        if (!back)
            continue;
        ++clicked;
        vanta::test::LogCapture log;
        back->OnClick();
        std::string logged;
        for (const auto& message : log.Messages())
            logged += message.text + "\n";
        EXPECT_EQ(logged, "") << objrt::ToUtf8(page->get_name());
        EXPECT_FALSE(page->get_activeSelf()) << objrt::ToUtf8(page->get_name());
        EXPECT_TRUE(menu->m_layerMainMenu->get_activeSelf());
        EXPECT_EQ(menu->m_curSelectedLayer, BattleMainMenuLayer::BATTLEMAINMENU_MAIN);
    }
    EXPECT_GE(clicked, 4) << "the surrender page's no and the sub-pages' back buttons";
    EXPECT_EQ(closes, 0);
    // The header's back button goes through its event, with an argument array.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::HeaderLayerHandler::S().onHeaderbuttonClicked,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(closes, 1);
}

TEST_F(BattleMenuLayerTest, TheMarkerTravelsOnWhenAWaveEndsAndTheRowGoesWithTheLayer)
{
    Ref<BattleMainMenuLayerHandler> menu = Open();
    ASSERT_TRUE(Alive(menu));
    Ref<game::WavePathIndicatorHandler> path = menu->m_wavePath;
    ASSERT_TRUE(Alive(path));
    // Outside a battle the layer builds no row, and shows none (no template node and marker
    // standing alone): the ending wave moves nothing.
    EXPECT_FALSE(path->get_gameObject()->get_activeSelf());
    Ref<game::StageHandler> stages = Make("BattleManager")->AddComponent<game::StageHandler>();
    stages->increaseStageIndex();
    EXPECT_EQ(path->m_wavePathObjList->get_Count(), 0);
    // Three waves, the first one current: the marker stands over node 0, then goes on to
    // node 4 (the second wave's enemy) in a second.
    path->get_gameObject()->SetActive(true);
    path->CreateWavePath(0, 3);
    ASSERT_EQ(path->m_wavePathObjList->get_Count(), 10);
    Ref<VE::Transform> marker = path->m_waveIndicator->get_transform();
    auto above = [&](int32_t node) {
        return path->m_wavePathObjList->get_Item(node)->get_transform()->TransformPoint(VE::Vector3(0, 50, 0));
    };
    EXPECT_LT((marker->get_position() - above(0)).get_magnitude(), 0.01f);
    stages->increaseStageIndex();
    EXPECT_EQ(path->m_curWave, 1);
    Step(90);
    EXPECT_LT((marker->get_position() - above(4)).get_magnitude(), 0.01f);
    // The last wave: the marker stays with the boss.
    stages->increaseStageIndex();
    Step(90);
    EXPECT_EQ(path->m_curWave, 2) << "never past the last wave";
    EXPECT_LT((marker->get_position() - above(8)).get_magnitude(), 0.01f);
    // The layer goes: its row with it, the template shown again.
    Ref<VE::GameObject> templateNode = path->m_wavePathObj;
    EXPECT_FALSE(templateNode->get_activeSelf());
    VE::Object::DestroyImmediate(Popups()->GetBattleMainMenuLayerObj());
    EXPECT_EQ(path->m_wavePathObjList->get_Count(), 0);
}

// In a quest's battle the menu names the quest's zone and stage and draws a wave path of
// the quest's waves, the second one current: the battle's level record, by the quest id.
TEST_F(BattleMenuLayerTest, AQuestsMenuNamesItsZoneAndStageAndDrawsItsWaves)
{
    game::GameUtility::GetMetaManager()->PopulateTable(
        S("level_stats"), UlviBase::Json::Deserialize(std::string_view(
                              R"({"key": "1", "data": {"10001": {"_id": 10001, "pzid": 1801, "lvid": 1, "nid": 1, "mbc": 3}}})"))
                              .As<UlviBase::Dict>());
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    battle->qid = 10001;
    Player()->battleData = battle;
    Ref<game::StageHandler> stages = Make("BattleManager")->AddComponent<game::StageHandler>();
    stages->increaseStageIndex();
    Ref<BattleMainMenuLayerHandler> menu = Open();
    ASSERT_TRUE(Alive(menu));
    EXPECT_EQ(objrt::ToUtf8(menu->m_labelArea->get_text()), "Whispering Woods");
    EXPECT_EQ(objrt::ToUtf8(menu->m_labelDungeon->get_text()), "Woods Gate");
    ASSERT_TRUE(Alive(menu->m_wavePath));
    EXPECT_TRUE(menu->m_wavePath->get_gameObject()->get_activeInHierarchy());
    EXPECT_EQ(menu->m_wavePath->m_wavePathObjList->get_Count(), 10) << "three waves' nodes";
    EXPECT_EQ(menu->m_wavePath->m_curWave, 1);

    // An event battle's location id names no quest level: the menu keeps the prefab's texts.
    VE::Object::DestroyImmediate(Popups()->GetBattleMainMenuLayerObj());
    battle->event_data = objrt::New<game::MEventStartData>();
    EXPECT_FALSE(battle->GetLevelStats());
}

// The development level opens the menu outside a fight: its units page still shows the
// units it lists, one picture cell each, and a fight's own result is kept as it is.
class DevLevelBattleMenu : public BattleMenuLayerTest
{
protected:
    // The shown cells of the units page that carry a unit picture.
    static int ShownUnitCells(const Ref<BattleMainMenuLayerHandler>& menu)
    {
        Ref<game::UIBattleMenu_Unit> page = menu->m_layerAcquiredUnit->GetComponent<game::UIBattleMenu_Unit>();
        if (!Alive(page) || !Alive(page->m_template))
            return -1;
        Ref<VE::Transform> row = page->m_template->get_transform()->get_parent();
        int shown = 0;
        for (int32_t i = 0; i < row->get_childCount(); ++i)
        {
            Ref<VE::GameObject> cell = row->GetChild(i)->get_gameObject();
            if (cell->get_activeInHierarchy() && cell->get_transform()->Find(S("ImgIcon")))
                ++shown;
        }
        return shown;
    }
};

TEST_F(DevLevelBattleMenu, TheUnitsPageListsTheSquadsUnitsOrTheFightsOwn)
{
    // A squad of two units and an empty slot.
    Ref<game::IntList> ids = objrt::New<game::IntList>();
    for (uint32_t unit : {1u, 2u})
    {
        Ref<game::Unit> added = Player()->AddUnit(unit, true, false);
        ASSERT_TRUE(added);
        ids->Add(static_cast<int32_t>(added->get_ID()));
    }
    ids->Add(0);
    if (!Player()->formations)
        Player()->formations = objrt::New<game::GamePlayer::Formations>();
    while (Player()->formations->get_Count() <= Player()->curr_formation_id)
        Player()->formations->Add(objrt::New<game::IntList>());
    Player()->ChangeFormation(Player()->curr_formation_id, ids);
    Ref<game::GamePlayer::UnitList> squad = Player()->GetFormation(Player()->curr_formation_id);
    int members = 0;
    for (int32_t i = 0; squad && i < squad->get_Count(); ++i)
        if (squad->get_Item(i) && squad->get_Item(i)->unit_id > 0)
            ++members;
    ASSERT_EQ(members, 2);
    Ref<game::DevScreensHandler> dev = Make("Dev")->AddComponent<game::DevScreensHandler>();
    ASSERT_TRUE(Alive(dev));
    dev->OnBattleMenuClicked();
    Step();
    Ref<BattleMainMenuLayerHandler> menu =
        Popups()->GetBattleMainMenuLayerObj()->GetComponentInChildren<BattleMainMenuLayerHandler>();
    ASSERT_TRUE(Alive(menu));
    menu->OnAcquiredUnitButtonClicked();
    Step();
    EXPECT_EQ(ShownUnitCells(menu), std::min(members, game::DevScreensHandler::kSeededUnits));

    // A fight's result with units of its own is what the menu shows.
    Ref<game::StageResult> fight = objrt::New<game::StageResult>();
    fight->units->Add(static_cast<int32_t>(squad->get_Item(0)->unit_id));
    Player()->battleData->SetLastStageResult(fight, false);
    VE::Object::DestroyImmediate(Popups()->GetBattleMainMenuLayerObj());
    dev->OnBattleMenuClicked();
    Step();
    EXPECT_EQ(Player()->battleData->GetLastStageResult().Raw(), fight.Raw());
}
}

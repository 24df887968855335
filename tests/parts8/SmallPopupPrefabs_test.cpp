// The small popups on the game bundle's own prefabs, opened through the popup service in
// a running player against the development server on 127.0.0.1: the arena shop's and the
// merchant's refresh confirmations, where a material drops, the daily login's claim, a
// material short, the soul shards' notice, the terms pages and the vortex kinds. Each
// prefab binds every reference its handler drives and its buttons reach the handler.
#include "api/Transform.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/online/GameStatus.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"
#include "game/screens/home/MaterialsLocationItem.h"
#include "game/screens/home/TermsPopup.h"
#include "game/screens/home/VortexDifficultyPopup.h"
#include "game/screens/home/VortexMenus.h"
#include "game/screens/popups/DailyLoginConfirmPopupHandler.h"
#include "game/screens/popups/MaterialsLocationPopupHandler.h"
#include "game/screens/popups/SoulShardPopupHandler.h"
#include "game/screens/popups/UINormalShopReplenishConfirm.h"
#include "game/screens/popups/UIPVPReplenishConfirm.h"
#include "game/screens/popups/VillageInsufficientCraftPopup.h"
#include "game/screens/village/ItemRequirementList.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "tests/parts8/Parts8TestSupport.h"

#include <algorithm>

namespace
{
using namespace parts8_test;
using Strings = std::vector<std::string>;

// Tests open a popup through the service, check its handler and its buttons, then press a button
// and compare the depth of the popup stack before and after. Both shop confirmations report to one
// counter, m_confirmed.
class SmallPopupPrefabsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        if (!StartServerWithTexts())
            return;
        InfoPrefab();
        BlockingPrefab();
        UseBundlePrefabs({Key("UIPVPReplenishConfirm"), Key("UINormalShopReplenishConfirm"),
                          Key("MaterialsLocationPopup"), Key("DailyLoginConfirmPopup"),
                          Key("Evo_InsufficientCraft_Popup"), Key("SoulShardsPopup"), Key("TermsAndConditionPopup"),
                          Key("VortexMenu"), Key("VortexDifficultyPopup")});
        m_meta = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData(
            {"items_data", "equipment_data", "loot_data", "dungeon_stats", "evo_material_list", "unit_data",
             "unit_stats"},
            VANTA_DEVSERVER_SEEDS "/masterdata"));
        m_confirmed = 0;
        // One delegate serves both confirmations, so the count alone does not tell which popup
        // raised it. The tests rely on having just one of them open at a time.
        auto count = objrt::NewDelegate<UlviAction>([this](Ref<objrt::Array<Ref<System::Object>>>) { ++m_confirmed; });
        game::UINormalShopReplenishConfirm::S().OnNormalShopReplenishConfirmOK = count;
        game::UIPVPReplenishConfirm::S().OnPVPReplenishConfirmOK = count;
    }
    void TearDown() override
    {
        // The delegate holds the fixture's this pointer and the statics outlive the fixture, so
        // both must be cleared before the object goes away.
        game::UINormalShopReplenishConfirm::S().OnNormalShopReplenishConfirmOK = nullptr;
        game::UIPVPReplenishConfirm::S().OnPVPReplenishConfirmOK = nullptr;
        // There may be no player if SetUp gave up early. The merchant's offer set by a test is
        // removed so that it does not stay with the player.
        if (Player())
            Player()->shop_peddler = nullptr;
        m_meta.Reset();
        PopupsFixture::TearDown();
    }
    // Peek needs at least one popup on the stack, so this is for use after something has been
    // opened.
    Ref<VE::GameObject> Top() { return Popups()->m_popupStack->Peek(); }
    // Tests compare this with an earlier reading and not with a fixed number, so popups that were
    // already open do not matter.
    int32_t Open() { return Popups()->m_popupStack->get_Count(); }
    // Presses the button and lets the animated close run.
    void Tap(const Ref<VE::GameObject>& layer, const std::string& function)
    {
        // Press succeeds only when exactly one button carries the name, so a duplicate fails here
        // just like an absent one. A failure ends Tap alone; the calling test goes on.
        ASSERT_TRUE(Press(layer, function)) << function;
        Step(30);
    }
    // Takes its argument by value and sorts the copy. Comparing two sorted lists ignores the order
    // of buttons in the prefab but still notices an extra or a repeated one.
    static Strings Sorted(Strings names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    objrt::Handle<game::GameMetaManager> m_meta;
    int m_confirmed = 0;
};

// Each confirmation is opened twice, once to refuse and once to accept, because either button
// closes it.
TEST_F(SmallPopupPrefabsTest, TheRefreshConfirmationsShowTheCostAndConfirmOnlyOnYes)
{
    // The arena shop's: its listing's cost in arena coins.
    Ref<game::MPVPShopMainData> arena = objrt::New<game::MPVPShopMainData>();
    arena->replenish_cost = 50;
    Player()->SetPVPData(S(game::GameConstant::KEY_PVP_SHOP), arena);
    // The merchant's: the cost with its currency's symbol.
    Ref<game::MShopPeddlerMainData> offer = objrt::New<game::MShopPeddlerMainData>();
    offer->rc = 20;
    // With rt at 4, an rc of 20 is expected on the label as "20{G}"; the arena's 50 is shown with
    // no symbol.
    offer->rt = 4;
    Player()->shop_peddler = objrt::New<game::ShopPeddlerData>();
    Player()->shop_peddler->m_shopPeddlerData = offer;
    // The name of the cancel button differs between the two popups, so it also serves below to
    // tell which handler class to look for.
    struct Case
    {
        const char* name;
        PopupService::GameObjectRef (*open)(const Ref<PopupService>&);
        const char* cancel;
        const char* title;
        const char* cost;
    };
    const Case cases[] = {
        {"arena", [](const Ref<PopupService>& p) { return p->ShowPVPReplenishConfirm(); }, "OnCancelClicked",
         "Refresh the arena shop", "50"},
        {"merchant", [](const Ref<PopupService>& p) { return p->ShowNormalShopReplenishConfirm(); }, "OnCloseClicked",
         "Refresh the goods", "20{G}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counter is shared by the cases, so without this the second case would start at 1.
        m_confirmed = 0;
        PopupService::GameObjectRef layer = c.open(Popups());
        ASSERT_TRUE(Alive(layer));
        // The std::string on the right makes this a comparison of contents; two plain char
        // pointers would compare addresses. Both branches are cast to Component because a
        // conditional expression needs one common type.
        Ref<VE::Component> handler = c.cancel == std::string("OnCancelClicked")
                                         ? Ref<VE::Component>(layer->GetComponentInChildren<game::UIPVPReplenishConfirm>())
                                         : Ref<VE::Component>(layer->GetComponentInChildren<game::UINormalShopReplenishConfirm>());
        ASSERT_TRUE(Alive(handler));
        // UnboundFields walks the public object references of the handler and its bases and
        // returns the names of those that are null or destroyed, so a failure names the fields to
        // bind in the prefab.
        EXPECT_EQ(UnboundFields(handler), Strings{});
        EXPECT_EQ(Sorted(ButtonFunctions(layer)), Sorted({"OnConfirmClicked", c.cancel}));
        // The labels are found by their path in the prefab, not through the handler, so renaming
        // or moving these objects breaks the test.
        Ref<game::UILabel> title = layer->get_transform()->Find(S("UI Root/Panel/Title"))->GetComponent<game::UILabel>();
        Ref<game::UILabel> cost = layer->get_transform()->Find(S("UI Root/Panel/Cost"))->GetComponent<game::UILabel>();
        EXPECT_EQ(Text(title), c.title);
        EXPECT_EQ(Text(cost), c.cost);
        // No closes it without the event; yes closes it and raises it once.
        const int32_t open = Open();
        Tap(layer, c.cancel);
        EXPECT_EQ(Open(), open - 1);
        EXPECT_EQ(m_confirmed, 0);
        // Cancelling closed the first instance, so a new layer is needed. The count is still 0
        // here, which makes the 1 below the work of this press alone.
        layer = c.open(Popups());
        Tap(layer, "OnConfirmClicked");
        EXPECT_EQ(Open(), open - 1);
        EXPECT_EQ(m_confirmed, 1);
    }
}

// Two openings cover both states of the list: item 4801, which the seed's dungeons drop, and then
// an id that none of them drops.
TEST_F(SmallPopupPrefabsTest, WhereAMaterialDropsListsItsDungeonsInRows)
{
    Player()->AddItem(4801, 1);
    Popups()->ShowMaterialsLocation(nullptr, nullptr, 4801, 3, false);
    Ref<VE::GameObject> layer = Top();
    Ref<game::MaterialsLocationPopupHandler> popup = layer->GetComponentInChildren<game::MaterialsLocationPopupHandler>();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(UnboundFields(popup), Strings{});
    // The material's icon is asked for under its id.
    bool asked = TextureName(popup->m_materialTexture) == "4801";
    // The icon may still be waiting to load, so a queued request under the same name counts as
    // well as a texture already set.
    for (const auto& [url, name, persistent] : QueuedTextures())
        asked = asked || name == "4801";
    EXPECT_TRUE(asked) << TextureName(popup->m_materialTexture);
    Step(2);
    // One is held of the three asked for, so the 1 is wrapped in red. The [-] ends the colour and
    // leaves "/3" in the label's own.
    EXPECT_EQ(Text(popup->m_materialQuantity), "[FF0000]1[-]/3");
    EXPECT_EQ(Text(popup->m_headerTitle), "Materials");
    EXPECT_EQ(Text(popup->m_locationsFoundTitle), "Found in");
    EXPECT_EQ(Text(popup->m_okBtnLabel), "OK");
    // One row a dungeon, under the list, a row's height apart, each binding its labels.
    const int32_t dungeons = popup->m_dungeondataList->get_Count();
    // Without this an empty result would satisfy the row checks below, as there would be no rows
    // to compare.
    ASSERT_GT(dungeons, 0) << "the seed's dungeons drop item 4801";
    // The centre label carries the message for an empty list, so it must be hidden while there are
    // rows.
    EXPECT_FALSE(popup->m_labelCenter->get_gameObject()->get_activeSelf());
    Ref<VE::Transform> rows = popup->m_materialLocationListObject->get_transform();
    objrt::RootedVector<Ref<game::MaterialsLocationItem>> shown;
    // Inactive children of the list are passed over; only the active ones have to match the number
    // of dungeons.
    for (int32_t i = 0; i < rows->get_childCount(); ++i)
        if (Ref<VE::GameObject> row = rows->GetChild(i)->get_gameObject(); row->get_activeSelf())
            shown.push_back(row->GetComponent<game::MaterialsLocationItem>());
    ASSERT_EQ(static_cast<int32_t>(shown.size()), dungeons);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(UnboundFields(shown[i]), Strings{});
        EXPECT_FALSE(Text(shown[i]->locationArea).empty());
        EXPECT_FALSE(Text(shown[i]->locationTitle).empty());
        // Heights are measured from the first row, and a larger y is higher up. Row i must sit 30
        // * i lower, so row 2 is 60 below row 0; the tolerance allows for float rounding.
        EXPECT_NEAR(shown[0]->get_transform()->get_localPosition().y - shown[i]->get_transform()->get_localPosition().y,
                    30.0f * static_cast<float>(i), 0.01f);
        EXPECT_EQ(ButtonFunctions(shown[i]->get_gameObject()), Strings{"OnLocationClicked"});
    }
    // OK closes it; so does the corner's close.
    const int32_t open = Open();
    Tap(layer, "OnOkClicked");
    EXPECT_EQ(Open(), open - 1);
    // The first popup is closed by now, so this one brings the stack back to the depth stored in
    // open, and the same number serves for the close below.
    Popups()->ShowMaterialsLocation(nullptr, nullptr, 987654, 2, false);
    layer = Top();
    Step(2);
    popup = layer->GetComponentInChildren<game::MaterialsLocationPopupHandler>();
    EXPECT_TRUE(popup->m_labelCenter->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(popup->m_labelCenter), "No dungeon drops this material yet.");
    Tap(layer, "OnCloseClicked");
    EXPECT_EQ(Open(), open - 1);
}

// The reward is built in code, so the name and the quantity on the labels can come only from rt
// and rq.
TEST_F(SmallPopupPrefabsTest, TheDailyLoginsClaimShowsTheRewardAndItsOkHandsBack)
{
    Ref<game::MDailyLoginReward> gold = objrt::New<game::MDailyLoginReward>();
    gold->rt = static_cast<int32_t>(game::DailyLoginRewardType::Gold);
    gold->rq = 500;
    int handed = 0;
    // The callback closes the top popup as well as counting the press, so the drop of one in the
    // stack expected below includes that close.
    auto ok = objrt::NewDelegate<UlviAction>([&handed](Ref<objrt::Array<Ref<System::Object>>>) {
        ++handed;
        UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
    });
    PopupService::GameObjectRef layer = Popups()->ShowDailyLoginConfirmPopup(gold, ok, true);
    ASSERT_TRUE(Alive(layer));
    Ref<game::DailyLoginConfirmPopupHandler> popup = layer->GetComponentInChildren<game::DailyLoginConfirmPopupHandler>();
    EXPECT_EQ(UnboundFields(popup), Strings{});
    EXPECT_EQ(Text(popup->m_labelTitle), "Collect");
    EXPECT_EQ(Text(popup->m_labelMessage), "Daily login rewards");
    EXPECT_EQ(Text(popup->m_labelName), "Gold");
    EXPECT_EQ(Text(popup->m_labelQuantity), "500");
    EXPECT_EQ(Text(popup->m_okBtnLabel), "OK");
    // GetOkButton must return the very object whose button calls OnOkClicked, not merely one that
    // looks like it.
    EXPECT_EQ(popup->GetOkButton(), Buttons(layer, "OnOkClicked").at(0)->get_gameObject());
    const int32_t open = Open();
    Tap(layer, "OnOkClicked");
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(Open(), open - 1);
}

TEST_F(SmallPopupPrefabsTest, AMaterialShortShowsItAndWhatItIsMadeOf)
{
    Ref<game::MEvolutionMaterial> current =
        m_meta.Target()->GetMetaObject(1001, S("evo_material_list")).As<game::MEvolutionMaterial>();
    Ref<game::MEvolutionMaterial> required =
        m_meta.Target()->GetMetaObject(1002, S("evo_material_list")).As<game::MEvolutionMaterial>();
    ASSERT_TRUE(current && required);
    Popups()->ShowInsufficientCraftPopup(current, required, 1, 3);
    // The layer is taken from the top of the stack, so it has to be read before anything else is
    // opened.
    Ref<VE::GameObject> layer = Top();
    Ref<game::VillageInsufficientCraftPopup> popup = layer->GetComponentInChildren<game::VillageInsufficientCraftPopup>();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(UnboundFields(popup), Strings{});
    EXPECT_EQ(Text(popup->m_labelTitle), "Not enough materials");
    // The last two arguments are the amounts held and needed: 1 of 3 gives a coloured 1 followed
    // by a white "/3".
    EXPECT_EQ(Text(popup->m_requiredLabelQty), "[FF5500]1[FFFFFF]/3");
    EXPECT_FALSE(Text(popup->m_labelItemName).empty());
    EXPECT_FALSE(Text(popup->m_requiredLabelName).empty());
    // The recipe's material row is the prefab's own list, its cell template hidden.
    EXPECT_EQ(popup->m_requiredResourceHandler->get_gameObject()->get_transform()->get_parent()->get_parent(),
              layer->get_transform()->Find(S("UI Root")));
    const int32_t open = Open();
    Tap(layer, "OnOkClicked");
    EXPECT_EQ(Open(), open - 1);
}

TEST_F(SmallPopupPrefabsTest, TheSoulShardsNoticeClosesFromOkAndFromItsCorner)
{
    // Either button closes the notice, so it is opened again for each of them.
    for (const char* button : {"OnOkClicked", "OnCloseClicked"})
    {
        SCOPED_TRACE(button);
        // The recorded calls add up across rounds. Without clearing them the second round would
        // find two view entries instead of the one expected.
        plat::ClearRecordedKitCalls();
        Popups()->ShowSoulShards();
        Ref<VE::GameObject> layer = Top();
        ASSERT_TRUE(Alive(layer->GetComponentInChildren<game::SoulShardPopupHandler>()));
        EXPECT_EQ(game_test::ViewsAndShops(), Strings{"trackViewCount SoulShardsPopup"});
        EXPECT_EQ(Sorted(ButtonFunctions(layer)), Sorted({"OnOkClicked", "OnCloseClicked"}));
        const int32_t open = Open();
        Tap(layer, button);
        EXPECT_EQ(Open(), open - 1);
    }
}

// Checks the handler's and the list's bindings first, then reads the pages through the list, from
// the top one down.
TEST_F(SmallPopupPrefabsTest, TheTermsPagesShowEveryPageAndBackCloses)
{
    PopupService::GameObjectRef layer = Popups()->ShowTermsAndConditionPopup();
    ASSERT_TRUE(Alive(layer));
    Step(2);
    Ref<game::TermsPopupHandler> popup = layer->GetComponentInChildren<game::TermsPopupHandler>();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(UnboundFields(popup), Strings{});
    EXPECT_EQ(Text(popup->m_termsAndConditionTitleLabel), "Terms and Conditions");
    EXPECT_EQ(Text(popup->m_backBtnLabel), "Back");
    Ref<game::TermsConditionListHandler> list = layer->GetComponentInChildren<game::TermsConditionListHandler>();
    ASSERT_TRUE(Alive(list));
    EXPECT_EQ(UnboundFields(list), Strings{});
    ASSERT_TRUE(list->get_createdItems());
    // The loop below fetches pages 0 to 2 by index, so a different count has to stop the test
    // here.
    ASSERT_EQ(list->get_createdItems()->get_Count(), 3);
    // It starts far above any page so that the first comparison passes; from then on it holds the
    // previous page's height.
    float lastBottom = 1e9f;
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Ref<VE::GameObject> page = list->GetItemAtIndex(i);
        EXPECT_EQ(objrt::ToUtf8(page->get_name()), "Page_" + std::to_string(i));
        Ref<game::TermsConditionListItem> item = page->GetComponent<game::TermsConditionListItem>();
        // The object names count from 0 and the texts from 1, so Page_0 must begin with "1. ".
        EXPECT_EQ(Text(item->m_labelDescription).rfind(std::to_string(i + 1) + ". ", 0), 0u)
            << Text(item->m_labelDescription);
        // Each page below the one before it.
        const float y = page->get_transform()->get_localPosition().y;
        // The comparison is strict, so two pages placed at the same height fail.
        EXPECT_LT(y, lastBottom);
        lastBottom = y;
    }
    const int32_t open = Open();
    Tap(layer, "OnCloseButtonClicked");
    EXPECT_EQ(Open(), open - 1);
}

TEST_F(SmallPopupPrefabsTest, TheVortexMenusEightKindsEachOpenTheDifficulty)
{
    // The list is used twice: as the buttons the menu must have, and as the buttons pressed one
    // after another. A new kind has to be added here for either check to see it.
    const Strings kinds = {"OnGoldVortexClicked",    "OnShardVortexClicked",  "OnFireMaterialClicked",
                           "OnEarthMaterialClicked", "OnDarkMaterialClicked", "OnWaterMaterialClicked",
                           "OnAirMaterialClicked",   "OnLightMaterialClicked"};
    // Each round opens its own menu, because the round before it closed every popup.
    for (const std::string& kind : kinds)
    {
        SCOPED_TRACE(kind);
        PopupService::GameObjectRef menu = Popups()->ShowVortexMenu();
        ASSERT_TRUE(Alive(menu));
        Ref<game::VortexMenu> handler = menu->GetComponentInChildren<game::VortexMenu>();
        EXPECT_EQ(UnboundFields(handler), Strings{});
        // The menu must have these eight and its close button, nine in all, with no others.
        Strings expected = kinds;
        expected.push_back("OnCloseClicked");
        EXPECT_EQ(Sorted(ButtonFunctions(menu)), Sorted(expected));
        // The capture starts after the menu is open, so only lines logged from the press onwards
        // are counted.
        vanta::test::LogCapture log;
        ASSERT_TRUE(Press(menu, kind));
        EXPECT_EQ(Logged(log, "---" + kind), 1);
        // No frame is stepped after the press, so the difficulty popup has to be opened within the
        // click itself.
        EXPECT_TRUE(Alive(Popups()->m_vortexDifficultyObj));
        // This takes down the difficulty popup together with the menu, and the frames after it let
        // the closing finish before the next menu opens.
        Popups()->CloseAllPopups();
        Step(2);
    }
    // The corner's button closes the menu.
    PopupService::GameObjectRef menu = Popups()->ShowVortexMenu();
    const int32_t open = Open();
    Tap(menu, "OnCloseClicked");
    EXPECT_EQ(Open(), open - 1);
}

// The summoning member opens the summoning screen as a stacked popup over the screen that
// asks for it: its handler on the root, the portal scenery bound, and the gacha type menu
// on top once the server's gacha list has come.
class SummoningPopupTest : public SmallPopupPrefabsTest
{
protected:
    void SetUp() override
    {
        SmallPopupPrefabsTest::SetUp();
        // A fatal failure in the base SetUp returns only from there, so it has to be checked again
        // before more prefabs are set up.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({Key("GachaScreenScene"), Key("GachaUILayer")});
    }
};

TEST_F(SummoningPopupTest, TheSummoningScreenIsAStackedPopupWithItsHandler)
{
    // Earlier calls are dropped so that the list of views checked below holds just the one made by
    // opening this screen.
    plat::ClearRecordedKitCalls();
    const int32_t before = Open();
    Popups()->ShowGachaScreenScene();
    // Read at once, before any frame runs, so only the screen itself has been added. The type menu
    // makes it before + 2 later.
    ASSERT_EQ(Open(), before + 1);
    // The screen is kept now because Top() will return the type menu once that has opened over it.
    Ref<VE::GameObject> screen = Top();
    // Only the start of the name is compared, so a suffix on the created object's name does no
    // harm.
    EXPECT_EQ(objrt::ToUtf8(screen->get_name()).rfind("GachaScreenScene", 0), 0u) << objrt::ToUtf8(screen->get_name());
    Ref<game::GachaScreenSceneHandler> handler = screen->GetComponent<game::GachaScreenSceneHandler>();
    ASSERT_TRUE(Alive(handler)) << "the handler on the layer's root";
    ASSERT_TRUE(Alive(handler->m_portalObj));
    EXPECT_EQ(objrt::ToUtf8(handler->m_portalObj->get_name()), "Portal");
    EXPECT_TRUE(Alive(handler->m_unitRoot));
    EXPECT_TRUE(Alive(handler->m_premiumUnitRoot));
    EXPECT_EQ(game_test::ViewsAndShops(), (Strings{"trackViewCount GachaScene"}));
    EXPECT_FALSE(game::GameStatus::get_LoadingScene()) << "no scene is loaded";
    // The menu waits for the server's answer, so frames are run until the stack grows. The
    // assertion is fatal because Top() would otherwise still be the screen and the checks after it
    // would look in the wrong layer.
    ASSERT_TRUE(StepUntil([&] { return Open() == before + 2; })) << Open();
    EXPECT_TRUE(Alive(Top()->GetComponentInChildren<game::GachaTypeSelectLayerHandler>()));
    EXPECT_TRUE(Alive(Popups()->m_goGachaTypeSelectLayer));
}
}

// The unit hub: selection from the grid and by hold, stepping with the previous and
// next buttons, the layer switch, the close order, the button states of a maxed unit,
// the stat messages, and the subscriptions of any number of enables.
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/screens/units/UIUnitEvolveSuccess.h"
#include "game/screens/units/UnitSummonPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "objrt/delegate.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;

// Calls the hub's handlers directly on the fixture's scene and reads back which layers are shown,
// which colliders are enabled and which unit is current. Units of the player are registered with
// Own before OpenHub, because opening fills the grid from them. Clicks call methods of the hub,
// while holds, closing and refreshes travel through static delegates, whose handlers are counted
// as the hub is switched off and on. Time advances only by Step, so slides and timed messages are
// checked after a fixed number of frames.
class HubTest : public UnitHubFixture
{
protected:
    // Returns the hub once its opening slide is over, since a press during a running slide can be
    // ignored.
    Ref<UIUnitSquad> OpenHub()
    {
        Ref<UIUnitSquad> hub = Hub();
        Step(90); // the list layer's opening slide
        return hub;
    }
    // Swaps the grid's display list alone. The player's units and the cards stay as they were, so
    // a test can make the list and the player's count disagree.
    static void ShowOnly(const Ref<UIUnitSquad>& hub, objrt::RootedVector<Ref<Unit>> units)
    {
        Ref<Units> list = objrt::New<Units>();
        for (const Ref<Unit>& u : units)
            list->Add(u);
        hub->m_unitDragListHandler->m_displayList = list;
    }
    static bool Shown(const Ref<VE::GameObject>& go) { return go->get_activeSelf(); }
};

TEST_F(HubTest, TheListLayerComesFirstWithItsCaptionsAndTheGridOfThePlayersUnits)
{
    Own(3901);
    // Registered second but with the higher level, so finding it first in the list proves the sort
    // and not the order of insertion.
    Own(3905, true, ExpOfLevel(25));
    Ref<UIUnitSquad> hub = OpenHub();
    EXPECT_TRUE(Shown(hub->m_layerUnitList));
    EXPECT_FALSE(Shown(hub->m_layerUnitMain));
    EXPECT_FALSE(Shown(hub->m_unitpreview));
    EXPECT_FALSE(Shown(hub->m_layerDetailBackButton));
    EXPECT_EQ(Text(hub->m_panelAllUnitsLabel), "All Units");
    EXPECT_EQ(Text(hub->m_notAcquiredLabel), "Not Yet Summoned");
    EXPECT_EQ(FirstSprite(hub->m_btnEvolveTab), "btn_common_green_3Parts");
    EXPECT_EQ(Ids(hub->m_unitDragListHandler->m_displayList)[0], 3905u) << "sorted by level";
    // The label counts owned units only, although the list also holds the units not yet summoned.
    EXPECT_EQ(Text(hub->m_unitDragListHandler->m_labelUnitCount), "2");
}

TEST_F(HubTest, PreviousAndNextFollowTheDisplayListAndTheCountOfThePlayersUnits)
{
    Ref<Unit> a = Own(3901), b = Own(3902), c = Own(3903, false, 0, 1);
    Ref<UIUnitSquad> hub = OpenHub();
    ShowOnly(hub, {a, b, c});
    ASSERT_TRUE(hub->ProcessUnitClicked(a, 0, false));
    hub->OnDetailButtonClicked();
    EXPECT_FALSE(Shown(hub->m_btnPreviousUnit));
    EXPECT_TRUE(Shown(hub->m_btnNextUnit));
    hub->OnNextUnitClick();
    EXPECT_EQ(hub->m_currentUnit, b);
    EXPECT_EQ(hub->m_currentUnitIndex, 1);
    EXPECT_TRUE(Shown(hub->m_btnPreviousUnit));
    EXPECT_FALSE(Shown(hub->m_btnNextUnit)) << "C is not acquired";
    hub->OnPreviousUnitClick();
    EXPECT_EQ(hub->m_currentUnit, a);
    EXPECT_FALSE(Shown(hub->m_btnPreviousUnit));
    EXPECT_TRUE(Shown(hub->m_btnNextUnit));
    // The next button counts the player's three units, not the display list's four.
    Ref<Unit> d = objrt::New<Unit>(3904u);
    d->is_aquired = true;
    // Index 2 is the second entry of a, and the acquired d follows it. The player has three units,
    // a, b and c, because d was created without Own, so index 2 is already the last and the button
    // hides. As d is acquired, a missing acquisition cannot be the reason.
    ShowOnly(hub, {a, b, a, d});
    ASSERT_TRUE(hub->ProcessUnitClicked(a, 2, false));
    hub->OnDetailButtonClicked();
    EXPECT_FALSE(Shown(hub->m_btnNextUnit));
    // A unit not acquired never becomes current.
    EXPECT_FALSE(hub->ProcessUnitClicked(c, 2, true));
    EXPECT_EQ(hub->m_currentUnit, a);
}

TEST_F(HubTest, ACellNotAcquiredOpensTheSummonOrTheHowToGetPopupAndSelectsNothing)
{
    Prefab("UnitSummonPopup")->AddComponent<game::UnitSummonPopupHandler>();
    Prefab("UnitHowToGetPopup");
    Ref<Unit> owned = Own(3901);
    // Exactly the 20 shards this unit needs, so the limit itself already opens the summon popup;
    // the next unit is short with 9.
    Ref<Unit> ready = Own(3911, false, 0, 20);
    Ref<Unit> short_ = Own(3910, false, 0, 9);
    Ref<UIUnitSquad> hub = OpenHub();
    ASSERT_TRUE(hub->ProcessUnitClicked(owned, 0, false));
    const int32_t index = hub->m_currentUnitIndex;
    EXPECT_FALSE(hub->ProcessUnitClicked(ready, 5, false));
    EXPECT_TRUE(Popups()->IsExist(S("UnitSummonPopup")));
    EXPECT_FALSE(Popups()->IsExist(S("UnitHowToGetPopup")));
    EXPECT_FALSE(hub->ProcessUnitClicked(short_, 6, false));
    EXPECT_TRUE(Popups()->IsExist(S("UnitHowToGetPopup")));
    EXPECT_EQ(hub->m_currentUnit, owned);
    EXPECT_EQ(hub->m_currentUnitIndex, index);
}

TEST_F(HubTest, AHoldDuringADragSelectsNothingAndAfterItOpensTheDetailLayerOnce)
{
    Own(3905, true, ExpOfLevel(25));
    Ref<UIUnitSquad> hub = OpenHub();
    Ref<VE::GameObject> card = hub->m_unitDragListHandler->m_createdItems->get_Item(0);
    ASSERT_EQ(card->GetComponent<UIUnitDragListItem>()->m_unitData->unit_id, 3905u);
    // Raises the event a held card sends, with its four values in order: the card object, its
    // unit, a flag and the boxed index of the card.
    auto hold = [&] {
        auto args = objrt::Array<Ref<System::Object>>::New(4);
        (*args)[0] = card;
        (*args)[1] = card->GetComponent<UIUnitDragListItem>()->m_unitData;
        (*args)[2] = objrt::Box(false);
        (*args)[3] = objrt::Box(0);
        UIUnitDragListItem::S().OnUnitSelected->Invoke(args);
    };
    hub->m_dragPanel->onDragStarted->Invoke();
    hold();
    EXPECT_FALSE(hub->m_currentUnit);
    EXPECT_FALSE(Shown(hub->m_layerUnitMain));
    hub->m_dragPanel->onDragFinished->Invoke();
    hold();
    ASSERT_TRUE(hub->m_currentUnit);
    EXPECT_EQ(hub->m_currentUnit->unit_id, 3905u);
    EXPECT_TRUE(Shown(hub->m_layerUnitMain));
    EXPECT_TRUE(Shown(hub->m_layerUnitDetail));
    EXPECT_FALSE(Shown(hub->m_layerUnitSkill));
    EXPECT_TRUE(Shown(hub->m_layerDetailBackButton));
    EXPECT_FALSE(Shown(hub->m_layerUnitListBackButton));
    EXPECT_FALSE(ColliderOn(hub->m_btnDetailTab)) << "the current tab is disabled";
    EXPECT_TRUE(ColliderOn(hub->m_btnSkillTab));
    EXPECT_EQ(hub->currentUnitDetailPanel, game::unitDetailPanel::statsPanel);
    EXPECT_EQ(game::UnitSoloDisplay::S().m_unitData, hub->m_currentUnit);
    // A second press while the slide runs is ignored; once it ended, the list returns.
    hub->OnUnitDetailButtonClicked();
    EXPECT_TRUE(Shown(hub->m_layerUnitMain));
    // One second at 60 frames per second lets the slide finish, so the close press below does not
    // fall into it.
    Step(60);
    hub->OnCloseBtnClicked();
    // The back buttons swap at once, while the main layer is hidden only after the slide, hence
    // the second wait.
    EXPECT_TRUE(Shown(hub->m_layerUnitListBackButton));
    EXPECT_FALSE(Shown(hub->m_layerDetailBackButton));
    Step(60);
    EXPECT_FALSE(Shown(hub->m_layerUnitMain));
    EXPECT_TRUE(Shown(hub->m_layerUnitList));
}

TEST_F(HubTest, TheDefaultSelectionNeedsACellNamedZero)
{
    Ref<UIUnitSquad> hub = OpenHub();
    hub->m_unitDragListHandler->m_createdItems->Clear();
    // Cards are named after their index, so the first one could still be found by its name among
    // the children once the pool list is empty. Renaming it closes that way too.
    for (int32_t i = hub->m_templateListUnit->get_transform()->get_childCount() - 1; i >= 0; --i)
        if (objrt::ToUtf8(hub->m_templateListUnit->get_transform()->GetChild(i)->get_name()) == "0")
            hub->m_templateListUnit->get_transform()->GetChild(i)->set_name(S("renamed"));
    // An unrelated object is put in first, so that the selection being cleared can be told from
    // one that was never set.
    hub->m_curSelUnit = hub->m_btnClose;
    hub->SelectDefaultUnit();
    EXPECT_FALSE(hub->m_curSelUnit);
    EXPECT_FALSE(hub->m_currentUnit);
}

TEST_F(HubTest, CloseFirstClosesThePopupThenFiresTheEventOnce)
{
    Ref<UIUnitSquad> hub = OpenHub();
    Popups()->ShowGeneralInfoPopup(S("Top"), S("Message"), S(""), false, nullptr, false);
    // Each firing adds whether the popup was still open at that moment. A single false therefore
    // proves both that the event fired once and that the popup had closed before it.
    std::vector<bool> openWhenFired;
    int values = -1;
    // Assigned, not added, so this handler is the only one the event reaches.
    UIUnitSquad::S().OnUnitScreenCloseEvent = objrt::NewDelegate<UlviAction>([&](Args args) {
        openWhenFired.push_back(Popups()->IsExist(S("General_InfoPopup")));
        values = args->Length();
    });
    hub->OnMSBtnClicked();
    Step();
    EXPECT_EQ(openWhenFired, (std::vector<bool>{false}));
    EXPECT_EQ(values, 0);
}

TEST_F(HubTest, AUnitAtItsCapsDisablesTheEnhanceButtonAndKeepsThePromoteCollider)
{
    Ref<Unit> maxed = Own(3901, true, ExpOfLevel(30));
    maxed->rank = maxed->get_MaxPromoRank();
    Ref<Unit> young = Own(3902, true, ExpOfLevel(10));
    // Both caps depend on the unit's data, so the test stops here if that data no longer makes
    // level 30 and this rank the highest.
    ASSERT_TRUE(maxed->IsMaxLevel());
    ASSERT_TRUE(maxed->IsMaxPromoRank());
    Ref<UIUnitSquad> hub = OpenHub();
    hub->m_currentUnit = maxed;
    // Enabled by hand because the check leaves this collider alone at the highest rank and changes
    // just the sprite; its earlier state would otherwise decide the result.
    hub->m_btnEvolveTab->GetComponent<VE::Collider>()->set_enabled(true);
    hub->CheckUnitMaxed();
    EXPECT_FALSE(ColliderOn(hub->m_btnEnhanceTab));
    EXPECT_EQ(FirstSprite(hub->m_btnEvolveTab), "btn_common_green_press_3Parts");
    EXPECT_TRUE(ColliderOn(hub->m_btnEvolveTab)) << "left as it was at the highest rank";
    hub->m_currentUnit = young;
    hub->CheckUnitMaxed();
    EXPECT_TRUE(ColliderOn(hub->m_btnEnhanceTab));
    // No unit: a log line and no change.
    vanta::test::LogCapture log;
    hub->m_currentUnit = nullptr;
    hub->CheckUnitMaxed();
    EXPECT_EQ(Logged(log, "UiUnitSquad, current unit is null!"), 1);
    // The disabling of the buttons for an animation, and back.
    hub->DisableButton(false, false);
    for (const auto& b : {hub->m_btnEvolveTab, hub->m_btnClose, hub->m_btnWeapon, hub->m_btnExplvlup})
        EXPECT_FALSE(ColliderOn(b));
    EXPECT_TRUE(ColliderOn(hub->m_btnEnhanceTab)) << "the enhance button is not touched";
    hub->DisableButton(false, true);
    EXPECT_TRUE(ColliderOn(hub->m_btnClose));
}

TEST_F(HubTest, StatMessagesAppearEveryHalfSecondAndLiveOneSecond)
{
    Ref<UIUnitSquad> hub = OpenHub();
    // Counts direct children by the name the engine gives to copies. The template lacks the
    // "(Clone)" suffix and is not counted.
    auto messages = [&] {
        int n = 0;
        Ref<VE::Transform> parent = hub->get_transform();
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            if (objrt::ToUtf8(parent->GetChild(i)->get_name()) == "StatMessage(Clone)")
                ++n;
        return n;
    };
    auto texts = objrt::New<UIUnitSquad::Texts>();
    for (const char* t : {"+120 HP", "+15 ATK", "+4 DEF"})
        texts->Add(S(t));
    VantaExtensions::CoroutineExtensions::StartTask(hub, hub->ShowStatDiplays(texts, 0.5f, 1.0f));
    // At 60 frames per second the messages start near frames 0, 30 and 60 and live 60 frames each.
    // Frame 45 therefore sees the first and second, frame 75 the second and third, frame 100 only
    // the third, and frame 130 none.
    const std::pair<int, int> expected[] = {{15, 1}, {30, 2}, {45, 2}, {75, 2}, {100, 1}, {130, 0}};
    int at = 0;
    for (const auto& [frame, count] : expected)
    {
        Step(frame - at);
        at = frame;
        EXPECT_EQ(messages(), count) << "frame " << frame;
    }
    EXPECT_FALSE(hub->m_promotePopMessageClone->get_activeSelf()) << "the template stays hidden";
    // Without texts the task ends within its start, so it is no longer running before a single
    // frame has passed.
    Ref<UlviBase::Task> empty =
        VantaExtensions::CoroutineExtensions::StartTask(hub, hub->ShowStatDiplays(objrt::New<UIUnitSquad::Texts>(), 0.5f, 1.0f));
    EXPECT_FALSE(empty->get_Running());
}

TEST_F(HubTest, AnyNumberOfEnablesLeavesNoSubscriberBehind)
{
    Ref<UIUnitSquad> hub = OpenHub();
    Ref<VE::GameObject> root = hub->get_gameObject();
    // The grid's cards follow the drag panel too; the hub adds one handler.
    const int32_t dragHandlers = hub->m_dragPanel->onDragStarted->GetInvocationList()->Length();
    // A subscription without its matching removal would add up over the cycles and leave eleven
    // handlers instead of one.
    for (int i = 0; i < 10; ++i)
    {
        root->SetActive(false);
        root->SetActive(true);
    }
    // Removing the last handler leaves the delegate null, which is counted as 0.
    auto count = [](const Ref<UlviAction>& e) { return e ? e->GetInvocationList()->Length() : 0; };
    // Pointers to the static fields, not copies of the delegates, so the loop after the final
    // disable reads their new values.
    const Ref<UlviAction>* events[] = {
        &game::UIUnitEvolve::S().OnUnitEvolveEvent,          &UIUnitDragListItem::S().OnUnitSelected,
        &UIUnitSquad::S().OnRefreshUnitStorage,              &game::UnitSummonPopupHandler::S().RefreshListAction,
        &game::HeaderLayerHandler::S().onHeaderbuttonClicked, &game::UIEquip::S().OnEquipmentChangeEvent,
        &UIUnitSkillItem::S().OnUnitTriggerSkillLevelUp,     &UIUnitSkillItem::S().OnUnitSpecialSkillLevelUp,
        &UIUnitSkillItem::S().OnUnitPassive1SkillLevelUp,    &UIUnitSkillItem::S().OnUnitPassive2SkillLevelUp,
        &UIUnitSkillItem::S().OnUnitPassiveBuffSkillLevelUp, &game::UIUnitEvolveSuccess::S().onEvolveAnimFin,
        &game::MorvaPopupTooltip::S().OnTooltipPressEvent,   &game::MorvaPopupTooltip::S().OnTooltipReleaseEvent,
        &game::MorvaPopupTooltip::S().OnTooltipDragEvent,    &game::UIButton::S().OnButtonReleaseEvent,
        &game::UnitEvolveMaterial::S().OnReqClickedAction,   &game::UILevelUpPageHandler::S().OnUnitExpGain,
        &Unit::S().UpdateStatsPanel,                         &game::GachaUnitPopupHandler::S().OnGachaUnitClosed};
    for (const Ref<UlviAction>* e : events)
        EXPECT_EQ(count(*e), 1);
    EXPECT_EQ(game::PXUtilServiceManager::S().onAndroidBackClicked->GetInvocationList()->Length(), 1);
    EXPECT_EQ(hub->m_dragPanel->onDragStarted->GetInvocationList()->Length(), dragHandlers);
    root->SetActive(false);
    for (const Ref<UlviAction>* e : events)
        EXPECT_EQ(count(*e), 0);
    EXPECT_FALSE(game::PXUtilServiceManager::S().onAndroidBackClicked);
    // Null, not just one handler fewer: the cards sit below the hub's object and drop their own
    // drag handlers with it.
    EXPECT_FALSE(hub->m_dragPanel->onDragStarted);
}

TEST_F(HubTest, TheBackButtonsRefreshTheGridWhateverTheyDoWithTheScene)
{
    Own(3901);
    Ref<UIUnitSquad> hub = OpenHub();
    int refreshed = 0;
    // Added beside the hub's own handler, which must stay subscribed for the refresh itself to run
    // while this one counts.
    objrt::AddHandler(UIUnitSquad::S().OnRefreshUnitStorage,
                      objrt::NewDelegate<UlviAction>([&refreshed](Args) { ++refreshed; }));
    Popups()->ShowGeneralInfoPopup(S("Top"), S("Message"), S(""), false, nullptr, false);
    game::PXUtilServiceManager::S().onAndroidBackClicked->Invoke();
    EXPECT_EQ(refreshed, 1) << "another popup on top: no scene change, the grid refreshed";
    EXPECT_EQ(Ids(hub->m_unitDragListHandler->m_displayList)[0], 3901u);
}
}

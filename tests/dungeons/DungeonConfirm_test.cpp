// The dungeon confirmation layer over chapter 1 of the seed: tabs, stars and sweeps,
// elite tries and their refresh, the arrows, crypts, drops, the energy and ticket
// checks and the hand-over to unit selection.
#include "tests/dungeons/DungeonsTestSupport.h"

namespace
{
using namespace dungeons_test;

// Each test prepares the player and the dungeon rows, opens the layer and reads its fields. The
// helpers turn the layer's lists into plain vectors, so order and duplicates are compared too.
class DungeonConfirmTest : public DungeonsFixture
{
protected:
    // Chapter 1 finished: its elite dungeons open. A chapter ends at its node 15,
    // which the last dungeon stands in for here.
    void ChapterDone()
    {
        Dungeon(10008)->no = 15;
        // Three stars on all eight dungeons and the furthest node on the last one make the chapter
        // count as finished; the elite twins have the same ids plus 10000.
        for (uint32_t id = 10001; id <= 10008; ++id)
            Stars(id, 3);
        Player()->m_curNormalNode = 10008;
    }
    // Keeps the layer's order and repeats, so two monsters of one kind appear twice.
    std::vector<uint32_t> Monsters(const Ref<game::DungeonConfirmLayerHandler>& layer)
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < layer->m_totalMonsterIds->get_Count(); ++i)
            ids.push_back(layer->m_totalMonsterIds->get_Item(i));
        return ids;
    }
    // Each drop becomes a pair of type and id: 4 is a material, 5 is equipment, and gold is type 2
    // with id 0.
    std::vector<std::pair<int, int>> Drops(const Ref<game::DungeonConfirmLayerHandler>& layer)
    {
        std::vector<std::pair<int, int>> drops;
        for (int32_t i = 0; i < layer->m_itemList->get_Count(); ++i)
            drops.emplace_back(static_cast<int>(layer->m_itemList->get_Item(i)->get_ItemType()),
                               layer->m_itemList->get_Item(i)->get_ItemId());
        return drops;
    }
};

TEST_F(DungeonConfirmTest, TheFirstDungeonShowsItsMonstersDropsAndAGreyLeftArrow)
{
    Ref<game::DungeonConfirmLayerHandler> layer = Open(10001);
    ASSERT_TRUE(layer);
    EXPECT_EQ(Player()->battleData->qid, 10001u) << "a quest battle made for the dungeon";
    EXPECT_EQ(Text(layer->m_labelDungeonTitle), "Woods Gate");
    EXPECT_EQ(Text(layer->m_headerTitle), "Whispering Woods 1-1");
    EXPECT_EQ(Text(layer->m_labelEnergyValue), "5");
    EXPECT_EQ(Text(layer->m_labelWaveValue), "3");
    // The dungeon has three waves, but only the last one feeds this list.
    EXPECT_EQ(Monsters(layer), (std::vector<uint32_t>{3611, 3611})) << "the last wave's two burrow rats";
    EXPECT_EQ(layer->m_totalBossCount, 0);
    EXPECT_EQ(Drops(layer), (std::vector<std::pair<int, int>>{{4, 4801}, {4, 4802}})) << "one per id, by id, no gold";
    EXPECT_FALSE(On(layer->m_leftArrowBtn));
    EXPECT_EQ(SpriteOf(layer->m_leftArrowBtn), "btn_next_grey");
    EXPECT_FALSE(On(layer->m_rightArrowBtn)) << "the next node lies beyond the player's furthest";
    // Nothing in chapter 1 has been cleared here, so the elite tab is closed.
    EXPECT_FALSE(On(layer->m_eliteBtn));
    EXPECT_EQ(SpriteOf(layer->m_eliteBtn), "btn_tab_elite_greyout");
    EXPECT_FALSE(On(layer->m_raidBtn));
    EXPECT_TRUE(On(layer->m_dungeonConfirmNextButton));
    EXPECT_TRUE(layer->m_starPanel->get_activeSelf());
    EXPECT_FALSE(On(layer->m_passTicketBtn)) << "never cleared: no sweeps";
    EXPECT_FALSE(On(layer->m_passTenTicketBtn));
}

TEST_F(DungeonConfirmTest, SweepsNeedThreeStarsWhateverTheNode)
{
    struct Case
    {
        int32_t stars;
        int32_t bigNode;
        bool sweeps;
        bool starPanel;
    };
    // The cases vary stars and bn separately: the sweeps follow only the stars and the star panel
    // follows only bn. With three stars and bn 0 the sweeps are on although no panel is shown.
    for (Case c : {Case{2, 1, false, true}, Case{3, 1, true, true}, Case{3, 0, true, false}, Case{1, 0, false, false}})
    {
        // Puts both values into one number for failure messages: two stars with bn 1 reads 21.
        SCOPED_TRACE(c.stars * 10 + c.bigNode);
        // The dungeon row and the stars are changed before the layer opens, since it sets up its
        // buttons from them.
        Dungeon(10002)->bn = c.bigNode;
        Stars(10002, c.stars);
        Ref<game::DungeonConfirmLayerHandler> layer = Open(10002);
        ASSERT_TRUE(layer);
        EXPECT_EQ(On(layer->m_passTicketBtn), c.sweeps);
        EXPECT_EQ(On(layer->m_passTenTicketBtn), c.sweeps);
        EXPECT_EQ(layer->m_starPanel->get_activeSelf(), c.starPanel);
        if (c.starPanel)
        {
            // Index 2 is the third star, lit only for a full rating.
            EXPECT_EQ(layer->m_starSprites->get_Item(2)->get_gameObject()->get_activeSelf(), c.stars >= 3);
        }
        // Each case has to start without the previous layer, so the popups are closed and a frame
        // is run before the next Open.
        Popups()->CloseAllPopups();
        Step();
    }
}

TEST_F(DungeonConfirmTest, AnEliteDungeonWithoutTriesRecordHasThreeAndASweepLeavesTwo)
{
    ChapterDone();
    Stars(20003, 3);
    Energy(100);
    Tickets(5);
    Ref<game::DungeonConfirmLayerHandler> layer = Open(20003);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->isEliteTab);
    // Opening the layer creates no tries record; the missing record simply counts as the full
    // three.
    EXPECT_FALSE(Player()->GetEliteDungeonTriesTBR(20003));
    EXPECT_EQ(Text(layer->m_labelRetries), "ELITE_DUNGEON_RETRY_TEXT\n3/3");
    EXPECT_TRUE(On(layer->m_passTicketBtn));
    // Three tries cannot cover ten runs, so only the single sweep is on offer.
    EXPECT_FALSE(On(layer->m_passTenTicketBtn));
    EXPECT_TRUE(On(layer->m_normalBtn));
    EXPECT_FALSE(On(layer->m_eliteBtn));
    EXPECT_NE(Text(layer->m_labelDungeonTitle).find(" - [FF9500]Elite"), std::string::npos);
    layer->OnMorvaPassOnePressed();
    Step();
    Ref<game::TimeBasedResource> tries = Player()->GetEliteDungeonTriesTBR(20003);
    ASSERT_TRUE(tries);
    // The sweep creates the record and takes one try from it: 3 becomes 2. It also takes one
    // ticket, 5 to 4, and 10 energy, 100 to 90.
    EXPECT_EQ(tries->value, 2);
    EXPECT_EQ(Player()->GetPass(), 4u);
    EXPECT_EQ(Player()->GetCurrentEnergy(), 90);
    EXPECT_EQ(Top(), "MorvaPassBattleResult(Clone)");
}

TEST_F(DungeonConfirmTest, NoTriesLeftOffersTheRefreshInsteadOfBattle)
{
    ChapterDone();
    Stars(20002, 3);
    // The deduction is there to create the record; without it the next line would have nothing to
    // set to zero.
    Player()->DeductEliteDungeonTries(20002);
    Player()->GetEliteDungeonTriesTBR(20002)->value = 0;
    Ref<game::DungeonConfirmLayerHandler> layer = Open(20002);
    ASSERT_TRUE(layer);
    // Three stars do not help once the tries are used up: battle and sweep are both off and the
    // refresh button takes their place.
    EXPECT_FALSE(On(layer->m_dungeonConfirmNextButton));
    EXPECT_FALSE(On(layer->m_passTicketBtn));
    EXPECT_TRUE(On(layer->m_refreshBtn));
    EXPECT_EQ(ButtonText(layer->m_refreshBtn), "REFRESH_TEXT");
    EXPECT_EQ(Text(layer->m_labelRetries), "ELITE_DUNGEON_RETRY_TEXT\n0/3");
}

TEST_F(DungeonConfirmTest, TheTabsSwitchBetweenTheTwins)
{
    ChapterDone();
    Ref<game::DungeonConfirmLayerHandler> layer = Open(10004);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(On(layer->m_eliteBtn));
    layer->OnEliteClicked();
    EXPECT_EQ(layer->m_dungeonData->get_ID(), 20004u);
    // The player's battle data has to follow the tab, or the battle would start for the twin that
    // is no longer shown.
    EXPECT_EQ(Player()->battleData->qid, 20004u);
    layer->OnNormalClicked();
    EXPECT_EQ(layer->m_dungeonData->get_ID(), 10004u);
    EXPECT_FALSE(layer->isEliteTab);
    EXPECT_TRUE(On(layer->m_leftArrowBtn));
    // The arrows move one node within the current tab, from 10004 to 10003 and back.
    layer->OnArrowLeftClicked();
    EXPECT_EQ(layer->m_dungeonData->get_ID(), 10003u);
    layer->OnArrowRightClicked();
    EXPECT_EQ(layer->m_dungeonData->get_ID(), 10004u);
}

TEST_F(DungeonConfirmTest, TheBossDungeonListsTheBossFirstAndCryptsShowTheCryptHeader)
{
    Ref<game::DungeonConfirmLayerHandler> layer = Open(10008);
    ASSERT_TRUE(layer);
    // The boss 3602 leads the list although its id is higher than that of the two 3601 beside it.
    EXPECT_EQ(Monsters(layer), (std::vector<uint32_t>{3602, 3601, 3601}));
    EXPECT_EQ(layer->m_totalBossCount, 1);
    EXPECT_EQ(Drops(layer), (std::vector<std::pair<int, int>>{{4, 4801}, {4, 4803}, {5, 4901}}));
    EXPECT_TRUE(layer->m_nonVortex->get_activeSelf());
    Popups()->CloseAllPopups();
    Step();
    for (int32_t type : {3, 4, 5})
    {
        SCOPED_TRACE(type);
        // The type is changed in the table row itself, so the layer has to be opened again for
        // each type to see it.
        Dungeon(10008)->dt = type;
        layer = Open(10008);
        ASSERT_TRUE(layer);
        EXPECT_EQ(Text(layer->m_headerTitle), "Crypt") << "CRYPT_TEXT";
        EXPECT_FALSE(layer->m_nonVortex->get_activeSelf());
        // Gold, when present, is the first drop, so looking at the front is enough; the list must
        // not be empty for that.
        const bool gold = Drops(layer).front() == std::make_pair(2, 0);
        EXPECT_EQ(gold, type == 5) << "gold only in gold dungeons";
        Popups()->CloseAllPopups();
        Step();
    }
}

TEST_F(DungeonConfirmTest, TenRunsTakeTenTicketsAndTenTimesTheEnergyAtOnce)
{
    Stars(10002, 3);
    Energy(100);
    Tickets(12);
    Ref<game::DungeonConfirmLayerHandler> layer = Open(10002);
    ASSERT_TRUE(layer);
    // Read before the sweep, because only the increase is checked, not an exact amount.
    const uint32_t gold = Player()->GetGold();
    layer->OnMorvaPassTenPressed();
    Step();
    // Ten of the twelve tickets go, leaving 2, and ten runs at 5 energy take 50 of the 100.
    EXPECT_EQ(Player()->GetPass(), 2u);
    EXPECT_EQ(Player()->GetCurrentEnergy(), 50);
    EXPECT_EQ(Text(layer->m_labelPassTicketLeft), "2");
    EXPECT_GT(Player()->GetGold(), gold) << "each run granted";
    // A fatal check, because the next statement takes the result handler from whatever popup is on
    // top.
    ASSERT_EQ(Top(), "MorvaPassBattleResult(Clone)");
    Ref<game::MorvaPassBattleResultHandler> result =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::MorvaPassBattleResultHandler>();
    ASSERT_TRUE(result->m_stageResults);
    // The runs are paid for together, but each still has its own stage result.
    EXPECT_EQ(result->m_stageResults->get_Count(), 10);
}

TEST_F(DungeonConfirmTest, ShortEnergyOpensTheOfferAndShortTicketsTheError)
{
    Stars(10002, 3);
    // One less than the 5 a run costs, with plenty of tickets, so that only the energy check can
    // refuse.
    Energy(4);
    Tickets(20);
    Ref<game::DungeonConfirmLayerHandler> layer = Open(10002);
    ASSERT_TRUE(layer);
    layer->OnMorvaPassOnePressed();
    EXPECT_EQ(Top(), "ShopConfirmPopup(Clone)");
    EXPECT_EQ(Player()->GetPass(), 20u);
    // Closed before the next press, so that finding the same popup name again proves a new offer
    // was opened.
    Popups()->CloseTopestPopup(true);
    layer->OnDungeonEnterButtonClicked();
    EXPECT_EQ(Top(), "ShopConfirmPopup(Clone)") << "a battle needs one run's energy";
    Popups()->CloseTopestPopup(true);

    // The layer stays open while energy and tickets change: the checks use the player's values at
    // the moment of the press, not those from opening.
    Energy(100);
    // One ticket short of ten, with more than the 50 energy needed, so this time the tickets
    // decide.
    Tickets(9);
    layer->OnMorvaPassTenPressed();
    ASSERT_EQ(Top(), "General_InfoPopup(Clone)");
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[0], objrt::ToUtf8(game::SqlText::LoadSqlText(S("MORVA_PASS_ERROR"), nullptr)));
    // A refused sweep takes nothing, neither tickets nor energy.
    EXPECT_EQ(Player()->GetPass(), 9u);
    EXPECT_EQ(Player()->GetCurrentEnergy(), 100);
}

TEST_F(DungeonConfirmTest, TheBattleButtonHandsOverToUnitSelection)
{
    // Enough for the dungeon's cost of 5, so the press gets past the energy check.
    Energy(10);
    Ref<game::DungeonConfirmLayerHandler> layer = Open(10001);
    ASSERT_TRUE(layer);
    layer->OnDungeonEnterButtonClicked();
    Step();
    EXPECT_EQ(Top(), "UnitSelectPopup(Clone)");
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << "the confirmation closed";
    EXPECT_EQ(Player()->GetCurrentEnergy(), 10) << "no energy taken for a battle";
}

TEST_F(DungeonConfirmTest, RefreshWithoutVipResetsOpensTheVipBenefits)
{
    ChapterDone();
    Ref<game::DungeonConfirmLayerHandler> layer = Open(20001);
    ASSERT_TRUE(layer);
    // The rank is set after opening, so it has to be read when refresh is pressed.
    Player()->vip_rank = 0;
    layer->OnRefreshPressed();
    EXPECT_TRUE(Popups()->IsExist(S("VipBenefitLayer")));
}

TEST_F(DungeonConfirmTest, RefreshCostsByNumberCappedAtTheTwentieth)
{
    // The argument counts from zero and the record is one higher: 0 reads record 1 and 4 reads
    // record 5.
    EXPECT_EQ(game::DungeonConfirmLayerHandler::GetRefreshCost(0), 20);
    EXPECT_EQ(game::DungeonConfirmLayerHandler::GetRefreshCost(4), 100);
    EXPECT_EQ(game::DungeonConfirmLayerHandler::GetRefreshCost(5), 0) << "record 6 has no cost";
    // 40 would mean record 41, but the number is held at 20. The result is 0 as for record 6,
    // though for another reason: there the record exists without a cost, here there is no record.
    EXPECT_EQ(game::DungeonConfirmLayerHandler::GetRefreshCost(40), 0) << "record 20 is missing";
}
}

#include "game/ui/Extensions.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"

namespace
{
using namespace dungeons_test;

// The rows' tooltips on the game bundle's tooltip popups.
class DungeonConfirmTooltipTest : public DungeonConfirmTest
{
protected:
    void SetUp() override
    {
        DungeonConfirmTest::SetUp();
        if (HasFatalFailure())
            return;
        // Runs after the base SetUp has succeeded, since it builds on what the fixture has
        // prepared.
        UseBundlePrefabs({"persistent/tooltippopup", "persistent/uiequiptooltip"});
    }
    // Sends the event as a row would, with the pressed object as the only argument, so no touch
    // input is needed.
    static void Raise(const Ref<UlviAction>& event, const Ref<VE::GameObject>& pressed)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = pressed;
        VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
    }
    // Rows exist only after the list has built them, which is why the test steps before it asks
    // for one.
    static Ref<VE::GameObject> Item(const Ref<game::UIObjectList>& list, int i)
    {
        return list->get_createdItems()->get_Item(i);
    }
};

TEST_F(DungeonConfirmTooltipTest, MonsterMaterialAndEquipmentRowsShowTheirTooltips)
{
    Ref<game::DungeonConfirmLayerHandler> layer = Open(10008);
    ASSERT_TRUE(layer);
    Step(2);
    auto& events = game::MorvaPopupTooltip::S();
    // The boss first: the unit tooltip without the owned and value lines.
    Raise(events.OnTooltipPressEvent, Item(layer->m_bossUnitAppearListHandler, 0));
    Ref<game::TooltipPopupHandler> tooltip = Popups()->get_TooltipPopup();
    ASSERT_TRUE(Alive(tooltip));
    // The target value 1 means the tooltip is on its way to fully visible, so no frames have to
    // pass before the check.
    EXPECT_FLOAT_EQ(tooltip->mTarget, 1.0f);
    EXPECT_FALSE(tooltip->m_itemInfoPanel->get_activeSelf());
    // Kept to compare with the material's title later, which shows that the tooltip was filled
    // anew.
    const std::string boss = Text(tooltip->m_itemTitleLabel);
    EXPECT_FALSE(boss.empty());
    // The object itself is held, so its end can be checked without asking the popup manager for a
    // tooltip again.
    Ref<VE::GameObject> shown = tooltip->get_gameObject();
    Raise(events.OnTooltipReleaseEvent, Item(layer->m_bossUnitAppearListHandler, 0));
    Step();
    EXPECT_FALSE(Alive(shown)) << "released: the tooltip goes";
    // Drops by id: material 4801, material 4803, equipment 4901.
    Raise(events.OnTooltipPressEvent, Item(layer->m_mayDropListHandler, 0));
    tooltip = Popups()->get_TooltipPopup();
    ASSERT_TRUE(Alive(tooltip));
    EXPECT_TRUE(tooltip->m_itemInfoPanel->get_activeSelf()) << "a material shows what is held and its value";
    EXPECT_NE(Text(tooltip->m_itemTitleLabel), boss);
    Raise(events.OnTooltipDragEvent, Item(layer->m_mayDropListHandler, 0));
    Step();
    // Row 2 is the equipment 4901, which uses a tooltip popup of its own instead of the one for
    // units and materials.
    Raise(events.OnTooltipPressEvent, Item(layer->m_mayDropListHandler, 2));
    Ref<game::UIEquipTooltipHandler> equip = Popups()->get_UIEquipTooltipPopup();
    ASSERT_TRUE(Alive(equip));
    EXPECT_FLOAT_EQ(equip->mTarget, 1.0f);
    EXPECT_FALSE(Text(equip->m_itemTitleLabel).empty());
}
}

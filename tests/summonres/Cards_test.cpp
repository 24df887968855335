// The result cards, the unit card popup and the end panel's buttons with their
// currency check.
#include "tests/summonres/ResultsTestSupport.h"

namespace summon_test
{
namespace
{
// Adds two builders to the results fixture: one for a card with no data applied yet, one for the
// item fed to it through SetData.
class CardsTest : public ResultsFixture
{
protected:
    Ref<GachaChestItem> FreshCard()
    {
        Ref<GachaChestItem> card = SummonFixture::Card("Card", Make("Root"));
        return card;
    }
    // Id, type and quantity are written straight to the fields, while the new flag goes through
    // its setter. Being static, the builder uses nothing from the fixture.
    static Ref<game::GachaItem> Item(int id, int type, int quantity, bool isNew)
    {
        Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
        item->i = id;
        item->t = type;
        item->q = quantity;
        item->set_IsNewItem(isNew);
        return item;
    }
};

TEST_F(CardsTest, ACardShowsNewUnitsDuplicatesShardsGoldAndEmptySlots)
{
    struct Case
    {
        const char* what;
        int id, type, quantity;
        bool isNewItem;
        bool inMap;
        std::string quantityText;
        int stars;
        bool sunburst, badge, newUnit;
        std::string iconName;
    };
    // Whether a unit counts as new depends on the map, not on the item's own flag: the first row
    // has isNewItem false, yet expects stars, sunburst and badge because 3915 is not in a map. In
    // the duplicate rows the item's quantity is 1, but the label shows the map's value for 3915,
    // hence "8{S}". There the flag only switches the badge. Shards show their own quantity with
    // the suffix, gold a bare number.
    const Case cases[] = {
        {"new unit", 3915, kUnit, 1, false, false, "1", 3, true, true, true, "Unit: 3915"},
        {"duplicate", 3915, kUnit, 1, true, true, "8{S}", 0, false, true, false, "Unit: 3915"},
        {"duplicate not new", 3915, kUnit, 1, false, true, "8{S}", 0, false, false, false, "Unit: 3915"},
        {"shards", 3914, kShard, 5, true, false, "5{S}", 0, false, true, false, "Unit/Shard: 3914"},
        {"gold", 0, kGold, 500, true, false, "500", 0, false, false, false, "Gold: 500"},
    };
    for (const Case& c : cases)
    {
        Ref<GachaChestItem> card = FreshCard();
        // Rows outside the map pass null rather than an empty map, so SetData has to accept null
        // and treat the unit as not owned.
        card->SetData(Item(c.id, c.type, c.quantity, c.isNewItem), c.inMap ? MapOf({{3915u, 8}}) : nullptr);
        EXPECT_EQ(Text(card->m_quantityLabel), c.quantityText) << c.what;
        EXPECT_TRUE(Shown(card->m_quantityLabel)) << c.what;
        EXPECT_EQ(card->m_gachaItemRarity->m_rarity, c.stars) << c.what;
        EXPECT_EQ(Shown(card->m_sunburstObject), c.sunburst) << c.what;
        EXPECT_EQ(Shown(card->m_newItemIconObject), c.badge) << c.what;
        EXPECT_EQ(card->get_IsNewUnit(), c.newUnit) << c.what;
        EXPECT_EQ(objrt::ToUtf8(card->m_gachaTexture->get_gameObject()->get_name()), c.iconName) << c.what;
        // The gold row carries id 0 and no unit, so its unit id is not compared.
        if (c.type != kGold)
        {
            EXPECT_EQ(card->get_GachaUnitID(), static_cast<uint32_t>(c.id)) << c.what;
        }
        // Labels with the {S} suffix must sit at local x 0. The position of plain numbers is not
        // checked.
        if (c.quantityText.find("{S}") != std::string::npos)
        {
            EXPECT_EQ(card->m_quantityLabel->get_transform()->get_localPosition().x, 0.0f) << c.what;
        }
    }
    Ref<GachaChestItem> empty = FreshCard();
    // A marker text set beforehand shows that SetData with a default item hides the quantity and
    // sunburst but does not rewrite the name.
    empty->m_gachaItemNameLabel->set_text(S("layout"));
    empty->SetData(objrt::New<game::GachaItem>(), nullptr);
    EXPECT_FALSE(Shown(empty->m_quantityLabel));
    EXPECT_FALSE(Shown(empty->m_sunburstObject));
    EXPECT_EQ(Text(empty->m_gachaItemNameLabel), "layout") << "an empty slot keeps the rest";
    EXPECT_EQ(empty->get_GetCurrentGachaType(), 0);
}

TEST_F(CardsTest, AMissingRecordIsLoggedAndAPressOnlyReachesItsOwnCard)
{
    vanta::test::LogCapture log;
    Ref<GachaChestItem> card = FreshCard();
    // With no record for 999 the card logs the id and leaves the quantity hidden, even though the
    // item is of unit type and flagged new.
    card->SetData(Item(999, kUnit, 1, true), nullptr);
    EXPECT_EQ(Logged(log, "[GachaChestItem] No Meta Unit data available for 999"), 1);
    EXPECT_FALSE(Shown(card->m_quantityLabel));
    card->SetData(nullptr, nullptr);
    EXPECT_EQ(Logged(log, "Gacha item is null!"), 1);
    // A gold card answers no press; another card's press is not this card's.
    Ref<GachaChestItem> gold = FreshCard();
    gold->SetData(Item(0, kGold, 10, false), nullptr);
    // The event carries the pressed object, here the gold card's own, so the missing tooltip is
    // down to its type and not to a mismatched sender.
    Raise(game::MorvaPopupTooltip::S().OnTooltipPressEvent, ArgsOf({gold->get_gameObject()}));
    EXPECT_FALSE(Alive(Popups()->m_tooltipObject));
}

TEST_F(CardsTest, TheUnitCardPlaysItsElementsSwirlAndTakesATapOnlyWhenActive)
{
    struct Case
    {
        const char* what;
        uint32_t id;
        bool isNew;
        int element;
        std::string symbol, swirl;
        int notExist;
    };
    // Element 5 picks its swirl by the isNew argument: card_swirl_fire when true, card_swirl_fire2
    // when false. Element 9 has neither symbol nor swirl of its own, so the plain card_swirl plays
    // and the message is logged twice.
    const Case cases[] = {
        {"new fire", 3915, true, 5, "icon_symbol_fire", "card_swirl_fire", 0},
        {"fire shards", 3915, false, 5, "icon_symbol_fire", "card_swirl_fire2", 0},
        {"element 9", 3913, true, 9, "layout", "card_swirl", 2},
    };
    Own({3913, 3915});
    for (const Case& c : cases)
    {
        Record(c.id)->el = c.element;
        // Declared inside the loop so that each row counts only its own messages.
        vanta::test::LogCapture log;
        Popups()->ShowGachaUnitPopup(c.id, c.isNew);
        Ref<GachaUnitPopupHandler> card = Card();
        ASSERT_TRUE(Alive(card)) << c.what;
        EXPECT_FALSE(Shown(card->m_unitName)) << c.what;
        Step(2);
        EXPECT_TRUE(InState(card->m_gachaCardFX, c.swirl.c_str())) << c.what;
        std::string sprite = objrt::ToUtf8(card->m_unitElementIcon->get_spriteName());
        // An empty sprite name is read as "layout", so the element 9 row accepts either an empty
        // icon or one still named "layout".
        EXPECT_EQ(sprite.empty() ? "layout" : sprite, c.symbol) << c.what;
        EXPECT_EQ(Logged(log, "Element Not Exist"), c.notExist) << c.what;
        EXPECT_EQ(Shown(card->m_newUnitObject), c.isNew) << c.what;
        EXPECT_EQ(Shown(card->m_shardUnitObject), !c.isNew) << c.what;
        // This tap comes while the swirl is still playing: it must neither close the card nor
        // bring the name forward. The same call after 1.1 seconds closes it.
        card->OnTapAnywhereClicked();
        EXPECT_EQ(Top(), "GachaUnitPopup") << c.what << ": taps wait for the swirl";
        EXPECT_FALSE(Shown(card->m_unitName)) << c.what;
        Seconds(1.1);
        EXPECT_TRUE(Shown(card->m_unitName) && Shown(card->m_unitRarityControl->get_gameObject())) << c.what;
        card->OnTapAnywhereClicked();
        EXPECT_EQ(Top(), "") << c.what;
        Step(2);
    }
    // The last row left element 9 on record 3913; this replaces it with 3.
    Record(3913)->el = 3;
}

TEST_F(CardsTest, ClosingACardWithoutAResultLayerRaisesOnlyTheClosedEvent)
{
    std::vector<std::string> raised;
    // Returns the delegate because RemoveHandler needs that same one at the end. Each handler
    // holds a reference to raised, so it must be detached before that vector goes out of scope.
    auto listen = [&](Ref<::UlviAction>& event, const char* name) {
        Ref<::UlviAction> handler = objrt::NewDelegate<::UlviAction>([&raised, name](Args) { raised.push_back(name); });
        objrt::AddHandler(event, handler);
        return handler;
    };
    auto& s = GachaUnitPopupHandler::S();
    Ref<::UlviAction> a = listen(s.OnGachaOpenChestAnimationResumeEvent, "resume");
    Ref<::UlviAction> b = listen(s.OnTutorialGachaUnitPopupClickedEvent, "tutorial");
    Ref<::UlviAction> c = listen(s.OnGachaUnitClosed, "closed");
    vanta::test::LogCapture log;
    // No record exists for 4242, which is logged, yet the card still opens and a tap after two
    // steps closes it without the 1.1 second wait.
    Popups()->ShowGachaUnitPopup(4242, true);
    Step(2);
    EXPECT_EQ(Logged(log, "[GachaUnitPopupHandler] Meta Unit Is Null for ! : 4242"), 1);
    Card()->OnTapAnywhereClicked();
    EXPECT_EQ(raised, std::vector<std::string>{"closed"});
    Own({3915});
    // Now the card is opened by a running result, so closing it must also let the chest animation
    // go on.
    Ref<GachaUnitDetailHandler> h = OpenResult(ItemsOf({{3915, kUnit, 1}}));
    ASSERT_TRUE(StepUntil([&] { return Top() == "GachaUnitPopup"; }, 30));
    Seconds(1.1);
    raised.clear();
    Card()->OnTapAnywhereClicked();
    // The vector compare fixes the order too: resume comes before closed, and the tutorial event
    // stays silent.
    EXPECT_EQ(raised, (std::vector<std::string>{"resume", "closed"}));
    EXPECT_FALSE(h->m_chestAnimationTask->get_Paused());
    objrt::RemoveHandler(s.OnGachaOpenChestAnimationResumeEvent, a);
    objrt::RemoveHandler(s.OnTutorialGachaUnitPopupClickedEvent, b);
    objrt::RemoveHandler(s.OnGachaUnitClosed, c);
}

TEST_F(CardsTest, SummoningAgainChecksTheCurrencyOfTheSameGacha)
{
    struct Case
    {
        const char* what;
        int gold, gems;
        uint32_t playerGold;
        int playerGems;
        bool passes;
        std::vector<std::string> popup;
    };
    // A gem cost above 0 is checked alone: 999999 gold passes with 0 gold held, because 100 gems
    // meet the 100 asked. Gold matters only when the gem cost is 0. An exact balance passes and
    // one less fails, as with 9000 and 8999.
    const Case cases[] = {
        {"both costs 0", 0, 0, 0, 0, true, {}},
        {"premium alone decides", 999999, 100, 0, 100, true, {}},
        {"premium short", 0, 100, 50000, 99, false, {"GACHA_INSUFFICIENT_GEM_TITLE", "GACHA_INSUFFICIENT_GEM_MESSAGE"}},
        {"exact gold", 9000, 0, 9000, 0, true, {}},
        {"gold short", 9000, 0, 8999, 0, false, {"GACHA_INSUFFICIENT_GOLD_TITLE", "GACHA_INSUFFICIENT_GOLD_MESSAGE"}},
    };
    auto localized = [](const std::string& key) {
        return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr));
    };
    for (const Case& c : cases)
    {
        // Sets the balance to exactly playerGold from any start. From 9000 to 8999: adding gives
        // 17999, deducting 17999 - 8999 = 9000 leaves 8999. Adding first keeps the deducted amount
        // from going below zero.
        Player()->AddGold(c.playerGold);
        Player()->DeductGold(Player()->GetGold() - c.playerGold);
        Player()->set_premium_currency(c.playerGems);
        EXPECT_EQ(GachaUnitDetailHandler::CheckCurrencyRequirement(MakeGacha(18, 1, 10, c.gold, c.gems)), c.passes)
            << c.what;
        if (c.popup.empty())
            EXPECT_EQ(Popups()->m_popupStack->get_Count(), 0) << c.what;
        else
            EXPECT_EQ(TopTexts(), (std::vector<std::string>{localized(c.popup[0]), localized(c.popup[1])})) << c.what;
        // Only the gem shortage popup is followed further: its info button must lead to the shop.
        if (c.gems > 0 && !c.passes)
        {
            PressInfo();
            Step(2);
            EXPECT_EQ(Top(), "ShopUiPopupNew") << c.what;
        }
        // The next row may expect an empty popup stack, so nothing can be left open here.
        Popups()->CloseAllPopups();
        Step(2);
    }
}

TEST_F(CardsTest, ContinueClosesThenRaisesAndSummonAgainRaisesThenCloses)
{
    Player()->AddGold(20000);
    std::vector<std::string> seen;
    auto& s = GachaUnitDetailHandler::S();
    // Top() is read at the moment of the event, so the recorded text tells whether the result was
    // still open when the handler ran.
    Ref<::UlviAction> close = objrt::NewDelegate<::UlviAction>([&](Args) { seen.push_back("close over " + Top()); });
    Ref<::UlviAction> again = objrt::NewDelegate<::UlviAction>([&](Args args) {
        seen.push_back("again over " + Top());
        EXPECT_FALSE(objrt::Unbox<bool>((*args)[0]));
        EXPECT_EQ((*args)[1].As<Gacha>()->get_ID(), 18u);
    });
    objrt::AddHandler(s.OnCloseEvent, close);
    objrt::AddHandler(s.OnGachaPurchaseMoreEvent, again);
    for (bool continuing : {true, false})
    {
        Ref<GachaUnitDetailHandler> h = OpenResult(ItemsOf({}));
        // The buttons are pressed only once the end panel is enabled.
        ASSERT_TRUE(StepUntil([&] { return PanelEnabled(h); }, 120));
        if (continuing)
            h->OnContinueClicked();
        else
            h->OnPurchaseMoreClicked();
        Step(2);
    }
    // An empty name after "close over" means the result had already gone. Exactly two entries also
    // shows that summoning again does not raise the close event.
    EXPECT_EQ(seen, (std::vector<std::string>{"close over ", "again over GachaUnitDetail"}));
    objrt::RemoveHandler(s.OnCloseEvent, close);
    objrt::RemoveHandler(s.OnGachaPurchaseMoreEvent, again);
}

TEST_F(CardsTest, TheTutorialHearsTheEndPanelOnlyInItsStageAndOnlyOnceItIsEnabled)
{
    for (int stage : {0, 1})
    {
        TutorialStage(stage);
        // Entering the checkpoint leaves the summoning screen for the home screen first:
        // the result opens once that change is over.
        Step(120);
        bool enabledWhenHeard = false;
        int heard = 0;
        // Declared before the listener, which captures it by reference, and assigned only when
        // OpenResult returns. The handler therefore sees whatever h holds when the event fires.
        Ref<GachaUnitDetailHandler> h;
        Ref<::UlviAction> listener = objrt::NewDelegate<::UlviAction>([&](Args) {
            ++heard;
            enabledWhenHeard = PanelEnabled(h);
        });
        // Attached before the result opens, so an event raised too early would be counted and
        // would leave enabledWhenHeard false.
        objrt::AddHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, listener);
        h = OpenResult(ItemsOf({}));
        ASSERT_TRUE(StepUntil([&] { return PanelEnabled(h); }, 120));
        // Two more steps after the panel is enabled leave room for a late or repeated event, which
        // matters most for stage 0, where none may come.
        Step(2);
        EXPECT_EQ(heard, stage ? 1 : 0) << stage;
        EXPECT_EQ(enabledWhenHeard, stage == 1) << stage;
        objrt::RemoveHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, listener);
        Popups()->CloseAllPopups();
        Step(2);
    }
    TutorialStage(0);
}
}
}

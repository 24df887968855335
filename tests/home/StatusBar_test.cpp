// The status bar over the fixture player on the virtual clock: energy value, fill
// and countdown, a day's wrap, the sliver of an empty bar, "Full Energy" and its
// restart, currency grouping and the gold count-up.
#include "game/content/SqlText.h"
#include "game/data/player/PlayerRecords.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/screens/home/DailyLoginLayerHandler.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "tests/home/HomeTestSupport.h"

namespace
{
using namespace home_test;
using game::TimeBasedResource;

// The tests write to the player's own records and to g_Now, let the bar redraw through updateData,
// an event or a few frames, and then compare the text of its labels. The bar's members point into
// one small layer that SetUp builds by hand, so a field the bar comes to need must be wired there
// too.
class StatusBarTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        Ref<VE::GameObject> layer = Make("StatusLayer");
        // Switched off until the wiring is done: the bar is added and its fields are filled while
        // the layer is inactive, and the activation at the end of SetUp finds labels, slider and
        // anchors in place. Activating earlier would start the bar on empty fields.
        layer->SetActive(false);
        m_Bar = layer->AddComponent<game::StatusLayerHandler>();
        m_Bar->m_playerStaminaValueLabel = Label("Energy", layer);
        m_Bar->m_playerStaminaRefillTimeLabel = Label("Refill", layer);
        m_Bar->m_staminaProgressBarObj = Make("EnergyBar", layer);
        Ref<VE::GameObject> fill = Make("Fill", m_Bar->m_staminaProgressBarObj);
        fill->get_transform()->set_localScale(VE::Vector3(100, 4, 1));
        fill->AddComponent<game::UISprite>();
        m_Slider = m_Bar->m_staminaProgressBarObj->AddComponent<game::UISlider>();
        // The slider's foreground has to be the Fill child created just above, which already has
        // its 100 by 4 scale and its sprite.
        m_Slider->foreground = fill->get_transform();
        m_Bar->m_goldBarObj = Make("Gold", layer);
        m_Gold = Label("Amount", m_Bar->m_goldBarObj);
        m_Bar->m_diamondBarObj = Make("Gems", layer);
        m_Gems = Label("Amount", m_Bar->m_diamondBarObj);
        m_Bar->m_anchorObjTopLeft = Make("TopLeft", layer);
        m_Bar->m_anchorObjTopRight = Make("TopRight", layer);
        layer->SetActive(true);
    }
    // The record is looked up by its key at each call, so the tests change the same energy the bar
    // draws.
    Ref<TimeBasedResource> Energy() { return Player()->GetTimeBasedResource(S("energy")); }
    // Value and maximum with that many seconds to the next point.
    void SetEnergy(int32_t value, int32_t max, int32_t remaining = 300)
    {
        Energy()->fill_time = 300;
        Energy()->value = value;
        Energy()->max_value = max;
        // The time left is stored as time already passed. With 125 seconds remaining,
        // last_save_time is 175 seconds before g_Now, and 300 - 175 leaves 125. The default of 300
        // puts it at g_Now itself, the start of a whole interval. A remaining time above 300 would
        // put it in the future.
        Energy()->last_save_time = g_Now - (300 - remaining);
    }
    // One second of game and server time.
    void Second()
    {
        // The server clock moves before the frames run, so that the countdown redrawn in those
        // frames already sees the later time.
        g_Now += 1;
        Frames(32, 2);
    }
    std::string Refill() { return Text(m_Bar->m_playerStaminaRefillTimeLabel); }

    Ref<game::StatusLayerHandler> m_Bar;
    Ref<game::UISlider> m_Slider;
    Ref<game::UILabel> m_Gold;
    Ref<game::UILabel> m_Gems;
};

TEST_F(StatusBarTest, EnergyValueFillAndCountdown)
{
    // 12 of 20 gives a fill of 0.6, and 125 seconds read as 02:05.
    SetEnergy(12, 20, 125);
    m_Bar->updateData();
    Step(1);
    EXPECT_EQ(Text(m_Bar->m_playerStaminaValueLabel), "12/20");
    EXPECT_FLOAT_EQ(m_Slider->get_sliderValue(), 0.6f);
    EXPECT_EQ(Refill(), " +1 in 02:05");
    Second();
    EXPECT_EQ(Refill(), " +1 in 02:04");

    // Hours wrap at a day; an empty bar shows a sliver.
    SetEnergy(0, 20, 300);
    // Set after SetEnergy, which would put it back to 300. last_save_time is g_Now, so the whole
    // 90061 seconds remain: 86400 + 3600 + 60 + 1. The day is dropped and 01:01:01 is left.
    Energy()->fill_time = 90061;
    m_Bar->updateData();
    Step(1);
    EXPECT_EQ(Refill(), " +1 in 01:01:01");
    // 0 of 20 would be a fill of 0; the bar holds it at 0.1.
    EXPECT_FLOAT_EQ(m_Slider->get_sliderValue(), 0.1f);
}

TEST_F(StatusBarTest, FullEnergyAndItsRestartOnceSpent)
{
    SetEnergy(20, 20);
    m_Bar->updateData();
    Step(1);
    EXPECT_EQ(Refill(), "Full Energy");
    // No updateData follows: the bar has to notice by itself, in its own frames, that the tank is
    // no longer full, and go from the words back to the countdown.
    Energy()->DeductValue(1);
    Step(2);
    EXPECT_EQ(Refill(), " +1 in 05:00") << "restarted within a frame of the spending";
    EXPECT_EQ(Text(m_Bar->m_playerStaminaValueLabel), "19/20");
}

// The full tank's words come from the localized texts, in the chosen language.
TEST_F(StatusBarTest, FullEnergyIsInTheChosenLanguage)
{
    // The language is shared by the whole process, so it is kept here and put back at the end of
    // the test.
    const int32_t before = game::SqlText::get_GetSelectedLanguage();
    game::SqlText::ChangeLanguage(1);
    // Emptied after the language has changed, so the words are fetched anew for language 1. The
    // same pair of steps at the end leaves no text of this language to later tests.
    game::SqlText::S().s_currentText->Clear();
    SetEnergy(20, 20);
    m_Bar->updateData();
    Step(1);
    // EXPECT, not ASSERT: a failed ASSERT would leave the test before the language is restored.
    EXPECT_EQ(Refill(), "[JP] Full Energy");
    game::SqlText::ChangeLanguage(before);
    game::SqlText::S().s_currentText->Clear();
}

TEST_F(StatusBarTest, CurrenciesAreGroupedAndGoldCountsUp)
{
    Player()->set_premium_currency(1234567);
    m_Bar->updateData();
    EXPECT_EQ(Text(m_Gems), "1,234,567");
    // Gives the count-up a known start, both in the label and in m_currGold.
    m_Bar->SetGoldImmediately(1000);
    EXPECT_EQ(Text(m_Gold), "1,000");
    [[maybe_unused]] Ref<UlviBase::Task> task = m_Bar->SetGoldSmoothly(500, true);
    // The amount is added to what was there, 1000 + 500, and m_currGold holds the sum before any
    // frame has run. Only the label lags behind.
    EXPECT_DOUBLE_EQ(m_Bar->m_currGold, 1500) << "the target at once";
    int frames = 0;
    // The limit of 60 frames turns a count-up that never arrives into a failed check instead of an
    // endless loop.
    while (Text(m_Gold) != "1,500" && frames < 60)
    {
        Frames(1, 2);
        ++frames;
    }
    EXPECT_EQ(Text(m_Gold), "1,500");
    // A sixth of a second is 5 frames at that rate; 4 to 7 leaves room for rounding at either end.
    EXPECT_GE(frames, 4) << "about a sixth of a second at 30 frames a second";
    EXPECT_LE(frames, 7);
    // Two more move one unit a frame, the first at once.
    m_Bar->SetGoldSmoothly(2, true);
    // No frame has run since the call, so this first unit comes from the call itself.
    EXPECT_EQ(Text(m_Gold), "1,501");
    Frames(1, 2);
    EXPECT_EQ(Text(m_Gold), "1,502");
}

// What the unit screens and the summon tutorial publish redraws the open bar: a
// promotion's or an evolution's spent gold and a skill level-up's show at once, the
// tutorial's gem gift (claimed or refused) redraws the gems only, an inbox letter's claimed
// gifts everything; a closed bar hears
// none of them.
TEST_F(StatusBarTest, UnitAndGiftEventsRedrawTheOpenBar)
{
    using Event = Ref<::UlviAction>& (*)();
    // The table holds functions that return the event by reference, not the events themselves.
    // Each raise therefore reads the event as it stands at that moment, with the handlers added or
    // removed since the table was built.
    struct Case
    {
        const char* name;
        Event event;
        // False for the gem gift's events, after which the gold label must keep its old text even
        // though the player's gold has changed.
        bool gold;
    };
    const Case cases[] = {
        {"evolve or promote", [] () -> Ref<::UlviAction>& { return game::UIUnitSquad::S().OnEvolveUnitComplete; }, true},
        {"skill level-up", [] () -> Ref<::UlviAction>& { return game::UIUnitSquad::S().OnUnitSkillLevelUp; }, true},
        {"gem gift claimed",
         [] () -> Ref<::UlviAction>& { return game::GachaScreenSceneHandler::S().OnTutorialGemClaimSuccessEvent; }, false},
        {"gem gift refused",
         [] () -> Ref<::UlviAction>& { return game::GachaScreenSceneHandler::S().OnTutorialGemClaimFailEvent; }, false},
        {"inbox gifts claimed",
         [] () -> Ref<::UlviAction>& {
             return game::InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked;
         },
         true},
    };
    auto Grouped = [](uint32_t value) {
        std::string digits = std::to_string(value);
        // Commas go in from the right, so the positions still to come are not shifted. For
        // 1234567, i is 4 and then 1, giving 1,234,567. For 123, i starts at 0 and nothing is
        // inserted. The cast to int lets shorter numbers start below zero instead of wrapping
        // round.
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(static_cast<size_t>(i), ",");
        return digits;
    };
    auto raise = [](Event event) {
        // An event nobody listens to is a null reference, as when the bar is closed, and must not
        // be invoked.
        if (event())
            event()->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player()->set_premium_currency(10);
        // Brings the gold label level with the player before each case. After a gems-only case it
        // still shows the older amount, and that difference would otherwise run into the next
        // case.
        m_Bar->SetGoldImmediately(Player()->GetGold());
        m_Bar->updateData();
        // Taken before the 2500 is added, so it is the text a gems-only event has to leave alone.
        const std::string goldBefore = Text(m_Gold);
        ASSERT_TRUE(Player()->AddGold(2500));
        Player()->set_premium_currency(4321);
        raise(c.event);
        EXPECT_EQ(Text(m_Gems), "4,321");
        // No frame runs between the event and this check, so a gold label that counted up
        // gradually would fail here.
        if (c.gold)
            EXPECT_EQ(Text(m_Gold), Grouped(Player()->GetGold())) << "gold redrawn";
        else
            EXPECT_EQ(Text(m_Gold), goldBefore) << "gems only";
    }
    // Closed, the bar hears nothing; open again it subscribes once.
    m_Bar->get_gameObject()->SetActive(false);
    // A value the label has never shown: as long as it reads 4,321, no event has reached the
    // closed bar.
    Player()->set_premium_currency(77);
    for (const Case& c : cases)
        raise(c.event);
    EXPECT_EQ(Text(m_Gems), "4,321");
    m_Bar->get_gameObject()->SetActive(true);
    // Opening the bar redraws it without any event, so it catches up with what it missed.
    EXPECT_EQ(Text(m_Gems), "77");
    // Read after the reopening, so that its own redraw is not counted. A second subscription left
    // over from the first opening would make the difference 2.
    const int32_t refreshes = m_Bar->m_refreshes;
    raise(cases[0].event);
    EXPECT_EQ(m_Bar->m_refreshes, refreshes + 1) << "one subscription after reopening";
}

// Each currency event the bar hears through its own handler redraws gems and gold; a
// closed bar hears none of them, and reopened it hears each one once.
TEST_F(StatusBarTest, CurrencyEventsRedrawThroughTheirOwnHandlers)
{
    using Event = Ref<::UlviAction>& (*)();
    struct Case
    {
        const char* name;
        Event event;
    };
    const Case cases[] = {
        {"achievement claimed", [] () -> Ref<::UlviAction>& { return game::AchievementLayerHandler::S().OnAchievementClaim; }},
        {"inbox gifts claimed",
         [] () -> Ref<::UlviAction>& {
             return game::InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked;
         }},
        {"energy restored", [] () -> Ref<::UlviAction>& { return game::ShopPopupHandler::S().OnEnergyRestored; }},
        {"daily login claimed", [] () -> Ref<::UlviAction>& { return game::DailyLoginLayerHandler::S().OnDailyLoginClaim; }},
        {"cheat max level", [] () -> Ref<::UlviAction>& { return game::MorvaCheatLayerHandler::S().OnplayerMaxLevelEvent; }},
        {"cheat resource", [] () -> Ref<::UlviAction>& { return game::MorvaCheatLayerHandler::S().OnGiveResource; }},
    };
    auto raise = [](Event event) {
        if (event())
            event()->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    };
    auto Grouped = [](uint64_t value) {
        std::string digits = std::to_string(value);
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(static_cast<size_t>(i), ",");
        return digits;
    };
    // Goes up before each use, so the cases show 1,010, 1,020 and so on to 1,060. As no amount
    // comes twice, a label left over from the previous case cannot pass.
    int32_t gems = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Player()->AddGold(1000));
        Player()->set_premium_currency(++gems * 10);
        // Read after the gold and gems have changed, so only redraws caused by the event itself
        // are counted.
        const int32_t before = m_Bar->m_refreshes;
        raise(c.event);
        EXPECT_EQ(m_Bar->m_refreshes, before + 1) << "one refresh per event";
        EXPECT_EQ(Text(m_Gems), Grouped(static_cast<uint64_t>(gems) * 10));
        EXPECT_EQ(Text(m_Gold), Grouped(Player()->GetGold()));
    }
    m_Bar->get_gameObject()->SetActive(false);
    // One count taken before all the events are raised: a single redraw by any of them breaks the
    // equality below.
    const int32_t closed = m_Bar->m_refreshes;
    for (const Case& c : cases)
        raise(c.event);
    EXPECT_EQ(m_Bar->m_refreshes, closed) << "a closed bar hears nothing";
    m_Bar->get_gameObject()->SetActive(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Read anew for each event, which leaves out the redraw of the reopening and names the
        // event that is subscribed twice or not at all.
        const int32_t before = m_Bar->m_refreshes;
        raise(c.event);
        EXPECT_EQ(m_Bar->m_refreshes, before + 1) << "one subscription after reopening";
    }
}
}

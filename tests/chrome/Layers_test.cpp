// The stamina bar and header layers over the fixture player on the virtual clock:
// the countdown texts, the bar, the deduction and the refill offer, the plus button
// at full energy, one refill timer at a time, and the header's back and home.
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "tests/popups/PopupsTestSupport.h"

#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "System/DateTime.h"

#include <string>
#include <vector>

namespace chrome_layers_test
{
namespace
{
using namespace popups_test;
using game::ShopPopupHandler;
using game::StaminaBarLayerHandler;
using game::TimeBasedResource;

// Seconds since the Unix epoch as the game's clock sees them. Stepping frames does not move it, so
// countdowns stay exact until a test changes it.
double g_Now = 0;
int64_t Clock()
{
    // A tick is 100 ns, so a second is 10,000,000 of them: a g_Now of 1.5 gives the epoch's ticks
    // plus 15,000,000.
    return static_cast<int64_t>(g_Now * 10000000.0) + System::DateTime::UnixEpochTicks;
}
// Counts the successful deductions. It is a global because the handler that raises it captures
// nothing, and SetUp returns it to 0.
int g_Deducted = 0;

// Builds a player with energy and a stamina layer with its labels and slider, under a clock that
// stands still. The tests change the player's energy directly and then check what the layer makes
// of it.
class LayersTest : public PopupsFixture
{
protected:
    static constexpr double kStart = 1767225600; // 2026-01-01 00:00:00 UTC
    void SetUp() override
    {
        PopupsFixture::SetUp();
        g_Now = kStart;
        g_Deducted = 0;
        // Installed before the player is made, so that time read from here on is the fixed one;
        // TearDown takes it out again.
        objrt::time::SetClock(&Clock);
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        m_Manager.Target()->PopulateTable(
            S("player_xp_data"),
            UlviBase::Json::Deserialize(std::string_view(
                                            R"({"data": {"1": {"_id": 1, "xp": 100, "st": 50, "si": 2}}, "key": "1"})"))
                .As<UlviBase::Dict>());
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        // Needs the player handle set above, since Energy() goes through it, and g_Now, which it
        // stores as the save time.
        SetEnergy(20, 50);
        objrt::AddHandler(StaminaBarLayerHandler::S().OnBattleDeductStaminaSuccess,
                          objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) { ++g_Deducted; }));

        Ref<VE::GameObject> layer = Make("StaminaBarLayer");
        m_Stamina = layer->AddComponent<StaminaBarLayerHandler>();
        m_Stamina->m_playerStaminaValueLabel = Make("Value", layer)->AddComponent<game::UILabel>();
        m_Stamina->m_playerStaminaRefillTimeLabel = Make("Refill", layer)->AddComponent<game::UILabel>();
        m_Stamina->m_staminaProgressBarObj = Make("Bar", layer);
        Ref<VE::GameObject> fill = Make("Fill", m_Stamina->m_staminaProgressBarObj);
        fill->get_transform()->set_localScale(VE::Vector3(200, 20, 1));
        fill->AddComponent<game::UISprite>();
        m_Bar = m_Stamina->m_staminaProgressBarObj->AddComponent<game::UISlider>();
        m_Bar->foreground = fill->get_transform();
        Ref<game::ShopPopupHandler> shop = Prefab("ShopConfirmPopup")->AddComponent<game::ShopPopupHandler>();
        (void)shop;
        InfoPrefab();
        // While this list is set, handler calls are recorded in it as text, which Calls() reads
        // back. A test that wants the real popup sets it to null first.
        PopupService::S().handlerCalls = objrt::New<System::Collections::Generic::List<Ref<String>>>();
    }
    // The clock and the player are held outside the fixture, so they are taken back here before
    // the base class tears down; otherwise the next test would start with this one's.
    void TearDown() override
    {
        objrt::time::SetClock(nullptr);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Manager.Reset();
        PopupsFixture::TearDown();
    }
    Ref<TimeBasedResource> Energy() { return m_Player.Target()->GetTimeBasedResource(S("energy")); }
    // Saving at the present time means that no refill time has passed, so the value stays as set
    // and the full 300 s to the next point remain.
    void SetEnergy(int32_t value, int32_t max)
    {
        Energy()->fill_time = 300;
        Energy()->value = value;
        Energy()->max_value = max;
        Energy()->last_save_time = g_Now;
    }
    std::vector<std::string> Calls() { return Texts(PopupService::S().handlerCalls); }

    objrt::Handle<game::GameMetaManager> m_Manager;
    objrt::Handle<game::GamePlayer> m_Player;
    Ref<StaminaBarLayerHandler> m_Stamina;
    Ref<game::UISlider> m_Bar;
};

TEST_F(LayersTest, TheCountdownDropsWholeDaysAndShortensUnderAnHour)
{
    // 4400 s is 1 h 13 min 20 s. 90061 s is one day and 3661 s; the day is dropped and 01:01:01 is
    // left. Below 3600 s the hours field goes away, as with 299 s, which reads 04:59.
    const std::pair<int32_t, const char*> cases[] = {
        {4400, " +1 in 01:13:20"}, {299, " +1 in 04:59"}, {90061, " +1 in 01:01:01"}, {59, " +1 in 00:59"}};
    for (const auto& [remaining, text] : cases)
        EXPECT_EQ(objrt::ToUtf8(StaminaBarLayerHandler::CountdownText(remaining)), text) << remaining;
}

TEST_F(LayersTest, TheBarShowsASliverWhenEmptyAndStaysFullWhenOverfilled)
{
    SetEnergy(0, 50);
    m_Stamina->UpdateStamina();
    // An empty tank would give 0, but the bar is held at a tenth; the label still tells the true
    // 0/50.
    EXPECT_FLOAT_EQ(m_Bar->get_sliderValue(), 0.1f);
    EXPECT_EQ(objrt::ToUtf8(m_Stamina->m_playerStaminaValueLabel->get_text()), "0/50");
    SetEnergy(60, 50);
    m_Stamina->UpdateStamina();
    // 60 / 50 would be 1.2, so the slider value stops at 1.
    EXPECT_FLOAT_EQ(m_Bar->get_sliderValue(), 1.0f);
    SetEnergy(25, 50);
    m_Stamina->UpdateStamina();
    EXPECT_FLOAT_EQ(m_Bar->get_sliderValue(), 0.5f);
    // With a maximum of 0 there is no ratio to compute. The 0.5 expected next is left over from
    // the 25/50 above, so that case has to come first; the label is updated all the same.
    SetEnergy(3, 0); // no maximum: the bar keeps its value
    m_Stamina->UpdateStamina();
    EXPECT_FLOAT_EQ(m_Bar->get_sliderValue(), 0.5f);
    EXPECT_EQ(objrt::ToUtf8(m_Stamina->m_playerStaminaValueLabel->get_text()), "3/0");
}

// A deduction is all or nothing: the refused one must neither lower the value nor raise the
// success event, and the granted one must do both without a second offer.
TEST_F(LayersTest, DeductingMoreThanTheEnergyDeductsNothingAndOffersARefill)
{
    SetEnergy(20, 50);
    // 25 against 20 is refused as a whole; taking what is there would leave 0.
    m_Stamina->DeductStaminaBy(25);
    EXPECT_EQ(Energy()->value, 20);
    EXPECT_EQ(g_Deducted, 0);
    // The refill offer: the energy shop confirmation, its message the refill text.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShopPopupHandler.Init(2, \"REFILL_STAMINA_TEXT\", \"\", \"50\", "
                                                 "\"OnYesClicked\", null, \"OnNoClicked\", null, 0, 0, false)"}));

    // 5 fits into the 20 left untouched by the refusal, so 15 remain and the label is refreshed by
    // the same call.
    m_Stamina->DeductStaminaBy(5);
    EXPECT_EQ(Energy()->value, 15);
    EXPECT_EQ(g_Deducted, 1);
    EXPECT_EQ(objrt::ToUtf8(m_Stamina->m_playerStaminaValueLabel->get_text()), "15/50");
    // Still the one entry from the refused deduction.
    EXPECT_EQ(Calls().size(), 1u);
}

// The same button has two outcomes, decided by whether the energy is below its maximum. The
// offer's message key differs from the one used after a refused deduction.
TEST_F(LayersTest, ThePlusButtonOffersARefillBelowFullAndANoticeAtFull)
{
    SetEnergy(20, 50);
    m_Stamina->OnIncreaseStaminaClicked();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShopPopupHandler.Init(2, \"POPUP_PURCHASE_TEXT\", \"\", \"50\", "
                                                 "\"OnYesClicked\", null, \"OnNoClicked\", null, 0, 0, false)"}));
    // Recording ends here, because the second half looks at the popup that is really opened.
    PopupService::S().handlerCalls = nullptr;
    SetEnergy(50, 50);
    Ref<PopupService> popups = Popups();
    // The count is compared with the one before the click, so popups already on the stack don't
    // matter.
    const int32_t before = popups->m_popupStack->get_Count();
    m_Stamina->OnIncreaseStaminaClicked();
    ASSERT_EQ(popups->m_popupStack->get_Count(), before + 1);
    Ref<game::GeneralInfoPopupHandler> info =
        popups->m_popupStack->Peek()->GetComponentInChildren<game::GeneralInfoPopupHandler>();
    ASSERT_TRUE(Alive(info)) << "the information popup, not the offer";
}

// A refresh replaces the refill timer. If the earlier ones kept running, several coroutines would
// write the same label.
TEST_F(LayersTest, OneRefillTimerRunsWhateverTheRefreshes)
{
    SetEnergy(20, 50);
    objrt::RootedVector<Ref<UlviBase::Task>> timers;
    for (int i = 0; i < 3; ++i)
    {
        m_Stamina->UpdateStamina();
        // Kept for checking, because m_refillTask points to the newest timer alone after the next
        // refresh.
        timers.push_back(m_Stamina->m_refillTask);
    }
    Step();
    int running = 0;
    // A bool adds 0 or 1, so the sum is the number of timers still running.
    for (const auto& t : timers)
        running += t->get_Running();
    EXPECT_EQ(running, 1);
    EXPECT_TRUE(timers.back()->get_Running());
    // The clock has not moved since the energy was saved, so the whole 300 s are left: 05:00.
    EXPECT_EQ(objrt::ToUtf8(m_Stamina->m_playerStaminaRefillTimeLabel->get_text()), " +1 in 05:00");

    // A full tank reads "Full Energy".
    SetEnergy(50, 50);
    m_Stamina->UpdateStamina();
    Step();
    EXPECT_EQ(objrt::ToUtf8(m_Stamina->m_playerStaminaRefillTimeLabel->get_text()), "Full Energy");
}

TEST_F(LayersTest, ABoughtRefillRefreshesTheBarOnlyWhileItIsEnabled)
{
    SetEnergy(10, 50);
    m_Stamina->UpdateStamina();
    // This changes the player's data alone. The label still shows the old value until the event
    // below makes the layer refresh.
    SetEnergy(40, 50);
    ASSERT_TRUE(ShopPopupHandler::S().OnEnergyRestored);
    VantaExtensions::DelegateExtensions::InvokeEvent(ShopPopupHandler::S().OnEnergyRestored, nullptr);
    EXPECT_EQ(objrt::ToUtf8(m_Stamina->m_playerStaminaValueLabel->get_text()), "40/50");
    // Deactivating the object disables the layer, which must drop its subscription to the shop's
    // event.
    m_Stamina->get_gameObject()->SetActive(false);
    SetEnergy(45, 50);
    // The event may be null by now, as it is once its last handler has been removed, so it is
    // raised only if something still listens.
    if (ShopPopupHandler::S().OnEnergyRestored)
        VantaExtensions::DelegateExtensions::InvokeEvent(ShopPopupHandler::S().OnEnergyRestored, nullptr);
    // The energy is 45 by now; a handler left subscribed would have written 45/50.
    EXPECT_EQ(objrt::ToUtf8(m_Stamina->m_playerStaminaValueLabel->get_text()), "40/50") << "unsubscribed";
}

// SetUp does not reset this counter, so the test that uses it does so itself.
int g_HeaderEvents = 0;

// Back has two paths, chosen by m_vortexDifficultyObj: with it set, the overlay is closed
// silently; with it null, the header event is raised and a task closes the top popup.
TEST_F(LayersTest, BackWithTheVortexOverlayClosesOnlyItAndRaisesNothing)
{
    g_HeaderEvents = 0;
    objrt::AddHandler(game::HeaderLayerHandler::S().onHeaderbuttonClicked,
                      objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) { ++g_HeaderEvents; }));
    Ref<game::HeaderLayerHandler> header = Make("HeaderLayer")->AddComponent<game::HeaderLayerHandler>();
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> below = Make("Below");
    Ref<VE::GameObject> vortex = Make("VortexDifficulty");
    // Pushed in this order, the overlay lies on top, so closing it must leave the popup below in
    // place.
    popups->m_popupStack->Push(below);
    popups->m_popupStack->Push(vortex);
    popups->m_vortexDifficultyObj = vortex;
    header->BackButtonClicked();
    Step(3);
    EXPECT_EQ(popups->m_popupStack->get_Count(), 1);
    EXPECT_EQ(popups->m_popupStack->Peek(), below);
    EXPECT_EQ(g_HeaderEvents, 0);

    // Without the overlay the event goes and the close task closes the top popup.
    popups->m_vortexDifficultyObj = nullptr;
    header->BackButtonClicked();
    // Checked before any frame is stepped: the event goes out within the click itself, while the
    // stack is looked at after the task has had its frames.
    EXPECT_EQ(g_HeaderEvents, 1);
    Step(3);
    EXPECT_EQ(popups->m_popupStack->get_Count(), 0);
    EXPECT_FALSE(header->m_currentTask->get_Running());
}
}
}

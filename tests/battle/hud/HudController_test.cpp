// The battle HUD controller over a code-built quest: wave announcements through
// a quest of three waves, the chrome buttons on cleared and uncleared stages,
// fast-forward with its stored speed, the back key, the combo list's pause and
// the counters; the MP gauge; the pointers and the buff pop-ups.
#include "api/services/Time.h"
#include "tests/battle/hud/HudTestSupport.h"

#include "api/ParticleSystem.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/hud/MPSliderHandler.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/data/player/GamePlayer.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/content/SqlText.h"
#include "game/ui/Extensions.h"

namespace hud_test
{
namespace
{
// Runs the battle HUD and its smaller parts frame by frame over quests and objects built in code,
// and checks what a player would see: label texts, sprite names, enabled buttons, scales and
// alpha. The HUD tests build the quest first, then the HUD, and step a frame before touching it;
// the default player published in set-up stores settings such as the battle speed. Timed behaviour
// is checked by counting frames or by recording each change of a displayed value. Tests of the
// gauge, arrows, pop-ups and icons use the plain fixture, without that player.
class HudControllerTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // A player of the default state keeps the settings.
        Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        // The handle keeps the player alive between set-up and tear-down, where the state manager
        // is cleared before the handle is reset.
        m_player = objrt::Handle<UlviBase::Player>(player);
        player->RunDefaultStateScript();
        loader->m_gameStateManager->set_GamePlayer(player);
    }
    void TearDown() override
    {
        if (Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance())
            if (loader->m_gameStateManager)
                loader->m_gameStateManager->set_GamePlayer(nullptr);
        m_player.Reset();
        HudFixture::TearDown();
    }
    static bool Enabled(const Ref<GameObject>& button)
    {
        return button->GetComponent<game::UIButton>()->get_isEnabled();
    }
    // A quest's HUD with its buttons made by the quest's own entry state.
    Ref<game::BattleMenuHandler> QuestHud(Ref<GameObject>& manager)
    {
        manager = Quest(3);
        Ref<game::BattleMenuHandler> hud = BuildHud();
        // The loop runs over pointers to the HUD's own members, so the assignment at its end puts
        // the new effect into the HUD and not into a copy.
        for (Ref<GameObject>* slot : {&hud->m_readyObj, &hud->m_goObj, &hud->m_bossMakerObj})
        {
            // Each under a holder of its own: an announcement also plays what its parent holds.
            Ref<GameObject> effect = Make("Announcement", Make("Holder", hud->get_gameObject()));
            effect->AddComponent<VE::ParticleSystem>();
            *slot = effect;
        }
        // This frame lets the particle systems wake and start, so that the Stop calls below act on
        // running systems. The later frame leaves them settled before the test begins.
        Step();
        // The systems play on waking: the HUD starts them itself.
        for (Ref<GameObject> effect : {hud->m_readyObj, hud->m_goObj, hud->m_bossMakerObj})
            effect->GetComponent<VE::ParticleSystem>()->Stop();
        Step();
        return hud;
    }
    objrt::Handle<UlviBase::Player> m_player;
};

TEST_F(HudControllerTest, AQuestOfThreeWavesAnnouncesReadyGoNothingAndTheBoss)
{
    UseBundleTexts();
    Ref<GameObject> manager;
    Ref<game::BattleMenuHandler> hud = QuestHud(manager);
    // With auto mode on, the three waves play to the end without input from the test.
    manager->GetComponent<game::PVEAutoBattleHandler>()->set_enabled(true);
    game::FlowDemo::StartQuest(manager);
    // Each announcement with the counter shown when it starts: ready and go
    // before the first wave, nothing before the second, the boss before the last; the
    // counter is written once a wave's announcement has played, so it still reads the
    // wave before.
    std::vector<std::string> played;
    std::vector<std::string> waves;
    Ref<game::UILabel> counter = hud->m_waveMarkerObj->GetComponentInChildren<game::UILabel>();
    Ref<game::BattleControl> control = manager->GetComponent<game::BattleControl>();
    int intro = 0, boss = 0;
    int frames = 0;
    // A battle task that does not exist yet counts as not finished, so the loop also runs through
    // the start of the quest. It ends when the task has stopped or after 6000 frames, and the
    // assertion below turns the second case into a failure.
    while (frames < 6000 && !(control->get_battleTask() && !control->get_battleTask()->get_Running()))
    {
        const std::string wave = Text(counter);
        if (!wave.empty() && (waves.empty() || waves.back() != wave))
            waves.push_back(wave);
        // The announcements' sounds (missing in this bundle, so logged).
        for (auto [count, name] : {std::pair{&intro, "intro"}, std::pair{&boss, "boss"}})
        {
            // Logged gives a running total, so a total higher than last frame's means that an
            // announcement has just started. The counter text was read in the same frame, which
            // pairs each sound with the wave shown at that moment.
            const int now = Logged(std::string("can't find sound ") + (std::string(name) == "intro" ? "COMBAT_INTRO" : "COMBAT_BOSS"));
            if (now > *count)
                played.push_back(std::string(name) + " after '" + wave + "'");
            *count = now;
        }
        Step();
        ++frames;
    }
    ASSERT_LT(frames, 6000);
    EXPECT_EQ(Logged("Quest Cleared"), 1);
    EXPECT_EQ(played, (std::vector<std::string>{"intro after ''", "boss after 'Wave 2 / 3'"}));
    EXPECT_EQ(waves, (std::vector<std::string>{"Wave 1 / 3", "Wave 2 / 3", "Wave 3 / 3"}));
    // The loop adds one entry per frame however many lines were logged in it; the totals make sure
    // that each sound was asked for once.
    EXPECT_EQ(Logged("can't find sound COMBAT_INTRO"), 1);
    EXPECT_EQ(Logged("can't find sound COMBAT_BOSS"), 1);
    // Every button ends the battle out of it or knocked out.
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(In<game::AvatarExitBattleStateTask>(hud->getPlayerAvatarPushButtonHandler(slot)) ||
                    In<game::AvatarKOStateTask>(hud->getPlayerAvatarPushButtonHandler(slot)))
            << StateName(hud->getPlayerAvatarPushButtonHandler(slot));
    EXPECT_EQ(Logged("Exception"), 0);
}

// The wave counter is written once a wave, after its announcement: the HUD's start and
// its set-up leave the label as the scene holds it, through the squad's entry and the
// ready-go announcement, and only then does it read the first wave.
using WaveCounterTimingTest = HudControllerTest;

// The alias gives these checks a suite name of their own while they run on the same fixture.
TEST_F(WaveCounterTimingTest, TheCounterIsWrittenOnceTheWavesAnnouncementHasPlayed)
{
    UseBundleTexts();
    Ref<GameObject> manager;
    Ref<game::BattleMenuHandler> hud = QuestHud(manager);
    Ref<game::UILabel> counter = hud->m_waveMarkerObj->GetComponentInChildren<game::UILabel>();
    // A text that no wave produces: if start-up or set-up wrote the counter early, it would
    // replace this marker and show up in the checks.
    counter->set_text(popups_test::S("WAVE"));
    hud->initBattleUI(nullptr, false, true);
    EXPECT_EQ(Text(counter), "WAVE");
    game::FlowDemo::StartQuest(manager);
    Step(2);
    Ref<game::BattleControl> control = manager->GetComponent<game::BattleControl>();
    int frames = 0;
    int introAt = -1;
    std::string atIntro;
    std::vector<std::string> shown;
    // Watches the first wave alone. Auto mode is not switched on here, so the frame limit may end
    // the loop and that is no failure. If the loop did not run at all, introAt would stay at -1
    // and the assertion after it would fail.
    while (frames < 600 && control->GetCurrentWave() == 1)
    {
        const std::string text = Text(counter);
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
        // Latches the first frame on which the intro sound is logged, along with the text shown
        // then; later frames leave both as they are.
        if (introAt < 0 && Logged("can't find sound COMBAT_INTRO") > 0)
        {
            introAt = frames;
            atIntro = text;
        }
        Step();
        ++frames;
    }
    ASSERT_GE(introAt, 0);
    EXPECT_EQ(atIntro, "WAVE");
    // Two entries mean one change: the marker gives way directly to the first wave, with no blank
    // or other text between.
    EXPECT_EQ(shown, (std::vector<std::string>{"WAVE", "Wave 1 / 3"}));
}

TEST_F(HudControllerTest, TheChromeButtonsFollowTheStageAndTheWave)
{
    struct Case
    {
        bool cleared;
        bool autoOn;
        bool tempShown;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, true, false}})
    {
        Ref<GameObject> manager = Quest(2);
        Ref<game::BattleMenuHandler> hud = BuildHud();
        Step();
        EXPECT_FALSE(Enabled(hud->m_menuBtnObj));
        EXPECT_FALSE(Enabled(hud->m_autoBtnObj));
        Ref<game::BattleMenuHandler::Units> units = List({Unit(manager, 0, game::ELEMENT_TYPE::FIRE)});
        hud->initBattleUI(units, false, c.cleared);
        // The entry flow is a coroutine, and the buttons are read after the frame that follows it.
        // Before this point the menu and auto buttons are off, as checked above.
        hud->StartCoroutine(hud->onEnterBattleFlow(units));
        Step();
        EXPECT_TRUE(Enabled(hud->m_menuBtnObj)) << c.cleared;
        EXPECT_TRUE(Enabled(hud->m_comboInfoButton)) << c.cleared;
        EXPECT_EQ(Enabled(hud->m_autoBtnObj), c.autoOn) << c.cleared;
        EXPECT_EQ(Enabled(hud->m_fastforwardBtnObj), c.autoOn) << c.cleared;
        EXPECT_EQ(hud->m_tempautoBtnObj->get_activeSelf(), c.tempShown) << c.cleared;
        EXPECT_EQ(hud->m_tempfastforwardBtnObj->get_activeSelf(), c.tempShown) << c.cleared;
        // Leaving the wave: all but fast-forward off.
        hud->onExitBattle(nullptr, false);
        EXPECT_FALSE(Enabled(hud->m_menuBtnObj));
        EXPECT_FALSE(Enabled(hud->m_comboInfoButton));
        EXPECT_FALSE(Enabled(hud->m_autoBtnObj));
        // Fast-forward keeps the state it had in the wave, so it stays on for the cleared stage
        // and off for the uncleared one.
        EXPECT_EQ(Enabled(hud->m_fastforwardBtnObj), c.autoOn) << c.cleared;
        // The HUD goes at once, and a frame passes, before the next case builds its own.
        VE::Object::DestroyImmediate(Ref<VE::Object>(hud->get_gameObject()));
        Step();
    }
}

TEST_F(HudControllerTest, FastForwardStoresTheSpeedAndSetsTheTimeScale)
{
    [[maybe_unused]] Ref<GameObject> manager = Quest(2);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // The first click doubles the speed and the second brings it back to 1, which also leaves the
    // global time scale at its normal value.
    for (int32_t expected : {2, 1})
    {
        hud->onFastForwardClicked();
        EXPECT_EQ(player->GetSetting(popups_test::S("battle_speed")), expected);
        EXPECT_FLOAT_EQ(VE::Time::get_timeScale(), static_cast<float>(expected));
    }
}

TEST_F(HudControllerTest, TheAutoButtonShowsTheBattlesAutoStateFromTheStart)
{
    for (bool on : {true, false})
    {
        Ref<GameObject> manager = Quest(2);
        // The mode is set before the HUD exists, so the HUD has to read it from the battle; no
        // click has told it yet.
        manager->GetComponent<game::PVEAutoBattleHandler>()->set_enabled(on);
        Ref<game::BattleMenuHandler> hud = BuildHud();
        // The HUD is not handed this sprite: it is placed under the auto button with the name
        // "Background", and its sprite name still has to follow the mode. The selected effect is
        // assigned directly.
        Ref<game::UISlicedSprite> face = Make("Background", hud->m_autoBtnObj)->AddComponent<game::UISlicedSprite>();
        hud->m_autoButtonSelectedEffect = Make("Selected", hud->m_autoBtnObj);
        Step();
        hud->initBattleUI(List({Unit(manager, 0, game::ELEMENT_TYPE::FIRE)}), false, true);
        EXPECT_EQ(objrt::ToUtf8(face->get_spriteName()), on ? "btn_auto_press" : "btn_auto") << on;
        EXPECT_EQ(hud->m_autoButtonSelectedEffect->get_activeSelf(), on) << on;
        // A click turns the battle's auto mode and the button together.
        hud->onAutoBattleIsClicked();
        EXPECT_EQ(objrt::ToUtf8(face->get_spriteName()), on ? "btn_auto" : "btn_auto_press") << on;
        EXPECT_EQ(hud->m_autoButtonSelectedEffect->get_activeSelf(), !on) << on;
        VE::Object::DestroyImmediate(Ref<VE::Object>(hud->get_gameObject()));
        Step();
    }
}

TEST_F(HudControllerTest, HoldingALockedStandInShowsItsTipUntilReleasedAndTheRewardEndsThem)
{
    UseBundlePrefabs({"persistent/skilltooltippopup"});
    Quest(1);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    // The two tips' texts, as the text table would give them, held by the HUD.
    auto& texts = game::SqlText::S().s_currentText;
    const std::pair<const char*, const char*> tips[] = {{"AUTO_BATTLE_TIP_TEXT", "Unlock auto"},
                                                       {"FAST_FORWARD_TIP_TEXT", "Unlock speed"}};
    for (const auto& [key, text] : tips)
        texts->set_Item(popups_test::S(key), objrt::New<game::SqlString>(popups_test::S(text), hud->get_gameObject()));
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    // Held past the long press's delay: the tip of the stand-in's button.
    auto hold = [&](const Ref<GameObject>& standIn) {
        standIn->SetActive(true);
        Ref<game::MorvaPopupTooltip> press = standIn->GetComponent<game::MorvaPopupTooltip>();
        if (!press)
            press = standIn->AddComponent<game::MorvaPopupTooltip>();
        // The press is raised directly, without pointer input, and the component is returned so
        // that the caller can release the same press.
        press->OnPress(true);
        Step(150);
        return press;
    };
    for (const Ref<GameObject>& standIn : {hud->m_tempautoBtnObj, hud->m_tempfastforwardBtnObj})
    {
        const bool isAuto = standIn.Get() == hud->m_tempautoBtnObj.Get();
        SCOPED_TRACE(isAuto ? "auto" : "fast-forward");
        Ref<game::MorvaPopupTooltip> press = hold(standIn);
        Ref<game::TooltipPopupHandler> tooltip = popups->m_tooltipPopup;
        ASSERT_TRUE(Alive(tooltip));
        EXPECT_FLOAT_EQ(tooltip->mTarget, 1.0f);
        EXPECT_EQ(Text(tooltip->m_itemTitleLabel), "");
        EXPECT_EQ(Text(tooltip->m_itemDescLabel), isAuto ? "Unlock auto" : "Unlock speed");
        // The tip object is remembered before the release, so that the check below looks at the
        // object that was on screen and not at whatever the service holds afterwards.
        Ref<GameObject> shown = popups->m_tooltipObject;
        press->OnPress(false);
        Step(2);
        EXPECT_FALSE(Alive(shown)) << "released, the tip goes";
        EXPECT_FALSE(Alive(popups->m_tooltipPopup));
    }
    // Once the reward scene has started, holding shows nothing.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::BattleRewardSceneNewHandler::S().OnStartedBattleReward,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    Ref<game::MorvaPopupTooltip> press = hold(hud->m_tempautoBtnObj);
    EXPECT_FALSE(Alive(popups->m_tooltipObject));
    press->OnPress(false);
    Step(2);
    // The text table is shared state, and the entries were made for this HUD's object, so they are
    // taken out again.
    for (const auto& [key, text] : tips)
        texts->Remove(popups_test::S(key));
}

TEST_F(HudControllerTest, TheCountersUseThousandsSeparators)
{
    Quest(1);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    // The amounts live in the handler class's shared state, not in this HUD; updateTopUI copies
    // them into the labels. 1234567 gets two separators, and 3 gets none.
    game::BattleMenuHandler::S().UserCurrentGold = 1234567;
    game::BattleMenuHandler::S().UserCurrentSoul = 3;
    hud->updateTopUI();
    EXPECT_EQ(Text(hud->m_goldBarObj->GetComponentInChildren<game::UILabel>()), "1,234,567");
    EXPECT_EQ(Text(hud->m_unitBarObj->GetComponentInChildren<game::UILabel>()), "3");
}

TEST_F(HudControllerTest, TheBackKeyPausesOnlyWithTheMenuOnAndNoPopupOpen)
{
    Ref<GameObject> manager = Quest(2);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    game::FlowDemo::StartQuest(manager);
    Step();
    // The quest has started but the menu button is still off, so this first press is ignored. The
    // same call pauses once the button is enabled.
    hud->OnBackButtonClicked();
    EXPECT_FALSE(hud->get_isPause());
    hud->enableMenuButton(true);
    hud->OnBackButtonClicked();
    EXPECT_TRUE(hud->get_isPause());
    Step();
    // The last press tests something only while a popup is open, so the test stops here if none
    // is. After that press the battle must still be paused: the key does not act as a toggle.
    ASSERT_TRUE(UlviBase::Service::Get<game::PopupService>()->HasPopup());
    // The pause layer is open: the back key does nothing.
    hud->OnBackButtonClicked();
    EXPECT_TRUE(hud->get_isPause());
}

TEST_F(HudControllerTest, TheComboListPausesEveryAvatarUntilItCloses)
{
    Ref<GameObject> manager = Quest(3);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    Ref<game::BattleMenuHandler::Units> units =
        List({Unit(manager, 0, game::ELEMENT_TYPE::FIRE), Unit(manager, 2, game::ELEMENT_TYPE::WATER)});
    EnterBattle(hud, units);
    game::FlowDemo::StartQuest(manager);
    Step();
    hud->onComboInfoButtonPressed();
    for (int32_t slot : {0, 2})
        EXPECT_TRUE(hud->getPlayerAvatarPushButtonHandler(slot)->m_isPaused);
    // With its collider off the button takes no clicks while the list is open; closing the list
    // turns it back on.
    EXPECT_FALSE(hud->m_comboInfoButton->GetComponent<VE::BoxCollider>()->get_enabled());
    EXPECT_TRUE(hud->get_isPause());
    hud->onComboInfoClosed(nullptr);
    for (int32_t slot : {0, 2})
        EXPECT_FALSE(hud->getPlayerAvatarPushButtonHandler(slot)->m_isPaused);
    EXPECT_TRUE(hud->m_comboInfoButton->GetComponent<VE::BoxCollider>()->get_enabled());
    EXPECT_FALSE(hud->get_isPause());
}

TEST_F(HudControllerTest, AnAvatarUnderCooldownIsNoComboCandidate)
{
    Ref<GameObject> manager = Quest(3);
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    Ref<game::BattleMenuHandler::Units> units =
        List({Unit(manager, 0, game::ELEMENT_TYPE::FIRE), Unit(manager, 1, game::ELEMENT_TYPE::FIRE),
              Unit(manager, 2, game::ELEMENT_TYPE::WATER)});
    EnterBattle(hud, units);
    // The task is created for its question alone and is not started. Two fire units and one water
    // unit give a pair at first; with slot 1 cooling down, one fire and one water remain and the
    // answer turns false.
    Ref<game::PVECombatFlowStateTask> combat = objrt::New<game::PVECombatFlowStateTask>(manager);
    EXPECT_TRUE(combat->hasAtLeastTwoSameElement(units));
    Ref<game::PlayerAvatarPushButtonHandler> button = hud->getPlayerAvatarPushButtonHandler(1);
    button->select(1);
    // The avatar has to reach its selected state before the cooldown is started on it, so the test
    // waits for that and not for a fixed number of frames.
    FramesUntil([&] { return In<game::AvatarSelectedStateTask>(button); });
    button->startCoolDown(5.0f);
    ASSERT_TRUE(hud->isUnderCooldown(1));
    EXPECT_FALSE(combat->hasAtLeastTwoSameElement(units));
}

// ---- The MP gauge

class MPGaugeTest : public HudFixture
{
protected:
    Ref<game::MPSliderHandler> Gauge()
    {
        Ref<GameObject> root = Make("Gauge");
        Ref<GameObject> bar = Make("Bar", root);
        // The bar's vertical scale is its fill, and 0.01 stands for empty: the gauge ends at this
        // same height after updateMP(0).
        bar->get_transform()->set_localScale(Vector3(1.0f, 0.01f, 1.0f));
        bar->AddComponent<game::MPBarHandler>();
        Ref<GameObject> overlay = Make("Glow", root);
        overlay->AddComponent<game::UISprite>();
        // The component is added before its parts are assigned; both happen before the first step,
        // so its first frame finds the bar and the overlay in place.
        Ref<game::MPSliderHandler> gauge = root->AddComponent<game::MPSliderHandler>();
        gauge->m_bar = bar;
        gauge->m_overLay = overlay;
        return gauge;
    }
    static float BarY(const Ref<game::MPSliderHandler>& gauge)
    {
        return gauge->m_bar->get_transform()->get_localScale().y;
    }
    static bool Growing(const Ref<game::MPSliderHandler>& gauge)
    {
        return gauge->m_bar->GetComponent<game::MPBarHandler>()->get_isIncreaseRunning();
    }
};

TEST_F(MPGaugeTest, ASmallGainTweensAtTheGaugesSpeedALargerOneAtOne)
{
    std::vector<int> lengths;
    // The two gains sit on either side of the limit: 0.1 still counts as small, and 0.1001 is
    // already large.
    for (float gain : {0.1f, 0.1001f})
    {
        Ref<game::MPSliderHandler> gauge = Gauge();
        gauge->updateMP(gain);
        Step(2);
        ASSERT_TRUE(Growing(gauge)) << gain;
        // Counting starts two frames into the growth, once it is known to be running, so the
        // bounds below are loose and do not pin an exact length.
        lengths.push_back(FramesUntil([&] { return !Growing(gauge); }));
        EXPECT_NEAR(BarY(gauge), gain, 1e-4f);
    }
    // 0.1 at 0.15 a second takes about two thirds of a second; 0.1001 at 1 a tenth.
    EXPECT_GE(lengths[0], 10);
    EXPECT_LE(lengths[1], 4);
}

TEST_F(MPGaugeTest, ChangesPlayInCallOrderAndTheFullGlowEndsAtTheNextDecrease)
{
    Ref<game::MPSliderHandler> gauge = Gauge();
    gauge->updateMP(0.5f);
    // A decrease followed by the same value again. The decrease has to wait for the rise to 0.5,
    // and the repeated value must leave the queue without holding it up.
    gauge->updateMP(0.2f);
    gauge->updateMP(0.2f);
    std::vector<float> ys;
    for (int i = 0; i < 60; ++i)
    {
        Step();
        if (ys.empty() || std::fabs(ys.back() - BarY(gauge)) > 1e-4f)
            ys.push_back(BarY(gauge));
    }
    ASSERT_GE(ys.size(), 2u);
    // Heights are recorded when they change by more than 0.0001. The last two are 0.5 and 0.2, so
    // the rise finished first and the drop took a single frame, with nothing in between.
    EXPECT_NEAR(ys[ys.size() - 2], 0.5f, 1e-3f);
    EXPECT_NEAR(ys.back(), 0.2f, 1e-5f);
    EXPECT_TRUE(gauge->m_mainTask->get_isEmpty());

    gauge->updateMP(1.0f);
    gauge->onMPFull();
    // The rise from 0.2 to 1 is a gain of 0.8, above the limit, so it takes about 0.8 seconds at
    // speed 1. The looping glow starts after that, and these frames cover both.
    Step(40);
    ASSERT_TRUE(gauge->m_loopGlowTask->get_Running());
    gauge->updateMP(0.0f);
    Step(3);
    EXPECT_FLOAT_EQ(BarY(gauge), 0.01f);
    EXPECT_FALSE(gauge->m_loopGlowTask->get_Running());
    EXPECT_EQ(Logged("======kill looping glow======"), 1);
}

// ---- Pointers and pop-ups

class HudPartsTest : public HudFixture
{
};

TEST_F(HudPartsTest, TheProceedArrowFadesOutInHalfASecond)
{
    Ref<GameObject> arrow = Make("Arrow");
    Ref<game::UISprite> sprite = Make("Sprite", arrow)->AddComponent<game::UISprite>();
    Ref<game::PointingArrowAnimator> animator = arrow->AddComponent<game::PointingArrowAnimator>();
    // Long enough for the fade-in to finish, so that the fade-out starts from full alpha.
    Step(12);
    EXPECT_FLOAT_EQ(sprite->get_alpha(), 1.0f);
    Ref<Task> hide = Task::Create(Task::Host(animator), Task::Enumerator(animator->HideArrow()), true);
    // Seven frames in, the fade is still under way, and after four more it is over; together the
    // two checks bracket the half second.
    Step(7);
    EXPECT_TRUE(hide->get_Running());
    EXPECT_GT(sprite->get_alpha(), 0.0f);
    Step(4);
    EXPECT_FALSE(hide->get_Running());
    EXPECT_FLOAT_EQ(sprite->get_alpha(), 0.0f);
}

// The proceed arrow's fades run on the widgets' real-time tweens.
class ArrowFadeTest : public HudFixture
{
protected:
    void TearDown() override
    {
        // The time scale is global. Resetting it here and not in the test body restores it even
        // when a check fails, so later tests do not run with time stopped.
        VantaEngine::Time::set_timeScale(1.0f);
        HudFixture::TearDown();
    }
};

TEST_F(ArrowFadeTest, TheArrowFadesInEvenWhileTheBattleTimeStands)
{
    // Time stops before the arrow is created, so the whole fade-in happens at scale 0. An alpha
    // below 1 after one frame shows that there was a fade to finish.
    VantaEngine::Time::set_timeScale(0.0f);
    Ref<GameObject> arrow = Make("Arrow");
    Ref<game::UISprite> sprite = Make("Sprite", arrow)->AddComponent<game::UISprite>();
    arrow->AddComponent<game::PointingArrowAnimator>();
    Step(1);
    EXPECT_LT(sprite->get_alpha(), 1.0f);
    Step(12);
    EXPECT_FLOAT_EQ(sprite->get_alpha(), 1.0f);
}

TEST_F(HudPartsTest, BuffPopupsPlayInOrderAndTheSameKindCutsTheCurrentOne)
{
    Ref<GameObject> effect = Make("BuffEffect");
    Ref<game::UISprite> sprite = effect->AddComponent<game::UISprite>();
    Ref<game::BuffEffectHandler> handler = effect->AddComponent<game::BuffEffectHandler>();
    handler->m_sprite = sprite;
    handler->playEffect(game::Icon_Type::ATK_UP);
    handler->playEffect(game::Icon_Type::DEF_UP);
    handler->playEffect(game::Icon_Type::POISON_UP);
    std::vector<std::string> shown;
    for (int i = 0; i < 150; ++i)
    {
        // The name is read before the first step, so the first pop-up must have set its sprite
        // inside playEffect itself. The later kinds follow when the one before them ends.
        const std::string name = objrt::ToUtf8(sprite->get_spriteName());
        if (shown.empty() || shown.back() != name)
            shown.push_back(name);
        Step();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"overTimeEffectBig_1", "overTimeEffectBig_2", "overTimeEffectBig_20"}));
    EXPECT_FLOAT_EQ(sprite->get_alpha(), 0.0f);
    EXPECT_EQ(effect->get_transform()->get_localScale(), Vector3(2.0f, 2.0f, 1.0f));

    // The kind on screen again: the current pop-up ends at once.
    handler->playEffect(game::Icon_Type::STUN_UP);
    Step(3);
    handler->playEffect(game::Icon_Type::STUN_UP);
    int frames = 0;
    // The limit of 200 frames keeps a pop-up that does not end from hanging the test; it would
    // then fail the upper bound below.
    while (handler->m_mainTask->get_Running() && frames < 200)
    {
        Step();
        ++frames;
    }
    // One whole pop-up (1.6 s and a few frames), not two.
    EXPECT_LT(frames, 45);
    EXPECT_GT(frames, 30);
}
}
}

namespace hud_test
{
namespace
{
TEST_F(HudPartsTest, TheHpBarsBadgeNamesTheElement)
{
    Ref<GameObject> bar = Make("HPBar");
    Ref<game::HpBarHandler> handler = bar->AddComponent<game::HpBarHandler>();
    handler->m_elementTypeSprite = Make("Badge", bar)->AddComponent<game::UISlicedSprite>();
    const std::pair<game::ELEMENT_TYPE, const char*> cases[] = {
        {game::ELEMENT_TYPE::EARTH, "element_nature"}, {game::ELEMENT_TYPE::AIR, "element_air"},
        {game::ELEMENT_TYPE::FIRE, "element_fire"},    {game::ELEMENT_TYPE::WATER, "element_water"},
        {game::ELEMENT_TYPE::DARK, "element_dark"},    {game::ELEMENT_TYPE::LIGHT, "element_light"},
        {game::ELEMENT_TYPE::NONE, "element_dark"},    {game::ELEMENT_TYPE::ALL_ELEMENT, "element_dark"},
    };
    for (const auto& [element, sprite] : cases)
    {
        // One handler serves all the cases, each overwriting the sprite of the one before. EARTH
        // uses the nature sprite, while NONE and ALL_ELEMENT fall back to the dark one.
        handler->updateSprite(element);
        EXPECT_EQ(objrt::ToUtf8(handler->m_elementTypeSprite->get_spriteName()), sprite)
            << static_cast<int32_t>(element);
    }
    handler->disableHPOnly();
    EXPECT_FALSE(handler->m_elementTypeSprite->get_gameObject()->get_activeSelf());
}
}
}

namespace hud_test
{
namespace
{
TEST_F(HudPartsTest, TheComboIndicatorShowsOneIconPerOrderInACentredRow)
{
    Ref<game::BattleMenuHandler> hud = BuildHud(3);
    Ref<game::ComboIndicatorHandler> indicator = hud->get_comboIndicator();
    auto row = [&] {
        std::vector<std::string> icons;
        // Icons are read in list order, which need not be the order of selection, and free ones
        // are skipped. An entry holds the order number, the sprite and the x position cut to a
        // whole number.
        for (Ref<GameObject> icon : *indicator->m_comboIndicationList)
            if (icon->get_activeSelf())
                icons.push_back(std::to_string(icon->GetComponent<game::ElementIconHandler>()->get_index()) + " " +
                                objrt::ToUtf8(icon->GetComponent<game::UISprite>()->get_spriteName()) + " " +
                                std::to_string(static_cast<int>(icon->get_transform()->get_localPosition().x)));
        return icons;
    };
    indicator->onComboUnitSelected(game::ELEMENT_TYPE::FIRE, 1);
    EXPECT_EQ(row(), (std::vector<std::string>{"1 element_fire 0"}));
    indicator->onComboUnitSelected(game::ELEMENT_TYPE::NONE, 2);
    // Order 2 is already taken by the pick before it, so this call changes nothing and the dark
    // icon stays. Neighbours are 76 apart around the centre: two icons stand at -38 and 38, three
    // at -76, 0 and 76.
    indicator->onComboUnitSelected(game::ELEMENT_TYPE::WATER, 2);
    EXPECT_EQ(row(), (std::vector<std::string>{"1 element_fire -38", "2 element_dark 38"}));
    indicator->onComboUnitSelected(game::ELEMENT_TYPE::ALL_ELEMENT, 3);
    EXPECT_EQ(row(), (std::vector<std::string>{"1 element_fire -76", "2 element_dark 0", "3 element_dark 76"}));
    // Every icon in use: a further order shows nothing.
    indicator->onComboUnitSelected(game::ELEMENT_TYPE::EARTH, 4);
    EXPECT_EQ(row().size(), 3u);
    // The middle one goes: the later order moves down, the next pick takes the free icon.
    indicator->onComboUnitUnSelected(2);
    EXPECT_EQ(row(), (std::vector<std::string>{"1 element_fire -38", "2 element_dark 38"}));
    indicator->onComboUnitSelected(game::ELEMENT_TYPE::EARTH, 3);
    // The new pick reuses the freed middle icon, so order 3 stands between 1 and 2. Positions
    // follow the place in the list, not the order number.
    EXPECT_EQ(row(), (std::vector<std::string>{"1 element_fire -76", "3 element_nature 0", "2 element_dark 76"}));
    indicator->clearIndicator();
    EXPECT_TRUE(row().empty());
}

TEST_F(HudPartsTest, ThePortraitIconShowsStunAndSilenceInTurn)
{
    Ref<GameObject> manager = Quest(1);
    Step();
    Ref<GameObject> unit = Unit(manager, 0, game::ELEMENT_TYPE::FIRE);
    Ref<game::BattleUnitData> data = DataOf(unit);
    Ref<GameObject> iconObject = Make("StatusIcon");
    Ref<game::UISprite> sprite = iconObject->AddComponent<game::UISprite>();
    // The handler has an object of its own, so hiding the icon object does not switch the handler
    // off and it can show the icon again.
    Ref<game::PotraitStatusIconHandler> icon = Make("Status")->AddComponent<game::PotraitStatusIconHandler>();
    icon->m_sprite = sprite;
    icon->m_stayDuration = 0.5f;
    data->addStatusOverTime<game::StunGroup>(objrt::New<game::OverTimeEffectData>(Ref<game::SkillProcess>(nullptr), 3));
    data->addStatusOverTime<game::SilenceGroup>(
        objrt::New<game::OverTimeEffectData>(Ref<game::SkillProcess>(nullptr), 3));
    icon->init(Ref<VE::Component>(data));
    std::vector<std::string> shown;
    for (int i = 0; i < 40; ++i)
    {
        // A hidden icon is recorded as an entry of its own. The first three entries being sprite
        // names therefore shows that the statuses change over without a gap.
        const std::string name = iconObject->get_activeSelf() ? objrt::ToUtf8(sprite->get_spriteName()) : "hidden";
        if (shown.empty() || shown.back() != name)
            shown.push_back(name);
        Step();
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "stun_on_portrait");
    EXPECT_EQ(shown[1], "silenced_on_portrait");
    EXPECT_EQ(shown[2], "stun_on_portrait");
    data->getStatusOverTimeGroup<game::StunGroup>()->removeAll();
    data->getStatusOverTimeGroup<game::SilenceGroup>()->removeAll();
    // Covers the half-second stay of whichever status was on screen when both were removed; after
    // it the icon must be hidden and not left on its last sprite.
    Step(14);
    EXPECT_FALSE(iconObject->get_activeSelf());
}
}
}

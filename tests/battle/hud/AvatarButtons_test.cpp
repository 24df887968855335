// The avatar row of the battle HUD and the states of its buttons: building and
// laying out the row, combo numbering, the select, void-click, knock-out and
// exit transitions, cool-downs with their flash, pause, the arena idle state,
// taps and swipes, the MP gauge and the buff icons.
#include "tests/battle/hud/HudTestSupport.h"

#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/MorvaUtility.h"

#include <cmath>

namespace hud_test
{
namespace
{
using Button = Ref<game::PlayerAvatarPushButtonHandler>;

// Row builds a HUD, its units and their buttons; the tests then send events to a button, the HUD
// or a unit's data and step frames. Slot and list position differ: after Row({0, 2}), UnitAt(1) is
// the unit of slot 2, while the HUD's button lookups take the slot itself.
class AvatarRowTest : public HudFixture
{
protected:
    // The HUD with idle buttons for the flow demo's elements at the slots.
    Ref<game::BattleMenuHandler> Row(std::vector<int32_t> slots)
    {
        Ref<GameObject> manager = Quest();
        Ref<game::BattleMenuHandler> hud = BuildHud();
        Step();
        // Indexed by slot, so a slot passed to Row must lie between 0 and 5. FIRE stands at both 0
        // and 3.
        static const game::ELEMENT_TYPE kElements[] = {game::ELEMENT_TYPE::FIRE, game::ELEMENT_TYPE::WATER,
                                                       game::ELEMENT_TYPE::EARTH, game::ELEMENT_TYPE::FIRE,
                                                       game::ELEMENT_TYPE::AIR, game::ELEMENT_TYPE::LIGHT};
        Ref<game::BattleMenuHandler::Units> units = objrt::New<game::BattleMenuHandler::Units>();
        for (int32_t slot : slots)
            units->Add(Unit(manager, slot, kElements[slot]));
        // The list outlives this call through the handle, which UnitAt reads later. A second Row
        // in the same test replaces it, so UnitAt then means the newest row.
        m_unitsHandle = objrt::Handle<game::BattleMenuHandler::Units>(units);
        EnterBattle(hud, units);
        return hud;
    }
    void TearDown() override
    {
        // Released before the base fixture takes down the objects the list refers to.
        m_unitsHandle.Reset();
        HudFixture::TearDown();
    }
    Ref<GameObject> Manager() { return m_quest.Target(); }
    Ref<game::BattleMenuHandler::Units> Units() { return m_unitsHandle.Target(); }
    // Takes a position in the list given to Row, not a slot.
    Ref<GameObject> UnitAt(int32_t i) { return Units()->get_Item(i); }
    objrt::Handle<game::BattleMenuHandler::Units> m_unitsHandle;
};

// Positions depend on the order of the units, not on the slot numbers: slots 1, 2 and 4 stand as
// close together as three neighbouring ones would.
TEST_F(AvatarRowTest, ButtonsAreNamedBySlotAndLaidOutRightToLeft)
{
    struct Case
    {
        std::vector<int32_t> slots;
        std::vector<float> x;  // by slot, in the order given
    };
    // Distance between the centres of two neighbours: one button and one gap of 17. With a button
    // width of 60, for example, step is 77 and three is 214, which puts the centres at 107 - 30 =
    // 77, 0 and -77.
    const float step = kButtonWidth + 17.0f;
    const float three = 3 * kButtonWidth + 2 * 17.0f;
    for (const Case& c : {Case{{1, 2, 4}, {three / 2 - 30, three / 2 - 30 - step, three / 2 - 30 - 2 * step}},
                          Case{{3}, {0.0f}}})
    {
        Ref<game::BattleMenuHandler> hud = Row(c.slots);
        // A row of n buttons has n - 1 gaps, so a single button adds none and the background is
        // just the button plus its margin of 13.
        const float width = c.slots.size() * kButtonWidth + (c.slots.size() - 1) * 17.0f;
        for (size_t i = 0; i < c.slots.size(); ++i)
        {
            Ref<GameObject> button = hud->getPlayerAvatarButton(c.slots[i]);
            ASSERT_TRUE(Alive(button)) << c.slots[i];
            EXPECT_EQ(objrt::ToUtf8(button->get_name()), std::to_string(c.slots[i]));
            const Vector3 at = button->get_transform()->get_localPosition();
            EXPECT_NEAR(at.x, c.x[i], 1e-3f) << c.slots[i];
            EXPECT_FLOAT_EQ(at.y, 60.0f);
            // Depth follows the order in the row: 0, -10, -20 for three buttons, whatever their
            // slots.
            EXPECT_FLOAT_EQ(at.z, -10.0f * i);
        }
        EXPECT_NEAR(hud->m_slotButtonBackGround->get_transform()->get_localScale().x, width + 13.0f, 1e-3f);
        EXPECT_FLOAT_EQ(hud->m_slotButtonBackGround->get_transform()->get_localScale().y, 48.0f);
        // Neither case fills slot 0, so both queries must answer false for a slot without a
        // button.
        EXPECT_FALSE(hud->isValidFormationID(0));
        EXPECT_FALSE(hud->isUnderCooldown(0));
        // The HUD is removed before the next case builds its own, so that two rows never exist
        // side by side.
        VE::Object::DestroyImmediate(Ref<VE::Object>(hud->get_gameObject()));
        Step();
    }
}

// Numbers follow the order of picking, not the slot: slot 3 is picked first and shows 1, slot 0
// shows 2.
TEST_F(AvatarRowTest, ComboOrdersAreNumberedAndASingleCancelClosesTheGap)
{
    Ref<game::BattleMenuHandler> hud = Row({0, 3, 5});
    hud->selectPlayerAvatar(3, 1);
    hud->selectPlayerAvatar(0, 2);
    hud->selectPlayerAvatar(5, 3);
    Step(8);
    EXPECT_EQ(LabelText(hud->getPlayerAvatarPushButtonHandler(3)), "1");
    EXPECT_EQ(LabelText(hud->getPlayerAvatarPushButtonHandler(0)), "2");
    EXPECT_EQ(LabelText(hud->getPlayerAvatarPushButtonHandler(5)), "3");
    Ref<game::ComboIndicatorHandler> indicator = hud->get_comboIndicator();
    // The indicator's list can hold icons that are switched off, so only active ones count. The
    // result keeps the order of the list, which checks the sequence as well as the numbers.
    auto shown = [&] {
        std::vector<int32_t> orders;
        for (Ref<GameObject> icon : *indicator->m_comboIndicationList)
            if (icon->get_activeSelf())
                orders.push_back(icon->GetComponent<game::ElementIconHandler>()->get_index());
        return orders;
    };
    EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2, 3}));
    ASSERT_TRUE(In<game::AvatarSelectedStateTask>(hud->getPlayerAvatarPushButtonHandler(0)));
    EXPECT_TRUE(hud->canCancelSelectedAvatar(0));

    // Slot 0 held order 2, so order 3 moves down to 2 and order 1 stays. Labels and indicator are
    // read with no frame in between: the renumbering must be done when the call returns, while the
    // cancelled button needs further frames to reach its idle state.
    hud->onCancelCombo(List({UnitAt(0)}));
    EXPECT_EQ(LabelText(hud->getPlayerAvatarPushButtonHandler(5)), "2");
    EXPECT_EQ(LabelText(hud->getPlayerAvatarPushButtonHandler(3)), "1");
    EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2}));
    // The row of two is centred: interval 5 puts its icons at -38 and 38.
    std::vector<float> xs;
    for (Ref<GameObject> icon : *indicator->m_comboIndicationList)
        if (icon->get_activeSelf())
            xs.push_back(icon->get_transform()->get_localPosition().x);
    EXPECT_EQ(xs, (std::vector<float>{-38.0f, 38.0f}));
    Step(12);
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(hud->getPlayerAvatarPushButtonHandler(0)));
    EXPECT_EQ(LabelText(hud->getPlayerAvatarPushButtonHandler(0)), "");

    // Two at once: both unselected, the third pick keeps its number.
    hud->selectPlayerAvatar(0, 3);
    // Slot 0 is back in the combo with order 3, behind slot 3 with 1 and slot 5 with 2.
    Step(8);
    // These are the units of slots 3 and 5. Unlike the single cancel above, cancelling both does
    // not renumber: slot 0 keeps 3 although orders 1 and 2 are now free.
    hud->onCancelCombo(List({UnitAt(1), UnitAt(2)}));
    EXPECT_EQ(LabelText(hud->getPlayerAvatarPushButtonHandler(0)), "3");
    Step(12);
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(hud->getPlayerAvatarPushButtonHandler(3)));
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(hud->getPlayerAvatarPushButtonHandler(5)));
}

// No frame passes between the two calls, so they must cancel each other out without any transition
// starting.
TEST_F(AvatarRowTest, SelectAndUnselectInOneFrameKeepTheIdleState)
{
    Ref<game::BattleMenuHandler> hud = Row({0});
    Button button = hud->getPlayerAvatarPushButtonHandler(0);
    ASSERT_TRUE(In<game::AvatarUnSelectedStateTask>(button));
    Ref<game::AvatarStateTask> idle = button->get_currentStateTask();
    button->select(1);
    button->unSelect();
    EXPECT_TRUE(ColliderOn(button));
    Step(10);
    // Compares the objects, not their types: leaving idle and coming back to a new idle state
    // would fail here.
    EXPECT_EQ(button->get_currentStateTask().Raw(), idle.Raw());
    EXPECT_TRUE(ColliderOn(button));
}

// Each case lists the states a button passes through after an event, and the colour its running
// transition is heading for. A knock-out or an exit does not cut the selection short: the button
// still runs the unselect transition and only then settles in the state of the event.
TEST_F(AvatarRowTest, TransitionsFollowTheirEvents)
{
    const VE::Color white(1, 1, 1, 1);
    const VE::Color dim = game::MorvaConstant::S().PLAYER_AVATAR_DISABLE_COLOR;
    struct Case
    {
        const char* what;
        void (*event)(const Button&);
        // Class names in the order seen, starting with the transition that runs when the recording
        // begins.
        std::vector<std::string> states;
        // Colour expected on the transition that is current right after the event, before the
        // button settles.
        VE::Color target;
    };
    const Case cases[] = {
        {"void click", [](const Button& b) { b->onVoidClick(); },
         {"AvatarSelectTransStateTask", "AvatarUnSelectTransStateTask", "AvatarUnSelectedStateTask"}, white},
        {"knock-out while selecting", [](const Button& b) { b->onPlayerKO(); },
         {"AvatarSelectTransStateTask", "AvatarUnSelectTransStateTask", "AvatarKOStateTask"}, dim},
        {"exit while selecting", [](const Button& b) { b->onExitBattle(); },
         {"AvatarSelectTransStateTask", "AvatarUnSelectTransStateTask", "AvatarExitBattleStateTask"}, white},
    };
    for (const Case& c : cases)
    {
        Ref<game::BattleMenuHandler> hud = Row({2});
        Button button = hud->getPlayerAvatarPushButtonHandler(2);
        ASSERT_TRUE(In<game::AvatarUnSelectedStateTask>(button)) << c.what;
        // A void click starts from idle and needs one frame until its transition is the current
        // state. The other two events must arrive in the middle of a selection, so that is started
        // first.
        if (std::string(c.what) == "void click")
        {
            button->onVoidClick();
            Step();
        }
        else
        {
            button->select(1);
            // Two frames are enough to enter the select transition and too few to finish it, as
            // the next line makes sure.
            Step(2);
            ASSERT_TRUE(In<game::AvatarSelectTransStateTask>(button)) << c.what;
            c.event(button);
        }
        // After a knock-out or an exit no frame has passed, so this is still the select
        // transition. The knock-out must already have changed its target to the dim colour.
        Ref<game::AvatarTransStateTask> trans = button->get_currentStateTask().As<game::AvatarTransStateTask>();
        ASSERT_TRUE(trans) << c.what;
        EXPECT_EQ(trans->m_targetColor, c.target) << c.what;
        EXPECT_FALSE(ColliderOn(button)) << c.what;
        // Thirty frames cover both transitions and the arrival in the last state, which must then
        // hold until the end.
        std::vector<std::string> seen = States(button, 30);
        EXPECT_EQ(seen, c.states) << c.what;
        if (std::string(c.what) == "void click")
        {
            EXPECT_EQ(button->get_playerPortraitTexture()->get_color(), white);
        }
        VE::Object::DestroyImmediate(Ref<VE::Object>(hud->get_gameObject()));
        Step();
    }
}

// Follows one cool-down from full mask to flash and end event, then a second one broken off by a
// knock-out. The button leaves the selected state while the cool-down is still running, so the two
// have to be watched separately.
TEST_F(AvatarRowTest, ACooldownCountsDownFlashesAndReportsItsEnd)
{
    Ref<game::BattleMenuHandler> hud = Row({1});
    Button button = hud->getPlayerAvatarPushButtonHandler(1);
    int32_t finishedCount = 0;
    // The delegate's lambda captures nothing and reaches the local counter through this static
    // pointer. The pointer is good only while the test body runs.
    static int32_t* s_count = nullptr;
    s_count = &finishedCount;
    Ref<UlviAction> onFinished =
        objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>>) { ++*s_count; });
    // The event belongs to the class, not to this button, so the handler stays registered until it
    // is removed at the end of the test.
    game::PlayerAvatarPushButtonHandler::add_onCooldownFinished(onFinished);
    button->select(1);
    (FramesUntil([&] { return In<game::AvatarSelectedStateTask>(button); }));
    ASSERT_TRUE(In<game::AvatarSelectedStateTask>(button));
    EXPECT_FALSE(hud->isUnderCooldown(1));
    button->startCoolDown(2.0f);
    ASSERT_TRUE(button->isUnderCooldown());
    Ref<game::UIFilledSprite> mask = button->get_cooldownMaskSprite();
    std::vector<float> fills;
    float maxFlash = 0.0f;
    int frames = 0;
    // Each pass samples before it steps, so fills[0] is the mask as startCoolDown left it and
    // fills[1] is one frame later. Samples are taken only while the mask is active; the rest of
    // the 80 frames leaves time for the flash.
    while (frames < 80)
    {
        if (mask->get_gameObject()->get_activeSelf())
            fills.push_back(mask->get_fillAmount());
        // The flash rises and falls within the loop, so its peak is kept; the alpha after the loop
        // is 0 again.
        maxFlash = std::max(maxFlash, button->get_flashOverlay()->get_alpha());
        Step();
        ++frames;
    }
    // A frame takes 0.025 off the mask, which is 0.05 of the 2 seconds. The full mask therefore
    // lasts 1 / 0.025 = 40 frames, and after 20 of them it stands at 0.5.
    ASSERT_GE(fills.size(), 40u);
    EXPECT_FLOAT_EQ(fills[0], 1.0f);
    EXPECT_NEAR(fills[0] - fills[1], 0.025f, 1e-4f);
    EXPECT_NEAR(fills[20], 0.5f, 1e-3f);
    EXPECT_FALSE(mask->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(button->isUnderCooldown());
    EXPECT_EQ(finishedCount, 1);
    EXPECT_GT(maxFlash, 0.8f);
    EXPECT_FLOAT_EQ(button->get_flashOverlay()->get_alpha(), 0.0f);
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(button));
    EXPECT_TRUE(ColliderOn(button));
    // The end of the cool-down must lift the swipe-only restriction, or the idle button would go
    // on ignoring taps.
    EXPECT_FALSE(button->m_swipeOnly);

    // A knock-out during the next cool-down: mask gone at once, no flash, no event.
    button->select(1);
    (FramesUntil([&] { return In<game::AvatarSelectedStateTask>(button); }));
    button->startCoolDown(2.0f);
    // Waits for the button to be idle again while the cool-down still runs, the one situation in
    // which idle means swipes only.
    FramesUntil([&] { return In<game::AvatarUnSelectedStateTask>(button); });
    Step();
    // Idle under a cool-down: swipes only.
    EXPECT_TRUE(button->m_swipeOnly);
    EXPECT_TRUE(ColliderOn(button));
    button->onPlayerKO();
    Step(2);
    EXPECT_FALSE(mask->get_gameObject()->get_activeSelf());
    float flash = 0.0f;
    // Looks for a flash over 20 frames, since one that started late would be missed by a single
    // reading.
    for (int i = 0; i < 20; ++i)
    {
        flash = std::max(flash, button->get_flashOverlay()->get_alpha());
        Step();
    }
    EXPECT_FLOAT_EQ(flash, 0.0f);
    // Still the one report from the first cool-down: the one broken off adds none.
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(In<game::AvatarKOStateTask>(button));
    EXPECT_EQ(button->get_playerPortraitTexture()->get_shader().Raw(), GreyShader().Raw());
    // Needed before finishedCount goes out of scope, because a later cool-down of any button would
    // otherwise write through s_count.
    game::PlayerAvatarPushButtonHandler::remove_onCooldownFinished(onFinished);
}

TEST_F(AvatarRowTest, ACooldownStartedWhilePausedWaitsForTheResume)
{
    Ref<game::BattleMenuHandler> hud = Row({0, 1});
    Button button = hud->getPlayerAvatarPushButtonHandler(0);
    button->select(1);
    (FramesUntil([&] { return In<game::AvatarSelectedStateTask>(button); }));
    // Paused before the cool-down starts: the new task has to take over the pause already in
    // force.
    hud->pauseAllAvatar(true);
    // The cool-down task starts paused, as does the state list.
    button->startCoolDown(1.0f);
    Ref<game::UIFilledSprite> mask = button->get_cooldownMaskSprite();
    // At 0.05 seconds a frame, a running cool-down of 1 second would have lost half its mask by
    // now.
    Step(10);
    EXPECT_FLOAT_EQ(mask->get_fillAmount(), 1.0f);
    EXPECT_FALSE(In<game::AvatarUnSelectedStateTask>(button));
    hud->pauseAllAvatar(false);
    // Five frames make about a quarter of the second, enough to see the mask move and too little
    // to end the cool-down.
    Step(5);
    EXPECT_LT(mask->get_fillAmount(), 1.0f);
    EXPECT_TRUE(hud->isUnderCooldown(0));
    // A cool-down belongs to one slot; being paused and resumed together does not spread it to the
    // neighbour.
    EXPECT_FALSE(hud->isUnderCooldown(1));
}

// The flow is started on an idle button and must wait: five frames bring no cool-down, and it
// begins only after the selection.
TEST_F(AvatarRowTest, TheHudStartsACooldownOnceTheButtonIsSelected)
{
    Ref<game::BattleMenuHandler> hud = Row({4});
    Button button = hud->getPlayerAvatarPushButtonHandler(4);
    hud->StartCoroutine(hud->startAvatarCoolDownFlow(UnitAt(0), 1.0f));
    Step(5);
    EXPECT_FALSE(button->isUnderCooldown());
    button->select(1);
    (FramesUntil([&] { return button->isUnderCooldown(); }, 40));
    EXPECT_TRUE(button->isUnderCooldown());
}

// Disabling is announced to the button, recovery is not: the disabled state has to notice from the
// unit's data that the stun is over.
TEST_F(AvatarRowTest, AStunnedUnitReturnsToIdleByItself)
{
    Ref<game::BattleMenuHandler> hud = Row({0});
    Button button = hud->getPlayerAvatarPushButtonHandler(0);
    Ref<game::BattleUnitData> data = DataOf(UnitAt(0));
    data->addStatusOverTime<game::StunGroup>(objrt::New<game::OverTimeEffectData>(Ref<game::SkillProcess>(nullptr), 3));
    ASSERT_TRUE(data->get_isStunned());
    button->onPlayerDisabled();
    Step(3);
    EXPECT_TRUE(In<game::AvatarDisabledStateTask>(button));
    EXPECT_EQ(button->get_playerPortraitTexture()->get_shader().Raw(), GreyShader().Raw());
    EXPECT_FALSE(ColliderOn(button));
    // Only the data changes here and no method of the button is called, so the return to idle is
    // the state's own doing.
    data->getStatusOverTimeGroup<game::StunGroup>()->removeAll();
    Step(3);
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(button));
    EXPECT_TRUE(ColliderOn(button));
}

// The states run on the battle service, which outlives the battle's scene: a waiting state
// (idle, knocked out, out of the battle) ends once its button is gone, instead of looping on
// a destroyed button and keeping the battle's data alive after every battle.
TEST_F(AvatarRowTest, AWaitingStateEndsWhenItsButtonIsGone)
{
    struct Case
    {
        const char* what;
        void (*event)(const Button&);
    };
    const Case cases[] = {
        {"idle", [](const Button&) {}},
        {"knocked out", [](const Button& b) { b->onPlayerKO(); }},
        {"out of the battle", [](const Button& b) { b->onExitBattle(); }},
    };
    for (const Case& c : cases)
    {
        Ref<game::BattleMenuHandler> hud = Row({1});
        Button button = hud->getPlayerAvatarPushButtonHandler(1);
        c.event(button);
        // Long enough for each event to be carried through, so that the button rests in a waiting
        // state.
        Step(30);
        // Kept by the test, so the state can still be asked after its button is destroyed.
        Ref<game::AvatarStateTask> state = button->get_currentStateTask();
        ASSERT_TRUE(state && state.As<game::AvatarWaitingStateTask>()) << c.what;
        // The state has to be running first, or the check after the destruction would pass without
        // showing anything.
        ASSERT_TRUE(state->get_Running()) << c.what;
        VE::Object::DestroyImmediate(Ref<VE::Object>(hud->get_gameObject()));
        Step(3);
        EXPECT_FALSE(state->get_Running()) << c.what;
    }
}

// Here the buttons are set up without Row, since initPVP has to put the button into the arena idle
// state. The revival does not restore that state: the unit comes back to
// AvatarUnSelectedStateTask, the idle of the quest.
TEST_F(AvatarRowTest, AnArenaButtonIsSwipeOnlyAndARevivedUnitGoesToTheQuestIdle)
{
    // The result is not needed here; Manager() fetches the same object below.
    Quest();
    Ref<game::BattleMenuHandler> hud = BuildHud();
    Step();
    Ref<GameObject> unit = Unit(Manager(), 0, game::ELEMENT_TYPE::FIRE);
    hud->initPlayerAvatars(List({unit}));
    Button button = hud->getPlayerAvatarPushButtonHandler(0);
    button->initPVP(DataOf(unit), hud->m_avatarScaleInfo, game::HashTween::EaseType::easeOutElastic);
    Step(2);
    EXPECT_TRUE(In<game::AvatarPVPUnSelectedStateTask>(button));
    EXPECT_TRUE(button->m_swipeOnly);
    EXPECT_TRUE(ColliderOn(button));
    button->onPlayerKO();
    Step(3);
    EXPECT_TRUE(In<game::AvatarKOStateTask>(button));
    EXPECT_TRUE(button->get_deathAnimationObj()->get_activeSelf());
    button->onPlayerRevive();
    Step(3);
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(button));
    EXPECT_FALSE(button->get_deathAnimationObj()->get_activeSelf());
    EXPECT_EQ(button->get_playerPortraitTexture()->get_shader().Raw(), NormalShader().Raw());
}

// The quest controller reports knock-outs and revivals to the HUD by unit; the HUD
// hands them to the button of the unit's slot.
TEST_F(AvatarRowTest, TheHudTakesAKnockOutAndARevivalToTheButtonOfTheUnitsSlot)
{
    Ref<game::BattleMenuHandler> hud = Row({0, 2});
    Button knocked = hud->getPlayerAvatarPushButtonHandler(2);
    Button other = hud->getPlayerAvatarPushButtonHandler(0);
    // Position 1 in the list is the unit of slot 2, so the button of slot 2 must react and that of
    // slot 0 must not.
    hud->onPlayerKO(UnitAt(1));
    Step(3);
    EXPECT_TRUE(In<game::AvatarKOStateTask>(knocked)) << StateName(knocked);
    EXPECT_TRUE(knocked->get_deathAnimationObj()->get_activeSelf());
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(other)) << StateName(other);
    // A unit of a slot without a button, or none at all, changes nothing.
    hud->onPlayerKO(Unit(Manager(), 4, game::ELEMENT_TYPE::AIR));
    hud->onPlayerKO(nullptr);
    Step(3);
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(other)) << StateName(other);
    hud->onPlayerRevive(UnitAt(1));
    Step(3);
    EXPECT_TRUE(In<game::AvatarUnSelectedStateTask>(knocked)) << StateName(knocked);
    EXPECT_FALSE(knocked->get_deathAnimationObj()->get_activeSelf());
    EXPECT_TRUE(ColliderOn(knocked));
}

// Buttons are looked up by slot when an event arrives, not bound to a unit once and for all. The
// test swaps, destroys and removes the entry of slot 0 and watches which slider moves.
TEST_F(AvatarRowTest, AUnitsEventsReachTheButtonNowInItsSlot)
{
    Ref<game::BattleMenuHandler> hud = Row({0, 2});
    Button first = hud->getPlayerAvatarPushButtonHandler(0);
    Button third = hud->getPlayerAvatarPushButtonHandler(2);
    Ref<game::BattleUnitData> data = DataOf(UnitAt(0));
    Ref<game::BattleUnitData> thirdData = DataOf(UnitAt(1));
    data->setHP(data->get_maxHp() / 2);
    EXPECT_NEAR(first->m_hpSlider->get_sliderValue(), 0.5f, 0.01f);
    // Slot 0 now holds the third button: the slot's events update that button, which
    // shows its own unit (a quarter of its HP, set without an event).
    hud->m_buttons->set_Item(0, third->get_gameObject());
    // Written straight to the field so that no event refreshes the slider. The third button can
    // then show 0.25 only because of the event of slot 0's unit on the next line.
    thirdData->m_HP = thirdData->get_maxHp() / 4;
    data->setHP(data->get_maxHp());
    EXPECT_NEAR(third->m_hpSlider->get_sliderValue(), 0.25f, 0.01f);
    // This button left the slot, so it still shows the half from before, although its unit is back
    // at full HP.
    EXPECT_NEAR(first->m_hpSlider->get_sliderValue(), 0.5f, 0.01f);
    // The button destroyed, or the slot emptied, the slot's events reach no button.
    VE::Object::DestroyImmediate(Ref<VE::Object>(third->get_gameObject()));
    // The entry is still in the map but its object is destroyed, and the lookup has to treat that
    // like an empty slot.
    EXPECT_FALSE(hud->getPlayerAvatarPushButtonHandler(0));
    // Both events now find a destroyed button and must pass without touching it.
    data->setHP(1);
    data->setMP(1);
    hud->m_buttons->set_Item(0, first->get_gameObject());
    EXPECT_EQ(hud->getPlayerAvatarPushButtonHandler(0).Get(), first.Get());
    hud->m_buttons->Remove(0);
    EXPECT_FALSE(hud->getPlayerAvatarPushButtonHandler(0));
    data->setHP(data->get_maxHp());
    // Neither the drop to 1 nor the refill has reached this button: at the time of each event the
    // slot held a destroyed button or none.
    EXPECT_NEAR(first->m_hpSlider->get_sliderValue(), 0.5f, 0.01f);
}

// Each case plays one press from touch to release and compares the events reported. A press gives
// a tap, a swipe or nothing, never both.
TEST_F(AvatarRowTest, PressesBecomeTapsOrSwipes)
{
    Ref<game::BattleMenuHandler> hud = Row({0});
    Button button = hud->getPlayerAvatarPushButtonHandler(0);
    static std::vector<std::string>* s_events = nullptr;
    std::vector<std::string> events;
    s_events = &events;
    Ref<UlviAction> pressed = objrt::NewDelegate<UlviAction>(
        [](Ref<objrt::Array<Ref<System::Object>>>) { s_events->push_back("pressed"); });
    Ref<UlviAction> swiped = objrt::NewDelegate<UlviAction>(
        [](Ref<objrt::Array<Ref<System::Object>>>) { s_events->push_back("swipe"); });
    game::PlayerAvatarPushButtonHandler::add_onPressed(pressed);
    game::PlayerAvatarPushButtonHandler::add_onSwipUp(swiped);
    struct Case
    {
        const char* what;
        bool swipeOnly;
        std::vector<float> drags;
        bool click;
        std::vector<std::string> expected;
    };
    // Read from the button, so the cases keep to the limit if the threshold changes.
    const float t = button->m_dragThredhold;
    // A drag of exactly t already counts as a swipe and swallows the click that follows. Going
    // down by t and then up by 2t also ends at t, yet reports nothing: the downward start spoils
    // the press.
    const Case cases[] = {
        {"tap", false, {}, true, {"pressed"}},
        {"swipe at the threshold", false, {t}, true, {"swipe"}},
        {"smaller swipe", false, {t - 0.5f}, false, {}},
        {"downward then up", false, {-t, 2 * t}, false, {}},
        {"swipe-only tap", true, {}, true, {}},
        {"swipe-only swipe", true, {2 * t}, false, {"swipe"}},
    };
    for (const Case& c : cases)
    {
        events.clear();
        // The argument is the reverse of the case's flag: enableSwipe(false) gives the swipe-only
        // mode, in which a plain tap reports nothing.
        button->enableSwipe(!c.swipeOnly);
        button->OnPress(true);
        for (float dy : c.drags)
            button->OnDrag(VE::Vector2(0.0f, dy));
        if (c.click)
            button->OnClick();
        button->OnPress(false);
        Step(3);
        EXPECT_EQ(events, c.expected) << c.what;
    }
    // The events belong to the class and the handlers write to a local vector, so both must be
    // removed before the test ends.
    game::PlayerAvatarPushButtonHandler::remove_onPressed(pressed);
    game::PlayerAvatarPushButtonHandler::remove_onSwipUp(swiped);
}

TEST_F(AvatarRowTest, TheMpGaugeShowsTheSwipeArrowOnlyWhenFull)
{
    Ref<game::BattleMenuHandler> hud = Row({0});
    Button button = hud->getPlayerAvatarPushButtonHandler(0);
    Ref<game::BattleUnitData> data = DataOf(UnitAt(0));
    Ref<game::UISlicedSprite> arrow = button->m_swipIndicator->GetComponent<game::UISlicedSprite>();
    data->setMP(data->get_maxMP());
    EXPECT_FLOAT_EQ(button->get_mpSlider()->get_sliderValue(), 1.0f);
    EXPECT_TRUE(button->m_maxMpBar->get_activeSelf());
    EXPECT_TRUE(arrow->get_enabled());
    // One point short of full is enough to take away both the full bar and the arrow.
    data->setMP(data->get_maxMP() - 1);
    EXPECT_FALSE(button->m_maxMpBar->get_activeSelf());
    EXPECT_FALSE(arrow->get_enabled());
    // A knocked-out unit's gauge stays as it is.
    const float before = button->get_mpSlider()->get_sliderValue();
    // The unit has to be knocked out before its MP changes; from then on setMP(0) must leave the
    // gauge at its last value.
    data->setHP(0);
    ASSERT_TRUE(data->get_isKOed());
    data->setMP(0);
    EXPECT_FLOAT_EQ(button->get_mpSlider()->get_sliderValue(), before);
    // HP events of an opponent reach no button.
    Ref<GameObject> opponent = UnitsOf(Manager())->MakeUnit(game::UNIT_SIDE::OPPONENT, 0, 500, 0, 10, 10, 7);
    // Read after the opponent is made, so that only its setHP below could move the slider.
    const float hp = button->m_hpSlider->get_sliderValue();
    DataOf(opponent)->setHP(100);
    EXPECT_FLOAT_EQ(button->m_hpSlider->get_sliderValue(), hp);
}

// The gauge switches the arrow of the indicator it has now: one added after a change
// that found none, one of another indicator, a sprite replaced under the arrow; a
// removed arrow or sprite switches nothing.
TEST_F(AvatarRowTest, TheSwipeArrowFollowsTheIndicatorsComponents)
{
    Ref<game::BattleMenuHandler> hud = Row({0});
    Button button = hud->getPlayerAvatarPushButtonHandler(0);
    Ref<game::BattleUnitData> data = DataOf(UnitAt(0));
    const int32_t full = data->get_maxMP();
    Ref<GameObject> swipe = button->m_swipIndicator;
    Ref<game::UISlicedSprite> sprite = swipe->GetComponent<game::UISlicedSprite>();
    VE::Object::DestroyImmediate(Ref<VE::Object>(swipe->GetComponent<game::SwipeArrowIndicator>()));
    data->setMP(full);
    EXPECT_FALSE(sprite->get_enabled()) << "no arrow: the sprite is left alone";
    // Back to 0 with no arrow present, so that the next call is a real change to full and finds
    // the component added in between.
    data->setMP(0);
    swipe->AddComponent<game::SwipeArrowIndicator>();
    data->setMP(full);
    EXPECT_TRUE(sprite->get_enabled()) << "an arrow added after a change that found none";
    data->setMP(0);
    EXPECT_FALSE(sprite->get_enabled());

    Ref<GameObject> other = Make("OtherSwipe", button->get_gameObject());
    Ref<game::UISlicedSprite> otherSprite = other->AddComponent<game::UISlicedSprite>();
    other->AddComponent<game::SwipeArrowIndicator>();
    // Switched off first, so that finding it enabled later proves the gauge did it.
    otherSprite->set_enabled(false);
    button->m_swipIndicator = other;
    data->setMP(full);
    EXPECT_TRUE(otherSprite->get_enabled()) << "another indicator's arrow";
    EXPECT_FALSE(sprite->get_enabled()) << "the earlier indicator is left";

    VE::Object::DestroyImmediate(Ref<VE::Object>(otherSprite));
    Ref<game::UISlicedSprite> replaced = other->AddComponent<game::UISlicedSprite>();
    replaced->set_enabled(false);
    // MP is full already from the step before. Dropping by one and refilling gives the new sprite
    // a change to full to react to.
    data->setMP(full - 1);
    data->setMP(full);
    EXPECT_TRUE(replaced->get_enabled()) << "a sprite replaced under the arrow";

    VE::Object::DestroyImmediate(Ref<VE::Object>(other->GetComponent<game::SwipeArrowIndicator>()));
    data->setMP(0);
    EXPECT_TRUE(replaced->get_enabled()) << "a removed arrow switches nothing";
    // The missing arrow must not stop the rest of the update: the slider still goes to 0.
    EXPECT_FLOAT_EQ(button->get_mpSlider()->get_sliderValue(), 0.0f);
}

// The mask has one bit for each kind of icon. Kinds still set keep their place, cleared ones go
// and new ones are added behind, so the order depends on the masks before.
TEST_F(AvatarRowTest, BuffIconsFollowTheMaskInRows)
{
    Ref<game::BattleMenuHandler> hud = Row({2});
    Button button = hud->getPlayerAvatarPushButtonHandler(2);
    auto shown = [&] {
        std::vector<int32_t> kinds;
        for (Ref<GameObject> icon : *button->m_activeIconList)
            kinds.push_back(static_cast<int32_t>(icon->GetComponent<game::BuffIconHandler>()->get_iconType()));
        return kinds;
    };
    // Counts the active icons in the button's whole stock. It must match the shown list, or an
    // icon that was dropped would still be visible.
    auto active = [&] {
        int32_t count = 0;
        for (Ref<GameObject> icon : *button->m_buffIconList)
            count += icon->get_activeSelf() ? 1 : 0;
        return count;
    };
    struct Case
    {
        int32_t mask;
        std::vector<int32_t> kinds;
    };
    const int32_t high = static_cast<int32_t>(1u << 30);
    // The repeated mask must add no second set. The third drops 2, keeps 7 in front and appends 1,
    // 3, 4 and 5 in rising order; bits 0 and 30 have no icon and are passed over. The mask 0
    // clears the row.
    const Case cases[] = {
        {(1 << 2) | (1 << 7), {2, 7}},
        {(1 << 2) | (1 << 7), {2, 7}},
        {1 | (1 << 7) | (1 << 1) | (1 << 3) | (1 << 4) | (1 << 5) | high, {7, 1, 3, 4, 5}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        hud->StartCoroutine(hud->startAvatarBuff(c.mask, UnitAt(0)));
        // Read without a frame in between: the icons must be in place as soon as the coroutine is
        // started.
        EXPECT_EQ(shown(), c.kinds) << c.mask;
        EXPECT_EQ(active(), static_cast<int32_t>(c.kinds.size())) << c.mask;
    }
    hud->StartCoroutine(hud->startAvatarBuff((1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5), UnitAt(0)));
    // Four a row, 12 apart: the fifth starts the second row.
    Ref<GameObject> fifth = button->m_activeIconList->get_Item(4);
    EXPECT_EQ(fifth->get_transform()->get_localPosition(), Vector3(-20.0f, 52.0f, 0.0f));
    EXPECT_EQ(button->m_activeIconList->get_Item(1)->get_transform()->get_localPosition(), Vector3(-8.0f, 40.0f, 0.0f));
}

// The icon is chosen by the slot, so three units in different slots show three different sprites.
TEST_F(AvatarRowTest, TheFormationIconNamesTheSlotsBuff)
{
    Ref<game::BattleMenuHandler> hud = Row({0, 3, 5});
    const std::pair<int32_t, const char*> cases[] = {{0, "icon_ATK_up"}, {3, "icon_DEFREC_up"}, {5, "icon_DEF_up"}};
    for (const auto& [slot, sprite] : cases)
    {
        Ref<GameObject> icon = hud->getPlayerAvatarPushButtonHandler(slot)->m_formationBuffIcon1;
        EXPECT_TRUE(icon->get_activeSelf()) << slot;
        EXPECT_EQ(objrt::ToUtf8(icon->GetComponent<game::UISprite>()->get_spriteName()), sprite) << slot;
    }
}
// A button's set-up lays out no rarity stars: a star the prefab links stays as it is.
using AvatarRarityTest = AvatarRowTest;

TEST_F(AvatarRarityTest, InitLeavesTheRarityStarAlone)
{
    Ref<game::BattleMenuHandler> hud = Row({0});
    Button button = hud->getPlayerAvatarPushButtonHandler(0);
    Ref<GameObject> star = Make("Star", button->get_gameObject());
    // Inactive beforehand, so a set-up that switched stars on would be noticed.
    star->SetActive(false);
    button->m_rarityStar = star;
    Ref<game::BattleUnitData> data = button->m_unitData;
    ASSERT_TRUE(data);
    Ref<game::PlayerData> player = objrt::New<game::PlayerData>();
    // A rarity above zero gives a set-up that did show stars something to show.
    player->rarity = 3;
    data->set_unitData(player);
    // Runs the set-up again with the button's own scale and easing, so that the player data is the
    // only thing that differs from the first time.
    button->init(data, button->m_scaleInfo, button->m_easeType);
    EXPECT_FALSE(star->get_activeSelf());
}
}
}

// The on-screen keyboard driven as scripts and the user drive it: show, type, Done,
// Cancel, hide-input, rotation and the system keyboard's frame changes.
#include "Classes/UI/Keyboard.h"
#include "Classes/PlayerEntry.h"

#include "Classes/UI/InterfaceOrientation.h"
#include "Classes/UI/ViewHandling.h"
#include "plat/notify.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/view.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a new delegate. The delegate, the simulated system keyboard, the hooks, the
// orientation source and the main queue are shared by the whole process, so they are reset both
// before and after a test.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        KeyboardDelegate::DestroyForTests();
        plat::SystemKeyboard::Get().Reset();
        SetInterfaceOrientationSource(nullptr);
        GetKeyboardHooks() = KeyboardHooks{};
        plat::SetCurrentProfile(plat::DeviceProfile());
        // Drained after the delegate is gone: a showUI it left in the queue runs here and does
        // nothing, instead of running inside the next test.
        plat::MainQueue::Get().Drain();
    }
    // The deferred part of showing runs on the main queue's next drain, the system
    // keyboard's did-show notification on the one after.
    static void Show(const char* text, int type = 0, bool multiline = false, const char* placeholder = "Name")
    {
        // Autocorrection is on, secure entry and the alert look are off; tests that need other
        // options call ShowKeyboard themselves.
        ShowKeyboard(type, true, multiline, false, false, text, placeholder);
        Turn();
    }
    static void Turn()
    {
        plat::MainQueue::Get().Drain();
        plat::MainQueue::Get().Drain();
    }
    static KeyboardDelegate& K() { return KeyboardDelegate::Instance(); }
    static plat::SystemKeyboard& System() { return plat::SystemKeyboard::Get(); }
    // After a rotation to landscape has finished: the input stays hidden until the view
    // has turned, then has the keyboard again with its toolbar on the new frame.
    static void ExpectShownAgainAfterTheTurn()
    {
        EXPECT_TRUE(K().fieldToolbar().hidden) << "left alone while rotating";
        Turn();
        EXPECT_TRUE(K().textField().isFirstResponder());
        EXPECT_TRUE(IsKeyboardActive());
        // The landscape keyboard's top is at 158, so the toolbar starts at 158 - 48 - 20 = 90 and
        // spans the 568 points of width.
        EXPECT_EQ(K().fieldToolbar().frame, (plat::Rect{0, 158 - 48 - 20, 568, 48}));
        EXPECT_FALSE(K().fieldToolbar().hidden);
    }
};

// The last check is the point of the test: neither hiding nor polling the flags may create the
// delegate as a side effect.
TEST_F(KeyboardTest, NoInstanceAnswersFalseAndHideDoesNothing)
{
    HideKeyboard();
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_FALSE(IsKeyboardCanceled());
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);
}

// The text given to show is what a cancel returns to, so " Knight" is lost. Cancel raises both
// done and canceled.
TEST_F(KeyboardTest, CancelRestoresTheInitialTextWithDoneAndCanceled)
{
    Show("Hero");
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_TRUE(K().textField().isFirstResponder());
    EXPECT_EQ(K().textField().placeholder, "Name");
    System().TypeText(" Knight");
    EXPECT_EQ(GetKeyboardText(), "Hero Knight");
    ASSERT_TRUE(System().PressCancel());
    EXPECT_EQ(GetKeyboardText(), "Hero");
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_TRUE(IsKeyboardCanceled());
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(System().IsVisible());
}

TEST_F(KeyboardTest, DoneAndReturnKeepTheTypedText)
{
    struct Case
    {
        bool multiline;
        bool useReturnKey;
        const char* expected;
    };
    // Return ends a single-line input and adds nothing to the text. In the multi-line view it is
    // an ordinary character, which gives "ab\n" and leaves the keyboard up.
    const Case cases[] = {{false, false, "ab"}, {false, true, "ab"}, {true, false, "ab"}, {true, true, "ab\n"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.multiline << c.useReturnKey);
        Show("", 0, c.multiline);
        System().TypeText("ab");
        if (c.useReturnKey)
            System().TypeText("\n");
        // Done is pressed in three of the four cases; in the single-line Return case the input has
        // already ended by itself.
        if (!c.useReturnKey || c.multiline)
        {
            ASSERT_TRUE(System().PressDone());
        }
        EXPECT_EQ(GetKeyboardText(), c.expected);
        EXPECT_TRUE(IsKeyboardDone());
        EXPECT_FALSE(IsKeyboardCanceled());
        EXPECT_FALSE(IsKeyboardActive());
    }
}

TEST_F(KeyboardTest, OpeningWhileShowingClosesTheFirstAndClearsTheFlags)
{
    Show("one");
    ASSERT_TRUE(System().PressCancel());
    Show("two");
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_FALSE(IsKeyboardCanceled());
    // Shown with no hide in between and checked before the queue is drained, so the flags have to
    // be right as soon as ShowKeyboard returns, not only after its deferred part.
    ShowKeyboard(0, true, true, false, false, "three", "");
    EXPECT_FALSE(IsKeyboardDone()) << "the first was closed, the new one is open";
    Turn();
    EXPECT_TRUE(K().textView().isFirstResponder());
    EXPECT_EQ(GetKeyboardText(), "three");
}

TEST_F(KeyboardTest, ShowMapsTheScriptOptionsToTraits)
{
    // The script's booleans arrive as numbers: autocorrection off becomes 1 and alert on becomes
    // 1. A null text reads back as an empty string.
    ShowKeyboard(4, false, false, true, true, nullptr, "PIN");
    Turn();
    const plat::TextInputView& field = K().textField();
    EXPECT_EQ(field.keyboardType, 4);
    EXPECT_EQ(field.autocorrectionType, 1);
    EXPECT_EQ(field.keyboardAppearance, 1);
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ(GetKeyboardText(), "");
}

TEST_F(KeyboardTest, InputIsPlacedAboveTheKeyboard)
{
    // The default device: 320x568 points, 326 dpi; portrait content.
    Show("x");
    EXPECT_EQ(System().KeyboardFrame(), (plat::Rect{0, 352, 320, 216}));
    // The keyboard's top is 352, which puts the toolbar at 284. The covered area runs from there
    // to the bottom of the screen: 568 - 284 = 284 points high.
    EXPECT_EQ(K().fieldToolbar().frame, (plat::Rect{0, 352 - 48 - 20, 320, 48}));
    EXPECT_EQ(K().textField().frame, (plat::Rect{0, 0, 320 - 54 - 100, 30}));
    EXPECT_FALSE(K().fieldToolbar().hidden);
    EXPECT_TRUE(K().isEditViewInGameView());
    EXPECT_EQ(K().queryArea(), (plat::Rect{0, 284, 320, 284}));

    // Closed before the orientation changes, so the second show lays everything out for 568x320.
    // The text view starts at 158 - 75 = 83 and the area is 320 - 83 = 237 high.
    K().hide();
    SetInterfaceOrientationSource([] { return kLandscapeLeft; });
    Show("x", 0, true);
    EXPECT_EQ(K().textView().frame, (plat::Rect{0, 158 - 75, 568, 75}));
    EXPECT_FALSE(K().viewToolbar().hidden);
    EXPECT_EQ(K().queryArea(), (plat::Rect{0, 83, 568, 237}));
}

TEST_F(KeyboardTest, HideInputKeepsTheInputOnlyForNumberAndPhonePads)
{
    SetKeyboardInputHidden(true);
    const struct
    {
        // Types 4, 5 and 6 keep their input even though scripts asked to hide it. With the input
        // hidden the area is the keyboard alone, from 352 down.
        int type;
        bool inputHidden;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}, {6, false}, {7, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        Show("", c.type);
        EXPECT_EQ(K().isInputHidden(), c.inputHidden);
        EXPECT_EQ(K().fieldToolbar().hidden, c.inputHidden);
        EXPECT_EQ(K().textField().returnKeyType, c.inputHidden ? 9 : 0);
        EXPECT_EQ(K().queryArea(), c.inputHidden ? (plat::Rect{0, 352, 320, 216}) : (plat::Rect{0, 284, 320, 284}));
    }
    // Turning it off while the keyboard is up shows the input at once.
    SetKeyboardInputHidden(false);
    EXPECT_FALSE(K().fieldToolbar().hidden);
}

TEST_F(KeyboardTest, AFrameBelowTheGameViewHidesTheInputAndZeroesTheArea)
{
    Show("x");
    plat::Notification moved;
    moved.name = plat::notification::kKeyboardDidChangeFrame;
    // The frame begins at y = 568, exactly the bottom edge of the 568-point-high view, so the
    // keyboard covers none of it.
    moved.userInfo[plat::notification::kKeyboardFrameEndKey] = plat::RectToString({0, 568, 320, 216});
    plat::NotificationCenter::Default().Post(moved);
    EXPECT_EQ(K().queryArea(), plat::Rect());
    EXPECT_TRUE(K().fieldToolbar().hidden);
    EXPECT_TRUE(IsKeyboardActive()) << "the input is still first responder";
}

TEST_F(KeyboardTest, RotationHidesTheInputAndShowsItAgain)
{
    Show("x");
    KeyboardDelegate::StartReorientation();
    EXPECT_FALSE(K().textField().isFirstResponder());
    EXPECT_TRUE(K().fieldToolbar().hidden);
    // Switched between start and finish, so the input comes back laid out for landscape.
    SetInterfaceOrientationSource([] { return kLandscapeRight; });
    KeyboardDelegate::FinishReorientation();
    ExpectShownAgainAfterTheTurn();
}

TEST_F(KeyboardTest, TheRootControllersRotationHidesTheInputAndShowsItAgain)
{
    Show("x");
    VantaViewControllerBase controller;
    controller.willRotateToInterfaceOrientation(plat::kInterfaceLandscapeRight, 0.0);
    // Without player settings the system rotates: animations stay on through the turn.
    EXPECT_TRUE(plat::View::AreAnimationsEnabled());
    // Turned off by hand: animations were still on at this point, so without this the later check
    // would pass even if didRotate did nothing.
    plat::View::SetAnimationsEnabled(false);
    EXPECT_FALSE(K().textField().isFirstResponder());
    EXPECT_TRUE(K().fieldToolbar().hidden);
    SetInterfaceOrientationSource([] { return kLandscapeRight; });
    controller.didRotateFromInterfaceOrientation(plat::kInterfacePortrait);
    EXPECT_TRUE(plat::View::AreAnimationsEnabled()) << "switched on again after the turn";
    ExpectShownAgainAfterTheTurn();
}

TEST_F(KeyboardTest, SetTextReplacesTheTextOfTheInputInUse)
{
    Show("old");
    SetKeyboardText("new");
    EXPECT_EQ(K().textField().text, "new");
    EXPECT_EQ(GetKeyboardText(), "new");
}

TEST_F(KeyboardTest, SetTextReplacesTheWholeDocumentOnSevenAndForgetsTheFieldsUndo)
{
    // Only the 7.x rows expect the text to go in as an insertion over the whole document; 6.1 and
    // 8.x expect none to be recorded.
    const struct
    {
        const char* version;
        bool multiline;
        bool workaround;
    } cases[] = {
        {"7.0", false, true}, {"7.1", true, true}, {"6.1", false, false}, {"8.0", false, false}, {"8.1", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.version) + (c.multiline ? " multi-line" : " single-line"));
        // Dropping the delegate in each round makes the insertion and undo counters below start
        // from zero.
        Clean();
        ComputeSystemVersionFlags(c.version);
        Show("old", 0, c.multiline);
        System().TypeText("er");
        // There must be something to undo first, or the zero count at the end would prove nothing.
        ASSERT_GT(K().textField().undoManager().actionCount() + K().textView().undoManager().actionCount(), 0);
        plat::TextInputView& input = c.multiline ? K().textView() : K().textField();
        SetKeyboardText("new");
        EXPECT_EQ(input.text, "new");
        if (c.workaround)
        {
            ASSERT_EQ(input.insertions().size(), 1u);
            // "old" plus the typed "er" is five characters, so the range 0 to 5 is the entire
            // text.
            EXPECT_EQ(input.insertions()[0].replaced, (plat::TextRange{0, 5}));
            EXPECT_EQ(input.insertions()[0].text, "new");
        }
        else
        {
            EXPECT_TRUE(input.insertions().empty());
        }
        // The single-line field's undo is cleared in both modes.
        EXPECT_EQ(K().textField().undoManager().actionCount(), 0);
        EXPECT_EQ(K().textField().undoManager().removeAllCalls(), 1);
    }
    // Clean() does not reset the version flags, so the loop's last value is set again for the
    // tests that follow.
    ComputeSystemVersionFlags("8.1");
}
} // namespace

namespace
{
// GoogleTest runs suites whose names end in DeathTest ahead of the others, so the name matters.
class KeyboardSingleInstanceDeathTest : public KeyboardTest
{
};
}

// A second delegate made while one exists raises the shell's assertion failure; the first
// one alone raises nothing.
TEST_F(KeyboardSingleInstanceDeathTest, ASecondInstanceRaisesTheAssertionFailure)
{
    // In this style the child process runs the test binary again from the start instead of
    // continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern wants the printed marker directly before the failure, which shows that the first
    // instance was made without one. The source line is matched as any number, so edits to the
    // delegate's file do not break the test.
    EXPECT_DEATH(
        {
            KeyboardDelegate::Instance();
            std::fprintf(stderr, "first instance made\n");
            new KeyboardDelegate();
        },
        "first instance made\n\\*\\*\\* Assertion failure in -\\[KeyboardDelegate init\\], "
        "Classes/UI/Keyboard.cpp:[0-9]+: You can have only one instance of KeyboardDelegate");
}

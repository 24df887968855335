// Buttons driven by the event camera's notifications, sent by message as the camera
// sends them: the collider as the enabled state, the disabled colour (at once on enable,
// a 0.15 s fade when switched off), the stock looks' sprite and label swaps once per
// press and release, the toggle button, the green button's release event, and the image
// button's sprite names.
#include "api/Physics.h"
#include "game/base/D.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTestSupport.h"
#include "objrt/box.h"
#include "objrt/string.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgets_test
{
using game::MorvaButtonState;
using game::MorvaButtonType;
using game::TweenColor;
using game::UIButton;
using game::UIButtonColor;
using game::UIImageButton;
using game::UILabel;
using game::UIPanel;
using game::UISlicedSprite;
using game::UISprite;
using VE::Color;

namespace
{
std::string TextOrNull(const Ref<System::String>& s)
{
    return s ? objrt::ToUtf8(s) : std::string("(null)");
}
void ExpectColor(Color actual, Color expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}
}

class UIButtonTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Panel = Make("Panel");
        m_Panel->AddComponent<UIPanel>();
        // The label styles report labels without a font through the game's logger.
        D::S().s_enabled = true;
    }

    struct Parts
    {
        Ref<VE::GameObject> go;
        Ref<UIButton> button;
        Ref<UISprite> sprite;
        objrt::RootedVector<Ref<UILabel>> labels;
    };
    // A button of that type: a collider (unless told otherwise), a sliced background
    // sprite named "start" that is the colour target, and that many labels; started.
    Parts MakeButton(MorvaButtonType type, int labels = 1, bool collider = true, bool sliced = true)
    {
        Parts p;
        p.go = Make("Button", m_Panel);
        if (collider)
            p.go->AddComponent<VE::BoxCollider>();
        Ref<VE::GameObject> background = Make("Background", p.go);
        p.sprite = sliced ? Ref<UISprite>(background->AddComponent<UISlicedSprite>())
                          : background->AddComponent<UISprite>();
        p.sprite->set_spriteName(S("start"));
        for (int i = 0; i < labels; ++i)
            p.labels.push_back(Make("Label", p.go)->AddComponent<UILabel>());
        p.button = p.go->AddComponent<UIButton>();
        p.button->m_buttonType = type;
        p.button->tweenTarget = background;
        Frames(1);
        return p;
    }
    // How many labels were restyled since the capture began (they have no font, so
    // each restyle reports that).
    static int Restyled(const vanta::test::LogCapture& log)
    {
        return FirstLines(log, "Label Font is null!!");
    }

    Ref<VE::GameObject> m_Panel;
};

TEST_F(UIButtonTest, WithoutAColliderMessagesAreIgnoredAndEnablingShowsTheDisabledColourAtOnce)
{
    vanta::test::LogCapture log;
    Parts p = MakeButton(MorvaButtonType::GENERIC_GREEN_BTN, 1, false);
    EXPECT_FALSE(p.button->get_isEnabled());
    // Started disabled: the disabled colour without a fade.
    ExpectColor(p.sprite->get_color(), p.button->disabledColor, "after start");
    p.sprite->set_color(Color(1, 1, 1, 1));
    Send(p.go, "OnHover", true);
    Send(p.go, "OnPress", true);
    Send(p.go, "OnPress", false);
    Frames(3);
    EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), "start");
    EXPECT_EQ(p.button->m_currentState, MorvaButtonState::NONE);
    EXPECT_EQ(Restyled(log), 0);
    ExpectColor(p.sprite->get_color(), Color(1, 1, 1, 1), "after the ignored messages");
    // Switching isEnabled does nothing without a collider.
    p.button->set_isEnabled(true);
    EXPECT_FALSE(p.button->get_isEnabled());
    // Enabling the component applies the disabled colour in the same call.
    p.button->set_enabled(false);
    p.button->set_enabled(true);
    ExpectColor(p.sprite->get_color(), p.button->disabledColor, "on enable");
    EXPECT_FALSE(p.sprite->GetComponent<TweenColor>()->get_enabled());
}

TEST_F(UIButtonTest, SwitchingOffFadesToTheDisabledColourInFifteenHundredthsAndOnlyOnce)
{
    Parts p = MakeButton(MorvaButtonType::DEFAULT, 0);
    ASSERT_TRUE(p.button->get_isEnabled());
    const Color normal = p.sprite->get_color();
    p.button->set_isEnabled(false);
    Ref<VE::Collider> collider = p.go->GetComponent<VE::Collider>();
    EXPECT_FALSE(collider->get_enabled());
    Ref<TweenColor> tween = p.sprite->GetComponent<TweenColor>();
    ASSERT_TRUE(tween);
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_FLOAT_EQ(tween->duration, 0.15f);
    Frames(4); // about 0.07 s: part way
    const Color mid = p.sprite->get_color();
    EXPECT_LT(mid.r, normal.r);
    EXPECT_GT(mid.r, p.button->disabledColor.r);
    Frames(8);
    ExpectColor(p.sprite->get_color(), p.button->disabledColor, "after the fade");
    EXPECT_FALSE(tween->get_enabled());
    // The same value again: no tween, no change.
    p.sprite->set_color(Color(0, 0, 1, 1));
    p.button->set_isEnabled(false);
    EXPECT_FALSE(tween->get_enabled());
    ExpectColor(p.sprite->get_color(), Color(0, 0, 1, 1), "after the second switch");
    // A disabled button ignores presses; switched on again it fades back to its normal colour.
    Send(p.go, "OnPress", true);
    EXPECT_FALSE(tween->get_enabled());
    p.button->set_isEnabled(true);
    EXPECT_TRUE(collider->get_enabled());
    Frames(12);
    ExpectColor(p.sprite->get_color(), normal, "switched on");
}

TEST_F(UIButtonTest, ASecondPressRestartsTheColourTweenButSwapsTheSpriteOnce)
{
    vanta::test::LogCapture log;
    Parts p = MakeButton(MorvaButtonType::GENERIC_GREEN_BTN);
    Send(p.go, "OnPress", true);
    EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), "btn_common_green_press_3Parts");
    EXPECT_EQ(p.button->m_currentState, MorvaButtonState::PRESSED);
    Ref<TweenColor> tween = p.sprite->GetComponent<TweenColor>();
    ASSERT_TRUE(tween);
    ExpectColor(tween->to, p.button->pressed, "pressed colour");
    Frames(10);
    EXPECT_FALSE(tween->get_enabled());
    p.sprite->set_spriteName(S("moved"));
    Send(p.go, "OnPress", true);
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), "moved");
    // Released while nothing highlights it: back to the normal colour.
    Send(p.go, "OnPress", false);
    EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), "btn_common_green_3Parts");
    ExpectColor(tween->to, p.button->get_defaultColor(), "released colour");
}

TEST_F(UIButtonTest, StockLooksSwapTheirSpriteAndRestyleTheirLabelsOnPressAndRelease)
{
    struct Case
    {
        MorvaButtonType type;
        int labels;
        bool changeLabels; // m_changelabelclr
        bool sliced;       // the background is a sliced sprite
        const char* pressed;
        const char* released;
        int restyledOnPress;
        int restyledOnRelease;
    } cases[] = {
        // Green: every label, on press only while the flag is set, on release always.
        {MorvaButtonType::GENERIC_GREEN_BTN, 2, true, true, "btn_common_green_press_3Parts", "btn_common_green_3Parts", 2, 2},
        {MorvaButtonType::GENERIC_GREEN_BTN, 2, false, true, "btn_common_green_press_3Parts", "btn_common_green_3Parts", 0, 2},
        // Small green honours the flag both ways.
        {MorvaButtonType::GENERIC_SMALL_GREEN_BTN, 2, false, true, "btn_common_green_small_pressed_3Parts",
         "btn_common_green_small_3Parts", 0, 0},
        {MorvaButtonType::GENERIC_SMALL_GREEN_BTN, 2, true, true, "btn_common_green_small_pressed_3Parts",
         "btn_common_green_small_3Parts", 2, 2},
        // Red restyles its first label whatever the flag, and still swaps without one.
        {MorvaButtonType::GENERIC_RED_BTN, 2, false, true, "btn_common_red_press_3Parts", "btn_common_red_3Parts", 1, 1},
        {MorvaButtonType::GENERIC_RED_BTN, 0, true, true, "btn_common_red_press_3Parts", "btn_common_red_3Parts", 0, 0},
        // Next shows the pressed name when released; the squad's is the other way round.
        {MorvaButtonType::NEXT_BUTTON, 1, true, true, "btn_next", "btn_next_press", 0, 0},
        {MorvaButtonType::SQUAD_NEXT_BTN, 1, true, false, "btn_next_press", "btn_next", 0, 0},
        // A sliced look leaves a plain sprite alone; the state changes all the same.
        {MorvaButtonType::GENERIC_SORT_BTN, 1, true, false, "start", "start", 1, 1},
        {MorvaButtonType::GENERIC_CLOSEICON_BTN, 1, true, true, "btn_popUp_close_press", "btn_popUp_close", 0, 0},
        {MorvaButtonType::GREEN_SPECIAL_BUTTON, 1, true, true, "btn_special_green_press_3Parts",
         "btn_special_green_3Parts", 1, 1},
        // The default button only tweens colours.
        {MorvaButtonType::DEFAULT, 1, true, true, "start", "start", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Parts p = MakeButton(c.type, c.labels, true, c.sliced);
        p.button->setLabelChangeCLR(c.changeLabels);
        const MorvaButtonState pressedState =
            c.type == MorvaButtonType::DEFAULT ? MorvaButtonState::NONE : MorvaButtonState::PRESSED;
        const MorvaButtonState releasedState =
            c.type == MorvaButtonType::DEFAULT ? MorvaButtonState::NONE : MorvaButtonState::RELEASE;
        {
            vanta::test::LogCapture log;
            Send(p.go, "OnPress", true);
            EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), c.pressed);
            EXPECT_EQ(p.button->m_currentState, pressedState);
            EXPECT_EQ(Restyled(log), c.restyledOnPress);
        }
        {
            vanta::test::LogCapture log;
            Send(p.go, "OnPress", false);
            EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), c.released);
            EXPECT_EQ(p.button->m_currentState, releasedState);
            EXPECT_EQ(Restyled(log), c.restyledOnRelease);
        }
        Ref<TweenColor> tween = p.sprite->GetComponent<TweenColor>();
        ASSERT_TRUE(tween);
        VE::Object::DestroyImmediate(p.go);
    }
}

TEST_F(UIButtonTest, AToggleButtonFlipsOnItsFirstReleaseOnly)
{
    Parts p = MakeButton(MorvaButtonType::TOGGLE_BUTTON, 0, true, false);
    ASSERT_TRUE(p.button->m_ToggleOn);
    Send(p.go, "OnPress", true);
    EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), "start");
    EXPECT_EQ(p.button->m_currentState, MorvaButtonState::NONE);
    Send(p.go, "OnPress", false);
    EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), "btn_common_green_small_3Parts");
    EXPECT_FALSE(p.button->m_ToggleOn);
    EXPECT_EQ(p.button->m_currentState, MorvaButtonState::RELEASE);
    p.sprite->set_spriteName(S("moved"));
    Send(p.go, "OnPress", true);
    Send(p.go, "OnPress", false);
    EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), "moved");
    EXPECT_FALSE(p.button->m_ToggleOn);
    // Screens show a stored setting directly.
    p.button->SetToggleButtonState(true);
    EXPECT_EQ(TextOrNull(p.sprite->get_spriteName()), "btn_common_green_small_active_3Parts");
    EXPECT_EQ(p.button->m_currentState, MorvaButtonState::RELEASE);
}

TEST_F(UIButtonTest, OnlyGreenButtonsRaiseTheReleaseEventWithTheirObject)
{
    vanta::test::LogCapture log;
    std::vector<std::string> seen;
    Ref<UlviAction> handler = objrt::NewDelegate<UlviAction>([&seen](Ref<objrt::Array<Ref<System::Object>>> args) {
        std::string line = std::to_string(args->Length());
        for (int32_t i = 0; i < args->Length(); ++i)
            line += " " + TextOrNull((*args)[i].Cast<VE::GameObject>()->get_name());
        seen.push_back(line);
    });
    UIButton::S().OnButtonReleaseEvent = handler;
    Parts green = MakeButton(MorvaButtonType::GENERIC_GREEN_BTN, 0);
    green.go->set_name(S("Green"));
    Parts small = MakeButton(MorvaButtonType::GENERIC_SMALL_GREEN_BTN, 0);
    for (int pair = 0; pair < 2; ++pair)
    {
        Send(small.go, "OnPress", true);
        Send(small.go, "OnPress", false);
        Send(green.go, "OnPress", true);
        Send(green.go, "OnPress", false);
        // A second release without a press raises nothing.
        Send(green.go, "OnPress", false);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1 Green", "1 Green"}));
    // Unsubscribed: the release only warns.
    UIButton::S().OnButtonReleaseEvent = objrt::Remove(UIButton::S().OnButtonReleaseEvent, handler);
    EXPECT_EQ(FirstLines(log, "Attempt to invoke an event with no subscribers"), 0);
    Send(green.go, "OnPress", true);
    Send(green.go, "OnPress", false);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(FirstLines(log, "Attempt to invoke an event with no subscribers"), 1);
}

TEST_F(UIButtonTest, AColourButtonWithNothingToColourWarnsAndDisablesItself)
{
    Ref<VE::GameObject> go = Make("Bare", m_Panel);
    vanta::test::LogCapture log;
    Ref<UIButtonColor> colour = go->AddComponent<UIButtonColor>();
    Frames(1);
    EXPECT_EQ(FirstLines(log, "\"Panel/Bare\" has nothing for UIButtonColor to color"), 1);
    EXPECT_FALSE(colour->get_enabled());
    EXPECT_TRUE(colour->mStarted);
    // A later press finds it disabled and starts nothing.
    Send(go, "OnPress", true);
    EXPECT_FALSE(go->GetComponent<TweenColor>());
}

TEST_F(UIButtonTest, AnImageButtonSwapsItsSpriteNamesAndIgnoresEverythingWithoutOne)
{
    Ref<VE::GameObject> bare = Make("Bare", m_Panel);
    Ref<UIImageButton> none = bare->AddComponent<UIImageButton>();
    Frames(1);
    Send(bare, "OnHover", true);
    Send(bare, "OnPress", true);
    EXPECT_FALSE(none->target);

    Ref<VE::GameObject> go = Make("Image", m_Panel);
    Ref<UISprite> sprite = Make("Icon", go)->AddComponent<UISprite>();
    Ref<UIImageButton> image = go->AddComponent<UIImageButton>();
    image->normalSprite = S("normal");
    image->hoverSprite = S("hover");
    image->pressedSprite = S("pressed");
    Frames(1);
    ASSERT_EQ(image->target.Raw(), sprite.Raw());
    const struct
    {
        const char* message;
        bool value;
        const char* shown;
    } steps[] = {{"OnHover", true, "hover"}, {"OnPress", true, "pressed"}, {"OnPress", false, "normal"},
                 {"OnHover", false, "normal"}};
    for (const auto& step : steps)
    {
        Send(go, step.message, step.value);
        EXPECT_EQ(TextOrNull(sprite->get_spriteName()), step.shown) << step.message << " " << step.value;
    }
    // Enabling shows the normal name when nothing highlights the button.
    sprite->set_spriteName(S("other"));
    image->set_enabled(false);
    image->set_enabled(true);
    EXPECT_EQ(TextOrNull(sprite->get_spriteName()), "normal");
}
}

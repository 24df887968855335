// Buttons under a finger, in a running player loop: a tap on a stock green button with
// its scale, sound and activate reactions, a release over a button that the controller's
// selection highlights, and a button destroyed while it is pressed.
#include "api/Physics.h"
#include "game/base/D.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "tests/support/LogCapture.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

#include "objrt/string.h"

namespace
{
using namespace widget_events_test;
using game::MorvaButtonType;
using game::TweenColor;
using game::TweenScale;
using game::UIButton;
using game::UIButtonActivate;
using game::UIButtonScale;
using game::UIButtonSound;
using game::UICamera;
using game::UISlicedSprite;

// Puts "(null)" in place of a null string, so a missing sprite or object name shows up as a
// readable mismatch in a failed check.
std::string Text(const Ref<System::String>& s)
{
    return s ? objrt::ToUtf8(s) : std::string("(null)");
}

// How many logged messages begin with the text.
int Logged(const vanta::test::LogCapture& log, const std::string& text)
{
    // rfind with position 0 can match only at index 0, so each message adds 1 if it starts with
    // the text and 0 if the text comes later or not at all.
    int n = 0;
    for (const auto& m : log.Messages())
        n += m.text.rfind(text, 0) == 0;
    return n;
}

class ButtonTouchesTest : public WidgetEventsTest
{
protected:
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        D::S().s_enabled = true;
        m_Camera = EventCamera("camera");
        // A 200 x 80 green button at the centre, its sliced background the colour target,
        // with a scale, a sound and an activate reaction; the target starts hidden.
        m_Probe = Widget("Button", 0, 0, 0, 200, 80);
        m_Button = m_Probe->get_gameObject();
        ::GameObject* native = Native(m_Button);
        ::GameObject* background = NewObject("Background", native);
        m_Sprite = Add<UISlicedSprite>(background);
        m_Sprite->set_spriteName(System::String::NewUtf8("btn_common_green_3Parts"));
        Add<game::UILabel>(NewObject("Label", native));
        m_Ui = Add<UIButton>(native);
        m_Ui->m_buttonType = MorvaButtonType::GENERIC_GREEN_BTN;
        // The colour tween runs on the background and the scale tween on the button itself, which
        // is why the tests look for TweenColor beside the sprite and TweenScale on the button.
        m_Ui->tweenTarget = Script(background);
        m_Scale = Add<UIButtonScale>(native);
        Add<UIButtonSound>(native);
        ::GameObject* shown = NewObject("Shown");
        shown->SetActive(0);
        m_Shown = Script(shown);
        Add<UIButtonActivate>(native)->target = m_Shown;
        // Lets the new widgets settle for 60 frames, then empties the notification list so that
        // each test's expected lines start with its own first touch.
        Frame(60);
        Seen().clear();
    }
    void TearDown() override
    {
        // The event belongs to the shared UIButton::S() and the tests' delegates hold references
        // to their local variables. Left set, it would call into a finished test's stack.
        UIButton::S().OnButtonReleaseEvent = nullptr;
        WidgetEventsTest::TearDown();
    }

    Ref<UICamera> m_Camera;
    Ref<NotificationProbe> m_Probe;
    Ref<VE::GameObject> m_Button;
    Ref<UISlicedSprite> m_Sprite;
    Ref<UIButton> m_Ui;
    Ref<UIButtonScale> m_Scale;
    Ref<VE::GameObject> m_Shown;
};

TEST_F(ButtonTouchesTest, ATapSwapsTheSpriteScalesSoundsRaisesTheReleaseEventAndShowsTheTarget)
{
    vanta::test::LogCapture log;
    std::vector<std::string> released;
    // Each entry is the argument count and the first argument's name, so "1 Button" means that the
    // event passed one object, the button.
    UIButton::S().OnButtonReleaseEvent = objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>> args) {
        released.push_back(std::to_string(args->Length()) + " " +
                           Text((*args)[0].Cast<VE::GameObject>()->get_name()));
    });
    // Taken before the touch, because the press changes the local scale and both the 0.9 target
    // and the way back are measured against it.
    const VE::Vector3 rest = m_Button->get_transform()->get_localScale();
    // The button spans x -100 to 100, so -70 is well inside it though away from the centre.
    Touch().Down(0, At(-70, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"Button:OnPress true"}));
    EXPECT_EQ(Text(m_Sprite->get_spriteName()), "btn_common_green_press_3Parts");
    Ref<TweenScale> scale = m_Button->GetComponent<TweenScale>();
    ASSERT_TRUE(scale);
    // The tween's end value is set as soon as the press is handled, so it can be checked after one
    // frame, while the scale itself is still on its way. A rest scale of 1 gives 0.9.
    EXPECT_FLOAT_EQ(scale->to.x, rest.x * 0.9f);
    EXPECT_FLOAT_EQ(scale->to.y, rest.y * 0.9f);
    Ref<TweenColor> colour = m_Sprite->GetComponent<TweenColor>();
    ASSERT_TRUE(colour);
    EXPECT_FLOAT_EQ(colour->to.r, m_Ui->pressed.r);
    Frame(10);
    EXPECT_FLOAT_EQ(m_Button->get_transform()->get_localScale().x, rest.x * 0.9f);
    // Ten frames into the press the target is still hidden: the activate reaction waits for the
    // click and does not answer the press.
    EXPECT_FALSE(m_Shown->get_activeSelf());
    Touch().Up(0, At(-70, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"Button:OnPress false", "Button:OnSelect true", "Button:OnClick"}));
    EXPECT_EQ(Text(m_Sprite->get_spriteName()), "btn_common_green_3Parts");
    EXPECT_EQ(released, (Lines{"1 Button"}));
    // The sound is not there to be played, so the reaction is recognised by this warning. A count
    // of 1 over press and release together shows that it asks for the sound once per tap.
    EXPECT_EQ(Logged(log, "[Warning]MorvaSundService->generateUITask: can't find sound ui_click01 from asset"), 1);
    EXPECT_TRUE(m_Shown->get_activeSelf());
    Frame(10);
    EXPECT_FLOAT_EQ(m_Button->get_transform()->get_localScale().x, rest.x);
    EXPECT_FLOAT_EQ(m_Sprite->get_color().r, m_Ui->get_defaultColor().r);
    // Switched off, the button no longer swaps, raises or scales back; its scale
    // reaction, disabled, snaps to the rest scale.
    m_Ui->set_isEnabled(false);
    // The first tap left the button selected; this one hits nothing, which takes the selection
    // away, and that is the only line the button's probe gets.
    EXPECT_EQ(Tap(At(0, 0)), (Lines{"Button:OnSelect false"})); // the tap found nothing
    EXPECT_EQ(released.size(), 1u);
    Touch().Down(0, At(0, 0));
    Frame(3);
    m_Scale->set_enabled(false);
    EXPECT_FLOAT_EQ(m_Button->get_transform()->get_localScale().x, rest.x);
    Touch().Up(0, At(0, 0));
    Frame();
}

TEST_F(ButtonTouchesTest, AReleaseOverAHighlightedButtonTurnsToTheHoverColourAndScale)
{
    // The controller's selection highlights the button.
    m_Camera->useController = true;
    UICamera::set_selectedObject(m_Button);
    // A precondition of the test: without the highlight the release would lead back to the default
    // colour and the rest scale, as in the tap test above.
    ASSERT_TRUE(UICamera::IsHighlighted(m_Button));
    vanta::test::LogCapture log;
    // The tap ends with the release, so the tweens read below carry the end values which the
    // release set, not those of the press.
    Tap(At(0, 0));
    Ref<TweenColor> colour = m_Sprite->GetComponent<TweenColor>();
    ASSERT_TRUE(colour);
    EXPECT_FLOAT_EQ(colour->to.r, m_Ui->hover.r);
    EXPECT_FLOAT_EQ(colour->to.g, m_Ui->hover.g);
    EXPECT_FLOAT_EQ(colour->to.b, m_Ui->hover.b);
    Ref<TweenScale> scale = m_Button->GetComponent<TweenScale>();
    ASSERT_TRUE(scale);
    EXPECT_FLOAT_EQ(scale->to.x, m_Scale->mScale.x * 1.1f);
    // The selection is static state of UICamera, so it is cleared here to keep it from reaching
    // the next test.
    UICamera::set_selectedObject(nullptr);
}

TEST_F(ButtonTouchesTest, AButtonDestroyedWhilePressedHearsNothingMore)
{
    vanta::test::LogCapture log;
    int released = 0;
    UIButton::S().OnButtonReleaseEvent =
        objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { ++released; });
    Touch().Down(0, At(0, 0));
    EXPECT_EQ(FrameSeen(), (Lines{"Button:OnPress true"}));
    // The finger stays down while the button goes, and two frames pass before the release, which
    // then has no pressed object left to notify.
    VE::Object::Destroy(m_Button);
    Frame(2);
    Touch().Up(0, At(0, 0));
    EXPECT_TRUE(FrameSeen().empty());
    EXPECT_EQ(released, 0);
    // A shorter prefix than in the tap test: no warning of the sound service may appear, whichever
    // sound it names.
    EXPECT_EQ(Logged(log, "[Warning]MorvaSundService"), 0);
    EXPECT_FALSE(m_Shown->get_activeSelf());
    // The next tap there finds nothing, and the loop goes on.
    EXPECT_TRUE(Tap(At(0, 0)).empty());
    // An error that was only logged would not fail the test by itself, so every message is
    // searched for the word, at any position.
    for (const auto& m : log.Messages())
        EXPECT_EQ(m.text.find("Exception"), std::string::npos) << m.text;
}
} // namespace

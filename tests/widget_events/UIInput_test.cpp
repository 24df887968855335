// Input fields in a running player loop: a tap selects the field, the shell's
// on-screen keyboard feeds it (its text cut to the limit but left whole on the
// keyboard, done submits), typed text reaches it as the event camera's
// "OnInput" (Return submits, Control+Return breaks a multi-line field's line,
// Backspace on nothing reports nothing), password masking, the default text,
// the overflowing single line, the selection focus and the saved field.
#include "api/services/PlayerPrefs.h"
#include "game/widgets/BMFont.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UIInput.h"
#include "game/widgets/UILabel.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "runtime/player/InputManager.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

namespace widget_events_test
{
// Records what a field reports to the scripts of its object.
class FieldProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(FieldProbe, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    void OnSubmit(Ref<System::String> text)
    {
        Seen().push_back("OnSubmit " + text->ToUtf8() +
                         (game::UIInput::S().current ? " (current)" : " (no current)"));
    }
    void OnInputChanged(Ref<game::UIInput> field) { Seen().push_back("OnInputChanged " + field->mText->ToUtf8()); }
};
}

namespace
{
using namespace widget_events_test;
using game::UICamera;
using game::UIInput;
using game::UILabel;
using game::UIWidget;

Ref<System::String> S(const char* text) { return System::String::NewUtf8(text); }
std::string U(const Ref<System::String>& text) { return text ? text->ToUtf8() : std::string("(null)"); }

class UIInputTest : public WidgetEventsTest
{
protected:
    UIInputTest() { m_WithKeyboard = true; }
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        UIInput::SetTouchKeyboardForTests(-1);
        m_Camera = EventCamera("camera");
        // Every printable character 10 units wide at size 20.
        ::GameObject* fontObject = NewObject("Font");
        m_Font = Add<game::UIFont>(fontObject);
        Ref<game::BMFont> glyphs = objrt::New<game::BMFont>();
        glyphs->set_charSize(20);
        glyphs->set_texWidth(256);
        glyphs->set_texHeight(128);
        for (int32_t c = 32; c <= 126; ++c)
        {
            Ref<game::BMGlyph> g = glyphs->GetGlyph(c, true);
            g->width = 8;
            g->height = 16;
            g->advance = 10;
        }
        m_Font->mFont = glyphs;
        Frame(60);
        Seen().clear();
    }
    void TearDown() override
    {
        UIInput::SetTouchKeyboardForTests(-1);
        if (InputManager* input = GetInputManager())
        {
            input->SetTypedText("");
            input->SetKeyState(306, false);
        }
        WidgetEventsTest::TearDown();
    }
    // A field over a 300 x 40 collider at (x, y) whose label (scale 20, line
    // width 100, pivot Left) shows "Name" in grey.
    template <class T = UIInput> Ref<T> Field(const char* name, float x = 0, float y = 0, int32_t lines = 1)
    {
        ::GameObject* go = NewObject(name);
        go->GetTransformComponent()->SetPosition(Vector3f(x, y, 0));
        AddNative<BoxCollider>(go)->SetSize(Vector3f(300.0f, 40.0f, 0.0f));
        ::GameObject* labelObject = NewObject("Label", go);
        Ref<UILabel> label = Add<UILabel>(labelObject);
        label->get_transform()->set_localPosition(VE::Vector3(-100, 0, 0));
        label->get_transform()->set_localScale(VE::Vector3(20, 20, 1));
        label->set_pivot(UIWidget::Pivot::Left);
        label->set_font(m_Font);
        label->set_lineWidth(100);
        label->set_maxLineCount(lines);
        label->set_text(S("Name"));
        label->set_color(VE::Color(0.5f, 0.5f, 0.5f, 1));
        Add<FieldProbe>(go);
        Ref<T> field = Add<T>(go);
        field->activeColor = VE::Color(1, 1, 0, 1);
        return field;
    }
    void Typed(const char* text)
    {
        GetInputManager()->SetTypedText(text);
        Frame();
        GetInputManager()->SetTypedText("");
    }
    static Ref<VE::TouchScreenKeyboard> Keyboard(const Ref<UIInput>& f) { return f->mKeyboard; }

    Ref<UICamera> m_Camera;
    Ref<game::UIFont> m_Font;
};

TEST_F(UIInputTest, TheKeyboardFeedsTheFieldUpToItsLimitAndDoneSubmits)
{
    Ref<UIInput> field = Field("field");
    field->maxChars = 5;
    std::vector<std::string> submitted;
    field->onSubmit = objrt::NewDelegate<UIInput::OnSubmit>([&submitted](Ref<System::String> text) {
        submitted.push_back(U(text) + (UIInput::S().current ? " (current)" : " (no current)"));
    });
    EXPECT_FALSE(UICamera::S().inputHasFocus);
    Tap(At(0, 0));
    // The shell shows its keyboard from the main queue.
    plat::MainQueue::Get().Drain();
    plat::MainQueue::Get().Drain();
    ASSERT_TRUE(field->get_selected());
    ASSERT_TRUE(Keyboard(field));
    EXPECT_TRUE(UICamera::S().inputHasFocus);
    EXPECT_EQ(U(field->label->get_text()), "|");
    EXPECT_EQ(field->label->get_color(), field->activeColor);
    plat::SystemKeyboard::Get().TypeText("Morvan12");
    Frame(2);
    EXPECT_EQ(U(field->get_text()), "Morva");
    EXPECT_EQ(U(Keyboard(field)->get_text()), "Morvan12");
    EXPECT_EQ(U(field->label->get_text()), "Morva|");
    EXPECT_EQ(UIInput::S().current, nullptr);
    Seen().clear();
    // The field hides the keyboard's input line and with it the toolbar's Done
    // button: the keyboard's Return key, which then reads Done, ends the edit.
    EXPECT_TRUE(plat::SystemKeyboard::Get().PressDone());
    Frame(2);
    EXPECT_EQ(submitted, (std::vector<std::string>{"Morva (current)"}));
    EXPECT_EQ(Seen(), (Lines{"OnSubmit Morva (current)"}));
    EXPECT_FALSE(field->get_selected());
    EXPECT_EQ(UIInput::S().current, nullptr);
    EXPECT_EQ(U(field->label->get_text()), "Morva");
    Frame();
    EXPECT_FALSE(UICamera::S().inputHasFocus);
    // A negative limit is no limit.
    field->maxChars = -1;
    field->set_text(S("Morvan12"));
    field->UpdateLabel();
    EXPECT_EQ(U(field->get_text()), "Morvan12");
}

TEST_F(UIInputTest, PasswordsAreMaskedAndAnEmptyFieldGetsItsDefaultBack)
{
    UIInput::SetTouchKeyboardForTests(0);
    Ref<UIInput> field = Field("secret");
    field->isPassword = true;
    Tap(At(0, 0));
    ASSERT_TRUE(field->get_selected());
    EXPECT_FALSE(Keyboard(field));
    EXPECT_TRUE(field->label->get_password());
    Typed("abc");
    EXPECT_EQ(U(field->get_text()), "abc");
    EXPECT_EQ(U(field->label->get_text()), "***|");
    EXPECT_TRUE(field->label->get_showLastPasswordChar());
    // Deselected: the characters themselves, masked by the label.
    Tap(At(0, 300));
    EXPECT_EQ(U(field->label->get_text()), "abc");
    EXPECT_TRUE(field->label->get_password());
    EXPECT_FALSE(field->label->get_showLastPasswordChar());
    // Emptied and deselected: the default text in its colour, unmasked.
    Tap(At(0, 0));
    Typed("\b\b\b");
    EXPECT_EQ(U(field->get_text()), "");
    Tap(At(0, 300));
    EXPECT_EQ(U(field->label->get_text()), "Name");
    EXPECT_EQ(field->label->get_color(), VE::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(field->label->get_password());
    // A new default text replaces the shown one.
    field->set_defaultText(S("Your name"));
    EXPECT_EQ(U(field->label->get_text()), "Your name");
}

TEST_F(UIInputTest, TypedTextReturnControlReturnAndBackspace)
{
    UIInput::SetTouchKeyboardForTests(0);
    Ref<UIInput> single = Field("single", 0, 0, 1);
    Ref<UIInput> multi = Field("multi", 0, 200, 0);
    Tap(At(0, 0));
    Seen().clear();
    // Backspace on nothing changes and reports nothing.
    Typed("\b");
    EXPECT_TRUE(Seen().empty());
    Typed("ab\rcd");
    EXPECT_EQ(Seen(), (Lines{"OnInputChanged a", "OnInputChanged ab", "OnSubmit ab (current)"}));
    EXPECT_FALSE(single->get_selected());
    EXPECT_EQ(U(single->get_text()), "ab");
    EXPECT_EQ(UIInput::S().current, nullptr);

    Tap(At(0, 200));
    ASSERT_TRUE(multi->get_selected());
    Seen().clear();
    GetInputManager()->SetKeyState(306, true);
    Typed("x\ry");
    GetInputManager()->SetKeyState(306, false);
    EXPECT_EQ(U(multi->get_text()), "x\ny");
    EXPECT_TRUE(multi->get_selected());
    EXPECT_EQ(Seen(), (Lines{"OnInputChanged x", "OnInputChanged x\n", "OnInputChanged x\ny"}));
    // Without Control, Return submits the multi-line field too.
    Seen().clear();
    Typed("\n");
    EXPECT_EQ(Seen(), (Lines{"OnSubmit x\ny (current)"}));
    EXPECT_FALSE(multi->get_selected());

    // With the platform's keyboard, typed text is not the field's.
    UIInput::SetTouchKeyboardForTests(1);
    Tap(At(0, 0));
    Typed("zz");
    EXPECT_EQ(U(single->get_text()), "ab");
}

TEST_F(UIInputTest, AnOverflowingLineKeepsItsEndInViewRightAligned)
{
    UIInput::SetTouchKeyboardForTests(0);
    Ref<UIInput> field = Field("long");
    Tap(At(0, 0));
    // 100 pixels at scale 20 hold ten characters of width 0.5.
    Typed("abcdefgh");
    EXPECT_EQ(U(field->label->get_text()), "abcdefgh|");
    EXPECT_EQ(field->label->get_pivot(), UIWidget::Pivot::Left);
    EXPECT_EQ(field->label->get_transform()->get_localPosition().x, -100.0f);
    Typed("ijklmn");
    EXPECT_EQ(U(field->label->get_text()), "fghijklmn|");
    EXPECT_EQ(field->label->get_pivot(), UIWidget::Pivot::Right);
    EXPECT_EQ(field->label->get_transform()->get_localPosition().x, -100.0f + 100.0f);
    // Deselected, it returns to where it was.
    Tap(At(0, 300));
    EXPECT_EQ(field->label->get_pivot(), UIWidget::Pivot::Left);
    EXPECT_EQ(field->label->get_transform()->get_localPosition().x, -100.0f);
}

TEST_F(UIInputTest, ASavedFieldStoresOnSubmitAndReloadsAtWake)
{
    UIInput::SetTouchKeyboardForTests(0);
    VE::PlayerPrefs::DeleteKey(S("widgets.name"));
    Ref<game::UIInputSaved> saved = Field<game::UIInputSaved>("saved");
    saved->playerPrefsField = S("widgets.name");
    Tap(At(0, 0));
    Typed("Morva\r");
    EXPECT_EQ(U(VE::PlayerPrefs::GetString(S("widgets.name"))), "Morva");
    // A field made later with the key present starts with the stored text.
    ::GameObject* go = NewObject("again");
    Script(go)->SetActive(false);
    ::GameObject* labelObject = NewObject("Label", go);
    Ref<UILabel> label = Add<UILabel>(labelObject);
    label->set_font(m_Font);
    label->set_text(S("Name"));
    Ref<game::UIInputSaved> again = Add<game::UIInputSaved>(go);
    again->playerPrefsField = S("widgets.name");
    Script(go)->SetActive(true);
    EXPECT_EQ(U(again->get_text()), "Morva");
    EXPECT_EQ(U(label->get_text()), "Morva");
    // Quitting stores the current text.
    again->set_text(S("Vanta"));
    again->OnApplicationQuit();
    EXPECT_EQ(U(VE::PlayerPrefs::GetString(S("widgets.name"))), "Vanta");
    // An empty key neither loads nor saves.
    Ref<game::UIInputSaved> none = Field<game::UIInputSaved>("none", 0, 200);
    EXPECT_EQ(U(none->get_text()), "");
    none->SaveToPlayerPrefs(S("x"));
    VE::PlayerPrefs::DeleteKey(S("widgets.name"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(widget_events_test::FieldProbe, "WidgetEventsTests", "FieldProbe")
{
    using T = widget_events_test::FieldProbe;
    c.Ctor(&T::ctor);
    c.Method("OnSubmit", &T::OnSubmit, Public);
    c.Method("OnInputChanged", &T::OnInputChanged, Public);
}

// The input field in a running loop: its validation and presets, key editing through a
// standalone input module allowed on the phone, the on-screen keyboard of the shell
// (typed text rebuilt through validation and the limit), focus from clicks and
// selection, drag scrolling, the caret object's quads, and what a text of 10 MB costs.
// The keyboard-less branches (typed characters, paste) run with the field's test switch
// of keyboard support.
#include "api/GUI.h"
#include "api/ui/InputField.h"
#include "api/ui/Text.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "runtime/player/InputEvent.h"
#include "runtime/text/Font.h"
#include "tests/support/PeakMemory.h"
#include "tests/ui_controls/UIControlsTestSupport.h"

#include <string>

namespace ui_test
{
namespace
{
using VE::UI::InputField;
using VE::UI::Text;
using ContentType = InputField::ContentType;
using LineType = InputField::LineType;
using Validation = InputField::CharacterValidation;

Ref<System::String> S(const char* text) { return System::String::NewUtf8(text); }
std::string U(Ref<System::String> text) { return text ? text->ToUtf8() : std::string("(null)"); }

constexpr int kShift = 1, kControl = 2;

class InputFieldTest : public UIControlsTest
{
protected:
    void SetUp() override
    {
        UIControlsTest::SetUp();
        RegisterKeyboardBindings();
        InputField::S().m_Keyboard = nullptr;
        InputField::SetKeyboardSupportForTests(-1);
        // Keys reach the selected field through a standalone module allowed on the phone.
        m_Module->set_enabled(false);
        m_Standalone = Add<ES::StandaloneInputModule>(Native(m_System));
        m_Standalone->set_allowActivationOnMobileDevice(true);
        m_Font = BitmapFont();
        m_Changes.clear();
        m_Ends.clear();
        Frame();
    }
    void TearDown() override
    {
        UIControlsTest::TearDown();
        InputField::S().m_Keyboard = nullptr;
        InputField::SetKeyboardSupportForTests(-1);
        if (Object* font = Object::FindByInstanceID(m_FontID))
            DestroyObjectNow(font);
        HideKeyboard();
        plat::MainQueue::Get().Drain();
        KeyboardDelegate::DestroyForTests();
        plat::SystemKeyboard::Get().Reset();
        GetInputEventQueue().Clear();
    }

    // Every printable ASCII character 10 units wide, lines 16 high.
    ::Font* BitmapFont()
    {
        auto* font = static_cast<::Font*>(Object::Produce(::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->m_FontSize = 16;
        font->m_LineSpacing = 16.0f;
        font->m_Ascent = 12.0f;
        for (unsigned c = 32; c <= 126; ++c)
            font->AddCharacterEntry(Rectf(0.0f, 0.0f, 0.01f, 0.01f), Rectf(0.0f, 0.0f, 10.0f, -16.0f), 10.0f, c,
                                    false, 0, 0);
        m_FontID = font->GetInstanceID();
        return font;
    }

    // A field of that size at (x, y) with a label of its size, recording its changes and
    // ends of editing.
    Ref<InputField> Field(const char* name = "field", float width = 200, float height = 40, float x = 0, float y = 0)
    {
        Ref<InputField> field = Control<InputField>(name, x, y, width, height);
        Ref<Text> label = Graphic<Text>("label", Native(field), width, height);
        label->set_font(Ref<VE::Font>::FromRaw(GetScriptingWrapper(m_Font)));
        label->set_alignment(VE::TextAnchor::UpperLeft);
        field->set_textComponent(label);
        // The label's callbacks join at enable, as for a field loaded with its label.
        field->set_enabled(false);
        field->set_enabled(true);
        field->get_onValueChange()->AddListener(objrt::NewDelegate<VE::Events::VantaActionOf<Ref<System::String>>>(
            [this](Ref<System::String> text) { m_Changes.push_back(U(text)); }));
        field->get_onEndEdit()->AddListener(objrt::NewDelegate<VE::Events::VantaActionOf<Ref<System::String>>>(
            [this](Ref<System::String> text) { m_Ends.push_back(U(text)); }));
        return field;
    }
    // Selects the field through the event system; it takes the focus in this frame's late update.
    void Focus(Ref<InputField> field)
    {
        m_System->SetSelectedGameObject(field->get_gameObject());
        Frame();
        plat::MainQueue::Get().Drain();
        plat::MainQueue::Get().Drain();
    }
    // A key press queued for the next frame's event pump.
    static void Key(int keyCode, char16_t character = 0, int modifiers = 0)
    {
        InputEvent event;
        event.type = InputEvent::kKeyDown;
        event.keyCode = static_cast<uint16_t>(keyCode);
        event.character = character;
        event.modifiers = modifiers;
        GetInputEventQueue().Post(event);
    }
    // Types the characters as key presses (key code 0) in one frame.
    void Type(const std::u16string& text)
    {
        for (char16_t c : text)
            Key(0, c);
        Frame();
    }
    static ::CanvasRenderer* CaretRenderer(Ref<InputField> field)
    {
        return field->m_CachedInputRenderer ? NativeRenderer(field->m_CachedInputRenderer) : nullptr;
    }
    static int CaretVertices(Ref<InputField> field)
    {
        ::CanvasRenderer* renderer = CaretRenderer(field);
        return renderer ? renderer->GetVertexCount() : -1;
    }
    static Ref<VE::TouchScreenKeyboard> Keyboard() { return InputField::S().m_Keyboard; }
    static Ref<ES::PointerEventData> Pointer(Ref<ES::EventSystem> system, VE::Vector2 position,
                                             ES::InputButton button = ES::InputButton::Left)
    {
        Ref<ES::PointerEventData> data = objrt::New<ES::PointerEventData>(system);
        data->set_button(button);
        data->set_position(position);
        return data;
    }

    Ref<ES::StandaloneInputModule> m_Standalone;
    ::Font* m_Font = nullptr;
    InstanceID m_FontID = 0;
    std::vector<std::string> m_Changes;
    std::vector<std::string> m_Ends;
};

TEST_F(InputFieldTest, ValidationAcceptsChangesOrRefusesEachCharacterByItsRule)
{
    Ref<InputField> field = Field();
    struct Case
    {
        Validation validation;
        const char* text;
        int32_t pos;
        char16_t ch;
        char16_t expected;
    };
    const Case cases[] = {
        {Validation::Integer, "", 0, u'-', u'-'},
        {Validation::Integer, "12", 2, u'-', 0},
        {Validation::Integer, "-1", 0, u'5', 0},
        {Validation::Integer, "-1", 0, u'-', 0},
        {Validation::Integer, "12", 1, u'5', u'5'},
        {Validation::Integer, "12", 2, u'.', 0},
        {Validation::Decimal, "1", 1, u'.', u'.'},
        {Validation::Decimal, "1.5", 3, u'.', 0},
        {Validation::Decimal, "1.5", 3, u'7', u'7'},
        {Validation::Alphanumeric, "", 0, u'Q', u'Q'},
        {Validation::Alphanumeric, "", 0, u'_', 0},
        {Validation::Name, "", 0, u'j', u'J'},
        {Validation::Name, "John ", 5, u'd', u'D'},
        {Validation::Name, "Jo", 2, u'H', u'h'},
        {Validation::Name, "O'", 2, u'N', u'N'},
        {Validation::Name, "John", 4, u'n', u'n'},
        {Validation::Name, "John ", 5, u' ', 0},
        {Validation::Name, "John", 4, u' ', u' '},
        {Validation::Name, "O'Neil", 6, u'\'', 0},
        {Validation::Name, "John ", 5, u'\'', 0},
        {Validation::Name, "John", 4, u'1', 0},
        {Validation::EmailAddress, "a@b", 3, u'@', 0},
        {Validation::EmailAddress, "ab", 2, u'@', u'@'},
        {Validation::EmailAddress, "a.", 2, u'.', 0},
        {Validation::EmailAddress, "a", 1, u'.', u'.'},
        {Validation::EmailAddress, "a", 1, u'!', u'!'},
        {Validation::EmailAddress, "a", 1, u'~', u'~'},
        {Validation::EmailAddress, "a", 1, u' ', 0},
        {Validation::None, "12", 0, u'\x7f', u'\x7f'},
    };
    for (const Case& c : cases)
    {
        field->set_characterValidation(c.validation);
        EXPECT_EQ(static_cast<int>(field->Validate(S(c.text), c.pos, c.ch)), static_cast<int>(c.expected))
            << "validation " << static_cast<int>(c.validation) << " of '" << static_cast<char>(c.ch) << "' at "
            << c.pos << " in \"" << c.text << "\"";
    }
    // A disabled field validates nothing.
    field->set_characterValidation(Validation::Integer);
    field->set_enabled(false);
    EXPECT_EQ(field->Validate(S(""), 0, u'x'), u'x');
}

TEST_F(InputFieldTest, PresetsSetTheFieldsAndALaterChangeMakesTheContentCustom)
{
    Ref<InputField> field = Field();
    field->set_contentType(ContentType::Pin);
    EXPECT_EQ(field->get_lineType(), LineType::SingleLine);
    EXPECT_EQ(field->get_inputType(), InputField::InputType::Password);
    EXPECT_EQ(field->get_keyboardType(), VE::TouchScreenKeyboardType::NumberPad);
    EXPECT_EQ(field->get_characterValidation(), Validation::Integer);
    field->set_keyboardType(VE::TouchScreenKeyboardType::NumberPad);
    EXPECT_EQ(field->get_contentType(), ContentType::Pin) << "an equal value changes nothing";
    field->set_keyboardType(VE::TouchScreenKeyboardType::Default);
    EXPECT_EQ(field->get_contentType(), ContentType::Custom);
    EXPECT_EQ(field->get_inputType(), InputField::InputType::Password);
    EXPECT_EQ(field->get_characterValidation(), Validation::Integer);

    field->set_contentType(ContentType::Autocorrected);
    EXPECT_EQ(field->get_inputType(), InputField::InputType::AutoCorrect);
    EXPECT_EQ(field->get_characterValidation(), Validation::None);
    field->set_lineType(LineType::MultiLineNewline);
    EXPECT_EQ(field->get_contentType(), ContentType::Autocorrected);
    field->set_contentType(ContentType::EmailAddress);
    EXPECT_EQ(field->get_lineType(), LineType::SingleLine);
    field->set_lineType(LineType::MultiLineSubmit);
    EXPECT_EQ(field->get_contentType(), ContentType::Custom);
}

TEST_F(InputFieldTest, TypedCharactersInsertUpToTheLimitAndReplaceTheSelection)
{
    InputField::SetKeyboardSupportForTests(0);
    Ref<InputField> field = Field();
    field->set_characterLimit(5);
    Focus(field);
    ASSERT_TRUE(field->get_isFocused());
    Type(u"abcdefg");
    EXPECT_EQ(U(field->get_text()), "abcde");
    EXPECT_EQ(m_Changes, (std::vector<std::string>{"a", "ab", "abc", "abcd", "abcde"}));
    // A selection of two makes room for one.
    Key(276 /* left */, 0, kShift);
    Key(276, 0, kShift);
    Key(0, u'z');
    Frame();
    EXPECT_EQ(U(field->get_text()), "abcz");
    EXPECT_EQ(U(Ref<Text>(field->get_textComponent())->get_text()), "abcz");

    // Name validation while typing: each word begins with a capital.
    Ref<InputField> name = Field("name", 200, 40, 0, 100);
    name->set_contentType(ContentType::Name);
    Focus(name);
    EXPECT_FALSE(field->get_isFocused()) << "selecting the other field deselected this one";
    Type(u"john  DOE''x");
    EXPECT_EQ(U(name->get_text()), "John Doe'x");
}

TEST_F(InputFieldTest, ControlCommandsSelectCopyAndPasteAndBackspaceAtTheStartSendsNothing)
{
    InputField::SetKeyboardSupportForTests(0);
    Ref<InputField> field = Field();
    field->set_text(S("hello"));
    Focus(field);
    m_Changes.clear();
    Key(279 /* end */);
    Frame();
    EXPECT_EQ(field->get_selectionAnchorPosition(), 5);
    EXPECT_EQ(field->get_selectionFocusPosition(), 5);
    Key(97 /* A */, 0, kControl | kShift);
    Frame();
    EXPECT_EQ(field->get_selectionFocusPosition(), 5) << "Control+Shift+A does not select all";
    Key(97, 0, kControl);
    Frame();
    EXPECT_EQ(field->get_selectionAnchorPosition(), 5);
    EXPECT_EQ(field->get_selectionFocusPosition(), 0);

    // Copy with a selection fills the buffer; without one it keeps it.
    VE::GUIUtility::set_systemCopyBuffer(S("kept"));
    Key(278 /* home */);
    Key(99 /* C */, 0, kControl);
    Frame();
    EXPECT_EQ(U(VE::GUIUtility::get_systemCopyBuffer()), "kept");
    Key(279, 0, kShift);
    Key(99, 0, kControl);
    Frame();
    EXPECT_EQ(U(VE::GUIUtility::get_systemCopyBuffer()), "hello");

    Key(278);
    Key(8 /* backspace */);
    Frame();
    EXPECT_EQ(U(field->get_text()), "hello");
    EXPECT_TRUE(m_Changes.empty());
    Key(127 /* delete */);
    Frame();
    EXPECT_EQ(U(field->get_text()), "ello");

    // A paste keeps the printable characters, one change each.
    m_Changes.clear();
    VE::GUIUtility::set_systemCopyBuffer(S("a\tb\nc"));
    Key(118 /* V */, 0, kControl);
    Frame();
    EXPECT_EQ(U(field->get_text()), "abcello");
    EXPECT_EQ(m_Changes, (std::vector<std::string>{"aello", "abello", "abcello"}));
    // Cut takes the selection out.
    Key(278, 0, kShift);
    Key(120 /* X */, 0, kControl);
    Frame();
    EXPECT_EQ(U(field->get_text()), "ello");
    EXPECT_EQ(U(VE::GUIUtility::get_systemCopyBuffer()), "abc");

    // A password is neither copied nor cut onto the buffer (the cut still deletes).
    field->set_inputType(InputField::InputType::Password);
    Key(97, 0, kControl);
    Key(99, 0, kControl);
    Frame();
    EXPECT_EQ(U(VE::GUIUtility::get_systemCopyBuffer()), "abc");
    Key(120, 0, kControl);
    Frame();
    EXPECT_EQ(U(field->get_text()), "");
    EXPECT_EQ(U(VE::GUIUtility::get_systemCopyBuffer()), "abc");
}

TEST_F(InputFieldTest, EscapeRestoresTheTextAndEndsTheEditAndReturnFinishesASingleLine)
{
    InputField::SetKeyboardSupportForTests(0);
    Ref<InputField> field = Field();
    field->set_text(S("orig"));
    Focus(field);
    EXPECT_EQ(field->get_selectionAnchorPosition(), 4) << "focus selects all";
    Type(u"xy");
    EXPECT_EQ(U(field->get_text()), "xy");
    m_Changes.clear();
    Key(27 /* escape */);
    Frame();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_TRUE(field->get_wasCanceled());
    EXPECT_EQ(U(field->get_text()), "orig");
    EXPECT_EQ(m_Changes, std::vector<std::string>{"orig"});
    EXPECT_EQ(m_Ends, std::vector<std::string>{"orig"});

    // Return ends a single-line edit and keeps the text; in a new-line field it is a line feed.
    m_System->SetSelectedGameObject(nullptr);
    Focus(field);
    Type(u"ok");
    Key(13, u'\r');
    Frame();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(m_Ends, (std::vector<std::string>{"orig", "ok"}));
    field->set_lineType(LineType::MultiLineNewline);
    m_System->SetSelectedGameObject(nullptr);
    Focus(field);
    Key(279);
    Key(13, u'\r');
    Frame();
    EXPECT_TRUE(field->get_isFocused());
    EXPECT_EQ(U(field->get_text()), "ok\n");
}

TEST_F(InputFieldTest, AClickFocusesAtTheNextLateUpdateAndOnlyForTheLeftButton)
{
    InputField::SetKeyboardSupportForTests(0);
    Ref<InputField> field = Field();
    field->OnPointerClick(Pointer(m_System, VE::Vector2{320, 480}, ES::InputButton::Right));
    EXPECT_FALSE(field->m_ShouldActivateNextUpdate);
    field->OnPointerClick(Pointer(m_System, VE::Vector2{320, 480}));
    EXPECT_FALSE(field->get_isFocused());
    Frame();
    EXPECT_TRUE(field->get_isFocused());
    EXPECT_FALSE(field->m_ShouldActivateNextUpdate) << "the select event the activation sent is dropped";

    // A tap through the event system focuses the field in its frame's late update.
    Ref<InputField> other = Field("other", 200, 40, 0, 200);
    Frame(); // drawn once, so the raycaster sees it
    Down(0, 200);
    Frame();
    EXPECT_TRUE(other->get_isFocused());
    EXPECT_FALSE(field->get_isFocused());
    Up(0, 200);
    Frame();
    EXPECT_EQ(m_Ends, std::vector<std::string>{""});
}

TEST_F(InputFieldTest, TheKeyboardsTextIsRebuiltThroughValidationAndTheLimitAndWrittenBack)
{
    ASSERT_TRUE(VE::TouchScreenKeyboard::get_isSupported());
    Ref<InputField> field = Field();
    field->set_contentType(ContentType::IntegerNumber);
    Focus(field);
    ASSERT_TRUE(field->get_isFocused());
    ASSERT_TRUE(Keyboard());
    EXPECT_TRUE(Keyboard()->get_active());
    plat::SystemKeyboard::Get().TypeText("12a");
    Frame();
    EXPECT_EQ(U(field->m_Text), "12");
    EXPECT_EQ(U(Keyboard()->get_text()), "12");
    EXPECT_EQ(m_Changes.back(), "12");
    EXPECT_EQ(field->get_caretPosition(), 2);
    // Done ends the edit with the kept text; the field lets the keyboard go.
    EXPECT_TRUE(plat::SystemKeyboard::Get().PressDone());
    Frame();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_FALSE(Keyboard());
    EXPECT_EQ(m_Ends, std::vector<std::string>{"12"});

    // Over the limit: cut and written back.
    Ref<InputField> limited = Field("limited", 200, 40, 0, 100);
    limited->set_characterLimit(3);
    Focus(limited);
    plat::SystemKeyboard::Get().TypeText("abcdef");
    Frame();
    EXPECT_EQ(U(limited->m_Text), "abc");
    EXPECT_EQ(U(Keyboard()->get_text()), "abc");
    // A cut through a surrogate pair drops the pair, not half of it.
    Keyboard()->set_text(S("ab\xF0\x9F\x98\x80"));
    Frame();
    EXPECT_EQ(U(limited->m_Text), "ab");
    EXPECT_EQ(U(Keyboard()->get_text()), "ab");
    // Cancel puts back the text the edit began with.
    EXPECT_TRUE(plat::SystemKeyboard::Get().PressCancel());
    Frame();
    EXPECT_FALSE(limited->get_isFocused());
    EXPECT_EQ(U(limited->get_text()), "");
    EXPECT_EQ(m_Ends.back(), "");
}

TEST_F(InputFieldTest, AReturnOnTheKeyboardOfAMultiLineSubmitFieldEndsWithTheTextBeforeIt)
{
    Ref<InputField> field = Field("field", 200, 100);
    field->set_lineType(LineType::MultiLineSubmit);
    Focus(field);
    ASSERT_TRUE(Keyboard());
    plat::SystemKeyboard::Get().TypeText("ab\ncd");
    Frame();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(U(field->get_text()), "ab");
    EXPECT_EQ(m_Ends, std::vector<std::string>{"ab"});
    EXPECT_TRUE(m_Changes.empty()) << "no change event on this path";

    // The limit holds when the return ends the edit.
    field->set_characterLimit(3);
    field->set_text(S(""));
    m_System->SetSelectedGameObject(nullptr);
    Focus(field);
    ASSERT_TRUE(field->get_isFocused());
    plat::SystemKeyboard::Get().TypeText("wxyz\n");
    Frame();
    EXPECT_EQ(U(field->get_text()), "wxy");
    EXPECT_EQ(m_Ends.back(), "wxy");
}

TEST_F(InputFieldTest, DraggingOutsideTheLabelExtendsTheSelectionEveryTwentiethOfASecond)
{
    InputField::SetKeyboardSupportForTests(0);
    Ref<InputField> field = Field("field", 200, 40);
    // Twice as wide as the label: with the caret at the end the label shows the tail.
    field->set_text(S("abcdefghijklmnopqrstABCDEFGHIJKLMNOPQRST"));
    Focus(field);
    Key(279);
    Frame();
    ASSERT_EQ(field->get_selectionFocusPosition(), 40);
    const int32_t tail = field->m_DrawStart;
    ASSERT_GT(tail, 0);
    EXPECT_EQ(U(field->get_textComponent()->get_text()), U(field->get_text()).substr(static_cast<size_t>(tail)));
    // Left of the label (screen pixels; the label spans 220 … 420): the press lands on
    // the first shown character and every 0.05 s the selection grows by one.
    Ref<ES::PointerEventData> drag = Pointer(m_System, VE::Vector2{100, 480});
    field->OnBeginDrag(drag);
    field->OnDrag(drag);
    EXPECT_EQ(field->get_selectionFocusPosition(), tail - 1);
    // One character per wait of 0.05 s: the next frame at or after it (3 or 4 frames at 60 Hz).
    std::vector<int> gaps;
    int since = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        const int32_t before = field->get_selectionFocusPosition();
        Frame();
        ++since;
        const int32_t step = before - field->get_selectionFocusPosition();
        ASSERT_GE(step, 0);
        ASSERT_LE(step, 1);
        if (step == 1)
        {
            gaps.push_back(since);
            since = 0;
        }
    }
    ASSERT_GE(gaps.size(), 6u);
    for (int gap : gaps)
    {
        EXPECT_GE(gap, 3);
        EXPECT_LE(gap, 4);
    }
    EXPECT_EQ(field->get_selectionAnchorPosition(), 40) << "the selection grows from the anchor";
    EXPECT_EQ(field->m_DrawStart, field->get_selectionFocusPosition()) << "the label shows the focus";
    field->OnEndDrag(drag);
    const int32_t stopped = field->get_selectionFocusPosition();
    Frame(10);
    EXPECT_EQ(field->get_selectionFocusPosition(), stopped);
    EXPECT_FALSE(field->m_DragCoroutine);

    // Back at the start, the head shows again.
    Key(278);
    Frame();
    EXPECT_EQ(field->m_DrawStart, 0);
    EXPECT_EQ(U(field->get_textComponent()->get_text()), U(field->get_text()).substr(0, 40 - static_cast<size_t>(tail)));
}

TEST_F(InputFieldTest, TheCaretObjectDrawsACaretQuadOrOneQuadPerSelectedLineOnlyWithHiddenMobileInput)
{
    InputField::SetKeyboardSupportForTests(0);
    Ref<InputField> shown = Field("shown", 200, 40, 0, -200);
    Focus(shown);
    Frame();
    EXPECT_FALSE(shown->m_CachedInputRenderer) << "the keyboard's own input line shows the text";

    Ref<InputField> field = Field("field", 200, 100);
    field->set_shouldHideMobileInput(true);
    field->set_text(S("abc"));
    Focus(field);
    Key(279);
    Frame();
    ASSERT_TRUE(field->m_CachedInputRenderer);
    Ref<VE::GameObject> caret = field->m_CachedInputRenderer->get_gameObject();
    EXPECT_EQ(U(caret->get_name()), "field Input Caret");
    EXPECT_EQ(Object::FindByInstanceID(caret->GetInstanceID())->GetHideFlags(), 4);
    EXPECT_EQ(Ref<VE::Transform>(field->get_textComponent()->get_transform()->get_parent()->GetChild(0)).Raw(),
              caret->get_transform().Raw())
        << "the first sibling of the label";
    EXPECT_EQ(CaretVertices(field), 4);

    field->set_lineType(LineType::MultiLineNewline);
    field->set_text(S("abc\ndef"));
    Key(97, 0, kControl);
    Frame();
    EXPECT_EQ(CaretVertices(field), 8);

    // Disabling the focused field ends the edit and empties the caret.
    m_Ends.clear();
    field->set_enabled(false);
    EXPECT_EQ(m_Ends, std::vector<std::string>{"abc\ndef"});
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(CaretVertices(field), 0);
}

TEST_F(InputFieldTest, TheCaretBlinksOnUnscaledTimeAndStaysWithARateOfZero)
{
    InputField::SetKeyboardSupportForTests(0);
    Ref<InputField> field = Field();
    field->set_shouldHideMobileInput(true);
    field->set_text(S("abc"));
    Focus(field);
    VE::Time::set_timeScale(0.0f);
    Key(279);
    Frame();
    EXPECT_EQ(CaretVertices(field), 4);
    // At 1.7 blinks a second the caret is on for about 0.294 s, then off as long.
    Frame(19);
    EXPECT_EQ(CaretVertices(field), 0);
    Frame(18);
    EXPECT_EQ(CaretVertices(field), 4);
    Frame(18);
    EXPECT_EQ(CaretVertices(field), 0);
    field->set_caretBlinkRate(0.0f);
    Key(279);
    Frame(2);
    EXPECT_FALSE(field->m_BlinkCoroutine);
    for (int i = 0; i < 40; ++i)
    {
        Frame();
        ASSERT_EQ(CaretVertices(field), 4) << "frame " << i;
    }
}

TEST_F(InputFieldTest, APasswordShowsAsterisksAndThePlaceholderOnlyAnEmptyText)
{
    Ref<InputField> field = Field();
    Ref<VE::UI::Image> placeholder = Graphic<VE::UI::Image>("placeholder", Native(field), 200, 40);
    field->set_placeholder(placeholder);
    field->set_contentType(ContentType::Password);
    field->set_text(S("abc"));
    EXPECT_EQ(U(field->get_textComponent()->get_text()), "***");
    EXPECT_FALSE(placeholder->get_enabled());
    field->set_text(S(""));
    EXPECT_EQ(U(field->get_textComponent()->get_text()), "");
    EXPECT_TRUE(placeholder->get_enabled());
    EXPECT_EQ(m_Changes, (std::vector<std::string>{"abc", ""}));
    field->set_text(nullptr);
    ASSERT_TRUE(field->m_Text);
    EXPECT_EQ(m_Changes.size(), 2u) << "null is the empty text";
}

TEST_F(InputFieldTest, APressOnAFocusedFieldPutsTheCaretAtTheNearerEdgeOfTheCharacter)
{
    InputField::SetKeyboardSupportForTests(0);
    Ref<InputField> field = Field();
    field->set_text(S("abcdef"));
    Focus(field);
    Frame();
    Ref<VE::TextGenerator> gen = field->get_textComponent()->get_cachedTextGenerator();
    ASSERT_GT(gen->get_characters()->get_Count(), 3);
    const VE::UICharInfo c = gen->get_characters()->get_Item(2);
    const float ppu = field->get_textComponent()->get_pixelsPerUnit();
    // The label is centred on the 640-pixel screen, one canvas unit a pixel.
    const float middle = 320.0f + (c.cursorPos.x + c.charWidth * 0.5f) / ppu;
    field->OnPointerDown(Pointer(m_System, VE::Vector2{middle - 1.0f, 480}));
    EXPECT_EQ(field->get_selectionAnchorPosition(), 2);
    EXPECT_EQ(field->get_selectionFocusPosition(), 2);
    field->OnPointerDown(Pointer(m_System, VE::Vector2{middle + 1.0f, 480}));
    EXPECT_EQ(field->get_caretPosition(), 3);

    // After a pressed look every state shows highlighted until the edit ends.
    Ref<VE::UI::Graphic> target = field->get_targetGraphic();
    const VE::Color highlighted{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    field->DoStateTransition(VE::UI::Selectable::SelectionState::Pressed, true);
    field->DoStateTransition(VE::UI::Selectable::SelectionState::Normal, true);
    Frame();
    EXPECT_TRUE(ColorNear(Shown(target), highlighted));
    field->DeactivateInputField();
    field->DoStateTransition(VE::UI::Selectable::SelectionState::Normal, true);
    Frame();
    EXPECT_TRUE(ColorNear(Shown(target), VE::Color{1, 1, 1, 1}));
}

// A field given 10 MB of text lays out at most 16382 characters of it, for its label
// and for its caret's generator: the memory follows (it took 5.9 GB, 256 bytes a byte of
// text for each generator).
TEST_F(InputFieldTest, ATenMegabyteTextTakesMemoryForWhatIsLaidOut)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory is not the text's";
#endif
    Ref<InputField> field = Field("big", 300, 200);
    field->set_lineType(LineType::MultiLineNewline);
    std::string words;
    while (words.size() < (10u << 20))
        words += "vanta\n";
    Ref<System::String> big = S(words.c_str());
    words.clear();
    words.shrink_to_fit();
    if (!vanta::test::ResetPeakResident())
        GTEST_SKIP() << "the kernel keeps no resettable peak";
    const long before = vanta::test::ResidentKilobytes();
    field->set_text(big);
    Focus(field);
    Frame();
    const long grown = vanta::test::PeakResidentKilobytes() - before;
    EXPECT_LT(grown, 300L * 1024) << "peak " << grown << " KB above the resident size before";
    EXPECT_EQ(field->get_text()->Length(), big->Length());
    EXPECT_LE(field->get_cachedInputTextGenerator()->get_vertexCount(), 4 * 16382 + 4);
}
} // namespace
} // namespace ui_test

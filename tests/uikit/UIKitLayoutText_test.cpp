// The UI kit's drop-down menu and text field on text meshes of a fixed-width
// font (every glyph 10 wide), under injected touches and typed text.
#include "api/Mesh.h"
#include "api/Renderer.h"
#include "game/sprites/sk2dFontData.h"
#include "game/sprites/sk2dTextMesh.h"
#include "game/sprites/ui/sk2dUIDropDownMenu.h"
#include "game/sprites/ui/sk2dUITextInput.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "runtime/player/InputManager.h"
#include "tests/uikit/UIKitTestSupport.h"

namespace uikit_test
{
// Receives the drop-down menu's selection message and records the selected entry.
class MenuProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(MenuProbe, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    // The cast's result is tested before use: an empty one is recorded as "menu ?", while a menu
    // whose selected entry is Green gives "menu Green".
    void OnMenuChange(Ref<System::Object> sender)
    {
        Ref<game::sk2dUIDropDownMenu> menu = sender.Cast<game::sk2dUIDropDownMenu>();
        Seen().push_back("menu " + (menu ? objrt::ToUtf8(menu->get_SelectedItem()) : std::string("?")));
    }
};
} // namespace uikit_test

OBJRT_REGISTER(uikit_test::MenuProbe, "UIKitTests", "MenuProbe")
{
    using T = uikit_test::MenuProbe;
    c.Ctor(&T::ctor);
    // The message is sent by name, so the text registered here has to match the one the selection
    // test writes to SendMessageOnSelectedItemChangeMethodName.
    c.Method("OnMenuChange", &T::OnMenuChange, objrt::attrs::Public);
}

namespace
{
using namespace uikit_test;
using game::sk2dFontChar;
using game::sk2dFontData;
using game::sk2dTextMesh;
using game::sk2dUIDropDownItem;
using game::sk2dUIDropDownMenu;
using game::sk2dUITextInput;
using game::sk2dUIUpDownHoverButton;
using V3 = VE::Vector3;

Ref<System::String> S(const std::string& s)
{
    return System::String::NewUtf8(s);
}

// Common base of the menu and field fixtures. It builds a font in memory and adds helpers for text
// meshes, sleeping objects and typed text to the touches and items that UIKitInputTest provides.
class UIKitTextFixture : public UIKitInputTest
{
protected:
    // This answer holds for the menu tests as well as the field tests; of the two, the field tests
    // are the ones that use plat::SystemKeyboard.
    bool WithKeyboard() const override { return true; }
    void SetUp() override
    {
        // The base set-up comes first because the font is hosted on an object made with the base's
        // NewObject.
        UIKitInputTest::SetUp();
        m_Font = Script(NewObject("Font"))->AddComponent<sk2dFontData>();
        m_Font->version = sk2dFontData::CURRENT_VERSION;
        m_Font->lineHeight = 20;
        m_Font->texelSize = VE::Vector2(1, 1);
        // One entry for each ASCII code, the space included, all with the same shape. Widths
        // therefore depend on the number of characters alone: "abc" is 3 * 10 = 30 wide.
        m_Font->chars = sk2dFontData::Chars::New(128);
        for (int32_t i = 0; i < 128; ++i)
        {
            Ref<sk2dFontChar> g = objrt::New<sk2dFontChar>();
            g->p0 = V3(0, 0, 0);
            g->p1 = V3(10, 20, 0);
            g->uv1 = V3(1, 1, 0);
            // The advance equals the quad's width, so glyphs stand edge to edge without gap or
            // overlap.
            g->advance = 10;
            (*m_Font->chars)[i] = g;
        }
    }
    void TearDown() override
    {
        // Typed text and the system keyboard live outside the fixture, so both are cleared before
        // the base tear-down; text left here could reach the next test's field.
        GetInputManager()->SetTypedText("");
        plat::SystemKeyboard::Get().Reset();
        UIKitInputTest::TearDown();
    }
    Ref<sk2dTextMesh> NewText(const char* name, ::GameObject* parent, const std::string& text = "")
    {
        Ref<VE::GameObject> go = Script(NewObject(name, parent));
        // The filter and renderer go on before the text mesh, so they are present whenever it
        // wakes. Commit then applies the font and text set just before it.
        go->AddComponent<VE::MeshFilter>();
        go->AddComponent<VE::MeshRenderer>();
        Ref<sk2dTextMesh> t = go->AddComponent<sk2dTextMesh>();
        t->set_font(m_Font);
        t->set_text(S(text));
        t->Commit();
        return t;
    }
    // An inactive object: components added to it wake when it is switched on.
    ::GameObject* Asleep(const char* name, ::GameObject* parent = nullptr)
    {
        ::GameObject* go = NewObject(name, parent);
        Script(go)->SetActive(false);
        return go;
    }
    static void Type(const std::string& text) { GetInputManager()->SetTypedText(text); }
    Ref<sk2dFontData> m_Font;
};

// A menu at the origin: its button item, a text mesh and a template row (item,
// row control with a label, up/down/hover button) whose rows are 8 high.
class UIKitDropDownTest : public UIKitTextFixture
{
protected:
    // Builds the menu on a sleeping object, wires its parts, then switches it on and runs one
    // frame, so that start-up sees the whole entry list and the starting index. Without layouts
    // the rows are placed by the plain heights, 10 for the menu and 8 per row; with them, by the
    // layout items' lower bounds.
    Ref<sk2dUIDropDownMenu> NewMenu(std::vector<std::string> entries, int32_t startingIndex, bool layouts = false)
    {
        ::GameObject* go = Asleep("Menu");
        Ref<sk2dUIItem> button = NewItem("MenuButton", 0, 0, 0, go);
        Ref<sk2dTextMesh> shown = NewText("Shown", go);
        // Placed 100 below the button, so the template's 100 x 100 collider, from y -150 to -50,
        // does not cover a touch at the origin.
        Ref<sk2dUIItem> rowItem = NewItem("Row", 0, -100, 0, go);
        ::GameObject* row = Native(rowItem);
        Ref<sk2dUIDropDownItem> control = Add<sk2dUIDropDownItem>(row);
        control->uiItem = rowItem;
        control->label = NewText("Label", row);
        control->height = 8;
        Ref<sk2dUIUpDownHoverButton> hover = Add<sk2dUIUpDownHoverButton>(row);
        hover->uiItem = rowItem;
        Ref<sk2dUIDropDownMenu> menu = Add<sk2dUIDropDownMenu>(go);
        menu->dropDownButton = button;
        menu->selectedTextMesh = shown;
        menu->dropDownItemTemplate = control;
        menu->height = 10;
        menu->startingItemList = sk2dUIDropDownMenu::StringArray::New(static_cast<int32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            (*menu->startingItemList)[static_cast<int32_t>(i)] = S(entries[i]);
        menu->startingIndex = startingIndex;
        // The lower bounds of -20 and -30 differ from the heights 10 and 8, so the row positions
        // show which pair was used.
        if (layouts)
        {
            menu->menuLayoutItem = Add<game::sk2dUILayout>(NewObject("MenuLayout"));
            menu->menuLayoutItem->bMin = V3(0, -20, 0);
            menu->templateLayoutItem = Add<game::sk2dUILayout>(NewObject("RowLayout"));
            menu->templateLayoutItem->bMin = V3(0, -30, 0);
        }
        // Subscribed before the object is switched on, so that the selection made at start-up is
        // counted too.
        menu->add_OnSelectedItemChange(objrt::NewDelegate<System::Action<>>([this]() { ++m_Changes; }));
        Script(go)->SetActive(true);
        Frame();
        return menu;
    }
    // Local heights of all rows the menu holds, in list order; inactive rows are included.
    static std::vector<float> RowYs(const Ref<sk2dUIDropDownMenu>& menu)
    {
        std::vector<float> ys;
        for (int32_t i = 0; i < menu->dropDownItems->get_Count(); ++i)
            ys.push_back(menu->dropDownItems->get_Item(i)->get_transform()->get_localPosition().y);
        return ys;
    }
    static std::string Shown(const Ref<sk2dUIDropDownMenu>& menu)
    {
        return objrt::ToUtf8(menu->selectedTextMesh->get_text());
    }
    int m_Changes = 0;
};

TEST_F(UIKitDropDownTest, AStartingIndexOutsideTheListSelectsTheFirstEntryOnce)
{
    Ref<sk2dUIDropDownMenu> menu = NewMenu({"Red", "Green", "Blue"}, 5);
    EXPECT_EQ(menu->get_Index(), 0);
    EXPECT_EQ(Shown(menu), "Red");
    EXPECT_EQ(m_Changes, 1);
    struct Case
    {
        int write, reads;
        const char* shown;
    };
    // Later writes are clamped to the nearer end, unlike the starting index: 99 gives 2, the last
    // of three entries, whereas a start of 5 gave 0.
    for (const Case& k : {Case{-4, 0, "Red"}, Case{99, 2, "Blue"}})
    {
        SCOPED_TRACE(k.write);
        menu->set_Index(k.write);
        EXPECT_EQ(menu->get_Index(), k.reads);
        EXPECT_EQ(Shown(menu), k.shown);
    }
    // One report from start-up and one for each write. Writing -4 lands on entry 0, which was
    // selected already, and still counts.
    EXPECT_EQ(m_Changes, 3);
    // The first row lies the menu's height of 10 below the origin and each further one 8 lower:
    // -10, -10 - 8 = -18, -18 - 8 = -26.
    EXPECT_EQ((RowYs(menu)), (std::vector<float>{-10, -18, -26}));
}

TEST_F(UIKitDropDownTest, RowsStackBelowTheMenuLayoutWithTheTemplatesHeight)
{
    Ref<sk2dUIDropDownMenu> menu = NewMenu({"Red", "Green", "Blue"}, 0, true);
    // The first row starts at the menu layout's lower bound of -20, and each further one is 30
    // lower, the depth of the row layout: -20, -50, -80.
    EXPECT_EQ((RowYs(menu)), (std::vector<float>{-20, -50, -80}));
    EXPECT_EQ(objrt::ToUtf8(menu->dropDownItems->get_Item(1)->get_LabelText()), "Green");
    // Rows are named by the menu and do not keep the template object's name "Row".
    EXPECT_EQ(objrt::ToUtf8(menu->dropDownItems->get_Item(1)->get_gameObject()->get_name()), "DropDownItem");
}

TEST_F(UIKitDropDownTest, AShorterListKeepsItsSurplusRowsInactive)
{
    Ref<sk2dUIDropDownMenu> menu = NewMenu({"a", "b", "c", "d", "e"}, 0);
    ASSERT_EQ(menu->dropDownItems->get_Count(), 5);
    // Removes three entries from index 2 on, which leaves "a" and "b". The list is edited in
    // place, so UpdateList is called to carry the change over to the rows.
    menu->get_ItemList()->RemoveRange(2, 3);
    menu->UpdateList();
    EXPECT_EQ(menu->dropDownItems->get_Count(), 5);
    // Unfolding by the button shows two rows, the selected one highlighted.
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Up(0, At(0, 0));
    Frame();
    std::string active;
    for (int32_t i = 0; i < 5; ++i)
        active += menu->dropDownItems->get_Item(i)->get_gameObject()->get_activeSelf() ? '1' : '0';
    // One digit per row, row 0 first.
    EXPECT_EQ(active, "11000");
    EXPECT_TRUE(menu->dropDownItems->get_Item(0)->upDownHoverBtn->get_IsOver());
    // Hovering row 1 turns row 0's highlight off.
    menu->dropDownItems->get_Item(1)->upDownHoverBtn->set_IsOver(true);
    EXPECT_FALSE(menu->dropDownItems->get_Item(0)->upDownHoverBtn->get_IsOver());
    // Choosing the selected row again folds the list and still reports.
    const int before = m_Changes;
    // Called directly, in place of a tap on the row.
    menu->dropDownItems->get_Item(0)->ItemSelected();
    EXPECT_EQ(m_Changes, before + 1);
    EXPECT_FALSE(menu->dropDownItems->get_Item(0)->get_gameObject()->get_activeSelf());
}

TEST_F(UIKitDropDownTest, EverySelectionSendsTheNamedMessageAndADestroyedMenuLeavesItsRows)
{
    Ref<sk2dUIDropDownMenu> menu = NewMenu({"Red", "Green", "Blue"}, 0);
    ::GameObject* probe = NewObject("MenuProbe");
    Add<MenuProbe>(probe);
    // With no target written yet, the menu answers with its button's target; the write that
    // follows changes that answer.
    EXPECT_EQ(menu->get_SendMessageTarget(), menu->dropDownButton->sendMessageTarget);
    menu->set_SendMessageTarget(Script(probe));
    EXPECT_EQ(menu->get_SendMessageTarget(), Script(probe));
    menu->SendMessageOnSelectedItemChangeMethodName = S("OnMenuChange");
    Seen().clear();
    menu->set_Index(1);
    menu->dropDownItems->get_Item(1)->ItemSelected(); // the selected row again
    menu->dropDownItems->get_Item(2)->ItemSelected();
    // A repeated selection is not filtered out: set_Index(1) and choosing row 1 again each send
    // "menu Green", then row 2 sends "menu Blue".
    EXPECT_EQ(Seen(), (std::vector<std::string>{"menu Green", "menu Green", "menu Blue"}));
    EXPECT_EQ(menu->get_Index(), 2);
    // Without a name nothing is sent; the event still fires.
    menu->SendMessageOnSelectedItemChangeMethodName = S("");
    const int before = m_Changes;
    menu->set_Index(0);
    EXPECT_EQ(Seen().size(), 3u);
    EXPECT_EQ(m_Changes, before + 1);
    // A destroyed menu no longer hears its rows.
    Ref<sk2dUIDropDownItem> row = menu->dropDownItems->get_Item(1);
    // Destroys the menu component alone; its object and the rows stay, so the row taken above can
    // still be used. The empty OnItemSelected shows that the menu's handler is gone, and choosing
    // the row then raises no event.
    VE::Object::DestroyImmediate(menu);
    EXPECT_FALSE(row->OnItemSelected);
    row->ItemSelected();
    EXPECT_EQ(m_Changes, before + 1);
}

// A field at the origin: its selection button, an input label, a placeholder
// label "Your name" and a cursor object.
class UIKitTextInputTest : public UIKitTextFixture
{
protected:
    // The defaults keep both limits out of the way: a length of 1000 holds 100 glyphs of 10, well
    // above the 30 characters allowed. Tests of cutting pass or set smaller values.
    Ref<sk2dUITextInput> NewField(float fieldLength = 1000, int32_t maxLength = 30)
    {
        ::GameObject* go = Asleep("Field");
        m_Button = NewItem("FieldButton", 0, 0, 0, go);
        Ref<sk2dUITextInput> field = Add<sk2dUITextInput>(go);
        field->selectionBtn = m_Button;
        field->inputLabel = NewText("Input", go);
        field->emptyDisplayLabel = NewText("Placeholder", go);
        field->cursor = Script(NewObject("Cursor", go));
        field->emptyDisplayText = S("Your name");
        field->fieldLength = fieldLength;
        field->maxCharacterLength = maxLength;
        // Assigned, not added, so this handler replaces whatever the field held. It captures the
        // fixture, whose counter the tests read.
        field->OnTextChange =
            objrt::NewDelegate<sk2dUITextInput::TextChangeHandler>([this](Ref<sk2dUITextInput>) { ++m_Changes; });
        Script(go)->SetActive(true);
        Frame();
        return field;
    }
    void Select()
    {
        Touch().Down(0, At(0, 0));
        Frame();
        Touch().Up(0, At(0, 0));
        Frame();
        // Runs what the tap posted to the main queue, so that the on-screen keyboard's state is
        // settled before a test reads it.
        plat::MainQueue::Get().Drain();
    }
    // Selected as in an editor, where no on-screen keyboard is polled: the field
    // hears only the hardware keyboard (the player's keyboard loop would put its own
    // text over what is typed).
    void SelectForTyping(const Ref<sk2dUITextInput>& field)
    {
        Select();
        // Has to follow Select, because the keyboard loop it stops starts with the selection. The
        // focus stays on.
        field->StopAllCoroutines();
    }
    // Typed text reaching the field on the next frame.
    void TypeFrame(const std::string& text)
    {
        Type(text);
        Frame();
        // Cleared after one frame, so that a later Frame call does not type the same text again.
        Type("");
    }
    static std::string Label(const Ref<sk2dUITextInput>& f) { return objrt::ToUtf8(f->inputLabel->get_text()); }
    static std::string Text(const Ref<sk2dUITextInput>& f) { return objrt::ToUtf8(f->get_Text()); }
    Ref<sk2dUIItem> m_Button;
    int m_Changes = 0;
};

TEST_F(UIKitTextInputTest, TypingIsCutToTheMostCharactersAndEachAcceptingFrameReports)
{
    Ref<sk2dUITextInput> f = NewField(1000, 2);
    SelectForTyping(f);
    ASSERT_TRUE(f->get_IsFocus());
    TypeFrame("abc");
    EXPECT_EQ(Text(f), "ab");
    // Three characters typed in one frame make one report, and the third is dropped by the limit
    // of 2.
    EXPECT_EQ(m_Changes, 1);
    TypeFrame("d"); // cut back to what it was, still a change
    EXPECT_EQ(Text(f), "ab");
    EXPECT_EQ(m_Changes, 2);
}

TEST_F(UIKitTextInputTest, BackspacesAndIgnoredKeys)
{
    Ref<sk2dUITextInput> f = NewField();
    SelectForTyping(f);
    struct Case
    {
        const char* typed;
        const char* text;
        int changes;
    };
    // The cases share one field and build on each other. A backspace on empty text does nothing;
    // "abc" is the first change; "x\b" ends where it began and still counts; two backspaces in one
    // frame remove two characters for one change; the last four keys neither add text nor report.
    for (const Case& k : {Case{"\b", "", 0}, Case{"abc", "abc", 1}, Case{"x\b", "abc", 2}, Case{"\b\b", "a", 3},
                          Case{"\n\r\t\x1b", "a", 3}})
    {
        SCOPED_TRACE(k.typed);
        TypeFrame(k.typed);
        EXPECT_EQ(Text(f), k.text);
        EXPECT_EQ(m_Changes, k.changes);
    }
    EXPECT_TRUE(f->get_IsFocus()); // enter, tab and escape do not deselect
}

TEST_F(UIKitTextInputTest, PasswordsShowTheMaskAndLongTextsTheirTail)
{
    Ref<sk2dUITextInput> f = NewField();
    f->isPasswordField = true;
    // Only the mask's first character is used, so "#x" shows "###" for three letters; an empty
    // mask falls back to "*".
    for (const auto& [mask, shown] : {std::pair<std::string, std::string>{"#x", "###"}, {"", "***"}})
    {
        f->passwordChar = S(mask);
        // In the second pass the field already holds "abc". Going through the empty text makes the
        // next write a real change, so the label is built with the new mask.
        f->set_Text(S(""));
        f->set_Text(S("abc"));
        EXPECT_EQ(Label(f), shown);
    }
    f->isPasswordField = false;
    f->fieldLength = 35; // three glyphs of 10 fit
    f->set_Text(S("abcdef"));
    // A fourth glyph would need 40 of the 35 units, so the label drops characters from the front,
    // while the field's own text keeps all six.
    EXPECT_EQ(Label(f), "def");
    EXPECT_EQ(Text(f), "abcdef");
}

TEST_F(UIKitTextInputTest, ThePlaceholderShowsOnlyWhileEmptyAndUnfocused)
{
    Ref<sk2dUITextInput> f = NewField();
    EXPECT_TRUE(f->emptyDisplayLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(f->emptyDisplayLabel->get_text()), "Your name");
    EXPECT_FALSE(f->inputLabel->get_gameObject()->get_activeSelf());
    // Nothing is typed after this, so it is the focus alone that hides the placeholder.
    Select();
    EXPECT_FALSE(f->emptyDisplayLabel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(f->cursor->get_activeSelf());
    // A press elsewhere (empty space) deselects, closing the keyboard.
    Touch().Down(0, At(300, 300));
    Frame();
    Touch().Up(0, At(300, 300));
    Frame();
    EXPECT_FALSE(f->get_IsFocus());
    EXPECT_FALSE(f->keyboard);
    EXPECT_FALSE(plat::SystemKeyboard::Get().IsVisible());
    // The text is still empty, so losing the focus brings the placeholder back.
    EXPECT_TRUE(f->emptyDisplayLabel->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(f->cursor->get_activeSelf());
}

TEST_F(UIKitTextInputTest, TheCursorFollowsTheTextByTheAnchorsMargin)
{
    Ref<sk2dUITextInput> f = NewField();
    Select();
    struct Case
    {
        VE::TextAnchor anchor;
        const char* text;
        float direction, margin;
    };
    // Extents are half sizes, so the factor 2 in the direction makes them a full width, and its
    // sign gives the side. With an extent of 10, the first case expects 2 * (0.002 + 10) = 20.004
    // to the label's right, the second 2 * (0.012 + 10) = 20.024 to its left. The extra 5 in the
    // third is doubled to 10, one glyph's advance for the trailing space.
    for (const Case& k : {Case{VE::TextAnchor::UpperLeft, "ab", 2, 0.002f}, Case{VE::TextAnchor::MiddleRight, "ab", -2, 0.012f},
                          Case{VE::TextAnchor::UpperLeft, "ab ", 2, 0.002f + 5}})
    {
        SCOPED_TRACE(k.text);
        f->inputLabel->set_anchor(k.anchor);
        // The first two cases share the text "ab"; clearing it makes the second write a change, so
        // the cursor is placed anew for the new anchor.
        f->set_Text(S(""));
        f->set_Text(S(k.text));
        const float extent = f->inputLabel->get_renderer()->get_bounds().get_extents().x;
        const float labelX = f->inputLabel->get_transform()->get_localPosition().x;
        EXPECT_NEAR(f->cursor->get_transform()->get_localPosition().x, labelX + k.direction * (k.margin + extent), 1e-3f);
    }
}

TEST_F(UIKitTextInputTest, TheOnScreenKeyboardsTextArrivesAndDoneDeselects)
{
    Ref<sk2dUITextInput> f = NewField();
    // Plain Select, not SelectForTyping, because the field's keyboard loop must keep running to
    // pick up the on-screen keyboard's text.
    Select();
    ASSERT_TRUE(f->keyboard);
    ASSERT_TRUE(plat::SystemKeyboard::Get().IsVisible());
    plat::SystemKeyboard::Get().TypeText("Ada");
    // The text arrives in two steps: draining the queue delivers it from the keyboard, then the
    // frames let the field's loop read it.
    plat::MainQueue::Get().Drain();
    Frame(2);
    EXPECT_EQ(Text(f), "Ada");
    EXPECT_EQ(m_Changes, 0); // the keyboard's text reports nothing
    ASSERT_TRUE(plat::SystemKeyboard::Get().PressDone());
    plat::MainQueue::Get().Drain();
    // Done takes the same way through the queue and the loop; it ends the focus and leaves the
    // text as it was.
    Frame(3);
    EXPECT_FALSE(f->get_IsFocus());
    EXPECT_EQ(Text(f), "Ada");
}
} // namespace

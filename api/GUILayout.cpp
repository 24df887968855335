/*
 * Gives GUI controls their rectangles from the layout cache: a public method picks a style from
 * the skin where the caller gives none, wraps plain text as content, asks for a rectangle and runs
 * the GUI control in it. The same calls run on the Layout event, which records entries and group
 * settings, and on later events, which read them back, so both passes must make them in the same
 * order. Begin and End calls must pair up, because they change the open group in the state shared
 * through GUILayoutUtility. Sizes travel as option objects holding boxed numbers.
 */
#include "api/GUILayout.h"

#include "api/GUI.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIScrollGroup.h"
#include "api/Textures.h"
#include "api/services/Input.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/type.h"

#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
// Throws the runtime's null reference when there is no current event, so callers can compare the
// type without a check of their own.
EventType CurrentType()
{
    Ref<Event> current = Event::get_current();
    if (!current)
        objrt::ThrowNullReference();
    return current->get_type();
}

Ref<GUISkin> Skin()
{
    Ref<GUISkin> skin = GUI::get_skin();
    if (!skin)
        objrt::ThrowNullReference();
    return skin;
}

// The group that is open now. Begin and End calls replace it, so callers read it afresh instead of
// keeping it across them.
Ref<GUILayoutGroup> TopLevel()
{
    Ref<GUILayoutGroup> top = GUILayoutUtility::S().current->topLevel;
    if (!top)
        objrt::ThrowNullReference();
    return top;
}

Ref<GUILayoutOptionArray> OneOption(Ref<GUILayoutOption> option)
{
    Ref<GUILayoutOptionArray> options = GUILayoutOptionArray::New(1);
    (*options)[0] = option;
    return options;
}

// The value is boxed because options share one object-typed field: the makers below box a float
// for sizes and an int32 for stretch weights.
Ref<GUILayoutOption> MakeOption(GUILayoutOption::Type type, Ref<System::Object> value)
{
    return objrt::New<GUILayoutOption>(type, value);
}

// Text followed by the input method's unfinished composition.
Ref<String> WithComposition(const Ref<String>& text)
{
    Ref<String> composition = Input::get_compositionString();
    // Null and empty both count as no composition; the text then comes back as it was, even if it
    // is null.
    if (!composition || composition->Length() == 0)
        return text;
    if (!text || text->Length() == 0)
        return composition;
    // Joined in a separate buffer, so the field's own text stays unchanged: "to" with the
    // composition "ka" gives a new string "toka" of length 4.
    std::u16string joined(text->View());
    joined += composition->View();
    return String::NewUtf16(joined.data(), static_cast<int32_t>(joined.size()));
}

} // namespace

// ---- measured controls ----

void GUILayout::Label(Ref<Texture> image, Options options)
{
    DoLabel(GUIContent::Temp(image), Skin()->get_label(), options);
}

void GUILayout::Label(Ref<String> text, Options options)
{
    DoLabel(GUIContent::Temp(text), Skin()->get_label(), options);
}

void GUILayout::Box(Ref<String> text, Options options)
{
    DoBox(GUIContent::Temp(text), Skin()->get_box(), options);
}

bool GUILayout::Button(Ref<String> text, Options options)
{
    return DoButton(GUIContent::Temp(text), Skin()->get_button(), options);
}

bool GUILayout::Button(Ref<GUIContent> content, Options options)
{
    return DoButton(content, Skin()->get_button(), options);
}

bool GUILayout::Toggle(bool value, Ref<String> text, Options options)
{
    return DoToggle(value, GUIContent::Temp(text), Skin()->get_toggle(), options);
}

bool GUILayout::Toggle(bool value, Ref<GUIContent> content, Options options)
{
    return DoToggle(value, content, Skin()->get_toggle(), options);
}

// Like the three methods after it, this reserves the rectangle before running the control, and
// uses one content and one style for both, so that what is measured is what is drawn. The call to
// GetRect must happen on every event, or later controls would read back the wrong entries.
void GUILayout::DoLabel(Ref<GUIContent> content, Ref<GUIStyle> style, Options options)
{
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}

void GUILayout::DoBox(Ref<GUIContent> content, Ref<GUIStyle> style, Options options)
{
    GUI::Box(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::DoButton(Ref<GUIContent> content, Ref<GUIStyle> style, Options options)
{
    return GUI::Button(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::DoToggle(bool value, Ref<GUIContent> content, Ref<GUIStyle> style, Options options)
{
    return GUI::Toggle(GUILayoutUtility::GetRect(content, style, options), value, content, style);
}

// ---- text fields ----

Ref<String> GUILayout::TextField(Ref<String> text, Options options)
{
    // -1 is passed where the caller gives no maximum length.
    return DoTextField(text, -1, false, Skin()->get_textField(), options);
}

Ref<String> GUILayout::TextField(Ref<String> text, int32_t maxLength, Options options)
{
    return DoTextField(text, maxLength, false, Skin()->get_textField(), options);
}

Ref<String> GUILayout::TextField(Ref<String> text, Ref<GUIStyle> style, Options options)
{
    return DoTextField(text, -1, false, style, options);
}

Ref<String> GUILayout::DoTextField(Ref<String> text, int32_t maxLength, bool multiline, Ref<GUIStyle> style,
                                   Options options)
{
    // The id is needed before the rectangle, because whether this field has the keyboard focus
    // decides which text is measured.
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard);
    const bool focused = GUIUtility::get_keyboardControl() == id;
    // The field is measured with the unfinished composition so that it does not jump
    // when the composition is committed, but edits only the committed text.
    Ref<GUIContent> content = GUIContent::Temp(focused ? WithComposition(text) : text);
    const Rect rect = GUILayoutUtility::GetRect(content, style, options);
    // Goes back to the committed text before editing. With "to" committed and "ka" being composed,
    // the rectangle is measured for "toka" while the control edits "to".
    if (focused)
        content = GUIContent::Temp(text);
    GUI::DoTextField(rect, id, content, multiline, maxLength, style, nullptr, 0);
    // The control returns nothing and leaves its result in the content, so the new text is read
    // from there; it must be the same object that was passed in.
    return content->get_text();
}

// ---- selection grids ----

int32_t GUILayout::SelectionGrid(int32_t selected, Ref<StringArray> texts, int32_t xCount, Options options)
{
    return SelectionGrid(selected, GUIContent::Temp(texts), xCount, Skin()->get_button(), options);
}

int32_t GUILayout::SelectionGrid(int32_t selected, Ref<ContentArray> contents, int32_t xCount, Ref<GUIStyle> style,
                                 Options options)
{
    // The whole grid takes a single layout entry. Both calls need the same contents, xCount and
    // style, since the first sizes the grid and the second divides it into cells.
    const Rect rect = GUIGridSizer::GetRect(contents, xCount, style, options);
    return GUI::SelectionGrid(rect, selected, contents, xCount, style);
}

// ---- spaces ----

void GUILayout::Space(float pixels)
{
    GUIUtility::CheckOnGUI();
    // The size across the group's axis is 0, so the gap does not widen the group. Space(10) asks
    // for 0 by 10 with Height(10) in a column, and for 10 by 0 with Width(10) in a row.
    if (TopLevel()->isVertical)
        GUILayoutUtility::GetRect(0, pixels, GUILayoutUtility::get_spaceStyle(), OneOption(Height(pixels)));
    else
        GUILayoutUtility::GetRect(pixels, 0, GUILayoutUtility::get_spaceStyle(), OneOption(Width(pixels)));
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckOnGUI();
    Ref<GUILayoutOption> option = TopLevel()->isVertical ? ExpandHeight(true) : ExpandWidth(true);
    // Replaces the weight of 1 boxed by the maker, and stays an int32 like it. The option was
    // created just above, so no other entry sees the change. Beside a control with
    // ExpandHeight(true) in a column, the weights are 10000 to 1.
    option->value = objrt::Box(int32_t(10000));
    GUILayoutUtility::GetRect(0, 0, GUILayoutUtility::get_spaceStyle(), OneOption(option));
}

// ---- groups ----

void GUILayout::BeginHorizontal(Options options)
{
    BeginHorizontal(GUIContent::S().none, GUIStyle::get_none(), options);
}

void GUILayout::BeginHorizontal(Ref<GUIStyle> style, Options options)
{
    BeginHorizontal(GUIContent::S().none, style, options);
}

void GUILayout::BeginHorizontal(Ref<GUIContent> content, Ref<GUIStyle> style, Options options)
{
    Ref<GUILayoutGroup> g = GUILayoutUtility::BeginLayoutGroup(style, options, objrt::TypeOf<GUILayoutGroup>());
    // Set on every event, not just on Layout, because Space and FlexibleSpace read the direction
    // on each pass.
    g->isVertical = false;
    // Compares object identity, not settings: a separate style that looks the same as none still
    // draws a box. On a row, content alone is enough to draw one.
    if (style.Raw() != GUIStyle::get_none().Raw() || content.Raw() != GUIContent::S().none.Raw())
        GUI::Box(g->rect, content, style);
}

// Makes the same call as EndVertical, so nothing here checks the direction of the group being
// closed; the caller has to close groups in the reverse order of opening.
void GUILayout::EndHorizontal()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginVertical(Options options)
{
    BeginVertical(GUIContent::S().none, GUIStyle::get_none(), options);
}

void GUILayout::BeginVertical(Ref<GUIContent> content, Ref<GUIStyle> style, Options options)
{
    Ref<GUILayoutGroup> g = GUILayoutUtility::BeginLayoutGroup(style, options, objrt::TypeOf<GUILayoutGroup>());
    g->isVertical = true;
    if (style.Raw() != GUIStyle::get_none().Raw())
        GUI::Box(g->rect, content, style);
}

void GUILayout::EndVertical()
{
    GUILayoutUtility::EndLayoutGroup();
}

// ---- areas ----

void GUILayout::BeginArea(Rect screenRect)
{
    BeginArea(screenRect, GUIContent::S().none, GUIStyle::get_none());
}

// Opens two things, a layout area and a GUI group that sets the clip; EndArea closes both.
void GUILayout::BeginArea(Rect screenRect, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    Ref<GUILayoutGroup> g = GUILayoutUtility::BeginLayoutArea(style, objrt::TypeOf<GUILayoutGroup>());
    if (CurrentType() == EventType::Layout)
    {
        g->resetCoords = true;
        // Equal minimum and maximum fix the size: a screenRect 200 wide gives 200 for both,
        // whatever the content needs.
        g->minWidth = g->maxWidth = screenRect.m_Width;
        g->minHeight = g->maxHeight = screenRect.m_Height;
        // Takes just the left and top edges from screenRect and keeps the group's former right and
        // bottom edges; the width and height are carried by the limits set above.
        g->rect = Rect::MinMaxRect(screenRect.m_XMin, screenRect.m_YMin, g->rect.get_xMax(), g->rect.get_yMax());
    }
    // Runs on Layout as well as on later events, so that EndArea has a clip to pop on either.
    GUI::BeginGroup(g->rect, content, style);
}

void GUILayout::EndArea()
{
    GUIUtility::CheckOnGUI();
    if (CurrentType() == EventType::Used)
        return;
    GUILayoutUtility::Statics& s = GUILayoutUtility::S();
    // The pop has to come before the peek: it removes the area's own group, and the one beneath it
    // becomes the open group again.
    s.current->layoutGroups->Pop();
    Ref<System::Object> top = s.current->layoutGroups->Peek();
    // The stack holds plain objects, so the type is tested before the cast. The class itself is
    // compared separately from its subclasses, and a null top skips the test.
    if (top && !top->klass()->IsSubclassOf(GUILayoutGroup::StaticClass()) &&
        top->klass() != GUILayoutGroup::StaticClass())
        objrt::ThrowInvalidCast();
    s.current->topLevel = top.Cast<GUILayoutGroup>();
    GUIClip::Pop();
}

// ---- scroll views ----

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, Options options)
{
    Ref<GUISkin> skin = Skin();
    return BeginScrollView(scrollPosition, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                           skin->get_scrollView(), options);
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   Ref<GUIStyle> horizontalScrollbar, Ref<GUIStyle> verticalScrollbar,
                                   Ref<GUIStyle> background, Options options)
{
    GUIUtility::CheckOnGUI();
    // The caller's options are held back here and applied below, after the scroll group's own
    // defaults.
    Ref<GUILayoutGroup> group =
        GUILayoutUtility::BeginLayoutGroup(background, nullptr, objrt::TypeOf<GUIScrollGroup>());
    // A recorded group of another type is the runtime's invalid cast.
    if (!group->klass()->IsSubclassOf(GUIScrollGroup::StaticClass()) &&
        group->klass() != GUIScrollGroup::StaticClass())
        objrt::ThrowInvalidCast();
    Ref<GUIScrollGroup> g = group.Cast<GUIScrollGroup>();
    // Settings are written on Layout alone; on later events the group already holds them together
    // with its solved rectangle.
    if (CurrentType() == EventType::Layout)
    {
        g->resetCoords = true;
        g->isVertical = true;
        g->stretchWidth = 1;
        g->stretchHeight = 1;
        g->verticalScrollbar = verticalScrollbar;
        g->horizontalScrollbar = horizontalScrollbar;
        g->needsVerticalScrollbar = alwaysShowVertical;
        g->needsHorizontalScrollbar = alwaysShowHorizontal;
        // Comes after the defaults so that the caller has the last word: ExpandWidth(false) can
        // replace the stretch of 1 set above.
        g->ApplyOptions(options);
    }
    // The group's rectangle is the visible part and the client size is the content, starting at
    // (0, 0). The returned scroll position is for the caller to keep and pass in next time.
    return GUI::BeginScrollView(g->rect, scrollPosition, Rect(0, 0, g->clientWidth, g->clientHeight),
                                alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                background);
}

void GUILayout::EndScrollView()
{
    EndScrollView(true);
}

// Closes both halves opened by BeginScrollView, the layout group and the GUI scroll view; leaving
// out either would upset what follows.
void GUILayout::EndScrollView(bool handleScrollWheel)
{
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndScrollView(handleScrollWheel);
}

// ---- windows ----

Rect GUILayout::Window(int32_t id, Rect screenRect, Ref<GUI::WindowFunction> func, Ref<String> text,
                       Options options)
{
    return DoWindow(id, screenRect, func, GUIContent::Temp(text), Skin()->get_window(), options);
}

Rect GUILayout::DoWindow(int32_t id, Rect screenRect, Ref<GUI::WindowFunction> func, Ref<GUIContent> content,
                         Ref<GUIStyle> style, Options options)
{
    GUIUtility::CheckOnGUI();
    // The caller's function is not given to GUI::Window directly. A LayoutedWindow holds it, and a
    // delegate bound to that object runs in its place, so the root group can be set up before the
    // contents. The title content goes straight to GUI::Window.
    Ref<LayoutedWindow> window = objrt::New<LayoutedWindow>(func, screenRect, content, options, style);
    return GUI::Window(id, screenRect,
                       objrt::NewDelegate<GUI::WindowFunction>(window, &LayoutedWindow::DoWindow), content, style);
}

void GUILayout::LayoutedWindow::ctor(Ref<GUI::WindowFunction> _func, Rect _screenRect, Ref<GUIContent>,
                                     Options _options, Ref<GUIStyle> _style)
{
    System::Object::ctor();
    func = _func;
    screenRect = _screenRect;
    options = _options;
    style = _style;
}

void GUILayout::LayoutedWindow::DoWindow(int32_t windowID)
{
    // The open group at this point is the window's root group, so nothing may open another one
    // before this line.
    Ref<GUILayoutGroup> g = TopLevel();
    if (CurrentType() == EventType::Layout)
    {
        g->resetCoords = true;
        g->rect = screenRect;
        // Null options are allowed and skipped. The style is set after them, so the order decides
        // which of the two prevails where both touch the same setting.
        if (options)
            g->ApplyOptions(options);
        g->isWindow = true;
        g->windowID = windowID;
        g->set_style(style);
    }
    else
    {
        // On later events the entries are already recorded; the cursor returns to the first one so
        // that the window's controls read their rectangles from the start.
        g->ResetCursor();
    }
    // A null function is noticed here, when the window runs, and not when Window is called.
    if (!func)
        objrt::ThrowNullReference();
    func->Invoke(windowID);
}

// ---- option makers ----

Ref<GUILayoutOption> GUILayout::Width(float width)
{
    return MakeOption(GUILayoutOption::Type::fixedWidth, objrt::Box(width));
}

Ref<GUILayoutOption> GUILayout::MinWidth(float minWidth)
{
    return MakeOption(GUILayoutOption::Type::minWidth, objrt::Box(minWidth));
}

Ref<GUILayoutOption> GUILayout::MaxWidth(float maxWidth)
{
    return MakeOption(GUILayoutOption::Type::maxWidth, objrt::Box(maxWidth));
}

Ref<GUILayoutOption> GUILayout::Height(float height)
{
    return MakeOption(GUILayoutOption::Type::fixedHeight, objrt::Box(height));
}

Ref<GUILayoutOption> GUILayout::MinHeight(float minHeight)
{
    return MakeOption(GUILayoutOption::Type::minHeight, objrt::Box(minHeight));
}

Ref<GUILayoutOption> GUILayout::ExpandWidth(bool expand)
{
    // Boxed as an int32 of 1 or 0, not as a bool, because the option holds a weight; FlexibleSpace
    // puts 10000 in the same place.
    return MakeOption(GUILayoutOption::Type::stretchWidth, objrt::Box(int32_t(expand ? 1 : 0)));
}

Ref<GUILayoutOption> GUILayout::ExpandHeight(bool expand)
{
    return MakeOption(GUILayoutOption::Type::stretchHeight, objrt::Box(int32_t(expand ? 1 : 0)));
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::GUILayout, "VantaEngine", "GUILayout")
{
    using T = VantaEngine::GUILayout;
    using objrt::Ref;
    using System::String;
    using VantaEngine::GUIContent;
    using VantaEngine::GUIStyle;
    using VantaEngine::Rect;
    using O = T::Options;
    c.Sealed();
    // Overloaded names spell out their signature so that the compiler can pick one; it must match
    // the declaration exactly. Methods with a single form, such as Box, need none.
    c.Method<void(Ref<VantaEngine::Texture>, O)>("Label", &T::Label, Public);
    c.Method<void(Ref<String>, O)>("Label", &T::Label, Public);
    c.Method("Box", &T::Box, Public);
    c.Method<bool(Ref<String>, O)>("Button", &T::Button, Public);
    c.Method<bool(Ref<GUIContent>, O)>("Button", &T::Button, Public);
    c.Method<bool(bool, Ref<String>, O)>("Toggle", &T::Toggle, Public);
    c.Method<bool(bool, Ref<GUIContent>, O)>("Toggle", &T::Toggle, Public);
    c.Method<Ref<String>(Ref<String>, O)>("TextField", &T::TextField, Public);
    c.Method<Ref<String>(Ref<String>, int32_t, O)>("TextField", &T::TextField, Public);
    c.Method<Ref<String>(Ref<String>, Ref<GUIStyle>, O)>("TextField", &T::TextField, Public);
    c.Method<int32_t(int32_t, Ref<T::StringArray>, int32_t, O)>("SelectionGrid", &T::SelectionGrid, Public);
    c.Method<int32_t(int32_t, Ref<T::ContentArray>, int32_t, Ref<GUIStyle>, O)>("SelectionGrid", &T::SelectionGrid,
                                                                                Public);
    c.Method("Space", &T::Space, Public);
    c.Method("FlexibleSpace", &T::FlexibleSpace, Public);
    c.Method<void(O)>("BeginHorizontal", &T::BeginHorizontal, Public);
    c.Method<void(Ref<GUIStyle>, O)>("BeginHorizontal", &T::BeginHorizontal, Public);
    c.Method<void(Ref<GUIContent>, Ref<GUIStyle>, O)>("BeginHorizontal", &T::BeginHorizontal, Public);
    c.Method("EndHorizontal", &T::EndHorizontal, Public);
    c.Method<void(O)>("BeginVertical", &T::BeginVertical, Public);
    c.Method<void(Ref<GUIContent>, Ref<GUIStyle>, O)>("BeginVertical", &T::BeginVertical, Public);
    c.Method("EndVertical", &T::EndVertical, Public);
    c.Method<void(Rect)>("BeginArea", &T::BeginArea, Public);
    c.Method<void(Rect, Ref<GUIContent>, Ref<GUIStyle>)>("BeginArea", &T::BeginArea, Public);
    c.Method("EndArea", &T::EndArea, Public);
    c.Method<VantaEngine::Vector2(VantaEngine::Vector2, O)>("BeginScrollView", &T::BeginScrollView, Public);
    c.Method<VantaEngine::Vector2(VantaEngine::Vector2, bool, bool, Ref<GUIStyle>, Ref<GUIStyle>, Ref<GUIStyle>, O)>(
        "BeginScrollView", &T::BeginScrollView, Public);
    c.Method<void()>("EndScrollView", &T::EndScrollView, Public);
    c.Method<void(bool)>("EndScrollView", &T::EndScrollView, Public);
    c.Method("Window", &T::Window, Public);
    // Private to scripts, as are the other Do methods below, although the C++ class declares them
    // public.
    c.Method("DoWindow", &T::DoWindow, Private);
    c.Method("Width", &T::Width, Public);
    c.Method("MinWidth", &T::MinWidth, Public);
    c.Method("MaxWidth", &T::MaxWidth, Public);
    c.Method("Height", &T::Height, Public);
    c.Method("MinHeight", &T::MinHeight, Public);
    c.Method("ExpandWidth", &T::ExpandWidth, Public);
    c.Method("ExpandHeight", &T::ExpandHeight, Public);
    c.Method("DoLabel", &T::DoLabel, Private);
    c.Method("DoBox", &T::DoBox, Private);
    c.Method("DoButton", &T::DoButton, Private);
    c.Method("DoToggle", &T::DoToggle, Private);
    c.Method("DoTextField", &T::DoTextField, Private);
}

OBJRT_REGISTER(VantaEngine::GUILayout::LayoutedWindow, "VantaEngine", "LayoutedWindow")
{
    using T = VantaEngine::GUILayout::LayoutedWindow;
    // Registered as a nested type of GUILayout, with its fields private and DoWindow public; that
    // method is the target of the window delegate.
    c.Nested<VantaEngine::GUILayout>();
    c.Sealed();
    c.Field("func", &T::func, Private);
    c.Field("screenRect", &T::screenRect, Private);
    c.Field("options", &T::options, Private);
    c.Field("style", &T::style, Private);
    c.Ctor(&T::ctor);
    c.Method("DoWindow", &T::DoWindow, Public);
}

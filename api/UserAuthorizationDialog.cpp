/*
 * Asks the user for camera or microphone access in a small window and passes the answer to
 * Application. Start loads the icon and works out windowRect, which OnGUI hands to GUI::Window and
 * stores again on each pass, so Start has to run first. The window's callback,
 * DoUserAuthorizationDialog, picks its text from the mode of the pending request and draws the
 * buttons. Each button ends in ReplyToUserAuthorizationRequest, and the dialog keeps no record of
 * the answer itself.
 */
#include "api/UserAuthorizationDialog.h"

#include "api/CommonClasses.h"
#include "api/GUI.h"
#include "api/GUILayout.h"
#include "api/GUIStyle.h"
#include "api/Resources.h"
#include "api/Screen.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
Ref<Texture2D> BuiltinTexture(const char* path)
{
    // The look-up takes the type as well as the path and returns the base Object, hence the
    // conversion below.
    Ref<VantaEngine::Object> texture =
        Resources::GetBuiltinResource(objrt::TypeOf<Texture2D>(), String::NewUtf8(path));
    return texture.As<Texture2D>();
}

// Writes into the offset object the style already holds instead of replacing it. The order is
// left, right, top, bottom, so 8, 8, 20, 5 means 20 at the top and 5 at the bottom.
void SetOffset(const Ref<RectOffset>& offset, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
}

void SetState(const Ref<GUIStyleState>& state, const char* background, Color textColor)
{
    // A null background leaves the state's texture as the new skin made it; the label passes null
    // because it is plain text.
    if (background)
        state->set_background(BuiltinTexture(background));
    state->set_textColor(textColor);
}

// The dialog's own skin, built afresh for every pass.
Ref<GUISkin> DialogSkin()
{
    // By type: the look-up by class name finds only classes that have a script in the
    // registry, and the engine's skin class has none.
    Ref<GUISkin> skin = ScriptableObject::CreateInstance<GUISkin>();
    const Color text(0.9f, 0.9f, 0.9f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);

    Ref<GUIStyle> box = skin->get_box();
    SetState(box->get_normal(), "GameSkin/box.png", text);
    SetOffset(box->get_padding(), 6, 6, 4, 4);
    SetOffset(box->get_border(), 6, 6, 6, 6);
    SetOffset(box->get_margin(), 4, 4, 4, 4);

    Ref<GUIStyle> button = skin->get_button();
    SetState(button->get_normal(), "GameSkin/button.png", text);
    // Hover differs from normal in texture and in its brighter text, while active goes back to the
    // normal text colour.
    SetState(button->get_hover(), "GameSkin/button hover.png", white);
    SetState(button->get_active(), "GameSkin/button active.png", text);
    SetOffset(button->get_padding(), 8, 8, 4, 4);
    SetOffset(button->get_border(), 6, 6, 6, 6);
    SetOffset(button->get_margin(), 4, 4, 4, 4);

    Ref<GUIStyle> label = skin->get_label();
    SetState(label->get_normal(), nullptr, text);
    SetOffset(label->get_padding(), 6, 6, 4, 4);
    SetOffset(label->get_margin(), 4, 4, 4, 4);
    label->set_alignment(0); // upper left

    Ref<GUIStyle> window = skin->get_window();
    SetState(window->get_normal(), "GameSkin/window.png", white);
    // The large top padding keeps the contents below the title bar, which the 18 pixel top border
    // keeps from being stretched.
    SetOffset(window->get_padding(), 8, 8, 20, 5);
    SetOffset(window->get_border(), 8, 8, 18, 8);
    window->set_alignment(1); // upper centre
    // Lifts the title back out of the padded area: 20 of padding less 18 puts it 2 pixels below
    // the window's top edge.
    window->set_contentOffset(Vector2(0.0f, -18.0f));
    return skin;
}

// The modes add up like flags: 1 is the camera, 2 the microphone and 3 both. Other values give
// null, which the caller must check before making a string. The texts are literals, so nobody
// frees them, and their line breaks are set by hand.
const char* RequestText(int32_t mode)
{
    switch (mode)
    {
    case 1:
        return "The content on this site would like to use\nyour computer's web camera. The images\nfrom your web "
               "camera may be recorded.";
    case 2:
        return "The content on this site would like to use\nyour computer's microphone. The sounds\nfrom your "
               "microphone may be recorded.";
    case 3:
        return "The content on this site would like to use your\ncomputer's web camera and microphone.\nThese images "
               "and sounds may be recorded.";
    default:
        return nullptr;
    }
}
} // namespace

void UserAuthorizationDialog::Start()
{
    Ref<VantaEngine::Object> icon =
        Resources::GetBuiltinResource(objrt::TypeOf<Texture2D>(), OBJRT_STR("WarningSign.psd"));
    warningIcon = icon.As<Texture2D>();
    const int32_t screenWidth = Screen::get_width();
    const int32_t screenHeight = Screen::get_height();
    // One side being too short is enough to refuse. The comparison is strict, so a screen of
    // exactly 385 by 155 still passes.
    if (screenWidth < width || screenHeight < height)
    {
        Debug::LogError(Ref<System::Object>(
            OBJRT_STR("Screen is to small to display authorization dialog. Authorization denied.")));
        Application::ReplyToUserAuthorizationRequest(false);
    }
    // Integer halves keep the corner on whole pixels. On a 1024 by 768 screen, x is 512 - 192 =
    // 320 and y is 384 - 77 = 307.
    windowRect = Rect(static_cast<float>(screenWidth / 2 - width / 2), static_cast<float>(screenHeight / 2 - height / 2),
                      static_cast<float>(width), static_cast<float>(height));
}

void UserAuthorizationDialog::OnGUI()
{
    // The skin is shared GUI state, so it is saved here and put back after the window call;
    // otherwise later GUI code would draw with the dialog's styles.
    Ref<GUISkin> saved = GUI::get_skin();
    GUI::set_skin(DialogSkin());
    windowRect = GUI::Window(0, windowRect,
                             objrt::NewDelegate<GUI::WindowFunction>(Ref<UserAuthorizationDialog>(this),
                                                                     &UserAuthorizationDialog::DoUserAuthorizationDialog),
                             OBJRT_STR("Vanta Web Player Authorization Request"));
    GUI::set_skin(saved);
}

// The id goes unused because this callback serves a single window. Each Begin call needs its
// matching End on every pass, so nothing here may return early.
void UserAuthorizationDialog::DoUserAuthorizationDialog(int32_t)
{
    const int32_t mode = static_cast<int32_t>(Application::GetUserAuthorizationRequestMode());
    GUILayout::FlexibleSpace();
    // Tints the box behind the icon and text and makes it partly transparent. The colour is
    // global, so it is set back to white before the buttons are drawn.
    GUI::set_backgroundColor(Color(0.9f, 0.9f, 0.9f, 0.7f));
    GUILayout::BeginHorizontal(GUIStyle::op_Implicit(OBJRT_STR("box")), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::BeginVertical(nullptr);
    // Equal flexible spaces above and below centre the icon vertically; the text column does the
    // same.
    GUILayout::FlexibleSpace();
    GUILayout::Label(warningIcon, nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::BeginVertical(nullptr);
    GUILayout::FlexibleSpace();
    // For an unknown mode only the label is left out; the groups and the buttons stay.
    if (const char* text = RequestText(mode))
        GUILayout::Label(String::NewUtf8(text), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
    GUI::set_backgroundColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    GUILayout::BeginHorizontal(nullptr);
    // Button returns true in the pass in which it is clicked. The answer is sent from inside the
    // layout, and the rest of the row is still laid out and closed afterwards.
    if (GUILayout::Button(OBJRT_STR("Deny"), nullptr))
        Deny();
    GUILayout::FlexibleSpace();
    if (GUILayout::Button(OBJRT_STR("Always Allow for this Site"), nullptr))
        AlwaysAllowForThisSite();
    GUILayout::Space(5.0f);
    if (GUILayout::Button(OBJRT_STR("Allow"), nullptr))
        Allow();
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
}

void UserAuthorizationDialog::Deny()
{
    Application::ReplyToUserAuthorizationRequest(false);
}

void UserAuthorizationDialog::AlwaysAllowForThisSite()
{
    // The second argument is all that separates this answer from Allow.
    Application::ReplyToUserAuthorizationRequest(true, true);
}

void UserAuthorizationDialog::Allow()
{
    Application::ReplyToUserAuthorizationRequest(true);
}
} // namespace VantaEngine

using namespace objrt::attrs;

// Private is the access recorded for the runtime. The C++ members are public, which lets this code
// outside the class take their addresses.
OBJRT_REGISTER(VantaEngine::UserAuthorizationDialog, "VantaEngine", "UserAuthorizationDialog")
{
    using T = VantaEngine::UserAuthorizationDialog;
    c.Const("width", T::width, Private);
    c.Const("height", T::height, Private);
    c.Field("windowRect", &T::windowRect, Private);
    c.Field("warningIcon", &T::warningIcon, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
    c.Method("DoUserAuthorizationDialog", &T::DoUserAuthorizationDialog, Private);
    c.Method("Deny", &T::Deny, Private);
    c.Method("AlwaysAllowForThisSite", &T::AlwaysAllowForThisSite, Private);
    c.Method("Allow", &T::Allow, Private);
}

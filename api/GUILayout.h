#pragma once
// VantaEngine.GUILayout: the automatically laid-out controls. Each control asks the
// layout cache for its rectangle (recording an entry on Layout, taking the solved
// rectangle back in later events) and runs the GUI control of the same kind in it.
// Begin/End pairs open and close layout groups and areas; Space and FlexibleSpace add
// empty entries; Width, Height and their relatives make layout options.
#include "api/GUI.h"
#include "api/GUILayoutEntries.h"
#include "api/GUIStyle.h"
#include "api/values/Geometry.h"
#include "objrt/array.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include <cstdint>

namespace VantaEngine
{
class Texture;

class GUILayout : public System::Object
{
    OBJRT_CLASS(GUILayout, System::Object)

public:
    using Options = objrt::Ref<GUILayoutOptionArray>;
    using ContentArray = objrt::Array<objrt::Ref<GUIContent>>;
    using StringArray = objrt::Array<objrt::Ref<System::String>>;

    static void Label(objrt::Ref<Texture> image, Options options);
    static void Label(objrt::Ref<System::String> text, Options options);
    static void Box(objrt::Ref<System::String> text, Options options);
    static bool Button(objrt::Ref<System::String> text, Options options);
    static bool Button(objrt::Ref<GUIContent> content, Options options);
    static bool Toggle(bool value, objrt::Ref<System::String> text, Options options);
    static bool Toggle(bool value, objrt::Ref<GUIContent> content, Options options);
    static objrt::Ref<System::String> TextField(objrt::Ref<System::String> text, Options options);
    static objrt::Ref<System::String> TextField(objrt::Ref<System::String> text, int32_t maxLength, Options options);
    static objrt::Ref<System::String> TextField(objrt::Ref<System::String> text, objrt::Ref<GUIStyle> style,
                                                Options options);
    static int32_t SelectionGrid(int32_t selected, objrt::Ref<StringArray> texts, int32_t xCount, Options options);
    static int32_t SelectionGrid(int32_t selected, objrt::Ref<ContentArray> contents, int32_t xCount,
                                 objrt::Ref<GUIStyle> style, Options options);

    // An entry fixed at `pixels` along the open group's axis and 0 across it.
    static void Space(float pixels);
    // An empty entry of weight 10000 along the open group's axis.
    static void FlexibleSpace();

    static void BeginHorizontal(Options options);
    static void BeginHorizontal(objrt::Ref<GUIStyle> style, Options options);
    // The style's box (and the content) is drawn over the row unless both are none.
    static void BeginHorizontal(objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style, Options options);
    static void EndHorizontal();
    static void BeginVertical(Options options);
    // The style's box is drawn over the column unless the style is none.
    static void BeginVertical(objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style, Options options);
    static void EndVertical();

    // A free-standing area at exactly `screenRect`, laid out on its own; its content is
    // drawn in the area's clip space, from (0, 0).
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style);
    // On Used nothing is popped: the Used pass's groups are thrown away by the next Layout.
    static void EndArea();

    // A laid-out scroll view: a scroll group whose content keeps its natural size, which
    // becomes the view's content rectangle; pairs with EndScrollView.
    static Vector2 BeginScrollView(Vector2 scrollPosition, Options options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   objrt::Ref<GUIStyle> horizontalScrollbar, objrt::Ref<GUIStyle> verticalScrollbar,
                                   objrt::Ref<GUIStyle> background, Options options);
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);

    // A window whose contents are laid out: its root group takes the caller's options and
    // then the window style, and a content wider than the rectangle widens the window.
    static Rect Window(int32_t id, Rect screenRect, objrt::Ref<GUI::WindowFunction> func,
                       objrt::Ref<System::String> text, Options options);
    static Rect DoWindow(int32_t id, Rect screenRect, objrt::Ref<GUI::WindowFunction> func,
                         objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style, Options options);

    // The caller's window function with what its root group needs, for the window list.
    class LayoutedWindow : public System::Object
    {
        OBJRT_CLASS(LayoutedWindow, System::Object)

    public:
        objrt::Ref<GUI::WindowFunction> func;
        Rect screenRect;
        Options options;
        objrt::Ref<GUIStyle> style;

        // The content is not kept.
        void ctor(objrt::Ref<GUI::WindowFunction> _func, Rect _screenRect, objrt::Ref<GUIContent> content,
                  Options _options, objrt::Ref<GUIStyle> _style);
        // Run by the window callback after the window's root group was begun.
        void DoWindow(int32_t windowID);
    };

    static objrt::Ref<GUILayoutOption> Width(float width);
    static objrt::Ref<GUILayoutOption> MinWidth(float minWidth);
    static objrt::Ref<GUILayoutOption> MaxWidth(float maxWidth);
    static objrt::Ref<GUILayoutOption> Height(float height);
    static objrt::Ref<GUILayoutOption> MinHeight(float minHeight);
    static objrt::Ref<GUILayoutOption> ExpandWidth(bool expand);
    static objrt::Ref<GUILayoutOption> ExpandHeight(bool expand);

    static void DoLabel(objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style, Options options);
    static void DoBox(objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style, Options options);
    static bool DoButton(objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style, Options options);
    static bool DoToggle(bool value, objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style, Options options);
    static objrt::Ref<System::String> DoTextField(objrt::Ref<System::String> text, int32_t maxLength, bool multiline,
                                                  objrt::Ref<GUIStyle> style, Options options);
};
} // namespace VantaEngine

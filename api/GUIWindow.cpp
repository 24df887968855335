// Windows on the script side: their declaration to the native window list, dragging,
// and the callback through which the native list runs a window's function with the
// window's own layout cache and skin.
#include "api/GUI.h"
#include "api/GUILayout.h"
#include "api/GUILayoutEntries.h"
#include "api/GUILayoutUtility.h"

#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
// Copies the fields one for one, since both types hold the minimum corner plus a size: a Rect with
// m_XMin 10, m_YMin 20, m_Width 100 and m_Height 50 becomes Rectf(10, 20, 100, 50).
Rectf ToNative(const Rect& r)
{
    return Rectf(r.m_XMin, r.m_YMin, r.m_Width, r.m_Height);
}

Rect FromNative(const Rectf& r)
{
    return Rect(r.x, r.y, r.width, r.height);
}

// Raises on a null skin here, because its callers read m_window through the reference straight
// after.
Ref<GUISkin> CurrentSkin()
{
    Ref<GUISkin> skin = GUI::get_skin();
    if (!skin)
        objrt::ThrowNullReference();
    return skin;
}
} // namespace

Rect GUI::Window(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<String> text)
{
    Ref<GUISkin> skin = CurrentSkin();
    return DoWindow(id, clientRect, func, GUIContent::Temp(text), skin->m_window, skin, true);
}

Rect GUI::Window(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> title, Ref<GUIStyle> style)
{
    // The skin goes on unchecked: with the style given by the caller, no field of the skin is read
    // on this path.
    return DoWindow(id, clientRect, func, title, style, get_skin(), true);
}

Rect GUI::ModalWindow(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<String> text)
{
    Ref<GUISkin> skin = CurrentSkin();
    return DoModalWindow(id, clientRect, func, GUIContent::Temp(text), skin->m_window, skin);
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> title,
                   Ref<GUIStyle> style, Ref<GUISkin> skin, bool forceRectOnLayout)
{
    // A function-local static, so the call is looked up on the first use only. Both rectangles
    // travel by pointer, the result in the last argument, as the two Rect& entries in the
    // signature string show.
    static auto call = OBJRT_ICALL(void(int32_t, Rectf*, System::Object*, System::Object*, System::Object*,
                                        System::Object*, bool, Rectf*),
                                   "VantaEngine.GUI::INTERNAL_CALL_DoWindow(System.Int32,VantaEngine.Rect&,"
                                   "VantaEngine.GUI/WindowFunction,VantaEngine.GUIContent,VantaEngine.GUIStyle,"
                                   "VantaEngine.GUISkin,System.Boolean,VantaEngine.Rect&)");
    Rectf rect = ToNative(clientRect), result;
    call(id, &rect, func.Raw(), title.Raw(), style.Raw(), skin.Raw(), forceRectOnLayout, &result);
    return FromNative(result);
}

Rect GUI::DoModalWindow(int32_t id, Rect clientRect, Ref<WindowFunction> func, Ref<GUIContent> content,
                        Ref<GUIStyle> style, Ref<GUISkin> skin)
{
    // One argument fewer than in DoWindow: there is no forceRectOnLayout, so the lambda-like type
    // and the signature string both lack the boolean.
    static auto call =
        OBJRT_ICALL(void(int32_t, Rectf*, System::Object*, System::Object*, System::Object*, System::Object*, Rectf*),
                    "VantaEngine.GUI::INTERNAL_CALL_DoModalWindow(System.Int32,VantaEngine.Rect&,"
                    "VantaEngine.GUI/WindowFunction,VantaEngine.GUIContent,VantaEngine.GUIStyle,"
                    "VantaEngine.GUISkin,VantaEngine.Rect&)");
    Rectf rect = ToNative(clientRect), result;
    call(id, &rect, func.Raw(), content.Raw(), style.Raw(), skin.Raw(), &result);
    return FromNative(result);
}

void GUI::DragWindow(Rect position)
{
    static auto call = OBJRT_ICALL(void(Rectf*), "VantaEngine.GUI::INTERNAL_CALL_DragWindow(VantaEngine.Rect&)");
    Rectf rect = ToNative(position);
    call(&rect);
}

void GUI::CallWindowDelegate(Ref<System::Object> function, int32_t id, Ref<System::Object> _skin, int32_t forceRect,
                             float width, float height, Ref<System::Object> style)
{
    // Comes before BeginWindow and the callback, so that their layout work goes to this window's
    // cache.
    GUILayoutUtility::SelectIDList(id, true);
    // Kept so the window's skin does not stay current for whatever is drawn after it.
    Ref<GUISkin> saved = get_skin();
    Ref<Event> current = Event::get_current();
    if (!current)
        objrt::ThrowNullReference();
    // Only a Layout event opens the window's layout group; for other events the callback runs
    // directly on the selected cache.
    if (current->get_type() == EventType::Layout)
    {
        Ref<GUILayoutOptionArray> options = nullptr;
        // A flag carried as an integer: nonzero pins the group to width and height through two
        // options, zero leaves options null.
        if (forceRect != 0)
        {
            options = GUILayoutOptionArray::New(2);
            (*options)[0] = GUILayout::Width(width);
            (*options)[1] = GUILayout::Height(height);
        }
        GUILayoutUtility::BeginWindow(id, style.Cast<GUIStyle>(), options);
    }
    set_skin(_skin.Cast<GUISkin>());
    Ref<WindowFunction> callback = function.Cast<WindowFunction>();
    if (!callback)
        objrt::ThrowNullReference();
    callback->Invoke(id);
    // The type is read again, not remembered, so Layout() depends on what the event is after the
    // callback has run.
    if (current->get_type() == EventType::Layout)
        GUILayoutUtility::Layout();
    set_skin(saved);
}
} // namespace VantaEngine

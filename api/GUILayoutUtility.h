#pragma once
// VantaEngine.GUILayoutUtility: the layout cache. On the Layout event every control
// records an entry into the innermost open group of the selected owner's or window's
// tree; at the end of the pass the tree is solved; in later events the same calls
// take the solved rectangles back in recorded order. Trees are kept per owner
// instance id and per window id for the life of the process.
#include "api/Attributes.h"
#include "api/GUILayoutEntries.h"
#include "api/GUIStyle.h"
#include "api/values/Geometry.h"
#include "objrt/register.h"

#include "System/Collections/Generic/Dictionary.h"

namespace VantaEngine
{
class GUILayoutUtility : public System::Object
{
    OBJRT_CLASS(GUILayoutUtility, System::Object)

public:
    // One owner's or window's trees: the root (in `current`, the innermost open group),
    // the stack of open groups, and the root of the free-standing areas.
    class LayoutCache : public System::Object
    {
        OBJRT_CLASS(LayoutCache, System::Object)

    public:
        objrt::Ref<GUILayoutGroup> topLevel;
        objrt::Ref<VantaEngineInternal::GenericStack> layoutGroups;
        objrt::Ref<GUILayoutGroup> windows;

        void ctor();
    };
    using CacheMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<LayoutCache>>;

    struct Statics
    {
        objrt::Ref<CacheMap> storedLayouts;
        objrt::Ref<CacheMap> storedWindows;
        objrt::Ref<LayoutCache> current;
        Rect kDummyRect;
        objrt::Ref<GUIStyle> s_SpaceStyle;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<GUILayoutUtility>(); }

    static objrt::Ref<LayoutCache> SelectIDList(int32_t instanceID, bool isWindow);
    static void Begin(int32_t instanceID);
    static void BeginWindow(int32_t windowID, objrt::Ref<GUIStyle> style, objrt::Ref<GUILayoutOptionArray> options);
    static void Layout();
    static void LayoutFromEditorWindow();
    static void LayoutFreeGroup(objrt::Ref<GUILayoutGroup> toplevel);
    static void LayoutSingleGroup(objrt::Ref<GUILayoutGroup> i);

    static objrt::Ref<GUILayoutGroup> BeginLayoutGroup(objrt::Ref<GUIStyle> style,
                                                       objrt::Ref<GUILayoutOptionArray> options,
                                                       objrt::Ref<System::Type> layoutType);
    static void EndLayoutGroup();
    static objrt::Ref<GUILayoutGroup> BeginLayoutArea(objrt::Ref<GUIStyle> style, objrt::Ref<System::Type> layoutType);
    // Nothing to end: the name only labels the group in editor tooling.
    static void EndGroup(objrt::Ref<System::String> /*groupName*/) {}
    static objrt::Ref<GUILayoutGroup> CreateGUILayoutGroupInstanceOfType(objrt::Ref<System::Type> LayoutType);

    static Rect GetRect(objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style);
    static Rect GetRect(objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style,
                        objrt::Ref<GUILayoutOptionArray> options);
    static Rect GetRect(float width, float height);
    static Rect GetRect(float width, float height, objrt::Ref<GUIStyle> style,
                        objrt::Ref<GUILayoutOptionArray> options);
    static Rect DoGetRect(objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style,
                          objrt::Ref<GUILayoutOptionArray> options);
    static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, objrt::Ref<GUIStyle> style,
                          objrt::Ref<GUILayoutOptionArray> options);

    // The style that marks space entries, made on first use; every read makes it
    // not stretch horizontally.
    static objrt::Ref<GUIStyle> get_spaceStyle();

    // The window's rectangle in the native window list (zero for an unknown id).
    static Rect Internal_GetWindowRect(int32_t windowID);
    // Hands a window's solved rectangle to the native window list.
    static void Internal_MoveWindow(int32_t windowID, Rect r);
    static void INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& r);

    // Forgets every stored tree and the working view (tests and the engine's shutdown).
    static void Reset();
};
} // namespace VantaEngine

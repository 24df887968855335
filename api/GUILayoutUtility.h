#pragma once
// VantaEngine.GUILayoutUtility: the shared state of automatic layout.
#include "api/GUIStyle.h"
#include "api/values/Geometry.h"
#include "objrt/register.h"

namespace VantaEngine
{
class GUILayoutUtility : public System::Object
{
    OBJRT_CLASS(GUILayoutUtility, System::Object)

public:
    struct Statics
    {
        Rect kDummyRect;
        objrt::Ref<GUIStyle> s_SpaceStyle;
        static void Init(Statics& s) { s.kDummyRect = Rect(0, 0, 1, 1); }
    };
    static Statics& S() { return objrt::StaticsOf<GUILayoutUtility>(); }

    // The style that marks space entries, made on first use; every read makes it
    // not stretch horizontally.
    static objrt::Ref<GUIStyle> get_spaceStyle();
};
} // namespace VantaEngine

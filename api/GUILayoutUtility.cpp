#include "api/GUILayoutUtility.h"

namespace VantaEngine
{
using objrt::Ref;

Ref<GUIStyle> GUILayoutUtility::get_spaceStyle()
{
    Statics& s = S();
    if (!s.s_SpaceStyle)
        s.s_SpaceStyle = objrt::New<GUIStyle>();
    s.s_SpaceStyle->set_stretchWidth(false);
    return s.s_SpaceStyle;
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::GUILayoutUtility, "VantaEngine", "GUILayoutUtility")
{
    using T = VantaEngine::GUILayoutUtility;
    using namespace objrt::attrs;
    c.StaticField("kDummyRect", &T::Statics::kDummyRect, Assembly);
    c.StaticField("s_SpaceStyle", &T::Statics::s_SpaceStyle, Private);
    c.Property("spaceStyle", &T::get_spaceStyle, nullptr, Assembly);
}

/*
 * Implements the text forms of both colour types and the boxed comparison of Color, then registers
 * their channels as fields.
 */
#include "api/values/Color.h"

#include "api/values/ValueText.h"
#include "objrt/box.h"
#include "objrt/register.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

Ref<String> Color::ToString() const
{
    // Three decimals per channel: (1, 0.5, 0, 1) prints as RGBA(1.000, 0.500, 0.000, 1.000).
    return objrt::fmt::Format(OBJRT_STR("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})"), r, g, b, a);
}

bool Color::Equals(Ref<System::Object> other) const
{
    // The type is checked before unboxing, so a boxed Color32 is unequal even when it stands for
    // the same colour.
    if (!other.Is<Color>())
        return false;
    Color c = objrt::Unbox<Color>(other);
    return detail::FloatEquals(r, c.r) && detail::FloatEquals(g, c.g) && detail::FloatEquals(b, c.b) &&
           detail::FloatEquals(a, c.a);
}

Ref<String> Color32::ToString() const
{
    // Channels print as whole bytes: that same colour converted to Color32 gives RGBA(255, 127, 0,
    // 255), as 127.5 is truncated.
    return objrt::fmt::Format(OBJRT_STR("RGBA({0}, {1}, {2}, {3})"), r, g, b, a);
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::Color, "VantaEngine", "Color")
{
    using T = VantaEngine::Color;
    c.Field("r", &T::r);
    c.Field("g", &T::g);
    c.Field("b", &T::b);
    c.Field("a", &T::a);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}
OBJRT_REGISTER(VantaEngine::Color32, "VantaEngine", "Color32")
{
    using T = VantaEngine::Color32;
    c.Field("r", &T::r);
    c.Field("g", &T::g);
    c.Field("b", &T::b);
    c.Field("a", &T::a);
    VantaEngine::detail::InstallBoxText<T>(c.Class());
}

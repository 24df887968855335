#pragma once
// Text helpers shared by the value types: a float turned to text under a format,
// and the text of a boxed value (its ToString, as composite formatting shows it).
#include "objrt/fmt.h"

#include <cstring>

namespace VantaEngine::detail
{
// The float's own formatting under `format` (null or empty: the default text).
inline objrt::Ref<System::String> FloatText(float value, const objrt::Ref<System::String>& format)
{
    if (!format)
        return objrt::fmt::ToString(value);
    return objrt::fmt::ToString(value, format->View());
}

// Boxes of T show T's ToString (); a format given to the box is not used, as the
// value types take none through composite formatting.
template <class T> void InstallBoxText(objrt::ClassInfo* valueClass)
{
    objrt::fmt::SetValueFormatter(valueClass,
                                  [](const void* payload, std::u16string_view)
                                  {
                                      T value;
                                      std::memcpy(&value, payload, sizeof value);
                                      return value.ToString();
                                  });
}
} // namespace VantaEngine::detail

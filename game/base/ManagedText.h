#pragma once
// Null-safe reads of managed strings for native code.
#include "objrt/string.h"

#include <string>

namespace game_text
{
// True for a null or empty string.
inline bool IsEmpty(const objrt::Ref<System::String>& s)
{
    return !s || s->Length() == 0;
}

// The string's UTF-8 text; empty for null.
inline std::string Utf8(const objrt::Ref<System::String>& s)
{
    return s ? objrt::ToUtf8(s) : std::string();
}
} // namespace game_text

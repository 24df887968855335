#pragma once
// Managed strings read from native code, null-safe.
#include "objrt/string.h"

#include <string>

namespace game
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
} // namespace game

namespace game_text
{
using game::IsEmpty;
using game::Utf8;
} // namespace game_text

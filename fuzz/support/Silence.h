#pragma once
// A console hook that drops every message, for targets whose damaged input makes the
// engine log errors that are expected (SetConsoleHook(&vanta::fuzz::Silence)).
#include <cstdarg>

namespace vanta::fuzz
{
inline int Silence(int, const char*, va_list)
{
    return 0;
}
} // namespace vanta::fuzz

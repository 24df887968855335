#pragma once
// A console hook that drops every message, for targets whose damaged input makes the
// engine log errors that are expected.
#include "runtime/core/files/Log.h"

#include <cstdarg>

namespace vanta::fuzz
{
inline int Silence(int, const char*, va_list)
{
    return 0;
}

// Drops every console message, and tells the log that the hook keeps no stack trace, so
// that no trace is symbolised for a message nobody reads (symbolising costs more than
// most inputs, and its caches grow with every new place that logs).
inline void SilenceConsole()
{
    SetConsoleHook(&Silence);
    SetConsoleHookKeepsTraces(false);
}
} // namespace vanta::fuzz

#pragma once

namespace plat
{
// Ends the process. The exit goes through a replaceable hook (std::exit by default),
// so tests can turn an exit into an exception and check the path in-process. A
// normal exit (status 0) first finishes the compositor's outputs (pending hash lines,
// screenshots asked for); when one is lost the status becomes 5.
class Process
{
public:
    using ExitHook = void (*)(int status);

    [[noreturn]] static void Exit(int status);
    // Null restores std::exit. A hook must not return (it throws or exits).
    static void SetExitHook(ExitHook hook);
};

// The system log: lines go to <home>/Library/Logs/system.log (opened on first use).
void SystemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace plat

/*
 * Ends the process and appends lines to the system log. Exit settles the final status first,
 * flushes the C streams, then shows that status to the installed hook before std::exit runs. The
 * hook sits in an atomic, so one thread can install it while another exits; log writes from
 * several threads are kept apart by a mutex.
 */
#include "plat/process.h"

#include "plat/compositor.h"
#include "plat/files.h"
#include "plat/host.h"
#include "plat/sandbox.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace plat
{
namespace
{
std::atomic<Process::ExitHook> g_ExitHook{nullptr};
std::mutex g_LogMutex;
} // namespace

void Process::Exit(int status)
{
    // A normal exit from inside a frame (the game quits) still writes the host's
    // outputs; one that cannot be written turns it into a failure.
    if (status == kExitNormal && !Compositor::Get().Finish(Host::Get().TickCount()))
        status = kExitOutputFailed;
    std::fflush(stdout);
    std::fflush(stderr);
    if (ExitHook hook = g_ExitHook.load())
        hook(status);
    std::exit(status);
}

void Process::SetExitHook(ExitHook hook)
{
    g_ExitHook.store(hook);
}

void SystemLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A longer message is cut to 4095 characters plus the terminator. Formatting happens before
    // the lock is taken, so threads wait for each other only during the file work.
    char text[4096];
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(g_LogMutex);
    std::string folder = GetLibraryDirectory() + "/Logs";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string failure;
    if (FILE* file = OpenStreamForWriting(folder + "/system.log", WriteMode::Append, failure))
    {
        std::fputs(text, file);
        size_t length = std::char_traits<char>::length(text);
        if (length == 0 || text[length - 1] != '\n')
            std::fputc('\n', file);
        std::fclose(file);
    }
    else
        ReportWriteError(failure);
}
} // namespace plat

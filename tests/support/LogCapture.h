#pragma once
// Captures what the engine logs and prints, from any thread, and keeps it off
// the console while the capture lives. Header-only: test executables of the
// engine link the core library that provides the log routine.
#include "runtime/core/files/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace vanta::test
{
struct LoggedMessage
{
    std::string text; // the message without the stack-trace part the log appends
    int line = 0;
    int mode = 0;
    int errorNum = 0;

    bool operator==(const LoggedMessage&) const = default;
};

class LogCapture
{
public:
    LogCapture()
    {
        std::lock_guard<std::mutex> guard(Lock());
        State().console.clear();
        State().messages.clear();
        SetConsoleHook(&Console);
        SetPostLogCallback(&Post);
    }
    ~LogCapture()
    {
        SetPostLogCallback(nullptr);
        SetConsoleHook(nullptr);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything printed to the console, log messages in their console format included.
    std::string ConsoleText() const
    {
        std::lock_guard<std::mutex> guard(Lock());
        return State().console;
    }
    // Logged messages in order.
    std::vector<LoggedMessage> Messages() const
    {
        std::lock_guard<std::mutex> guard(Lock());
        return State().messages;
    }
    // The texts of the logged messages whose mode shares a bit with the mask
    // (kLogError for the errors only).
    std::vector<std::string> Texts(int modeMask = ~0) const
    {
        std::vector<std::string> texts;
        for (const LoggedMessage& m : Messages())
            if (m.mode & modeMask)
                texts.push_back(m.text);
        return texts;
    }
    // How often a text occurs in the console output.
    size_t Count(const std::string& needle) const
    {
        std::string text = ConsoleText();
        size_t count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(Lock());
        State().console.clear();
        State().messages.clear();
    }

private:
    struct Captured
    {
        std::string console;
        std::vector<LoggedMessage> messages;
    };
    static Captured& State()
    {
        static Captured captured;
        return captured;
    }
    static std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static int Console(int, const char* format, va_list args)
    {
        std::string text = FormatStringV(format, args);
        std::lock_guard<std::mutex> guard(Lock());
        State().console += text;
        return 0;
    }
    static void Post(const std::string& text, int errorNum, const char*, int line, int mode, Object*, int)
    {
        std::lock_guard<std::mutex> guard(Lock());
        State().messages.push_back({text.substr(0, text.find('\n')), line, mode, errorNum});
    }
};
}

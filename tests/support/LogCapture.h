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
    std::string text; // the message without the line breaks the log appends
    int line = 0;
    int mode = 0;
    int errorNum = 0;
    Object* context = nullptr;
    int identifier = 0;

    bool operator==(const LoggedMessage&) const = default;
};

class LogCapture
{
public:
    LogCapture()
    {
        std::lock_guard<std::mutex> guard(Lock());
        State().console.clear();
        State().levels.clear();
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
        std::string text;
        for (const std::string& line : State().console)
            text += line;
        return text;
    }
    // The console output, one entry per print.
    std::vector<std::string> ConsoleLines() const
    {
        std::lock_guard<std::mutex> guard(Lock());
        return State().console;
    }
    // The console level (kConsoleError ... kConsoleDetail) of the first print holding the
    // text; -1 when none does.
    int ConsoleLevelOf(const std::string& needle) const
    {
        std::lock_guard<std::mutex> guard(Lock());
        for (size_t i = 0; i < State().console.size(); ++i)
            if (State().console[i].find(needle) != std::string::npos)
                return State().levels[i];
        return -1;
    }
    // Logged messages in order.
    std::vector<LoggedMessage> Messages() const
    {
        std::lock_guard<std::mutex> guard(Lock());
        return State().messages;
    }
    // The same without a copy, for tests in which no other thread logs.
    const std::vector<LoggedMessage>& All() const { return State().messages; }
    // The first logged message with exactly this text, or null (no other thread logging).
    const LoggedMessage* Find(const std::string& text) const
    {
        for (const LoggedMessage& m : State().messages)
            if (m.text == text)
                return &m;
        return nullptr;
    }
    // How many logged messages have exactly this text.
    int CountMessages(const std::string& text) const
    {
        int n = 0;
        for (const LoggedMessage& m : Messages())
            n += m.text == text;
        return n;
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
        State().levels.clear();
        State().messages.clear();
    }

private:
    struct Captured
    {
        std::vector<std::string> console;
        std::vector<int> levels; // the console level of each print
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
    static int Console(int level, const char* format, va_list args)
    {
        std::string text = FormatStringV(format, args);
        std::lock_guard<std::mutex> guard(Lock());
        State().console.push_back(std::move(text));
        State().levels.push_back(level);
        return 0;
    }
    static void Post(const std::string& text, int errorNum, const char*, int line, int mode, Object* context,
                     int identifier)
    {
        std::lock_guard<std::mutex> guard(Lock());
        // The engine appends its (here empty) stack trace after a line break.
        std::string message = text;
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        State().messages.push_back({std::move(message), line, mode, errorNum, context, identifier});
    }
};
}

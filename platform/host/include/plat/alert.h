#pragma once
// Alert views and the analytics SDKs' stand-ins.
//
// Alert: an alert records its title, message and buttons and is "on screen" until a
// button is pressed: by the script's "alert N" (or a test). Nothing is drawn. One
// alert answers at a time, the one shown last first.
//
// SdkEventSink: what the analytics, attribution and crash-reporting SDKs would send
// is appended as JSON lines to <home>/Library/Logs/sdk-events.jsonl.
#include <functional>
#include <string>
#include <vector>

namespace plat
{
class Alert
{
public:
    struct Shown
    {
        std::string title, message;
        std::vector<std::string> buttons;
    };
    // Main thread. onButton runs with the index of the pressed button.
    static void Show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                     std::function<void(int index)> onButton);
    static bool IsShowing();
    // The alert on top; empty when none is shown.
    static Shown Current();
    // Presses button `index` of the alert on top; false when none is shown or it has
    // no such button.
    static bool Answer(int index);
    // Closes every alert without an answer.
    static void ResetForTesting();
};

class SdkEventSink
{
public:
    // One line {"event": name, ...fields}; the field values are texts or numbers
    // written as given (numbers already as JSON number text).
    struct Field
    {
        std::string name;
        std::string value;
        bool number = false;
    };
    static void Record(const std::string& event, const std::vector<Field>& fields);
    static std::string Path();
};
} // namespace plat

// The scripted-input file of the player (--input): any text either is refused with a
// message naming the file and line, or gives commands whose arguments are what the
// host's delivery reads without further checks (counts, numbers, orientations). The
// patterns of log-triggered lines compile within their bounds and search the script's
// own text (a line of any bytes) within bounded time.
#include "fuzz/support/Check.h"
#include "plat/input.h"
#include "plat/pattern.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using vanta::fuzz::Check;

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<plat::ScriptCommand> commands;
    std::string error;
    if (!plat::ParseInputScript(text, "in.txt", commands, error))
    {
        Check(commands.empty());
        Check(error.rfind("in.txt:", 0) == 0);
        // The message shows the line's bytes escaped: nothing to upset a terminal.
        for (char c : error)
            Check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f);
        return 0;
    }
    size_t steps = 0;
    for (const plat::ScriptCommand& command : commands)
    {
        const std::vector<std::string>& a = command.args;
        const std::string& name = command.command;
        if (command.when == plat::ScriptCommand::When::Log)
        {
            Check(command.pattern != nullptr && !command.logPattern.empty() && command.count >= 1);
            Check(command.logPattern.size() <= plat::kMaxPatternBytes);
            Check(command.pattern->ProgramSize() <= plat::kMaxPatternProgram);
            steps += command.pattern->ProgramSize();
            // The log tap looks at most kMaxTappedLineBytes of a line.
            command.pattern->Search(std::string_view(text).substr(0, 4096));
        }
        else
            Check(command.pattern == nullptr);
        if (name == "lifecycle")
            Check(a.size() == 1);
        else if (name == "open-url")
            Check(!a.empty() && a.size() <= 2);
        else if (name == "log" || name == "device-orientation" || name == "screenshot")
            Check(a.size() == 1);
        else if (name == "quit" || name == "hash")
            Check(a.empty());
        else if (name == "touch")
        {
            Check(a.size() >= 2 && IsNumber(a[1]));
            if (a[0] != "cancel")
                Check(a.size() >= 4 && IsNumber(a[2]) && IsNumber(a[3]));
            // The count the host uses is the one that was checked, digits only.
            if (a.size() == 5)
                Check(a[4].rfind("taps=", 0) == 0 && IsDigits(a[4].substr(5)) &&
                      command.amount == std::strtoull(a[4].c_str() + 5, nullptr, 10));
            Check(command.amount >= 1 && command.amount <= 1000000);
        }
        else if (name == "tap")
            Check(a.size() == 2 && IsNumber(a[0]) && IsNumber(a[1]));
        else if (name == "drag")
            Check(a.size() == 5 && IsDigits(a[4]) && command.amount == std::strtoull(a[4].c_str(), nullptr, 10) &&
                  command.amount >= 1 && command.amount <= 100000);
        else if (name == "key")
            Check((a.size() == 2 && a[0] == "text") || (a.size() == 1 && (a[0] == "done" || a[0] == "cancel")));
        else if (name == "accel")
        {
            Check((a.size() == 3 || a.size() == 4) && IsNumber(a[0]) && IsNumber(a[1]) && IsNumber(a[2]));
            if (a.size() == 4)
                Check(a[3].rfind("ramp=", 0) == 0 && IsNumber(a[3].substr(5)));
        }
        else if (name == "gyro-gravity" || name == "gyro-rate" || name == "gyro-user-accel")
            Check(a.size() == 3 && IsNumber(a[0]) && IsNumber(a[1]) && IsNumber(a[2]));
        else if (name == "gyro-attitude")
            Check(a.size() == 4 && IsNumber(a[0]) && IsNumber(a[1]) && IsNumber(a[2]) && IsNumber(a[3]));
        else if (name == "pad")
        {
            // The host indexes the controllers with the number and the extended
            // profile's four axes with the axis.
            Check(a.size() >= 2);
            unsigned long pad = std::strtoul(a[0].c_str(), nullptr, 10);
            Check(pad >= 1 && pad <= static_cast<unsigned long>(plat::kMaxScriptPads));
            if (a[1] == "axis")
                Check(a.size() == 4 && std::atoi(a[2].c_str()) >= 0 && std::atoi(a[2].c_str()) <= 3 && IsNumber(a[3]));
            else if (a[1] == "button")
                Check(a.size() == 4 && (a[3] == "down" || a[3] == "up"));
            else if (a[1] == "connect")
                Check(a.size() == 3);
            else
                Check(a[1] == "pause" && a.size() == 2);
        }
        else if (name == "notify-local" || name == "notify-remote" || name == "push-token-error")
            Check(a.size() == 1);
        else if (name == "push-token")
        {
            // The host reads two hexadecimal digits at a time.
            Check(a.size() == 1 && !a[0].empty() && a[0].size() % 2 == 0 &&
                  a[0].size() <= 2 * plat::kMaxScriptDeviceTokenBytes &&
                  a[0].find_first_not_of("0123456789abcdefABCDEF") == std::string::npos);
        }
        else if (name == "expect-log")
            Check(a.size() == 1 && !a[0].empty() && a[0].size() <= plat::kMaxExpectLogText && command.amount >= 1 &&
                  command.amount <= plat::kMaxExpectLogTicks);
        else if (name == "load-level")
            Check(!a.empty() && a.size() <= 2 && !a[0].empty() && (a.size() == 1 || a[1] == "additive"));
        else if (name == "engine-screenshot")
            Check((a.size() == 1 || a.size() == 2) && !a[0].empty() && command.amount >= 1 && command.amount <= 8);
        else if (name == "store")
            Check(a.size() == 2 && (a[0] == "approve" || a[0] == "fail" || a[0] == "cancel"));
        else if (name == "alert")
            Check(a.size() == 1 && command.amount <= 99);
        else if (name == "ad")
            Check(a.size() == 1 && a[0] == "click");
        else if (name == "dismiss" || name == "audio-route-change")
            Check(a.empty());
        else
            Check(false);
        if (name == "device-orientation")
            Check(a[0] >= "1" && a[0] <= "4" && a[0].size() == 1);
    }
    Check(steps <= plat::kMaxScriptPatternSteps);
    return 0;
}

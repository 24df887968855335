/*
 * Turns the text of an input script into ScriptCommand records. LoadInputScript reads a file and
 * ParseInputScript takes text; both end in ParseInputScriptFrom, which splits each line into
 * words, reads the when at its start with ParseWhen or ParseLogTrigger, then sends the command
 * through one chain of branches and validators. The validators report through a shared reason
 * string. A view line sets state that the touch lines below it in the same text copy. The first
 * bad line ends the parse with an error naming file and line, and the caller's list stays as it
 * was.
 */
#include "plat/input.h"

#include "plat/files.h"
#include "plat/pattern.h"

#include <rapidjson/document.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace plat
{
namespace
{
// Splits a line into words; a word in double quotes may hold blanks ("\"" and "\\"
// escape, "\n" is a line feed). "#" outside quotes starts a comment. False for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words)
{
    size_t i = 0;
    while (i < line.size())
    {
        char c = line[i];
        // A carriage return counts as a blank, so a script with CRLF line ends parses the same:
        // std::getline in the caller cuts only at the line feed.
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
            continue;
        }
        // This is tested only where a word begins, so a # inside an unquoted word, as in a#b, is
        // an ordinary character.
        if (c == '#')
            break;
        std::string word;
        if (c == '"')
        {
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                char d = line[i++];
                // A backslash that is the very last character of the line escapes nothing; it is
                // added as it is, and the quote is then reported as unterminated.
                if (d == '\\' && i < line.size())
                {
                    char escaped = line[i++];
                    word += escaped == 'n' ? '\n' : escaped;
                }
                else if (d == '"')
                {
                    closed = true;
                    break;
                }
                else
                    word += d;
            }
            if (!closed)
                return false;
        }
        else
        {
            // Quotes and backslashes have no special meaning once an unquoted word has begun:
            // taps="3" stays one word with its quotes in it.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        // A quoted word is pushed even when it is empty, so "" counts as an argument. A closing
        // quote also ends the word: "a"b gives the two words a and b.
        words.push_back(word);
    }
    return true;
}

// Reads an unsigned decimal number that must fill the whole word. value is written only on
// success, so a caller's default survives a failure.
bool ParseCount(const std::string& text, uint64_t& value)
{
    // strtoull itself would skip leading blanks and accept a sign, turning -1 into a huge number;
    // asking for a digit first keeps both out.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) // a NUL inside the word is not its end
        return false;
    value = parsed;
    return true;
}

// Reads the first word of a line that is not log-triggered: 120 gives Pass 120, +5 gives Pass 5
// with relative set, f30 gives Tick 30 and 2.5s gives Seconds 2.5. On false the command may
// already be partly filled in, so the caller must drop it.
bool ParseWhen(const std::string& word, ScriptCommand& command)
{
    if (word.size() > 1 && word[0] == '+')
    {
        command.when = ScriptCommand::When::Pass;
        command.relative = true;
        return ParseCount(word.substr(1), command.count);
    }
    if (word.size() > 1 && word[0] == 'f')
    {
        command.when = ScriptCommand::When::Tick;
        return ParseCount(word.substr(1), command.count);
    }
    if (word.size() > 1 && word.back() == 's')
    {
        std::string number = word.substr(0, word.size() - 1);
        // The first character must be a digit, which refuses signs, leading blanks, .5s and the
        // words inf and nan that strtod would accept.
        if (number.empty() || number[0] < '0' || number[0] > '9')
            return false;
        char* end = nullptr;
        errno = 0;
        double seconds = std::strtod(number.c_str(), &end);
        // The test is written as !(seconds >= 0.0) because a NaN fails every comparison and so is
        // refused too.
        if (errno != 0 || end != number.c_str() + number.size() || !(seconds >= 0.0) || seconds > 1e9)
            return false;
        command.when = ScriptCommand::When::Seconds;
        command.seconds = seconds;
        return true;
    }
    // A lone + or f also gets here, since the branches above need at least two characters;
    // ParseCount then refuses it for not starting with a digit.
    command.when = ScriptCommand::When::Pass;
    return ParseCount(word, command.count);
}

// Checks a number without returning it: the arguments stay text in the command. Both bounds are
// inclusive. NaN fails the comparisons, an infinity falls outside the finite bounds the callers
// pass, and trailing characters make the end check fail.
bool ParseNumber(const std::string& text, double low, double high)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && value >= low && value <= high;
}

// Limit for the coordinates of touch, tap and drag in either direction, so negative positions are
// accepted down to minus this value.
constexpr double kMaxPoints = 100000.0;

// Touches, rotations and captures. Returns false with a reason for a bad line; for a
// command that is not one of these, true with reason left empty. For one of them,
// true with reason "ok".
bool ParseInteger(const std::string& text, uint64_t low, uint64_t high, uint64_t& value);
// Declared ahead because ValidateViewCommand uses both overloads before their definitions.
bool ParseInteger(const std::string& text, uint64_t low, uint64_t high);

// The command is not const here, unlike in the other validators, because touch, drag and
// engine-screenshot leave their parsed number in command.amount.
bool ValidateViewCommand(ScriptCommand& command, std::string& reason)
{
    const std::vector<std::string>& a = command.args;
    // Indexes the arguments without a bounds check, so each use must come after a size test in the
    // same && chain.
    auto point = [&](size_t i) { return ParseNumber(a[i], -kMaxPoints, kMaxPoints); };
    bool good = true;
    if (command.command == "touch")
    {
        size_t count = a.size();
        // One is the value for a touch without taps=N; ParseInteger replaces it only when the
        // suffix is valid. For taps=3, substr(5) leaves the 3.
        command.amount = 1;
        if (count == 5 && a[4].rfind("taps=", 0) == 0)
            good = ParseInteger(a[4].substr(5), 1, 1000000, command.amount);
        else
            good = count == 4 || (count == 2 && a[0] == "cancel");
        // The count test has to come first: it settles that a[0] and a[1] exist, and that a[2] and
        // a[3] do for anything but cancel, the one action allowed with two arguments and the one
        // that skips the point checks.
        good = good && (a[0] == "down" || a[0] == "move" || a[0] == "up" || a[0] == "cancel") &&
               ParseInteger(a[1], 0, 1000000) &&
               (a[0] == "cancel" || (point(2) && point(3)));
        if (!good)
            reason = "touch needs down|move|up ID X Y [taps=N] or cancel ID";
    }
    else if (command.command == "tap")
    {
        good = a.size() == 2 && point(0) && point(1);
        if (!good)
            reason = "tap needs X Y";
    }
    else if (command.command == "drag")
    {
        // The tick count is parsed last, so amount is set only when the five arguments are there
        // and the four coordinates are good.
        good = a.size() == 5 && point(0) && point(1) && point(2) && point(3) &&
               ParseInteger(a[4], 1, 100000, command.amount);
        if (!good)
            reason = "drag needs X0 Y0 X1 Y1 TICKS";
    }
    else if (command.command == "device-orientation")
    {
        good = a.size() == 1 && (a[0] == "1" || a[0] == "2" || a[0] == "3" || a[0] == "4");
        if (!good)
            reason = "device-orientation needs 1, 2, 3 or 4";
    }
    else if (command.command == "screenshot")
    {
        good = a.size() == 1 && !a[0].empty();
        if (!good)
            reason = "screenshot needs a file path";
    }
    else if (command.command == "engine-screenshot")
    {
        // Without a second argument the super size stays 1, and the size test in front keeps a[1]
        // from being read when it is absent.
        command.amount = 1;
        good = (a.size() == 1 || a.size() == 2) && !a[0].empty() &&
               (a.size() == 1 || ParseInteger(a[1], 1, 8, command.amount));
        if (!good)
            reason = "engine-screenshot needs a file path and optionally a super size 1..8";
    }
    else if (command.command == "hash")
    {
        good = a.empty();
        if (!good)
            reason = "hash takes no arguments";
    }
    else
        return true;
    // "ok" marks the command as recognised. The caller needs it to tell an accepted command from
    // one that belongs to none of the validators, for which the early return above leaves reason
    // empty.
    if (good)
        reason = "ok";
    return good;
}

// A whole number from low to high, digits only.
bool ParseInteger(const std::string& text, uint64_t low, uint64_t high, uint64_t& value)
{
    uint64_t parsed = 0;
    if (!ParseCount(text, parsed) || parsed < low || parsed > high)
        return false;
    // Written only after the range check, so a refused number never reaches the caller's variable.
    value = parsed;
    return true;
}

// For callers that need the check but not the number, such as touch IDs and pad numbers.
bool ParseInteger(const std::string& text, uint64_t low, uint64_t high)
{
    uint64_t value = 0;
    return ParseInteger(text, low, high, value);
}


// Bound in either direction for every component of the accelerometer and gyro commands.
constexpr double kMaxSensorValue = 1000.0;

// The keyboard, the motion sensors and the game controllers; the same contract as
// ValidateViewCommand.
bool ValidateDeviceCommand(const ScriptCommand& command, std::string& reason)
{
    const std::vector<std::string>& a = command.args;
    // Checks count arguments from first on. It does not look at the size, so the callers compare
    // a.size() beforehand.
    auto sensor = [&](size_t first, size_t count) {
        for (size_t i = first; i < first + count; ++i)
        {
            if (!ParseNumber(a[i], -kMaxSensorValue, kMaxSensorValue))
                return false;
        }
        return true;
    };
    bool good = true;
    const std::string& name = command.command;
    if (name == "key")
    {
        // The text after key text may be empty, as no test is made on a[1]; done and cancel take
        // nothing further.
        good = (a.size() == 2 && a[0] == "text") || (a.size() == 1 && (a[0] == "done" || a[0] == "cancel"));
        if (!good)
            reason = "key needs text \"TEXT\", done or cancel";
    }
    else if (name == "accel")
    {
        good = (a.size() == 3 || a.size() == 4) && sensor(0, 3);
        // The fourth argument must carry the ramp= prefix; substr(5) drops it, so ramp=0.5 is
        // checked as 0.5 against 0 to 86400.
        if (good && a.size() == 4)
            good = a[3].rfind("ramp=", 0) == 0 && ParseNumber(a[3].substr(5), 0, 86400);
        if (!good)
            reason = "accel needs X Y Z (g) and optionally ramp=SECONDS";
    }
    else if (name == "gyro-gravity" || name == "gyro-user-accel" || name == "gyro-rate")
    {
        good = a.size() == 3 && sensor(0, 3);
        if (!good)
            reason = name + " needs X Y Z";
    }
    else if (name == "gyro-attitude")
    {
        good = a.size() == 4 && sensor(0, 4);
        if (!good)
            reason = "gyro-attitude needs a quaternion X Y Z W";
    }
    else if (name == "pad")
    {
        static const char* const kButtons[] = {"up", "right", "down", "left", "a", "b", "x", "y",
                                               "leftShoulder", "rightShoulder", "leftTrigger", "rightTrigger"};
        // Each later branch relies on this test: it proves that a[0] and a[1] exist, and once it
        // fails, none of the branches runs and good stays false.
        good = a.size() >= 2 && ParseInteger(a[0], 1, kMaxScriptPads);
        if (good && a[1] == "connect")
            good = a.size() == 3 && (a[2] == "extended" || a[2] == "basic");
        else if (good && a[1] == "axis")
            good = a.size() == 4 && ParseInteger(a[2], 0, 3) && ParseNumber(a[3], -1, 1);
        else if (good && a[1] == "button")
        {
            bool known = false;
            // The size is tested inside the loop so that a[2] is read only when there are four
            // arguments. A true known therefore also proves that a[3] exists for the down or up
            // test.
            for (const char* button : kButtons)
                known = known || (a.size() == 4 && a[2] == button);
            good = known && (a[3] == "down" || a[3] == "up");
        }
        else if (good)
            good = a[1] == "pause" && a.size() == 2;
        if (!good)
            reason = "pad needs N (1.." + std::to_string(kMaxScriptPads) +
                     ") and connect extended|basic, axis A V, button NAME down|up or pause";
    }
    else
        return true;
    if (good)
        reason = "ok";
    return good;
}

// Notifications and the remote-notification registration; the same contract as
// ValidateViewCommand.
bool ValidateNotificationCommand(const ScriptCommand& command, std::string& reason)
{
    const std::vector<std::string>& a = command.args;
    const std::string& name = command.command;
    bool good = true;
    if (name == "notify-local" || name == "notify-remote")
    {
        // The nesting test runs before the parser sees the text. The caller has already replaced
        // the split words with the raw rest of the line, so one argument here means the whole JSON
        // text.
        good = a.size() == 1 && JsonNestingWithin(a[0]);
        if (good)
        {
            rapidjson::Document document;
            // The iterative flag makes RapidJSON keep its parse state on its own stack instead of
            // recursing, so nesting in the text does not use up the call stack. The document is
            // thrown away afterwards; only the verdict counts.
            document.Parse<rapidjson::kParseIterativeFlag>(a[0].data(), a[0].size());
            good = !document.HasParseError() && document.IsObject();
        }
        if (!good)
            reason = name + " needs one JSON object";
    }
    else if (name == "push-token")
    {
        // Two hexadecimal digits make one byte, hence the even length and the limit of twice the
        // byte count. Upper and lower case may be mixed.
        good = a.size() == 1 && !a[0].empty() && a[0].size() % 2 == 0 &&
               a[0].size() <= 2 * kMaxScriptDeviceTokenBytes &&
               a[0].find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        if (!good)
            reason = "push-token needs the token in hexadecimal (up to " +
                     std::to_string(kMaxScriptDeviceTokenBytes) + " bytes)";
    }
    else if (name == "push-token-error")
    {
        // The text may be empty when it is written as "", because only the number of arguments is
        // tested.
        good = a.size() == 1;
        if (!good)
            reason = "push-token-error needs one text";
    }
    else
        return true;
    if (good)
        reason = "ok";
    return good;
}

// The when of a log-triggered line, `log:"REGEX"+N` at the start of the line (after
// blanks): the pattern as written (\" stands for a quote, every other backslash is the
// pattern's) and N. `rest` is what follows. False with a reason.
bool ParseLogTrigger(const std::string& line, size_t start, std::string& pattern, uint64_t& count, uint64_t& limit,
                     std::string& limitText, size_t& rest, std::string& reason)
{
    // The caller must have matched log:" at start, since this skips it unchecked. Traced through,
    // log:"a\"b\d"+2/5s tap 1 2 gives the pattern a"b\d, the count 2, the limitText 5s, the limit
    // 300, and rest at the blank before tap.
    size_t i = start + std::strlen("log:\"");
    pattern.clear();
    bool closed = false;
    while (i < line.size())
    {
        const char c = line[i++];
        if (c == '\\' && i < line.size())
        {
            // A backslash always takes the next character with it. That way \\" is an escaped
            // backslash followed by the closing quote, not an escaped quote.
            const char escaped = line[i++];
            if (escaped != '"')
                pattern += '\\';
            pattern += escaped;
        }
        else if (c == '"')
        {
            closed = true;
            break;
        }
        else
            pattern += c;
    }
    if (!closed)
    {
        reason = "unterminated pattern in log:\"...\"";
        return false;
    }
    // What follows the closing quote runs up to the next blank, so no blank may stand between the
    // quote, +N and the limit.
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
        ++end;
    std::string after = line.substr(i, end - i);
    // An optional limit of the wait: /T refreshes or /Ts seconds of game time.
    limit = 0;
    limitText.clear();
    // The search covers only the part after the closing quote, so a slash within the pattern is
    // not taken for a limit. The limit is cut off here, leaving just +N for the count check below.
    if (const size_t slash = after.find('/'); slash != std::string::npos)
    {
        limitText = after.substr(slash + 1);
        after.resize(slash);
        const bool seconds = !limitText.empty() && limitText.back() == 's';
        const std::string digits = seconds ? limitText.substr(0, limitText.size() - 1) : limitText;
        uint64_t amount = 0;
        // The bound is divided by 60 for seconds, so that amount * 60 below can neither overflow
        // nor pass kMaxLogWaitRefreshes.
        const uint64_t most = seconds ? kMaxLogWaitRefreshes / 60 : kMaxLogWaitRefreshes;
        if (!ParseCount(digits, amount) || amount < 1 || amount > most)
        {
            reason = "a log-triggered line's limit is /T (refreshes) or /Ts (seconds of game time), from 1 to " +
                     std::to_string(kMaxLogWaitRefreshes) + " refreshes, not '/" + limitText + "'";
            return false;
        }
        // The limit is stored in refreshes whichever unit was written, at 60 to a second. It stays
        // 0 when the line gives none, and a written limit is at least 1, so 0 is unambiguous.
        limit = seconds ? amount * 60 : amount;
    }
    if (after.size() < 2 || after[0] != '+' || !ParseCount(after.substr(1), count) || count < 1)
    {
        reason = "a log-triggered line needs log:\"REGEX\"+N with N from 1, not '" + line.substr(start, end - start) +
                 "'";
        return false;
    }
    if (pattern.empty())
    {
        reason = "log:\"\" needs a pattern";
        return false;
    }
    rest = end;
    return true;
}

// The error text for lifecycle in ParseInputScriptFrom repeats these names by hand, so a change
// here needs the same change there.
const char* const kLifecycleEvents[] = {"resign",         "activate",    "background", "foreground",
                                        "memory-warning", "time-change", "terminate"};
} // namespace

bool ParseInputScriptFrom(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                          std::string& error, int source);

namespace
{
// Every command an input line may give.
constexpr const char* kKnownCommands[] = {
    "tap",       "touch",         "drag",          "key",           "screenshot",      "engine-screenshot",
    "hash",      "log",           "expect-log",    "lifecycle",     "device-orientation", "open-url",
    "load-level", "notify-local", "notify-remote", "push-token",    "push-token-error", "accel",
    "gyro-gravity", "gyro-user-accel", "gyro-rate", "gyro-attitude", "pad",            "store",
    "alert",     "dismiss",       "ad",            "audio-route-change", "view",        "quit",
};

// The table serves only the message for an unknown command. What is accepted is decided by the
// validators and branches of the parser, so a new command has to be added in both places.
std::string KnownCommandList()
{
    std::string list;
    for (const char* name : kKnownCommands)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}
} // namespace

bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                      std::string& error)
{
    return ParseInputScriptFrom(text, fileName, commands, error, 0);
}

// Appends to commands, so several scripts can be gathered in one list by repeated calls. fileName
// and source are copied into each command, and line numbers count blank and comment lines too.
bool ParseInputScriptFrom(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                          std::string& error, int source)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<ScriptCommand> parsed;
    // Returns false so that a caller can write return fail(...). It reads number by reference and
    // thus names the line being parsed.
    auto fail = [&](const std::string& reason) {
        error = fileName + ":" + std::to_string(number) + ": " + plat::PrintableBytes(reason);
        return false;
    };
    std::string reason;
    // Summed over all patterns of this one text; the total starts again at zero with the next
    // call.
    size_t patternSteps = 0;
    // The view the file's touches are given in from its last "view" line on.
    float viewWidth = 0.0f, viewHeight = 0.0f;
    ScriptCommand::ViewEdge viewEdge = ScriptCommand::ViewEdge::Middle;
    while (std::getline(lines, line))
    {
        ++number;
        // The reason must start empty on each line, because the chain below reads it as a verdict.
        // For tap the first validator sets "ok" and the chain stops at the empty branch; for store
        // all three leave it empty and the chain goes on to the branches after them.
        reason.clear();
        ScriptCommand command;
        command.line = number;
        command.file = fileName;
        command.source = source;
        // The words after the when, and where they start in the line.
        std::vector<std::string> words;
        size_t bodyStart = 0;
        const size_t start = line.find_first_not_of(" \t\r");
        if (start != std::string::npos && line.compare(start, 5, "log:\"") == 0)
        {
            uint64_t count = 0;
            if (!ParseLogTrigger(line, start, command.logPattern, count, command.waitLimit, command.waitText, bodyStart,
                                 reason))
                return fail(reason);
            auto pattern = std::make_shared<Pattern>();
            if (!Pattern::Compile(command.logPattern, *pattern, reason))
                return fail("bad pattern in log:\"" + command.logPattern + "\": " + reason);
            patternSteps += pattern->ProgramSize();
            if (patternSteps > kMaxScriptPatternSteps)
                return fail("the script's patterns together are too large (more than " +
                            std::to_string(kMaxScriptPatternSteps) + " steps)");
            command.pattern = std::move(pattern);
            command.when = ScriptCommand::When::Log;
            command.count = count;
            // Only the part after the trigger is split, since the pattern follows other quoting
            // rules. The other branch splits the whole line and then removes the when from the
            // words.
            if (!SplitWords(line.substr(bodyStart), words))
                return fail("unterminated quoted text");
            if (words.empty())
                return fail("missing command");
        }
        else
        {
            if (!SplitWords(line, words))
                return fail("unterminated quoted text");
            // Blank lines and lines with only a comment end here, without a command and without an
            // error.
            if (words.empty())
                continue;
            // A line starting with log:" was handled above, so this catches forms such as
            // log:error+1 and explains the right form instead of reporting a bad time.
            if (words[0].rfind("log:", 0) == 0)
                return fail("a log-triggered line needs log:\"REGEX\"+N, not '" + words[0] + "'");
            if (!ParseWhen(words[0], command))
                return fail("bad time '" + words[0] + "' (N, fN, Ns, +N or log:\"REGEX\"+N)");
            // Only the notify commands use this position, to find their name again in the raw
            // line, past the when.
            bodyStart = line.find(words[0]) + words[0].size();
            words.erase(words.begin());
            if (words.empty())
                return fail("missing command");
        }
        command.command = words[0];
        command.args.assign(words.begin() + 1, words.end());
        if (command.command == "notify-local" || command.command == "notify-remote")
        {
            // The rest of the line is the notification's JSON, blanks and all.
            size_t at = line.find(words[0], bodyStart) + words[0].size();
            // For +5 notify-local {"a": 1} the name ends at 15 and the JSON runs from 16 to the
            // last character that is not a blank. A # in it belongs to the JSON. With nothing
            // after the name, args stays empty and the validator refuses the line.
            size_t first = line.find_first_not_of(" \t\r", at);
            size_t last = line.find_last_not_of(" \t\r");
            command.args.clear();
            if (first != std::string::npos)
                command.args.push_back(line.substr(first, last - first + 1));
        }
        if (command.command == "lifecycle")
        {
            bool known = command.args.size() == 1;
            if (known)
            {
                known = false;
                for (const char* event : kLifecycleEvents)
                    known = known || command.args[0] == event;
            }
            if (!known)
                return fail("lifecycle needs one of resign, activate, background, foreground, memory-warning, "
                            "time-change, terminate");
        }
        else if (command.command == "open-url")
        {
            // The first argument is taken as it is; a second one is accepted only with the source=
            // prefix, whose value is not looked at here.
            if (command.args.empty() || command.args.size() > 2 ||
                (command.args.size() == 2 && command.args[1].rfind("source=", 0) != 0))
                return fail("open-url needs a URL and optionally source=APP");
        }
        else if (command.command == "log")
        {
            if (command.args.size() != 1)
                return fail("log needs one text");
        }
        else if (command.command == "expect-log")
        {
            const std::vector<std::string>& a = command.args;
            if (a.size() != 3 || a[0].empty() || a[0].size() > kMaxExpectLogText || a[1] != "within" ||
                !ParseInteger(a[2], 1, kMaxExpectLogTicks, command.amount))
                return fail("expect-log needs \"TEXT\" (1 to " + std::to_string(kMaxExpectLogText) +
                            " bytes) within N (ticks, 1 to " + std::to_string(kMaxExpectLogTicks) + ")");
            // The tick count now lives in amount, so the fixed word within and the number are
            // dropped and only the text remains in args.
            command.args.resize(1);
        }
        else if (command.command == "load-level")
        {
            if (command.args.empty() || command.args.size() > 2 || command.args[0].empty() ||
                (command.args.size() == 2 && command.args[1] != "additive"))
                return fail("load-level needs a level name or build index and optionally additive");
            const std::string& level = command.args[0];
            // A level made up of digits alone is a build index. Nine digits reach at most
            // 999999999, which fits a 32-bit signed integer; leading zeros count towards the nine.
            // Names with another character in them have no such limit.
            if (level.find_first_not_of("0123456789") == std::string::npos && level.size() > 9)
                return fail("load-level: the build index is too large");
        }
        else if (!ValidateViewCommand(command, reason) || !ValidateDeviceCommand(command, reason) ||
                 !ValidateNotificationCommand(command, reason))
            return fail(reason);
        else if (!reason.empty())
        {
        }
        else if (command.command == "store")
        {
            if (command.args.size() != 2 ||
                (command.args[0] != "approve" && command.args[0] != "fail" && command.args[0] != "cancel"))
                return fail("store needs approve, fail or cancel and a product id");
        }
        else if (command.command == "alert")
        {
            char* end = nullptr;
            const long index = command.args.size() == 1 ? std::strtol(command.args[0].c_str(), &end, 10) : -1;
            // The size test must stay first: with any other number of arguments strtol was not
            // called and end is still null. An overflowing number becomes LONG_MAX or LONG_MIN,
            // which the range test refuses.
            if (command.args.size() != 1 || end == command.args[0].c_str() || *end != '\0' || index < 0 || index > 99)
                return fail("alert needs the index of a button (0..99)");
            command.amount = static_cast<uint64_t>(index);
        }
        else if (command.command == "ad")
        {
            if (command.args.size() != 1 || command.args[0] != "click")
                return fail("ad needs click");
        }
        else if (command.command == "view")
        {
            // view WxH [left|right|middle|stretch] (a reference view, 1 to 100000 points each
            // way, centred across the screen, held on one of its sides or stretched over its
            // width) or view screen.
            const std::string size = command.args.size() == 1 || command.args.size() == 2 ? command.args[0]
                                                                                            : std::string();
            // A wrong number of arguments has left size empty, so no x is found and the line falls
            // through to the error. For 1136x640 the x is at 4; a second x would end up in the
            // height and be refused as not a digit.
            const size_t x = size.find('x');
            uint64_t width = 0, height = 0;
            if (size == "screen" && command.args.size() == 1)
            {
                // Zero width and height are also the starting values, so view screen puts back the
                // state from before the first view line.
                viewWidth = viewHeight = 0.0f;
                viewEdge = ScriptCommand::ViewEdge::Middle;
            }
            else if (x != std::string::npos && ParseInteger(size.substr(0, x), 1, 100000, width) &&
                     ParseInteger(size.substr(x + 1), 1, 100000, height))
            {
                // The side falls back to middle each time and is not inherited from an earlier
                // view line.
                const std::string edge = command.args.size() == 2 ? command.args[1] : std::string("middle");
                if (edge == "left")
                    viewEdge = ScriptCommand::ViewEdge::Left;
                else if (edge == "right")
                    viewEdge = ScriptCommand::ViewEdge::Right;
                else if (edge == "middle")
                    viewEdge = ScriptCommand::ViewEdge::Middle;
                else if (edge == "stretch")
                    viewEdge = ScriptCommand::ViewEdge::Stretch;
                else
                    return fail("view needs WxH followed by nothing or by left, right, middle or stretch (the side "
                                "of the main view the view is held on, or its width stretched over the main view's), "
                                "not '" + edge + "'");
                viewWidth = static_cast<float>(width);
                viewHeight = static_cast<float>(height);
            }
            else
                return fail("view needs WxH (the points of the view the touches below are given in, 1 to 100000 "
                            "each), optionally followed by left, right, middle or stretch, or screen");
        }
        else if (command.command == "quit" || command.command == "dismiss" || command.command == "audio-route-change")
        {
            if (!command.args.empty())
                return fail(command.command + " takes no arguments");
        }
        else
            return fail("unknown command '" + command.command + "'; the commands are: " + KnownCommandList());
        if (command.command == "tap" || command.command == "touch" || command.command == "drag")
        {
            // The copy is taken in the order of the lines, not of their times: a view line further
            // down does not change this command, even if its when is earlier.
            command.viewWidth = viewWidth;
            command.viewHeight = viewHeight;
            command.viewEdge = viewEdge;
        }
        parsed.push_back(std::move(command));
    }
    // Reached only when every line was good, which is why the commands were gathered in a separate
    // list.
    commands.insert(commands.end(), parsed.begin(), parsed.end());
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error, int source)
{
    std::string text;
    // The size limit is handed to the read itself, so an oversized script is refused there and is
    // not parsed in part.
    ReadResult read = ReadFileLimited(path, kMaxInputScriptBytes, text, FileKinds::AlsoStreams);
    if (read != ReadResult::Ok)
    {
        std::error_code ignored;
        // "no such file" is used only if the path is really absent; a Missing result for a path
        // that exists gets the general description. The error_code overload keeps exists from
        // throwing while the message is being built.
        error = "cannot read the input script " + path + ": " +
                (read == ReadResult::Missing && !std::filesystem::exists(path, ignored)
                     ? std::string("no such file")
                     : "it " + DescribeReadResult(read, kMaxInputScriptBytes));
        return false;
    }
    return ParseInputScriptFrom(text, path, commands, error, source);
}
} // namespace plat

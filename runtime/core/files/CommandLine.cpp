/*
 * Keeps a pointer to the argument array handed over at start-up and scans it afresh for every
 * option query; just two mode flags are worked out in advance. SetupCommandLine therefore has to
 * run before the queries, and the array has to outlive them. The preference functions at the end
 * do not touch this state and go through PlayerPrefs.
 */
#include "runtime/core/files/CommandLine.h"

#include "runtime/core/files/PlayerPrefs.h"
#include "runtime/core/files/StringUtility.h"

namespace
{
int g_ArgumentCount = 0;
const char* const* g_Arguments = nullptr;
bool g_BatchMode = false;
bool g_Automated = false;

bool IsOption(const char* argument, const std::string& option)
{
    return argument && CompareIgnoreCaseASCII(argument, option.c_str()) == 0;
}
} // namespace

void SetupCommandLine(int argc, const char* const* argv)
{
    // A null array counts as zero arguments, so the loops below never index it.
    g_ArgumentCount = argv ? argc : 0;
    g_Arguments = argv;
    // These lookups scan the two globals above, which must be set first.
    g_BatchMode = HasArgument("batchmode");
    g_Automated = HasArgument("automated");
}

int GetArgumentCount()
{
    return g_ArgumentCount;
}

const char* const* GetArgumentArray()
{
    return g_Arguments;
}

bool HasArgument(const char* name)
{
    const std::string option = std::string("-") + name;
    for (int i = 0; i < g_ArgumentCount; ++i)
        if (IsOption(g_Arguments[i], option))
            return true;
    return false;
}

std::vector<std::string> GetValuesForArgument(const char* name)
{
    const std::string option = std::string("-") + name;
    std::vector<std::string> values;
    values.reserve(static_cast<size_t>(g_ArgumentCount));
    bool collecting = false;
    for (int i = 0; i < g_ArgumentCount; ++i)
    {
        const char* argument = g_Arguments[i];
        if (!argument)
            continue;
        if (!collecting)
        {
            collecting = IsOption(argument, option);
            continue;
        }
        // Just the first character is tested, so a value such as -5 ends the list too. For "-a 1 2
        // -b 3" a query for "a" yields 1 and 2.
        if (argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

std::string GetFirstValueForArgument(const char* name)
{
    std::vector<std::string> values = GetValuesForArgument(name);
    return values.empty() ? std::string() : values.front();
}

bool IsInteractiveMode()
{
    return !g_BatchMode && !g_Automated;
}

std::string GetStringPreference(const std::string& key)
{
    return PlayerPrefs::GetString(key, std::string());
}

void SetStringPreference(const std::string& key, const std::string& value)
{
    PlayerPrefs::SetString(key, value);
}

bool GetBoolPreference(const std::string& key, bool defaultValue)
{
    const std::string stored = GetStringPreference(key);
    if (stored == "yes")
        return true;
    if (stored == "no")
        return false;
    return defaultValue;
}

void SetBoolPreference(const std::string& key, bool value)
{
    SetStringPreference(key, value ? "yes" : "no");
}

#pragma once
#include <string>

// Player preferences over the platform's user defaults store. Keys are escaped
// before use: every "@" becomes "_". Writes reach the disk at the next Sync (or
// when the platform writes the store out).
class PlayerPrefs
{
public:
    // The text stored under the key, or the default when there is none or the
    // stored value is not a text.
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    // Stores the text (up to its first zero byte); always true.
    static bool SetString(const std::string& key, const std::string& value);
    static void Sync();

    static std::string EscapeKey(const std::string& key);
};

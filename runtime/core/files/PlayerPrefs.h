#pragma once
// The player's preferences: a thin layer over the application's user defaults
// (stored flags, the command line's settings and the shell's preferences). Every
// operation escapes the key ("@" becomes "_") and reads or writes the store at once;
// there is no cache. Reads fall back to the caller's default for a missing key or a
// value of another type. Main thread only.
#include <cstdint>
#include <string>

class PlayerPrefs
{
public:
    static bool SetInt(const std::string& key, int32_t value);
    static bool SetFloat(const std::string& key, float value);
    // Stores the text up to its first zero byte.
    static bool SetString(const std::string& key, const std::string& value);
    // Any integer encoding (and a bool) reads as an int; a float does not.
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    // Only a float or double reads as a float; an integer does not.
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Writes the store to disk.
    static void Sync();

    static std::string EscapeKey(const std::string& key);
};

#pragma once
#include <string>
#include <vector>

// The process's arguments, stored once at start-up and queried by option name.
// An option is an argument "-" + name, compared without regard to ASCII case;
// its values are the arguments that follow it up to the next one starting with
// "-". Argument 0 (the program) takes part like any other.

// Stores the arguments (the array is not copied; it stays owned by the caller)
// and reads "batchmode" and "automated".
void SetupCommandLine(int argc, const char* const* argv);
int GetArgumentCount();
const char* const* GetArgumentArray();

bool HasArgument(const char* name);
// The values of the first occurrence of the option; later occurrences are ignored.
std::vector<std::string> GetValuesForArgument(const char* name);
std::string GetFirstValueForArgument(const char* name);
// False when "-batchmode" or "-automated" was given.
bool IsInteractiveMode();

// Settings kept in the platform preference store between runs. Yes/no flags are
// stored as the texts "yes" and "no"; anything else counts as not set.
std::string GetStringPreference(const std::string& key);
void SetStringPreference(const std::string& key, const std::string& value);
bool GetBoolPreference(const std::string& key, bool defaultValue);
void SetBoolPreference(const std::string& key, bool value);

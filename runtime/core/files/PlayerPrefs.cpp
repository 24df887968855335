#include "runtime/core/files/PlayerPrefs.h"

#include "plat/defaults.h"

#include <cstring>

std::string PlayerPrefs::EscapeKey(const std::string& key)
{
    std::string escaped(key);
    for (char& c : escaped)
        if (c == '@')
            c = '_';
    return escaped;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    auto value = plat::UserDefaults::Standard().ValueForKey(EscapeKey(key));
    if (value && value->IsString())
        return value->text;
    return defaultValue;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    plat::UserDefaults::Standard().SetString(EscapeKey(key), std::string(value.c_str()));
    return true;
}

void PlayerPrefs::Sync()
{
    plat::UserDefaults::Standard().Synchronize();
}

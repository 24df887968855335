/*
 * Turns typed reads and writes into calls on the standard user defaults, with the key passed
 * through EscapeKey first. Setters, HasKey and DeleteKey must share that step with the getters, or
 * a value written under "a@b" would not be found again.
 */
#include "runtime/core/files/PlayerPrefs.h"

#include "plat/defaults.h"

#include <cstring>

namespace
{
plat::UserDefaults& Store()
{
    return plat::UserDefaults::Standard();
}
} // namespace

std::string PlayerPrefs::EscapeKey(const std::string& key)
{
    std::string escaped(key);
    for (char& c : escaped)
        if (c == '@')
            c = '_';
    return escaped;
}

bool PlayerPrefs::SetInt(const std::string& key, int32_t value)
{
    Store().SetInteger(EscapeKey(key), value);
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    Store().SetFloat(EscapeKey(key), value);
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    Store().SetString(EscapeKey(key), std::string(value.c_str()));
    return true;
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue)
{
    auto value = Store().ValueForKey(EscapeKey(key));
    // The letters are the type encodings accepted as integers. The zero test has to come before
    // strchr, which also finds the terminator and would accept a value with no type.
    if (!value || !value->IsNumber() || !value->type || !std::strchr("cCiIsSlLqQ", value->type))
        return defaultValue;
    // Keeps the low 32 bits: a stored 4294967301 (2^32 + 5) reads as 5.
    return static_cast<int32_t>(static_cast<uint32_t>(value->integer));
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    auto value = Store().ValueForKey(EscapeKey(key));
    if (!value || !value->IsNumber() || (value->type != 'f' && value->type != 'd'))
        return defaultValue;
    return static_cast<float>(value->real);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    auto value = Store().ValueForKey(EscapeKey(key));
    // An empty stored text is returned as it is; only a missing or non-string value gives the
    // default.
    if (value && value->IsString())
        return value->text;
    return defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    return Store().HasKey(EscapeKey(key));
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    Store().RemoveObjectForKey(EscapeKey(key));
}

void PlayerPrefs::Sync()
{
    Store().Synchronize();
}

#pragma once
// The keys of a JSON configuration file that nothing reads: a typo in a key would
// otherwise be ignored silently.
#include <rapidjson/document.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace plat
{
// Appends to `unknown` the path of every key of `value` (and of the objects nested in
// it, and in its lists of objects) that `known` does not hold. Paths join keys with
// "." and mark a list's entries with "[]": {"products": [{"id": ...}]} has the paths
// "products" and "products[].id".
inline void CollectUnknownKeys(const rapidjson::Value& value, std::initializer_list<const char*> known,
                               std::vector<std::string>& unknown, const std::string& path = std::string())
{
    if (value.IsArray())
    {
        for (const rapidjson::Value& entry : value.GetArray())
            CollectUnknownKeys(entry, known, unknown, path + "[]");
        return;
    }
    if (!value.IsObject())
        return;
    for (const auto& member : value.GetObject())
    {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        std::string full = path.empty() ? key : path + "." + key;
        bool isKnown = false;
        for (const char* name : known)
            isKnown = isKnown || full == name;
        if (!isKnown)
            unknown.push_back(full);
        else
            CollectUnknownKeys(member.value, known, unknown, full);
    }
}
} // namespace plat

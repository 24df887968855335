/*
 * Interns texts as integers and turns queue texts into numbers. One shared registry maps text to
 * id and, through an array indexed by id, back to text; RegisterTag extends both sides together
 * and CleanupTagRegistry empties both. Tag maps hold only the ids, so they mean something only
 * until the next cleanup.
 */
#include "runtime/shaders/TagRegistry.h"

#include "runtime/core/files/StringUtility.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ShaderLang
{
namespace
{
// Texts equal ignoring ASCII letter case are one key.
struct CaseBlindLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return CompareIgnoreCaseASCII(a.c_str(), b.c_str()) < 0;
    }
};

struct Registry
{
    std::map<std::string, int, CaseBlindLess> ids;
    // Points at the map's own keys, which std::map never moves on insertion.
    std::vector<const std::string*> texts; // by id
};

Registry& GetRegistry()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static Registry* s_Registry = new Registry();
    return *s_Registry;
}

std::string UpperASCII(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}
} // namespace

int RegisterTag(const std::string& text)
{
    Registry& registry = GetRegistry();
    // The size before insertion is the next id. If "Queue" got 0, "QUEUE" inserts nothing and
    // returns 0, and the text stays "Queue".
    auto [it, inserted] = registry.ids.emplace(text, static_cast<int>(registry.ids.size()));
    if (inserted)
        registry.texts.push_back(&it->first);
    return it->second;
}

int FindTag(const std::string& text)
{
    const Registry& registry = GetRegistry();
    auto it = registry.ids.find(text);
    return it != registry.ids.end() ? it->second : -1;
}

const std::string& TagText(int id)
{
    static const std::string kUnknown = "<unknown tag>";
    const Registry& registry = GetRegistry();
    if (id < 0 || id >= static_cast<int>(registry.texts.size()))
        return kUnknown;
    return *registry.texts[static_cast<size_t>(id)];
}

void CleanupTagRegistry()
{
    Registry& registry = GetRegistry();
    registry.ids.clear();
    registry.texts.clear();
}

int GetTagValue(const TagMap& tags, int nameID)
{
    auto it = tags.find(nameID);
    return it != tags.end() ? it->second : -1;
}

bool ParseQueueName(const std::string& text, int& queue)
{
    static const struct
    {
        const char* name;
        int queue;
    } kQueues[] = {
        {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
    };
    const std::string upper = UpperASCII(text);
    for (const auto& entry : kQueues)
    {
        const size_t length = std::strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0 || upper.size() < length)
            continue;
        if (upper.size() == length)
        {
            queue = entry.queue;
            return true;
        }
        // A signed decimal offset after the name (leading blanks allowed, the rest ignored).
        const char* start = upper.c_str() + length;
        // This scan only checks that a number follows; strtol then reads again from start, blanks
        // and sign included. "Transparent+1" gives 3001, while "Geometry - 1" fails because a
        // blank follows the sign.
        const char* p = start;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
            ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            continue;
        char* end = nullptr;
        // The clamp keeps the sum within int: at most 4000 + 1000000000.
        const long offset = std::clamp(std::strtol(start, &end, 10), -1000000000L, 1000000000L);
        queue = entry.queue + static_cast<int>(offset);
        return true;
    }
    // The caller's queue is left unchanged here.
    return false;
}
} // namespace ShaderLang

// The internal-call registry.
#include <cstring>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "internal.h"
#include "objrt/icalls.h"

namespace objrt::icalls
{
namespace
{
// Keeps one process-wide table from internal-call names to native functions, each stored with a
// signature id that callers can compare with the one they expect. Registration takes the table's
// lock exclusively and lookups share it. A lookup that fails on the full name is tried again
// without the parameter list.
struct Entry
{
    Fn fn;
    uint32_t sigId;
};

struct Registry
{
    std::shared_mutex mutex;
    std::unordered_map<std::string, Entry> map;
};

Registry& Get()
{
    // Allocated once and never deleted, so the table stays usable while static destructors run.
    static auto* r = new Registry();
    return *r;
}
}

uint32_t SigIdFromTypeName(const char* mangledName)
{
    uint32_t h = 2166136261u;
    for (const char* p = mangledName; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    // Resolve reports 0 when it finds nothing, so a hash of 0 becomes 1.
    return h ? h : 1;
}

void Add(const char* name, Fn fn, uint32_t sigId)
{
    Registry& r = Get();
    std::unique_lock<std::shared_mutex> lock(r.mutex);
    // A name added twice keeps the later function and id.
    r.map[name] = Entry{fn, sigId};
}

Fn Resolve(const char* name, uint32_t* sigId)
{
    if (sigId)
        *sigId = 0;
    if (name == nullptr)
        return nullptr;
    Registry& r = Get();
    std::shared_lock<std::shared_mutex> lock(r.mutex);
    auto it = r.map.find(name);
    if (it == r.map.end())
    {
        // "A::B(int)" is looked up whole first, then as "A::B".
        const char* paren = std::strchr(name, '(');
        if (paren == nullptr)
            return nullptr;
        it = r.map.find(std::string(name, static_cast<std::size_t>(paren - name)));
        if (it == r.map.end())
            return nullptr;
    }
    if (sigId)
        *sigId = it->second.sigId;
    return it->second.fn;
}

std::size_t Count()
{
    Registry& r = Get();
    std::shared_lock<std::shared_mutex> lock(r.mutex);
    return r.map.size();
}

namespace detail
{
void Missing(const char* name)
{
    std::string message = std::string("Internal call not found: ") + name;
    ThrowMissingMethod(message.c_str());
}

void SignatureMismatch(const char* name)
{
    Log(LogLevel::Error, "internal call %s is registered with another signature", name);
    std::abort();
}
}
}

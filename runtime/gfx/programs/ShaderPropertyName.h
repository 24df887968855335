#pragma once
// Shader property names as 32-bit ids. Built-in parameter names get ids that encode
// their place in the built-in tables (top bits 01 vectors, 10 matrices, 11 textures);
// every other name gets the next value of a process-wide counter the first time it
// is seen. Any thread: the main thread and the render thread both register names
// (programs made on the render thread register their parameters' names); looking up a
// registered name takes no lock. The clean-up runs when no other thread uses names.
#include <cstdint>

struct FastPropertyName
{
    int32_t index = -1; // -1: not initialised

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { SetFromName(name); }
    // The name of an id already handed out (or -1).
    static FastPropertyName FromIndex(int32_t id)
    {
        FastPropertyName name;
        name.index = id;
        return name;
    }

    // The id of the name (registering it when new); stored and returned.
    int32_t SetFromName(const char* name);
    // The name of the id; "<noninit>" for -1 and for ids never handed out.
    const char* NameOf() const;

    int BuiltinIndex() const { return static_cast<int>(static_cast<uint32_t>(index) & 0x3FFFFFFFu); }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }
};

// A name kept in code (a function's static) and looked up on first use, and again after
// the registry was cleaned up: ids handed out before a clean-up are not handed out again,
// so a kept id would otherwise name nothing once the registry is rebuilt.
class CachedPropertyName
{
public:
    explicit constexpr CachedPropertyName(const char* name) : m_Name(name) {}
    FastPropertyName Get() const;
    operator FastPropertyName() const { return Get(); }

private:
    const char* m_Name;
    mutable FastPropertyName m_Id;
    mutable uint32_t m_Generation = 0;
};

// The id of a name (registering it when new).
int32_t GetPropertyNameID(const char* name);
// The low 28 bits of the CRC-32 of the name's bytes.
uint32_t PropertyNameHash(const char* name);
// The id of the registered name with that hash; the last in name order wins; -1 when none.
int32_t FindPropertyIdByHash(uint32_t hash);
// Frees the registry and the built-in look-up lists; the counter keeps its value.
void CleanupPropertyNames();

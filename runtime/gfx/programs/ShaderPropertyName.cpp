#include "runtime/gfx/programs/ShaderPropertyName.h"

#include "runtime/core/webstream/Checksums.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"

#include <cstring>
#include <map>
#include <string>

namespace
{
// Ordered by byte-wise comparison of the texts.
using PropertyNameMap = std::map<std::string, int32_t>;
PropertyNameMap* g_Names = nullptr;
int32_t g_NextID = 0;
// Moves with every clean-up of the registry; starts at 1 so a kept name's 0 means unset.
uint32_t g_Generation = 1;

const char kNonInit[] = "<noninit>";
} // namespace

int32_t FastPropertyName::SetFromName(const char* name)
{
    if (!g_Names)
    {
        BuildBuiltinNameLookup();
        g_Names = new PropertyNameMap;
    }
    auto it = g_Names->find(name);
    if (it != g_Names->end())
        return index = it->second;

    int builtin = 0;
    int32_t id;
    if (FindBuiltinVector(name, builtin))
        id = static_cast<int32_t>(kBuiltinIdVectorBits | static_cast<uint32_t>(builtin));
    else if (FindBuiltinMatrixParam(name, builtin))
        id = static_cast<int32_t>(kBuiltinIdMatrixBits | static_cast<uint32_t>(builtin));
    else if (FindBuiltinTexture(name, builtin))
        id = static_cast<int32_t>(kBuiltinIdTextureBits | static_cast<uint32_t>(builtin));
    else
        id = g_NextID++;
    g_Names->emplace(name, id);
    return index = id;
}

const char* FastPropertyName::NameOf() const
{
    if (index == -1)
        return kNonInit;
    const char* builtin = nullptr;
    switch (static_cast<uint32_t>(index) & kBuiltinIdMask)
    {
        case kBuiltinIdMatrixBits: builtin = GetBuiltinMatrixParamName(BuiltinIndex()); break;
        case kBuiltinIdTextureBits: builtin = GetBuiltinTextureName(BuiltinIndex()); break;
        case kBuiltinIdVectorBits: builtin = GetBuiltinVectorName(BuiltinIndex()); break;
        default:
            if (g_Names)
                for (const auto& entry : *g_Names)
                    if (entry.second == index)
                        return entry.first.c_str();
            return kNonInit;
    }
    return builtin ? builtin : kNonInit;
}

int32_t GetPropertyNameID(const char* name)
{
    FastPropertyName id;
    return id.SetFromName(name);
}

uint32_t PropertyNameHash(const char* name)
{
    return Crc32End(Crc32Update(Crc32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

int32_t FindPropertyIdByHash(uint32_t hash)
{
    int32_t result = -1;
    if (g_Names)
        for (const auto& entry : *g_Names)
            if (PropertyNameHash(entry.first.c_str()) == hash)
                result = entry.second;
    return result;
}

FastPropertyName CachedPropertyName::Get() const
{
    if (m_Generation != g_Generation)
    {
        m_Id.SetFromName(m_Name);
        m_Generation = g_Generation;
    }
    return m_Id;
}

void CleanupPropertyNames()
{
    delete g_Names;
    g_Names = nullptr;
    ++g_Generation;
    CleanupBuiltinNameLookup();
}

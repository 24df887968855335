/*
 * Gives each shader keyword name a small index through a map created on the first lookup, and
 * turns lists of names into bit sets. Looking up and registering are one operation, so asking for
 * an unknown name claims the next index while room remains.
 */
#include "runtime/shaders/ShaderKeywords.h"

#include <map>

ShaderKeywordSet g_GlobalShaderKeywords;

namespace
{
using ShaderKeywordRegistry = std::map<std::string, int>;
ShaderKeywordRegistry* g_KeywordRegistry = nullptr;

// A name's position here becomes its index, so the order must match BuiltinShaderKeyword.
const char* const kBuiltinKeywordNames[kBuiltinShaderKeywordCount] = {
    "SPOT",          "DIRECTIONAL",   "DIRECTIONAL_COOKIE",   "POINT",          "POINT_COOKIE",
    "SHADOWS_OFF",   "SHADOWS_DEPTH", "SHADOWS_SCREEN",       "SHADOWS_CUBE",   "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",          "SHADOWS_NATIVE",       "LIGHTMAP_OFF",   "LIGHTMAP_ON",
    "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON",    "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
};

int RegisterKeyword(ShaderKeywordRegistry& registry, const std::string& name)
{
    auto found = registry.find(name);
    if (found != registry.end())
        return found->second;
    // The size doubles as the next free index because names are never removed singly: after the 19
    // built-ins, a new name gets 19.
    const int count = static_cast<int>(registry.size());
    if (count >= kMaxShaderKeywords)
        return count;
    registry.emplace(name, count);
    return count;
}

void CreateShaderKeywordRegistry()
{
    g_KeywordRegistry = new ShaderKeywordRegistry();
    for (const char* name : kBuiltinKeywordNames)
        RegisterKeyword(*g_KeywordRegistry, name);
}
} // namespace

int GetShaderKeywordIndex(const std::string& name)
{
    if (g_KeywordRegistry == nullptr)
        CreateShaderKeywordRegistry();
    return RegisterKeyword(*g_KeywordRegistry, name);
}

void DestroyShaderKeywordRegistry()
{
    delete g_KeywordRegistry;
    g_KeywordRegistry = nullptr;
}

ShaderKeywordSet ShaderKeywordSetFromNames(const std::vector<std::string>& names)
{
    ShaderKeywordSet set;
    for (const std::string& name : names)
        set.Enable(GetShaderKeywordIndex(name));
    return set;
}

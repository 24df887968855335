#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Shader keywords select among the compiled variants of a shader program. Each name
// gets a small index once; a set of keywords is a 64-bit mask.

inline constexpr int kMaxShaderKeywords = 64;

// The built-in keywords, always registered first and so always at these indices.
enum BuiltinShaderKeyword
{
    kKeywordSpot = 0,
    kKeywordDirectional,
    kKeywordDirectionalCookie,
    kKeywordPoint,
    kKeywordPointCookie,
    kKeywordShadowsOff,
    kKeywordShadowsDepth,
    kKeywordShadowsScreen,
    kKeywordShadowsCube,
    kKeywordShadowsSoft,
    kKeywordShadowsSplitSpheres,
    kKeywordShadowsNative,
    kKeywordLightmapOff,
    kKeywordLightmapOn,
    kKeywordDirLightmapOff,
    kKeywordDirLightmapOn,
    kKeywordVertexLightOn,
    kKeywordSoftParticlesOn,
    kKeywordHDRLightPrepassOn,
    kBuiltinShaderKeywordCount
};

// Keyword bits: word 0 holds indices 0..31, word 1 indices 32..63.
struct ShaderKeywordSet
{
    uint32_t bits[2] = {0, 0};

    // Indices of 64 or more (names that found no room) change nothing.
    void Enable(int index)
    {
        if (index >= 0 && index < 32)
            bits[0] |= 1u << index;
        else if (index >= 32 && index < kMaxShaderKeywords)
            bits[1] |= 1u << (index - 32);
    }
    void Disable(int index)
    {
        if (index >= 0 && index < 32)
            bits[0] &= ~(1u << index);
        else if (index >= 32 && index < kMaxShaderKeywords)
            bits[1] &= ~(1u << (index - 32));
    }
    bool IsEnabled(int index) const
    {
        if (index >= 0 && index < 32)
            return (bits[0] >> index) & 1u;
        if (index >= 32 && index < kMaxShaderKeywords)
            return (bits[1] >> (index - 32)) & 1u;
        return false;
    }
    bool IsEmpty() const { return bits[0] == 0 && bits[1] == 0; }
    void Reset() { bits[0] = bits[1] = 0; }
    uint64_t Mask() const { return uint64_t(bits[0]) | (uint64_t(bits[1]) << 32); }

    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        bits[0] |= other.bits[0];
        bits[1] |= other.bits[1];
        return *this;
    }
    friend ShaderKeywordSet operator|(ShaderKeywordSet a, const ShaderKeywordSet& b) { return a |= b; }
    bool operator==(const ShaderKeywordSet&) const = default;
};

// The index of a keyword name (case matters), registering the name when it is new and
// fewer than 64 names are registered. A result of 64 or more means the name found no
// room. The first call creates the registry with the built-in names.
int GetShaderKeywordIndex(const std::string& name);

// Frees the registry; the next lookup creates a fresh one (built-in names first).
// Indices of other names handed out before must not be mixed with later ones.
void DestroyShaderKeywordRegistry();

// The set of a list of names, in list order; names without room set no bit.
ShaderKeywordSet ShaderKeywordSetFromNames(const std::vector<std::string>& names);

// The process-wide set that lighting, shadow and camera code switch while drawing.
extern ShaderKeywordSet g_GlobalShaderKeywords;

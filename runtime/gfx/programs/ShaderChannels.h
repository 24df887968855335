#pragma once
// Vertex data channels of meshes and the map from vertex-input targets to channels
// that every draw hands to its vertex buffer.
#include <cstdint>
#include <string>

enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount,
};

enum
{
    kVertexTargetCount = 29,
};

// Which channel feeds which vertex target. Copied by value; batching compares maps
// by address.
class VertexChannelMap
{
public:
    VertexChannelMap();

    // Target 0 only marks the channel as used.
    void Bind(ShaderChannel channel, int target);
    void Unbind(int target);

    uint32_t GetTargetMask() const { return m_TargetMask; }
    uint32_t GetSourceMask() const { return m_SourceMask; }
    // The channel feeding the target, -1 when unbound (or the target is out of range).
    int GetSourceForTarget(int target) const;
    bool IsDefaultLayout() const { return m_IsDefaultLayout; }

    // The target a channel feeds in the default layout.
    static int DefaultTargetForChannel(int channel);

private:
    uint32_t m_TargetMask;
    uint32_t m_SourceMask;
    int8_t m_TargetSource[kVertexTargetCount];
    bool m_IsDefaultLayout;
};

// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT" in any letter case;
// kShaderChannelNone for anything else.
ShaderChannel ParseShaderChannelName(const std::string& name);

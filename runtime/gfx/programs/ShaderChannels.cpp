/*
 * Records which channel feeds each vertex target, with bit masks of bound targets and used
 * channels and a flag telling whether the bindings follow one fixed channel-to-target table. Bind
 * adjusts the flag step by step, while Unbind works it out again from the bindings left.
 */
#include "runtime/gfx/programs/ShaderChannels.h"

#include "runtime/core/files/StringUtility.h"

#include <cstring>

namespace
{
// Channel -> target of the default layout.
const int kDefaultTargets[kShaderChannelCount] = {1, 3, 2, 5, 6, 7};

// The range check comes first because Bind accepts channels up to 31 while the table has six
// entries; channels outside it count as non-default.
bool IsDefaultPair(int channel, int target)
{
    return channel >= 0 && channel < kShaderChannelCount && kDefaultTargets[channel] == target;
}
} // namespace

VertexChannelMap::VertexChannelMap() : m_TargetMask(0), m_SourceMask(0), m_IsDefaultLayout(true)
{
    // Filling bytes with -1 works because the elements are int8_t; -1 marks an unbound target.
    std::memset(m_TargetSource, -1, sizeof(m_TargetSource));
}

int VertexChannelMap::DefaultTargetForChannel(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kDefaultTargets[channel] : -1;
}

void VertexChannelMap::Bind(ShaderChannel channel, int target)
{
    // The limit of 32 keeps the shift into the 32-bit channel mask valid.
    if (target < 0 || target >= kVertexTargetCount || channel < 0 || channel >= 32)
        return;
    if (target != 0)
    {
        m_TargetSource[target] = static_cast<int8_t>(channel);
        m_TargetMask |= 1u << target;
    }
    m_SourceMask |= 1u << channel;
    // Can turn the flag off but not on again: TEXCOORD1 on target 5 clears it, since its default
    // is 6.
    if (m_IsDefaultLayout)
        m_IsDefaultLayout = IsDefaultPair(channel, target);
}

void VertexChannelMap::Unbind(int target)
{
    if (target < 0 || target >= kVertexTargetCount)
        return;
    // Affects the target's bit alone; m_SourceMask keeps the channels bound so far.
    m_TargetMask &= ~(1u << target);
    m_TargetSource[target] = -1;
    m_IsDefaultLayout = true;
    for (int t = 0; t < kVertexTargetCount; ++t)
        if (m_TargetSource[t] >= 0 && !IsDefaultPair(m_TargetSource[t], t))
            m_IsDefaultLayout = false;
}

int VertexChannelMap::GetSourceForTarget(int target) const
{
    return target >= 0 && target < kVertexTargetCount ? m_TargetSource[target] : -1;
}

ShaderChannel ParseShaderChannelName(const std::string& name)
{
    static const char* const kNames[kShaderChannelCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                            "TEXCOORD", "TEXCOORD1", "TANGENT"};
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (CompareIgnoreCaseASCII(name.c_str(), kNames[i]) == 0)
            return static_cast<ShaderChannel>(i);
    return kShaderChannelNone;
}

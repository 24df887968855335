// The Metal device's immediate mode: vertices gathered on the CPU with their current
// normal, colour and coordinates, drawn through the dynamic buffer in batches that end
// at a primitive boundary.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/ImmediateBatch.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"

#include <cstring>

namespace
{
// Attribute calls such as ImmediateColor only change one current vertex, and ImmediateVertex sets
// its position and appends a copy, so an attribute holds for later vertices until it is set again.
// ImmediateBegin starts an empty batch, and ImmediateEnd hands the gathered vertices to the
// dynamic buffer. A full batch is drawn and restarted from inside ImmediateVertex, unseen by the
// caller.
constexpr int kImmediateUnits = 4;

// Rounds to nearest by adding a half before the cast truncates: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ColorByte(float c)
{
    // NaN and negative values give 0.
    if (!(c > 0.0f))
        return 0;
    if (c > 1.0f)
        return 255;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}
} // namespace

void GfxDeviceMetal::ImmediateBegin(GfxPrimitiveType type)
{
    m_ImmediateType = type;
    // Swapping with a temporary also gives back the old storage, which clear() would keep.
    std::vector<MetalImmediateVertex>().swap(m_ImmediateVertices);
    m_ImmediateColorSet = false;
}

void GfxDeviceMetal::ImmediateVertex(float x, float y, float z)
{
    if (ImmediateBatchIsFull(static_cast<int>(m_ImmediateVertices.size()), m_ImmediateType))
    {
        // ImmediateBegin resets the flag, yet the caller is still inside the same primitive run,
        // so it is saved and restored around the split.
        const bool colorSet = m_ImmediateColorSet;
        ImmediateEnd();
        ImmediateBegin(m_ImmediateType);
        m_ImmediateColorSet = colorSet;
    }
    m_ImmediateCurrent.position[0] = x;
    m_ImmediateCurrent.position[1] = y;
    m_ImmediateCurrent.position[2] = z;
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceMetal::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal[0] = x;
    m_ImmediateCurrent.normal[1] = y;
    m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceMetal::ImmediateColor(float r, float g, float b, float a)
{
    const float in[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
        m_ImmediateCurrent.color[i] = ColorByte(in[i]);
    m_ImmediateColorSet = true;
}

void GfxDeviceMetal::ImmediateTexCoordAll(float x, float y, float z)
{
    for (float* uv : m_ImmediateCurrent.texCoords)
    {
        uv[0] = x;
        uv[1] = y;
        uv[2] = z;
    }
}

void GfxDeviceMetal::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // A bad unit is reported and dropped; it would index past the coordinate array.
    if (unit < 0 || unit >= kImmediateUnits)
    {
        ErrorString(FormatString("Invalid unit for GL texcoord (got %i but only 0..%i valid)", unit,
                                 kImmediateUnits - 1)
                        .c_str());
        return;
    }
    float* uv = m_ImmediateCurrent.texCoords[unit];
    uv[0] = x;
    uv[1] = y;
    uv[2] = z;
}

void GfxDeviceMetal::ImmediateEnd()
{
    if (m_ImmediateVertices.empty())
        return;
    int unitCount = 0;
    if (!IsShaderActive(kShaderVertex))
    {
        // Fixed function: the position, and the units' coordinates by the unit count.
        unitCount = m_TextureUnitCount;
        // A fresh map drops bindings left from an earlier draw. With a vertex shader active, the
        // map is used as it stands and the unit count stays 0.
        m_ImmediateChannels = VertexChannelMap();
        m_ImmediateChannels.Bind(kShaderChannelVertex, 1);
    }
    static_cast<DynamicMetalVBO&>(GetDynamicVBO())
        .DrawImmediateVertices(m_ImmediateType, unitCount, m_ImmediateChannels,
                               static_cast<uint32_t>(m_ImmediateVertices.size()), m_ImmediateVertices.data());
    m_ImmediateVertices.clear();
}

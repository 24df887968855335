#include "runtime/render/BaseRenderer.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/MurmurHash.h"
#include "runtime/gfx/device/GfxDevice.h"

const TransformInfo& BaseRenderer::GetWorldAABB(AABB& worldAABB)
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    worldAABB = m_TransformInfo.worldAABB;
    return m_TransformInfo;
}

void BaseRenderer::SetLightmapIndex(int index)
{
    // A negative index other than -1 does not fit the byte either: it is refused like 256.
    if (index == -1)
        m_LightmapIndex = kNoLightmap;
    else if (index < 0 || index >= 256)
    {
        m_LightmapIndex = kNoLightmap;
        ErrorString("Lightmap index must be less than 256");
    }
    else
        m_LightmapIndex = static_cast<uint8_t>(index);
}

uint32_t BaseRenderer::UpdatePropertyBlockHash()
{
    if (!m_PropertyBlock)
        m_PropertyBlockHash = 0;
    else
    {
        const DynamicArray<float>& values = m_PropertyBlock->values;
        m_PropertyBlockHash = MurmurHash2A(values.Data(), static_cast<int>(values.Size() * sizeof(float)),
                                           kPropertyBlockHashSeed);
    }
    return m_PropertyBlockHash;
}

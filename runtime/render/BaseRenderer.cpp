/*
 * Keeps the data a renderer caches for drawing up to date, and lends a shared material one
 * renderer's property values for a draw. ApplyPropertyBlockToMaterial walks the block's entries,
 * and for each one it writes has MaterialPropertyRestore keep the old value first. The changes
 * last until Restore is called, by the caller, by the destructor, or by Keep when another material
 * comes along.
 */
#include "runtime/render/BaseRenderer.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/MurmurHash.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"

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

// An index of 255 is taken without an error but is the same byte as none, so it reads back as -1.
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
        // Only the value floats are hashed, as raw bytes, so four values give 16 bytes; the
        // entries' names and shapes play no part.
        m_PropertyBlockHash = MurmurHash2A(values.Data(), static_cast<int>(values.Size() * sizeof(float)),
                                           kPropertyBlockHashSeed);
    }
    return m_PropertyBlockHash;
}

void MaterialPropertyRestore::Keep(Vanta::Material& material, FastPropertyName name, int kind)
{
    // All backups in m_Kept belong to m_Material, so another material's values are put back before
    // the first backup of this one.
    if (m_Material != &material)
    {
        Restore();
        m_Material = &material;
    }
    m_Kept.push_back(material.BackupProperty(name, static_cast<Vanta::Material::PropertyKind>(kind)));
}

// A property kept twice has two backups, so the order matters: for 1 changed to 2 and then 3, the
// backups are 1 and 2, and going backwards ends on 1.
void MaterialPropertyRestore::Restore()
{
    // A material destroyed meanwhile has nothing left to restore.
    if (m_Material && IsObjectAlive(m_Material))
        for (auto it = m_Kept.rbegin(); it != m_Kept.rend(); ++it)
            m_Material->RestoreProperty(*it);
    m_Kept.clear();
    m_Material = nullptr;
}

namespace
{
bool SubShaderUsesProperty(const ShaderLang::SubShader& sub, int32_t id)
{
    for (int i = 0; i < sub.GetPassCount(); ++i)
        if (sub.GetPass(i)->GetUsedProperties().ids.count(id))
            return true;
    for (const FastPropertyName& name : sub.GetFixedFunctionPropertyNames())
        if (name.index == id)
            return true;
    return false;
}
} // namespace

void ApplyPropertyBlockToMaterial(const BaseRenderer& renderer, Vanta::Material& material, Shader* shader,
                                  int subShaderIndex, MaterialPropertyRestore& restore)
{
    const MaterialPropertyBlock* block = renderer.GetPropertyBlock();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!block || block->properties.Empty() || !runtime || subShaderIndex < 0 ||
        subShaderIndex >= static_cast<int>(runtime->GetSubShaders().Size()))
        return;
    const ShaderLang::SubShader& sub = *runtime->GetSubShaders()[static_cast<uint32_t>(subShaderIndex)];
    const DynamicArray<float>& values = block->values;
    for (const PropertyBlockEntry& entry : block->properties)
    {
        if (entry.textureDimension != 0)
            continue;
        // An entry that reaches outside the values is skipped: a 4 by 4 one at offset 8 needs 24
        // of them. The 64-bit sums cannot overflow as int ones could.
        const int64_t size = int64_t{entry.rows} * entry.cols;
        if (entry.offset < 0 || int64_t{entry.offset} + size > int64_t{values.Size()})
            continue;
        const float* v = values.Data() + entry.offset;
        const FastPropertyName name = FastPropertyName::FromIndex(entry.nameID);
        // Three shapes are written; a row of two or three columns matches no branch and leaves the
        // material as it was.
        if (entry.rows == 1 && entry.cols == 1)
        {
            if (!SubShaderUsesProperty(sub, entry.nameID))
                continue;
            // A backup taken after SetFloat would hold the block's value instead.
            restore.Keep(material, name, Vanta::Material::kPropertyFloat);
            material.SetFloat(name, v[0]);
        }
        else if (entry.rows == 1 && entry.cols == 4)
        {
            if (!SubShaderUsesProperty(sub, entry.nameID))
                continue;
            restore.Keep(material, name, Vanta::Material::kPropertyVector);
            material.SetColor(name, ColorRGBAf(v[0], v[1], v[2], v[3]));
        }
        else if (entry.rows == 4 && entry.cols == 4)
        {
            if (!SubShaderUsesProperty(sub, entry.nameID))
                continue;
            restore.Keep(material, name, Vanta::Material::kPropertyMatrix);
            material.SetMatrix(name, v);
        }
    }
}

/*
 * Builds and keeps the materials a terrain is drawn with: one for each group of four splats, and
 * one that shows the blended base map. Both getters first call UpdateShaders, which picks the
 * shaders from the template material or by name and throws the kept materials away when another
 * template is passed. Materials are then created on demand and reused on later calls, with
 * textures and tiling written again as the shader's properties allow. The terrain is held by
 * instance ID and looked up on use, so a terrain that no longer exists is handled as one without
 * splats.
 */
#include "runtime/terrain/SplatMaterials.h"

#include "runtime/core/files/Log.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/TagRegistry.h"
#include "runtime/terrain/TerrainData.h"

#include <string>

namespace
{
// Looked up again after the property names are reset.
FastPropertyName MainTexName()
{
    static const CachedPropertyName name("_MainTex");
    return name;
}

FastPropertyName ControlName()
{
    static const CachedPropertyName name("_Control");
    return name;
}

Shader* FindByName(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper ? mapper->FindShader(name) : nullptr;
}

// Destroys the object if it still exists and clears the reference in either case, so the next
// getter call finds nothing and creates a new material.
void DestroyMaterial(PPtr<Vanta::Material>& material)
{
    if (Vanta::Material* object = material.Get())
        DestroyObjectNow(object);
    material = PPtr<Vanta::Material>();
}

// The shader's "SplatCount" tag of its active sub-shader; empty when absent.
std::string SplatCountTag(Vanta::Material& material)
{
    Shader* shader = material.GetShader();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    const int name = ShaderLang::FindTag("SplatCount");
    // The tag name is -1 when it isn't registered, and it mustn't be passed on to GetTag in that
    // case.
    if (!runtime || name == -1)
        return std::string();
    const int value = runtime->GetTag(name, true);
    return value == -1 ? std::string() : ShaderLang::TagText(value);
}

// The copy brings the template's textures along, so callers set the terrain's own textures after
// it, not before.
void CopyFromTemplate(Vanta::Material& material, Vanta::Material& materialTemplate)
{
    material.CopyPropertiesFromMaterial(materialTemplate);
    material.SetShaderKeywords(materialTemplate.GetShaderKeywords());
}
} // namespace

TerrainData* SplatMaterials::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Get();
}

// Drops shaders, materials and the remembered template together. The array handed out by
// GetSplatMaterials is this object's own, so its entries turn null here for anyone still holding
// it.
void SplatMaterials::Cleanup()
{
    m_BasemapShader = PPtr<Shader>();
    m_FirstPassShader = PPtr<Shader>();
    m_AddPassShader = PPtr<Shader>();
    for (int i = 0; i < kMaxPasses; ++i)
    {
        DestroyMaterial(m_PassMaterials[i]);
        m_PassMaterialPointers[i] = nullptr;
    }
    DestroyMaterial(m_BasemapMaterial);
    m_Template = nullptr;
}

void SplatMaterials::UpdateShaders(Vanta::Material* materialTemplate)
{
    // The base map shader serves as the sign that the shaders were found. While it's missing, each
    // call searches again.
    if (m_BasemapShader.Get() && materialTemplate == m_Template)
        return;
    if (materialTemplate != m_Template)
    {
        Cleanup();
        // Set after Cleanup, which resets the remembered template to null.
        m_Template = materialTemplate;
    }
    // No template, or one without a shader, leaves the lookups by name below to choose all three
    // shaders.
    if (materialTemplate && materialTemplate->GetShaderReference().Get())
    {
        Shader* shader = materialTemplate->GetShader();
        m_FirstPassShader = PPtr<Shader>(shader);
        // A template shader needn't name these dependencies: a pointer left empty here is filled
        // by name below, each on its own.
        m_AddPassShader = PPtr<Shader>(shader->GetDependency("AddPassShader"));
        m_BasemapShader = PPtr<Shader>(shader->GetDependency("BaseMapShader"));
    }
    if (!m_BasemapShader.Get())
        m_BasemapShader = PPtr<Shader>(FindByName("Diffuse"));
    if (!m_FirstPassShader.Get())
        m_FirstPassShader = PPtr<Shader>(FindByName("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"));
    if (!m_AddPassShader.Get())
        m_AddPassShader = PPtr<Shader>(FindByName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"));
    // Diffuse stands in for whichever pass shader is missing, and one error is logged even when
    // both are. Later calls with the same template return early once the base map shader is set,
    // so they don't log it again.
    if (!m_FirstPassShader.Get() || !m_AddPassShader.Get())
    {
        Shader* diffuse = FindByName("Diffuse");
        if (!m_FirstPassShader.Get())
            m_FirstPassShader = PPtr<Shader>(diffuse);
        if (!m_AddPassShader.Get())
            m_AddPassShader = PPtr<Shader>(diffuse);
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
    }
}

Vanta::Material* SplatMaterials::GetBasemapMaterial(Vanta::Material* materialTemplate)
{
    UpdateShaders(materialTemplate);
    TerrainData* data = GetTerrainData();
    Texture2D* basemap = data ? data->GetSplatDatabase().GetBasemap() : nullptr;
    Vanta::Material* material = m_BasemapMaterial.Get();
    // A material whose texture is gone is made again as well, because without a template the
    // texture is set only at creation.
    if (!material || !material->GetTexture(MainTexName()))
    {
        DestroyMaterial(m_BasemapMaterial);
        material = Vanta::Material::CreateWithShader(m_BasemapShader.Get(), kHideAndDontSave);
        if (!material)
            return nullptr;
        material->SetTexture(MainTexName(), basemap);
        m_BasemapMaterial = PPtr<Vanta::Material>(material);
    }
    if (materialTemplate)
    {
        CopyFromTemplate(*material, *materialTemplate);
        // The copy has just replaced the main texture with the template's, so the base map is put
        // back.
        material->SetTexture(MainTexName(), basemap);
    }
    return material;
}

// Walks the splats in order and opens a new pass at every fourth one: 5 splats give passes 0 and
// 1. Returns this object's own array, of which the first passCount entries belong to this call.
Vanta::Material* const* SplatMaterials::GetSplatMaterials(Vanta::Material* materialTemplate, int& passCount)
{
    UpdateShaders(materialTemplate);
    TerrainData* data = GetTerrainData();
    SplatDatabase* splats = data ? &data->GetSplatDatabase() : nullptr;
    // Limits the count to kMaxSplats, which also bounds the pass index i / 4 used on the member
    // arrays.
    const int n = splats ? static_cast<int>(std::min(splats->GetSplatPrototypes().size(),
                                                     static_cast<size_t>(SplatDatabase::kMaxSplats)))
                         : 0;
    Texture2D* basemap = splats ? splats->GetBasemap() : nullptr;
    int lastPass = 0;
    Vanta::Material* material = nullptr;
    // Runs at least once, so that a terrain without splats still gets its first pass.
    for (int i = 0; i < std::max(n, 1); ++i)
    {
        const int pass = i / 4;
        if (i % 4 == 0)
        {
            lastPass = pass;
            material = m_PassMaterials[pass].Get();
            if (!material)
            {
                material = Vanta::Material::CreateWithShader(i < 4 ? m_FirstPassShader.Get() : m_AddPassShader.Get(),
                                                             kHideAndDontSave);
                if (!material)
                    break;
                // Raises each later pass by its index so that it draws after the ones before it.
                // This is done only at creation, since repeating it on a kept material would push
                // the queue up on every call.
                material->SetCustomRenderQueue(material->GetRenderQueue() + pass);
                m_PassMaterials[pass] = PPtr<Vanta::Material>(material);
            }
            m_PassMaterialPointers[pass] = material;
            if (materialTemplate)
                CopyFromTemplate(*material, *materialTemplate);
            if (material->HasProperty(MainTexName()))
                material->SetTexture(MainTexName(), basemap);
            // Only a shader tagged "4" takes its splats in groups of four. Any other ends the walk
            // here, so 6 splats with an untagged shader give a single pass without control or
            // splat textures.
            if (SplatCountTag(*material) != "4")
                break;
        }
        material->SetTexture(ControlName(), n > 0 && splats ? splats->GetAlphaTexture(pass) : nullptr);
        // The channel is the splat's place within its pass: splat 6 is in pass 1, channel 6 - 4 =
        // 2.
        SetupSplat(*material, i - 4 * pass, i, true);
    }
    passCount = lastPass + 1;
    return m_PassMaterialPointers;
}

// Writes one splat's texture, tiling and normal map to the numbered properties of a pass material,
// or clears them when the terrain or the splat doesn't exist. Properties the shader lacks are
// skipped.
void SplatMaterials::SetupSplat(Vanta::Material& material, int channel, int splat, bool withNormalMaps)
{
    const FastPropertyName splatName(("_Splat" + std::to_string(channel)).c_str());
    const FastPropertyName normalName(("_Normal" + std::to_string(channel)).c_str());
    TerrainData* data = GetTerrainData();
    const std::vector<SplatPrototype>* prototypes = data ? &data->GetSplatDatabase().GetSplatPrototypes() : nullptr;
    if (prototypes && splat >= 0 && static_cast<size_t>(splat) < prototypes->size())
    {
        const SplatPrototype& prototype = (*prototypes)[static_cast<size_t>(splat)];
        const Heightmap& heightmap = data->GetHeightmap();
        // Samples sit on the cell corners, so there is one cell fewer than samples: 65 samples at
        // a scale of 1 span 64 units.
        const float sizeX = heightmap.GetScale().x * static_cast<float>(heightmap.GetWidth() - 1);
        const float sizeZ = heightmap.GetScale().z * static_cast<float>(heightmap.GetHeightSamples() - 1);
        // The scale is the number of repeats over the terrain: 64 units with a tile of 15 give
        // about 4.27. The y parts of tileSize and tileOffset belong to the terrain's z axis.
        const Vector2f scale(sizeX / prototype.tileSize.x, sizeZ / prototype.tileSize.y);
        // The terrain size cancels out, leaving the offset in tiles: an offset of 3 with a tile of
        // 15 gives 0.2.
        const Vector2f offset(scale.x * prototype.tileOffset.x / sizeX, scale.y * prototype.tileOffset.y / sizeZ);
        if (material.HasProperty(splatName))
        {
            material.SetTexture(splatName, prototype.texture.Get());
            material.SetTextureScale(splatName, scale);
            material.SetTextureOffset(splatName, offset);
        }
        if (withNormalMaps && material.HasProperty(normalName))
            material.SetTexture(normalName, prototype.normalMap.Get());
        return;
    }
    // Reached for splat 0 of an empty list, so that a kept material lets go of the texture of a
    // splat since removed.
    if (material.HasProperty(splatName))
        material.SetTexture(splatName, nullptr);
    if (withNormalMaps && material.HasProperty(normalName))
        material.SetTexture(normalName, nullptr);
}

#pragma once
// The materials a heightmap renderer draws one terrain with: one pass material per four
// splats for near patches (alphamap in "_Control", the splats in "_Splat0".."_Splat3")
// and one base map material for far patches, made from the first-pass, add-pass and base
// map shaders of the template material (or found by name), copied from the template at
// every render call. Owned by one heightmap renderer; main thread only.
#include "runtime/serialize/PPtr.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"

class TerrainData;

class SplatMaterials
{
public:
    static constexpr int kMaxPasses = 32;

    explicit SplatMaterials(InstanceID terrainData) : m_TerrainData(terrainData) {}
    ~SplatMaterials() { Cleanup(); }
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    // Forgets the shaders, destroys the materials.
    void Cleanup();
    Vanta::Material* GetBasemapMaterial(Vanta::Material* materialTemplate);
    // The pass materials and their count (at least 1).
    Vanta::Material* const* GetSplatMaterials(Vanta::Material* materialTemplate, int& passCount);

    Shader* GetFirstPassShader() const { return m_FirstPassShader.Get(); }
    Shader* GetAddPassShader() const { return m_AddPassShader.Get(); }
    Shader* GetBasemapShader() const { return m_BasemapShader.Get(); }

private:
    void UpdateShaders(Vanta::Material* materialTemplate);
    void SetupSplat(Vanta::Material& material, int channel, int splat, bool withNormalMaps);
    TerrainData* GetTerrainData() const;

    InstanceID m_TerrainData;
    PPtr<Shader> m_BasemapShader;
    PPtr<Shader> m_FirstPassShader;
    PPtr<Shader> m_AddPassShader;
    PPtr<Vanta::Material> m_PassMaterials[kMaxPasses];
    // The pass materials as handed out by the last GetSplatMaterials.
    Vanta::Material* m_PassMaterialPointers[kMaxPasses] = {};
    PPtr<Vanta::Material> m_BasemapMaterial;
    // Compared, never followed: the template of the last call.
    const Vanta::Material* m_Template = nullptr;
};

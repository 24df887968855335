#pragma once
// The runtime form of a shader: sub-shaders (lists of passes with tags and a level of
// detail), the sub-shader chosen for drawing and for each rendering path, the render
// queue, the default property values, the fallback and the named dependencies.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/TagRegistry.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Shader;

namespace ShaderLang
{
class PropertySheet;

class SubShader
{
public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // Sub-shaders live under the shader memory label.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    // A new sub-shader sharing the source's passes (one more reference each).
    static SubShader* Clone(const SubShader& source);

    // Appends a pass, taking over the caller's reference.
    void AddPass(Pass* pass);
    void InsertPassAtFront(Pass* pass);
    void ReleasePassResources();
    // Appends (with a reference) every pass named exactly `name`.
    void CollectPassesByName(const std::string& name, std::vector<Pass*>& out) const;
    void ComputeChannelNeeds(const PropertySheet* sheet);
    // Drops the passes the device cannot run; false when the sub-shader cannot be used.
    bool RemoveUnsupportedPasses(const PropertySheet* sheet);
    void AnalyzeTags();
    // The first counted pass of the light mode, -1 when none.
    int FindPassWithLightMode(int lightMode) const;

    int GetPassCount() const { return static_cast<int>(m_Passes.Size()); }
    Pass* GetPass(int index) const { return m_Passes[static_cast<uint32_t>(index)]; }
    int GetCountedPasses() const { return m_CountedPasses; }
    TagMap& GetTags() { return m_Tags; }
    const TagMap& GetTags() const { return m_Tags; }
    uint32_t GetChannelNeeds() const { return m_ChannelNeeds; }
    DynamicArray<FastPropertyName>& GetFixedFunctionPropertyNames() { return m_FixedFunctionNames; }
    const DynamicArray<FastPropertyName>& GetFixedFunctionPropertyNames() const { return m_FixedFunctionNames; }
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }
    int GetRenderingPaths() const { return m_RenderingPaths; }
    bool HasForwardAdd() const { return m_HasForwardAdd; }
    bool HasForwardAddShadows() const { return m_ForwardAddShadows; }
    bool HasOnlyShadowPasses() const { return m_OnlyShadowPasses; }
    bool CastsShadows() const { return m_CastsShadows; }
    int GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    int GetQueue() const { return m_Queue; }

private:
    DynamicArray<Pass*> m_Passes{kMemShader};
    int m_CountedPasses = 0;
    TagMap m_Tags;
    uint32_t m_ChannelNeeds = 0;
    DynamicArray<FastPropertyName> m_FixedFunctionNames{kMemDynamicArray};
    int m_LOD = 0;
    int m_RenderingPaths = 0;
    bool m_HasForwardAdd = false;
    bool m_ForwardAddShadows = false;
    bool m_OnlyShadowPasses = false;
    bool m_CastsShadows = true;
    int m_ShadowCasterPass = -1;
    int m_ShadowCollectorPass = -1;
    int m_Queue = -1;
};

} // namespace ShaderLang

class ShaderLangShader;

namespace ShaderLang
{
// How the conversion finds another shader by name (and records it among the asset's
// dependencies); null when there is none.
using FindShaderFunction = std::function<ShaderLangShader*(const std::string& name)>;
} // namespace ShaderLang

class ShaderLangShader
{
public:
    static constexpr uint32_t kMaxFallbackSubShaders = 64;
    static constexpr int kMaxFallbackPasses = 512;

    using SubShader = ShaderLang::SubShader;
    using PropertySheet = ShaderLang::PropertySheet;
    using FindShaderFunction = ShaderLang::FindShaderFunction;

    ShaderLangShader();
    ~ShaderLangShader();
    ShaderLangShader(const ShaderLangShader&) = delete;
    // Runtime shaders alive in the process (what the shader system owns shows here).
    static int LiveCount();
    ShaderLangShader& operator=(const ShaderLangShader&) = delete;

    void ReleasePassResources();
    // The value id of a tag: in the active sub-shader, or in the first that has it; -1.
    int GetTag(int tagID, bool activeOnly) const;
    const std::string* FindDependencyShaderName(const std::string& dependencyName) const;
    int GetSubShaderQueue(int index) const;
    // A new sheet copied from the defaults, owned by the caller (one reference).
    PropertySheet* CreatePropertySheet() const;
    void ChooseActiveSubShader();
    // Appends copies of the fallback's sub-shaders. A fallback holding more than
    // kMaxFallbackSubShaders sub-shaders or kMaxFallbackPasses passes (its own fallbacks'
    // included) counts as not found: every shader copies its fallback's whole chain, so
    // the copies are bounded to keep long chains from costing the square of their length.
    void ResolveFallback(const FindShaderFunction& find);
    void ResolveDependencies(const FindShaderFunction& find);
    void PrepareStates(uint32_t key, const PropertySheet* sheet);

    DynamicArray<SubShader*>& GetSubShaders() { return m_SubShaders; }
    const DynamicArray<SubShader*>& GetSubShaders() const { return m_SubShaders; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[static_cast<uint32_t>(m_ActiveSubShader)]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    int GetPathSubShader(int path) const { return path >= 0 && path < 4 ? m_PathSubShader[path] : -1; }
    int GetQueue() const { return m_Queue; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int lod) { m_MaximumLOD = lod; }
    bool IgnoresProjector() const { return m_IgnoreProjector; }
    const DynamicArray<FastPropertyName>& GetStatePropertyNames() const { return m_StatePropertyNames; }
    PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    // Takes over the caller's reference.
    void SetDefaultProperties(PropertySheet* sheet);
    void SetCustomEditorName(const std::string& name) { m_CustomEditorName = name; }
    const std::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(const std::string& name) { m_FallbackName = name; }
    std::vector<std::pair<std::string, std::string>>& GetDependencies() { return m_Dependencies; }

private:
    DynamicArray<SubShader*> m_SubShaders{kMemDynamicArray};
    int m_PathSubShader[4] = {-1, -1, -1, -1};
    int m_ActiveSubShader = 0;
    int m_Queue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    DynamicArray<FastPropertyName> m_StatePropertyNames{kMemDynamicArray};
    PropertySheet* m_DefaultProperties = nullptr;
    std::string m_CustomEditorName;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
};

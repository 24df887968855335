#pragma once
// A shader asset: shader-language text (kept as a text asset's script) and the runtime
// shader converted from it. A shader whose text cannot run on the device, or whose
// programs fail while drawing, shares one process-wide runtime made from the built-in
// error shader, so that everything drawn with it still draws.
#include "runtime/player/TextAsset.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"

#include <cstdint>
#include <string>
#include <vector>

class ShaderLangShader;
class VertexChannelMap;
namespace ShaderLang
{
class Pass;
class PropertySheet;
} // namespace ShaderLang

class Shader : public TextAsset
{
public:
    using Super = TextAsset;
    static constexpr int kClassID = 48;

    Shader(MemoryLabel label, int mode);
    ~Shader() override;

    int GetClassID() const override { return kClassID; }
    // The name the text declares, not the asset's m_Name.
    const char* GetName() const override { return m_ParsedName.c_str(); }
    const std::string& GetContentName() const override { return m_ParsedName; }
    void PostLoad(int mode) override;
    void PostLoadThreaded() override;
    // Releases the device resources of every pass (the shared error state keeps its own);
    // true, as this class holds graphics resources.
    bool MainThreadCleanup() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Replaces the text and rebuilds; true when the shader can run.
    bool SetScriptText(const std::string& text, bool flag) override;

    void ParseText(const std::string& text);
    void PostParse();
    void ParseIfNeeded();
    bool NeedsParse() const { return m_NeedsParse; }

    bool IsSupported() const;
    // Null when there is nothing to draw with.
    ShaderLangShader* GetRuntime() const { return m_Runtime; }
    int GetActiveSubShaderIndex() const;
    // A copy of the declared defaults, owned by the caller (one reference); null without
    // a runtime.
    ShaderLang::PropertySheet* MakeProperties() const;
    int FindSubShaderWithTag(int tagName, int tagValue) const;
    ShaderLang::Pass* GetShadowCasterPass(int subShader) const;
    ShaderLang::Pass* GetShadowCollectorPass(int subShader) const;
    ShaderLang::Pass* GetAssetShadowCasterPass() const { return m_ShadowCasterPass; }
    ShaderLang::Pass* GetAssetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    const VertexChannelMap* ApplyPass(int subShader, int pass, uint32_t stateHash,
                                      const ShaderLang::PropertySheet* sheet);
    Shader* GetDependency(const std::string& name);

    const std::string& GetParsedName() const { return m_ParsedName; }
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    // The built-in error and clear shaders, from the built-in resource store (looked
    // up again on every call while not found).
    static Shader* GetErrorShader();
    static Shader* GetClearShader();

    static void RegisterClass();

private:
    friend void SwitchFailedShadersToErrorShader();
    friend void ReloadAllShaders();
    friend void ReleaseShaderSystem();
    void DropRuntime();
    // The error shader that made the shared state goes: the state is freed, and the
    // shaders on it move to the state of another loaded error shader, or are parsed again.
    static void ReleaseErrorState(Shader* owner);

    ShaderLangShader* m_Runtime = nullptr;
    ShaderLang::Pass* m_ShadowCasterPass = nullptr;
    ShaderLang::Pass* m_ShadowCollectorPass = nullptr;
    std::string m_ParsedName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
};

// The runtime every unsupported shader shares; null until the error shader is loaded.
ShaderLangShader* GetErrorShaderState();

// The built-in resource store's lookup of a shader by resource name, installed by the
// store (and by tests); null removes it.
using BuiltinShaderLookup = Shader* (*)(const char* resourceName);
void SetBuiltinShaderLookup(BuiltinShaderLookup lookup);

// Queues a shader whose programs failed on the device (0 for none).
void RegisterFailedShader(Shader* shader);
// End of frame: every queued shader takes the error-shader state once.
void SwitchFailedShadersToErrorShader();
// After the graphics context was recreated: every shader is parsed again.
void ReloadAllShaders();
void SetGlobalMaximumLOD(int lod);
// Graphics start-up: the shader-language globals, then the error shader (so that its
// state exists before the first shader asset loads).
void InitializeShaderSystem();
// Shutdown: frees the error-shader state, then the shader-language globals.
void ReleaseShaderSystem();
// Installs the end-of-frame switch of failed shaders and the collection of temporary
// render textures in the player loop, and the render-texture and shader re-creation
// after a loss of the graphics context.
void InstallShaderPlayerServices();

// Another shader by name for a conversion: from the dependency list when baked (by name
// or alternative name), else through the shader-name map (recording it in the list).
// Keeps the current shader name. Lookups nested (through the conversions they cause)
// more than 32 deep find nothing and say so on the console.
Shader* FindShaderForConversion(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked);
// The first pass of any sub-shader whose "LIGHTMODE" tag names the light mode.
ShaderLang::Pass* FindPassWithLightMode(const ShaderLangShader* runtime, int lightMode);

// The project's texts of the built-in error and clear shaders.
extern const char kErrorShaderText[];
extern const char kClearShaderText[];

// Tests only: forgets the cached built-in shaders and the failed list.
void ResetShaderAssetsForTests();

#pragma once
// A pass of a sub-shader and its render state. The state's numbers may name shader
// properties instead of literals; it turns them into device state objects once per
// distinct combination of property values (a 32-bit key) and applies fog, programs,
// fixed-function values and the cached state objects in a fixed order. A pass is a
// normal pass (state, programs, fixed-function texture stages), a use-pass reference or
// a grab pass.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/shaders/TagRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

class Shader; // the shader asset drawn
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

namespace ShaderLang
{
class CompiledSubProgram;
class Program;
class PropertySheet;

// A render-state number: a literal, or a property read through the sheet in use.
struct ValueOrProperty
{
    float value = 0.0f;
    FastPropertyName name; // -1: the literal

    ValueOrProperty() = default;
    explicit ValueOrProperty(float v) : value(v) {}
    float Resolve(const PropertySheet* sheet) const;
};

// A colour given whole by a vector property, or per component.
struct ColorOrProperty
{
    ValueOrProperty r, g, b, a{1.0f};
    FastPropertyName name; // -1: per component

    void Resolve(const PropertySheet* sheet, float out[4]) const;
};

// The process-wide values the render loop and the scene set: whether passes set their
// stencil state (on, except while a camera render loop's phase that owns the stencil
// turns it off), and the fog mode that states with fog mode -1 take.
void SetRenderLoopStencilEnabled(bool enabled);
bool IsRenderLoopStencilEnabled();
void SetSceneFogMode(int mode);
int GetSceneFogMode();

// What the pass set-up needs of shader assets, installed by them: the error shader's
// programs (first sub-program per slot; false without an error shader) and the
// registration of a shader whose programs failed on the device.
struct ShaderFallbackHooks
{
    bool (*errorShaderPrograms)(CompiledSubProgram* out[kShaderTypeCount]) = nullptr;
    void (*registerFailedShader)(Shader* shader) = nullptr;
};
void SetShaderFallbackHooks(const ShaderFallbackHooks* hooks);

class ShaderState
{
public:
    struct StateObjectsEntry
    {
        uint32_t key;
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
        const DeviceStencilState* stencil;
    };
    struct StencilFace
    {
        ValueOrProperty func{kFuncAlways}, pass{kStencilOpKeep}, fail{kStencilOpKeep}, zfail{kStencilOpKeep};
    };

    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    void BuildDescriptors(const PropertySheet* sheet, BlendStateDesc& blend, DepthStateDesc& depth,
                          RasterStateDesc& raster, StencilStateDesc& stencil) const;
    // Makes sure an entry of device state objects exists for the key.
    void PrepareStateObjects(uint32_t key, const PropertySheet* sheet);
    // Collects the non-built-in property names the descriptor values read; names that are
    // not floats of the default sheet make the state compute its own key.
    void CollectStateProperties(const PropertySheet* defaultSheet, DynamicArray<FastPropertyName>& shaderNames);
    bool IsSupported() const;
    // Applies the state for a draw; the chosen vertex variant's channel map, or null.
    const VertexChannelMap* Apply(uint32_t key, const PropertySheet* sheet, Shader* shader);

    // Attaches a program to a slot (one reference); the program's channel mask, or 0
    // (and the state unsupported) when the program is not usable.
    uint32_t AttachProgram(int slot, Program* program);
    void ReleasePrograms();
    // The variant of each slot for the current keywords (the error shader's when a GLSL
    // fragment variant has no vertex variant beside it).
    void ChooseSubPrograms(Shader* shader, CompiledSubProgram* out[kShaderTypeCount]) const;
    bool HasShadowVariants() const;
    Program* GetProgram(int slot) const { return slot >= 0 && slot < kShaderTypeCount ? m_Programs[slot] : nullptr; }
    bool HasVertexProgram() const { return m_Programs[kShaderVertex] != nullptr; }
    bool HasFragmentProgram() const { return m_Programs[kShaderFragment] != nullptr; }
    const DynamicArray<StateObjectsEntry>& GetStateObjects() const { return m_StateObjects; }
    const DynamicArray<FastPropertyName>& GetStatePropertyNames() const { return m_StatePropertyNames; }
    bool DependsOnUndeclared() const { return m_DependsOnUndeclared; }

    ValueOrProperty alphaRef;
    ValueOrProperty shininess;
    ColorOrProperty constantColor;
    ColorOrProperty diffuse, ambient, specular, emission;
    ValueOrProperty stencilRef;
    bool lighting = false;
    bool separateSpecular = false;
    ValueOrProperty fogStart, fogEnd{1.0f}, fogDensity{1.0f};
    ColorOrProperty fogColor;
    int fogMode = 0; // -1: the scene's
    int colorMaterial = 0;
    bool unsupported = false;

    // Descriptor values: blend (source, destination, alpha source, alpha destination,
    // operation, alpha operation, colour mask, alpha-test function, alpha to mask).
    ValueOrProperty srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha, colorMask,
        alphaTestFunc, alphaToMask;
    ValueOrProperty zWrite, zTest;
    ValueOrProperty cull, offsetUnits, offsetFactor;
    ValueOrProperty stencilReadMask{255.0f}, stencilWriteMask{255.0f};
    StencilFace stencilGeneric, stencilFront, stencilBack;

private:
    DynamicArray<StateObjectsEntry> m_StateObjects{kMemDynamicArray};
    Program* m_Programs[kShaderTypeCount] = {};
    DynamicArray<FastPropertyName> m_StatePropertyNames{kMemDynamicArray};
    bool m_DependsOnUndeclared = false;
};

// The hash of float properties in list order: 0 for an empty list.
uint32_t ComputeStateKey(const DynamicArray<FastPropertyName>& names, const PropertySheet* sheet);

enum PassKind
{
    kPassNormal = 0,
    kPassUse = 1,
    kPassGrab = 2,
};

enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrepassBase,
    kLightModePrepassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount,
};
// The two console lines of a shader part the device cannot run: "WARNING: Shader ", then
// the line given.
void PrintShaderUnsupported(const std::string& line);

// "ALWAYS" .. "SHADOWCOLLECTOR", by light mode.
const char* LightModeName(int mode);

class Pass
{
public:
    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // Destroys the pass with the last reference.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // Releases the state's programs and the device's texture combiners.
    void ReleaseResources();
    // The light mode from the tags (stored with the option bits); logs an unknown mode.
    int ComputeLightModeAndOptions();
    int GetLightMode() const { return static_cast<int>(m_LightModeAndOptions >> 16); }
    uint32_t GetOptions() const { return m_LightModeAndOptions & 0xFFFF; }
    // Whether the device can run the pass, with its console lines; makes the combiners.
    bool IsSupported(const PropertySheet* defaultSheet);
    // Completes the channel map for drawing without programs; its source mask with the
    // programs' channels.
    uint32_t ComputeChannels(const PropertySheet* sheet);
    // Prepares the device to draw with the pass; the channel map to draw with, or null
    // when nothing is to be drawn.
    const VertexChannelMap* ApplyPass(uint32_t key, const PropertySheet* sheet, Shader* shader);

    ShaderState& GetState() { return m_State; }
    const ShaderState& GetState() const { return m_State; }
    int GetKind() const { return m_Kind; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    TagMap& GetTags() { return m_Tags; }
    const TagMap& GetTags() const { return m_Tags; }
    VertexChannelMap& GetChannels() { return m_Channels; }
    uint32_t GetProgramChannels() const { return m_ProgramChannels; }
    void SetProgramChannels(uint32_t channels) { m_ProgramChannels = channels; }
    std::vector<TextureStage>& GetTextureStages() { return m_Stages; }
    const std::vector<TextureStage>& GetTextureStages() const { return m_Stages; }
    TextureCombinersHandle GetTextureCombiners() const { return m_Combiners; }
    FastPropertyName GetGrabTextureName() const { return m_GrabTextureName; }
    void SetGrabTextureName(FastPropertyName name) { m_GrabTextureName = name; }
    // The non-built-in properties the pass reads when drawn, with their value bytes.
    UsedPropertySet& GetUsedProperties() { return m_UsedProperties; }
    const UsedPropertySet& GetUsedProperties() const { return m_UsedProperties; }

private:
    ~Pass();

    ShaderState m_State;
    VertexChannelMap m_Channels;
    uint32_t m_ProgramChannels = 0;
    std::string m_Name;
    int m_Kind;
    std::vector<TextureStage> m_Stages;
    TextureCombinersHandle m_Combiners;
    int m_RefCount = 1;
    uint32_t m_LightModeAndOptions = 0;
    TagMap m_Tags;
    FastPropertyName m_GrabTextureName;
    UsedPropertySet m_UsedProperties;
};
} // namespace ShaderLang

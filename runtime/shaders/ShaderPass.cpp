/*
 * Turns a pass's render state, whose values are literals or names of sheet properties, into device
 * calls. Before drawing, programs are attached, the property names that feed state objects are
 * collected, the objects are built and cached per key, and support and vertex channels are worked
 * out. To draw, ApplyPass runs ShaderState::Apply, which sets fog, picks program variants by the
 * global keywords, sends their values, then sets material, colour and the cached objects. The key
 * is a hash of the property values, so sheets with equal values share objects. Scene fog mode, the
 * stencil switch and the fallback hooks are shared between passes.
 */
#include "runtime/shaders/ShaderPass.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/MurmurHash.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/shaders/GrabPass.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/ShaderProgram.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace ShaderLang
{
namespace
{
constexpr uint32_t kHashSeed = 0x9747B28Cu;
// Room for 496 floats; ComputeStateKey allocates a temporary buffer for longer name lists.
constexpr size_t kStackKeyBytes = 1984;

bool s_RenderLoopStencil = true; // on outside the phases that turn it off
int s_SceneFogMode = 0;
ShaderFallbackHooks s_FallbackHooks;

// Truncation toward zero that never leaves the int range (NaN reads as 0).
int Truncate(float value)
{
    if (!(value == value))
        return 0;
    // As a float this literal rounds to 2147483648, so the test catches every value too large for
    // an int, whose cast would be undefined. In range, 3.9 gives 3 and -3.9 gives -3.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

int TruncateClamped(float value, int low, int high)
{
    return std::clamp(Truncate(value), low, high);
}

bool IsBuiltinName(FastPropertyName name)
{
    // An index of -1 means no name, yet it has all bits set and would match the mask, so it is
    // ruled out first.
    return name.index != -1 && (static_cast<uint32_t>(name.index) & kBuiltinIdMask) != 0;
}

// A face that names a property counts as set even if the property would resolve to the default,
// because no sheet is consulted here. Such a face therefore enables the stencil in
// BuildDescriptors.
bool IsDefaultFace(const ShaderState::StencilFace& face)
{
    const ValueOrProperty* values[] = {&face.func, &face.pass, &face.fail, &face.zfail};
    for (const ValueOrProperty* v : values)
        if (v->name.index != -1)
            return false;
    return face.func.value == static_cast<float>(kFuncAlways) && face.pass.value == 0 && face.fail.value == 0 && face.zfail.value == 0;
}

bool IsGLFamily(int renderer)
{
    return renderer == 0 || renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt ||
           renderer == kGfxRendererOpenGLES30;
}

// The text of a tag's value, or null when the tags lack it.
const std::string* TagValueText(const TagMap& tags, const char* name)
{
    const int nameID = FindTag(name);
    if (nameID == -1)
        return nullptr;
    const int valueID = GetTagValue(tags, nameID);
    return valueID == -1 ? nullptr : &TagText(valueID);
}

// The pass's values as the device's pass-state routines take them (which resolve them,
// or hand them unresolved to a recording device).
FloatPropertyRef ToRef(const ValueOrProperty& v)
{
    return FloatPropertyRef{v.value, v.name.index};
}

ColorPropertyRef ToRef(const ColorOrProperty& c)
{
    ColorPropertyRef ref;
    ref.components[0] = ToRef(c.r);
    ref.components[1] = ToRef(c.g);
    ref.components[2] = ToRef(c.b);
    ref.components[3] = ToRef(c.a);
    ref.vectorNameID = c.name.index;
    return ref;
}

} // namespace

void PrintShaderUnsupported(const std::string& line)
{
    PrintConsole("WARNING: Shader ");
    // The text goes through %s because shader and pass names may contain percent signs, which must
    // not be read as format directives.
    PrintConsole("%s", line.c_str());
}

// ---- values ----

float ValueOrProperty::Resolve(const PropertySheet* sheet) const
{
    if (name.index == -1)
        return value;
    int source = kPropertyMissing;
    // The result is dereferenced unchecked, so GetFloatLocation has to yield a valid location even
    // for a property that the sheet lacks.
    return *GetFloatLocation(sheet, name, source);
}

void ColorOrProperty::Resolve(const PropertySheet* sheet, float out[4]) const
{
    // A name for the whole colour wins over the four components. Without one, each component
    // resolves by itself, so a literal red can stand beside an alpha taken from a property.
    if (name.index != -1)
    {
        int source = kPropertyMissing;
        const Vector4f* v = GetVectorLocation(sheet, name, source);
        out[0] = v->x;
        out[1] = v->y;
        out[2] = v->z;
        out[3] = v->w;
        return;
    }
    out[0] = r.Resolve(sheet);
    out[1] = g.Resolve(sheet);
    out[2] = b.Resolve(sheet);
    out[3] = a.Resolve(sheet);
}

void SetRenderLoopStencilEnabled(bool enabled)
{
    s_RenderLoopStencil = enabled;
}

bool IsRenderLoopStencilEnabled()
{
    return s_RenderLoopStencil;
}

void SetSceneFogMode(int mode)
{
    s_SceneFogMode = mode;
}

int GetSceneFogMode()
{
    return s_SceneFogMode;
}

void SetShaderFallbackHooks(const ShaderFallbackHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call. Null clears both
    // hooks, and ChooseSubPrograms then skips them.
    s_FallbackHooks = hooks ? *hooks : ShaderFallbackHooks{};
}

// ---- ShaderState ----

ShaderState::ShaderState()
{
    stencilGeneric = stencilFront = stencilBack = StencilFace{};
}

ShaderState::~ShaderState()
{
    ReleasePrograms();
}

// Resolves each value against the sheet and forces it into the range of its descriptor field,
// since a property can hold any float. Every value read here must also be listed in
// CollectStateProperties; otherwise two sheets that differ only in that value would share a key
// and the wrong state object.
void ShaderState::BuildDescriptors(const PropertySheet* sheet, BlendStateDesc& blend, DepthStateDesc& depth,
                                   RasterStateDesc& raster, StencilStateDesc& stencil) const
{
    blend = BlendStateDesc{};
    // Out-of-range factors are clamped to the nearest end rather than rejected: 12.7 truncates to
    // 12 and becomes 10, and -3 becomes 0.
    blend.srcBlend = TruncateClamped(srcBlend.Resolve(sheet), 0, 10);
    blend.dstBlend = TruncateClamped(dstBlend.Resolve(sheet), 0, 10);
    blend.srcBlendAlpha = TruncateClamped(srcBlendAlpha.Resolve(sheet), 0, 10);
    blend.dstBlendAlpha = TruncateClamped(dstBlendAlpha.Resolve(sheet), 0, 10);
    blend.blendOp = TruncateClamped(blendOp.Resolve(sheet), 0, 20);
    blend.blendOpAlpha = TruncateClamped(blendOpAlpha.Resolve(sheet), 0, 20);
    blend.renderTargetWriteMask = static_cast<uint32_t>(TruncateClamped(colorMask.Resolve(sheet), 0, 15));
    blend.alphaTest = TruncateClamped(alphaTestFunc.Resolve(sheet), 0, 8);
    // Truncation comes before the test, so 0.5 counts as off while 1 and -1 count as on. The depth
    // write flag follows the same rule.
    blend.alphaToMask = Truncate(alphaToMask.Resolve(sheet)) != 0 ? 1 : 0;

    depth = DepthStateDesc{};
    depth.depthWrite = Truncate(zWrite.Resolve(sheet)) != 0 ? 1 : 0;
    depth.depthFunc = TruncateClamped(zTest.Resolve(sheet), 0, 8);

    raster = RasterStateDesc{};
    raster.cullMode = TruncateClamped(cull.Resolve(sheet), 0, 2);
    raster.depthBias = Truncate(offsetUnits.Resolve(sheet));
    raster.slopeScaledDepthBias = offsetFactor.Resolve(sheet);

    stencil = StencilStateDesc{};
    // Masks keep their low eight bits instead of being clamped: 255 stays 255, -1 also gives 255,
    // but 256 gives 0.
    stencil.readMask = static_cast<uint8_t>(Truncate(stencilReadMask.Resolve(sheet)) & 0xFF);
    stencil.writeMask = static_cast<uint8_t>(Truncate(stencilWriteMask.Resolve(sheet)) & 0xFF);
    const bool genericSet = !IsDefaultFace(stencilGeneric);
    const bool frontSet = !IsDefaultFace(stencilFront);
    const bool backSet = !IsDefaultFace(stencilBack);
    // The generic block serves the faces that are drawn; an explicit block wins for its face.
    const StencilFace* front = frontSet ? &stencilFront
                               : (genericSet && raster.cullMode != kCullFront) ? &stencilGeneric
                                                                              : nullptr;
    // With kCullBack and only a generic block, front uses that block and back stays null. The
    // stencil is still enabled, and the back fields keep the defaults of StencilStateDesc.
    const StencilFace* back = backSet ? &stencilBack
                              : (genericSet && raster.cullMode != kCullBack) ? &stencilGeneric
                                                                            : nullptr;
    if (front)
    {
        stencil.stencilEnable = 1;
        stencil.stencilFuncFront = TruncateClamped(front->func.Resolve(sheet), 0, 8);
        stencil.stencilPassOpFront = TruncateClamped(front->pass.Resolve(sheet), 0, 7);
        stencil.stencilFailOpFront = TruncateClamped(front->fail.Resolve(sheet), 0, 7);
        stencil.stencilZFailOpFront = TruncateClamped(front->zfail.Resolve(sheet), 0, 7);
    }
    if (back)
    {
        stencil.stencilEnable = 1;
        stencil.stencilFuncBack = TruncateClamped(back->func.Resolve(sheet), 0, 8);
        stencil.stencilPassOpBack = TruncateClamped(back->pass.Resolve(sheet), 0, 7);
        stencil.stencilFailOpBack = TruncateClamped(back->fail.Resolve(sheet), 0, 7);
        stencil.stencilZFailOpBack = TruncateClamped(back->zfail.Resolve(sheet), 0, 7);
    }
}

// Builds the four state objects for a key once; a key already cached returns at once without
// looking at the sheet. The key must therefore reflect every property value that BuildDescriptors
// would read from this sheet.
void ShaderState::PrepareStateObjects(uint32_t key, const PropertySheet* sheet)
{
    for (const StateObjectsEntry& entry : m_StateObjects)
        if (entry.key == key)
            return;
    BlendStateDesc blend;
    DepthStateDesc depth;
    RasterStateDesc raster;
    StencilStateDesc stencil;
    // Without a device (the null renderer's conversion) there is nothing to create.
    if (!HasGfxDevice())
        return;
    BuildDescriptors(sheet, blend, depth, raster, stencil);
    GfxDevice& device = CurrentGfxDevice();
    StateObjectsEntry entry;
    entry.key = key;
    entry.blend = device.CreateBlendState(blend);
    entry.depth = device.CreateDepthState(depth);
    entry.raster = device.CreateRasterState(raster);
    entry.stencil = device.CreateStencilState(stencil);
    m_StateObjects.PushBack(entry);
}

// Gathers the distinct property names behind the state objects, in order of first use, and adds
// them to the shader's list without duplicates. The order matters because ComputeStateKey hashes
// the values in list order. Running it again starts this state's own list afresh, while
// shaderNames only grows.
void ShaderState::CollectStateProperties(const PropertySheet* defaultSheet,
                                         DynamicArray<FastPropertyName>& shaderNames)
{
    m_StatePropertyNames.Clear();
    m_DependsOnUndeclared = false;
    // These are the 28 values that BuildDescriptors bakes into state objects. Fog, colours,
    // alphaRef and stencilRef are left out because Apply sends them on each call, so they need no
    // separate objects.
    const ValueOrProperty* values[] = {
        &alphaTestFunc,          &srcBlend,           &dstBlend,           &srcBlendAlpha,
        &dstBlendAlpha,          &colorMask,          &alphaToMask,        &blendOp,
        &blendOpAlpha,           &zWrite,             &zTest,              &cull,
        &offsetUnits,            &offsetFactor,       &stencilReadMask,    &stencilWriteMask,
        &stencilGeneric.func,    &stencilGeneric.pass, &stencilGeneric.fail, &stencilGeneric.zfail,
        &stencilFront.func,      &stencilFront.pass,  &stencilFront.fail,  &stencilFront.zfail,
        &stencilBack.func,       &stencilBack.pass,   &stencilBack.fail,   &stencilBack.zfail,
    };
    for (const ValueOrProperty* v : values)
    {
        // Literals cannot vary with the sheet, and built-in names are kept out of the key.
        if (v->name.index == -1 || IsBuiltinName(v->name))
            continue;
        if (std::find(m_StatePropertyNames.begin(), m_StatePropertyNames.end(), v->name) ==
            m_StatePropertyNames.end())
            m_StatePropertyNames.PushBack(v->name);
        // One name without a float default, or a missing default sheet, is enough to make Apply
        // compute its own key on every call.
        if (!defaultSheet || !defaultSheet->GetFloats().count(v->name))
            m_DependsOnUndeclared = true;
    }
    for (const FastPropertyName& name : m_StatePropertyNames)
        if (std::find(shaderNames.begin(), shaderNames.end(), name) == shaderNames.end())
            shaderNames.PushBack(name);
}

// Compares the blend state with the device's capabilities. It judges only the first cached entry,
// so PrepareStateObjects must have run before for these checks to count; with nothing cached, the
// state passes unless an unusable program was attached.
bool ShaderState::IsSupported() const
{
    if (unsupported)
        return false;
    if (m_StateObjects.Size() == 0 || !m_StateObjects[0].blend)
        return true;
    const BlendStateDesc& blend = m_StateObjects[0].blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor ||
         blend.dstBlend == kBlendDstColor || blend.dstBlend == kBlendOneMinusDstColor) &&
        !caps.hasSrcColorBlendFactors)
        return false;
    // Without separate alpha blending, a pass is still accepted when its alpha factors and
    // operation equal the colour ones, since a single setting then serves both.
    const bool sameAlpha = blend.srcBlendAlpha == blend.srcBlend && blend.dstBlendAlpha == blend.dstBlend &&
                           blend.blendOpAlpha == blend.blendOp;
    if (!caps.hasSeparateAlphaBlend && !sameAlpha)
        return false;
    auto isSub = [](int op) { return op == kBlendOpSub || op == kBlendOpRevSub; };
    auto isMinMax = [](int op) { return op == kBlendOpMin || op == kBlendOpMax; };
    if ((isSub(blend.blendOp) || isSub(blend.blendOpAlpha)) && !caps.hasBlendSub)
        return false;
    if ((isMinMax(blend.blendOp) || isMinMax(blend.blendOpAlpha)) && !caps.hasBlendMinMax)
        return false;
    if (blend.blendOp >= 5 && blend.blendOp <= 20 && !caps.hasBlendLogicOps)
        return false;
    return true;
}

// Returns what the program's UpdateChannels reports, or 0 when nothing is attached. Slot 0 is
// refused like any slot out of range. An unusable program marks the whole state unsupported,
// whereas a null program is simply ignored.
uint32_t ShaderState::AttachProgram(int slot, Program* program)
{
    if (!program || slot <= 0 || slot >= kShaderTypeCount)
        return 0;
    if (!program->IsUsable())
    {
        unsupported = true;
        return 0;
    }
    if (m_Programs[slot])
        m_Programs[slot]->Release();
    program->AddRef();
    m_Programs[slot] = program;
    return program->UpdateChannels();
}

void ShaderState::ReleasePrograms()
{
    for (Program*& program : m_Programs)
        if (program)
        {
            program->Release();
            program = nullptr;
        }
}

bool ShaderState::HasShadowVariants() const
{
    for (Program* program : m_Programs)
        if (program && program->HasShadowVariants())
            return true;
    return false;
}

void ShaderState::ChooseSubPrograms(Shader* shader, CompiledSubProgram* out[kShaderTypeCount]) const
{
    // One copy of the global set serves all slots, so the vertex and fragment variants are chosen
    // for the same keywords.
    const ShaderKeywordSet keywords = g_GlobalShaderKeywords;
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
        out[slot] = m_Programs[slot] ? m_Programs[slot]->GetMatchingSubProgram(keywords) : nullptr;
    // A GLSL fragment variant cannot be drawn without its vertex variant: the error
    // shader draws instead, and the shader is switched to it at the end of the frame.
    CompiledSubProgram* fragment = out[kShaderFragment];
    if (out[kShaderVertex] || !fragment || !fragment->GetGpuProgram() ||
        fragment->GetGpuProgram()->GetProgramType() != 6)
        return;
    // Slots are cleared before the hook fills them, so without a hook nothing of the failed shader
    // remains and Apply runs with no programs.
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
        out[slot] = nullptr;
    if (s_FallbackHooks.errorShaderPrograms)
        s_FallbackHooks.errorShaderPrograms(out);
    if (s_FallbackHooks.registerFailedShader && shader)
        s_FallbackHooks.registerFailedShader(shader);
}

// Sends the whole state to the device for one draw setup and returns the chosen vertex variant's
// channel map, or null when there is none. The map belongs to the variant, not to the caller. Fog
// has to come first, because the variant's parameter list is picked by the fog mode the device
// then reports.
const VertexChannelMap* ShaderState::Apply(uint32_t key, const PropertySheet* sheet, Shader* shader)
{
    GfxDevice& device = CurrentGfxDevice();

    // 1. Fog.
    SheetPropertyReader reader(sheet);
    // A pass fog mode of -1 takes the scene's mode, while 0 turns fog off even if the scene has
    // it. The chosen mode is passed on with name index -1, which marks it as a literal.
    const int mode = fogMode == -1 ? s_SceneFogMode : fogMode;
    if (mode != 0)
        ApplyPassFog(FloatPropertyRef{static_cast<float>(mode), -1}, ToRef(fogStart), ToRef(fogEnd), ToRef(fogDensity),
                     ToRef(fogColor), reader, sheet);
    else
        device.DisableFog();

    // 2-3. Variants and their prepared values.
    CompiledSubProgram* chosen[kShaderTypeCount];
    ChooseSubPrograms(shader, chosen);
    const int rawFogMode = device.GetFogParams().mode;
    // Only GL renderers keep separate parameter lists per fog mode here; the others use list 0.
    const int fogIndex = IsGLFamily(device.GetRenderer()) ? GpuProgramVariants::FogIndex(rawFogMode) : 0;
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamList* params[kShaderTypeCount] = {};
    GpuProgramVariants* variants[kShaderTypeCount] = {};
    uint8_t* values[kShaderTypeCount] = {};
    // A device that does not take prepared values (the recording device) readies the
    // variants and prepares the values itself, from the sheet.
    const bool prepare = device.IsThreadable();
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        CompiledSubProgram* variant = chosen[slot];
        if (!variant)
            continue;
        GpuProgramParamList& list = variant->GetParams(fogIndex);
        programs[slot] = variant->GetGpuProgram();
        params[slot] = &list;
        variants[slot] = &variant->GetVariants();
        if (!prepare)
            continue;
        // An unsorted list has not been readied for this fog mode yet. The program is created
        // first and its list sorted next; the size is read only after both, because the buffer is
        // allocated from it.
        if (!list.IsSorted())
        {
            if (variant->GetGpuProgram())
                static_cast<GfxThreadableDevice&>(device).CreateProgramForFogMode(variant->GetVariants(), rawFogMode);
            list.SortIfNeeded();
        }
        const int size = list.GetValuesSize();
        if (size >= 1)
        {
            values[slot] = static_cast<uint8_t*>(
                AllocateWithLabel(static_cast<size_t>(size), 16, kMemTempAlloc, 0, __FILE__, __LINE__));
            list.PrepareValues(reader, values[slot], values[slot], nullptr, nullptr);
        }
    }
    if (device.IsThreadable())
    {
        const uint8_t* const* prepared = values;
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(
            programs, params, prepared, chosen[kShaderVertex] ? &chosen[kShaderVertex]->GetChannels() : nullptr);
    }
    else
        device.SetShadersMainThread(programs, params, sheet, variants);
    // The buffers are freed right after the call, so the device must have used or copied the
    // values before SetShadersThreadable returns. Slots without a variant or without values are
    // still null and are skipped.
    for (uint8_t* buffer : values)
        if (buffer)
            FreeWithLabel(buffer, kMemTempAlloc);

    // 4-6. Fixed-function lighting, material and constant colour.
    device.SetFFLighting(lighting, separateSpecular, colorMaterial);
    if (lighting || m_Programs[kShaderVertex])
        ApplyPassMaterial(ToRef(ambient), ToRef(diffuse), ToRef(specular), ToRef(emission), ToRef(shininess), reader,
                          sheet);
    ApplyPassColor(ToRef(constantColor), reader, sheet);

    // 7-10. The cached state objects of the key.
    if (m_DependsOnUndeclared)
    {
        // The caller's key cannot be relied on when a property has no declared default, so a key
        // from this state's own names replaces it. Objects for new values are built on the spot,
        // before the search below, since adding an entry could move the array that entry points
        // into.
        key = ComputeStateKey(m_StatePropertyNames, sheet);
        PrepareStateObjects(key, sheet);
    }
    const StateObjectsEntry* entry = nullptr;
    for (const StateObjectsEntry& candidate : m_StateObjects)
        if (candidate.key == key)
        {
            entry = &candidate;
            break;
        }
    // An unknown key falls back to the first prepared objects. If none were ever prepared, the
    // device keeps its current blend, depth, raster and stencil state.
    if (!entry && m_StateObjects.Size() > 0)
        entry = &m_StateObjects[0];
    if (entry)
    {
        ApplyPassBlendState(entry->blend, ToRef(alphaRef), reader, sheet);
        device.SetDepthState(entry->depth);
        device.SetRasterState(entry->raster);
        // While the switch is off, the stencil state already on the device is left alone rather
        // than reset.
        if (s_RenderLoopStencil)
            device.SetStencilState(entry->stencil, Truncate(stencilRef.Resolve(sheet)));
    }

    return chosen[kShaderVertex] ? &chosen[kShaderVertex]->GetChannels() : nullptr;
}

// Hashes the raw bytes of the resolved floats, in list order. Equal values give equal keys, but
// 0.0 and -0.0 differ in their bits and so give different keys. An empty list gives 0, so a state
// without properties needs just one entry.
uint32_t ComputeStateKey(const DynamicArray<FastPropertyName>& names, const PropertySheet* sheet)
{
    if (names.Size() == 0)
        return 0;
    const size_t bytes = names.Size() * sizeof(float);
    alignas(16) uint8_t stack[kStackKeyBytes];
    float* values = bytes <= kStackKeyBytes
                        ? reinterpret_cast<float*>(stack)
                        : static_cast<float*>(AllocateWithLabel(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    for (uint32_t i = 0; i < names.Size(); ++i)
    {
        int source = kPropertyMissing;
        values[i] = *GetFloatLocation(sheet, names[i], source);
    }
    const uint32_t key = MurmurHash2(values, static_cast<int>(bytes), kHashSeed);
    if (bytes > kStackKeyBytes)
        FreeWithLabel(values, kMemTempAlloc);
    return key;
}

// ---- Pass ----

const char* LightModeName(int mode)
{
    // Positions are the light mode numbers that ComputeLightModeAndOptions stores, so the order
    // must match the kLightMode constants.
    static const char* const kNames[kLightModeCount] = {
        "ALWAYS",      "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
        "FORWARDADD",  "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
    };
    return mode >= 0 && mode < kLightModeCount ? kNames[mode] : "";
}

Pass::Pass(int kind) : m_Kind(kind)
{
}

Pass::~Pass()
{
    if (m_Combiners && HasGfxDevice())
        CurrentGfxDevice().DeleteTextureCombiners(m_Combiners);
}

// The last release deletes the pass, so it must have been created with new, and callers must not
// touch it after giving up their reference.
void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

void Pass::ReleaseResources()
{
    m_State.ReleasePrograms();
    if (m_Combiners && HasGfxDevice())
        CurrentGfxDevice().DeleteTextureCombiners(m_Combiners);
    // Clearing the handle keeps the destructor from deleting the combiners twice and lets a later
    // IsSupported create them again.
    m_Combiners = {};
}

// Derives the light mode from the LIGHTMODE tag, ignoring case, or from the lighting flag when the
// tag is absent. An unknown tag value is logged and treated as kLightModeAlways, so a misspelt tag
// does not disable the pass.
int Pass::ComputeLightModeAndOptions()
{
    int mode = m_State.lighting ? kLightModeVertex : kLightModeAlways;
    if (const std::string* value = TagValueText(m_Tags, "LIGHTMODE"))
    {
        mode = -1;
        for (int i = 0; i < kLightModeCount && mode == -1; ++i)
            if (CompareIgnoreCaseASCII(value->c_str(), LightModeName(i)) == 0)
                mode = i;
        if (mode == -1)
        {
            ErrorString(("Invalid lightMode: " + *value).c_str());
            mode = kLightModeAlways;
        }
    }
    uint32_t options = 0;
    if (const std::string* value = TagValueText(m_Tags, "REQUIREOPTIONS"))
    {
        std::string upper = *value;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        if (upper.find("SOFTVEGETATION") != std::string::npos)
            options |= 1;
    }
    // The mode sits in the upper 16 bits and the options in the lower: FORWARDBASE is 4, so with
    // SOFTVEGETATION the result is 0x00040001.
    m_LightModeAndOptions = (static_cast<uint32_t>(mode) << 16) | options;
    return mode;
}

// Besides answering, this creates the pass's texture combiners as the last test and keeps them for
// ApplyPass. Later calls reuse them but repeat the earlier checks. Use-pass references are never
// supported themselves, and grab passes depend on device capabilities alone.
bool Pass::IsSupported(const PropertySheet* defaultSheet)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (m_Kind == kPassUse)
        return false;
    if (m_Kind == kPassGrab)
        return caps.hasRenderToTexture && caps.npotRenderTextureSupport >= 1 && caps.hasGrabPass;
    const std::string& shaderName = CurrentShaderName();
    if (!caps.hasFixedFunction && (!m_State.HasVertexProgram() || !m_State.HasFragmentProgram()))
    {
        PrintShaderUnsupported(FormatString("Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not "
                                      "supported)\n",
                                      shaderName.c_str(), m_Name.c_str()));
        return false;
    }
    if (!m_State.IsSupported())
    {
        PrintShaderUnsupported(FormatString("Unsupported: '%s' - Pass '%s' shader state not supported\n",
                                      shaderName.c_str(), m_Name.c_str()));
        return false;
    }
    if (m_Combiners)
        return true;
    // A shader loaded while no device exists (a run without graphics): there is no device
    // to ask for the combiners, so the pass counts as supported without them.
    if (!HasGfxDevice())
        return true;
    // Target 2 is the colour target, kTargetColor in ComputeChannels. This catches passes that
    // bind vertex colour explicitly without using colorMaterial.
    const bool vertexColor = m_Channels.GetSourceForTarget(2) == kShaderChannelColor;
    const bool perVertex = m_State.lighting || m_State.HasVertexProgram() || vertexColor || m_State.colorMaterial != 0;
    m_Combiners = CurrentGfxDevice().CreateTextureCombiners(static_cast<int>(m_Stages.size()), m_Stages.data(),
                                                            defaultSheet, perVertex, m_State.separateSpecular);
    if (!m_Combiners)
    {
        PrintShaderUnsupported(FormatString("Unsupported: '%s' - Invalid texture combiner\n", shaderName.c_str()));
        return false;
    }
    return true;
}

// Settles which vertex data feeds which target and returns a mask of the sources needed, including
// those of the attached programs. Explicit bindings are completed; without any, they are derived
// from lighting, colour material and textures.
uint32_t Pass::ComputeChannels(const PropertySheet* sheet)
{
    enum
    {
        kTargetPosition = 1,
        kTargetColor = 2,
        kTargetNormal = 3,
        kTargetAllTexCoords = 4,
        kTargetStage0 = 5,
    };
    const int stageCount = static_cast<int>(m_Stages.size());
    if (m_Channels.GetTargetMask() != 0)
    {
        if (m_State.HasVertexProgram())
            m_Channels.Unbind(kTargetAllTexCoords);
        else
        {
            const int source = m_Channels.GetSourceForTarget(kTargetAllTexCoords);
            if (source >= 0)
            {
                // A binding to all texture coordinates is spread over the stages that exist, but
                // only those whose texture has generation disabled; generated coordinates need no
                // source from the mesh. With two plain stages, the source ends up on targets 5 and
                // 6.
                for (int i = 0; i < stageCount && kTargetStage0 + i < kVertexTargetCount; ++i)
                {
                    const TexEnvState* env = sheet ? sheet->FindTexEnv(m_Stages[static_cast<size_t>(i)].texture)
                                                   : nullptr;
                    if (env && env->texGenMode == kTexGenDisabled)
                        m_Channels.Bind(static_cast<ShaderChannel>(source), kTargetStage0 + i);
                }
                m_Channels.Unbind(kTargetAllTexCoords);
            }
            m_Channels.Bind(kShaderChannelVertex, kTargetPosition);
        }
    }
    else
    {
        m_Channels.Bind(kShaderChannelVertex, kTargetPosition);
        if (m_State.lighting)
            m_Channels.Bind(kShaderChannelNormal, kTargetNormal);
        if (m_State.colorMaterial != 0)
            m_Channels.Bind(kShaderChannelColor, kTargetColor);
        // Sphere and cube modes compute coordinates from the normal, and object mode needs only
        // the position bound above. Other modes read the first texture coordinate set, provided
        // the stage still has a vertex target.
        auto bindStage = [&](FastPropertyName texture, int index) {
            int dimension = -1, texGen = -1;
            GetTexGenInfo(sheet, texture, dimension, texGen);
            if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
                m_Channels.Bind(kShaderChannelNormal, kTargetNormal);
            else if (texGen != kTexGenObject && kTargetStage0 + index < kVertexTargetCount)
                m_Channels.Bind(kShaderChannelTexCoord0, kTargetStage0 + index);
        };
        for (int i = 0; i < stageCount; ++i)
            bindStage(m_Stages[static_cast<size_t>(i)].texture, i);
        // With a fragment program but no vertex program, the textures are known only from the
        // program's parameters. All variants are scanned, because any of them may be chosen at
        // draw time by the keywords.
        if (m_State.HasFragmentProgram() && !m_State.HasVertexProgram())
        {
            Program* fragment = m_State.GetProgram(kShaderFragment);
            for (int v = 0; v < fragment->GetVariantCount(); ++v)
            {
                const std::vector<TextureParameter>& textures = fragment->GetVariant(v)->GetParams().GetTextureParams();
                for (size_t i = 0; i < textures.size(); ++i)
                    bindStage(FastPropertyName::FromIndex(textures[i].nameID), static_cast<int>(i));
            }
        }
    }
    return m_Channels.GetSourceMask() | m_ProgramChannels;
}

// Applies the pass and returns the channel map to draw with: the vertex variant's own map when
// there is one, otherwise the map built by ComputeChannels. Null tells the caller there is nothing
// to draw, which is also the result after a grab has been made.
const VertexChannelMap* Pass::ApplyPass(uint32_t key, const PropertySheet* sheet, Shader* shader)
{
    if (m_Kind == kPassGrab)
        GrabIntoTexture(m_GrabTextureName);
    if (m_Kind != kPassNormal)
        return nullptr; // grabs and use-pass references draw nothing
    const VertexChannelMap* channels = m_State.Apply(key, sheet, shader);
    GfxDevice& device = CurrentGfxDevice();
    // Combiners matter only when no fragment program is active, and the device can tell that only
    // after Apply has set the programs.
    if (!device.IsShaderActive(kShaderFragment))
        device.SetTextureCombiners(m_Combiners, sheet);
    return channels ? channels : &m_Channels;
}
} // namespace ShaderLang

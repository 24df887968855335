// The Metal device's draw preparation: the current blend, depth, stencil and raster
// state become a pipeline state and a depth-stencil state, each made once per key.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/metal/MetalFixedFunction.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/GpuProgramParams.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Built-in vector indices the fixed-function values go to.
struct FixedFunctionSlots
{
    // First of a run of indices, one a texture unit; UploadFixedFunctionValues adds the unit
    // number.
    int textureEnvColor0 = Find("_glesTextureEnvColor0");
    // The order must match the values array in UploadFixedFunctionValues, which pairs the two by
    // position.
    int material[5] = {Find("_glesFrontMaterial.emission"), Find("_glesFrontMaterial.ambient"),
                       Find("_glesFrontMaterial.diffuse"), Find("_glesFrontMaterial.specular"),
                       Find("_glesFrontMaterial.shininess")};
    // Gives -1 for an unknown name, and the upload skips such an index.
    static int Find(const char* name)
    {
        int index = -1;
        return FindBuiltinVector(name, index) ? index : -1;
    }
};

const FixedFunctionSlots& FFSlots()
{
    static const FixedFunctionSlots slots;
    return slots;
}

// Buffer indices have to stay clear of the constant block at 0 and of the vertex streams, which
// SetVertexBufferCached binds from 1 up.
constexpr uint32_t kConstantColorVertexIndex = 5;
constexpr uint32_t kFogVertexIndex = 6, kFogFragmentIndex = 1;

// Null for a null program and for one of another type; ApplyDrawState treats both as nothing to
// draw.
const GpuProgramMetal* AsMetalProgram(const GpuProgram* program)
{
    return dynamic_cast<const GpuProgramMetal*>(program);
}

mtl::Ref<mtl::StencilDescriptor> MakeStencil(int compare, int failOp, int depthFailOp, int passOp, int readMask,
                                             int writeMask)
{
    auto d = mtl::Ref<mtl::StencilDescriptor>::Adopt(new mtl::StencilDescriptor());
    d->stencilCompareFunction = MetalCompareFunction(compare);
    d->stencilFailureOperation = MetalStencilOperation(failOp);
    d->depthFailureOperation = MetalStencilOperation(depthFailOp);
    d->depthStencilPassOperation = MetalStencilOperation(passOp);
    d->readMask = uint32_t(readMask);
    d->writeMask = uint32_t(writeMask);
    return d;
}
} // namespace

mtl::RenderCommandEncoder* GfxDeviceMetal::GetRenderEncoderMetal() const
{
    return GetMetalRenderPassState().state == kMetalPassEncoding ? CurrentRenderEncoderMetal() : nullptr;
}

// The members mirror what the current encoder was told, so unchanged state is not sent twice. That
// holds for one encoder: a change of encoder clears the mirror, and going to or from null counts
// as a change too.
void GfxDeviceMetal::SyncEncoderShadow(mtl::RenderCommandEncoder* encoder)
{
    if (encoder == m_ShadowEncoder.get())
        return;
    // A new pass: its encoder has nothing bound and no state set.
    m_ShadowEncoder = encoder;
    std::fill(std::begin(m_StreamBuffers), std::end(m_StreamBuffers), nullptr);
    // With -1 as the offset, even a null buffer at offset 0 differs from the mirror and is sent
    // once.
    std::fill(std::begin(m_StreamOffsets), std::end(m_StreamOffsets), -1);
    m_CurrentPipeline = nullptr;
    m_RasterDirty = m_DepthStencilDirty = true;
    for (auto& stage : m_BoundTextures)
        std::fill(std::begin(stage), std::end(stage), static_cast<TextureID>(-1));
}

void GfxDeviceMetal::SetVertexBufferCached(mtl::Buffer* buffer, uint32_t offset, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return;
    mtl::RenderCommandEncoder* encoder = GetRenderEncoderMetal();
    // Must come before the comparison: entries from the previous encoder could match, and the new
    // one would be left without its buffer.
    SyncEncoderShadow(encoder);
    if (!encoder || (m_StreamBuffers[stream] == buffer && m_StreamOffsets[stream] == int32_t(offset)))
        return;
    m_StreamBuffers[stream] = buffer;
    m_StreamOffsets[stream] = int32_t(offset);
    encoder->setVertexBuffer(buffer, offset, uint32_t(stream) + 1u);
}

void GfxDeviceMetal::BindConstantColorBuffer()
{
    if (mtl::RenderCommandEncoder* encoder = GetRenderEncoderMetal())
        encoder->setVertexBuffer(m_ConstantColorBuffer.get(), 0, kConstantColorVertexIndex);
}

// Chooses the programs, builds the pipeline key, lets BeforeDrawCall fill in the constants and
// then sends the encoder what changed. A false result means the caller must not draw: no layout,
// no usable pair of programs or no open pass.
bool GfxDeviceMetal::ApplyDrawState(const MetalVertexLayout* layout, const VertexChannelMap& channels)
{
    if (!layout)
        return false;
    // Set before the programs are chosen, because BuildFixedFunctionKey reads it.
    m_FeedsVertexColor = channels.GetSourceForTarget(VertexChannelMap::DefaultTargetForChannel(kShaderChannelColor)) ==
                         kShaderChannelColor;
    // Fog counts here just for an active vertex stage, as it stood before generated programs are
    // filled in. Those carry fog through their own key, where BuildFixedFunctionKey stores the
    // mode.
    const int fogMode = m_StageActive[kShaderVertex] && m_FogParams.mode > 0 ? m_FogParams.mode : 0;
    // A stage without a program: both stages take the generated programs of the
    // fixed-function state.
    if (!m_StagePrograms[kShaderVertex] || !m_StagePrograms[kShaderFragment])
        SelectFixedFunctionPrograms(channels);
    // Runs on each draw with generated programs, not just when they are chosen: colours and
    // material values can change while the key stays the same.
    if (m_FixedFunctionPrograms)
        UploadFixedFunctionValues();
    const GpuProgramMetal* vertex = AsMetalProgram(m_StagePrograms[kShaderVertex]);
    const GpuProgramMetal* fragment = AsMetalProgram(m_StagePrograms[kShaderFragment]);
    // A generated program that failed to compile draws nothing.
    if (!vertex || !fragment)
        return false;

    const MetalRenderPassState& pass = GetMetalRenderPassState();
    MetalPipelineKey key;
    // Clears unused colour slots and padding along with the fields, so leftover bytes cannot make
    // equal states look different.
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.vertexProgram = vertex;
    key.fragmentProgram = fragment;
    key.vertexLayout = layout;
    key.blendState = m_BlendState;
    const int colorCount = std::clamp(pass.targets.colorCount, 0, 4);
    for (int i = 0; i < colorCount; ++i)
    {
        const RenderSurfaceMetal* target = pass.targets.colors[i];
        key.colorFormats[i] = target && target->texture ? target->texture->pixelFormat() : 0u;
    }
    if (const RenderSurfaceMetal* depth = pass.targets.depth)
    {
        key.depthFormat = depth->texture ? depth->texture->pixelFormat() : 0u;
        key.stencilFormat = depth->secondTexture ? depth->secondTexture->pixelFormat() : 0u;
        key.hasStencil = depth->secondTexture ? 1 : 0;
    }
    key.fogMode = uint32_t(fogMode);
    const RenderSurfaceMetal* first = colorCount > 0 ? pass.targets.colors[0] : nullptr;
    key.sampleCount = first && first->texture ? first->texture->sampleCount() : 1u;
    key.depthWrite = m_DepthState ? m_DepthState->sourceState.depthWrite : 0;
    mtl::RenderPipelineState* pipeline = GetPipelineState(key);

    BeforeDrawCall(false);
    // Asked for after BeforeDrawCall, so the settings below go to the encoder that is current once
    // the constants are written.
    mtl::RenderCommandEncoder* encoder = GetRenderEncoderMetal();
    if (!encoder)
        return false;
    // On a new encoder this resets the current pipeline and raises both dirty flags, so the checks
    // below send the state again.
    SyncEncoderShadow(encoder);
    if (pipeline != m_CurrentPipeline)
    {
        m_CurrentPipeline = pipeline;
        encoder->setRenderPipelineState(pipeline);
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        MetalDepthStencilKey dsKey;
        std::memset(static_cast<void*>(&dsKey), 0, sizeof(dsKey));
        dsKey.depthState = m_DepthState;
        dsKey.stencilState = m_StencilState;
        dsKey.faceFlip = GetInvertProjectionMatrix() ? 1 : 0;
        encoder->setDepthStencilState(GetDepthStencilState(dsKey));
        // The reference value shares the dirty flag with the state object, so a change of it alone
        // must raise the flag too.
        encoder->setStencilReferenceValue(uint32_t(m_StencilRef));
    }
    // With no raster state the flag stays raised, and the settings go out at the first draw that
    // has one.
    if (m_RasterDirty && m_RasterState)
    {
        m_RasterDirty = false;
        const RasterStateDesc& raster = m_RasterState->sourceState;
        const uint32_t cull = MetalCullMode(raster.cullMode);
        encoder->setCullMode(cull);
        // Metal's winding 1 is counterclockwise. With culling on it is chosen when this test and
        // the projection flip agree: true with true or false with false gives 1, a mismatch gives
        // 0. With culling off it stays 0.
        const bool flipped = m_Backface == m_UserBackface;
        encoder->setFrontFacingWinding(cull != 0 && flipped == GetInvertProjectionMatrix() ? 1u : 0u);
        encoder->setDepthBias(static_cast<float>(raster.depthBias), raster.slopeScaledDepthBias, 0.0f);
        encoder->setTriangleFillMode(m_Wireframe ? 1u : 0u);
    }
    // One buffer serves both stages: the vertex values at the offset, the fragment values 16 bytes
    // after. It is bound on each draw with fog, outside the stream mirror.
    if (fogMode > 0)
    {
        encoder->setVertexBuffer(m_FogBuffer.get(), uint32_t(m_FogOffset), kFogVertexIndex);
        encoder->setFragmentBuffer(m_FogBuffer.get(), uint32_t(m_FogOffset) + 16u, kFogFragmentIndex);
    }
    return true;
}

// Gathers the state that picks a generated program pair. Values such as material colours stay out,
// since UploadFixedFunctionValues passes them as constants and they need no new program.
FixedFunctionKey GfxDeviceMetal::BuildFixedFunctionKey(const VertexChannelMap& channels) const
{
    FixedFunctionKey key;
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.flags = m_LightingOn ? kFFLighting : 0;
    if (m_LightingOn)
    {
        key.lightCount = static_cast<uint8_t>(std::clamp(m_LightCount, 0, kMaxLights));
        bool allDirectional = true;
        // Four bits a light, light 0 lowest: types 1 and 2 pack to 0x21. With no lights the loop
        // does not run and the all-directional flag is set.
        for (int k = 0; k < key.lightCount; ++k)
        {
            key.lightTypes |= (uint32_t(m_LightTypes[k]) & 15u) << (4 * k);
            allDirectional = allDirectional && m_LightTypes[k] == 1;
        }
        if (allDirectional)
            key.flags |= kFFAllDirectional;
        if (m_SeparateSpecular)
            key.flags |= kFFSeparateSpecular;
        if (m_ColorMaterialMode == 1)
            key.flags |= kFFColorMaterialEmission;
        else if (m_ColorMaterialMode == 2)
            key.flags |= kFFColorMaterialAmbientDiffuse;
        else if (m_ColorMaterialMode != 0)
            LogEngineMessage("Unsupported color material mode", 0, "", 0, kLogError, nullptr, 0);
    }
    key.unitCount = static_cast<uint8_t>(std::min(static_cast<unsigned>(m_TextureUnitCount), 8u));
    for (int n = 0; n < key.unitCount; ++n)
    {
        const TextureUnitState& unit = m_Units[n];
        if (unit.dimension == kTexDimCube)
            key.cubeMask |= uint8_t(1u << n);
        key.colorCombiners[n] = uint32_t(unit.envWords[0]);
        key.alphaCombiners[n] = uint32_t(unit.envWords[1]);
        key.texGen[n] = unit.texGen;
        // Two bits a unit: the low one asks for a texture matrix, also when coordinates are
        // generated, the high one for projection. Unit 1 with both adds 4 + 8 = 12.
        if (!unit.identity || unit.texGen != 0)
            key.textureMatrix |= 1u << (2 * n);
        if (unit.projective)
            key.textureMatrix |= 2u << (2 * n);
    }
    key.fogMode = static_cast<int8_t>(std::clamp(m_FogParams.mode, 0, 3));
    const int alphaTest = m_BlendState ? m_BlendState->sourceState.alphaTest : 0;
    // No test and a test that passes everything both become 0, so they share one pair of programs.
    key.alphaTest = static_cast<uint8_t>(alphaTest <= 0 || alphaTest >= kFuncAlways ? 0 : alphaTest);
    if (!m_FeedsVertexColor)
        key.flags |= kFFConstantColor;
    for (int t = 1; t <= 12; ++t)
        if (channels.GetSourceForTarget(t) == kShaderChannelNormal)
            key.flags |= kFFNormals;
    return key;
}

void GfxDeviceMetal::SelectFixedFunctionPrograms(const VertexChannelMap& channels)
{
    // Both stages are replaced even if one had a program, since the generated pair belongs
    // together. ApplyDrawState comes back here while a stage is empty, so a pair with a null half
    // is asked for again at the next draw.
    const FixedFunctionPrograms programs = GetFixedFunctionPrograms(m_Device.get(), BuildFixedFunctionKey(channels));
    m_StagePrograms[kShaderVertex] = programs.vertex;
    m_StagePrograms[kShaderFragment] = programs.fragment;
    m_StageParams[kShaderVertex] = &FixedFunctionVertexParams();
    m_StageParams[kShaderFragment] = &FixedFunctionFragmentParams();
    m_FixedFunctionPrograms = true;
}

void GfxDeviceMetal::UploadFixedFunctionValues()
{
    // The order matters: both sizes are reserved before the blocks are aligned, and StageBlock is
    // asked for its address after that.
    m_Constants.ResetConstantBlocks();
    for (int stage : {int(kShaderVertex), int(kShaderFragment)})
        m_Constants.ReserveConstantBlock(stage, m_StageParams[stage]->GetConstantBuffers()[0].size);
    m_Constants.AlignConstantBlocks();
    const FixedFunctionSlots& slots = FFSlots();
    auto set = [this](int index, const float* c) {
        if (index >= 0 && index < kBuiltinVectorCount)
            m_BuiltinParamValues.SetVector(index, c[0], c[1], c[2], c[3]);
    };
    // Unit 2 goes to textureEnvColor0 + 2. A missing first name ends the loop at once, as -1 + n
    // would hit unrelated slots.
    for (int n = 0; n < std::min(m_TextureUnitCount, kTextureUnits) && slots.textureEnvColor0 >= 0; ++n)
        set(slots.textureEnvColor0 + n, m_Units[n].vector);
    if (m_LightingOn)
    {
        const float shininess[4] = {m_Shininess, m_Shininess, m_Shininess, m_Shininess};
        const float* values[5] = {m_MaterialEmission, m_MaterialAmbient, m_MaterialDiffuse, m_MaterialSpecular,
                                  shininess};
        for (int i = 0; i < 5; ++i)
            set(slots.material[i], values[i]);
    }
    // Last, because both blocks are written from the one shared set of built-in values filled
    // above.
    for (int stage : {int(kShaderVertex), int(kShaderFragment)})
        WriteBuiltinVectorValues(m_Constants.StageBlock(stage), m_Constants.StageBlockSize(stage),
                                 *m_StageParams[stage], m_BuiltinParamValues);
}

// Looks the key up and builds the pipeline on a miss. The cache owns the result, so the returned
// pointer is good while its entry stays; it is null for a pipeline that could not be made.
mtl::RenderPipelineState* GfxDeviceMetal::GetPipelineState(const MetalPipelineKey& key)
{
    auto it = m_Pipelines.find(key);
    if (it != m_Pipelines.end())
        return it->second.get();
    auto d = mtl::Ref<mtl::RenderPipelineDescriptor>::Adopt(new mtl::RenderPipelineDescriptor());
    d->depthAttachmentPixelFormat = key.depthFormat;
    d->stencilAttachmentPixelFormat = key.stencilFormat;
    d->sampleCount = key.sampleCount;
    // The count comes from the current pass and not from the key, so the key must describe that
    // same pass.
    const int colorCount = std::clamp(GetMetalRenderPassState().targets.colorCount, 0, 4);
    for (int i = 0; i < colorCount; ++i)
    {
        mtl::RenderPipelineColorAttachmentDescriptor* c = d->colorAttachment(i);
        c->pixelFormat = key.colorFormats[i];
        if (!key.blendState || key.colorFormats[i] == 0)
            continue;
        const BlendStateDesc& b = key.blendState->sourceState;
        // A write mask other than 15 also needs blending on.
        const bool identity = b.srcBlend == kBlendOne && b.srcBlendAlpha == kBlendOne && b.dstBlend == kBlendZero &&
                              b.dstBlendAlpha == kBlendZero && b.blendOp == kBlendOpAdd &&
                              b.blendOpAlpha == kBlendOpAdd && b.renderTargetWriteMask == 15;
        c->blendingEnabled = !identity;
        if (identity)
            continue;
        c->rgbBlendOperation = MetalBlendOperation(b.blendOp);
        c->alphaBlendOperation = MetalBlendOperation(b.blendOpAlpha);
        c->sourceRGBBlendFactor = MetalBlendFactor(b.srcBlend);
        c->sourceAlphaBlendFactor = MetalBlendFactor(b.srcBlendAlpha);
        c->destinationRGBBlendFactor = MetalBlendFactor(b.dstBlend);
        c->destinationAlphaBlendFactor = MetalBlendFactor(b.dstBlendAlpha);
        c->writeMask = b.renderTargetWriteMask & 15u;
    }
    const int fog = int(key.fogMode);
    if (key.vertexProgram)
        d->vertexFunction = key.vertexProgram->GetFunctionForFogMode(fog);
    if (key.fragmentProgram)
    {
        d->fragmentFunction = key.fragmentProgram->GetFunctionForFogMode(fog);
        if (!key.fragmentProgram->GetName().empty())
            d->label = key.fragmentProgram->GetName();
    }
    if (key.vertexLayout)
        d->vertexDescriptor = key.vertexLayout->descriptor;
    std::string error;
    auto state = mtl::Ref<mtl::RenderPipelineState>::Adopt(m_Device->newRenderPipelineStateWithDescriptor(d.get(), &error));
    if (!state)
        // The stand-in's error text is the description; it gives no failure reason.
        PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error.c_str(), "");
    mtl::RenderPipelineState* result = state.get();
    m_Pipelines.emplace(key, std::move(state)); // a failure is kept too: not tried again
    return result;
}

mtl::DepthStencilState* GfxDeviceMetal::GetDepthStencilState(const MetalDepthStencilKey& key)
{
    auto it = m_DepthStencilStates.find(key);
    if (it != m_DepthStencilStates.end())
        return it->second.get();
    // A face whose function is disabled, or a missing stencil state, leaves its descriptor null.
    // The two faces share the read and write masks.
    mtl::Ref<mtl::StencilDescriptor> front, back;
    if (key.stencilState)
    {
        const StencilStateDesc& s = key.stencilState->sourceState;
        if (s.stencilFuncFront != kFuncDisabled)
            front = MakeStencil(s.stencilFuncFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpFront,
                                s.readMask, s.writeMask);
        if (s.stencilFuncBack != kFuncDisabled)
            back = MakeStencil(s.stencilFuncBack, s.stencilFailOpBack, s.stencilZFailOpBack, s.stencilPassOpBack,
                               s.readMask, s.writeMask);
    }
    auto d = mtl::Ref<mtl::DepthStencilDescriptor>::Adopt(new mtl::DepthStencilDescriptor());
    // No depth state means the disabled compare function and no depth writes.
    d->depthCompareFunction = MetalCompareFunction(key.depthState ? key.depthState->sourceState.depthFunc : kFuncDisabled);
    d->depthWriteEnabled = key.depthState && key.depthState->sourceState.depthWrite != 0;
    // Front for front from system 8.1 on; before it a flipped projection swaps the faces.
    const GfxShellHooks& hooks = GetGfxShellHooks();
    // A missing version hook counts as a new system, so the faces swap just when the projection is
    // flipped and the hook reports an older one.
    const bool swap = key.faceFlip && hooks.systemVersion81OrNewer && !hooks.systemVersion81OrNewer();
    d->frontFaceStencil = swap ? back : front;
    d->backFaceStencil = swap ? front : back;
    d->label = "DepthState_#" + std::to_string(m_DepthStencilStates.size());
    auto state = mtl::Ref<mtl::DepthStencilState>::Adopt(m_Device->newDepthStencilStateWithDescriptor(d.get()));
    mtl::DepthStencilState* result = state.get();
    m_DepthStencilStates.emplace(key, std::move(state));
    return result;
}

// The Metal device's draw preparation: the current blend, depth, stencil and raster
// state become a pipeline state and a depth-stencil state, each made once per key.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kConstantColorVertexIndex = 5;
constexpr uint32_t kFogVertexIndex = 6, kFogFragmentIndex = 1;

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

void GfxDeviceMetal::SyncEncoderShadow(mtl::RenderCommandEncoder* encoder)
{
    if (encoder == m_ShadowEncoder.get())
        return;
    // A new pass: its encoder has nothing bound and no state set.
    m_ShadowEncoder = encoder;
    std::fill(std::begin(m_StreamBuffers), std::end(m_StreamBuffers), nullptr);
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
    SyncEncoderShadow(encoder);
    if (!encoder || (m_StreamBuffers[stream] == buffer && m_StreamOffsets[stream] == offset))
        return;
    m_StreamBuffers[stream] = buffer;
    m_StreamOffsets[stream] = offset;
    encoder->setVertexBuffer(buffer, offset, uint32_t(stream) + 1u);
}

void GfxDeviceMetal::BindConstantColorBuffer()
{
    if (mtl::RenderCommandEncoder* encoder = GetRenderEncoderMetal())
        encoder->setVertexBuffer(m_ConstantColorBuffer.get(), 0, kConstantColorVertexIndex);
}

bool GfxDeviceMetal::ApplyDrawState(const MetalVertexLayout* layout, const VertexChannelMap& channels)
{
    if (!layout)
        return false;
    m_FeedsVertexColor = channels.GetSourceForTarget(VertexChannelMap::DefaultTargetForChannel(kShaderChannelColor)) ==
                         kShaderChannelColor;
    const int fogMode = m_StageActive[kShaderVertex] && m_FogParams.mode > 0 ? m_FogParams.mode : 0;
    const GpuProgramMetal* vertex = AsMetalProgram(m_StagePrograms[kShaderVertex]);
    const GpuProgramMetal* fragment = AsMetalProgram(m_StagePrograms[kShaderFragment]);
    // Without programs of both stages the draw needs generated fixed-function programs,
    // which this device does not make yet: the draw is skipped.
    if (!vertex || !fragment)
        return false;

    const MetalRenderPassState& pass = GetMetalRenderPassState();
    MetalPipelineKey key;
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
    mtl::RenderCommandEncoder* encoder = GetRenderEncoderMetal();
    if (!encoder)
        return false;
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
        encoder->setStencilReferenceValue(uint32_t(m_StencilRef));
    }
    if (m_RasterDirty && m_RasterState)
    {
        m_RasterDirty = false;
        const RasterStateDesc& raster = m_RasterState->sourceState;
        const uint32_t cull = MetalCullMode(raster.cullMode);
        encoder->setCullMode(cull);
        const bool flipped = m_Backface == m_UserBackface;
        encoder->setFrontFacingWinding(cull != 0 && flipped == GetInvertProjectionMatrix() ? 1u : 0u);
        encoder->setDepthBias(float(raster.depthBias), raster.slopeScaledDepthBias, 0.0f);
        encoder->setTriangleFillMode(m_Wireframe ? 1u : 0u);
    }
    if (fogMode > 0)
    {
        encoder->setVertexBuffer(m_FogBuffer.get(), uint32_t(m_FogOffset), kFogVertexIndex);
        encoder->setFragmentBuffer(m_FogBuffer.get(), uint32_t(m_FogOffset) + 16u, kFogFragmentIndex);
    }
    return true;
}

mtl::RenderPipelineState* GfxDeviceMetal::GetPipelineState(const MetalPipelineKey& key)
{
    auto it = m_Pipelines.find(key);
    if (it != m_Pipelines.end())
        return it->second.get();
    auto d = mtl::Ref<mtl::RenderPipelineDescriptor>::Adopt(new mtl::RenderPipelineDescriptor());
    d->depthAttachmentPixelFormat = key.depthFormat;
    d->stencilAttachmentPixelFormat = key.stencilFormat;
    d->sampleCount = key.sampleCount;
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
    d->depthCompareFunction = MetalCompareFunction(key.depthState ? key.depthState->sourceState.depthFunc : kFuncDisabled);
    d->depthWriteEnabled = key.depthState && key.depthState->sourceState.depthWrite != 0;
    // Front for front: the system versions this device runs on (8.1 on) do not swap
    // the faces of a flipped projection.
    d->frontFaceStencil = front;
    d->backFaceStencil = back;
    d->label = "DepthState_#" + std::to_string(m_DepthStencilStates.size());
    auto state = mtl::Ref<mtl::DepthStencilState>::Adopt(m_Device->newDepthStencilStateWithDescriptor(d.get()));
    mtl::DepthStencilState* result = state.get();
    m_DepthStencilStates.emplace(key, std::move(state));
    return result;
}

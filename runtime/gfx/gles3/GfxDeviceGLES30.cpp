#include "runtime/gfx/gles3/GfxDeviceGLES30.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/gles3/SkinningGLES30.h"
#include "runtime/gfx/gles3/TextureUploadGLES30.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"
#include "runtime/player/DisplayHooks.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstring>

namespace
{
const GLenum kCompare30[] = {GL_NEVER,   GL_NEVER,   GL_LESS,   GL_EQUAL, GL_LEQUAL,
                             GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// "!!GLES3" texts are GLSL ES 3.00, which needs its version line first; a text
// without any version directive gets it.
GpuProgram* CreateGlsl300Program(const std::string& text, CreateGpuProgramOutput& output)
{
    if (text.find("#version") != std::string::npos)
        return CreateGlslGpuProgram(text, output);
    return CreateGlslGpuProgram("#version 300 es\n" + text, output);
}

GLuint NameOfTexture(TextureID texture)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(texture)));
}
} // namespace

GLenum GLES30CompareFunction(int code)
{
    return code >= 0 && code < 9 ? kCompare30[code] : kCompare30[0];
}

FixedFunctionCachesGLES& GetFixedFunctionCachesGLES30()
{
    static FixedFunctionCachesGLES caches;
    return caches;
}

GfxDeviceGLES30* GetGLES30Device()
{
    GfxDevice* device = RenderThreadGfxDevicePtr();
    return device && device->GetRenderer() == kGfxRendererOpenGLES30 ? static_cast<GfxDeviceGLES30*>(device)
                                                                      : nullptr;
}

GfxDeviceGLES30::GfxDeviceGLES30()
{
    m_World.SetIdentity();
    m_WorldView.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    PrintConsole("Creating OpenGL ES 3.0 graphics device\n");
    InitCommonState();
    // The type code first: the state reset and the support routines find this device
    // through it.
    m_Renderer = kGfxRendererOpenGLES30;
    m_OpenGLConventions = true;
    m_IsThreadable = true;
    InvalidateState();
    m_State.blend = nullptr;
    m_State.stencil = nullptr;
    m_State.raster = nullptr;
    SetBackBufferColorSurface(DummyColorSurfaceGLES30());
    SetBackBufferDepthSurface(DummyDepthSurfaceGLES30());
}

GfxDeviceGLES30::~GfxDeviceGLES30()
{
    ReleaseTransformFeedbackPrograms();
    GetFixedFunctionCachesGLES30().Clear();
    for (auto& current : m_CurrentBuiltinIndices)
        current = &m_DefaultBuiltinIndices;
    m_UniformBuffers.ClearPool();
    m_DynamicVBO.reset();
    m_FramebufferCache.reset();
    ClearImmediateStorage();
    ResetVertexAttribsGLES30();
}

void GfxDeviceGLES30::ClearImmediateStorage()
{
    ImmediateModeGLES30& im = m_State.immediate;
    if (im.quadIndexBuffer)
        DataBufferPoolGLES30::GetPool().ReleaseBuffer(im.quadIndexBuffer);
    im.quadIndexBuffer = nullptr;
    im.vertices.clear();
    im.current = ImmediateVertexGLES30{};
}

void GfxDeviceGLES30::InvalidateState()
{
    m_FogParams.mode = -1;
    for (float& c : m_FogParams.color)
        c = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    DeviceStateGLES30& s = m_State;
    // The two alpha factors keep their shadows: a differing colour factor already
    // forces the call that sets all four.
    s.blending = -1;
    s.srcBlend = s.dstBlend = -1;
    s.blendOp = s.blendOpAlpha = -1;
    s.alphaFunc = 255;
    s.alphaValue = -1.0f;
    s.cullMode = -1;
    s.normalization = -1;
    s.scissorEnabled = -1;
    s.lighting = s.specular = 0;
    s.colorMaterial = 255;
    for (float* c : {s.diffuse, s.ambient, s.specularColor, s.emission, s.ambientLight, s.color})
        std::fill(c, c + 4, -1.0f);
    s.shininess = -1.0f;
    s.offsetFactor = s.offsetUnits = -1000.0f;
    s.colorWriteMask = -1;
    s.stencilRef = -1;
    ResetTextureUnits();
    s.lightCount = 0;
    std::fill(std::begin(s.lightTypes), std::end(s.lightTypes), 1u);
    s.backfaceFlip = s.userBackfaceFlip = 0;
    ApplyFrontFace();
    s.vertexColor = 1;
    s.program = nullptr;
    s.programParams = nullptr;
    s.programValues.clear();
    std::memset(s.viewport, 0, sizeof s.viewport);
    std::memset(s.scissorRect, 0, sizeof s.scissorRect);
    GetGlesSharedState().currentProgram = -1;
    ClearImmediateStorage();
    s.currentFramebuffer = nullptr;
    ResetVertexAttribsGLES30();

    s.matrixDirty = 7;
    DepthStateDesc off;
    off.depthWrite = 0;
    off.depthFunc = kFuncDisabled;
    s.depth = static_cast<const DeviceDepthStateGLES30*>(CreateDepthState(off));
    GL().DepthFunc(GL_NEVER);
    GL().Disable(GL_DEPTH_TEST);
    GL().DepthMask(GL_FALSE);

    struct StartValue
    {
        const char* name;
        float value;
    };
    static const StartValue kStart[] = {
        {"_glesFrontMaterial.emission", 1.0f}, {"_glesFrontMaterial.ambient", 1.0f},
        {"_glesFrontMaterial.diffuse", 1.0f},  {"_glesFrontMaterial.specular", 1.0f},
        {"_glesFrontMaterial.shininess", 1.0f}, {"_glesAlphaTestReference", 0.0f},
        {"_glesFogColor", 0.0f},               {"_glesFogParams", 0.0f},
        {"_glesFFColor", 1.0f},                {"_glesTextureEnvColor0", 0.0f},
        {"_glesTextureEnvColor1", 0.0f},       {"_glesTextureEnvColor2", 0.0f},
        {"_glesTextureEnvColor3", 0.0f},       {"_glesTextureEnvColor4", 0.0f},
        {"_glesTextureEnvColor5", 0.0f},       {"_glesTextureEnvColor6", 0.0f},
        {"_glesTextureEnvColor7", 0.0f},
    };
    for (const StartValue& start : kStart)
    {
        int index = -1;
        if (FindBuiltinVector(start.name, index))
            m_BuiltinParamValues.SetVector(index, start.value, start.value, start.value, start.value);
    }
}

// ---------------------------------------------------------------------------
// State objects

const DeviceBlendState* GfxDeviceGLES30::CreateBlendState(const BlendStateDesc& desc)
{
    return m_State.states.blend.Get(desc, [](const BlendStateDesc& d) {
        auto state = std::make_unique<DeviceBlendStateGLES30>();
        state->sourceState = d;
        return state;
    });
}

const DeviceDepthState* GfxDeviceGLES30::CreateDepthState(const DepthStateDesc& desc)
{
    return m_State.states.depth.Get(desc, [](const DepthStateDesc& d) {
        auto state = std::make_unique<DeviceDepthStateGLES30>();
        state->sourceState = d;
        state->glFunc = GLES30CompareFunction(d.depthFunc);
        return state;
    });
}

const DeviceStencilState* GfxDeviceGLES30::CreateStencilState(const StencilStateDesc& desc)
{
    return m_State.states.stencil.Get(desc, [](const StencilStateDesc& d) {
        auto state = std::make_unique<DeviceStencilStateGLES30>();
        state->sourceState = d;
        state->funcFront = GLES30CompareFunction(d.stencilFuncFront);
        state->failFront = GLESStencilOperation(d.stencilFailOpFront);
        state->zFailFront = GLESStencilOperation(d.stencilZFailOpFront);
        state->passFront = GLESStencilOperation(d.stencilPassOpFront);
        state->funcBack = GLES30CompareFunction(d.stencilFuncBack);
        state->failBack = GLESStencilOperation(d.stencilFailOpBack);
        state->zFailBack = GLESStencilOperation(d.stencilZFailOpBack);
        state->passBack = GLESStencilOperation(d.stencilPassOpBack);
        return state;
    });
}

const DeviceRasterState* GfxDeviceGLES30::CreateRasterState(const RasterStateDesc& desc)
{
    return m_State.states.raster.Get(desc, [](const RasterStateDesc& d) {
        auto state = std::make_unique<DeviceRasterStateGLES30>();
        state->sourceState = d;
        return state;
    });
}

void GfxDeviceGLES30::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    DeviceStateGLES30& s = m_State;
    const auto* blend = static_cast<const DeviceBlendStateGLES30*>(state);
    if (blend == s.blend && alphaRef == s.alphaValue)
        return;
    s.blend = blend;
    if (!blend)
        return;
    const BlendStateDesc& d = blend->sourceState;

    int mask = static_cast<int>(d.renderTargetWriteMask & 15u);
    if (s.currentFramebuffer && s.currentFramebuffer->key.colorCount == 0)
        mask = 0;
    if (mask != s.colorWriteMask)
    {
        GL().ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        s.colorWriteMask = mask;
    }

    if (d.BlendingDisabled())
    {
        if (s.blending != 0)
            GL().Disable(GL_BLEND);
        s.blending = 0;
    }
    else
    {
        const int src = static_cast<int>(GLESBlendFactor(d.srcBlend));
        const int dst = static_cast<int>(GLESBlendFactor(d.dstBlend));
        const int srcA = static_cast<int>(GLESBlendFactor(d.srcBlendAlpha));
        const int dstA = static_cast<int>(GLESBlendFactor(d.dstBlendAlpha));
        const int op = static_cast<int>(GLESBlendEquation(d.blendOp));
        const int opA = static_cast<int>(GLESBlendEquation(d.blendOpAlpha));
        if (src != s.srcBlend || dst != s.dstBlend || srcA != s.srcBlendAlpha || dstA != s.dstBlendAlpha)
        {
            GL().BlendFuncSeparate(static_cast<GLenum>(src), static_cast<GLenum>(dst), static_cast<GLenum>(srcA),
                                   static_cast<GLenum>(dstA));
            s.srcBlend = src;
            s.dstBlend = dst;
            s.srcBlendAlpha = srcA;
            s.dstBlendAlpha = dstA;
        }
        if (op != s.blendOp || opA != s.blendOpAlpha)
        {
            GL().BlendEquationSeparate(static_cast<GLenum>(op), static_cast<GLenum>(opA));
            s.blendOp = op;
            s.blendOpAlpha = opA;
        }
        if (s.blending != 1)
            GL().Enable(GL_BLEND);
        s.blending = 1;
    }

    // Without the QCOM extension the generated programs test alpha; the shadows follow
    // all the same.
    const int alphaTest = d.alphaTest;
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (GetGraphicsCapsGLES().hasAlphaTestQCOM && ext && ext->alphaFuncQCOM &&
        (alphaTest != s.alphaFunc || alphaRef != s.alphaValue))
    {
        if (alphaTest == kFuncDisabled)
            GL().Disable(GL_ALPHA_TEST_QCOM);
        else
        {
            ext->alphaFuncQCOM(GLES30CompareFunction(alphaTest), alphaRef);
            GL().Enable(GL_ALPHA_TEST_QCOM);
        }
    }
    s.alphaFunc = static_cast<uint8_t>(alphaTest);
    s.alphaValue = alphaRef;
}

void GfxDeviceGLES30::SetDepthState(const DeviceDepthState* state)
{
    DeviceStateGLES30& s = m_State;
    const auto* depth = static_cast<const DeviceDepthStateGLES30*>(state);
    if (!depth || depth == s.depth)
        return;
    const DeviceDepthStateGLES30* previous = s.depth;
    s.depth = depth;
    const int previousFunc = previous ? previous->sourceState.depthFunc : -1;
    const int previousWrite = previous ? previous->sourceState.depthWrite : -1;
    if (depth->sourceState.depthFunc != previousFunc)
    {
        if (depth->sourceState.depthFunc == kFuncDisabled)
            GL().Disable(GL_DEPTH_TEST);
        else
        {
            if (previousFunc == kFuncDisabled || previousFunc < 0)
                GL().Enable(GL_DEPTH_TEST);
            GL().DepthFunc(depth->glFunc);
        }
    }
    if (depth->sourceState.depthWrite != previousWrite)
        GL().DepthMask(depth->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES30::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    DeviceStateGLES30& s = m_State;
    const auto* stencil = static_cast<const DeviceStencilStateGLES30*>(state);
    if (stencil == s.stencil && stencilRef == s.stencilRef)
        return;
    s.stencil = stencil;
    if (!stencil)
        return;
    const StencilStateDesc& d = stencil->sourceState;
    if (d.stencilEnable)
        GL().Enable(GL_STENCIL_TEST);
    else
        GL().Disable(GL_STENCIL_TEST);
    if (GetGraphicsCaps().hasTwoSidedStencil)
    {
        GL().StencilFuncSeparate(GL_FRONT, stencil->funcFront, stencilRef, d.readMask);
        GL().StencilOpSeparate(GL_FRONT, stencil->failFront, stencil->zFailFront, stencil->passFront);
        GL().StencilFuncSeparate(GL_BACK, stencil->funcBack, stencilRef, d.readMask);
        GL().StencilOpSeparate(GL_BACK, stencil->failBack, stencil->zFailBack, stencil->passBack);
    }
    else
    {
        GL().StencilFunc(stencil->funcFront, stencilRef, d.readMask);
        GL().StencilOp(stencil->failFront, stencil->zFailFront, stencil->passFront);
    }
    GL().StencilMask(d.writeMask);
    s.stencilRef = stencilRef;
}

void GfxDeviceGLES30::SetRasterState(const DeviceRasterState* state)
{
    DeviceStateGLES30& s = m_State;
    const auto* raster = static_cast<const DeviceRasterStateGLES30*>(state);
    s.raster = raster;
    if (!raster)
        return;
    const RasterStateDesc& d = raster->sourceState;
    if (d.cullMode != s.cullMode)
    {
        switch (d.cullMode)
        {
            case kCullBack:
                GL().CullFace(GL_BACK);
                GL().Enable(GL_CULL_FACE);
                break;
            case kCullFront:
                GL().CullFace(GL_FRONT);
                GL().Enable(GL_CULL_FACE);
                break;
            case kCullOff: GL().Disable(GL_CULL_FACE); break;
            default: break;
        }
        s.cullMode = d.cullMode;
    }
    // The integer bias reaches GL as a float.
    const float units = static_cast<float>(d.depthBias);
    const float slope = d.slopeScaledDepthBias;
    if (slope == s.offsetFactor && units == s.offsetUnits)
        return;
    GL().PolygonOffset(slope, units);
    if (slope == 0.0f && units == 0.0f)
        GL().Disable(GL_POLYGON_OFFSET_FILL);
    else
        GL().Enable(GL_POLYGON_OFFSET_FILL);
    s.offsetFactor = slope;
    s.offsetUnits = units;
}

void GfxDeviceGLES30::ApplyFrontFace()
{
    GL().FrontFace(m_State.backfaceFlip == m_State.userBackfaceFlip ? GL_CW : GL_CCW);
}

void GfxDeviceGLES30::SetNormalizationBackface(int normalizationMode, bool backface)
{
    m_State.normalization = normalizationMode;
    const uint8_t value = backface ? 1 : 0;
    if (value == m_State.backfaceFlip)
        return;
    m_State.backfaceFlip = value;
    ApplyFrontFace();
}

void GfxDeviceGLES30::SetUserBackfaceMode(bool enable)
{
    const uint8_t value = enable ? 1 : 0;
    if (value == m_State.userBackfaceFlip)
        return;
    m_State.userBackfaceFlip = value;
    ApplyFrontFace();
}

// ---------------------------------------------------------------------------
// Clear, viewport and scissor

void GfxDeviceGLES30::Clear(uint32_t flags, const float color[4], float depth, int stencil)
{
    DeviceStateGLES30& s = m_State;
    if (s.currentFramebuffer && s.currentFramebuffer->key.colorCount == 0)
        flags &= ~static_cast<uint32_t>(kClearColor);
    GLbitfield mask = 0;
    if (flags & kClearColor)
    {
        if (s.colorWriteMask != 15)
        {
            GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            s.colorWriteMask = 15;
            s.blend = nullptr; // the next SetBlendState applies its mask again
        }
        GL().ClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearDepth)
    {
        DepthStateDesc clearDepth;
        clearDepth.depthWrite = 1;
        clearDepth.depthFunc = kFuncDisabled;
        s.depth = static_cast<const DeviceDepthStateGLES30*>(CreateDepthState(clearDepth));
        GL().DepthFunc(GL_NEVER);
        GL().Disable(GL_DEPTH_TEST);
        GL().DepthMask(GL_TRUE);
        GL().ClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil)
    {
        s.stencil = nullptr;
        s.stencilRef = -1;
        GL().Disable(GL_STENCIL_TEST);
        GL().StencilMask(255);
        GL().ClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    GL().Clear(mask);
}

void GfxDeviceGLES30::SetViewport(int x, int y, int width, int height)
{
    m_State.viewport[0] = x;
    m_State.viewport[1] = y;
    m_State.viewport[2] = width;
    m_State.viewport[3] = height;
    GL().Viewport(x, y, width, height);
}

void GfxDeviceGLES30::GetViewport(int out[4]) const
{
    std::memcpy(out, m_State.viewport, sizeof m_State.viewport);
}

void GfxDeviceGLES30::SetScissorRect(int x, int y, int width, int height)
{
    if (m_State.scissorEnabled != 1)
        GL().Enable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = 1;
    m_State.scissorRect[0] = x;
    m_State.scissorRect[1] = y;
    m_State.scissorRect[2] = width;
    m_State.scissorRect[3] = height;
    GL().Scissor(x, y, width, height);
}

void GfxDeviceGLES30::DisableScissor()
{
    if (m_State.scissorEnabled != 0)
        GL().Disable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = 0;
}

void GfxDeviceGLES30::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_State.scissorRect, sizeof m_State.scissorRect);
}

// ---------------------------------------------------------------------------
// Textures

void* GfxDeviceGLES30::GetNativeTexturePointer(TextureID texture)
{
    return TextureIdMapFind(texture);
}

void GfxDeviceGLES30::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                      int width, int height, TextureFormat format, int mipCount, uint32_t,
                                      int skipMipLevels, TextureUsageMode, TextureColorSpace colorSpace)
{
    KeepTextureStageCountGLES30 keep(m_State);
    UploadTexture2DGLES30(*this, texture, dim, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0, width, height,
                          static_cast<int>(format), mipCount, skipMipLevels, static_cast<int>(colorSpace));
}

void GfxDeviceGLES30::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                             int x, int y, int width, int height, TextureFormat format,
                                             TextureColorSpace colorSpace)
{
    KeepTextureStageCountGLES30 keep(m_State);
    UploadTextureSubData2DGLES30(*this, texture, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0, mipLevel, x,
                                 y, width, height, static_cast<int>(format), static_cast<int>(colorSpace));
}

void GfxDeviceGLES30::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, uint32_t,
                                        TextureColorSpace colorSpace)
{
    KeepTextureStageCountGLES30 keep(m_State);
    UploadTextureCubeGLES30(*this, texture, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0,
                            faceDataSize > 0 ? static_cast<size_t>(faceDataSize) : 0, size, static_cast<int>(format),
                            mipCount, static_cast<int>(colorSpace));
}

void GfxDeviceGLES30::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                      int depth, TextureFormat format, int mipCount, uint32_t)
{
    KeepTextureStageCountGLES30 keep(m_State);
    UploadTexture3DGLES30(*this, texture, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0, width, height,
                          depth, static_cast<int>(format), mipCount);
}

// ---------------------------------------------------------------------------
// GPU skinning

GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo()
{
    if (!GetGraphicsCapsGLES30().hasTransformFeedbackSkinning)
        return nullptr;
    return new TransformFeedbackSkinningInfo(*this);
}

void GfxDeviceGLES30::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    delete info;
}

void GfxDeviceGLES30::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info)
        info->SkinToDestination(lastThisFrame);
}

void GfxDeviceGLES30::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin,
                                           bool dirty)
{
    if (info)
        info->UpdateSourceData(vertices, skin, dirty);
}

void GfxDeviceGLES30::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float poses[][16])
{
    if (info)
        info->UpdateSourceBones(boneCount, poses);
}

void GfxDeviceGLES30::DeleteTexture(TextureID texture)
{
    const GLuint name = NameOfTexture(texture);
    if (name == 0)
        return;
    UnregisterExternalAllocation(TextureMemoryKey(texture));
    GL().DeleteTextures(1, &name);
    if (GetGraphicsCapsGLES30().emulatorWorkarounds)
    {
        GLuint unused = 0;
        GL().GenTextures(1, &unused);
    }
    const int units = std::min(GetGraphicsCaps().maxTexUnits, 32);
    for (int i = 0; i < units; ++i)
        if (m_State.textures[i].texture == static_cast<int32_t>(name))
            InitTextureStageState(m_State.textures[i]);
    TextureIdMapErase(texture);
}

// ---------------------------------------------------------------------------
// Frames

void GfxDeviceGLES30::BeginFrame()
{
    m_InsideFrame = true;
    // A frame starts from black: the whole back buffer is cleared whatever the viewport.
    FramebufferGLES30* back = m_State.backBufferFramebuffer;
    if (back && m_State.currentFramebuffer != back)
        BindFramebuffer(back);
    if (m_State.scissorEnabled == 1)
        GL().Disable(GL_SCISSOR_TEST);
    GL().Viewport(0, 0, 4096, 4096);
    GL().ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL().ClearStencil(0);
    GL().ClearDepthf(1.0f);
    if (m_State.colorWriteMask != 15)
    {
        // A mask left by the last frame would keep colour out of the clear.
        GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_State.colorWriteMask = 15;
        m_State.blend = nullptr;
    }
    if (!m_State.depth || !m_State.depth->sourceState.depthWrite)
    {
        DepthStateDesc write;
        write.depthWrite = 1;
        write.depthFunc = kFuncDisabled;
        m_State.depth = static_cast<const DeviceDepthStateGLES30*>(CreateDepthState(write));
        GL().DepthFunc(GL_NEVER);
        GL().Disable(GL_DEPTH_TEST);
        GL().DepthMask(GL_TRUE);
    }
    if (!m_State.stencil || m_State.stencil->sourceState.writeMask != 255)
    {
        m_State.stencil = nullptr;
        m_State.stencilRef = -1;
        GL().StencilMask(255);
    }
    GL().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    GL().Viewport(m_State.viewport[0], m_State.viewport[1], m_State.viewport[2], m_State.viewport[3]);
    if (m_State.scissorEnabled == 1)
        GL().Enable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES30::EndFrame()
{
    if (!m_State.currentFramebuffer)
    {
        const GLenum depth = GL_DEPTH_ATTACHMENT;
        GL().InvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    DataBufferPoolGLES30::GetPool().AdvanceFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES30::PresentFrame()
{
    NotifyShellPresentWithStats();
}

bool GfxDeviceGLES30::HandleInvalidState()
{
    const GfxShellHooks& hooks = GetGfxShellHooks();
    if (hooks.queryGLContextLost && hooks.queryGLContextLost())
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES30::AcquireThreadOwnership()
{
    if (GetGfxShellHooks().makeGLContextCurrent)
        GetGfxShellHooks().makeGLContextCurrent();
}

void GfxDeviceGLES30::ReleaseThreadOwnership()
{
    if (GetGfxShellHooks().clearGLContextCurrent)
        GetGfxShellHooks().clearGLContextCurrent();
}

void GfxDeviceGLES30::ReloadResources()
{
    DataBufferPoolGLES30::GetPool().ForgetAll();
    if (DataBufferGLES30*& quads = m_State.immediate.quadIndexBuffer)
    {
        quads->ForgetName();
        delete quads;
        quads = nullptr;
    }
    RecreateAllVBOs();
    ReloadGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTextures);
    GetFixedFunctionCachesGLES30().Clear();
    if (m_FramebufferCache)
        m_FramebufferCache->ForgetAll();
    m_State.backBufferFramebuffer = nullptr;
    InvalidateState();
    // After the state reset: the rebuild binds programs and textures through the device.
    RecreateTransformFeedbackSkinning();
}

// ---------------------------------------------------------------------------
// Creation

GfxDevice* CreateGLES30Device()
{
    const GfxShellHooks& hooks = GetGfxShellHooks();
    if (hooks.prepareGLESRendering && !hooks.prepareGLESRendering(3))
        return nullptr;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return nullptr;
    InitGLES30Caps(GetGraphicsCaps(), GetGraphicsCapsGLES(), GetGraphicsCapsGLES30());
    GetGpuProgramCreators().createGlsl = &CreateGlsl300Program;
    return new GfxDeviceGLES30();
}

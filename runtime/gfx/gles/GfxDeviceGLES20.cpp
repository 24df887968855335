#include "runtime/gfx/gles/GfxDeviceGLES20.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/gles/VBOGLES20.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/vbo/DynamicVBO.h"

#include <EGL/egl.h>

#include <cstring>
#include <memory>

namespace
{
const GLenum kCompare[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL,
                           GL_ALWAYS};
const GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendFactors[] = {GL_ZERO,
                                GL_ONE,
                                GL_DST_COLOR,
                                GL_SRC_COLOR,
                                GL_ONE_MINUS_DST_COLOR,
                                GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_COLOR,
                                GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA,
                                GL_SRC_ALPHA_SATURATE,
                                GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};

template <size_t N>
GLenum Lookup(const GLenum (&table)[N], int code)
{
    return code >= 0 && static_cast<size_t>(code) < N ? table[code] : table[0];
}

} // namespace

GLenum GLESCompareFunction(int code)
{
    return Lookup(kCompare, code);
}
GLenum GLESStencilOperation(int code)
{
    return Lookup(kStencilOps, code);
}
GLenum GLESBlendFactor(int code)
{
    return Lookup(kBlendFactors, code);
}
GLenum GLESBlendEquation(int code)
{
    return Lookup(kBlendOps, code);
}

GfxDeviceGLES20::GfxDeviceGLES20()
{
    std::vector<uint16_t>& quads = m_State.immediate.quadIndices;
    quads.reserve(2048 * 6);
    for (int q = 0; q < 2048; ++q)
    {
        const uint16_t a = static_cast<uint16_t>(4 * q), b = static_cast<uint16_t>(a + 1),
                       c = static_cast<uint16_t>(a + 2), d = static_cast<uint16_t>(a + 3);
        for (uint16_t index : {b, c, a, c, d, a})
            quads.push_back(index);
    }
    m_World.SetIdentity();
    m_WorldView.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    PrintConsole("Creating OpenGLES2.0 graphics device\n");
    // The back buffer's framebuffer is learnt again at this device's first binding,
    // unless the shell registered it.
    ForEachCachedFramebufferGLES(
        [](const RenderTargetSetGLES& set, uint32_t, void*) {
            return set.colors[0] == DummyColorSurfaceGLES() && set.depth == DummyDepthSurfaceGLES();
        },
        nullptr);
    CurrentTargetSetGLES() = DefaultTargetSetGLES();
    BoundTargetSetGLES() = RenderTargetSetGLES{};
    BoundIsCurrentGLES() = false;
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES20;
    m_OpenGLConventions = true;
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // The fixed-function caches hold GL names of this device's context.
    GetFixedFunctionCachesGLES().Clear();
    for (auto& current : m_CurrentBuiltinIndices)
        current = &m_DefaultBuiltinIndices;
    if (m_State.immediate.quadIndexBuffer)
        GL().DeleteBuffers(1, &m_State.immediate.quadIndexBuffer);
    m_DynamicVBO.reset();
    DisableAllVertexArraysGLES20();
}

void GfxDeviceGLES20::InvalidateState()
{
    m_FogParams.mode = -1;
    for (float& c : m_FogParams.color)
        c = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    DeviceStateGLES20& s = m_State;
    s.alphaFunc = 255;
    s.alphaValue = -1.0f;
    s.blending = -1;
    s.srcBlend = s.dstBlend = s.srcBlendAlpha = s.dstBlendAlpha = -1;
    s.blendOp = s.blendOpAlpha = -1;
    s.cullMode = -1;
    s.normalization = -1;
    s.scissorEnabled = -1;
    s.offsetFactor = s.offsetUnits = -1000.0f;
    s.colorWriteMask = -1;
    s.windingFlip = s.backface = 0;
    GL().FrontFace(GL_CW);
    GetGlesSharedState().currentProgram = -1;
    std::memset(s.viewport, 0, sizeof s.viewport);
    std::memset(s.scissorRect, 0, sizeof s.scissorRect);
    s.blend = nullptr;
    s.stencil = nullptr;
    s.raster = nullptr;
    s.stencilRef = -1;

    DepthStateDesc off;
    off.depthWrite = 0;
    off.depthFunc = kFuncDisabled;
    s.depth = static_cast<const DeviceDepthStateGLES20*>(CreateDepthState(off));
    GL().DepthFunc(GL_NEVER);
    GL().Disable(GL_DEPTH_TEST);
    GL().DepthMask(GL_FALSE);

    ResetTextureUnits();
    s.matrixDirty = 7;
    ImmediateModeGLES20& im = s.immediate;
    if (im.quadIndexBuffer)
        GL().DeleteBuffers(1, &im.quadIndexBuffer);
    im.quadIndexBuffer = 0;
    im.vertices.clear();
    im.current = ImmediateVertexGLES20{};
    GetGlesSharedState().primitiveKind = 0;
    if (GetGraphicsCapsGLES().maxAttributes > 0)
        DisableAllVertexArraysGLES20();

    // The fixed-function emulation's built-in values start from white material and
    // colour, no alpha-test reference, no fog and black environment colours.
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

const DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const BlendStateDesc& desc)
{
    return m_State.states.blend.Get(desc, [](const BlendStateDesc& d) {
        auto state = std::make_unique<DeviceBlendStateGLES20>();
        state->sourceState = d;
        return state;
    });
}

const DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const DepthStateDesc& desc)
{
    return m_State.states.depth.Get(desc, [](const DepthStateDesc& d) {
        auto state = std::make_unique<DeviceDepthStateGLES20>();
        state->sourceState = d;
        state->glFunc = GLESCompareFunction(d.depthFunc);
        return state;
    });
}

const DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const StencilStateDesc& desc)
{
    return m_State.states.stencil.Get(desc, [](const StencilStateDesc& d) {
        auto state = std::make_unique<DeviceStencilStateGLES20>();
        state->sourceState = d;
        state->funcFront = GLESCompareFunction(d.stencilFuncFront);
        state->failFront = GLESStencilOperation(d.stencilFailOpFront);
        state->zFailFront = GLESStencilOperation(d.stencilZFailOpFront);
        state->passFront = GLESStencilOperation(d.stencilPassOpFront);
        state->funcBack = GLESCompareFunction(d.stencilFuncBack);
        state->failBack = GLESStencilOperation(d.stencilFailOpBack);
        state->zFailBack = GLESStencilOperation(d.stencilZFailOpBack);
        state->passBack = GLESStencilOperation(d.stencilPassOpBack);
        return state;
    });
}

const DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const RasterStateDesc& desc)
{
    return m_State.states.raster.Get(desc, [](const RasterStateDesc& d) {
        auto state = std::make_unique<DeviceRasterStateGLES20>();
        state->sourceState = d;
        return state;
    });
}

void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    DeviceStateGLES20& s = m_State;
    const auto* blend = static_cast<const DeviceBlendStateGLES20*>(state);
    if (blend == s.blend && alphaRef == s.alphaValue)
        return;
    s.blend = blend;
    if (!blend)
        return;
    const BlendStateDesc& d = blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();

    int src = static_cast<int>(GLESBlendFactor(d.srcBlend));
    int dst = static_cast<int>(GLESBlendFactor(d.dstBlend));
    int srcA = static_cast<int>(GLESBlendFactor(d.srcBlendAlpha));
    int dstA = static_cast<int>(GLESBlendFactor(d.dstBlendAlpha));
    int op = static_cast<int>(GLESBlendEquation(d.blendOp));
    int opA = static_cast<int>(GLESBlendEquation(d.blendOpAlpha));
    bool blending = !d.BlendingDisabled();

    int mask = 0;
    if (CurrentTargetTakesColor())
    {
        mask = static_cast<int>(d.renderTargetWriteMask & 15u);
        if (gles.emulateZeroColorMask && mask == 0)
        {
            mask = 15;
            blending = true;
            src = srcA = GL_ZERO;
            dst = dstA = GL_ONE;
            op = opA = GL_FUNC_ADD;
        }
        // A partial mask with blending on a multi-sampled target needs the whole mask
        // on some drivers; without render surfaces there is no multi-sampled target yet.
    }
    if (mask != s.colorWriteMask)
    {
        GL().ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        s.colorWriteMask = mask;
    }

    if (blending)
    {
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
            const bool minMax = op == GL_MIN_EXT || op == GL_MAX_EXT || opA == GL_MIN_EXT || opA == GL_MAX_EXT;
            if (!minMax || caps.hasBlendMinMax)
            {
                GL().BlendEquationSeparate(static_cast<GLenum>(op), static_cast<GLenum>(opA));
                s.blendOp = op;
                s.blendOpAlpha = opA;
            }
        }
        if (s.blending != 1)
        {
            GL().Enable(GL_BLEND);
            s.blending = 1;
        }
    }
    else if (s.blending != 0)
    {
        GL().Disable(GL_BLEND);
        s.blending = 0;
    }

    int alphaTest = d.alphaTest;
    if (alphaTest == kFuncGreater && gles.alphaTestGreaterZeroIsNoop && static_cast<double>(alphaRef) <= 0.01)
        alphaTest = kFuncDisabled;
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (gles.hasAlphaTestQCOM && ext && ext->alphaFuncQCOM &&
        (alphaTest != s.alphaFunc || alphaRef != s.alphaValue))
    {
        if (alphaTest != kFuncDisabled)
        {
            ext->alphaFuncQCOM(GLESCompareFunction(alphaTest), alphaRef);
            GL().Enable(GL_ALPHA_TEST_QCOM);
        }
        else
        {
            GL().Disable(GL_ALPHA_TEST_QCOM);
        }
    }
    s.alphaFunc = alphaTest;
    s.alphaValue = alphaRef;
}

void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    DeviceStateGLES20& s = m_State;
    const auto* raster = static_cast<const DeviceRasterStateGLES20*>(state);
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
    const float units = static_cast<float>(d.depthBias);
    if (d.slopeScaledDepthBias == s.offsetFactor && units == s.offsetUnits)
        return;
    GL().PolygonOffset(d.slopeScaledDepthBias, units);
    if (d.slopeScaledDepthBias == 0.0f && units == 0.0f)
        GL().Disable(GL_POLYGON_OFFSET_FILL);
    else
        GL().Enable(GL_POLYGON_OFFSET_FILL);
    s.offsetFactor = d.slopeScaledDepthBias;
    s.offsetUnits = units;
}

void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* state)
{
    DeviceStateGLES20& s = m_State;
    const auto* depth = static_cast<const DeviceDepthStateGLES20*>(state);
    if (!depth || depth == s.depth)
        return;
    const DeviceDepthStateGLES20* previous = s.depth;
    const int previousFunc = previous ? previous->sourceState.depthFunc : -1;
    const int previousWrite = previous ? previous->sourceState.depthWrite : -1;
    if (depth->sourceState.depthFunc != previousFunc)
    {
        if (depth->sourceState.depthFunc != kFuncDisabled)
        {
            if (previousFunc == kFuncDisabled || previousFunc < 0)
                GL().Enable(GL_DEPTH_TEST);
            GL().DepthFunc(depth->glFunc);
        }
        else
        {
            GL().Disable(GL_DEPTH_TEST);
        }
    }
    if (depth->sourceState.depthWrite != previousWrite)
        GL().DepthMask(depth->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
    s.depth = depth;
}

void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    DeviceStateGLES20& s = m_State;
    const auto* stencil = static_cast<const DeviceStencilStateGLES20*>(state);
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

void GfxDeviceGLES20::Clear(uint32_t flags, const float color[4], float depth, int stencil)
{
    BindPendingTargets();
    DeviceStateGLES20& s = m_State;
    GLbitfield mask = 0;
    if ((flags & kClearColor) && CurrentTargetTakesColor())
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
        s.depth = static_cast<const DeviceDepthStateGLES20*>(CreateDepthState(clearDepth));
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

void GfxDeviceGLES20::ApplyFrontFace()
{
    GL().FrontFace(GetFrontFace());
}

void GfxDeviceGLES20::SetWindingFlip(bool flip)
{
    const uint8_t value = flip ? 1 : 0;
    if (value == m_State.windingFlip)
        return;
    m_State.windingFlip = value;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetNormalizationBackface(int normalizationMode, bool backface)
{
    m_State.normalization = normalizationMode;
    const uint8_t value = backface ? 1 : 0;
    if (value == m_State.backface)
        return;
    m_State.backface = value;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    m_State.viewport[0] = x;
    m_State.viewport[1] = y;
    m_State.viewport[2] = width;
    m_State.viewport[3] = height;
    GL().Viewport(x, y, width, height);
}

void GfxDeviceGLES20::GetViewport(int out[4]) const
{
    std::memcpy(out, m_State.viewport, sizeof m_State.viewport);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    m_State.scissorRect[0] = x;
    m_State.scissorRect[1] = y;
    m_State.scissorRect[2] = width;
    m_State.scissorRect[3] = height;
    GL().Scissor(x, y, width, height);
    if (m_State.scissorEnabled != 1)
        GL().Enable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = 1;
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_State.scissorEnabled != 0)
        GL().Disable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = 0;
}

void GfxDeviceGLES20::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_State.scissorRect, sizeof m_State.scissorRect);
}

GfxDevice* CreateGLES20Device()
{
    // The shell prepares its main display and makes its OpenGL ES context current.
    const GfxShellHooks& hooks = GetGfxShellHooks();
    if (hooks.prepareGLESRendering && !hooks.prepareGLESRendering(2))
        return nullptr;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return nullptr;
    InitGLES20Caps(GetGraphicsCaps(), GetGraphicsCapsGLES());
    GetGpuProgramCreators().createGlsl = &CreateGlslGpuProgram;
    return new GfxDeviceGLES20();
}


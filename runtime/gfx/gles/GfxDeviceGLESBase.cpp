#include "runtime/gfx/gles/GfxDeviceGLESBase.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"

#include <cstring>
#include <memory>

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ResetFogAndBuiltinValues()
{
    m_FogParams.mode = -1;
    for (float& c : m_FogParams.color)
        c = -1.0f;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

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

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ForceDepthWithoutTest(bool write)
{
    DepthStateDesc desc;
    desc.depthWrite = write ? 1 : 0;
    desc.depthFunc = kFuncDisabled;
    m_State.depth = static_cast<const DeviceDepthStateGLES*>(CreateDepthState(desc));
    GL().DepthFunc(GL_NEVER);
    GL().Disable(GL_DEPTH_TEST);
    GL().DepthMask(write ? GL_TRUE : GL_FALSE);
}

// ---------------------------------------------------------------------------
// State objects

template <class Device, class State>
const DeviceBlendState* GfxDeviceGLESBase<Device, State>::CreateBlendState(const BlendStateDesc& desc)
{
    return m_State.states.blend.Get(desc, [](const BlendStateDesc& d) {
        auto state = std::make_unique<DeviceBlendStateGLES>();
        state->sourceState = d;
        return state;
    });
}

template <class Device, class State>
const DeviceDepthState* GfxDeviceGLESBase<Device, State>::CreateDepthState(const DepthStateDesc& desc)
{
    return m_State.states.depth.Get(desc, [](const DepthStateDesc& d) {
        auto state = std::make_unique<DeviceDepthStateGLES>();
        state->sourceState = d;
        state->glFunc = Device::CompareFunction(d.depthFunc);
        return state;
    });
}

template <class Device, class State>
const DeviceStencilState* GfxDeviceGLESBase<Device, State>::CreateStencilState(const StencilStateDesc& desc)
{
    return m_State.states.stencil.Get(desc, [](const StencilStateDesc& d) {
        auto state = std::make_unique<DeviceStencilStateGLES>();
        state->sourceState = d;
        state->funcFront = Device::CompareFunction(d.stencilFuncFront);
        state->failFront = GLESStencilOperation(d.stencilFailOpFront);
        state->zFailFront = GLESStencilOperation(d.stencilZFailOpFront);
        state->passFront = GLESStencilOperation(d.stencilPassOpFront);
        state->funcBack = Device::CompareFunction(d.stencilFuncBack);
        state->failBack = GLESStencilOperation(d.stencilFailOpBack);
        state->zFailBack = GLESStencilOperation(d.stencilZFailOpBack);
        state->passBack = GLESStencilOperation(d.stencilPassOpBack);
        return state;
    });
}

template <class Device, class State>
const DeviceRasterState* GfxDeviceGLESBase<Device, State>::CreateRasterState(const RasterStateDesc& desc)
{
    return m_State.states.raster.Get(desc, [](const RasterStateDesc& d) {
        auto state = std::make_unique<DeviceRasterStateGLES>();
        state->sourceState = d;
        return state;
    });
}

// ---------------------------------------------------------------------------
// State-setting calls

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    State& s = m_State;
    const auto* blend = static_cast<const DeviceBlendStateGLES*>(state);
    if (blend == s.blend && alphaRef == s.alphaValue)
        return;
    s.blend = blend;
    if (!blend)
        return;
    const BlendStateDesc& d = blend->sourceState;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();

    int src = static_cast<int>(GLESBlendFactor(d.srcBlend));
    int dst = static_cast<int>(GLESBlendFactor(d.dstBlend));
    int srcA = static_cast<int>(GLESBlendFactor(d.srcBlendAlpha));
    int dstA = static_cast<int>(GLESBlendFactor(d.dstBlendAlpha));
    int op = static_cast<int>(GLESBlendEquation(d.blendOp));
    int opA = static_cast<int>(GLESBlendEquation(d.blendOpAlpha));
    bool blending = !d.BlendingDisabled();

    int mask = 0;
    if (Self().CurrentTargetTakesColor())
    {
        mask = static_cast<int>(d.renderTargetWriteMask & 15u);
        if (Device::kEmulatesZeroColorMask && gles.emulateZeroColorMask && mask == 0)
        {
            mask = 15;
            blending = true;
            src = srcA = GL_ZERO;
            dst = dstA = GL_ONE;
            op = opA = GL_FUNC_ADD;
        }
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
            if (!Device::kChecksBlendMinMax || !minMax || GetGraphicsCaps().hasBlendMinMax)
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

    // Without the QCOM extension the generated programs test alpha; the shadows follow
    // all the same.
    int alphaTest = d.alphaTest;
    if (Device::kAlphaGreaterZeroMayBeOff && alphaTest == kFuncGreater && gles.alphaTestGreaterZeroIsNoop &&
        static_cast<double>(alphaRef) <= 0.01)
        alphaTest = kFuncDisabled;
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (gles.hasAlphaTestQCOM && ext && ext->alphaFuncQCOM && (alphaTest != s.alphaFunc || alphaRef != s.alphaValue))
    {
        if (alphaTest != kFuncDisabled)
        {
            ext->alphaFuncQCOM(Device::CompareFunction(alphaTest), alphaRef);
            GL().Enable(GL_ALPHA_TEST_QCOM);
        }
        else
        {
            GL().Disable(GL_ALPHA_TEST_QCOM);
        }
    }
    s.alphaFunc = static_cast<decltype(s.alphaFunc)>(alphaTest);
    s.alphaValue = alphaRef;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetRasterState(const DeviceRasterState* state)
{
    DeviceStateGLES& s = m_State;
    const auto* raster = static_cast<const DeviceRasterStateGLES*>(state);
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

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetDepthState(const DeviceDepthState* state)
{
    DeviceStateGLES& s = m_State;
    const auto* depth = static_cast<const DeviceDepthStateGLES*>(state);
    if (!depth || depth == s.depth)
        return;
    const DeviceDepthStateGLES* previous = s.depth;
    s.depth = depth;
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
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    DeviceStateGLES& s = m_State;
    const auto* stencil = static_cast<const DeviceStencilStateGLES*>(state);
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

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ApplyFrontFace()
{
    GL().FrontFace(GetFrontFace());
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetWindingFlip(bool flip)
{
    const uint8_t value = flip ? 1 : 0;
    if (value == m_State.windingFlip)
        return;
    m_State.windingFlip = value;
    ApplyFrontFace();
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetNormalizationBackface(int normalizationMode, bool backface)
{
    m_State.normalization = normalizationMode;
    const uint8_t value = backface ? 1 : 0;
    if (value == m_State.backface)
        return;
    m_State.backface = value;
    ApplyFrontFace();
}

// ---------------------------------------------------------------------------
// Clear, viewport and scissor

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::Clear(uint32_t flags, const float color[4], float depth, int stencil)
{
    Self().PrepareClearTarget();
    DeviceStateGLES& s = m_State;
    GLbitfield mask = 0;
    if ((flags & kClearColor) && Self().CurrentTargetTakesColor())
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
        ForceDepthWithoutTest(true);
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

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetViewport(int x, int y, int width, int height)
{
    m_State.viewport[0] = x;
    m_State.viewport[1] = y;
    m_State.viewport[2] = width;
    m_State.viewport[3] = height;
    GL().Viewport(x, y, width, height);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::GetViewport(int out[4]) const
{
    std::memcpy(out, m_State.viewport, sizeof m_State.viewport);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetScissorRect(int x, int y, int width, int height)
{
    const bool enable = m_State.scissorEnabled != 1;
    if (enable && Device::kScissorEnableFirst)
        GL().Enable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = 1;
    m_State.scissorRect[0] = x;
    m_State.scissorRect[1] = y;
    m_State.scissorRect[2] = width;
    m_State.scissorRect[3] = height;
    GL().Scissor(x, y, width, height);
    if (enable && !Device::kScissorEnableFirst)
        GL().Enable(GL_SCISSOR_TEST);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::DisableScissor()
{
    if (m_State.scissorEnabled != 0)
        GL().Disable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = 0;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_State.scissorRect, sizeof m_State.scissorRect);
}

template class GfxDeviceGLESBase<GfxDeviceGLES20, DeviceStateGLES20>;
template class GfxDeviceGLESBase<GfxDeviceGLES30, DeviceStateGLES30>;

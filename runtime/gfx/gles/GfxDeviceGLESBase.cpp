/*
 * Holds the OpenGL ES device logic shared by the GLES20 and GLES30 devices, turning state objects,
 * matrices, texture stages and programs into GL calls; where the two differ, it goes through
 * Self() or compile-time Device::k flags. The setters record in m_State what GL was last told, and
 * several skip calls that would change nothing, so a GL call made around them must also reset its
 * shadow. Matrices, material and fog are only stored when set; PrepareBuiltinValues derives shader
 * values from them. ApplyProgramForDraw then applies the current program, or a generated
 * fixed-function one when none is set, and uploads the matrices.
 */
#include "runtime/gfx/gles/GfxDeviceGLESBase.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/ImmediateBatch.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/player/DisplayHooks.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{
int VectorIndex(const char* name)
{
    // Starts at -1 so that a name the lookup does not fill in stays recognisable; SetVector skips
    // negative indices.
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

// Caches the built-in value indices by name, so the per-draw code works with integers instead of
// repeating string lookups. The matrix index needs the constructor because it comes from a
// different lookup than the vectors.
struct FixedFunctionVectors
{
    int emission = VectorIndex("_glesFrontMaterial.emission");
    int ambient = VectorIndex("_glesFrontMaterial.ambient");
    int diffuse = VectorIndex("_glesFrontMaterial.diffuse");
    int specular = VectorIndex("_glesFrontMaterial.specular");
    int shininess = VectorIndex("_glesFrontMaterial.shininess");
    int alphaRef = VectorIndex("_glesAlphaTestReference");
    int fogColor = VectorIndex("_glesFogColor");
    int fogParams = VectorIndex("_glesFogParams");
    int ffColor = VectorIndex("_glesFFColor");
    int envColor0 = VectorIndex("_glesTextureEnvColor0");
    int lightModelAmbient = VectorIndex("glstate_lightmodel_ambient");
    int matrixVP = -1;
    FixedFunctionVectors() { FindBuiltinMatrixParam("vanta_MatrixVP", matrixVP); }
};
const FixedFunctionVectors& Vectors()
{
    // Built on the first call rather than at program start, and the language guarantees that this
    // happens once even if several threads arrive together.
    static const FixedFunctionVectors vectors;
    return vectors;
}

// Writes a built-in vector only when its index was found, so callers can pass a cached index
// without checking it.
void SetVector(BuiltinShaderParamValues& values, int index, const float v[4])
{
    if (index >= 0)
        values.SetVector(index, v[0], v[1], v[2], v[3]);
}

// Scales the rotation and scale part of a matrix and leaves the translation and the bottom row as
// they are. UploadBuiltinMatrices uses it when normalization mode 1 is set.
Matrix4x4f ScaledUpper3x3(const Matrix4x4f& m, float scale)
{
    Matrix4x4f out = m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) *= scale;
    return out;
}

Matrix4x4f Transposed(const Matrix4x4f& m)
{
    Matrix4x4f out = m;
    out.Transpose();
    return out;
}

// A singular matrix, such as a world matrix with a zero scale on one axis, has no inverse; the
// identity is returned then, so shaders get finite values.
Matrix4x4f Inverted(const Matrix4x4f& m)
{
    Matrix4x4f out;
    if (!Matrix4x4f::Invert(m, out))
        out.SetIdentity();
    return out;
}
} // namespace

// Gives the shell a chance to set up rendering for the requested version. A missing hook counts as
// success and a hook that returns false ends the attempt. Either way a context must be current on
// the calling thread at the end, because EGL tracks the current context per thread.
bool PrepareShellContextGLES(int version)
{
    const GfxShellHooks& hooks = GetGfxShellHooks();
    if (hooks.prepareGLESRendering && !hooks.prepareGLESRendering(version))
        return false;
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// Puts fog and the built-in vectors at known starting values. The fog mode becomes -1, which
// PrepareBuiltinValues treats as no fog to send because it only acts on modes above 0.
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
    // These values matter to shaders that read a vector nobody has set yet: PrepareBuiltinValues
    // writes the material only while lighting is on, so until then the material vectors keep the
    // 1.0 given here.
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
        // All four components get the same number, and names the lookup does not know are skipped.
        if (FindBuiltinVector(start.name, index))
            m_BuiltinParamValues.SetVector(index, start.value, start.value, start.value, start.value);
    }
}

// Turns the depth test off and sets the depth mask, keeping the shadow in step. Clear relies on it
// because glClear writes depth only where the depth mask allows it.
template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ForceDepthWithoutTest(bool write)
{
    DepthStateDesc desc;
    desc.depthWrite = write ? 1 : 0;
    desc.depthFunc = kFuncDisabled;
    // Recording a real state with a disabled function, rather than null, lets the next
    // SetDepthState work out the difference: any state with an active function sees kFuncDisabled
    // as the previous one and enables the test again.
    m_State.depth = static_cast<const DeviceDepthStateGLES*>(CreateDepthState(desc));
    GL().DepthFunc(GL_NEVER);
    GL().Disable(GL_DEPTH_TEST);
    m_State.depthTestOn = 0;
    GL().DepthMask(write ? GL_TRUE : GL_FALSE);
}

// ---------------------------------------------------------------------------
// State objects

template <class Device, class State>
const DeviceBlendState* GfxDeviceGLESBase<Device, State>::CreateBlendState(const BlendStateDesc& desc)
{
    // Looks the description up in the blend cache and supplies a builder for a new entry. The
    // setters compare state pointers to detect a repeat, so states should come from these Create
    // calls. Blend factors are not translated here; SetBlendState does that when it applies the
    // state.
    return m_State.states.blend.Get(desc, [](const BlendStateDesc& d) {
        auto state = std::make_unique<DeviceBlendStateGLES>();
        state->sourceState = d;
        return state;
    });
}

template <class Device, class State>
const DeviceDepthState* GfxDeviceGLESBase<Device, State>::CreateDepthState(const DepthStateDesc& desc)
{
    // The GL compare function is worked out once and kept in glFunc, which SetDepthState passes to
    // GL and ApplyDepthTestForDraw uses to tell whether a test can fail.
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
    // Both faces are translated up front. SetStencilState uses the back values only when the
    // hardware has two-sided stencil; otherwise the front ones serve both faces.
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
    // Applies colour mask, blending and alpha test, each compared with its own shadow. The whole
    // call is skipped only when both the state and the reference value are unchanged, so code that
    // alters one of these GL settings directly must clear s.blend, as Clear does.
    State& s = m_State;
    const auto* blend = static_cast<const DeviceBlendStateGLES*>(state);
    if (blend == s.blend && alphaRef == s.alphaValue)
        return;
    s.blend = blend;
    // A null state is recorded but sends nothing to GL, and the old reference value stays. The
    // next real state differs from null, so it is not skipped.
    if (!blend)
        return;
    const BlendStateDesc& d = blend->sourceState;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();

    bool blending = !d.BlendingDisabled();
    // An emulated zero colour mask writes every channel through a blend that keeps the
    // target as it is.
    bool keepTarget = false;
    // A target that takes no colour gets a mask of 0, whatever the state asks for.
    int mask = 0;
    if (Self().CurrentTargetTakesColor())
    {
        mask = static_cast<int>(d.renderTargetWriteMask & 15u);
        if (Device::kEmulatesZeroColorMask && gles.emulateZeroColorMask && mask == 0)
        {
            // Source factor zero and destination factor one with an add equation give 0 * source +
            // 1 * target, so the pixels keep their value although all channels are written.
            mask = 15;
            blending = true;
            keepTarget = true;
        }
        // Drivers that mishandle a partial mask on a blended multi-sampled target write
        // every channel there.
        if constexpr (requires(const Device& d) { d.CurrentColorTargetIsMultisampled(); })
            if (mask != 0 && mask != 15 && blending && gles.buggyColorMaskWithMSAA &&
                Self().CurrentColorTargetIsMultisampled())
                mask = 15;
    }
    if (mask != s.colorWriteMask)
    {
        // Bit 8 is red, 4 green, 2 blue and 1 alpha, so a mask of 14 writes colour but leaves
        // alpha alone.
        GL().ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        s.colorWriteMask = mask;
    }

    if (blending)
    {
        const int src = keepTarget ? GL_ZERO : static_cast<int>(GLESBlendFactor(d.srcBlend));
        const int dst = keepTarget ? GL_ONE : static_cast<int>(GLESBlendFactor(d.dstBlend));
        const int srcA = keepTarget ? GL_ZERO : static_cast<int>(GLESBlendFactor(d.srcBlendAlpha));
        const int dstA = keepTarget ? GL_ONE : static_cast<int>(GLESBlendFactor(d.dstBlendAlpha));
        const int op = keepTarget ? GL_FUNC_ADD : static_cast<int>(GLESBlendEquation(d.blendOp));
        const int opA = keepTarget ? GL_FUNC_ADD : static_cast<int>(GLESBlendEquation(d.blendOpAlpha));
        // Factors and equations are only compared while blending is on. With blending off, GL
        // keeps its old ones and the shadows still describe them, so turning blending back on
        // sends only what differs.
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
            // On a device that checks for min/max support, an unsupported min or max equation is
            // not sent and the shadows are left alone, so they keep matching the equation GL
            // really has.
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
    // With a greater-than test and a reference near zero, a device that allows it treats the test
    // as off. The comparison is made in double: 0.01f widens to about 0.0099999998, so a reference
    // of 0.01f still counts as near zero.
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
    // Stored even when the QCOM call was not made, after the comparison above that needs the old
    // values. PrepareBuiltinValues passes alphaValue on to the shaders.
    s.alphaFunc = Device::kAlphaFuncAsByte ? static_cast<uint8_t>(alphaTest) : alphaTest;
    s.alphaValue = alphaRef;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetRasterState(const DeviceRasterState* state)
{
    // Applies culling and polygon offset, comparing values rather than the state pointer, so two
    // different raster states with equal settings cause no GL calls. A null state is recorded and
    // leaves GL as it is.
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
                // The face is chosen before culling is enabled. Turning culling off leaves the
                // chosen face in GL, which does no harm because both enabling cases set it again.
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
    if (d.slopeScaledDepthBias == s.offsetFactor && units == s.offsetUnits)
        return;
    GL().PolygonOffset(d.slopeScaledDepthBias, units);
    // Polygon offset is switched off only when both parts are zero; a slope factor of 0 with a
    // bias of -1 still needs it enabled.
    if (d.slopeScaledDepthBias == 0.0f && units == 0.0f)
        GL().Disable(GL_POLYGON_OFFSET_FILL);
    else
        GL().Enable(GL_POLYGON_OFFSET_FILL);
    s.offsetFactor = d.slopeScaledDepthBias;
    s.offsetUnits = units;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetDepthState(const DeviceDepthState* state)
{
    // Sends only the parts that differ from the previous state. Unlike the blend and stencil
    // setters, a null state is ignored here and the current one stays in force.
    DeviceStateGLES& s = m_State;
    const auto* depth = static_cast<const DeviceDepthStateGLES*>(state);
    if (!depth || depth == s.depth)
        return;
    const DeviceDepthStateGLES* previous = s.depth;
    s.depth = depth;
    // With no previous state both values become -1, which matches no real setting, so the function
    // and the write mask are both sent.
    const int previousFunc = previous ? previous->sourceState.depthFunc : -1;
    const int previousWrite = previous ? previous->sourceState.depthWrite : -1;
    if (depth->sourceState.depthFunc != previousFunc)
    {
        if (depth->sourceState.depthFunc != kFuncDisabled)
        {
            // Going from one active function to another does not enable the test here. If
            // ApplyDepthTestForDraw had switched it off as needless, depthTestOn is still 0, and
            // its next call turns the test on again if the new state needs it.
            if (previousFunc == kFuncDisabled || previousFunc < 0)
            {
                GL().Enable(GL_DEPTH_TEST);
                s.depthTestOn = 1;
            }
            GL().DepthFunc(depth->glFunc);
        }
        else
        {
            GL().Disable(GL_DEPTH_TEST);
            s.depthTestOn = 0;
        }
    }
    if (depth->sourceState.depthWrite != previousWrite)
        GL().DepthMask(depth->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // A change of state or reference sends the full stencil setup again, without comparing single
    // values. Null is only recorded.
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
        // Without two-sided stencil the front settings apply to both faces, and the back settings
        // of the state have no effect.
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
    // The winding direction in GL comes from GetFrontFace, so it has to be sent again whenever
    // this flag or the backface flag changes.
    const uint8_t value = flip ? 1 : 0;
    if (value == m_State.windingFlip)
        return;
    m_State.windingFlip = value;
    ApplyFrontFace();
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetNormalizationBackface(int normalizationMode, bool backface)
{
    // Stored before the early return, because the mode can change while the backface flag stays
    // the same. The mode needs no GL call; UploadBuiltinMatrices reads it.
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
    // Clears the requested buffers. GL applies the colour, depth and stencil write masks to a
    // clear, so each requested buffer has its mask opened first, and the matching shadow is reset
    // so that the next setter restores the real state. The target is prepared first, since its
    // size and whether it takes colour are asked for afterwards.
    Self().PrepareClearTarget();
    DeviceStateGLES& s = m_State;
    // A clear ignores the viewport: it writes the whole target, or the scissor's part of it.
    int width = 0, height = 0;
    Self().CurrentTargetSize(width, height);
    const int64_t target = static_cast<int64_t>(width) * height;
    int64_t pixels = target;
    if (s.scissorEnabled == 1)
    {
        // Clips the scissor to the target to count the pixels really cleared. A scissor at x -10,
        // 50 wide and 20 high, on a 100 by 100 target starting at y 0, runs from 0 to 40 and gives
        // 800 pixels. A rectangle fully outside gives 0.
        const int x0 = std::max(s.scissorRect[0], 0), y0 = std::max(s.scissorRect[1], 0);
        const int x1 = std::min(s.scissorRect[0] + s.scissorRect[2], width);
        const int y1 = std::min(s.scissorRect[1] + s.scissorRect[3], height);
        pixels = x1 > x0 && y1 > y0 ? static_cast<int64_t>(x1 - x0) * (y1 - y0) : 0;
    }
    // Every pixel of the target: the scissor off, or on over all of it (a camera's
    // clear of the whole screen); with GL's scissor unknown (after InvalidateState) a
    // clear may be partial.
    const bool whole = target > 0 && pixels == target && s.scissorEnabled != -1;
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
        // This also replaces the current depth state, so the caller's own state is applied again
        // by the next SetDepthState, even if it is the one used before the clear.
        ForceDepthWithoutTest(true);
        GL().ClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil)
    {
        // Dropping both the state and the reference keeps the next SetStencilState with a real
        // state from being skipped as a repeat; the test was just disabled and the write mask
        // opened.
        s.stencil = nullptr;
        s.stencilRef = -1;
        GL().Disable(GL_STENCIL_TEST);
        GL().StencilMask(255);
        GL().ClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    GL().Clear(mask);
    if (mask != 0)
    {
        m_Stats.AddClear(pixels, target);
        // Remembers whether the depth buffer holds nothing but the far value 1.0. A partial clear,
        // or one to another value, ends that, while a clear without depth leaves the flag as it
        // was.
        if (mask & GL_DEPTH_BUFFER_BIT)
            s.depthClearOnly = depth == 1.0f && whole;
    }
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ApplyDepthTestForDraw()
{
    // Switches the depth test off for draws where it cannot reject anything. After a full clear to
    // 1.0, less-or-equal passes for every fragment, since GL keeps depth within 0 to 1. The saving
    // ends with the first state that writes depth.
    DeviceStateGLES& s = m_State;
    const DeviceDepthStateGLES* depth = s.depth;
    if (!depth)
    {
        // With no known state, what a draw does to the depth buffer is unknown too, so the buffer
        // can no longer be assumed to be freshly cleared.
        s.depthClearOnly = false;
        return;
    }
    const bool tested = depth->sourceState.depthFunc != kFuncDisabled;
    // GL writes no depth while the test is disabled, whatever the mask says. That is why a writing
    // state must keep the test on even when it cannot fail.
    const bool writes = tested && depth->sourceState.depthWrite;
    const bool cannotFail = s.depthClearOnly && (depth->glFunc == GL_LEQUAL || depth->glFunc == GL_ALWAYS);
    const int on = tested && !(cannotFail && !writes) ? 1 : 0;
    if (on != s.depthTestOn)
    {
        if (on)
            GL().Enable(GL_DEPTH_TEST);
        else
            GL().Disable(GL_DEPTH_TEST);
        s.depthTestOn = on;
    }
    if (writes)
        s.depthClearOnly = false;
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
    // A shadow of -1 means GL's setting is unknown, and it counts as not enabled, so the enable
    // call is sent. Whether it goes before or after the rectangle depends on the device.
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
    // The unknown value -1 also leads to a call here; only a known 0 skips it. The stored
    // rectangle stays and can still be read with GetScissorRect.
    if (m_State.scissorEnabled != 0)
        GL().Disable(GL_SCISSOR_TEST);
    m_State.scissorEnabled = 0;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_State.scissorRect, sizeof m_State.scissorRect);
}

// ---------------------------------------------------------------------------
// Transforms and fixed-function values

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetWorldMatrix(const float m[16])
{
    // Sets bit 1 of matrixDirty. PrepareBuiltinValues recomputes the world-view matrix when bit 1
    // or 2 is set.
    std::memcpy(m_World.m_Data, m, sizeof m_World.m_Data);
    m_State.matrixDirty |= 1;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetViewMatrix(const float m[16])
{
    // Stores the view, updates the combined view-projection value and resets the world matrix.
    // Callers therefore set the projection first, then the view, then the world: the product uses
    // the projection stored at this moment, and a world matrix set earlier is lost.
    std::memcpy(m_View.m_Data, m, sizeof m_View.m_Data);
    m_State.matrixDirty |= 3;
    m_BuiltinParamValues.SetMatrix(kBuiltinMatView, m);
    Matrix4x4f viewProjection;
    const Matrix4x4f projection(m_BuiltinParamValues.GetMatrix(kBuiltinMatProjection));
    MultiplyMatrices4x4(&projection, &m_View, &viewProjection);
    if (Vectors().matrixVP >= 0)
        m_BuiltinParamValues.SetMatrix(Vectors().matrixVP, viewProjection.GetPtr());
    m_World.SetIdentity();
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetProjectionMatrix(const float m[16])
{
    // Does not touch the combined view-projection value, which SetViewMatrix computes. Bit 4 is
    // separate from the world-view bits because that matrix does not depend on the projection.
    std::memcpy(m_Projection.m_Data, m, sizeof m_Projection.m_Data);
    m_BuiltinParamValues.SetMatrix(kBuiltinMatProjection, m);
    m_State.matrixDirty |= 4;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetMaterial(const float ambient[4], const float diffuse[4],
                                                   const float specular[4], const float emissive[4], float shininess)
{
    // Only diffuse keeps its alpha; the other three colours get an alpha of 1. The values stay in
    // the record until PrepareBuiltinValues sends them, and that happens only while lighting is
    // on.
    FixedFunctionRecordGLES& ff = m_State.ff;
    for (int i = 0; i < 3; ++i)
    {
        ff.ambient[i] = ambient[i];
        ff.specularColor[i] = specular[i];
        ff.emission[i] = emissive[i];
    }
    ff.ambient[3] = ff.specularColor[3] = ff.emission[3] = 1.0f;
    std::memcpy(ff.diffuse, diffuse, sizeof ff.diffuse);
    // Shininess arrives in the range 0 to 1 and is stored in GL's range of 0 to 128: 0.5 becomes
    // 64, 3 becomes 128 and -0.2 becomes 0.
    const float clamped = std::min(shininess, 1.0f);
    ff.shininess = clamped < 0.0f ? 0.0f : clamped * 128.0f;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetColor(const float color[4])
{
    // The colour goes to two places: the fixed-function record, which MakeFixedFunctionKey sends
    // as a vector, and the current colour of immediate mode.
    std::memcpy(m_State.ff.color, color, sizeof m_State.ff.color);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::DisableLights(int startLight)
{
    // Keeps lights 0 up to the count and blanks the rest. With a limit of 4 and startLight 2 the
    // count is 2, and lights 2 and 3 turn black with a harmless direction along z. A negative
    // start gives 0.
    const int count = std::clamp(std::min(GetGraphicsCaps().maxVertexLights, startLight), 0, 4);
    m_State.ff.lightCount = count;
    for (int i = count; i < 4; ++i)
    {
        m_BuiltinParamValues.SetVector(kBuiltinVecLightColor0 + i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVector(kBuiltinVecLightPosition0 + i, 0, 0, 1, 0);
    }
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 3)
        return;
    // The type goes into the fixed-function key, while SetupFixedFunctionLight handles the light's
    // values. Setting a light does not raise lightCount, which DisableLights controls.
    m_State.ff.lightTypes[light] = static_cast<uint32_t>(data.type);
    SetupFixedFunctionLight(light, data);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetAmbient(const float ambient[4])
{
    std::memcpy(m_State.ff.ambientLight, ambient, sizeof m_State.ff.ambientLight);
    SetVector(m_BuiltinParamValues, Vectors().lightModelAmbient, ambient);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::DisableFog()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

// ---------------------------------------------------------------------------
// Texture stages and combiners

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ResetTextureUnits()
{
    // Brings the units back to their initial state. The active unit becomes -1, which equals no
    // real unit, so the next SetActiveTextureUnit always reaches GL.
    for (TextureUnitStateGLES& unit : m_State.textures)
        InitTextureStageState(unit);
    m_State.usedUnits = 0;
    m_State.activeUnit = -1;
    m_State.texGenPositionMask = 0;
    m_State.texGenNormalMask = 0;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ForgetTextureNames()
{
    // Empties the texture map and removes each entry from the memory records, without a GL delete
    // call here. The units are reset afterwards so that no shadow keeps naming a forgotten
    // texture.
    TextureIdMapClear([](TextureID texture, void*) { UnregisterExternalAllocation(TextureMemoryKey(texture)); });
    ResetTextureUnits();
}

// Mirrors a unit's need for position or normal into one bit per unit, so unit 3 uses the value 8.
// The shift limits this to units 0 to 31, which SetTextureTransform checks before calling.
template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::UpdateTexGenMasks(int unit)
{
    const uint32_t bit = 1u << unit;
    const TextureUnitStateGLES& u = m_State.textures[unit];
    m_State.texGenPositionMask = u.needsPosition ? m_State.texGenPositionMask | bit : m_State.texGenPositionMask & ~bit;
    m_State.texGenNormalMask = u.needsNormal ? m_State.texGenNormalMask | bit : m_State.texGenNormalMask & ~bit;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetActiveTextureUnit(int unit)
{
    if (m_State.activeUnit == unit)
        return;
    GL().ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    m_State.activeUnit = unit;
}

template <class Device, class State>
TextureCombinersHandle GfxDeviceGLESBase<Device, State>::CreateTextureCombiners(int count,
                                                                                const ShaderLang::TextureStage* stages,
                                                                                const ShaderLang::PropertySheet*, bool,
                                                                                bool)
{
    // Each stage takes a texture-coordinate attribute beside position, colour and normal.
    if (count < 0 || (count > 0 && !stages) || count + 3 >= GetGraphicsCapsGLES().maxAttributes)
        return {};
    auto* record = new TextureCombinersGLES();
    record->count = count;
    // Only the pointer is kept, so the stage array must outlive the record. The record itself
    // belongs to the handle until DeleteTextureCombiners frees it.
    record->stages = stages;
    TextureCombinersHandle handle;
    handle.object = record;
    return handle;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    // The handle stores an untyped pointer, so the cast is needed to delete the right type.
    // Deleting null does nothing, and the handle is emptied so that passing it again is harmless.
    delete static_cast<TextureCombinersGLES*>(combiners.object);
    combiners = {};
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetTextureCombiners(TextureCombinersHandle combiners,
                                                           const ShaderLang::PropertySheet* sheet)
{
    // Turns the stages and the property sheet into plain bindings and colours, then hands them to
    // SetTexturesThreadable. The stage count can exceed the number of units; the extra stages are
    // evaluated but never bound.
    const auto* record = static_cast<const TextureCombinersGLES*>(combiners.object);
    if (!record)
        return;
    const int count = record->count;
    const int units = std::min(count, std::min(GetGraphicsCaps().maxTexUnits, 32));
    // Each scratch array stays on the stack below 2000 bytes and goes to a temporary
    // block from there on: the bindings of the units used, a colour per stage.
    static_assert(std::is_trivially_destructible_v<TextureBinding>);
    constexpr size_t kStackScratchBytes = 2000;
    alignas(16) unsigned char bindingStack[kStackScratchBytes];
    alignas(16) float colorStack[kStackScratchBytes / sizeof(float)];
    std::vector<TextureBinding> heapBindings;
    std::vector<float> heapColors;
    const size_t bindingCount = static_cast<size_t>(std::max(units, 0));
    TextureBinding* bindings;
    if (bindingCount * sizeof(TextureBinding) < kStackScratchBytes)
        bindings = std::uninitialized_value_construct_n(reinterpret_cast<TextureBinding*>(bindingStack), bindingCount) -
                   bindingCount;
    else
    {
        heapBindings.resize(bindingCount);
        bindings = heapBindings.data();
    }
    float* colors = colorStack;
    // A colour takes 16 bytes, so 124 stages need 1984 bytes and stay on the stack, while 125 need
    // exactly 2000 and move to the heap.
    if (static_cast<size_t>(count) * 4 * sizeof(float) >= kStackScratchBytes)
    {
        heapColors.resize(static_cast<size_t>(count) * 4);
        colors = heapColors.data();
    }
    for (int i = 0; i < count; ++i)
    {
        // Stages beyond the usable units write their binding into this throwaway object, because
        // the bindings array has no slot for them.
        TextureBinding unused;
        float* color = colors + 4 * i;
        std::fill(color, color + 4, 0.0f);
        if (!PrepareTextureStage(record->stages[i], i, sheet, i < units ? bindings[i] : unused, color))
        {
            // If a stage cannot be prepared, its constant colour is used with an empty binding,
            // which also discards anything half filled in.
            std::memcpy(color, record->stages[i].constantColor, 4 * sizeof(float));
            if (i < units)
                bindings[i] = TextureBinding{};
        }
    }
    SetTexturesThreadable(combiners, bindings, colors);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetTexturesThreadable(TextureCombinersHandle combiners,
                                                             const TextureBinding* textures, const float* colors)
{
    // Applies prepared stage data. It needs only the record and the arrays, not the property
    // sheet. Null textures leave the bindings alone and null colours leave the colours alone. A
    // handle without a record gives a count of 0, which turns all units off.
    const auto* record = static_cast<const TextureCombinersGLES*>(combiners.object);
    const int maxUnits = std::min(GetGraphicsCaps().maxTexUnits, 32);
    const int count = record ? std::min(record->count, maxUnits) : 0;
    // The used-unit count is updated before or after the binding loop depending on the device, so
    // code reached from the loop sees the new count on one kind and the old count on the other.
    if (Device::kStageCountBeforeBinding)
        m_State.usedUnits = count;
    for (int j = 0; j < count; ++j)
    {
        if (textures)
        {
            const TextureBinding& binding = textures[j];
            SetTexture(kShaderFragment, j, j, binding.textureID, binding.GetDimension(), binding.mipBias);
            // Only the first 8 units have a texture matrix that UploadBuiltinMatrices can send.
            if (j < 8)
                SetTextureTransform(j, binding.GetDimension(), binding.GetTexGen(), binding.IsIdentityMatrix(),
                                    binding.matrix);
        }
        TextureUnitStateGLES& unit = m_State.textures[j];
        if (colors)
            std::memcpy(unit.color, colors + 4 * j, sizeof unit.color);
        unit.colorCombiner = record->stages[j].colorCombiner;
        unit.alphaCombiner = record->stages[j].alphaCombiner;
    }
    if (!Device::kStageCountBeforeBinding)
        m_State.usedUnits = count;
    // Units that are no longer used must not go on asking for position or normal, so their bits
    // are cleared. maxUnits is at most 32, which keeps the shift valid.
    for (int j = count; j < maxUnits; ++j)
    {
        m_State.texGenPositionMask &= ~(1u << j);
        m_State.texGenNormalMask &= ~(1u << j);
    }
    // Without a program the next ApplyProgramForDraw takes the fixed-function path. A shader meant
    // to be used with these textures therefore has to be set after this call.
    m_State.program = nullptr;
    m_State.programParams = nullptr;
    SetActiveTextureUnit(0);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen,
                                                           bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= 32)
        return;
    // Records texgen mode and matrix for a unit and sends nothing to GL; the matrix reaches the
    // shader in UploadBuiltinMatrices. A null matrix is stored as the identity.
    TextureUnitStateGLES& u = m_State.textures[unit];
    SetTexGenMode(u, texGen);
    if (identity || !matrix)
    {
        Matrix4x4f id;
        id.SetIdentity();
        std::memcpy(u.matrix, id.GetPtr(), sizeof u.matrix);
    }
    else
    {
        std::memcpy(u.matrix, matrix, sizeof u.matrix);
    }
    u.identity = identity ? 1 : 0;
    // Elements 3, 7, 11 and 15 form the bottom row of the column-major matrix. If they are 0, 0,
    // 0, 1 the fourth coordinate of a point with w 1 stays 1 and no projective divide is needed.
    // Only 2D textures can be marked projected.
    u.projected = dim == kTexDim2D && !identity &&
                  !(u.matrix[3] == 0.0f && u.matrix[7] == 0.0f && u.matrix[11] == 0.0f && u.matrix[15] == 1.0f);
    UpdateTexGenMasks(unit);
}

template <class Device, class State>
void* GfxDeviceGLESBase<Device, State>::GetNativeTexturePointer(TextureID texture)
{
    return TextureIdMapFind(texture);
}

template <class Device, class State>
bool GfxDeviceGLESBase<Device, State>::UnitTexGenUsesPosition(int unit) const
{
    // Texgen belongs to the fixed-function path, so the answer is no while a program is set, even
    // if the unit's own flag is still on. The range check comes first and protects the array
    // access.
    return unit >= 0 && unit < m_State.usedUnits && !m_State.program && m_State.textures[unit].needsPosition;
}

template <class Device, class State>
bool GfxDeviceGLESBase<Device, State>::UnitTexGenUsesNormal(int unit) const
{
    return unit >= 0 && unit < m_State.usedUnits && !m_State.program && m_State.textures[unit].needsNormal;
}

// ---------------------------------------------------------------------------
// Programs and the values each draw sends

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                                                            const GpuProgramParamList* params[kShaderTypeCount],
                                                            const uint8_t* const values[kShaderTypeCount],
                                                            const VertexChannelMap*)
{
    // Makes a program current or, if the vertex slot holds nothing usable, clears it so that draws
    // use fixed function. Only the vertex slot is read. The type test has to come before the cast,
    // which depends on it.
    GpuProgram* vertex = programs ? programs[kShaderVertex] : nullptr;
    if (vertex && vertex->GetProgramType() == 6 && params && params[kShaderVertex])
    {
        m_State.program = static_cast<GlslGpuProgramGLES*>(vertex);
        m_State.programParams = params[kShaderVertex];
        const size_t size = static_cast<size_t>(std::max(m_State.programParams->GetValuesSize(), 0));
        // The value block is copied, so the caller's buffer may be reused after the call. The
        // parameter list is kept by pointer and must stay alive as long as the program is current.
        m_State.programValues.resize(size);
        if (size && values && values[kShaderVertex])
            std::memcpy(m_State.programValues.data(), values[kShaderVertex], size);
        return;
    }
    m_State.program = nullptr;
    m_State.programParams = nullptr;
    m_State.programValues.clear();
}

// Returns the fog mode whose variant was really obtained, which may differ from the one asked for.
// CreateProgramForFogMode compares the two to detect a fallback.
template <class Device, class State>
int GfxDeviceGLESBase<Device, State>::PrepareProgramForFog(GlslGpuProgramGLES& program, int fogMode,
                                                          GpuProgramParamList& params, VertexChannelMap* channels)
{
    return program.GetFogVariant(fogMode, params, channels);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::CreateProgramForFogMode(GpuProgramVariants& variants, int fogMode)
{
    const int m = GpuProgramVariants::FogIndex(fogMode);
    GpuProgramParamList* list = variants.params[m];
    if (!variants.program || variants.program->GetProgramType() != 6 || !list)
        return;
    auto& program = *static_cast<GlslGpuProgramGLES*>(variants.program);
    if (PrepareProgramForFog(program, m, *list, variants.channels) == m)
        return;
    // No variant for the mode (the fog code could not be patched in or did not build):
    // its draws use the no-fog program, so its list is that program's.
    GpuProgramParamList* plain = variants.params[0];
    // If mode 2 falls back, params[2] becomes a copy of params[0]. For mode 0 both pointers are
    // the same list and there is nothing to copy.
    if (plain && plain != list)
        *list = *plain;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::PrepareBuiltinValues()
{
    // Turns recorded state into shader values. It must run before UploadBuiltinMatrices, which
    // uses m_WorldView as it finds it and does not look at matrixDirty.
    DeviceStateGLES& s = m_State;
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const FixedFunctionVectors& v = Vectors();
    if (s.matrixDirty & 3)
    {
        // The world matrix is applied to a vertex first and the view second, so the view stands on
        // the left.
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        s.matrixDirty &= ~3u;
    }
    if (s.ff.lighting)
    {
        SetVector(values, v.emission, s.ff.emission);
        SetVector(values, v.ambient, s.ff.ambient);
        SetVector(values, v.diffuse, s.ff.diffuse);
        SetVector(values, v.specular, s.ff.specularColor);
        const float shininess[4] = {s.ff.shininess, s.ff.shininess, s.ff.shininess, s.ff.shininess};
        SetVector(values, v.shininess, shininess);
    }
    if (m_FogParams.mode > 0)
    {
        SetVector(values, v.fogColor, m_FogParams.color);
        const float density = m_FogParams.density;
        // The first two components scale the density, and the last two serve linear fog. They stay
        // zero for other modes, and also when start and end nearly coincide, which avoids a
        // division by almost zero.
        float fog[4] = {density * 1.2011224f, density * 1.442695f, 0.0f, 0.0f};
        const float range = m_FogParams.end - m_FogParams.start;
        if (m_FogParams.mode == kFogLinear && std::fabs(range) > 0.0001f)
        {
            // Gives a factor of distance * z + w that is 1 at the start and 0 at the end. A start
            // of 10 and an end of 110 give z = -0.01 and w = 1.1, so distance 10 yields 1 and
            // distance 110 yields 0.
            fog[2] = -1.0f / range;
            fog[3] = m_FogParams.end / range;
        }
        SetVector(values, v.fogParams, fog);
    }
    const float alphaRef[4] = {s.alphaValue, s.alphaValue, s.alphaValue, s.alphaValue};
    SetVector(values, v.alphaRef, alphaRef);
}

template <class Device, class State>
FixedFunctionStateGLES GfxDeviceGLESBase<Device, State>::MakeFixedFunctionKey(int colorMaterial, int alphaFunc)
{
    // Collects everything that selects a generated program into one key. It also writes the
    // current colour and the stage colours to the built-in values, so calling it has an effect
    // beyond the returned key.
    const State& s = m_State;
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const FixedFunctionVectors& v = Vectors();
    SetVector(values, v.ffColor, s.ff.color);
    // The stage colours are addressed by counting up from the index of the first one, so the eight
    // vectors have to stay next to each other in the built-in table.
    for (int i = 0; i < std::min(s.usedUnits, 8); ++i)
        SetVector(values, v.envColor0 + i, s.textures[i].color);
    FixedFunctionInputGLES input;
    input.lighting = s.ff.lighting;
    input.specular = s.ff.specular;
    input.colorMaterial = colorMaterial;
    input.lightCount = s.ff.lightCount;
    std::copy(std::begin(s.ff.lightTypes), std::end(s.ff.lightTypes), input.lightTypes);
    input.vertexColor = s.vertexColor != 0;
    input.unitCount = s.usedUnits;
    // Points at the live unit array instead of copying it, which is fine because the input is used
    // up before this method returns.
    input.units = s.textures;
    input.alphaFunc = alphaFunc;
    input.primitiveKind = GetGlesSharedState().primitiveKind;
    FixedFunctionStateGLES key;
    BuildFixedFunctionState(input, m_FogParams.mode, key);
    return key;
}

template <class Device, class State>
UniformCacheGLES* GfxDeviceGLESBase<Device, State>::ApplyProgramForDraw()
{
    // Applies the program for a draw, uploads its matrices and returns the uniform cache that
    // belongs to it. The state it depends on, including the world-view matrix, must be up to date
    // by then.
    DeviceStateGLES& s = m_State;
    const GpuProgramParamList* params = nullptr;
    UniformCacheGLES* cache = nullptr;
    if (s.program)
    {
        // Apply reports the fog mode it really used, and the cache has to be that variant's: each
        // GL program object has its own uniform values.
        const int fogMode = s.program->Apply(*s.programParams, s.programValues.data(), s.programValues.size());
        cache = &s.program->GetUniformCache(fogMode);
        params = s.programParams;
    }
    else
    {
        FixedFunctionProgramGLES& program = Self().ApplyFixedFunctionProgram();
        cache = &program.GetUniformCache();
        params = &program.GetParams();
    }
    const BuiltinParamIndices* indices = &params->GetBuiltinIndices();
    // One linked program covers all stages, so every entry points at the same index table. The
    // table lives in the parameter list and is not copied.
    for (auto& current : m_CurrentBuiltinIndices)
        current = indices;
    UploadBuiltinMatrices(*indices, *params, cache);
    return cache;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::UploadBuiltinMatrices(const BuiltinParamIndices& indices,
                                                             const GpuProgramParamList& params,
                                                             UniformCacheGLES* cache)
{
    // Sends the built-in matrices the program uses. A negative gpuIndex marks one it does not use;
    // the check skips the work of computing derived matrices, while the world-view and world
    // matrices exist already and go straight to the send call.
    const DeviceStateGLES& s = m_State;
    const float scale = m_BuiltinParamValues.GetScale().w;
    const bool normalize = s.normalization == 1;
    auto send = [&](const BuiltinParamIndex& entry, const Matrix4x4f& m, int columns = 4) {
        Self().SendBuiltinMatrix(entry, params, m.GetPtr(), columns);
    };
    const BuiltinParamIndex* mat = indices.mat;
    if (mat[0].gpuIndex >= 0)
    {
        Matrix4x4f mvp;
        // Projection times world-view, so one matrix takes a vertex from object space to clip
        // space.
        MultiplyMatrices4x4(&m_Projection, &m_WorldView, &mvp);
        send(mat[0], mvp);
    }
    send(mat[1], m_WorldView);
    if (mat[4].gpuIndex >= 0)
        send(mat[4], Transposed(m_WorldView));
    // The inverse transpose keeps normals perpendicular to a surface under uneven scaling. In
    // normalization mode 1 the upper 3x3 part is scaled first, so the inverse includes that
    // factor.
    if (mat[5].gpuIndex >= 0)
        send(mat[5], Transposed(Inverted(normalize ? ScaledUpper3x3(m_WorldView, scale) : m_WorldView)));
    send(mat[2], m_World);
    if (mat[3].gpuIndex >= 0)
        send(mat[3], Inverted(normalize ? ScaledUpper3x3(m_World, scale) : m_World));
    // Passes 3 columns instead of the default 4, and uses the scaled world-view matrix in
    // normalization mode 1.
    if (mat[14].gpuIndex >= 0)
        send(mat[14], normalize ? ScaledUpper3x3(m_WorldView, scale) : m_WorldView, 3);
    // The column count of the entry serves as the number of components to send, so values outside
    // 1 to 4 are refused.
    if (indices.scale.gpuIndex >= 0 && cache && indices.scale.cols >= 1 && indices.scale.cols <= 4)
    {
        const BuiltinVector& sv = m_BuiltinParamValues.GetScale();
        const float scaleValues[4] = {sv.x, sv.y, sv.z, sv.w};
        cache->SetUniform(indices.scale.cols, false, indices.scale.gpuIndex, scaleValues);
    }
    for (int i = 0; i < 8; ++i)
    {
        const BuiltinParamIndex& entry = mat[6 + i];
        if (entry.gpuIndex < 0)
            continue;
        Matrix4x4f m;
        // Units that are not in use, and those with an unknown texgen mode, send the identity, so
        // the shader leaves their coordinates unchanged.
        m.SetIdentity();
        if (i < s.usedUnits)
        {
            const TextureUnitStateGLES& unit = s.textures[i];
            const Matrix4x4f unitMatrix(unit.matrix);
            switch (unit.texGen)
            {
                // The source here is the object-space position, which the world-view matrix takes
                // to eye space before the unit's own matrix applies.
                case 3: MultiplyMatrices4x4(&unitMatrix, &m_WorldView, &m); break;
                case 4:
                case 5:
                {
                    // Directions need the rotation without scale or translation. The length of the
                    // world matrix's first column is taken as the scale: a column of (2, 0, 0)
                    // gives 0.5 as the factor for elements 0 to 11. This assumes the same scale on
                    // all axes. A zero length leaves the values unscaled instead of dividing by
                    // zero.
                    m = m_WorldView;
                    const float length =
                        std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] + m_World[2] * m_World[2]);
                    const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
                    for (int k = 0; k < 12; ++k)
                        m[k] *= inverse;
                    m[12] = m[13] = m[14] = 0.0f;
                    break;
                }
                case 0:
                case 1:
                case 2:
                    if (!unit.identity)
                        m = unitMatrix;
                    break;
                default: ErrorString(FormatString("Unknown TexGen mode %d", unit.texGen).c_str()); break;
            }
        }
        send(entry, m);
    }
}

// ---------------------------------------------------------------------------
// Immediate mode: collecting vertices

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ImmediateBegin(GfxPrimitiveType type)
{
    // Starts a batch by emptying the vertex list. The current colour, normal and texture
    // coordinates stay, so they carry over from one batch to the next.
    m_State.immediate.mode = type;
    m_State.immediate.vertices.clear();
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ImmediateVertex(float x, float y, float z)
{
    auto& im = m_State.immediate;
    // A full batch is drawn and a new one started before the vertex is added, so callers can send
    // any number of vertices. The mode is saved first and handed to the new batch, and the current
    // attributes survive the restart.
    if (ImmediateBatchIsFull(static_cast<int>(im.vertices.size()), static_cast<GfxPrimitiveType>(im.mode)))
    {
        const GfxPrimitiveType mode = static_cast<GfxPrimitiveType>(im.mode);
        ImmediateEnd();
        ImmediateBegin(mode);
    }
    im.current.vertex[0] = x;
    im.current.vertex[1] = y;
    im.current.vertex[2] = z;
    // Stores a copy of all current attributes. Colour, normal and texture coordinates must
    // therefore be set before the vertex they belong to.
    im.vertices.push_back(im.current);
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ImmediateNormal(float x, float y, float z)
{
    float* n = m_State.immediate.current.normal;
    n[0] = x, n[1] = y, n[2] = z;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // A vertex has room for 8 texture coordinates, so a unit outside 0 to 7 is reported and
    // ignored instead of writing past the array.
    if (unit < 0 || unit >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* t = m_State.immediate.current.texCoords[unit];
    t[0] = x, t[1] = y, t[2] = z;
}

// ---------------------------------------------------------------------------
// Vertex buffers

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    // Unregistering comes first, while the object still exists, so the registry never holds a
    // pointer to freed memory.
    UnregisterVBO(vbo);
    delete vbo;
}

// ---------------------------------------------------------------------------
// Frames and the context

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::PresentFrame()
{
    // No buffer swap is made here; showing the frame is left to the shell, which is notified
    // through this call.
    NotifyShellPresentWithStats();
}

template <class Device, class State>
bool GfxDeviceGLESBase<Device, State>::HandleInvalidState()
{
    // Resources are reloaded only if the shell reports a lost context; without the hook the
    // context counts as intact. The state shadows are invalidated in both cases and come last, so
    // anything the reload changed in GL is covered too.
    const GfxShellHooks& hooks = GetGfxShellHooks();
    if (hooks.queryGLContextLost && hooks.queryGLContextLost())
        ReloadResources();
    InvalidateState();
    return true;
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::AcquireThreadOwnership()
{
    // A GL context can be current on only one thread at a time, so the owning thread has to
    // release it before another one acquires it. Both calls do nothing if the shell supplies no
    // hook.
    if (GetGfxShellHooks().makeGLContextCurrent)
        GetGfxShellHooks().makeGLContextCurrent();
}

template <class Device, class State>
void GfxDeviceGLESBase<Device, State>::ReleaseThreadOwnership()
{
    if (GetGfxShellHooks().clearGLContextCurrent)
        GetGfxShellHooks().clearGLContextCurrent();
}

// The template bodies live in this source file, so other files can link only against the versions
// instantiated here. A further device type needs its own line, or its methods will be missing at
// link time.
template class GfxDeviceGLESBase<GfxDeviceGLES20, DeviceStateGLES20>;
template class GfxDeviceGLESBase<GfxDeviceGLES30, DeviceStateGLES30>;

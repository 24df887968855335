/*
 * Translates the engine's state codes into GL enums and handles the creation, reset and
 * destruction of the OpenGL ES 2.0 device. CreateGLES20Device prepares the context and the
 * capabilities before it constructs the device, whose constructor ends by calling InvalidateState.
 * That method overwrites the remembered GL state with values that match no real setting, so the
 * next state calls reach GL. Render target bindings and the current program live in process-wide
 * state shared outside the object, so they are reset here too.
 */
#include "runtime/gfx/gles/GfxDeviceGLES20.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/gles/VBOGLES20.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/vbo/DynamicVBO.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace
{
// Codes 0 and 8 both mean that the comparison passes; 1 to 7 run from never to greater or equal.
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

// The table's size is deduced from the argument. A code outside it, including the -1 used for
// forgotten state, yields entry 0: compare code 9 gives GL_ALWAYS, blend factor 11 gives GL_ZERO.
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
    // 2048 quads use 8192 vertices, so the highest index, 8191, fits 16 bits. Quad 1 starts at
    // vertex 4 and becomes 5 6 4, 6 7 4.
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
    OpenGlesFrameGate();
    // The fixed-function caches hold GL names of this device's context.
    GetFixedFunctionCachesGLES().Clear();
    // Clearing the caches destroys programs whose index tables may be referenced here, so the
    // pointers go back to the device's own table.
    for (auto& current : m_CurrentBuiltinIndices)
        current = &m_DefaultBuiltinIndices;
    if (m_State.immediate.quadIndexBuffer)
        GL().DeleteBuffers(1, &m_State.immediate.quadIndexBuffer);
    m_DynamicVBO.reset();
    DisableAllVertexArraysGLES20();
}

void GfxDeviceGLES20::InvalidateState()
{
    ResetFogAndBuiltinValues();

    DeviceStateGLES20& s = m_State;
    // From here on the remembered values are set to ones that a caller would not pass, such as -1
    // or -1000, so the first comparison after a reset finds a difference.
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
    s.ff.Forget();
    s.vertexColor = true;
    s.windingFlip = s.backface = 0;
    // Sent directly, so that GL agrees with the two winding flags just set to 0.
    GL().FrontFace(GL_CW);
    GetGlesSharedState().currentProgram = -1;
    std::memset(s.viewport, 0, sizeof s.viewport);
    std::memset(s.scissorRect, 0, sizeof s.scissorRect);
    s.blend = nullptr;
    s.stencil = nullptr;
    s.raster = nullptr;
    s.stencilRef = -1;

    ResetTextureUnits();
    s.matrixDirty = 7;
    // GL's binding is forgotten too: once this device is the current one (not while it
    // is being built), the current render targets are bound again.
    if (CurrentGfxDevicePtr() == this)
    {
        BoundIsCurrentGLES() = false;
        BindPendingTargets();
    }
    ForceDepthWithoutTest(false);
    ImmediateModeGLES20& im = s.immediate;
    // The index list in memory is kept, so the buffer can be made again from it at the next quad
    // draw.
    if (im.quadIndexBuffer)
        GL().DeleteBuffers(1, &im.quadIndexBuffer);
    im.quadIndexBuffer = 0;
    im.vertices.clear();
    im.current = ImmediateVertexGLES20{};
    GetGlesSharedState().primitiveKind = 0;
    // With no attribute count known there are no arrays to disable.
    if (GetGraphicsCapsGLES().maxAttributes > 0)
        DisableAllVertexArraysGLES20();
}

void GfxDeviceGLES20::QueryBackBufferDepthFormat()
{
    // Starts at 0 because a failed query leaves the variable untouched; the result is then "no
    // depth".
    GLint bits = 0;
    GL().GetIntegerv(GL_DEPTH_BITS, &bits);
    m_BackBufferDepthFormat = bits == 0 ? 0 : bits == 16 ? 1 : 2;
}

// The capabilities must be filled before the constructor runs, since InvalidateState reads the
// attribute count. The caller owns the returned device.
GfxDevice* CreateGLES20Device()
{
    if (!PrepareShellContextGLES(2))
        return nullptr;
    InitGLES20Caps(GetGraphicsCaps(), GetGraphicsCapsGLES());
    GetGpuProgramCreators().createGlsl = &CreateGlslGpuProgram;
    return new GfxDeviceGLES20();
}


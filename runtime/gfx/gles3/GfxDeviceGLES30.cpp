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
    OpenGlesFrameGate();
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
    ResetFogAndBuiltinValues();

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
    s.depthTestOn = -1;
    s.depthClearOnly = false;
    s.ff.Forget();
    s.offsetFactor = s.offsetUnits = -1000.0f;
    s.colorWriteMask = -1;
    s.stencilRef = -1;
    ResetTextureUnits();
    s.backface = s.windingFlip = 0;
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
    ForceDepthWithoutTest(false);
}

namespace
{
// The size of a framebuffer's first surface, or the screen's.
void FramebufferSize(const FramebufferGLES30* current, const GfxDeviceStats& stats, int& width, int& height)
{
    const RenderSurfaceGLES30* surface = nullptr;
    if (current)
    {
        const int k = current->FindFirstColorAttachment();
        surface = k >= 0 ? current->key.colors[k] : current->key.depth;
    }
    const bool sized = surface && surface->width > 0 && surface->height > 0;
    width = sized ? surface->width : stats.screenWidth;
    height = sized ? surface->height : stats.screenHeight;
}
} // namespace

void GfxDeviceGLES30::CurrentTargetSize(int& width, int& height) const
{
    FramebufferSize(m_State.currentFramebuffer, m_Stats, width, height);
}

bool GfxDeviceGLES30::CurrentTargetTakesColor() const
{
    return !(m_State.currentFramebuffer && m_State.currentFramebuffer->key.colorCount == 0);
}

// ---------------------------------------------------------------------------
// Textures

void GfxDeviceGLES30::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                      int width, int height, TextureFormat format, int mipCount, uint32_t,
                                      int skipMipLevels, TextureUsageMode, TextureColorSpace colorSpace)
{
    UploadTexture2DGLES30(*this, texture, dim, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0, width, height,
                          static_cast<int>(format), mipCount, skipMipLevels, static_cast<int>(colorSpace));
}

void GfxDeviceGLES30::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                             int x, int y, int width, int height, TextureFormat format,
                                             TextureColorSpace colorSpace)
{
    UploadTextureSubData2DGLES30(*this, texture, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0, mipLevel, x,
                                 y, width, height, static_cast<int>(format), static_cast<int>(colorSpace));
}

void GfxDeviceGLES30::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, uint32_t,
                                        TextureColorSpace colorSpace)
{
    UploadTextureCubeGLES30(*this, texture, data, dataSize > 0 ? static_cast<size_t>(dataSize) : 0,
                            faceDataSize > 0 ? static_cast<size_t>(faceDataSize) : 0, size, static_cast<int>(format),
                            mipCount, static_cast<int>(colorSpace));
}

void GfxDeviceGLES30::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                      int depth, TextureFormat format, int mipCount, uint32_t)
{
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
    // The shell may leave this frame undrawn: the gate drops what would reach the back
    // buffer, from here to the next frame's start.
    const GfxShellHooks& hooks = GetGfxShellHooks();
    if (!hooks.drawsFrame || hooks.drawsFrame())
        OpenGlesFrameGate();
    else
        CloseGlesFrameGate(m_State.backBufferFramebuffer ? m_State.backBufferFramebuffer->name : 0,
                           hooks.undrawnFrameRead);
    // A frame starts from black: the whole back buffer is cleared whatever the viewport.
    GLint unrecordedBinding = -1;
    if (FramebufferGLES30* back = m_State.backBufferFramebuffer)
    {
        if (m_State.currentFramebuffer != back)
            BindFramebuffer(back);
    }
    else
    {
        // Without a back-buffer record the back buffer is the window's framebuffer. With
        // no framebuffer current GL's binding is unknown (outside code, a context
        // restore): a render texture left bound there must not lose its contents to
        // this clear, so the window's framebuffer is bound for it and the binding put
        // back after it.
        GLint bound = 0;
        GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (bound != 0)
        {
            GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
            unrecordedBinding = bound;
        }
        if (GL().CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            // No window to clear (a surfaceless context): nothing is cleared.
            if (unrecordedBinding >= 0)
                GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(unrecordedBinding));
            return;
        }
    }
    if (m_State.scissorEnabled == 1)
        GL().Disable(GL_SCISSOR_TEST);
    GL().Viewport(0, 0, 4096, 4096);
    GL().ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL().ClearStencil(0);
    GL().ClearDepthf(1.0f);
    // Write masks left closed by the last frame would keep the clear out of those
    // buffers (the last frame's pixels would show through): they are opened for it.
    if (m_State.colorWriteMask != 15)
    {
        GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_State.colorWriteMask = 15;
        m_State.blend = nullptr;
    }
    if (!m_State.depth || !m_State.depth->sourceState.depthWrite)
        ForceDepthWithoutTest(true);
    if (!m_State.stencil || m_State.stencil->sourceState.writeMask != 255)
    {
        m_State.stencil = nullptr;
        m_State.stencilRef = -1;
        GL().StencilMask(255);
    }
    GL().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // GL's scissor test is off here unless its state is unknown.
    m_State.depthClearOnly = m_State.scissorEnabled != -1;
    int width = 0, height = 0;
    CurrentTargetSize(width, height);
    const int64_t screen = static_cast<int64_t>(width) * height;
    m_Stats.AddClear(screen, screen);
    GL().Viewport(m_State.viewport[0], m_State.viewport[1], m_State.viewport[2], m_State.viewport[3]);
    if (m_State.scissorEnabled == 1)
        GL().Enable(GL_SCISSOR_TEST);
    if (unrecordedBinding >= 0)
    {
        GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(unrecordedBinding));
        m_State.depthClearOnly = false;
    }
}

void GfxDeviceGLES30::EndFrame()
{
    if (!m_State.currentFramebuffer)
    {
        const GLenum depth = GL_DEPTH_ATTACHMENT;
        GL().InvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
        // Invalidated, the depth buffer holds no clear a later draw could count on.
        m_State.depthClearOnly = false;
    }
    DataBufferPoolGLES30::GetPool().AdvanceFrame();
    m_InsideFrame = false;
}

bool GfxDeviceGLES30::IsValidState()
{
    const GfxShellHooks& hooks = GetGfxShellHooks();
    return !hooks.isGLContextValid || hooks.isGLContextValid();
}

bool GfxDeviceGLES30::HandleInvalidState()
{
    const GfxShellHooks& hooks = GetGfxShellHooks();
    bool recreated = false;
    if (hooks.restoreGLContext && !hooks.restoreGLContext(recreated))
        return false;
    if (recreated)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES30::ReloadResources()
{
    ++GetGlesSharedState().contextGeneration;
    DataBufferPoolGLES30::GetPool().ForgetAll();
    if (DataBufferGLES30*& quads = m_State.immediate.quadIndexBuffer)
    {
        quads->ForgetName();
        delete quads;
        quads = nullptr;
    }
    RecreateAllVBOs();
    m_UniformBuffers.RecreateBuffers();
    // The lost context's names are forgotten, never deleted: the new context may have
    // given them to objects of its own already. Texture names before the reload, whose
    // uploads make new ones; the fixed-function programs after it.
    ForgetTextureNames();
    ReloadGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTextures);
    GetFixedFunctionCachesGLES30().Forget();
    if (FramebufferGLES30* back = m_State.backBufferFramebuffer)
    {
        m_LostBackBuffer = std::make_unique<FramebufferKeyGLES30>(back->key);
        m_LostBackBufferName = back->owned ? -1 : static_cast<int64_t>(back->name);
    }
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
    if (!PrepareShellContextGLES(3))
        return nullptr;
    InitGLES30Caps(GetGraphicsCaps(), GetGraphicsCapsGLES(), GetGraphicsCapsGLES30());
    GetGpuProgramCreators().createGlsl = &CreateGlsl300Program;
    return new GfxDeviceGLES30();
}

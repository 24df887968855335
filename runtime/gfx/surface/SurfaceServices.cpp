/*
 * Clears the back buffer, sets depth state, waits for the GPU and stretches a texture over the
 * window. Clearing, depth state and finishing go through the current GfxDevice when there is one
 * and otherwise issue GL calls directly. BlitCopy issues GL calls in both cases, so it has to tell
 * the device afterwards that its recorded state is stale. The window rectangle, the depth states
 * and the per-context copy programs are process-wide state with no locking, and a GL context must
 * be current for the drawing calls.
 */
#include "runtime/gfx/surface/SurfaceServices.h"

#include "runtime/gfx/texture/Texture.h"

#include "plat/gl.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <string>

namespace
{
// Process-wide tables are never destroyed: they outlive the engine's allocators at exit.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The screen area before the shell first sets it.
Rectf g_WindowRect(0.0f, 0.0f, 128.0f, 128.0f);
// The rounded form of g_WindowRect, used as the blit's viewport. SetWindowRect writes both; the
// two starting values must agree as well.
PixelRect g_WindowPixels{0, 0, 128, 128};
// A list, because CreateDepthState hands out pointers to its elements and push_back on a list does
// not move them.
std::list<DepthStateDesc>& g_DepthStates = *new std::list<DepthStateDesc>();

struct CopyProgram
{
    GLuint program = 0;
    GLint position = -1;
    GLint uv = -1;
    GLint texture = -1;
};
// Keyed by context, since a program name means something only in the context, or share group, that
// made it.
std::map<const plat::GLContext*, CopyProgram>& g_CopyPrograms = *new std::map<const plat::GLContext*, CopyProgram>();

const char kCopyVertex[] = "attribute vec2 a_Position;\n"
                           "attribute vec2 a_UV;\n"
                           "varying vec2 v_UV;\n"
                           "void main() { v_UV = a_UV; gl_Position = vec4(a_Position, 0.0, 1.0); }\n";
const char kCopyFragment[] = "precision mediump float;\n"
                             "uniform sampler2D u_Texture;\n"
                             "varying vec2 v_UV;\n"
                             "void main() { gl_FragColor = texture2D(u_Texture, v_UV); }\n";

// Returns 0 on failure, with the shader object already deleted, so the caller has nothing to
// release for it.
GLuint Compile(GLenum type, const char* text)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

const CopyProgram* GetCopyProgram()
{
    const plat::GLContext* context = plat::GLContext::Current();
    CopyProgram& entry = g_CopyPrograms[context];
    // glIsProgram asks the current context whether the name still exists. A new context can get
    // the address of a destroyed one, and the old entry would then name a program it does not
    // have.
    if (entry.program != 0 && glIsProgram(entry.program))
        return &entry;
    // Reset before building, so that a failure below leaves program at 0 and the next call tries
    // again.
    entry = CopyProgram();
    GLuint vertex = Compile(GL_VERTEX_SHADER, kCopyVertex);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, kCopyFragment);
    if (vertex == 0 || fragment == 0)
    {
        // One of the two may be 0, which glDeleteShader ignores.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program, so both the
    // success and the failure path below are covered.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        glDeleteProgram(program);
        return nullptr;
    }
    entry.program = program;
    entry.position = glGetAttribLocation(program, "a_Position");
    entry.uv = glGetAttribLocation(program, "a_UV");
    entry.texture = glGetUniformLocation(program, "u_Texture");
    return &entry;
}

// The back buffer the shell set last: the OpenGL ES 3 device keeps it as a record of
// its framebuffer cache, the OpenGL ES 2 path in the surface registry.
struct BackBufferTarget
{
    GLuint framebuffer = 0;
    const RenderSurfaceBase* color = nullptr;
};

// With an OpenGL ES 3 device that has no back buffer yet, the result is framebuffer 0 and a null
// color surface, so callers must test color before reading a size.
BackBufferTarget CurrentBackBuffer()
{
    if (GfxDeviceGLES30* gles3 = GetGLES30Device())
    {
        BackBufferTarget target;
        if (const FramebufferGLES30* back = gles3->GetBackBufferFramebuffer())
        {
            target.framebuffer = back->name;
            target.color = back->key.colors[0];
        }
        return target;
    }
    return {GetBackBufferFramebuffer(), GetBackBufferColorSurface()};
}
} // namespace

void ClearBackBuffer(int flags, const float color[4], float depth, int stencil)
{
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        // The back buffer is the device's current target (SetBackBufferSurfacesGLES);
        // the OpenGL ES 3 device binds it through its back-buffer surfaces.
        if (GetGLES30Device() == device)
        {
            // This color is a surface handle that hides the parameter inside the block; the Clear
            // call below uses the caller's four floats again.
            RenderSurfaceHandle color = device->GetBackBufferColorSurface();
            device->SetRenderTargets(1, &color, device->GetBackBufferDepthSurface(), 0, static_cast<CubemapFace>(-1));
        }
        if (const RenderSurfaceBase* surface = CurrentBackBuffer().color)
            device->SetViewport(0, 0, surface->width, surface->height);
        device->DisableScissor();
        device->Clear(static_cast<uint32_t>(flags), color, depth, stencil);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GetBackBufferFramebuffer());
    if (const RenderSurfaceBase* surface = GetBackBufferColorSurface())
        glViewport(0, 0, surface->width, surface->height);
    GLbitfield mask = 0;
    if (flags & kClearColor)
    {
        // glClear obeys the color, depth and stencil write masks, so each buffer's mask is opened
        // before it is cleared. The masks are not put back afterwards.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearDepth)
    {
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil)
    {
        glStencilMask(0xFF);
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The scissor box limits glClear too; left on, it would clear just part of the buffer.
    glDisable(GL_SCISSOR_TEST);
    if (mask)
        glClear(mask);
}

// Compares both fields against the states made so far, so equal descriptions give the same
// pointer. The search is linear, and states stay for the life of the process, so a caller may keep
// the pointer.
const DepthStateDesc* CreateDepthState(const DepthStateDesc& desc)
{
    for (const DepthStateDesc& state : g_DepthStates)
        if (state.depthWrite == desc.depthWrite && state.depthFunc == desc.depthFunc)
            return &state;
    g_DepthStates.push_back(desc);
    return &g_DepthStates.back();
}

void SetDepthState(const DepthStateDesc* state)
{
    // Null leaves the current depth state as it is.
    if (!state)
        return;
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        // The device has its own state objects, so the description is passed on and not the shared
        // pointer.
        device->SetDepthState(device->CreateDepthState(*state));
        return;
    }
    if (state->depthFunc == kFuncDisabled)
        glDisable(GL_DEPTH_TEST);
    else
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GLESCompareFunction(state->depthFunc));
    }
    glDepthMask(state->depthWrite ? GL_TRUE : GL_FALSE);
}

void FinishGraphics()
{
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        device->FinishRendering();
        return;
    }
    glFinish();
}

namespace
{
void RectfToPixelRect(const Rectf& rect, PixelRect& out)
{
    out.x = static_cast<int>(std::lround(rect.x));
    out.y = static_cast<int>(std::lround(rect.y));
    out.width = static_cast<int>(std::lround(rect.x + rect.width)) - out.x;
    out.height = static_cast<int>(std::lround(rect.y + rect.height)) - out.y;
}
} // namespace

Rectf GetWindowRect()
{
    return g_WindowRect;
}

void SetWindowRect(const Rectf& rect)
{
    g_WindowRect = rect;
    RectfToPixelRect(rect, g_WindowPixels);
}

void BlitCopy(const Texture& source, const void* destination)
{
    (void)destination; // render textures do not exist yet: always the back buffer
    // Turns the engine's texture id into a GL name. If it is 0, the copy program is not even built
    // and nothing is drawn.
    GLuint texture = LookupTextureIdGLES(source.GetTextureID());
    const CopyProgram* copy = texture != 0 ? GetCopyProgram() : nullptr;
    if (!copy)
        return;
    const bool gles3 = GetGLES30Device() != nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentBackBuffer().framebuffer);
    glViewport(g_WindowPixels.x, g_WindowPixels.y, g_WindowPixels.width, g_WindowPixels.height);
    // These states would clip, cull or blend the quad. They stay changed after the draw, which is
    // why the device's record is invalidated at the end.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The vertex data below is in client memory. With a buffer still bound, glVertexAttribPointer
    // would take the addresses as offsets into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(copy->program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(copy->texture, 0);
    // A negative vertical texel size means the source is stored top row first.
    const bool flipped = source.GetTexelSizeY() < 0.0f;
    // Strip order is bottom left, bottom right, top left, top right, in clip space, so the quad
    // fills the viewport.
    const GLfloat positions[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    // v = 0 addresses the first stored row. For a flipped source that is the top row, so the top
    // corners take v = 0 and the bottom ones v = 1.
    const GLfloat uvs[] = {0.0f, flipped ? 1.0f : 0.0f, 1.0f, flipped ? 1.0f : 0.0f,
                           0.0f, flipped ? 0.0f : 1.0f, 1.0f, flipped ? 0.0f : 1.0f};
    glEnableVertexAttribArray(static_cast<GLuint>(copy->position));
    glEnableVertexAttribArray(static_cast<GLuint>(copy->uv));
    glVertexAttribPointer(static_cast<GLuint>(copy->position), 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(static_cast<GLuint>(copy->uv), 2, GL_FLOAT, GL_FALSE, 0, uvs);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(static_cast<GLuint>(copy->position));
    glDisableVertexAttribArray(static_cast<GLuint>(copy->uv));
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    // The copy changed GL behind the device's back: it forgets what it sent.
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        device->InvalidateState();
        // glUseProgram(0) above made the shared record of the current program wrong; without this
        // reset, a later request for that program could be skipped as already in force.
        GetGlesSharedState().currentProgram = -1;
        if (!gles3)
        {
            DisableAllVertexArraysGLES20();
            BoundIsCurrentGLES() = false;
        }
    }
}

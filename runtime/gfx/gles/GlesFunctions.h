#pragma once
// How the OpenGL ES code reaches GL. The core functions the devices call go through
// one process-wide table of function pointers (tests may install a wrapping table to
// count or watch calls); the optional functions that the platform only offers as
// extensions are looked up by name into a second table when a device starts.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>

// The core functions, as member name and GL function. The last five are OpenGL ES 3
// core functions; only the OpenGL ES 3 device calls them.
#define VANTA_GLES_CORE_FUNCTIONS(X)                                                                                  \
    X(Enable, glEnable)                                                                                                \
    X(Disable, glDisable)                                                                                              \
    X(BlendFuncSeparate, glBlendFuncSeparate)                                                                          \
    X(BlendEquationSeparate, glBlendEquationSeparate)                                                                  \
    X(ColorMask, glColorMask)                                                                                          \
    X(DepthFunc, glDepthFunc)                                                                                          \
    X(DepthMask, glDepthMask)                                                                                          \
    X(StencilFunc, glStencilFunc)                                                                                      \
    X(StencilFuncSeparate, glStencilFuncSeparate)                                                                      \
    X(StencilOp, glStencilOp)                                                                                          \
    X(StencilOpSeparate, glStencilOpSeparate)                                                                          \
    X(StencilMask, glStencilMask)                                                                                      \
    X(CullFace, glCullFace)                                                                                            \
    X(FrontFace, glFrontFace)                                                                                          \
    X(PolygonOffset, glPolygonOffset)                                                                                  \
    X(ClearColor, glClearColor)                                                                                        \
    X(ClearDepthf, glClearDepthf)                                                                                      \
    X(ClearStencil, glClearStencil)                                                                                    \
    X(Clear, glClear)                                                                                                  \
    X(GetIntegerv, glGetIntegerv)                                                                                      \
    X(GetString, glGetString)                                                                                          \
    X(UseProgram, glUseProgram)                                                                                        \
    X(CreateShader, glCreateShader)                                                                                    \
    X(DeleteShader, glDeleteShader)                                                                                    \
    X(ShaderSource, glShaderSource)                                                                                    \
    X(CompileShader, glCompileShader)                                                                                  \
    X(GetShaderiv, glGetShaderiv)                                                                                      \
    X(GetShaderInfoLog, glGetShaderInfoLog)                                                                            \
    X(CreateProgram, glCreateProgram)                                                                                  \
    X(DeleteProgram, glDeleteProgram)                                                                                  \
    X(AttachShader, glAttachShader)                                                                                    \
    X(LinkProgram, glLinkProgram)                                                                                      \
    X(GetProgramiv, glGetProgramiv)                                                                                    \
    X(GetProgramInfoLog, glGetProgramInfoLog)                                                                          \
    X(BindAttribLocation, glBindAttribLocation)                                                                        \
    X(GetActiveAttrib, glGetActiveAttrib)                                                                              \
    X(GetAttribLocation, glGetAttribLocation)                                                                          \
    X(GetActiveUniform, glGetActiveUniform)                                                                            \
    X(GetUniformLocation, glGetUniformLocation)                                                                        \
    X(Uniform1i, glUniform1i)                                                                                          \
    X(Uniform1fv, glUniform1fv)                                                                                        \
    X(Uniform2fv, glUniform2fv)                                                                                        \
    X(Uniform3fv, glUniform3fv)                                                                                        \
    X(Uniform4fv, glUniform4fv)                                                                                        \
    X(Uniform1iv, glUniform1iv)                                                                                        \
    X(Uniform2iv, glUniform2iv)                                                                                        \
    X(Uniform3iv, glUniform3iv)                                                                                        \
    X(Uniform4iv, glUniform4iv)                                                                                        \
    X(UniformMatrix3fv, glUniformMatrix3fv)                                                                            \
    X(UniformMatrix4fv, glUniformMatrix4fv)                                                                            \
    X(DisableVertexAttribArray, glDisableVertexAttribArray)                                                            \
    X(GenFramebuffers, glGenFramebuffers)                                                                              \
    X(BindFramebuffer, glBindFramebuffer)                                                                              \
    X(DeleteFramebuffers, glDeleteFramebuffers)                                                                        \
    X(GenRenderbuffers, glGenRenderbuffers)                                                                            \
    X(BindRenderbuffer, glBindRenderbuffer)                                                                            \
    X(DeleteRenderbuffers, glDeleteRenderbuffers)                                                                      \
    X(RenderbufferStorage, glRenderbufferStorage)                                                                      \
    X(FramebufferRenderbuffer, glFramebufferRenderbuffer)                                                              \
    X(FramebufferTexture2D, glFramebufferTexture2D)                                                                    \
    X(CheckFramebufferStatus, glCheckFramebufferStatus)                                                                \
    X(GenTextures, glGenTextures)                                                                                      \
    X(BindTexture, glBindTexture)                                                                                      \
    X(DeleteTextures, glDeleteTextures)                                                                                \
    X(TexParameteri, glTexParameteri)                                                                                  \
    X(TexImage2D, glTexImage2D)                                                                                        \
    X(TexSubImage2D, glTexSubImage2D)                                                                                  \
    X(CompressedTexImage2D, glCompressedTexImage2D)                                                                    \
    X(PixelStorei, glPixelStorei)                                                                                      \
    X(GenerateMipmap, glGenerateMipmap)                                                                                \
    X(CopyTexSubImage2D, glCopyTexSubImage2D)                                                                          \
    X(ReadPixels, glReadPixels)                                                                                        \
    X(Finish, glFinish)                                                                                                \
    X(Viewport, glViewport)                                                                                            \
    X(Scissor, glScissor)                                                                                              \
    X(ActiveTexture, glActiveTexture)                                                                                  \
    X(GenBuffers, glGenBuffers)                                                                                        \
    X(DeleteBuffers, glDeleteBuffers)                                                                                  \
    X(BindBuffer, glBindBuffer)                                                                                        \
    X(BufferData, glBufferData)                                                                                        \
    X(BufferSubData, glBufferSubData)                                                                                  \
    X(VertexAttribPointer, glVertexAttribPointer)                                                                      \
    X(EnableVertexAttribArray, glEnableVertexAttribArray)                                                              \
    X(DrawArrays, glDrawArrays)                                                                                        \
    X(DrawElements, glDrawElements)                                                                                    \
    X(DrawBuffers, glDrawBuffers)                                                                                      \
    X(ReadBuffer, glReadBuffer)                                                                                        \
    X(InvalidateFramebuffer, glInvalidateFramebuffer)                                                                  \
    X(BlitFramebuffer, glBlitFramebuffer)                                                                              \
    X(RenderbufferStorageMultisample, glRenderbufferStorageMultisample)

struct GlesCoreFunctions
{
#define VANTA_GLES_MEMBER(member, function) decltype(&::function) member = &::function;
    VANTA_GLES_CORE_FUNCTIONS(VANTA_GLES_MEMBER)
#undef VANTA_GLES_MEMBER
};

// The table the GLES code calls through (the driver's functions unless replaced).
GlesCoreFunctions& GL();
// Installs another table (copied); null puts the driver's functions back.
void SetGlesCoreFunctions(const GlesCoreFunctions* functions);

// The optional entry points, in their fixed order; null where the platform has none.
struct GlesExtFunctions
{
    void* pushGroupMarker = nullptr;           // 1 glPushGroupMarkerEXT
    void* popGroupMarker = nullptr;            // 2 glPopGroupMarkerEXT
    void* genQueries = nullptr;                // 3
    void* deleteQueries = nullptr;             // 4
    void* beginQuery = nullptr;                // 5
    void* endQuery = nullptr;                  // 6
    void* getQueryObjectuiv = nullptr;         // 7
    PFNGLGETPROGRAMBINARYOESPROC getProgramBinary = nullptr; // 8
    PFNGLPROGRAMBINARYOESPROC programBinary = nullptr;       // 9
    void* getActiveUniformBlockiv = nullptr;   // 10 (OpenGL ES 3 only)
    void* getActiveUniformBlockName = nullptr; // 11 (OpenGL ES 3 only)
    void* uniformBlockBinding = nullptr;       // 12 (OpenGL ES 3 only)
    void* getActiveUniformsiv = nullptr;       // 13 (OpenGL ES 3 only)
    void* bindBufferBase = nullptr;            // 14 (OpenGL ES 3 only)
    void* mapBufferRange = nullptr;            // 15
    void* unmapBuffer = nullptr;               // 16
    void* flushMappedBufferRange = nullptr;    // 17
    void* renderbufferStorageMultisample = nullptr; // 18, whichever flavour was found
    PFNGLALPHAFUNCQCOMPROC alphaFuncQCOM = nullptr;  // 19
    void* debugMessageControl = nullptr;       // 20
    void* debugMessageCallback = nullptr;      // 21
    void* queryCounter = nullptr;              // 22
    void* getQueryObjectui64v = nullptr;       // 23
};
static_assert(sizeof(GlesExtFunctions) == 23 * sizeof(void*), "23 entries");

// The entry points kept beside the table.
struct GlesExtraFunctions
{
    void* discardFramebuffer = nullptr;        // glDiscardFramebufferEXT
    void* mapBufferOES = nullptr;              // glMapBufferOES
    void* resolveMultisampleFramebuffer = nullptr; // glResolveMultisampleFramebufferAPPLE
    void* framebufferTexture2DMultisample = nullptr; // the IMG or EXT flavour
    void* drawBuffersNV = nullptr;             // glDrawBuffersNV
};

// The published table (null before a device loaded one) and the extra entry points.
const GlesExtFunctions* GetGlesExtFunctions();
void PublishGlesExtFunctions(const GlesExtFunctions* table);
GlesExtraFunctions& GetGlesExtraFunctions();

// Finds an entry point by name: null when there is none.
using GlesProcLookup = void* (*)(const char* name);

// The platform's lookup: the name in the program's own symbol namespace (the core
// functions); else, since the EGL lookup answers for any name, only when the name
// belongs to an extension that the current context lists.
void* GetGLProcAddress(const char* name);

// The part of the table both devices share (entries 1, 2, 19 to 23).
void LoadCommonExtFunctions(GlesExtFunctions& table, GlesProcLookup lookup);
// The OpenGL ES 2 table: the common part, queries, program binaries, buffer mapping;
// fills the extra entry points (multisampling cleared) and publishes the table.
void LoadGlesExtFunctions(GlesExtFunctions& table, GlesProcLookup lookup);

struct MultisampleSupport
{
    bool resolveStyle = false;     // APPLE: render into a buffer, then resolve
    bool renderToTexture = false;  // IMG or EXT: implicit resolve into a texture
    int samplesQueryEnum = 0;
};
// Picks the multisampling flavour from the extension list.
MultisampleSupport LoadMultisampleFunctions(GlesExtFunctions& table, GlesProcLookup lookup,
                                            bool (*hasExtension)(const char* name));

// A vertex attribute or index pointer: the address in client memory, or, with a GL
// buffer bound (no client base), the byte offset into that buffer as GL takes it. Null
// plus an offset is undefined behaviour, hence the integer conversion.
inline const uint8_t* ClientOrBufferPointerGLES(const uint8_t* clientBase, size_t offset)
{
    return clientBase ? clientBase + offset : reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(offset));
}

// The state the shared GLES routines keep: the GL program in use (-1 unknown).
struct GlesSharedState
{
    int currentProgram = -1;
    int primitiveKind = 0; // of the draw being set up; 5 points
    // Context losses so far (counted by the devices' resource reload): GL names made
    // under an older count belong to a dead context and are never deleted.
    uint32_t contextGeneration = 0;
};
// The one record of the current context, shared by the device and the program code.
GlesSharedState& GetGlesSharedState();
// Makes the program current unless it already is.
void UseProgramCached(GlesSharedState& state, GLuint program);
// Records the kind of the primitives about to be drawn (the fixed-function key marks points).
void SetPrimitiveKind(GlesSharedState& state, int kind);

// The frame gate: while a frame whose pixels no output reads is drawn, the draws and
// clears aimed at the back buffer are dropped; everything else (state, uploads, draws
// into render textures, transform feedback) still reaches GL, so GL's state and every
// render texture are as if the frame had been drawn. A read of the back buffer while
// the gate is closed (a read-back, a copy or a blit from it) cannot give the frame's
// pixels: it is still made and reported to `undrawnRead` (when set).
// Closing puts the gate's entries over the current table (whatever it wraps); opening
// puts the wrapped entries back. The back buffer is the framebuffer named
// `backBuffer` (0: the window's). An OpenGL ES 2 context (`separateReadAndDraw` false)
// has one framebuffer binding for reads and draws and no rasteriser discard.
void CloseGlesFrameGate(GLuint backBuffer, void (*undrawnRead)(), bool separateReadAndDraw = true);
void OpenGlesFrameGate();
bool GlesFrameGateClosed();

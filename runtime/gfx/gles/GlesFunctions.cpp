/*
 * Keeps the process-wide tables through which OpenGL ES is called, and fills them by looking names
 * up at run time. Core calls go through one mutable table, which a caller can replace or the frame
 * gate can partly overlay with entries that drop work aimed at the back buffer. Optional entry
 * points are resolved through a lookup callback into a table owned by the caller, whose address is
 * then published, with a few more kept in a separate static record. The loaders have an order: the
 * multisampling step comes after the general one, which clears the entries it fills. The tables,
 * the gate and the shared state are plain globals without locks.
 */
#include "runtime/gfx/gles/GlesFunctions.h"

#include "runtime/gfx/caps/GraphicsCaps.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>

namespace
{
// Its member initialisers take the addresses of the linked GL functions and nothing here writes to
// it afterwards, so it can restore the current table at any time.
GlesCoreFunctions g_Driver;
GlesCoreFunctions g_Current;
const GlesExtFunctions* g_PublishedExt = nullptr;
GlesExtraFunctions g_Extra;

// The empty suffix comes first, so an unsuffixed entry point is preferred to an extension's
// variant.
const char* const kSuffixes[] = {"", "KHR", "OES", "EXT", "NV"};

// The name with each suffix in turn; the first found wins.
void* LookupWithSuffixes(GlesProcLookup lookup, const char* name)
{
    for (const char* suffix : kSuffixes)
    {
        const std::string full = std::string(name) + suffix;
        if (void* address = lookup(full.c_str()))
            return address;
    }
    return nullptr;
}

// The extensions that bring each optional name (the core names of OpenGL ES 2 are
// found in the program's own namespace and need no entry).
struct NameOwner
{
    const char* prefix;   // function name, or a prefix ending in '*'
    const char* extensions[3];
};
// Unused extension slots are null and are skipped by the search. A row starting with '*' stands
// for the five query functions with that suffix, not for every name that ends in it.
const NameOwner kOwners[] = {
    {"glPushGroupMarkerEXT", {"GL_EXT_debug_marker"}},
    {"glPopGroupMarkerEXT", {"GL_EXT_debug_marker"}},
    {"glInsertEventMarkerEXT", {"GL_EXT_debug_marker"}},
    {"glAlphaFuncQCOM", {"GL_QCOM_alpha_test"}},
    {"glQueryCounterEXT", {"GL_EXT_disjoint_timer_query"}},
    {"glGetQueryObjectui64vEXT", {"GL_EXT_disjoint_timer_query"}},
    {"glQueryCounterNV", {"GL_NV_timer_query"}},
    {"glGetQueryObjectui64vNV", {"GL_NV_timer_query"}},
    {"glDebugMessageControlKHR", {"GL_KHR_debug"}},
    {"glDebugMessageCallbackKHR", {"GL_KHR_debug"}},
    {"glGetProgramBinaryOES", {"GL_OES_get_program_binary"}},
    {"glProgramBinaryOES", {"GL_OES_get_program_binary"}},
    {"glMapBufferOES", {"GL_OES_mapbuffer"}},
    {"glUnmapBufferOES", {"GL_OES_mapbuffer"}},
    {"glMapBufferRangeEXT", {"GL_EXT_map_buffer_range"}},
    {"glFlushMappedBufferRangeEXT", {"GL_EXT_map_buffer_range"}},
    {"glDiscardFramebufferEXT", {"GL_EXT_discard_framebuffer"}},
    {"glDrawBuffersNV", {"GL_NV_draw_buffers"}},
    {"glRenderbufferStorageMultisampleAPPLE", {"GL_APPLE_framebuffer_multisample"}},
    {"glResolveMultisampleFramebufferAPPLE", {"GL_APPLE_framebuffer_multisample"}},
    {"glRenderbufferStorageMultisampleIMG", {"GL_IMG_multisampled_render_to_texture"}},
    {"glFramebufferTexture2DMultisampleIMG", {"GL_IMG_multisampled_render_to_texture"}},
    {"glRenderbufferStorageMultisampleEXT", {"GL_EXT_multisampled_render_to_texture"}},
    {"glFramebufferTexture2DMultisampleEXT", {"GL_EXT_multisampled_render_to_texture"}},
    {"*EXT", {"GL_EXT_occlusion_query_boolean", "GL_EXT_disjoint_timer_query"}},
    {"*KHR", {"GL_KHR_debug"}},
};

// Walks every row until one both matches the name and has a listed extension. A matching row whose
// extensions are absent does not end the search, because a later row may still accept the name.
bool NameBelongsToListedExtension(const char* name)
{
    const size_t length = std::strlen(name);
    for (const NameOwner& owner : kOwners)
    {
        bool matches;
        if (owner.prefix[0] == '*')
        {
            const size_t suffix = std::strlen(owner.prefix + 1);
            // The lengths compare only the start, so the suffix is left for the next test. For
            // "glGenQueriesEXT" the first 12 characters match and the remaining "EXT" is checked
            // against the row. "glGetQueryObjectui64vEXT" differs within its first 19 characters
            // and needs its own row.
            matches = std::strncmp(name, "glGenQueries", 12) == 0 || std::strncmp(name, "glDeleteQueries", 15) == 0 ||
                      std::strncmp(name, "glBeginQuery", 12) == 0 || std::strncmp(name, "glEndQuery", 10) == 0 ||
                      std::strncmp(name, "glGetQueryObjectuiv", 19) == 0;
            // The length test comes first because the subtraction is unsigned and would wrap for a
            // name shorter than the suffix.
            matches = matches && length > suffix && std::strcmp(name + length - suffix, owner.prefix + 1) == 0;
        }
        else
        {
            matches = std::strcmp(name, owner.prefix) == 0;
        }
        if (!matches)
            continue;
        for (const char* extension : owner.extensions)
            if (extension && HasGLExtension(extension))
                return true;
    }
    return false;
}
} // namespace

GlesCoreFunctions& GL()
{
    return g_Current;
}

namespace
{
// The gate's state and the entries it wraps (taken from the table when it closed).
struct FrameGate
{
    bool closed = false;
    bool separateReadAndDraw = true;
    GLuint backBuffer = 0;
    void (*undrawnRead)() = nullptr;
    // A full copy of the table from before closing. The gate's entries forward through it, since
    // calling through GL() would lead back into the gate.
    GlesCoreFunctions wrapped;
};
FrameGate g_Gate;

GLuint BoundFramebuffer(GLenum binding)
{
    // GL leaves the output untouched when a query fails, so the result is then 0, the window's
    // framebuffer.
    GLint name = 0;
    g_Gate.wrapped.GetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

// A draw into the back buffer rasterises into it; one with rasterising off (transform
// feedback) writes only buffers.
bool DrawsIntoBackBuffer()
{
    if (!g_Gate.separateReadAndDraw)
        return BoundFramebuffer(GL_FRAMEBUFFER_BINDING) == g_Gate.backBuffer;
    if (BoundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING) != g_Gate.backBuffer)
        return false;
    // Called directly because the core table has no entry for it. It is reached only with separate
    // bindings, as OpenGL ES 2 does not know this capability.
    return glIsEnabled(GL_RASTERIZER_DISCARD) == GL_FALSE;
}

// Asks for the read binding where the context has one, otherwise for the single binding. The
// callback runs before the read itself, and again for each further read.
void ReportReadOfBackBuffer()
{
    const GLenum binding = g_Gate.separateReadAndDraw ? GLenum(GL_READ_FRAMEBUFFER_BINDING) : GLenum(GL_FRAMEBUFFER_BINDING);
    if (BoundFramebuffer(binding) == g_Gate.backBuffer && g_Gate.undrawnRead)
        g_Gate.undrawnRead();
}

void GatedClear(GLbitfield mask)
{
    if (!DrawsIntoBackBuffer())
        g_Gate.wrapped.Clear(mask);
}

void GatedDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    if (!DrawsIntoBackBuffer())
        g_Gate.wrapped.DrawArrays(mode, first, count);
}

void GatedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    if (!DrawsIntoBackBuffer())
        g_Gate.wrapped.DrawElements(mode, count, type, indices);
}

void GatedBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                          GLint dstY1, GLbitfield mask, GLenum filter)
{
    // The report comes before the target is tested, so a blit from the back buffer onto itself is
    // reported and then dropped. The target is compared directly, without the rasteriser discard
    // test, because discard does not stop a blit.
    ReportReadOfBackBuffer();
    if (BoundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING) != g_Gate.backBuffer)
        g_Gate.wrapped.BlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

void GatedReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    ReportReadOfBackBuffer();
    g_Gate.wrapped.ReadPixels(x, y, width, height, format, type, pixels);
}

void GatedCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                            GLsizei height)
{
    ReportReadOfBackBuffer();
    g_Gate.wrapped.CopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
}
} // namespace

void SetGlesCoreFunctions(const GlesCoreFunctions* functions)
{
    // A table installed while the gate is closed replaces the gate's entries too.
    g_Gate.closed = false;
    // Before the gate closes again, the installed table must not contain the gate's own entries:
    // they would be saved as the wrapped ones and call themselves without end.
    g_Current = functions ? *functions : g_Driver;
}

void CloseGlesFrameGate(GLuint backBuffer, void (*undrawnRead)(), bool separateReadAndDraw)
{
    // These are stored before the early return, so closing an already closed gate changes its back
    // buffer, callback and binding mode without wrapping again.
    g_Gate.backBuffer = backBuffer;
    g_Gate.separateReadAndDraw = separateReadAndDraw;
    g_Gate.undrawnRead = undrawnRead;
    // A second pass would save the gate's entries as the wrapped ones, and each gated call would
    // then recurse into itself.
    if (g_Gate.closed)
        return;
    g_Gate.closed = true;
    g_Gate.wrapped = g_Current;
    g_Current.Clear = &GatedClear;
    g_Current.DrawArrays = &GatedDrawArrays;
    g_Current.DrawElements = &GatedDrawElements;
    g_Current.BlitFramebuffer = &GatedBlitFramebuffer;
    g_Current.ReadPixels = &GatedReadPixels;
    g_Current.CopyTexSubImage2D = &GatedCopyTexSubImage2D;
}

void OpenGlesFrameGate()
{
    // Also covers a table installed since the gate closed: the old wrapped entries must not be
    // written over the new one.
    if (!g_Gate.closed)
        return;
    g_Gate.closed = false;
    // Only the six replaced entries go back, so a change made to any other entry through GL()
    // while the gate was closed survives.
    g_Current.Clear = g_Gate.wrapped.Clear;
    g_Current.DrawArrays = g_Gate.wrapped.DrawArrays;
    g_Current.DrawElements = g_Gate.wrapped.DrawElements;
    g_Current.BlitFramebuffer = g_Gate.wrapped.BlitFramebuffer;
    g_Current.ReadPixels = g_Gate.wrapped.ReadPixels;
    g_Current.CopyTexSubImage2D = g_Gate.wrapped.CopyTexSubImage2D;
}

bool GlesFrameGateClosed()
{
    return g_Gate.closed;
}

const GlesExtFunctions* GetGlesExtFunctions()
{
    return g_PublishedExt;
}

void PublishGlesExtFunctions(const GlesExtFunctions* table)
{
    // Only the address is kept, so the table must outlive its use through the getter, and later
    // changes to it are visible to readers.
    g_PublishedExt = table;
}

GlesExtraFunctions& GetGlesExtraFunctions()
{
    return g_Extra;
}

void* GetGLProcAddress(const char* name)
{
    static std::once_flag once;
    static void* self = nullptr;
    // A null file name gives a handle for the program itself and the libraries loaded with it. It
    // is opened once and kept; if that fails, lookups go straight to the extension check.
    std::call_once(once, [] { self = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    if (!name || !*name)
        return nullptr;
    if (self)
        if (void* address = dlsym(self, name))
            return address;
    if (!NameBelongsToListedExtension(name))
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void LoadCommonExtFunctions(GlesExtFunctions& table, GlesProcLookup lookup)
{
    table.pushGroupMarker = lookup("glPushGroupMarkerEXT");
    table.popGroupMarker = lookup("glPopGroupMarkerEXT");
    table.alphaFuncQCOM = reinterpret_cast<PFNGLALPHAFUNCQCOMPROC>(lookup("glAlphaFuncQCOM"));

    // The EXT name is preferred, with NV tried only when it is missing. Results are assigned even
    // when null, so reloading a table leaves no pointer from an earlier load.
    table.queryCounter = lookup("glQueryCounterEXT");
    if (!table.queryCounter)
        table.queryCounter = lookup("glQueryCounterNV");
    table.getQueryObjectui64v = lookup("glGetQueryObjectui64vEXT");
    if (!table.getQueryObjectui64v)
        table.getQueryObjectui64v = lookup("glGetQueryObjectui64vNV");

    table.debugMessageControl = lookup("glDebugMessageControlKHR");
    table.debugMessageCallback = lookup("glDebugMessageCallbackKHR");
    // The unsuffixed names are tried only when both KHR names are missing, so the two pointers
    // never mix the naming styles.
    if (!table.debugMessageControl && !table.debugMessageCallback)
    {
        table.debugMessageControl = lookup("glDebugMessageControl");
        table.debugMessageCallback = lookup("glDebugMessageCallback");
    }
}

void LoadGlesExtFunctions(GlesExtFunctions& table, GlesProcLookup lookup)
{
    LoadCommonExtFunctions(table, lookup);
    table.genQueries = LookupWithSuffixes(lookup, "glGenQueries");
    table.deleteQueries = LookupWithSuffixes(lookup, "glDeleteQueries");
    table.beginQuery = LookupWithSuffixes(lookup, "glBeginQuery");
    table.endQuery = LookupWithSuffixes(lookup, "glEndQuery");
    table.getQueryObjectuiv = LookupWithSuffixes(lookup, "glGetQueryObjectuiv");
    table.getProgramBinary = reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(lookup("glGetProgramBinaryOES"));
    table.programBinary = reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(lookup("glProgramBinaryOES"));
    table.mapBufferRange = LookupWithSuffixes(lookup, "glMapBufferRange");
    table.flushMappedBufferRange = LookupWithSuffixes(lookup, "glFlushMappedBufferRange");
    table.unmapBuffer = LookupWithSuffixes(lookup, "glUnmapBuffer");
    // Cleared explicitly so that a table filled before does not keep OpenGL ES 3 entries.
    table.bindBufferBase = nullptr;
    table.getActiveUniformBlockiv = nullptr;
    table.getActiveUniformBlockName = nullptr;
    table.uniformBlockBinding = nullptr;
    table.getActiveUniformsiv = nullptr;
    PublishGlesExtFunctions(&table);

    g_Extra.discardFramebuffer = LookupWithSuffixes(lookup, "glDiscardFramebufferEXT");
    g_Extra.mapBufferOES = LookupWithSuffixes(lookup, "glMapBufferOES");
    g_Extra.drawBuffersNV = LookupWithSuffixes(lookup, "glDrawBuffersNV");
    // Left for LoadMultisampleFunctions, which must run after this function or its results are
    // wiped.
    table.renderbufferStorageMultisample = nullptr;
    g_Extra.resolveMultisampleFramebuffer = nullptr;
    g_Extra.framebufferTexture2DMultisample = nullptr;
}

// Tries the resolve flavour, then render-to-texture, accepting each only if both its functions are
// found. When neither extension is listed it writes no entries and relies on their having been
// cleared before.
MultisampleSupport LoadMultisampleFunctions(GlesExtFunctions& table, GlesProcLookup lookup,
                                            bool (*hasExtension)(const char* name))
{
    MultisampleSupport support;
    if (hasExtension("GL_APPLE_framebuffer_multisample"))
    {
        table.renderbufferStorageMultisample = lookup("glRenderbufferStorageMultisampleAPPLE");
        g_Extra.resolveMultisampleFramebuffer = lookup("glResolveMultisampleFramebufferAPPLE");
        if (table.renderbufferStorageMultisample && g_Extra.resolveMultisampleFramebuffer)
        {
            support.resolveStyle = true;
            support.samplesQueryEnum = 0x8D57;
        }
        else
        {
            table.renderbufferStorageMultisample = nullptr;
            g_Extra.resolveMultisampleFramebuffer = nullptr;
        }
    }
    // IMG wins when both extensions are listed, and EXT is then not tried.
    const bool img = hasExtension("GL_IMG_multisampled_render_to_texture");
    if (img || hasExtension("GL_EXT_multisampled_render_to_texture"))
    {
        void* storage = lookup(img ? "glRenderbufferStorageMultisampleIMG" : "glRenderbufferStorageMultisampleEXT");
        void* attach = lookup(img ? "glFramebufferTexture2DMultisampleIMG" : "glFramebufferTexture2DMultisampleEXT");
        if (storage && attach)
        {
            // Replaces the storage function of a complete resolve flavour. With both complete,
            // both flags are true, while the storage entry and the query enum come from this one.
            table.renderbufferStorageMultisample = storage;
            g_Extra.framebufferTexture2DMultisample = attach;
            support.renderToTexture = true;
            support.samplesQueryEnum = img ? 0x9135 : 0x8D57;
        }
        else
        {
            // Neither half of an incomplete flavour is kept; the resolve flavour's
            // storage function stays when that one was complete.
            if (!support.resolveStyle)
                table.renderbufferStorageMultisample = nullptr;
            g_Extra.framebufferTexture2DMultisample = nullptr;
        }
    }
    return support;
}

GlesSharedState& GetGlesSharedState()
{
    static GlesSharedState state;
    return state;
}

void UseProgramCached(GlesSharedState& state, GLuint program)
{
    // The initial -1 differs from program 0, so even a first request for 0 reaches GL. Code that
    // changes the program by another route must update this record, or a needed switch is skipped.
    if (state.currentProgram == static_cast<int>(program))
        return;
    GL().UseProgram(program);
    state.currentProgram = static_cast<int>(program);
}

void SetPrimitiveKind(GlesSharedState& state, int kind)
{
    // Nothing is sent to GL; the value holds until the next call, so it must be set before the
    // draw setup that reads it.
    state.primitiveKind = kind;
}

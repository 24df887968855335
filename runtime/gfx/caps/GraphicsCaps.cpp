/*
 * Holds the process-wide capability record, the rule for deferred lighting and the OpenGL
 * extension lookup. HasGLExtension fetches the driver's list once, then passes each query to
 * FindWholeWord.
 */
#include "runtime/gfx/caps/GraphicsCaps.h"

#include <GLES2/gl2.h>
#include <cstring>
#include <plat/profile.h>

GraphicsCaps::GraphicsCaps()
{
    for (int i = 0; i < kTextureFormatCount; ++i)
        supportsTextureFormat[i] = i <= 14;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        supportsRenderTextureFormat[i] = false;
    supportsRenderTextureFormat[7] = true; // Default
    supportsRenderTextureFormat[9] = true; // DefaultHDR
}

void GraphicsCaps::ComputeDeferredSupport()
{
    ComputeDeferredSupport(plat::CurrentProfile().memoryMB);
}

void GraphicsCaps::ComputeDeferredSupport(int systemMemoryMB)
{
    const int kDepthFormat = 1;
    // Every device condition must hold; 449 MB is refused and 450 accepted, while 0 means unknown
    // and does not block.
    supportsDeferredLighting = shaderLevel >= 30 && hasRenderToTexture &&
                               supportsRenderTextureFormat[kDepthFormat] && hasPackedDepthStencil &&
                               hasTwoSidedStencil && (systemMemoryMB == 0 || systemMemoryMB > 449);
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}

bool FindWholeWord(const char* text, const char* word)
{
    if (word == nullptr || *word == '\0' || std::strchr(word, ' ') != nullptr || text == nullptr)
        return false;
    const size_t length = std::strlen(word);
    const char* searchStart = text;
    for (;;)
    {
        const char* found = std::strstr(searchStart, word);
        if (found == nullptr)
            return false;
        const char* end = found + length;
        // The start of the text is tested first, so found[-1] never reads before the string.
        const bool startsWord = found == text || found[-1] == ' ';
        if (startsWord && (*end == '\0' || *end == ' '))
            return true;
        // Skipping the whole occurrence loses nothing: the word has no spaces, so a match starting
        // inside it could not follow a space.
        searchStart = end;
    }
}

namespace
{
// The list is copied: the driver's string lives only as long as its context.
bool g_HaveGLExtensions = false;
std::string g_GLExtensions;
} // namespace

bool HasGLExtension(const char* name)
{
    if (!g_HaveGLExtensions)
    {
        const GLubyte* list = glGetString(GL_EXTENSIONS);
        // Returning before the flag is set is what lets a later call retry.
        if (list == nullptr)
            return false;
        g_GLExtensions = reinterpret_cast<const char*>(list);
        g_HaveGLExtensions = true;
    }
    return FindWholeWord(g_GLExtensions.c_str(), name);
}

std::string GetGPUUnsupportedReason()
{
    return std::string();
}

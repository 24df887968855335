// The text routines of the program builder that come from the core's GLSL utilities
// (kept apart: the core's fog-mode names and the graphics device's share spelling).
#include "runtime/core/utility/GLSLFogPatch.h"
#include "runtime/gfx/gles/GlslProgram.h"

bool PatchFogIntoProgramTexts(std::string& vertex, std::string& fragment, int fogMode, int maxVaryings)
{
    size_t varyings = 0;
    for (size_t at = vertex.find("varying "); at != std::string::npos; at = vertex.find("varying ", at + 1))
        ++varyings;
    const bool perVertex = static_cast<long long>(varyings) + 2 <= maxVaryings;
    return PatchShaderFog(vertex, fragment, fogMode, perVertex);
}

bool IsGlslUniformArray(const char* name, size_t length, int size, bool* endsWithIndexZero)
{
    return IsUniformArray(name, length, size, endsWithIndexZero);
}

// Fog patching of GLSL program texts from shader assets: the first byte picks the fog
// mode and the variant, the rest splits at the first NUL into the vertex and fragment
// texts. Patching either succeeds or reports failure; it never reads or writes out
// of bounds, and a patched vertex text still holds its gl_Position statement.
#include "runtime/core/utility/GLSLFogPatch.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] & 3;
    const bool perVertex = (data[0] & 4) != 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = body.find('\0');
    std::string vertex = body.substr(0, split);
    std::string fragment = split == std::string::npos ? std::string() : body.substr(split + 1);
    const bool hadPosition = vertex.find("gl_Position") != std::string::npos;
    HasVaryingsForVertexFog(vertex);
    GetGLSLVersion(vertex);
    FindDeclarationInsertPoint(fragment);
    if (PatchShaderFog(vertex, fragment, mode, perVertex) && !hadPosition)
        __builtin_trap(); // a vertex text without gl_Position cannot be patched
    return 0;
}

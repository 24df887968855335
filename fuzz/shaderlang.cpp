// Shader text from shader assets through the scanner and parser: the first byte picks
// the device the sub-programs are filtered for, the rest is the text. A parse gives a
// tree or none, with its errors listed; it never crashes, leaks or hangs, and a tree is
// destroyed whole.
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/shaders/lang/ParseTree.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const int kRenderers[] = {kGfxRendererOpenGLES20, kGfxRendererOpenGLES30, kGfxRendererMetal,
                                      kGfxRendererAny};
    const int renderer = kRenderers[data[0] % 4];
    ShaderErrors errors;
    std::unique_ptr<ShaderLang::ParserShader> tree =
        ShaderLang::ParseShaderText(reinterpret_cast<const char*>(data + 1), size - 1, renderer, errors);
    (void)tree;
    return 0;
}

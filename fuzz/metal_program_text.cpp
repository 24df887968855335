// Metal program texts from shader assets: the bytes are a program source (header and
// Metal text). Creation either gives a program or one that is not supported; the fog
// variants 1-3 are made from patched copies or fall back to the plain function, and a
// failed variant is not tried again.
#include "platform/metal/Metal.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static mtl::Device* device = [] {
        // Compile errors print the whole text: keep the runs quiet.
        SetConsoleHook([](int, const char*, va_list) { return 0; });
        return new mtl::Device();
    }();
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<GpuProgramMetal> program(GpuProgramMetal::CreateFromSource(device, source));
    if (!program)
        __builtin_trap(); // creation from source always gives a program
    for (int fog = 1; fog <= 3; ++fog)
    {
        mtl::Function* function = program->GetFunctionForFogMode(fog);
        if ((program->GetFailedFogVariants() >> fog & 1u) && function != program->GetFunctionForFogMode(0))
            __builtin_trap(); // a failed variant is the plain function
        if (program->GetFunctionForFogMode(fog) != function)
            __builtin_trap(); // made once
    }
    std::string vertex = source, fragment = source;
    PatchVertexProgramForFog(vertex, int(size % 5));
    PatchFragmentProgramForFog(fragment);
    mtl::DrainAutoreleasePool();
    return 0;
}

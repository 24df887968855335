// Fixed-function keys for the Metal generator: the bytes are a key (units, light count
// and fog mode taken as they come, beyond their ranges too). Both stages' texts and the
// combined one are written, the combined one compiled by the stand-in with both entry
// points found, and the single-stage texts each give their own entry point.
#include "platform/metal/Metal.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/metal/MetalFixedFunction.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static mtl::Device* device = [] {
        SetConsoleHook([](int, const char*, va_list) { return 0; });
        return new mtl::Device();
    }();
    FixedFunctionKey key;
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    std::memcpy(static_cast<void*>(&key), data, size < sizeof(key) ? size : sizeof(key));
    const std::string both = GenerateFixedFunctionSource(key);
    const std::string vertex = GenerateFixedFunctionVertexSource(key);
    const std::string fragment = GenerateFixedFunctionFragmentSource(key);
    std::string error;
    mtl::Ref<mtl::Library> library = mtl::Ref<mtl::Library>::Adopt(device->newLibraryWithSource(both, &error));
    if (!library)
        __builtin_trap();
    for (const char* entry : {"ffpMtlVProgMain", "ffpMtlFShaderMain"})
        if (!mtl::Ref<mtl::Function>::Adopt(library->newFunctionWithName(entry)))
            __builtin_trap(); // the combined text holds both stages
    if (vertex.find("vertex ffpMtlVProgOutput ffpMtlVProgMain(") == std::string::npos ||
        fragment.find("fragment ffpMtlFShaderOutput ffpMtlFShaderMain(") == std::string::npos)
        __builtin_trap();
    mtl::DrainAutoreleasePool();
    return 0;
}

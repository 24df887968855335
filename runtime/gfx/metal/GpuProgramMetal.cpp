// Metal programs.
#include "runtime/gfx/metal/GpuProgramMetal.h"

#include "runtime/core/files/Log.h"

GpuProgramMetal* GpuProgramMetal::CreateFromLibrary(int stage, mtl::Library* library, const std::string& entry)
{
    if (!library)
        return nullptr;
    mtl::Ref<mtl::Function> function = mtl::Ref<mtl::Function>::Adopt(library->newFunctionWithName(entry));
    if (!function)
    {
        PrintConsole("Metal: Failed to get shader entry point '%s'\n", entry.c_str());
        return nullptr;
    }
    GpuProgramMetal* program = new GpuProgramMetal();
    program->m_ProgramType = stage;
    program->m_Functions[0] = std::move(function);
    return program;
}

mtl::Function* GpuProgramMetal::GetFunctionForFogMode(int fogMode) const
{
    if (fogMode >= 1 && fogMode < kFogModeCount && m_Functions[fogMode])
        return m_Functions[fogMode].get();
    return m_Functions[0].get();
}

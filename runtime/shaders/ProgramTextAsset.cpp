/*
 * Registers CGProgram as an engine class, making sure its base class TextAsset is registered
 * before it, and then the shader layer's other asset classes.
 */
#include "runtime/shaders/ProgramTextAsset.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/shaders/Material.h"

CGProgram::CGProgram(MemoryLabel label, int mode) : TextAsset(label, mode)
{
}

void CGProgram::RegisterClass()
{
    EnsureClassRegistered(TextAsset::kClassID);
    RegisterClassRecordOf<CGProgram>("CGProgram", false);
}

void RegisterShaderClasses()
{
    RegisterClassCallbacks(CGProgram::kClassID, &CGProgram::RegisterClass, nullptr, nullptr, nullptr);
    RegisterShaderAssetClasses();
}

#pragma once
// A Metal program of one stage: its compiled entry point for each fog mode (0 is the
// program as written) and its name, the pipeline's label.
#include "platform/metal/Metal.h"
#include "runtime/gfx/programs/GpuProgram.h"

#include <string>

class GpuProgramMetal final : public GpuProgram
{
public:
    static constexpr int kFogModeCount = 4;
    // A program whose fog-mode-0 function is the library's entry (stage 1 vertex, 2
    // fragment); null when the library lacks the entry.
    static GpuProgramMetal* CreateFromLibrary(int stage, mtl::Library* library, const std::string& entry);

    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
    int GetStage() const { return m_ProgramType; }
    // The function for the fog mode; fog variants not made fall back to function 0.
    mtl::Function* GetFunctionForFogMode(int fogMode) const;
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }

private:
    GpuProgramMetal() = default;
    mtl::Ref<mtl::Function> m_Functions[kFogModeCount];
    std::string m_Name;
};

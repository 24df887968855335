#pragma once
// A Metal program of one stage: Metal source compiled at run time (entry point
// "xlatMtlMain"), its function for each fog mode (0 is the program as written; the fog
// variants are patched copies made on first use) and its name, the pipeline's label.
#include "platform/metal/Metal.h"
#include "runtime/gfx/programs/GpuProgram.h"

#include <cstdint>
#include <string>

class GpuProgramMetal final : public GpuProgram
{
public:
    static constexpr int kFogModeCount = 4;
    static constexpr int kMetalImplementationCode = 3;
    // A program from a source with its 9-character header ("metal_vs" and a separator
    // for a vertex program, anything else a fragment program). One whose entry point
    // is not obtained stays alive, not supported.
    static GpuProgramMetal* CreateFromSource(mtl::Device* device, const std::string& source);
    // A program whose fog-mode-0 function is the library's entry (stage 1 vertex, 2
    // fragment); null when the library lacks the entry.
    static GpuProgramMetal* CreateFromLibrary(int stage, mtl::Library* library, const std::string& entry);
    // A program of the stage from Metal source without a header (generated programs, which
    // carry their own fog); null when it does not compile or lacks the entry.
    static GpuProgramMetal* CreateFromText(mtl::Device* device, int stage, const std::string& text,
                                           const std::string& entry);

    // Writes the prepared values of the list's first constant buffer into the stage's
    // block of the device's constant memory, then binds the prepared textures.
    void ApplyGpuProgram(const GpuProgramParamList& params, const uint8_t* preparedValues) override;
    int GetStage() const { return m_ProgramType; }
    // The function for the fog mode: 0 the program as written; 1-3 the fog variant, made
    // now when it was not tried before (function 0 when it cannot be made).
    mtl::Function* GetFunctionForFogMode(int fogMode) const;
    uint32_t GetFailedFogVariants() const { return m_FailedFog; }
    // Whether the function of the fog mode was made (tests).
    bool HasFunctionForFogMode(int fogMode) const
    {
        return fogMode >= 0 && fogMode < kFogModeCount && m_Functions[fogMode];
    }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) override { m_Name = name; }

private:
    GpuProgramMetal() { m_ImplementationCode = kMetalImplementationCode; }
    bool Compile(const std::string& text, const std::string& entry, int slot) const;

    mtl::Ref<mtl::Device> m_Device;
    std::string m_Source;
    // Fog variants are made lazily by the const lookup the pipeline cache uses.
    mutable mtl::Ref<mtl::Function> m_Functions[kFogModeCount];
    mutable uint32_t m_FailedFog = 0;
    std::string m_Name;
};

// Parameter value types of the constant writers.
enum MetalConstantType
{
    kMetalConstantFloat = 0,
    kMetalConstantInt = 1,
    kMetalConstantBool = 2,
    kMetalConstantHalf = 3,
    kMetalConstantShort = 4,
};
// Bytes `count` values of the type take in constant memory (4n, 4n, n, 2n, 2n; 4n for
// an unknown type).
int MetalConstantBytes(int type, int count);
// Stores `count` floats at memory + offset converted to the type: floats copied, ints
// and shorts truncated (NaN 0, saturated at the type's range), bools 1 when not 0,
// halves through the engine's truncating table.
void WriteConstantValue(uint8_t* memory, int type, int offset, const float* values, int count);
// Writes the value records of a prepared stream (PrepareValues' layout) that belong to
// the list's first constant buffer into the block; a value that does not fit inside
// the block's bytes is skipped. Returns the stream just past the value records (where
// the prepared textures start).
const uint8_t* WriteProgramValues(uint8_t* block, int blockSize, const GpuProgramParamList& params,
                                  const uint8_t* stream);

// The source patched for the fog mode (1 linear, 2 exponential, 3 exponential squared);
// false when an anchor text is missing (the text may then be partly changed).
bool PatchVertexProgramForFog(std::string& text, int fogMode);
// The fragment side, the same for every fog mode.
bool PatchFragmentProgramForFog(std::string& text);

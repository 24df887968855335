#pragma once
// Metal programs for fixed-function draws: the key the device's fixed-function state
// condenses into, the Metal source written for a key (vertex program, fragment shader,
// or both in one library), the process-wide program caches (each stage compares only
// what its text depends on) and the two parameter lists of the generated uniform blocks.
#include <cstdint>
#include <iosfwd>
#include <string>

class GpuProgramParamList;
class GpuProgramMetal;
class BuiltinShaderParamValues;
namespace mtl
{
class Device;
}

struct FixedFunctionKey
{
    uint32_t colorCombiners[8];
    uint32_t alphaCombiners[8];
    int32_t texGen[8];
    uint32_t lightTypes;     // 4 bits a light: 0 spot, 1 directional, 2 point
    uint32_t textureMatrix;  // 2 bits a unit: a matrix or tex-gen applies; projected coordinates
    uint16_t flags;
    uint8_t cubeMask;
    uint8_t unitCount;
    uint8_t lightCount;
    int8_t fogMode;
    uint8_t alphaTest;
    uint8_t pad;
};
static_assert(sizeof(FixedFunctionKey) == 112, "the key's layout");

enum FixedFunctionFlags : uint16_t
{
    kFFLighting = 1u << 0,
    kFFSeparateSpecular = 1u << 1,
    kFFAllDirectional = 1u << 2,
    kFFConstantColor = 1u << 4,
    kFFColorMaterialAmbientDiffuse = 1u << 5,
    kFFColorMaterialEmission = 1u << 6,
    kFFNormals = 1u << 8,
};

// Whether a unit below the key's unit count has a combiner that reads its texture.
bool IsTextureUnitSampled(const FixedFunctionKey& key, int unit);

// Channel modes of a combiner line: 0 RGBA, 1 RGB, 2 alpha.
void EmitCombinerSource(std::ostream& out, int unit, int mode, uint32_t operand, uint32_t source);
void EmitCombinerLine(std::ostream& out, int unit, uint32_t word, int mode);
void EmitFixedFunctionVertexProgram(std::ostream& out, const FixedFunctionKey& key);
void EmitFixedFunctionFragmentShader(std::ostream& out, const FixedFunctionKey& key);
// The texts, each beginning with the standard header; the combined one holds both stages.
std::string GenerateFixedFunctionSource(const FixedFunctionKey& key);
std::string GenerateFixedFunctionVertexSource(const FixedFunctionKey& key);
std::string GenerateFixedFunctionFragmentSource(const FixedFunctionKey& key);

// Fills the lists of the two uniform blocks ("ffpMtlVProgUniform", "ffpMtlFShaderUniform").
void BuildFixedFunctionParamLists(GpuProgramParamList& vertex, GpuProgramParamList& fragment);
// The process-wide lists, built on first use.
const GpuProgramParamList& FixedFunctionVertexParams();
const GpuProgramParamList& FixedFunctionFragmentParams();

// The generated programs of the key, made on a cache miss (both from one library when both
// are missing); a failed compile is cached as it came back (null) and not retried.
struct FixedFunctionPrograms
{
    GpuProgramMetal* vertex;
    GpuProgramMetal* fragment;
};
FixedFunctionPrograms GetFixedFunctionPrograms(mtl::Device* device, const FixedFunctionKey& key);
// Programs in the caches (tests).
size_t FixedFunctionVertexCacheSize();
size_t FixedFunctionFragmentCacheSize();
// Destroys the cached programs (process end and tests).
void ClearFixedFunctionPrograms();

// Writes the list's built-in vectors of its first constant buffer from the device's values
// (only inside the block's bytes).
void WriteBuiltinVectorValues(uint8_t* block, int blockSize, const GpuProgramParamList& params,
                              const BuiltinShaderParamValues& values);

#pragma once
// Linking: a batch of procedural materials becomes one linked package with one kit
// handle. Their archives' bytes are pushed into the kit's linker, an output is shuffled
// for every texture with its format, mipmap setting and channel layout, only those
// outputs are kept, and every material that got through shares the record.
#include "platform/proctex/ProcTexKit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ProceduralMaterial;
class ProceduralTexture;
struct SubstanceLinkedData;
class SubstanceMaterialBase;

// Links the materials together (worker: under the system's intake mutex). A material
// that cannot be linked is marked broken; the others are linked.
void PackSubstances(const std::vector<ProceduralMaterial*>& materials);
// The system's batch linker (installed when the system is created).
void PackSubstanceBatch(std::vector<SubstanceMaterialBase*>& materials);
// Shuffles an output for every resolved texture of the material: 0, or the first failing
// kit result.
unsigned ShuffleOutputs(SubstanceLinkerHandle* linker, ProceduralMaterial& material);
// The 68-byte channel layout record of a texture's shuffle.
std::array<uint8_t, kSubstanceChannelLayoutSize> BuildChannelLayout(const ProceduralTexture& texture);
// The kit's output format code for a device texture format.
unsigned OutputFormatCode(int textureFormat);
// "$outputsize" and "$randomseed": the inputs a material may link in as constants.
bool IsSizeOrSeedInput(const std::string& name);
// A float converted toward zero to a 32-bit int (NaN 0, out of range the nearest end).
int32_t TruncateToInt(float value);
// Releases a record's kit handle, its bytes when it owns them, and the record.
void FreeLinkedData(SubstanceLinkedData* data);

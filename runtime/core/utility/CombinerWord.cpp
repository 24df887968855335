/*
 * Unpacks a packed texture-stage word into separate fields with shifts and masks, where bit 15
 * chooses between the two-argument and three-argument layouts.
 */
#include "runtime/core/utility/CombinerWord.h"

DecodedCombiner DecodeCombinerWord(uint32_t word, bool allowOperation10)
{
    DecodedCombiner out;
    out.sources[0] = (word >> 16) & 3;
    out.operands[0] = (word >> 18) & 0x3F;
    out.sources[1] = word & 3;
    out.operands[1] = (word >> 2) & 0x3F;
    out.scale = word >> 24;
    if (word & 0x8000)
    {
        static constexpr uint32_t kThreeArgumentOperations[4] = {kCombinerLerp, kCombinerMultiplyAdd,
                                                                 kCombinerThreeArgument, kCombinerMultiplySub};
        out.sources[2] = (word >> 8) & 3;
        // Bits 11-12 land in bits 1-2 and bit 0 is forced on, so a field value of 2 gives operand
        // 5.
        out.operands[2] = ((word >> 10) & 6) | 1;
        uint32_t index = (word >> 13) & 3;
        out.operation = (index == 2 && !allowOperation10) ? static_cast<uint32_t>(kCombinerLerp) : kThreeArgumentOperations[index];
    }
    else
        out.operation = (word >> 8) & 0xFF;
    return out;
}

// A peer's state message read back through the packer: plain and delta reads of every
// value kind, the reference state taken from the input too. Input: byte 0 the number of
// reference bytes (capped at the input), those bytes, then the message; the remaining
// message bytes choose the value kinds (low three bits of each) as they are read.
// Checked: a read never moves back, and a plain text read is never longer than the bytes
// the message had left.
#include "fuzz/support/Check.h"
#include "runtime/network/StatePacker.h"

#include <cstdint>
#include <string>
#include <vector>

using vanta::fuzz::Check;

namespace
{
void ReadAll(vnet::BitStream& stream, StatePacker& packer, const uint8_t* kinds, size_t count)
{
    for (size_t i = 0; i < count && packer.ok(); ++i)
    {
        const size_t before = stream.GetNumberOfUnreadBits();
        switch (kinds[i] & 7)
        {
        case 0: { bool b = false; packer.PackBool(b); break; }
        case 1: { uint8_t v = 0; packer.PackByte(v); break; }
        case 2: { int32_t v = 0; packer.PackInt(v); break; }
        case 3: { float v = 0; packer.PackFloat(v, 0.01f); break; }
        case 4: { float v[3] = {}; packer.PackVector3(v, 0.01f); break; }
        case 5: { float v[4] = {}; packer.PackQuaternion(v, 0.01f); break; }
        case 6: { NetworkViewID id; packer.PackViewID(id); break; }
        default:
        {
            std::string text;
            packer.PackText(text);
            if (packer.ok() && !packer.IsDelta())
                Check(text.size() * 8 <= before);
            break;
        }
        }
        Check(stream.GetNumberOfUnreadBits() <= before);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t referenceSize = data[0];
    if (referenceSize > size - 1)
        referenceSize = size - 1;
    const uint8_t* reference = data + 1;
    const uint8_t* message = reference + referenceSize;
    const size_t messageSize = size - 1 - referenceSize;
    {
        vnet::BitStream stream(message, messageSize);
        StatePacker packer(stream, true);
        ReadAll(stream, packer, message, messageSize);
    }
    {
        vnet::BitStream stream(message, messageSize);
        std::vector<uint8_t> state;
        StatePacker packer(stream, &state, reference, static_cast<int>(referenceSize), true);
        ReadAll(stream, packer, message, messageSize);
    }
    return 0;
}

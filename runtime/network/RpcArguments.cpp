/*
 * Decodes one argument of a remote call into the field of out that its kind selects and leaves the
 * other fields as they were, so a caller should look only at the field for the kind it asked for.
 */
#include "runtime/network/RpcArguments.h"

#include "runtime/network/transport/Transport.h"

bool ReadRpcArgument(vnet::BitStream& stream, RpcArgumentKind kind, int elementSize, RpcArgument& out)
{
    out.kind = kind;
    switch (kind)
    {
    case kRpcArgumentBool:
        return stream.ReadBit(out.boolean);
    case kRpcArgumentInt:
    case kRpcArgumentPlayer:
        return stream.ReadI32(out.integer);
    case kRpcArgumentFloat:
        return stream.ReadFloat(out.floats[0]);
    case kRpcArgumentString:
        out.hasText = vnet::DecodeString(stream, out.text, vnet::kMaxCompressedString);
        return true;
    case kRpcArgumentViewID:
        return ReadViewID(stream, out.viewID);
    case kRpcArgumentVector3:
    case kRpcArgumentQuaternion:
        for (int i = 0; i < (kind == kRpcArgumentVector3 ? 3 : 4); ++i)
            if (!stream.ReadFloat(out.floats[i]))
                return false;
        return true;
    case kRpcArgumentMessageInfo:
        return true;
    case kRpcArgumentArray:
    {
        if (elementSize <= 0 || !stream.ReadU32(out.count))
            return false;
        // Widened to 64 bits so that the product cannot wrap: a count of 3 with elements of 12
        // bytes gives 36 bytes and needs 288 unread bits. Both limits are tested before the
        // resize, so a false count causes no large allocation.
        const uint64_t bytes = static_cast<uint64_t>(out.count) * static_cast<uint64_t>(elementSize);
        if (bytes > kMaxRpcArrayBytes || bytes * 8 > stream.GetNumberOfUnreadBits())
            return false;
        out.bytes.resize(static_cast<size_t>(bytes));
        return bytes == 0 || stream.ReadBytes(out.bytes.data(), out.bytes.size());
    }
    }
    return false;
}

#pragma once
// The arguments of a remote call as they travel after the view id and the mode: one
// after the other in the method's parameter order. bool 1 bit; int, float and a
// player's index 32 bits in network order; a text in the string compressor's form
// (at most 4,095 bytes; one that does not decode is passed as null, not a failure); a
// view id in its compact form; a vector 3 floats, a rotation 4; an array a 32-bit count
// and then count × element-size bytes as they lie in memory. A message info reads
// nothing: it is made from the call.
#include "runtime/network/NetworkViewID.h"
#include "runtime/network/transport/BitStream.h"

#include <cstdint>
#include <string>
#include <vector>

enum RpcArgumentKind : uint8_t
{
    kRpcArgumentBool,
    kRpcArgumentInt,
    kRpcArgumentFloat,
    kRpcArgumentString,
    kRpcArgumentPlayer,
    kRpcArgumentViewID,
    kRpcArgumentVector3,
    kRpcArgumentQuaternion,
    kRpcArgumentMessageInfo,
    kRpcArgumentArray,
};

// An array's bytes beyond this are refused before anything is allocated for them.
constexpr size_t kMaxRpcArrayBytes = 1u << 20;

struct RpcArgument
{
    RpcArgumentKind kind = kRpcArgumentBool;
    bool boolean = false;
    int32_t integer = 0;
    float floats[4] = {0, 0, 0, 0};
    NetworkViewID viewID;
    bool hasText = false;
    std::string text;
    uint32_t count = 0;
    std::vector<uint8_t> bytes;
};

// Reads one argument; false when the stream runs short or an array is larger than the
// bits left or the bound (elementSize is the array element's size in bytes).
bool ReadRpcArgument(vnet::BitStream& stream, RpcArgumentKind kind, int elementSize, RpcArgument& out);

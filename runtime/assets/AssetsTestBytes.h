#pragma once
// The binary visitors over memory for one engine object (tests of byte-exact records).
#include "runtime/objects/Object.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/serialize/CacheReader.h"
#include "runtime/serialize/CacheWriter.h"

#include <cstdint>
#include <vector>

namespace assets_test
{
inline std::vector<uint8_t> WriteObjectBytes(Object& object)
{
    DynamicArray<uint8_t> buffer;
    MemoryCacheWriter writer(buffer);
    WriteTransfer transfer(0);
    transfer.GetCache().InitWrite(writer);
    object.TransferWrite(transfer);
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// Returns the number of bytes the read consumed.
inline size_t ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer(0);
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    object.TransferRead(transfer);
    return transfer.GetCache().EndRead();
}
} // namespace assets_test

// The binary read visitor over bytes of a damaged or hostile serialized object,
// driven by a few field lists, read through block caches of several block sizes.
// Whatever is read must write out and read back to the same bytes without error.
//
// Input: one selector byte, then the stream.
//   bits 0-1  what is read (a structure of every field kind, an object, an array
//             of nested structures, a map of arrays)
//   bit 2     object references as file references
//   bits 3-5  block size of the cache
//   bits 6-7  where the readable range starts inside the stream (0 to 3)
#include "fuzz/support/Silence.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace serialize_test;

namespace serialize_test
{
IMPLEMENT_OBJECT_SERIALIZE(TestObject)
}

namespace
{
const size_t kBlockSizes[8] = {4, 8, 16, 64, 256, 1024, 7168, 102400};

using KeyframeList = std::vector<TestKeyframe>;
using ArrayMap = std::map<std::string, std::vector<int16_t>>;

// The stream copied into separate blocks of exactly their length, so that a read past
// any block is seen by the address sanitizer.
struct Blocks
{
    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> pointers;

    Blocks(const uint8_t* data, size_t size, size_t blockSize)
    {
        for (size_t at = 0; at < size; at += blockSize)
            storage.emplace_back(data + at, data + std::min(size, at + blockSize));
        for (auto& block : storage)
            pointers.push_back(block.data());
    }
};

template <class T>
bool ReadValue(T& value, CacheReaderBase& cache, size_t start, size_t count, uint32_t flags)
{
    ReadTransfer transfer(flags);
    transfer.GetCache().InitRead(cache, start, count);
    if constexpr (std::is_base_of_v<Object, T>)
        value.TransferRead(transfer);
    else
        transfer.Transfer(value, "Base");
    transfer.GetCache().EndRead();
    return !transfer.GetCache().HasError();
}

template <class T>
std::vector<uint8_t> WriteValue(T& value, uint32_t flags)
{
    DynamicArray<uint8_t> buffer;
    MemoryCacheWriter writer(buffer);
    WriteTransfer transfer(flags);
    transfer.GetCache().InitWrite(writer);
    if constexpr (std::is_base_of_v<Object, T>)
        value.TransferWrite(transfer);
    else
        transfer.Transfer(value, "Base");
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// Read from the input, write, read that back and write again: both writes must agree.
template <class T>
void RoundTrip(T& first, T& second, CacheReaderBase& cache, size_t start, size_t count, uint32_t flags)
{
    ReadValue(first, cache, start, count, flags);
    std::vector<uint8_t> written = WriteValue(first, flags);

    DynamicArray<uint8_t> buffer;
    buffer.Assign(written.data(), written.data() + written.size());
    MemoryCacheReader again(buffer);
    if (!ReadValue(second, again, 0, buffer.Size(), flags))
        __builtin_trap(); // what was written must read back cleanly
    if (WriteValue(second, flags) != written)
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        objects_test::StartObjectModel();
        vanta::fuzz::SilenceConsole(); // corrupted-stream messages are expected
        return true;
    }();
    (void)s_Started;
    if (size < 1)
        return 0;

    uint8_t selector = data[0];
    const uint8_t* stream = data + 1;
    size_t length = size - 1;
    uint32_t flags = (selector & 4) ? uint32_t(kTransferFileReferences) : uint32_t(kTransferNone);
    size_t blockSize = kBlockSizes[(selector >> 3) & 7];
    size_t start = std::min<size_t>((selector >> 6) & 3, length);

    Blocks blocks(stream, length, blockSize);
    MemoryCacherReadBlocks cache(blocks.pointers.empty() ? nullptr : blocks.pointers.data(), length, blockSize);
    size_t count = length - start;

    switch (selector & 3)
    {
    case 0:
    {
        TestEverything first, second;
        RoundTrip(first, second, cache, start, count, flags);
        break;
    }
    case 1:
    {
        TestObject first(kMemBaseObject, 0);
        TestObject second(kMemBaseObject, 0);
        RoundTrip(first, second, cache, start, count, flags);
        break;
    }
    case 2:
    {
        KeyframeList first, second;
        RoundTrip(first, second, cache, start, count, flags);
        break;
    }
    default:
    {
        ArrayMap first, second;
        RoundTrip(first, second, cache, start, count, flags);
        break;
    }
    }
    return 0;
}

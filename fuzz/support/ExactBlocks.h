#pragma once
// Fuzz input as the memory blocks a serialized file is read from, each exactly as long
// as its data, so that a read past a block is seen by the sanitizers.
#include "runtime/serialize/CacheReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vanta::fuzz
{
class ExactBlocks
{
public:
    ExactBlocks(const uint8_t* data, size_t size)
    {
        const size_t blockSize = MemoryCacherReadBlocks::kDefaultBlockSize;
        for (size_t at = 0; at < size; at += blockSize)
            m_Storage.emplace_back(data + at, data + std::min(size, at + blockSize));
        for (auto& block : m_Storage)
            m_Blocks.push_back(block.data());
    }
    // The block list, or null for empty input.
    uint8_t** Data() { return m_Blocks.empty() ? nullptr : m_Blocks.data(); }

private:
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<uint8_t*> m_Blocks;
};
}

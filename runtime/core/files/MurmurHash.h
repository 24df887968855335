#pragma once
#include <cstdint>

// The published MurmurHash2 functions, reading words little-endian.
// 64-bit MurmurHash2 for 64-bit platforms (MurmurHash64A).
uint64_t MurmurHash64A(const void* data, int length, uint64_t seed);
// Incremental 32-bit MurmurHash2 (MurmurHash2A): words, tail, then the length are mixed in.
uint32_t MurmurHash2A(const void* data, int length, uint32_t seed);
// The published 32-bit MurmurHash2: words, then the tail, then the final mix.
uint32_t MurmurHash2(const void* data, int length, uint32_t seed);

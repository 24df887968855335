#pragma once
// Decoding of the LZMA-alone layout (5 property bytes, the uncompressed length as
// 8 little-endian bytes, all ones when unknown, then the compressed stream) with
// the LZMA SDK's decoder. The input is untrusted: the stated length and the
// dictionary size are capped, and a damaged or truncated stream gives nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace UlviBase
{
// Downloads larger than this are not decoded.
inline constexpr size_t kMaxLzmaOutput = 256u << 20;

std::optional<std::string> DecodeLzmaAlone(std::string_view data, size_t maxOutput = kMaxLzmaOutput);
}

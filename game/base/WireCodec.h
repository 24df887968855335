#pragma once
// The transport steps of request bodies and answers: the wrapper of a body, zlib,
// the double SHA-1 checksum and Base64, over the class library's hashes.
#include "objrt/prelude.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace UlviBase
{
using Bytes = objrt::Array<uint8_t>;

namespace wire
{
// Inflated answers larger than this are refused (a compression bomb).
inline constexpr size_t kMaxInflatedBytes = 32u << 20;

// The UTF-8 bytes of {"UB_ZIP_DATA": Base64 of zlib level 9 of the body}.
objrt::Ref<Bytes> Wrap(objrt::Ref<Bytes> body);
std::string Deflate(std::string_view data, int level = 9);
// A whole zlib stream inflated; null when damaged, trailed by other bytes or
// larger than the limit.
std::optional<std::string> Inflate(std::string_view zlib, size_t limit = kMaxInflatedBytes);
// The same for the stream format zlib's window bits name (15 zlib, 15 + 16 gzip).
std::optional<std::string> InflateFormat(std::string_view data, int windowBits, size_t limit);
std::string Checksum(std::string_view data, std::string_view salt);
std::string Base64(std::string_view data);
std::optional<std::string> FromBase64(std::string_view text);
// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or
// values past U+10FFFF.
bool IsUtf8(std::string_view text);
std::string_view View(const objrt::Ref<Bytes>& bytes);
objrt::Ref<Bytes> ToBytes(std::string_view data);
}
}

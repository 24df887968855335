#pragma once
// The byte-level pieces of the game's wire as the development server sees them:
// SHA-1 and the double checksum, RC4 with a discarded keystream head, zlib,
// standard Base64, and a nesting bound for untrusted JSON text. The server shares
// no code with the game, so the game's wire tests check one implementation
// against another.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace devserver
{
// 40 lowercase hexadecimal digits of the SHA-1 of the bytes.
std::string Sha1Hex(std::string_view data);
// SHA-1 (hex of SHA-1 (data), then salt), in lowercase hexadecimal.
std::string Checksum(std::string_view data, std::string_view salt);

// The raw 32-byte HMAC-SHA256 of the data under the key.
std::string HmacSha256(std::string_view key, std::string_view data);
// Lowercase hexadecimal of any bytes.
std::string HexOf(std::string_view bytes);
// Random bytes from the system's generator, in lowercase hexadecimal (2 digits a
// byte); empty when the generator fails.
std::string RandomHex(size_t bytes);

// RC4 under the key's bytes after dropping the first `drop` keystream bytes.
// OpenSSL keeps RC4 in its legacy provider, which is loaded into a library
// context of its own, so the process's default context stays as it was. Null
// when the cipher is not available or the key is empty.
std::optional<std::string> Rc4(std::string_view key, std::string_view data, size_t drop = 768);

// The zlib stream (RFC 1950) of the bytes at the given level.
std::string Deflate(std::string_view data, int level = 9);
// Inflates a whole zlib stream; null when it is damaged, truncated, followed by
// other bytes, or would inflate to more than `limit` bytes.
std::optional<std::string> Inflate(std::string_view zlib, size_t limit);

std::string Base64Encode(std::string_view data);
// Strict standard Base64 with padding; null on any other text.
std::optional<std::string> Base64Decode(std::string_view text);

// Whether the JSON text nests objects and arrays no deeper than `maxDepth`
// (brackets inside strings are not counted).
bool NestingWithin(std::string_view json, int maxDepth);
}

#pragma once
// Text encodings and Base64 (System.Text.Encoding, Convert.To/FromBase64String)
// and compressed streams (zlib, gzip, raw deflate) over managed byte arrays.
#include <cstdint>
#include <string_view>

#include "objrt/array.h"
#include "objrt/string.h"

namespace objrt::enc
{
using Bytes = Ref<Array<uint8_t>>;
using StringRef = Ref<System::String>;

// UTF-8: invalid sequences decode as U+FFFD; unpaired surrogates encode as U+FFFD.
Bytes Utf8GetBytes(const StringRef& s);
StringRef Utf8GetString(const Bytes& bytes);
StringRef Utf8GetString(const Bytes& bytes, int32_t index, int32_t count);
int32_t Utf8GetByteCount(const StringRef& s);
// ASCII: characters above U+007F encode as '?', bytes above 0x7F decode as '?'.
Bytes AsciiGetBytes(const StringRef& s);
StringRef AsciiGetString(const Bytes& bytes);
// UTF-16 little-endian (Encoding.Unicode); an odd last byte decodes as U+FFFD.
Bytes Utf16GetBytes(const StringRef& s);
StringRef Utf16GetString(const Bytes& bytes);

// ISO-8859-1: each byte is the character of that code.
StringRef Latin1GetString(const Bytes& bytes);

// The encodings above by their names (Encoding.GetEncoding): "utf-8"/"utf8",
// "us-ascii"/"ascii", "utf-16"/"unicode"/"utf-16le", "iso-8859-1"/"latin1"; case-blind.
// Any other name raises System.ArgumentException.
enum class Encoding
{
    Utf8,
    Ascii,
    Utf16,
    Latin1,
};
Encoding GetEncoding(std::string_view name);
StringRef GetString(Encoding encoding, const Bytes& bytes);

// Base64 with padding. Decoding skips white space and raises
// FormatException for anything else that is not Base64.
StringRef ToBase64String(const Bytes& bytes);
StringRef ToBase64String(const uint8_t* data, std::size_t size);
Bytes FromBase64String(const StringRef& s);
// Native form for parsers of outside input: false instead of an exception.
bool TryFromBase64(std::u16string_view text, Bytes& out);

// Hexadecimal text of bytes ("BitConverter"-free helper: lower case, no separators).
StringRef ToHex(const Bytes& bytes);

// Compression (zlib, gzip and raw deflate streams). Corrupt or truncated
// input raises System.IO.InvalidDataException.
Bytes ZlibCompress(const Bytes& data);
Bytes ZlibDecompress(const Bytes& data);
Bytes GzipCompress(const Bytes& data);
Bytes GzipDecompress(const Bytes& data);
Bytes DeflateCompress(const Bytes& data);
Bytes DeflateDecompress(const Bytes& data);
uint32_t Crc32(const Bytes& data);
}

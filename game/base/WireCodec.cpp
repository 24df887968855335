/*
 * Turns request bodies into their wrapped wire form and undoes those encodings, through free
 * functions that share no state. Outbound, Wrap passes a body through View, Deflate and Base64 and
 * splices the text into JSON. Inbound, FromBase64 and Inflate report bad input as an empty
 * optional instead of raising, so callers must test the result.
 */
#include "game/base/WireCodec.h"

#include "objrt/crypto.h"
#include "objrt/enc.h"
#include "objrt/exceptions.h"

#include <zlib.h>

#include <cstring>

namespace UlviBase
{
using objrt::Ref;
using System::String;

namespace wire
{
// Borrows the array's memory without copying, so the array must outlive the view. Null and empty
// arrays both give an empty view.
std::string_view View(const Ref<Bytes>& bytes)
{
    if (!bytes || bytes->Length() == 0)
        return {};
    return {reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length())};
}

Ref<Bytes> ToBytes(std::string_view data)
{
    auto bytes = Bytes::New(static_cast<int32_t>(data.size()));
    if (!data.empty())
        std::memcpy(bytes->Data(), data.data(), data.size());
    return bytes;
}

std::string Deflate(std::string_view data, int level)
{
    // compressBound is the worst case, so the buffer cannot be too small. compress2 then
    // overwrites bound with the real length, and the resize cuts off the unused zero bytes.
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::string out(bound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), level) != Z_OK)
        objrt::ThrowInvalidOperation("zlib compression failed");
    out.resize(bound);
    return out;
}

std::optional<std::string> InflateFormat(std::string_view zlib, int windowBits, size_t limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    std::string out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlib.data()));
    stream.avail_in = static_cast<uInt>(zlib.size());
    int status = Z_OK;
    while (status == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        size_t produced = sizeof chunk - stream.avail_out;
        // Tested before the append, so out never exceeds the limit; output of exactly limit bytes
        // still passes. The status set here only has to differ from Z_STREAM_END.
        if (out.size() + produced > limit)
        {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, produced);
        // With output produced, Z_BUF_ERROR is not final and a fresh chunk lets inflate go on.
        // With none, the input has run out: the loop ends and a truncated stream is refused.
        if (status == Z_BUF_ERROR && produced != 0)
            status = Z_OK;
    }
    bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return out;
}

bool IsUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask
        // 0x1F, leaving 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
        {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code point each length may carry, indexed by length. C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::optional<std::string> Inflate(std::string_view zlib, size_t limit)
{
    return InflateFormat(zlib, 15, limit);
}

std::string Checksum(std::string_view data, std::string_view salt)
{
    static const char kDigits[] = "0123456789abcdef";
    auto hex = [](const Ref<Bytes>& digest) {
        std::string out;
        out.reserve(40);
        for (int32_t i = 0; i < digest->Length(); ++i)
        {
            out += kDigits[(*digest)[i] >> 4];
            out += kDigits[(*digest)[i] & 15];
        }
        return out;
    };
    // The salt follows the 40 hex digits, not the 20 raw digest bytes; the second hash depends on
    // that text form.
    std::string inner = hex(objrt::crypto::Sha1(ToBytes(data)));
    inner.append(salt);
    return hex(objrt::crypto::Sha1(ToBytes(inner)));
}

// Padded Base64 written straight into the byte string (the text is ASCII, so there
// is no detour through a UTF-16 string and back).
std::string Base64(std::string_view data)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = reinterpret_cast<const uint8_t*>(data.data());
    const size_t size = data.size();
    // Prefilled with '=', so the last group only overwrites the characters it has data for. One
    // byte 'f' (0x66) gives indexes 25 and 32, hence "Zg==".
    std::string out((size + 2) / 3 * 4, '=');
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= size; i += 3, o += 4)
    {
        uint32_t n = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        o[0] = kAlphabet[n >> 18];
        o[1] = kAlphabet[(n >> 12) & 63];
        o[2] = kAlphabet[(n >> 6) & 63];
        o[3] = kAlphabet[n & 63];
    }
    if (i < size)
    {
        uint32_t n = uint32_t{in[i]} << 16;
        if (i + 1 < size)
            n |= uint32_t{in[i + 1]} << 8;
        o[0] = kAlphabet[n >> 18];
        o[1] = kAlphabet[(n >> 12) & 63];
        if (i + 1 < size)
            o[2] = kAlphabet[(n >> 6) & 63];
    }
    return out;
}

std::optional<std::string> FromBase64(std::string_view text)
{
    Ref<String> s = String::NewUtf8(text);
    Ref<Bytes> out;
    if (!objrt::enc::TryFromBase64(s->View(), out) || !out)
        return std::nullopt;
    // Copied because the view points into out, which is released on return.
    return std::string(View(out));
}

Ref<Bytes> Wrap(Ref<Bytes> body)
{
    // Base64 text holds no quote or backslash, so it needs no JSON escaping.
    std::string wrapped = "{\"UB_ZIP_DATA\":\"";
    wrapped += Base64(Deflate(View(body), 9));
    wrapped += "\"}";
    return ToBytes(wrapped);
}
}

}

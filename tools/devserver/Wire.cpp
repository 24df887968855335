/*
 * Implements the hashes, cipher, compression and text encodings the development server needs, on
 * top of OpenSSL and zlib, with Base64 and the nesting check written by hand. The functions are
 * independent and keep no state between calls, except that RC4 shares one lazily made OpenSSL
 * context for the life of the process. Binary results travel in std::string, which may hold zero
 * bytes, so lengths are always taken from the string's size. Decoding functions return null for
 * input they reject, while the HMAC and random functions signal failure with an empty string.
 */
#include "tools/devserver/Wire.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/provider.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace devserver
{
namespace
{
std::string Hex(const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out(count * 2, '0');
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

// The library context that holds the legacy provider, made once.
struct LegacyContext
{
    // Both stay null until loading succeeds. They are never freed, because every later RC4 call
    // uses them.
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* rc4 = nullptr;
};

const LegacyContext& Legacy()
{
    static LegacyContext legacy;
    static std::once_flag once;
    // Runs once even when several request threads arrive together. A failed load also counts as
    // done: it is not tried again, and rc4 stays null for good, which Rc4 reports as no result.
    std::call_once(once, [] {
        legacy.context = OSSL_LIB_CTX_new();
        if (legacy.context == nullptr)
            return;
        // Once a provider is loaded explicitly, OpenSSL no longer adds the default one to the
        // context by itself, so it is loaded by name too.
        if (OSSL_PROVIDER_load(legacy.context, "legacy") == nullptr ||
            OSSL_PROVIDER_load(legacy.context, "default") == nullptr)
            return;
        legacy.rc4 = EVP_CIPHER_fetch(legacy.context, "RC4", nullptr);
    });
    return legacy;
}
}

std::string Sha1Hex(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha1(), nullptr);
    return Hex(digest, length);
}

std::string Checksum(std::string_view data, std::string_view salt)
{
    // The inner digest is fed on as its 40 hexadecimal characters, not as 20 raw bytes, so the
    // outer hash covers 40 bytes plus the salt.
    std::string inner = Sha1Hex(data);
    inner.append(salt);
    return Sha1Hex(inner);
}

std::string HmacSha256(std::string_view key, std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty result cannot be mistaken for a real one, which is always 32 bytes long.
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
             data.size(), digest, &length) == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string HexOf(std::string_view bytes)
{
    return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string RandomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    // On failure the buffer may still be all zeros, so it must not be passed on as if it were
    // random.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        return {};
    return HexOf(raw);
}

// RC4 XORs the data with a keystream, so the same call both encrypts and decrypts, provided key
// and drop are equal on both sides.
std::optional<std::string> Rc4(std::string_view key, std::string_view data, size_t drop)
{
    const LegacyContext& legacy = Legacy();
    if (legacy.rc4 == nullptr || key.empty() || key.size() > 256)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // The order matters: the cipher is chosen without a key, then the key length is set, then the
    // key is given. RC4 otherwise assumes 16 bytes and would read a key of another length wrongly.
    if (!ctx || EVP_EncryptInit_ex2(ctx.get(), legacy.rc4, nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) != 1 ||
        EVP_EncryptInit_ex2(ctx.get(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                            nullptr) != 1)
        return std::nullopt;
    int written = 0;
    // Encrypting this many zero bytes and throwing the output away moves the keystream forward.
    // With the default of 768, the first data byte meets the 769th keystream byte.
    std::string skipped(drop, '\0');
    if (drop > 0 &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(skipped.data()), &written,
                          reinterpret_cast<const unsigned char*>(skipped.data()), static_cast<int>(drop)) != 1)
        return std::nullopt;
    std::string out(data.size(), '\0');
    if (!data.empty() &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                          reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) != 1)
        return std::nullopt;
    return out;
}

std::string Deflate(std::string_view data, int level)
{
    // The worst-case size for this input, so a single compress2 call has room enough. The call
    // then overwrites bound with the size actually written, to which the string is cut.
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::string out(bound, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), level);
    out.resize(bound);
    return out;
}

std::optional<std::string> Inflate(std::string_view zlib, size_t limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    std::string out;
    char chunk[16384];
    // zlib's field is not const by default, but inflate only reads the input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlib.data()));
    stream.avail_in = static_cast<uInt>(zlib.size());
    int status = Z_OK;
    while (status == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        size_t produced = sizeof chunk - stream.avail_out;
        // Checked before appending, so the output never grows past the limit, however strongly the
        // input is compressed. Reaching the limit exactly is allowed: with 20000, chunks of 16384
        // and 3616 bytes pass, and one byte more fails.
        if (out.size() + produced > limit)
        {
            // Any status other than Z_STREAM_END would do; it makes the result count as incomplete
            // below.
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, produced);
        // A pass that still produced bytes earns another. On truncated input a pass finally
        // produces nothing, the error stands and the loop ends.
        if (status == Z_BUF_ERROR && produced != 0)
            status = Z_OK;
    }
    // The stream must reach its end marker and checksum, and nothing may follow it.
    bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return out;
}

std::string Base64Encode(std::string_view data)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3)
    {
        // The casts to uint8_t keep bytes of 0x80 and above from being sign-extended over their
        // neighbours. "Man" becomes 0x4D616E, whose four 6-bit parts 19, 22, 5 and 46 give "TWFu".
        uint32_t v = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8) | uint8_t(data[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over. The missing ones count as zero bits, and padding fills the
    // group: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (size_t rest = data.size() - i; rest != 0)
    {
        uint32_t v = uint8_t(data[i]) << 16;
        if (rest == 2)
            v |= uint8_t(data[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    // Empty text passes this test and decodes to an empty string, not to null.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4)
    {
        bool last = i + 4 == text.size();
        int pad = 0;
        // Padding is recognised only at the very end of the text. An equals sign elsewhere goes to
        // value, which returns -1 for it, so the whole text is rejected.
        if (last && text[i + 3] == '=')
            pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
        {
            // Padded places count as zero, so "TQ==" gives 19, 16, 0, 0 and v = 0x4D0000. Only the
            // top byte, "M", is then written, because two pads drop the lower two.
            int d = k >= 4 - pad ? 0 : value(text[i + k]);
            if (d < 0)
                return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        out += static_cast<char>(v >> 16);
        if (pad < 2)
            out += static_cast<char>((v >> 8) & 255);
        if (pad < 1)
            out += static_cast<char>(v & 255);
    }
    return out;
}

// Scans the text once without recursion, so it can run before a recursive parser does. It only
// counts brackets and does not tell whether the text is valid JSON.
bool NestingWithin(std::string_view json, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i)
    {
        char c = json[i];
        if (inString)
        {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and let brackets inside it be counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            // Fails at the first bracket that goes too deep, without reading on: "[[1]]" passes
            // with a bound of 2 and fails at its second bracket with a bound of 1.
            if (++depth > maxDepth)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}
}

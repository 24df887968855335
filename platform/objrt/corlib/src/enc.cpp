// Encodings, Base64 and compressed streams.
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "objrt/enc.h"
#include "objrt/exceptions.h"

namespace objrt::enc
{
namespace
{
// Array lengths are int32_t, so a size above 0x7fffffff is turned away before the cast could make
// it negative.
Bytes NewBytes(std::size_t n)
{
    if (n > 0x7fffffff)
        ThrowOf<System::OutOfMemoryException>("Array too large");
    return Array<uint8_t>::New(static_cast<int32_t>(n));
}

Bytes FromBuffer(const uint8_t* p, std::size_t n)
{
    Bytes b = NewBytes(n);
    // An empty vector may hand over a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (n)
        std::memcpy(b->Data(), p, n);
    return b;
}

// The returned pointer is borrowed: it is good only while the string the caller passed stays
// alive.
const System::String* NotNullString(const StringRef& s, const char* name)
{
    if (!s)
        ThrowArgumentNull(name);
    return s.Get();
}

const Array<uint8_t>* NotNullBytes(const Bytes& b, const char* name)
{
    if (!b)
        ThrowArgumentNull(name);
    return b.Get();
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: 0, 26 and 52 are where the capitals, small letters and digits start in it,
// so the two must change together. Characters outside the alphabet give -1, and so does '=', which
// TryFromBase64 deals with before calling here.
int Base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}
}

Bytes Utf8GetBytes(const StringRef& s)
{
    const System::String* str = NotNullString(s, "s");
    std::string utf8 = str->ToUtf8();
    return FromBuffer(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

int32_t Utf8GetByteCount(const StringRef& s)
{
    return static_cast<int32_t>(NotNullString(s, "chars")->ToUtf8().size());
}

StringRef Utf8GetString(const Bytes& bytes)
{
    const Array<uint8_t>* b = NotNullBytes(bytes, "bytes");
    return Utf8GetString(bytes, 0, const_cast<Array<uint8_t>*>(b)->Length());
}

StringRef Utf8GetString(const Bytes& bytes, int32_t index, int32_t count)
{
    auto* b = const_cast<Array<uint8_t>*>(NotNullBytes(bytes, "bytes"));
    // Comparing against Length() - count avoids the overflow that index + count could hit. With 12
    // bytes, index 5 and count 10, 5 > 2 throws; index 12 with count 0 passes.
    if (index < 0 || count < 0 || index > b->Length() - count)
        ThrowArgumentOutOfRange(index < 0 ? "index" : "count");
    return System::String::NewUtf8(reinterpret_cast<const char*>(b->Data() + index), static_cast<std::size_t>(count));
}

Bytes AsciiGetBytes(const StringRef& s)
{
    const System::String* str = NotNullString(s, "s");
    Bytes b = NewBytes(static_cast<std::size_t>(str->Length()));
    // Works per UTF-16 unit, so a character held as two surrogates becomes two question marks.
    for (int32_t i = 0; i < str->Length(); ++i)
        b->Data()[i] = str->Chars()[i] < 0x80 ? static_cast<uint8_t>(str->Chars()[i]) : static_cast<uint8_t>('?');
    return b;
}

StringRef AsciiGetString(const Bytes& bytes)
{
    auto* b = const_cast<Array<uint8_t>*>(NotNullBytes(bytes, "bytes"));
    StringRef s = System::String::Allocate(b->Length());
    for (int32_t i = 0; i < b->Length(); ++i)
        s->MutableChars()[i] = b->Data()[i] < 0x80 ? b->Data()[i] : u'?';
    return s;
}

StringRef Latin1GetString(const Bytes& bytes)
{
    auto* b = const_cast<Array<uint8_t>*>(NotNullBytes(bytes, "bytes"));
    StringRef s = System::String::Allocate(b->Length());
    // Latin-1 bytes 0 to 255 are the same numbers as U+0000 to U+00FF, so widening is the whole
    // conversion and no byte is replaced.
    for (int32_t i = 0; i < b->Length(); ++i)
        s->MutableChars()[i] = b->Data()[i];
    return s;
}

Encoding GetEncoding(std::string_view name)
{
    std::string lower(name);
    // Only A to Z are folded, by hand, which keeps the lookup independent of the C locale. The
    // names in kNames must therefore be lower case.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    static const struct
    {
        const char* name;
        Encoding encoding;
    } kNames[] = {
        {"utf-8", Encoding::Utf8},       {"utf8", Encoding::Utf8},          {"us-ascii", Encoding::Ascii},
        {"ascii", Encoding::Ascii},      {"utf-16", Encoding::Utf16},       {"utf-16le", Encoding::Utf16},
        {"unicode", Encoding::Utf16},    {"iso-8859-1", Encoding::Latin1},  {"latin1", Encoding::Latin1},
        {"iso8859-1", Encoding::Latin1},
    };
    for (const auto& entry : kNames)
        if (lower == entry.name)
            return entry.encoding;
    ThrowArgument(("'" + std::string(name) + "' is not a supported encoding name.").c_str());
}

StringRef GetString(Encoding encoding, const Bytes& bytes)
{
    switch (encoding)
    {
    case Encoding::Ascii: return AsciiGetString(bytes);
    case Encoding::Utf16: return Utf16GetString(bytes);
    case Encoding::Latin1: return Latin1GetString(bytes);
    // UTF-8 leaves the switch for the common return, which also serves a value that matches no
    // case.
    case Encoding::Utf8: break;
    }
    return Utf8GetString(bytes);
}

Bytes Utf16GetBytes(const StringRef& s)
{
    const System::String* str = NotNullString(s, "s");
    Bytes b = NewBytes(static_cast<std::size_t>(str->Length()) * 2);
    for (int32_t i = 0; i < str->Length(); ++i)
    {
        // Low byte first: U+20AC is stored as AC 20. Utf16GetString reads the same order, and no
        // byte order mark is written.
        b->Data()[2 * i] = static_cast<uint8_t>(str->Chars()[i]);
        b->Data()[2 * i + 1] = static_cast<uint8_t>(str->Chars()[i] >> 8);
    }
    return b;
}

StringRef Utf16GetString(const Bytes& bytes)
{
    auto* b = const_cast<Array<uint8_t>*>(NotNullBytes(bytes, "bytes"));
    const int32_t n = b->Length();
    // An odd last byte gets a unit of its own: 3 bytes make 3 / 2 + 3 % 2 = 2 units, the second of
    // them U+FFFD.
    StringRef s = System::String::Allocate(n / 2 + n % 2);
    for (int32_t i = 0; i + 1 < n; i += 2)
        s->MutableChars()[i / 2] = static_cast<char16_t>(b->Data()[i] | b->Data()[i + 1] << 8);
    if (n % 2)
        s->MutableChars()[n / 2] = 0xFFFD;
    return s;
}

StringRef ToBase64String(const uint8_t* data, std::size_t size)
{
    std::u16string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for an unsigned size below 2.
    for (; i + 2 < size; i += 3)
    {
        const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | static_cast<uint32_t>(data[i + 1]) << 8 | data[i + 2];
        out += static_cast<char16_t>(kAlphabet[v >> 18]);
        out += static_cast<char16_t>(kAlphabet[(v >> 12) & 63]);
        out += static_cast<char16_t>(kAlphabet[(v >> 6) & 63]);
        out += static_cast<char16_t>(kAlphabet[v & 63]);
    }
    // One or two bytes are left; missing bytes count as zero bits and '=' fills the group. The
    // single byte 0x41 gives v = 0x410000, the 6-bit values 16 and 16, and so "QQ==".
    if (i < size)
    {
        uint32_t v = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < size)
            v |= static_cast<uint32_t>(data[i + 1]) << 8;
        out += static_cast<char16_t>(kAlphabet[v >> 18]);
        out += static_cast<char16_t>(kAlphabet[(v >> 12) & 63]);
        out += i + 1 < size ? static_cast<char16_t>(kAlphabet[(v >> 6) & 63]) : u'=';
        out += u'=';
    }
    return System::String::NewUtf16(out.data(), static_cast<int32_t>(out.size()));
}

StringRef ToBase64String(const Bytes& bytes)
{
    auto* b = const_cast<Array<uint8_t>*>(NotNullBytes(bytes, "inArray"));
    return ToBase64String(b->Data(), static_cast<std::size_t>(b->Length()));
}

// Decodes in two steps: the characters become 6-bit values with white space dropped, then each
// four values become three bytes. out is assigned only on success; empty or all-blank text
// succeeds with an empty array.
bool TryFromBase64(std::u16string_view text, Bytes& out)
{
    std::vector<uint8_t> values;
    values.reserve(text.size());
    int padding = 0;
    for (char16_t c : text)
    {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (c == u'=')
        {
            ++padding;
            continue;
        }
        int v = Base64Value(c);
        if (v < 0 || padding > 0)   // a character after padding, or not Base64
            return false;
        values.push_back(static_cast<uint8_t>(v));
    }
    if (padding > 2 || (values.size() + static_cast<std::size_t>(padding)) % 4 != 0)
        return false;
    // What passes is no remainder without padding, two values with "==" or three with "=". One
    // value left over holds just 6 bits, too few for a byte.
    const std::size_t rem = values.size() % 4;
    if (rem == 1 || (rem == 0 && padding != 0) || (rem != 0 && rem + static_cast<std::size_t>(padding) != 4))
        return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(values.size() * 3 / 4);
    std::size_t i = 0;
    for (; i + 3 < values.size(); i += 4)
    {
        const uint32_t v = static_cast<uint32_t>(values[i]) << 18 | static_cast<uint32_t>(values[i + 1]) << 12 |
                           static_cast<uint32_t>(values[i + 2]) << 6 | values[i + 3];
        bytes.push_back(static_cast<uint8_t>(v >> 16));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        bytes.push_back(static_cast<uint8_t>(v));
    }
    // Two leftover values make one byte and three make two; the spare low bits are dropped. "QQ=="
    // gives 16 and 16, v = 0x410000 and the byte 0x41.
    if (rem >= 2)
    {
        uint32_t v = static_cast<uint32_t>(values[i]) << 18 | static_cast<uint32_t>(values[i + 1]) << 12;
        if (rem == 3)
            v |= static_cast<uint32_t>(values[i + 2]) << 6;
        bytes.push_back(static_cast<uint8_t>(v >> 16));
        if (rem == 3)
            bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    out = FromBuffer(bytes.data(), bytes.size());
    return true;
}

Bytes FromBase64String(const StringRef& s)
{
    const System::String* str = NotNullString(s, "s");
    Bytes out;
    if (!TryFromBase64(str->View(), out))
        ThrowFormat("The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
                    "characters, or an illegal character among the padding characters.");
    return out;
}

StringRef ToHex(const Bytes& bytes)
{
    auto* b = const_cast<Array<uint8_t>*>(NotNullBytes(bytes, "bytes"));
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int32_t i = 0; i < b->Length(); ++i)
    {
        out += digits[b->Data()[i] >> 4];
        out += digits[b->Data()[i] & 15];
    }
    return System::String::NewUtf8(out);
}

// ---- compression ---------------------------------------------------------------------------

namespace
{
// Compresses in one call. windowBits picks the wrapper, as zlib defines it: 15 for a zlib header,
// 15 + 16 for gzip, -15 for raw deflate. Inflate has to be given the same kind to read the result
// back.
Bytes Deflate(const Bytes& data, int windowBits)
{
    auto* in = const_cast<Array<uint8_t>*>(NotNullBytes(data, "data"));
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        ThrowOf<System::IO::IOException>("deflate could not start");
    // deflateBound gives the worst case for this stream, so a single Z_FINISH call can reach
    // Z_STREAM_END and no growing loop is needed.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in->Length())) + 32);
    z.next_in = in->Data();
    z.avail_in = static_cast<uInt>(in->Length());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int r = deflate(&z, Z_FINISH);
    const std::size_t written = out.size() - z.avail_out;
    // The zlib state is freed before r is tested, so the throw cannot leave it behind.
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        ThrowOf<System::IO::IOException>("deflate failed");
    return FromBuffer(out.data(), written);
}

Bytes Inflate(const Bytes& data, int windowBits)
{
    auto* in = const_cast<Array<uint8_t>*>(NotNullBytes(data, "data"));
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        ThrowOf<System::IO::IOException>("inflate could not start");
    // A first guess of about four times the input; the loop doubles it up to 0x7fffffff, the
    // longest array NewBytes makes.
    std::vector<uint8_t> out(static_cast<std::size_t>(in->Length()) * 4 + 64);
    z.next_in = in->Data();
    z.avail_in = static_cast<uInt>(in->Length());
    int r = Z_OK;
    std::size_t written = 0;
    while (true)
    {
        // Set again on each turn since resize may move the buffer; written marks where the output
        // goes on.
        z.next_out = out.data() + written;
        z.avail_out = static_cast<uInt>(out.size() - written);
        r = inflate(&z, Z_NO_FLUSH);
        written = out.size() - z.avail_out;
        if (r == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only says that no progress was possible, so it goes on to the tests for a
        // full buffer or used-up input. Other codes end the loop and throw below.
        if (r != Z_OK && r != Z_BUF_ERROR)
            break;
        // Tested before avail_in: with the input used up, zlib may still hold output that did not
        // fit.
        if (z.avail_out == 0)
        {
            if (out.size() >= 0x7fffffffu)
                break;
            out.resize(std::min<std::size_t>(out.size() * 2, 0x7fffffffu));
            continue;
        }
        if (z.avail_in == 0)
            break;   // truncated input
    }
    inflateEnd(&z);
    if (r != Z_STREAM_END)
        ThrowOf<System::IO::InvalidDataException>("The compressed data is corrupt or truncated.");
    return FromBuffer(out.data(), written);
}
}

Bytes ZlibCompress(const Bytes& data) { return Deflate(data, 15); }
Bytes ZlibDecompress(const Bytes& data) { return Inflate(data, 15); }
Bytes GzipCompress(const Bytes& data) { return Deflate(data, 15 + 16); }
Bytes GzipDecompress(const Bytes& data) { return Inflate(data, 15 + 16); }
Bytes DeflateCompress(const Bytes& data) { return Deflate(data, -15); }
Bytes DeflateDecompress(const Bytes& data) { return Inflate(data, -15); }

uint32_t Crc32(const Bytes& data)
{
    auto* in = const_cast<Array<uint8_t>*>(NotNullBytes(data, "data"));
    // 0 is the CRC of no data and the value zlib starts from, so empty input returns 0.
    return static_cast<uint32_t>(crc32(0, in->Data(), static_cast<uInt>(in->Length())));
}
}

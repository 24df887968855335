#include "api/services/WWWForm.h"

#include "api/services/Random.h"
#include "api/services/WWW.h"

#include "objrt/exceptions.h"
#include "objrt/string.h"

#include <cstring>
#include <string>
#include <vector>

namespace VantaEngine
{
using objrt::Ref;
using System::String;
using Bytes = objrt::Array<uint8_t>;

namespace
{
constexpr int32_t kBoundaryLength = 40;

Ref<Bytes> NewBytes(const uint8_t* data, size_t size)
{
    Ref<Bytes> bytes = Bytes::New(static_cast<int32_t>(size));
    if (size > 0)
        std::memcpy(&(*bytes)[0], data, size);
    return bytes;
}

// A fixed text in the default web encoding (one byte per character).
Ref<Bytes> AsciiBytes(const char* text)
{
    return EncodingGetBytes(WWW::get_DefaultEncoding(), String::NewUtf8(text));
}

// The body under construction (the class library's memory stream in the original form).
class ByteWriter
{
public:
    explicit ByteWriter(size_t capacity) { m_Bytes.reserve(capacity); }
    void Write(const char* ascii) { Write(reinterpret_cast<const uint8_t*>(ascii), std::strlen(ascii)); }
    void Write(const Ref<Bytes>& bytes)
    {
        if (!bytes)
            objrt::ThrowNullReference();
        if (bytes->Length() > 0)
            Write(&(*bytes)[0], static_cast<size_t>(bytes->Length()));
    }
    void Write(const uint8_t* data, size_t size) { m_Bytes.insert(m_Bytes.end(), data, data + size); }
    void WriteByte(uint8_t b) { m_Bytes.push_back(b); }
    Ref<Bytes> ToArray() const { return NewBytes(m_Bytes.data(), m_Bytes.size()); }

private:
    std::vector<uint8_t> m_Bytes;
};

Ref<String> Concat(std::initializer_list<Ref<String>> parts)
{
    std::u16string text;
    for (const Ref<String>& part : parts)
        if (part)
            text.append(part->Chars(), static_cast<size_t>(part->Length()));
    return String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

Ref<String> Text(const char* utf8)
{
    return String::NewUtf8(utf8);
}

// The name as a header may carry it: unchanged when it is 7-bit clean and holds no
// "=?", else an encoded word.
Ref<String> HeaderSafe(const Ref<String>& name)
{
    const objrt::enc::Encoding utf8 = objrt::enc::Encoding::Utf8;
    if (!name)
        objrt::ThrowNullReference();
    const std::u16string_view chars(name->Chars(), static_cast<size_t>(name->Length()));
    if (WWWTranscoder::SevenBitClean(name, utf8) && chars.find(u"=?") == std::u16string_view::npos)
        return name;
    return Concat({Text("=?"), Text(EncodingWebName(utf8)), Text("?Q?"), WWWTranscoder::QPEncode(name, utf8),
                   Text("?=")});
}
} // namespace

Ref<Bytes> EncodingGetBytes(objrt::enc::Encoding e, const Ref<String>& text)
{
    if (!text)
        objrt::ThrowArgumentNull("s");
    switch (e)
    {
    case objrt::enc::Encoding::Utf8:
        return objrt::enc::Utf8GetBytes(text);
    case objrt::enc::Encoding::Ascii:
        return objrt::enc::AsciiGetBytes(text);
    case objrt::enc::Encoding::Utf16:
        return objrt::enc::Utf16GetBytes(text);
    case objrt::enc::Encoding::Latin1:
        break;
    }
    // ISO-8859-1: characters above U+00FF become '?'.
    Ref<Bytes> bytes = Bytes::New(text->Length());
    for (int32_t i = 0; i < text->Length(); ++i)
        (*bytes)[i] = text->Chars()[i] > 0xFF ? uint8_t('?') : static_cast<uint8_t>(text->Chars()[i]);
    return bytes;
}

const char* EncodingWebName(objrt::enc::Encoding e)
{
    switch (e)
    {
    case objrt::enc::Encoding::Utf8:
        return "utf-8";
    case objrt::enc::Encoding::Ascii:
        return "us-ascii";
    case objrt::enc::Encoding::Utf16:
        return "utf-16";
    case objrt::enc::Encoding::Latin1:
        return "iso-8859-1";
    }
    return "utf-8";
}

// ---------------------------------------------------------------------------
// WWWForm

void WWWForm::ctor()
{
    System::Object::ctor();
    formData = objrt::New<ByteList>();
    fieldNames = objrt::New<StringList>();
    fileNames = objrt::New<StringList>();
    types = objrt::New<StringList>();
    boundary = Bytes::New(kBoundaryLength);
    for (int32_t i = 0; i < kBoundaryLength; ++i)
    {
        int32_t n = Random::Range(48, 110);
        if (n >= 58)
            n += 7;
        if (n >= 91)
            n += 6;
        (*boundary)[i] = static_cast<uint8_t>(n);
    }
    containsFiles = false;
}

void WWWForm::AddField(Ref<String> fieldName, Ref<String> value)
{
    AddField(fieldName, value, objrt::enc::Encoding::Utf8);
}

void WWWForm::AddField(Ref<String> fieldName, Ref<String> value, objrt::enc::Encoding e)
{
    fieldNames->Add(fieldName);
    fileNames->Add(nullptr);
    formData->Add(EncodingGetBytes(e, value));
    types->Add(Concat({Text("text/plain; charset=\""), Text(EncodingWebName(e)), Text("\"")}));
}

void WWWForm::AddBinaryData(Ref<String> fieldName, Ref<Bytes> contents, Ref<String> fileName)
{
    AddBinaryData(fieldName, contents, fileName, nullptr);
}

void WWWForm::AddBinaryData(Ref<String> fieldName, Ref<Bytes> contents, Ref<String> fileName, Ref<String> mimeType)
{
    containsFiles = true;
    if (!contents)
        objrt::ThrowNullReference();
    static const uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    const bool isPng = contents->Length() > 8 && std::memcmp(&(*contents)[0], kPngSignature, 8) == 0;
    if (!fileName)
        fileName = Concat({fieldName, Text(isPng ? ".png" : ".dat")});
    if (!mimeType)
        mimeType = Text(isPng ? "image/png" : "application/octet-stream");
    fieldNames->Add(fieldName);
    fileNames->Add(fileName);
    formData->Add(contents);
    types->Add(mimeType);
}

Ref<System::Collections::Hashtable> WWWForm::get_headers()
{
    Ref<System::Collections::Hashtable> headers = objrt::New<System::Collections::Hashtable>();
    if (containsFiles)
        headers->set_Item(Text("Content-Type"), Concat({Text("multipart/form-data; boundary=\""),
                                                         objrt::enc::Utf8GetString(boundary), Text("\"")}));
    else
        headers->set_Item(Text("Content-Type"), Text("application/x-www-form-urlencoded"));
    return headers;
}

Ref<Bytes> WWWForm::get_data()
{
    ByteWriter body(1024);
    const int32_t count = formData->get_Count();
    if (!containsFiles)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<String> name = fieldNames->get_Item(i);
            if (!name)
                objrt::ThrowNullReference();
            Ref<Bytes> encodedName = WWWTranscoder::URLEncode(objrt::enc::Utf8GetBytes(name));
            Ref<Bytes> encodedValue = WWWTranscoder::URLEncode(formData->get_Item(i));
            if (i > 0)
                body.Write("&");
            body.Write(encodedName);
            body.Write("=");
            body.Write(encodedValue);
        }
        return body.ToArray();
    }
    for (int32_t i = 0; i < count; ++i)
    {
        body.Write("\r\n--");
        body.Write(boundary);
        body.Write("\r\n");
        body.Write("Content-Type: ");
        body.Write(objrt::enc::Utf8GetBytes(types->get_Item(i)));
        body.Write("\r\n");
        body.Write("Content-disposition: form-data; name=\"");
        body.Write(objrt::enc::Utf8GetBytes(HeaderSafe(fieldNames->get_Item(i))));
        body.Write("\"");
        Ref<String> fileName = fileNames->get_Item(i);
        if (fileName)
        {
            body.Write("; filename=\"");
            body.Write(objrt::enc::Utf8GetBytes(HeaderSafe(fileName)));
            body.Write("\"");
        }
        body.Write("\r\n\r\n");
        body.Write(formData->get_Item(i));
    }
    body.Write("\r\n--");
    body.Write(boundary);
    body.Write("--\r\n");
    return body.ToArray();
}

// ---------------------------------------------------------------------------
// WWWTranscoder

void WWWTranscoder::Statics::Init(Statics& s)
{
    s.ucHexChars = AsciiBytes("0123456789ABCDEF");
    s.lcHexChars = AsciiBytes("0123456789abcdef");
    s.urlEscapeChar = '%';
    s.urlSpace = '+';
    s.urlForbidden = AsciiBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
    s.qpEscapeChar = '=';
    s.qpSpace = '_';
    s.qpForbidden = AsciiBytes("&;=?\"'%+_");
}

Ref<Bytes> WWWTranscoder::URLEncode(Ref<Bytes> toEncode)
{
    Statics& s = S();
    return Encode(toEncode, s.urlEscapeChar, s.urlSpace, s.urlForbidden, false);
}

Ref<String> WWWTranscoder::QPEncode(Ref<String> toEncode, objrt::enc::Encoding e)
{
    Statics& s = S();
    Ref<Bytes> encoded = Encode(EncodingGetBytes(e, toEncode), s.qpEscapeChar, s.qpSpace, s.qpForbidden, true);
    return objrt::enc::AsciiGetString(encoded);
}

Ref<Bytes> WWWTranscoder::Encode(Ref<Bytes> input, uint8_t escapeChar, uint8_t space, Ref<Bytes> forbidden,
                                 bool uppercase)
{
    if (!input)
        objrt::ThrowNullReference();
    Statics& s = S();
    ByteWriter out(static_cast<size_t>(input->Length()) * 2);
    for (int32_t i = 0; i < input->Length(); ++i)
    {
        const uint8_t b = (*input)[i];
        if (b == 0x20)
            out.WriteByte(space);
        else if (b < 0x20 || b > 0x7E || ByteArrayContains(forbidden, b))
        {
            out.WriteByte(escapeChar);
            out.Write(Byte2Hex(b, uppercase ? s.ucHexChars : s.lcHexChars));
        }
        else
            out.WriteByte(b);
    }
    return out.ToArray();
}

bool WWWTranscoder::SevenBitClean(Ref<Bytes> input)
{
    if (!input)
        objrt::ThrowNullReference();
    for (int32_t i = 0; i < input->Length(); ++i)
        if ((*input)[i] < 0x20 || (*input)[i] > 0x7E)
            return false;
    return true;
}

bool WWWTranscoder::SevenBitClean(Ref<String> s, objrt::enc::Encoding e)
{
    return SevenBitClean(EncodingGetBytes(e, s));
}

Ref<Bytes> WWWTranscoder::Byte2Hex(uint8_t b, Ref<Bytes> hexChars)
{
    Ref<Bytes> hex = Bytes::New(2);
    (*hex)[0] = (*hexChars)[b >> 4];
    (*hex)[1] = (*hexChars)[b & 0x0F];
    return hex;
}

bool WWWTranscoder::ByteArrayContains(Ref<Bytes> array, uint8_t b)
{
    if (!array)
        objrt::ThrowNullReference();
    for (int32_t i = 0; i < array->Length(); ++i)
        if ((*array)[i] == b)
            return true;
    return false;
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::WWWForm, "VantaEngine", "WWWForm")
{
    using T = VantaEngine::WWWForm;
    using objrt::Ref;
    using System::String;
    c.Sealed();
    c.Field("formData", &T::formData, Private);
    c.Field("fieldNames", &T::fieldNames, Private);
    c.Field("fileNames", &T::fileNames, Private);
    c.Field("types", &T::types, Private);
    c.Field("boundary", &T::boundary, Private);
    c.Field("containsFiles", &T::containsFiles, Private);
    c.Ctor(&T::ctor);
    c.Method<void(Ref<String>, Ref<String>)>("AddField", &T::AddField, Public);
    c.Method<void(Ref<String>, Ref<T::Bytes>, Ref<String>)>("AddBinaryData", &T::AddBinaryData, Public);
    c.Method<void(Ref<String>, Ref<T::Bytes>, Ref<String>, Ref<String>)>("AddBinaryData", &T::AddBinaryData, Public);
    c.Property("headers", &T::get_headers, nullptr, Public);
    c.Property("data", &T::get_data, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::WWWTranscoder, "VantaEngine", "WWWTranscoder")
{
    using T = VantaEngine::WWWTranscoder;
    c.Sealed();
    c.StaticField("ucHexChars", &T::Statics::ucHexChars, Private);
    c.StaticField("lcHexChars", &T::Statics::lcHexChars, Private);
    c.StaticField("urlEscapeChar", &T::Statics::urlEscapeChar, Private);
    c.StaticField("urlSpace", &T::Statics::urlSpace, Private);
    c.StaticField("urlForbidden", &T::Statics::urlForbidden, Private);
    c.StaticField("qpEscapeChar", &T::Statics::qpEscapeChar, Private);
    c.StaticField("qpSpace", &T::Statics::qpSpace, Private);
    c.StaticField("qpForbidden", &T::Statics::qpForbidden, Private);
    c.Method("URLEncode", &T::URLEncode, Public);
    c.Method("Encode", &T::Encode, Public);
    c.Method<bool(objrt::Ref<T::Bytes>)>("SevenBitClean", &T::SevenBitClean, Public);
}

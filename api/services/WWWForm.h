#pragma once
// VantaEngine.WWWForm: named text and binary fields for an HTTP POST, with the request
// body and its content type. The body is URL-encoded while the form holds only text
// fields and multipart (with the form's random 40-character boundary) once binary data
// was added. VantaEngine.WWWTranscoder: the URL and quoted-printable byte encoders.
// Script-side only.
#include "objrt/core_types.h"
#include "objrt/register.h"

#include <System/Collections/Generic/List.h>
#include <System/Collections/NonGeneric.h>
#include <objrt/enc.h>

namespace VantaEngine
{
class WWWForm : public System::Object
{
    OBJRT_CLASS(WWWForm, System::Object)

public:
    using Bytes = objrt::Array<uint8_t>;
    using ByteList = System::Collections::Generic::List<objrt::Ref<Bytes>>;
    using StringList = System::Collections::Generic::List<objrt::Ref<System::String>>;

    objrt::Ref<ByteList> formData;
    objrt::Ref<StringList> fieldNames;
    objrt::Ref<StringList> fileNames;
    objrt::Ref<StringList> types;
    objrt::Ref<Bytes> boundary;
    objrt::Bool containsFiles;

    // Draws the boundary from the scripts' random numbers (40 draws).
    void ctor();
    // The value's UTF-8 bytes, sent as text/plain.
    void AddField(objrt::Ref<System::String> fieldName, objrt::Ref<System::String> value);
    void AddField(objrt::Ref<System::String> fieldName, objrt::Ref<System::String> value, objrt::enc::Encoding e);
    // Makes the form multipart. Without a file name or type, contents that begin with
    // the PNG signature (and are longer than it) go as "<field>.png", "image/png",
    // others as "<field>.dat", "application/octet-stream".
    void AddBinaryData(objrt::Ref<System::String> fieldName, objrt::Ref<Bytes> contents,
                       objrt::Ref<System::String> fileName);
    void AddBinaryData(objrt::Ref<System::String> fieldName, objrt::Ref<Bytes> contents,
                       objrt::Ref<System::String> fileName, objrt::Ref<System::String> mimeType);
    // A new table with the one entry "Content-Type".
    objrt::Ref<System::Collections::Hashtable> get_headers();
    // The whole request body, new on every read.
    objrt::Ref<Bytes> get_data();
};

class WWWTranscoder : public System::Object
{
    OBJRT_CLASS(WWWTranscoder, System::Object)

public:
    using Bytes = objrt::Array<uint8_t>;

    struct Statics
    {
        objrt::Ref<Bytes> ucHexChars;
        objrt::Ref<Bytes> lcHexChars;
        uint8_t urlEscapeChar;
        uint8_t urlSpace;
        objrt::Ref<Bytes> urlForbidden;
        uint8_t qpEscapeChar;
        uint8_t qpSpace;
        objrt::Ref<Bytes> qpForbidden;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<WWWTranscoder>(); }

    // Lower-case hex escapes ("%2f"), space as "+".
    static objrt::Ref<Bytes> URLEncode(objrt::Ref<Bytes> toEncode);
    // Upper-case hex escapes ("=2F"), space as "_"; the result read as ASCII.
    static objrt::Ref<System::String> QPEncode(objrt::Ref<System::String> toEncode, objrt::enc::Encoding e);
    static objrt::Ref<Bytes> Encode(objrt::Ref<Bytes> input, uint8_t escapeChar, uint8_t space,
                                    objrt::Ref<Bytes> forbidden, bool uppercase);
    // Every byte within space..tilde.
    static bool SevenBitClean(objrt::Ref<Bytes> input);
    static bool SevenBitClean(objrt::Ref<System::String> s, objrt::enc::Encoding e);

private:
    static objrt::Ref<Bytes> Byte2Hex(uint8_t b, objrt::Ref<Bytes> hexChars);
    static bool ByteArrayContains(objrt::Ref<Bytes> array, uint8_t b);
};

// The bytes of a text in one of the runtime's encodings, and the encoding's web name
// ("utf-8", "us-ascii", "utf-16", "iso-8859-1").
objrt::Ref<objrt::Array<uint8_t>> EncodingGetBytes(objrt::enc::Encoding e, const objrt::Ref<System::String>& text);
const char* EncodingWebName(objrt::enc::Encoding e);
} // namespace VantaEngine

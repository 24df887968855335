#include "api/services/WWW.h"

#include "api/AssetBundle.h"
#include "api/Audio.h"
#include "api/Textures.h"

#include "api/StackTraceUtility.h"
#include "api/services/Debug.h"
#include "api/services/WWWForm.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view Trimmed(std::u16string_view text, bool (*trims)(char16_t))
{
    while (!text.empty() && trims(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && trims(text.back()))
        text.remove_suffix(1);
    return text;
}

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

Ref<String> Text(std::u16string_view text)
{
    return String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

Ref<String> NotNullText(const Ref<System::Object>& value)
{
    if (!value)
        objrt::ThrowNullReference();
    return value->ToString();
}
} // namespace

void WWW::ctor(Ref<String> url)
{
    System::Object::ctor();
    InitWWW(url, nullptr, nullptr);
}

void WWW::ctor(Ref<String> url, Ref<Bytes> postData, Ref<System::Collections::Hashtable> headers)
{
    System::Object::ctor();
    InitWWW(url, postData, FlattenedHeadersFrom(headers));
}

void WWW::ctor(Ref<String> url, Ref<Bytes> postData, Ref<StringMap> headers)
{
    System::Object::ctor();
    InitWWW(url, postData, FlattenedHeadersFrom(headers));
}

void WWW::ctor(Ref<String> url, Ref<WWWForm> form)
{
    System::Object::ctor();
    if (!form)
        objrt::ThrowNullReference();
    // The headers are read (and flattened) before the body.
    Ref<Strings> headers = FlattenedHeadersFrom(form->get_headers());
    Ref<Bytes> body = form->get_data();
    InitWWW(url, body, headers);
}

void WWW::ctor(Ref<String> url, int32_t version, uint32_t crc)
{
    System::Object::ctor();
    static auto call = OBJRT_ICALL(void(System::Object*, String*, int32_t, uint32_t),
                                   "VantaEngine.WWW::.ctor(System.String,System.Int32,System.UInt32)");
    call(this, url.Get(), version, crc);
}

Ref<WWW> WWW::LoadFromCacheOrDownload(Ref<String> url, int32_t version)
{
    return LoadFromCacheOrDownload(url, version, 0u);
}

Ref<WWW> WWW::LoadFromCacheOrDownload(Ref<String> url, int32_t version, uint32_t crc)
{
    return objrt::New<WWW>(url, version, crc);
}

Ref<Texture2D> WWW::GetTexture(bool markNonReadable)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, bool), "VantaEngine.WWW::GetTexture(System.Boolean)");
    return Ref<Texture2D>::FromRaw(call(this, markNonReadable));
}

Ref<AudioClip> WWW::GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType)
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*, bool, bool, bool, int32_t),
                    "VantaEngine.WWW::GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,VantaEngine.AudioType)");
    return Ref<AudioClip>::FromRaw(call(this, threeD, stream, compressed, static_cast<int32_t>(audioType)));
}

void WWW::LoadImageIntoTexture(Ref<Texture2D> tex)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.WWW::LoadImageIntoTexture(VantaEngine.Texture2D)");
    call(this, tex.Raw());
}

Ref<AssetBundle> WWW::get_assetBundle()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.WWW::get_assetBundle()");
    return Ref<AssetBundle>::FromRaw(call(this));
}

void WWW::InitWWW(Ref<String> url, Ref<Bytes> postData, Ref<Strings> iHeaders)
{
    // Arrays cross as the runtime's array objects, the registered function's types.
    static auto call = OBJRT_ICALL(void(System::Object*, String*, objrt::ArrayObject*, objrt::ArrayObject*),
                                   "VantaEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])");
    call(this, url.Get(), static_cast<objrt::ArrayObject*>(postData.Raw()),
         static_cast<objrt::ArrayObject*>(iHeaders.Raw()));
}

Ref<WWW::Strings> WWW::FlattenedHeadersFrom(Ref<System::Collections::Hashtable> headers)
{
    if (!headers)
        return nullptr;
    auto flat = Strings::New(headers->get_Count() * 2);
    int32_t i = 0;
    for (System::Collections::DictionaryEntry entry : *headers)
    {
        (*flat)[2 * i] = NotNullText(entry.get_Key());
        (*flat)[2 * i + 1] = NotNullText(entry.get_Value());
        ++i;
    }
    return flat;
}

Ref<WWW::Strings> WWW::FlattenedHeadersFrom(Ref<StringMap> headers)
{
    if (!headers)
        return nullptr;
    auto flat = Strings::New(headers->get_Count() * 2);
    int32_t i = 0;
    for (const auto& pair : *headers)
    {
        (*flat)[2 * i] = NotNullText(pair.get_Key());
        (*flat)[2 * i + 1] = NotNullText(pair.get_Value());
        ++i;
    }
    return flat;
}

Ref<WWW::StringMap> WWW::ParseHTTPHeaderString(Ref<String> input)
{
    if (!input)
        objrt::ThrowArgument("input was null to ParseHTTPHeaderString");
    auto headers = objrt::New<StringMap>();
    const std::u16string_view text = input->View();
    size_t start = 0;
    bool first = true;
    while (start < text.size())
    {
        // Line ends: CR, LF or CR LF.
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const std::u16string_view line = text.substr(start, end - start);
        start = end;
        if (start < text.size() && text[start] == u'\r')
            ++start;
        if (end < text.size() && text[end] == u'\r' && start < text.size() && text[start] == u'\n')
            ++start;
        else if (end < text.size() && text[end] == u'\n')
            start = end + 1;
        if (first)
        {
            first = false;
            if (line.substr(0, 4) == u"HTTP")
            {
                headers->set_Item(String::NewUtf8("STATUS"), Text(line));
                continue;
            }
        }
        const size_t colon = line.find(u": ");
        if (colon == std::u16string_view::npos)
            continue;
        std::u16string name(line.substr(0, colon));
        for (char16_t& c : name)
            c = Upper(c);
        headers->set_Item(Text(name), Text(line.substr(colon + 2)));
    }
    return headers;
}

void WWW::Finalize()
{
    try
    {
        DestroyWWW(false);
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void WWW::DestroyWWW(bool cancel)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.WWW::DestroyWWW(System.Boolean)");
    call(this, cancel);
}

bool WWW::get_isDone()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.WWW::get_isDone()");
    return call(this);
}

float WWW::get_progress()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.WWW::get_progress()");
    return call(this);
}

Ref<String> WWW::get_error()
{
    static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.WWW::get_error()");
    return call(this);
}

Ref<String> WWW::get_url()
{
    static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.WWW::get_url()");
    return call(this);
}

Ref<WWW::Bytes> WWW::get_bytes()
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(System::Object*), "VantaEngine.WWW::get_bytes()");
    return Ref<Bytes>::FromRaw(call(this));
}

Ref<String> WWW::get_responseHeadersString()
{
    static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.WWW::get_responseHeadersString()");
    return call(this);
}

Ref<WWW::StringMap> WWW::get_responseHeaders()
{
    if (!get_isDone())
        objrt::Throw(objrt::New<VantaException>(String::NewUtf8("WWW is not finished downloading yet")));
    return ParseHTTPHeaderString(get_responseHeadersString());
}

objrt::enc::Encoding WWW::GetTextEncoder()
{
    return TextEncodingFor(get_responseHeaders());
}

objrt::enc::Encoding WWW::TextEncodingFor(Ref<StringMap> headers)
{
    Ref<String> contentType;
    if (!headers || !headers->TryGetValue(String::NewUtf8("CONTENT-TYPE"), contentType) || !contentType)
        return objrt::enc::Encoding::Utf8;
    std::u16string lower(contentType->View());
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    const size_t charset = lower.find(u"charset");
    if (charset == std::u16string::npos)
        return objrt::enc::Encoding::Utf8;
    const size_t equals = contentType->View().find(u'=', charset);
    if (equals == std::u16string_view::npos)
        return objrt::enc::Encoding::Utf8;
    std::u16string_view name = contentType->View().substr(equals + 1);
    name = Trimmed(name, &IsBlank);
    name = Trimmed(name, [](char16_t c) { return c == u'\'' || c == u'"'; });
    name = Trimmed(name, &IsBlank);
    if (const size_t semicolon = name.find(u';'); semicolon != std::u16string_view::npos)
        name = name.substr(0, semicolon);
    Ref<String> nameText = Text(name);
    try
    {
        return objrt::enc::GetEncoding(objrt::ToUtf8(nameText));
    }
    catch (const objrt::ManagedException&)
    {
        Debug::Log(String::NewUtf8("Unsupported encoding: '" + objrt::ToUtf8(nameText) + "'"));
        return objrt::enc::Encoding::Utf8;
    }
}

Ref<String> WWW::get_text()
{
    if (!get_isDone())
        objrt::Throw(objrt::New<VantaException>(String::NewUtf8("WWW is not ready downloading yet")));
    const objrt::enc::Encoding encoding = GetTextEncoder();
    // The array, then its length through `bytes` a second time (a new copy of the same
    // finished answer, so of the same length; a cached download logs its refusal
    // again and the missing array raises).
    Ref<Bytes> bytes = get_bytes();
    Ref<Bytes> forLength = get_bytes();
    if (!forLength || !bytes)
        objrt::ThrowNullReference();
    return objrt::enc::GetString(encoding, bytes);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::AudioType, "VantaEngine", "AudioType")
{
    c.Enum({{"UNKNOWN", 0}, {"ACC", 1}, {"AIFF", 2}, {"IT", 10}, {"MOD", 12}, {"MPEG", 13}, {"OGGVORBIS", 14},
            {"S3M", 17}, {"WAV", 20}, {"XM", 21}, {"XMA", 22}, {"VAG", 23}, {"AUDIOQUEUE", 24}});
}

OBJRT_REGISTER(VantaEngine::WWW, "VantaEngine", "WWW")
{
    using T = VantaEngine::WWW;
    using objrt::Ref;
    using System::String;
    c.Sealed();
    c.Implements<System::IDisposable>();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Ctor<void(Ref<String>)>(&T::ctor);
    c.Ctor<void(Ref<String>, Ref<T::Bytes>, Ref<System::Collections::Hashtable>)>(&T::ctor);
    c.Ctor<void(Ref<String>, Ref<T::Bytes>, Ref<T::StringMap>)>(&T::ctor);
    c.Ctor<void(Ref<String>, Ref<VantaEngine::WWWForm>)>(&T::ctor);
    c.Ctor<void(Ref<String>, int32_t, uint32_t)>(&T::ctor, Assembly);
    c.Method<Ref<T>(Ref<String>, int32_t)>("LoadFromCacheOrDownload", &T::LoadFromCacheOrDownload, Public);
    c.Method<Ref<T>(Ref<String>, int32_t, uint32_t)>("LoadFromCacheOrDownload", &T::LoadFromCacheOrDownload, Public);
    c.Finalizer();
    c.Method("InitWWW", &T::InitWWW, Public);
    c.Method<Ref<T::Strings>(Ref<System::Collections::Hashtable>)>("FlattenedHeadersFrom", &T::FlattenedHeadersFrom,
                                                                     Private);
    c.Method<Ref<T::Strings>(Ref<T::StringMap>)>("FlattenedHeadersFrom", &T::FlattenedHeadersFrom, Private);
    c.Method("ParseHTTPHeaderString", &T::ParseHTTPHeaderString, Assembly);
    c.Method("Dispose", &T::Dispose, Public);
    c.Method("DestroyWWW", &T::DestroyWWW, Private);
    c.Property("isDone", &T::get_isDone, nullptr, Public);
    c.Property("progress", &T::get_progress, nullptr, Public);
    c.Property("error", &T::get_error, nullptr, Public);
    c.Property("url", &T::get_url, nullptr, Public);
    c.Property("bytes", &T::get_bytes, nullptr, Public);
    c.Property("responseHeadersString", &T::get_responseHeadersString, nullptr, Private);
    c.Property("responseHeaders", &T::get_responseHeaders, nullptr, Public);
    c.Property("text", &T::get_text, nullptr, Public);
    c.Property("assetBundle", &T::get_assetBundle, nullptr, Public);
    c.Property("texture", &T::get_texture, nullptr, Public);
    c.Method("GetTexture", &T::GetTexture, Private);
    c.Method("LoadImageIntoTexture", &T::LoadImageIntoTexture, Public);
    c.Method<Ref<VantaEngine::AudioClip>(bool)>("GetAudioClip", &T::GetAudioClip, Public);
    c.Method<Ref<VantaEngine::AudioClip>(bool, bool)>("GetAudioClip", &T::GetAudioClip, Public);
    c.Method<Ref<VantaEngine::AudioClip>(bool, bool, VantaEngine::AudioType)>("GetAudioClip", &T::GetAudioClip, Public);
    c.Method("GetAudioClipInternal", &T::GetAudioClipInternal, Private);
}

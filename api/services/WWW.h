#pragma once
// VantaEngine.WWW: the script handle of one web request. The transfer starts in the
// constructor and runs in the background; scripts poll isDone and progress or yield
// the request, then read the answer as bytes or text (decoded by the answer's
// character set) and the response headers as a dictionary. All transfer state is the
// native download's (m_Ptr).
#include "objrt/core_types.h"
#include "objrt/interfaces.h"
#include "objrt/register.h"

#include <System/Collections/Generic/Dictionary.h>
#include <System/Collections/NonGeneric.h>
#include <objrt/enc.h>

namespace VantaEngine
{
enum class AudioType : int32_t
{
    UNKNOWN = 0,
    ACC = 1,
    AIFF = 2,
    IT = 10,
    MOD = 12,
    MPEG = 13,
    OGGVORBIS = 14,
    S3M = 17,
    WAV = 20,
    XM = 21,
    XMA = 22,
    VAG = 23,
    AUDIOQUEUE = 24,
};

class AssetBundle;
class AudioClip;
class Texture2D;
class WWWForm;

class WWW : public System::Object, public System::IDisposable
{
    OBJRT_CLASS(WWW, System::Object)

public:
    using StringMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    using Strings = objrt::Array<objrt::Ref<System::String>>;
    using Bytes = objrt::Array<uint8_t>;

    void* m_Ptr;

    // A GET without extra headers.
    void ctor(objrt::Ref<System::String> url);
    void ctor(objrt::Ref<System::String> url, objrt::Ref<Bytes> postData,
              objrt::Ref<System::Collections::Hashtable> headers);
    void ctor(objrt::Ref<System::String> url, objrt::Ref<Bytes> postData, objrt::Ref<StringMap> headers);
    // A POST of the form's body with its content type; a null form raises
    // NullReferenceException.
    void ctor(objrt::Ref<System::String> url, objrt::Ref<WWWForm> form);
    // A cached bundle download (internal: reached through LoadFromCacheOrDownload).
    void ctor(objrt::Ref<System::String> url, int32_t version, uint32_t crc);

    // A request whose answer is the bundle of the URL in that version, from the bundle
    // cache when it holds it, else downloaded into the cache. Only `assetBundle` reads it.
    static objrt::Ref<WWW> LoadFromCacheOrDownload(objrt::Ref<System::String> url, int32_t version);
    static objrt::Ref<WWW> LoadFromCacheOrDownload(objrt::Ref<System::String> url, int32_t version, uint32_t crc);

    void InitWWW(objrt::Ref<System::String> url, objrt::Ref<Bytes> postData, objrt::Ref<Strings> iHeaders);
    static objrt::Ref<Strings> FlattenedHeadersFrom(objrt::Ref<System::Collections::Hashtable> headers);
    static objrt::Ref<Strings> FlattenedHeadersFrom(objrt::Ref<StringMap> headers);
    // Lines "name: value" into upper-cased names; a first line beginning "HTTP" is "STATUS".
    static objrt::Ref<StringMap> ParseHTTPHeaderString(objrt::Ref<System::String> input);

    void Dispose() override { DestroyWWW(true); }
    void Finalize() override;
    void DestroyWWW(bool cancel);

    bool get_isDone();
    float get_progress();
    objrt::Ref<System::String> get_error();
    objrt::Ref<System::String> get_url();
    objrt::Ref<Bytes> get_bytes();
    objrt::Ref<System::String> get_responseHeadersString();
    // Raise VantaException until the request is done.
    objrt::Ref<StringMap> get_responseHeaders();
    objrt::Ref<System::String> get_text();
    // A new texture decoded from the answer on every read (the decoder's 8x8 error
    // image while the answer is not ready or is no image).
    objrt::Ref<Texture2D> get_texture() { return GetTexture(false); }
    objrt::Ref<Texture2D> GetTexture(bool markNonReadable);
    // Decodes the answer into the texture; nothing while the answer is not ready.
    void LoadImageIntoTexture(objrt::Ref<Texture2D> tex);
    // A new clip fed by the answer (null without audio, or when the clip cannot be
    // made, the reason logged); no overload asks for a compressed clip.
    objrt::Ref<AudioClip> GetAudioClip(bool threeD) { return GetAudioClip(threeD, false, AudioType::UNKNOWN); }
    objrt::Ref<AudioClip> GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, AudioType::UNKNOWN); }
    objrt::Ref<AudioClip> GetAudioClip(bool threeD, bool stream, AudioType audioType)
    {
        return GetAudioClipInternal(threeD, stream, false, audioType);
    }
    objrt::Ref<AudioClip> GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType);
    // The bundle the answer holds (opened on first read); null until the data is ready.
    objrt::Ref<AssetBundle> get_assetBundle();
    // The answer's character set (UTF-8 when none, or an unsupported one, logged).
    objrt::enc::Encoding GetTextEncoder();
    // The character set a Content-Type header names (UTF-8 when none or unknown).
    static objrt::enc::Encoding TextEncodingFor(objrt::Ref<StringMap> headers);    // The default web encoding: the class library's ASCII, which the form and its
    // transcoder tables encode their fixed texts with.
    static objrt::enc::Encoding get_DefaultEncoding() { return objrt::enc::Encoding::Ascii; }
};
} // namespace VantaEngine

// Internal calls of VantaEngine.WWW over the engine's download object: the script
// object's m_Ptr holds one counted reference to it; a zero m_Ptr means disposed. Also
// the coroutine wait on a yielded request.
#include "objrt/object.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetBundleLoading.h"
#include "runtime/assets/WWW.h"
#include "runtime/assets/WWWCached.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/player/EngineModules.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/scripting/Coroutine.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>

namespace
{
constexpr int kCachedDownload = 2;

// Where m_Ptr sits in a script request: after the object header and the interface
// part, so it is read from the class's field.
size_t PtrOffset(ScriptingObject* object)
{
    thread_local ScriptingClass* s_Class = nullptr;
    thread_local size_t s_Offset = objrt::kObjectHeaderSize;
    ScriptingClass* klass = ScriptingObjectGetClass(object);
    if (klass != s_Class)
    {
        const ScriptingField* field = nullptr;
        for (ScriptingClass* current = klass; current && !field; current = ScriptingClassGetParent(current))
            field = ScriptingClassGetField(current, "m_Ptr");
        s_Offset = field ? static_cast<size_t>(ScriptingFieldGetOffset(field)) : objrt::kObjectHeaderSize;
        s_Class = klass;
    }
    return s_Offset;
}

WWW* Native(ScriptingObject* self)
{
    WWW* download = nullptr;
    if (self)
        std::memcpy(&download, reinterpret_cast<const char*>(self) + PtrOffset(self), sizeof(download));
    return download;
}

void SetNative(ScriptingObject* self, WWW* download)
{
    std::memcpy(reinterpret_cast<char*>(self) + PtrOffset(self), &download, sizeof(download));
}

// The disposed check of every call but the creating ones and DestroyWWW.
WWW& Checked(ScriptingObject* self)
{
    WWW* download = Native(self);
    if (!download)
        ScriptingRaiseNullReference("WWW class has already been disposed.");
    return *download;
}

// Data calls on a cached download log and give nothing.
bool RefusedAsCached(WWW& download)
{
    if (download.GetType() != kCachedDownload)
        return false;
    ErrorString("WWWCached data can only be accessed using the assetBundle property!");
    return true;
}

ScriptingClass* ByteClass()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? manager->GetCommonClasses().systemByte : nullptr;
}

void WWW_InitWWW(ScriptingObject* self, ScriptingString* url, ScriptingArray* postData, ScriptingArray* headers)
{
    if (!self)
        return;
    const std::string urlText = url ? ScriptingStringToUTF8(url) : std::string();
    WWWHeaders map;
    const int count = ScriptingArrayGetLength(headers);
    for (int i = 0; i + 1 < count; i += 2)
    {
        auto* name = reinterpret_cast<ScriptingString*>(ScriptingArrayGetPtrElement(headers, i));
        auto* value = reinterpret_cast<ScriptingString*>(ScriptingArrayGetPtrElement(headers, i + 1));
        map[name ? ScriptingStringToUTF8(name) : std::string()] = value ? ScriptingStringToUTF8(value) : std::string();
    }
    const void* body = postData ? ScriptingArrayElementAddress(postData, 0, 1) : nullptr;
    const int bodyLength = postData ? ScriptingArrayGetLength(postData) : -1;
    WWW* download = CreateWWW(urlText.c_str(), body, bodyLength, map, 1, false, 0, 0);
    // A request started again on a used object lets go of the earlier one.
    if (WWW* earlier = Native(self))
        earlier->Release();
    SetNative(self, download);
}

// The cached bundle download behind LoadFromCacheOrDownload: no headers, no body.
void WWW_CtorCached(ScriptingObject* self, ScriptingString* url, int32_t version, uint32_t crc)
{
    if (!self)
        return;
    const std::string urlText = url ? ScriptingStringToUTF8(url) : std::string();
    WWW* download = new WWWCached(urlText, version, crc);
    if (WWW* earlier = Native(self))
        earlier->Release();
    SetNative(self, download);
}

void WWW_DestroyWWW(ScriptingObject* self, bool cancel)
{
    WWW* download = Native(self);
    if (!download)
        return;
    SetNative(self, nullptr);
    if (cancel)
        download->Cancel();
    download->Release();
}

bool WWW_get_isDone(ScriptingObject* self)
{
    return Checked(self).IsDone();
}

float WWW_get_progress(ScriptingObject* self)
{
    return Checked(self).GetProgress();
}

ScriptingString* WWW_get_error(ScriptingObject* self)
{
    const char* error = Checked(self).GetError();
    return error ? ScriptingStringNew(error) : nullptr;
}

ScriptingString* WWW_get_url(ScriptingObject* self)
{
    const std::string url = Checked(self).GetUrl();
    return ScriptingStringNewWithLength(url.data(), url.size());
}

ScriptingString* WWW_get_responseHeadersString(ScriptingObject* self)
{
    const std::string headers = Checked(self).GetResponseHeaders();
    return ScriptingStringNewWithLength(headers.data(), headers.size());
}

ScriptingArray* WWW_get_bytes(ScriptingObject* self)
{
    WWW& download = Checked(self);
    if (RefusedAsCached(download))
        return nullptr;
    if (!download.IsCrossDomainAccessAllowed())
        ScriptingRaiseSecurityException("%s", kWWWNoCrossDomainPolicy);
    if (!download.IsDataAvailable())
        return ScriptingArrayNew(ByteClass(), 1, 0);
    const uint8_t* data = download.GetData();
    const int size = data ? static_cast<int>(download.GetSize()) : 0;
    ScriptingArray* bytes = ScriptingArrayNew(ByteClass(), 1, size);
    if (size > 0)
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), data, static_cast<size_t>(size));
    return bytes;
}

// A new clip fed by the download, through the audio module; without the module no
// clip, before any other test.
ScriptingObject* WWW_GetAudioClipInternal(ScriptingObject* self, bool threeD, bool stream, bool compressed,
                                          int32_t audioType)
{
    IAudio* audio = GetIAudio();
    if (!audio)
        return nullptr;
    WWW& download = Checked(self);
    if (RefusedAsCached(download))
        return nullptr;
    AudioClip* clip = audio->CreateClipFromDownload(&download, threeD, stream, compressed, audioType);
    return clip ? GetScriptingWrapper(clip) : nullptr;
}

// A new texture decoded from the answer (the decoder's error image when the answer is
// not ready or no image).
ScriptingObject* WWW_GetTexture(ScriptingObject* self, bool markNonReadable)
{
    WWW& download = Checked(self);
    if (RefusedAsCached(download))
        return nullptr;
    // Null (logged) where the program does not build textures.
    auto* texture = Object::ProduceAs<Texture2D>(kMemBaseObject, kCreateObjectDefault);
    if (!texture)
        return nullptr;
    texture->Reset();
    texture->PostLoad(4);
    const bool ready = download.IsDataAvailable();
    const uint8_t* data = ready ? download.GetData() : nullptr;
    texture->LoadImage(data, data ? download.GetSize() : 0, false, markNonReadable);
    if (data && !download.IsCrossDomainAccessAllowed())
        SetScriptScreenReadAllowed(false);
    return GetScriptingWrapper(texture);
}

// Decodes the answer into the texture; nothing before the answer is ready.
void WWW_LoadImageIntoTexture(ScriptingObject* self, ScriptingObject* textureObject)
{
    WWW& download = Checked(self);
    if (RefusedAsCached(download) || !download.IsDataAvailable())
        return;
    Texture2D& texture = *ScriptingObjectToEngineObjectOrRaise<Texture2D>(textureObject);
    const int format = texture.GetTextureFormat();
    const uint8_t* data = download.GetData();
    texture.LoadImage(data, data ? download.GetSize() : 0, format >= 10 && format <= 12, false);
    if (data && !download.IsCrossDomainAccessAllowed())
        SetScriptScreenReadAllowed(false);
}

// The bundle the answer holds: null until the data is ready.
ScriptingObject* WWW_get_assetBundle(ScriptingObject* self)
{
    return GetScriptingWrapper(OpenAssetBundleFromWWW(Checked(self)));
}

// The wait of a coroutine on a yielded request: resumed once it is done; a disposed
// request (m_Ptr 0) ends the coroutine.
struct DownloadWait
{
    Coroutine* coroutine;
};

void ResumeAfterDownload(Object* behaviour, void* userData)
{
    ResumeCoroutine(behaviour, static_cast<DownloadWait*>(userData)->coroutine);
}

void EndDownloadWait(void* userData)
{
    auto* wait = static_cast<DownloadWait*>(userData);
    Coroutine::Release(wait->coroutine);
    delete wait;
}

bool YieldDownload(Coroutine* coroutine, ScriptingObject* yielded)
{
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* expected = manager ? manager->GetCommonClasses().www : nullptr;
    ScriptingClass* klass = ScriptingObjectGetClass(yielded);
    if (!expected || !klass || !ScriptingClassIsSubclassOf(klass, expected))
        return false;
    WWW* download = Native(yielded);
    if (!download)
        return true; // a disposed request ends the coroutine: it is never resumed
    ++coroutine->refCount;
    WWW::CallWhenDone(download, &ResumeAfterDownload, coroutine->behaviour, new DownloadWait{coroutine},
                      &EndDownloadWait);
    return true;
}
} // namespace

void RegisterWWWBindings()
{
    RegisterInternalCall("VantaEngine.WWW::InitWWW", &WWW_InitWWW);
    RegisterInternalCall("VantaEngine.WWW::.ctor", &WWW_CtorCached);
    RegisterInternalCall("VantaEngine.WWW::DestroyWWW", &WWW_DestroyWWW);
    RegisterInternalCall("VantaEngine.WWW::get_isDone", &WWW_get_isDone);
    RegisterInternalCall("VantaEngine.WWW::get_progress", &WWW_get_progress);
    RegisterInternalCall("VantaEngine.WWW::get_error", &WWW_get_error);
    RegisterInternalCall("VantaEngine.WWW::get_url", &WWW_get_url);
    RegisterInternalCall("VantaEngine.WWW::get_responseHeadersString", &WWW_get_responseHeadersString);
    RegisterInternalCall("VantaEngine.WWW::get_bytes", &WWW_get_bytes);
    RegisterInternalCall("VantaEngine.WWW::GetAudioClipInternal", &WWW_GetAudioClipInternal);
    RegisterInternalCall("VantaEngine.WWW::get_assetBundle", &WWW_get_assetBundle);
    RegisterInternalCall("VantaEngine.WWW::GetTexture", &WWW_GetTexture);
    RegisterInternalCall("VantaEngine.WWW::LoadImageIntoTexture", &WWW_LoadImageIntoTexture);
    AddCoroutineYieldHook(&YieldDownload);
}

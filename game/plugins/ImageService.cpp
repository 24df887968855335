/*
 * Downloads images in coroutines, keeps them in a dictionary by address and puts them on texture
 * widgets. GetImageFromUrl only fills the dictionary and announces the address, while
 * LoadImageAsynch also draws the image through GeneralExtensions and runs a loading sprite. Both
 * paths share the dictionary, but the first uses the address as given and the second its absolute
 * form. The texture helpers further down recognise the picture the engine supplies for a failed
 * load, which keeps it from being stored as a real image. The registrations at the end publish the
 * classes to the object runtime by name.
 */
#include "game/plugins/ImageService.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "api/services/WWW.h"
#include "game/base/D.h"
#include "game/base/Endpoints.h"
#include "game/content/AssetService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <chrono>
#include <string>
#include <thread>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::DelegateExtensions;
using VantaExtensions::GeneralExtensions;
using VantaExtensions::TextureExtensions;

namespace
{
using Args = objrt::Array<Ref<System::Object>>;

void Fire(const Ref<UlviAction>& callback)
{
    // Passes an empty argument array, since the callback takes no values.
    DelegateExtensions::InvokeEvent(callback, Args::New(0));
}

// The event is static and carries only the address. Listeners can look the image up under it,
// which is why the download stores its result before calling this.
void FireUrl(const Ref<String>& url)
{
    auto args = Args::New(1);
    (*args)[0] = url;
    DelegateExtensions::InvokeEvent(ImageService::S().OnImageGotForUrl, args);
}

}

void ImageService::Statics::Init(Statics& s)
{
    s.m_defaultScreenShotFileName =
        String::NewUtf8(objrt::ToUtf8(UlviBase::LocalPath::get_DataPath()) + "currentScreenshot.png");
}

void ImageService::ctor()
{
    UlviBase::CSingleton::ctor();
    // Made in the constructor, so the coroutines can use the dictionary without a null check.
    textureDict = objrt::New<TextureMap>();
}

void ImageService::Awake()
{
    Ref<VantaEngine::Object> icon = UlviBase::Service::Get<AssetService>()->LoadFromResource(
        String::NewUtf8("SocialBar"), String::NewUtf8("friend_icon"));
    // Stays null if the resource is not found; SetTexture accepts that and draws without a
    // texture.
    m_defaultTexture = icon ? icon.As<VantaEngine::Texture>() : nullptr;
}

// Only a leading slash marks an address as relative. That slash is dropped before joining, so
// "/icons/a.png" becomes the server address followed by "icons/a.png". Null and other addresses
// come back unchanged.
Ref<String> ImageService::AbsoluteIconUrl(Ref<String> url)
{
    std::string text = url ? objrt::ToUtf8(url) : std::string();
    if (!text.empty() && text[0] == '/')
        return String::NewUtf8(objrt::ToUtf8(UlviBase::UlviBaseDomain::get_UrlUlviLiveServer()) + text.substr(1));
    return url;
}

void ImageService::GetImageFromUrl(Ref<String> url, Ref<UlviAction> callback)
{
    VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                    DownLoadImageCoroutine(url, callback));
}

// Leaves an entry for the address in the dictionary however the load ends: the image, or the
// default texture if nothing usable came. The event and the callback follow in both the cached and
// the loaded case. The address must not be null, but may be empty.
objrt::Coro ImageService::DownLoadImageCoroutine(Ref<String> url, Ref<UlviAction> callback)
{
    D::Log(String::NewUtf8("Loading New Image....."), false);
    // Any entry counts, also a default texture stored after a failed load, so such an address is
    // not requested again here.
    if (textureDict->get_Count() > 0 && textureDict->ContainsKey(url))
    {
        FireUrl(url);
        Fire(callback);
        co_return;
    }
    Ref<VantaEngine::Texture2D> tex = m_defaultTexture ? m_defaultTexture.As<VantaEngine::Texture2D>() : nullptr;
    // An empty address skips the request and is stored with the default texture.
    if (url->Length() > 0)
    {
        Ref<VantaEngine::WWW> www = objrt::New<VantaEngine::WWW>(url);
        co_yield www;
        Ref<VantaEngine::Texture2D> got = www->get_texture();
        // A failed load can still return a texture, namely the engine's error image, so a null
        // test alone would let it into the dictionary.
        if (got && !TextureExtensions::isBogus(got))
            tex = got;
    }
    // Another coroutine may have stored the same address during the wait; set_Item replaces that
    // entry, where Add would throw.
    textureDict->set_Item(url, tex);
    FireUrl(url);
    Fire(callback);
}

void ImageService::LoadImageAsynch(Ref<String> iconUri, Ref<String> iconVersion, Ref<UITexture> texture,
                                   Ref<VantaEngine::GameObject> loadingSprite, bool setPixelPerfect,
                                   Ref<UlviAction> callback)
{
    // With no address there is nothing to load: the callback runs at once, and the widget and the
    // loading sprite are not touched.
    if (!iconUri || iconUri->Length() == 0)
    {
        Fire(callback);
        return;
    }
    // Comes before the task starts, because a cached image may turn the sprite off again in the
    // coroutine's first step.
    if (Alive(loadingSprite))
        loadingSprite->SetActive(true);
    VantaExtensions::CoroutineExtensions::StartTask(
        Ref<VantaEngine::RiziBehaviour>(this),
        IconCoroutine(iconUri, iconVersion, texture, loadingSprite, setPixelPerfect, callback));
}

void ImageService::LoadImageAsynch(Ref<String> iconUri, Ref<UITexture> texture,
                                   Ref<VantaEngine::GameObject> loadingSprite, bool setPixelPerfect,
                                   Ref<UlviAction> callback)
{
    LoadImageAsynch(iconUri, nullptr, texture, loadingSprite, setPixelPerfect, callback);
}

// Runs the longer overload as a task of its own and waits until it is done.
objrt::Coro ImageService::IconCoroutine(Ref<String> url, Ref<UITexture> texture, Ref<VantaEngine::GameObject> loadingSprite,
                                        bool setPixelPerfect, Ref<UlviAction> callback)
{
    Ref<UlviBase::Task> task = VantaExtensions::CoroutineExtensions::StartTask(
        Ref<VantaEngine::RiziBehaviour>(this),
        IconCoroutine(url, nullptr, texture, loadingSprite, setPixelPerfect, callback));
    co_yield task->get_UntilDone();
}

objrt::Coro ImageService::IconCoroutine(Ref<String> url, Ref<String>, Ref<UITexture> texture,
                                        Ref<VantaEngine::GameObject> loadingSprite, bool setPixelPerfect,
                                        Ref<UlviAction> callback)
{
    D::Log(String::NewUtf8("Loading New Image....."), false);
    // Keyed by the absolute form, so a relative address and its full form share one entry.
    Ref<String> absolute = AbsoluteIconUrl(url);
    Ref<VantaEngine::Texture2D> cached;
    if (textureDict->get_Count() > 0 && textureDict->TryGetValue(absolute, cached))
    {
        GeneralExtensions::SetTexture(texture, cached, setPixelPerfect);
        if (Alive(loadingSprite))
            loadingSprite->SetActive(false);
        co_return;
    }
    Ref<VantaEngine::WWW> www = objrt::New<VantaEngine::WWW>(absolute);
    co_yield www;
    if (Ref<VantaEngine::Texture2D> got = www->get_texture())
    {
        if (TextureExtensions::isBogus(got))
        {
            // The default is shown but not stored, so the next request for this address tries the
            // download again.
            GeneralExtensions::SetTexture(texture, m_defaultTexture, false);
            co_return;
        }
        Ref<VantaEngine::Texture2D> shown;
        // Looks again after the wait, because another coroutine may have stored this address
        // meanwhile. Its texture is then used, so the widgets share one texture and, through
        // MaterialFor, one material. An entry holding null is replaced by the new image.
        if (!textureDict->TryGetValue(absolute, shown) || !shown)
        {
            textureDict->set_Item(absolute, got);
            shown = got;
        }
        GeneralExtensions::SetTexture(texture, shown, setPixelPerfect);
        if (Alive(loadingSprite))
            loadingSprite->SetActive(false);
    }
    Fire(callback);
}
}

namespace VantaExtensions
{
using objrt::Ref;
using System::String;

namespace
{
// Gives null for a null texture or one that is not a Texture2D, and callers must allow for that.
Ref<objrt::Array<uint8_t>> PngOf(const Ref<VantaEngine::Texture>& tex)
{
    Ref<VantaEngine::Texture2D> flat = tex ? tex.As<VantaEngine::Texture2D>() : nullptr;
    return flat ? flat->EncodeToPNG() : nullptr;
}

// The engine's 8 x 8 error image (a red question mark on white) as PNG.
constexpr unsigned char kReferencePng[] = {
#include "game/plugins/ErrorImagePng.inc"
};
}

std::string_view TextureExtensions::ReferencePng()
{
    // The length is passed explicitly because PNG data contains zero bytes, at which a view built
    // from the pointer alone would end.
    return std::string_view(reinterpret_cast<const char*>(kReferencePng), sizeof kReferencePng);
}

// Null never matches, not even another null, so two textures that cannot be encoded do not count
// as equal. Two empty arrays do.
bool TextureExtensions::Equivalent(Ref<objrt::Array<uint8_t>> bytes1, Ref<objrt::Array<uint8_t>> bytes2)
{
    if (!bytes1 || !bytes2 || bytes1->Length() != bytes2->Length())
        return false;
    for (int32_t i = 0; i < bytes1->Length(); ++i)
        if ((*bytes1)[i] != (*bytes2)[i])
            return false;
    return true;
}

// Null and destroyed textures count as bogus; a live one does only if its PNG encoding equals the
// reference byte for byte. A live texture that cannot be encoded is therefore not bogus. Each call
// on a live Texture2D encodes the whole image, which is costly for large ones.
bool TextureExtensions::isBogus(Ref<VantaEngine::Texture> tex)
{
    if (!VantaEngine::Object::op_Implicit(Ref<VantaEngine::Object>(tex)))
        return true;
    Ref<objrt::Array<uint8_t>> png = PngOf(tex);
    std::string_view reference = ReferencePng();
    // The equal length established here also keeps the index into the reference within range
    // below.
    if (!png || png->Length() != static_cast<int32_t>(reference.size()))
        return false;
    for (int32_t i = 0; i < png->Length(); ++i)
        if ((*png)[i] != static_cast<uint8_t>(reference[static_cast<size_t>(i)]))
            return false;
    return true;
}

bool TextureExtensions::obtainExampleBogusTexture()
{
    VantaEngine::Debug::Log(
        String::NewUtf8("obtaining an example bogus texture by trying to load an HTML page as a texture"));
    // A small blank texture goes in first, so there is something to compare with even when the
    // method returns early.
    set_bogusTexture(objrt::New<VantaEngine::Texture2D>(2, 2));
    if (!S().sampleAddress || S().sampleAddress->Length() == 0)
        return false;
    Ref<VantaEngine::WWW> www = objrt::New<VantaEngine::WWW>(S().sampleAddress);
    // Bounded: an answer that has not come within 10 s counts as not ready.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // This is no coroutine: it holds the calling thread, polling every 5 ms, so at most about 2000
    // times.
    while (!www->get_isDone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!www->get_isDone() || www->get_error())
        return false;
    Ref<VantaEngine::Texture2D> tex = www->get_texture();
    set_bogusTexture(tex);
    VantaEngine::Debug::Log(String::NewUtf8(
        "bogusTexture " + objrt::ToUtf8(tex->get_name()) + "," + std::to_string(tex->get_height()) + "," +
        std::to_string(tex->get_width()) + "," + std::to_string(static_cast<int>(tex->get_filterMode())) + "," +
        std::to_string(tex->get_anisoLevel()) + "," + std::to_string(static_cast<int>(tex->get_wrapMode())) + "," +
        std::to_string(tex->get_mipMapBias())));
    return true;
}

// Compares with the error image fetched at run time, where isBogus uses the built-in one. Null is
// answered with false here, but with true by isBogus.
bool TextureExtensions::matchesCurrentErrorImage(Ref<VantaEngine::Texture> tex)
{
    if (!tex)
        return false;
    if (!S().ready)
    {
        VantaEngine::Debug::LogWarning(String::NewUtf8(
            "TextureBogusExtensions matchesCurrentErrorImage was called before the error image had been cached. To "
            "avoid this, call TextureBogusExtensions.Init() earlier in your code. If the error texture has been "
            "successfully cached, TextureBogusExtensions.ready will be true. We will now block for a moment while "
            "caching the error image."));
        // May block while the sample is fetched, so callers that cannot wait should have Init run
        // earlier.
        Init();
    }
    return Equivalent(PngOf(tex), PngOf(get_bogusTexture()));
}

// Writes the PNG bytes as a C# array: 137 and 80 give "new byte[] {137,80,};", where C# permits
// the last comma. Without an encodable texture the braces stay empty.
Ref<String> TextureExtensions::asPNGDeclaration(Ref<VantaEngine::Texture> tex)
{
    std::string text = "new byte[] {";
    if (Ref<objrt::Array<uint8_t>> png = PngOf(tex))
        for (int32_t i = 0; i < png->Length(); ++i)
            text += std::to_string(static_cast<int>((*png)[i])) + ",";
    return String::NewUtf8(text + "};");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(PXImageUtilEventHandler, "", "PXImageUtilEventHandler")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(PXImageUtilErrorEventHandler, "", "PXImageUtilErrorEventHandler")
{
    objrt::RegisterDelegateClass(c);
}

// The strings are the names the members are registered under, so renaming a C++ member must leave
// them alone.
OBJRT_REGISTER(game::ImageService, "", "ImageService")
{
    using T = game::ImageService;
    c.StaticField("m_defaultScreenShotFileName", &T::Statics::m_defaultScreenShotFileName, Private);
    c.StaticField("OnImageGotForUrl", &T::Statics::OnImageGotForUrl, Private);
    c.Field("textureDict", &T::textureDict, Private);
    c.Field("m_defaultTexture", &T::m_defaultTexture, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("GetImageFromUrl", &T::GetImageFromUrl, Public);
    c.Method("DownLoadImageCoroutine", &T::DownLoadImageCoroutine, Public);
    using Text = objrt::Ref<System::String>;
    using Texture = objrt::Ref<game::UITexture>;
    using Sprite = objrt::Ref<VantaEngine::GameObject>;
    using Callback = objrt::Ref<UlviAction>;
    // IconCoroutine is overloaded, so its address alone is ambiguous; the spelled-out signature
    // selects which one each line registers.
    c.Method<objrt::Coro(Text, Text, Texture, Sprite, bool, Callback)>("IconCoroutine", &T::IconCoroutine, Public);
    c.Method<objrt::Coro(Text, Texture, Sprite, bool, Callback)>("IconCoroutine", &T::IconCoroutine, Public);
    // The null in the setter's place makes these two properties read-only.
    c.Property("DefaultIcon", &T::get_DefaultIcon, nullptr, Public);
    c.Property("TextureDict", &T::get_TextureDict, nullptr, Public);
}

OBJRT_REGISTER(VantaExtensions::TextureExtensions, "VantaExtensions", "TextureExtensions")
{
    using T = VantaExtensions::TextureExtensions;
    c.StaticField("ready", &T::Statics::ready, Public);
    c.StaticField("_bogusTexture", &T::Statics::_bogusTexture, Private);
    c.StaticField("sampleAddress", &T::Statics::sampleAddress, Public);
    c.Method("isBogus", &T::isBogus, Public);
    c.Method("matchesCurrentErrorImage", &T::matchesCurrentErrorImage, Public);
    c.Method("Equivalent", &T::Equivalent, Public);
    c.Method("asPNGDeclaration", &T::asPNGDeclaration, Public);
}

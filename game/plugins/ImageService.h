#pragma once
// Images by URL into a texture cache kept while the game runs, shown on texture
// widgets with a loading indicator and a default icon; relative icon URLs ("/...")
// point at the account service. TextureExtensions tells a downloaded picture from
// the engine's 8 x 8 error image, which a download that holds no picture gives.
#include "api/Textures.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"

#include <string_view>

// The image utilities' callbacks: an image written to a path, and an error text.
class PXImageUtilEventHandler : public objrt::DelegateOf<void(objrt::Ref<System::String>)>
{
    OBJRT_CLASS(PXImageUtilEventHandler, objrt::DelegateOf<void(objrt::Ref<System::String>)>)
};

class PXImageUtilErrorEventHandler : public objrt::DelegateOf<void(objrt::Ref<System::String>)>
{
    OBJRT_CLASS(PXImageUtilErrorEventHandler, objrt::DelegateOf<void(objrt::Ref<System::String>)>)
};

namespace game
{
class UITexture;

class ImageService : public UlviBase::CSingleton
{
    OBJRT_CLASS(ImageService, UlviBase::CSingleton)

public:
    using Str = objrt::Ref<System::String>;
    using TextureMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>,
                                                                 objrt::Ref<VantaEngine::Texture2D>>;
    struct Statics
    {
        objrt::Ref<System::String> m_defaultScreenShotFileName;
        objrt::Ref<UlviAction> OnImageGotForUrl;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<ImageService>(); }

    objrt::Ref<TextureMap> textureDict;
    objrt::Ref<VantaEngine::Texture> m_defaultTexture;

    void ctor();
    // The default icon: the resource "friend_icon" of "SocialBar" (null when it is no texture).
    void Awake();
    objrt::Ref<VantaEngine::Texture> get_DefaultIcon() { return m_defaultTexture; }
    objrt::Ref<TextureMap> get_TextureDict() { return textureDict; }
    static Str GetDefaultScreenShotPath() { return S().m_defaultScreenShotFileName; }
    static void add_OnImageGotForUrl(objrt::Ref<UlviAction> h) { objrt::AddHandler(S().OnImageGotForUrl, h); }
    static void remove_OnImageGotForUrl(objrt::Ref<UlviAction> h) { objrt::RemoveHandler(S().OnImageGotForUrl, h); }

    void GetImageFromUrl(Str url, objrt::Ref<UlviAction> callback);
    objrt::Coro DownLoadImageCoroutine(Str url, objrt::Ref<UlviAction> callback);
    void LoadImageAsynch(Str iconUri, Str iconVersion, objrt::Ref<UITexture> texture,
                         objrt::Ref<VantaEngine::GameObject> loadingSprite, bool setPixelPerfect,
                         objrt::Ref<UlviAction> callback);
    void LoadImageAsynch(Str iconUri, objrt::Ref<UITexture> texture, objrt::Ref<VantaEngine::GameObject> loadingSprite,
                         bool setPixelPerfect, objrt::Ref<UlviAction> callback);
    objrt::Coro IconCoroutine(Str url, Str iconVersion, objrt::Ref<UITexture> texture,
                              objrt::Ref<VantaEngine::GameObject> loadingSprite, bool setPixelPerfect,
                              objrt::Ref<UlviAction> callback);
    // The icon download without a version: the six-argument form run as a task of
    // this component and waited for.
    objrt::Coro IconCoroutine(Str url, objrt::Ref<UITexture> texture, objrt::Ref<VantaEngine::GameObject> loadingSprite,
                              bool setPixelPerfect, objrt::Ref<UlviAction> callback);
    // The absolute URL of an icon: "/..." is taken from the account service's base.
    static Str AbsoluteIconUrl(Str url);
};
}

namespace VantaExtensions
{
class TextureExtensions : public System::Object
{
    OBJRT_CLASS(TextureExtensions, System::Object)

public:
    struct Statics
    {
        objrt::Bool ready;
        objrt::Ref<VantaEngine::Texture> _bogusTexture;
        // The sample address: a page that answers HTML, not a picture (a setting).
        objrt::Ref<System::String> sampleAddress;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<TextureExtensions>(); }

    // The engine's error image as this engine's PNG encoder writes it.
    static std::string_view ReferencePng();

    static objrt::Ref<VantaEngine::Texture> get_bogusTexture() { return S()._bogusTexture; }
    static void set_bogusTexture(objrt::Ref<VantaEngine::Texture> value) { S()._bogusTexture = value; }
    static void Init() { S().ready = obtainExampleBogusTexture(); }
    // Fetches the sample address as a texture, waiting at most 10 s; false when the
    // request fails or has not answered by then.
    static bool obtainExampleBogusTexture();
    // Null, or the error image byte for byte.
    static bool isBogus(objrt::Ref<VantaEngine::Texture> tex);
    static bool matchesCurrentErrorImage(objrt::Ref<VantaEngine::Texture> tex);
    static bool Equivalent(objrt::Ref<objrt::Array<uint8_t>> bytes1, objrt::Ref<objrt::Array<uint8_t>> bytes2);
    // "new byte[] {" + each PNG byte in decimal and "," + "};".
    static objrt::Ref<System::String> asPNGDeclaration(objrt::Ref<VantaEngine::Texture> tex);
};
}

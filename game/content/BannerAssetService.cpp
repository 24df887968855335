/*
 * Shows banner pictures in texture widgets, from the banner folder, from the built-in resources or
 * from the content server. SetBannerTexture compares the version in the server's file name with
 * the recorded one and either loads the cached file or starts a download, showing an interim image
 * meanwhile. Each download that has a widget waiting is an entry of downloadTasks, keyed by its
 * downloader. The downloader reports back through DownloadSuccess or DownloadFailed, which remove
 * the entry, and only success records the new version. Awake must run first, since it creates the
 * table and finds the service holding the versions.
 */
#include "game/content/BannerAssetService.h"

#include "api/Resources.h"
#include "api/Textures.h"
#include "game/base/D.h"
#include "game/base/Response.h"
#include "game/base/Wire.h"
#include "game/content/ResourceService.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITexture.h"
#include "objrt/array.h"
#include "objrt/fmt.h"
#include "objrt/type.h"

#include <filesystem>
#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{

// The error_code overload turns a filesystem error into false instead of an exception; a missing
// path or a folder gives false too.
bool IsFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

Ref<VantaEngine::Texture> Shipped(const std::string& name)
{
    return VantaEngine::Resources::Load(String::NewUtf8("Textures/Banner/" + name), objrt::TypeOf<VantaEngine::Object>())
        .As<VantaEngine::Texture>();
}
}

void Banner::ctor(Ref<String> _key, Ref<UITexture> _banner, int32_t _version)
{
    System::Object::ctor();
    key = _key;
    banner_tex = _banner;
    version = _version;
}

// For "promo.png.12" the text "12" gives 12, and for "promo.png" the text "png" gives 0. A name
// without a dot is parsed whole, so "12" also gives 12.
int32_t BannerAssetService::VersionOf(Ref<String> filename)
{
    const std::string name = Utf8(filename);
    const size_t dot = name.rfind('.');
    int32_t version = 0;
    if (!objrt::fmt::TryParseInt32(String::NewUtf8(dot == std::string::npos ? name : name.substr(dot + 1)), version))
        return 0;
    return version;
}

void BannerAssetService::Awake()
{
    downloadTasks = objrt::New<Pending>();
    // Stays empty when there is no config data, and an empty base makes SetBannerTexture and
    // DownloadBanner return before any download.
    base_url = String::NewUtf8("");
    if (Ref<ConfigData> config = UlviBase::UlviBaseUtilities::getConfigData())
        base_url = String::NewUtf8(Utf8(config->dlc_base_url) + "/");
    m_service = UlviBase::Service::Get<ResourceService>();
}

// Joins the address as base_url, url_extension, "/" and filename; base_url already ends in "/".
// Passing this object as the listener is what brings the result to DownloadSuccess or
// DownloadFailed. Nothing is fetched until the caller runs StartDownload.
Ref<UlviBase::Downloader> BannerAssetService::NewDownload(Ref<String> key, Ref<String> url_extension,
                                                          Ref<String> filename, int32_t version)
{
    return objrt::New<UlviBase::Downloader>(
        String::NewUtf8(Utf8(base_url) + Utf8(url_extension) + "/" + Utf8(filename)), UlviBase::LocalPath::get_BannerPath(),
        key, version, Ref<UlviBase::IDownloader>(this));
}

void BannerAssetService::SetBannerTexture(Ref<UITexture> banner, Ref<String> key, Ref<String> url_extension,
                                          Ref<String> filename, bool bUseBackup, Ref<String> default_banner,
                                          Ref<UlviAction> callback)
{
    // The key is a file name of the banner folder.
    if (!ResourceService::IsSafeFileName(key))
        return;
    const std::string path = Utf8(UlviBase::LocalPath::get_BannerPath()) + Utf8(key);
    const int32_t current = m_service->GetLocalAssetVersion(key);
    const int32_t version = VersionOf(filename);
    // Version 0 is no match even when both sides are 0, because VersionOf also gives 0 for a name
    // without a number. With "promo.7" a recorded 7 uses the cached file, while a recorded 6 goes
    // on to the download.
    if (current == version && version > 0)
    {
        ::D::Log(String::NewUtf8(std::to_string(current) + " " + std::to_string(version)), false);
        VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                        LoadSameBanner(banner, String::NewUtf8(path)));
        // Runs without waiting for the load task to end, so the callback cannot count on the new
        // texture being set.
        if (callback)
            VantaExtensions::DelegateExtensions::InvokeEvent(callback, objrt::Array<Ref<System::Object>>::New(0));
        return;
    }
    // Something is shown while the download runs: the older cached file if there is one, else the
    // backup if wanted. The backup call passes skipDLC as true, so it looks only in the built-in
    // resources.
    if (IsFile(path))
        VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                        LoadSameBanner(banner, String::NewUtf8(path)));
    else if (bUseBackup)
        SetBannerTextureLocally(banner, default_banner && default_banner->Length() > 0 ? default_banner : filename, true);
    if (!base_url || base_url->Length() == 0)
        return;
    Ref<UlviBase::Downloader> downloader = NewDownload(key, url_extension, filename, version);
    Ref<Banner> pending = objrt::New<Banner>(key, banner, version);
    pending->SetCallback(callback);
    // The entry is stored before the start, so DownloadSuccess finds the widget however soon it is
    // called.
    downloadTasks->set_Item(downloader, pending);
    downloader->StartDownload(false);
}

// Fetches ahead without a widget: no entry goes into downloadTasks, so DownloadSuccess only
// records the version.
void BannerAssetService::DownloadBanner(Ref<String> key, Ref<String> url_extension, Ref<String> filename)
{
    if (!ResourceService::IsSafeFileName(key))
        return;
    const int32_t version = VersionOf(filename);
    if (m_service->GetLocalAssetVersion(key) == version || !base_url || base_url->Length() == 0)
        return;
    NewDownload(key, url_extension, filename, version)->StartDownload(false);
}

// Tries the cached file first, unless skipDLC is set, then the built-in picture of that name, then
// BANNER_DEFAULT. If none of them exists the widget keeps its present texture.
void BannerAssetService::SetBannerTextureLocally(Ref<UITexture> banner, Ref<String> filename, bool skipDLC)
{
    if (!banner)
        return;
    const std::string cached = Utf8(UlviBase::LocalPath::get_BannerPath()) + Utf8(filename);
    if (!skipDLC && ResourceService::IsSafeFileName(filename) && IsFile(cached))
    {
        VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                        LoadSameBanner(banner, String::NewUtf8(cached)));
        return;
    }
    Ref<VantaEngine::Texture> texture = Shipped(Utf8(filename));
    if (!texture)
        texture = Shipped(BANNER_DEFAULT);
    if (texture)
        banner->set_mainTexture(texture);
}

// Reads a local file through a web request, yielding until it is done so that the game is not held
// up. The widget is tested for null only after the wait.
objrt::Coro BannerAssetService::LoadSameBanner(Ref<UITexture> banner, Ref<String> path)
{
    Ref<VantaEngine::WWW> request = objrt::New<VantaEngine::WWW>(String::NewUtf8("file://" + objrt::ToUtf8(path)));
    while (!request->get_isDone())
        co_yield nullptr;
    if (banner)
        banner->set_mainTexture(request->get_texture());
}

void BannerAssetService::DownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW> www, Ref<String>)
{
    Ref<Banner> pending = nullptr;
    if (downloadTasks->TryGetValue(downloader, pending))
    {
        if (pending && pending->banner_tex)
        {
            // The texture is set before the callback runs, so the callback already sees the new
            // picture.
            pending->banner_tex->set_mainTexture(www->get_texture());
            if (pending->callback)
                VantaExtensions::DelegateExtensions::InvokeEvent(pending->callback,
                                                                 objrt::Array<Ref<System::Object>>::New(0));
        }
        downloadTasks->Remove(downloader);
    }
    // Reached with or without a waiting widget. The recorded version is what lets a later
    // SetBannerTexture take the cached branch.
    m_service->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

// No version is recorded, so a later request for the same banner tries the download again. Without
// a request object the address in the log comes from the downloader. Removing a downloader that
// has no entry does nothing.
void BannerAssetService::DownloadFailed(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW> www)
{
    ::D::Warn(String::NewUtf8("Image download fail : " + (www ? Utf8(www->get_url()) : Utf8(downloader->GetUrl()))),
              false);
    downloadTasks->Remove(downloader);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Banner, "", "Banner")
{
    using T = game::Banner;
    c.Field("key", &T::key, Public);
    c.Field("banner_tex", &T::banner_tex, Public);
    c.Field("version", &T::version, Public);
    c.Field("callback", &T::callback, Public);
    c.Ctor(&T::ctor);
    c.Method("SetCallback", &T::SetCallback, Public);
}

OBJRT_REGISTER(game::BannerAssetService, "", "BannerAssetService")
{
    using T = game::BannerAssetService;
    // DownloadSuccess and DownloadFailed implement this interface, which is why they alone are
    // registered as virtual.
    c.Implements<UlviBase::IDownloader>();
    c.Field("downloadTasks", &T::downloadTasks, Private);
    c.Field("base_url", &T::base_url, Private);
    c.Field("m_service", &T::m_service, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetBannerTexture", &T::SetBannerTexture, Public);
    c.Method("DownloadBanner", &T::DownloadBanner, Public);
    c.Method("SetBannerTextureLocally", &T::SetBannerTextureLocally, Public);
    c.Method("LoadSameBanner", &T::LoadSameBanner, Public);
    c.Method("DownloadSuccess", &T::DownloadSuccess, Public | Virtual);
    c.Method("DownloadFailed", &T::DownloadFailed, Public | Virtual);
}

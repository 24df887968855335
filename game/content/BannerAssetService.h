#pragma once
// Banner images (the pictures of news and inbox entries) put into texture widgets:
// a banner is downloaded from the content server into the banner folder and kept;
// its version is recorded in the content service's versions table, so it is
// fetched again only when the server names a newer one. While a newer version
// downloads, the cached image, or a shipped backup, is shown at once.
#include "game/base/Downloader.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class ResourceService;
class UITexture;

// One pending widget update.
class Banner : public System::Object
{
    OBJRT_CLASS(Banner, System::Object)

public:
    objrt::Ref<System::String> key;
    objrt::Ref<UITexture> banner_tex;
    int32_t version;
    objrt::Ref<UlviAction> callback;

    void ctor(objrt::Ref<System::String> _key, objrt::Ref<UITexture> _banner, int32_t _version);
    void SetCallback(objrt::Ref<UlviAction> _callback) { callback = _callback; }
};

class BannerAssetService : public UlviBase::CSingleton, public UlviBase::IDownloader
{
    OBJRT_CLASS(BannerAssetService, UlviBase::CSingleton)

public:
    using Pending = System::Collections::Generic::Dictionary<objrt::Ref<UlviBase::Downloader>, objrt::Ref<Banner>>;
    static constexpr const char* BANNER_DEFAULT = "banner_default";

    objrt::Ref<Pending> downloadTasks;
    objrt::Ref<System::String> base_url;
    objrt::Ref<ResourceService> m_service;

    void Awake();
    void SetBannerTexture(objrt::Ref<UITexture> banner, objrt::Ref<System::String> key,
                          objrt::Ref<System::String> url_extension, objrt::Ref<System::String> filename, bool bUseBackup,
                          objrt::Ref<System::String> default_banner, objrt::Ref<UlviAction> callback);
    void DownloadBanner(objrt::Ref<System::String> key, objrt::Ref<System::String> url_extension,
                        objrt::Ref<System::String> filename);
    void SetBannerTextureLocally(objrt::Ref<UITexture> banner, objrt::Ref<System::String> filename, bool skipDLC);
    objrt::Coro LoadSameBanner(objrt::Ref<UITexture> banner, objrt::Ref<System::String> path);
    void DownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                         objrt::Ref<System::String> path) override;
    void DownloadFailed(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www) override;
    // The text after the file name's last "." as a decimal number; 0 when it is none.
    static int32_t VersionOf(objrt::Ref<System::String> filename);

private:
    objrt::Ref<UlviBase::Downloader> NewDownload(objrt::Ref<System::String> key, objrt::Ref<System::String> url_extension,
                                                 objrt::Ref<System::String> filename, int32_t version);
};
}

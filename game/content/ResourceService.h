#pragma once
// The downloadable-content service: the folders of each asset kind on the device
// and on the content server; the version of every downloaded file, kept in memory
// and written to an encrypted file in the game-state folder at most once a second;
// the check that turns master-data records into download records of the files
// still missing or outdated, and the parallel downloader for them; where a
// record's file lies and whether it is present; its own background ("advance")
// downloader with bounded retries; and the choice of the loading screen's entry.
#include "game/base/Downloader.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "objrt/delegate.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

#include <string>
#include <string_view>

namespace game
{
class MLoadingScreenData;
class MParentZone;
enum class LoadingScreenType : int32_t;

class ResourceService : public UlviBase::CSingleton, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(ResourceService, UlviBase::CSingleton)

public:
    // One file to fetch: "url-path", "res-name", "save-path", "res-version".
    using DownloadRecord = UlviBase::Dict;
    using DownloadList = System::Collections::Generic::List<objrt::Ref<DownloadRecord>>;
    using RecordList = UlviBase::MetaObjectList;
    static constexpr int32_t kCheckBatch = 15;
    static constexpr float kRetryDelaySeconds = 30.0f;

    using Versions = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    using Folders = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>;
    struct Statics
    {
        objrt::Ref<Folders> s_folderOfKey;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ResourceService>(); }

    // A versions file larger than this is refused as damaged.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    objrt::Ref<Versions> asset_local_versions;
    objrt::Bool is_dirty;
    objrt::Bool is_writing;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    objrt::Ref<MParentZone> m_currZone;
    int32_t m_retryCount;
    objrt::Ref<UlviBase::Task> m_checkTask;

    void Awake();
    void OnDestroy();

    static objrt::Ref<System::String> GetLocalPathForKey(objrt::Ref<System::String> key);
    static objrt::Ref<System::String> GetPathForKey(objrt::Ref<System::String> key);
    objrt::Ref<System::String> get_FileName();

    int32_t GetLocalAssetVersion(objrt::Ref<System::String> key);
    void SaveAssetVersionLocally(objrt::Ref<System::String> assetName, int32_t version);
    // Writes the table when it changed since the last write.
    virtual void PersistVersionData();
    // Calls PersistVersionData now and then once a second for the service's life.
    objrt::Coro CheckDirtyData();
    // The end of a write of the versions file: the next one may start. The file is
    // written whole and at once (a temporary file renamed over the old one), so
    // there is no stream left to end.
    void OnWriteBytesComplete(objrt::Ref<System::IAsyncResult> result);

    // The table a versions file's bytes hold; raises a managed error for bytes that
    // do not decrypt, decode, decompress or read as a JSON object.
    static objrt::Ref<Versions> ReadVersions(std::string_view bytes);
    // The bytes of a versions file holding the table.
    static std::string WriteVersions(objrt::Ref<Versions> versions);
    // A recorded version's decimal text as a number; text that is no decimal
    // integer in range counts as 0.
    static int32_t VersionOf(objrt::Ref<System::String> text);

    // Fills `downloadList` with one record per file of the records that is missing
    // or older than its record declares, and one per file whose name would leave the
    // content folder (its downloader refuses it as a failed download); the records
    // are checked 15 at a time.
    objrt::Coro GetMissingResources(objrt::Ref<RecordList> list, objrt::Ref<DownloadList> downloadList,
                                    bool checkStreamingAsset);
    objrt::Coro CheckResources(objrt::Ref<RecordList> list, objrt::Ref<DownloadList> downloadList,
                               bool checkStreamingAsset);
    // Checks the first file of one kind of one record.
    objrt::Coro wwwTask(objrt::Ref<System::String> kind, objrt::Ref<UlviBase::AssetVersions> files,
                        objrt::Ref<DownloadList> downloadList, bool checkStreamingAsset);
    void AddDownloadRecord(objrt::Ref<DownloadList> downloadList, objrt::Ref<System::String> subPath,
                           objrt::Ref<System::String> name, int32_t latest);
    // A downloader for the records, each url sub path once; null for no records or
    // no server configuration. A record whose names would leave the content folder
    // gets a downloader that fails without a request.
    objrt::Ref<UlviBase::MultiDownloader> GetDownloaderForResources(objrt::Ref<DownloadList> downloadList);
    // Downloads, with the advance downloader, what the records' related records need.
    objrt::Coro CheckAndDownloadDLC(objrt::Ref<RecordList> assetList);
    // The URL of the record's file of the kind: the downloaded copy when present,
    // else the shipped one; empty when the record names none.
    objrt::Ref<System::String> GetAssetPathForObject(objrt::Ref<UlviBase::MBaseObject> obj,
                                                     objrt::Ref<System::String> key,
                                                     objrt::Ref<System::String> innerKey);
    // Whether any file of the kind of the record is on the device, whatever its version.
    bool IsAssetExistForObject(objrt::Ref<UlviBase::MBaseObject> obj, objrt::Ref<System::String> key,
                               objrt::Ref<System::String> innerKey);
    // The same test as a coroutine that yields once after testing; the answer goes
    // to isExist (when given) before the yield.
    objrt::Coro IsAssetExistForObject(objrt::Ref<UlviBase::MBaseObject> obj, objrt::Ref<System::Action<bool>> isExist,
                                      objrt::Ref<System::String> key, objrt::Ref<System::String> innerKey);
    int32_t GetAssetVersion(objrt::Ref<UlviBase::MBaseObject> obj, objrt::Ref<System::String> key);

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
    objrt::Coro RetryFailedRequestAgain();
    void CancelAdvanceDLCDownloading();
    void StartAdvanceDLC() {}
    objrt::Coro InitializeAdvanceDLC();
    void ResumeAdvanceDLCDownloading();

    // The loading screen's entry for the situation: a weighted choice among the
    // entries of the type whose unit art is on the device; the fallback unit when
    // none is. Never null.
    objrt::Ref<MLoadingScreenData> GetLoadingScreen(LoadingScreenType type);
    // The same choice run step by step: each existence test is waited for as a
    // task; the chosen entry goes to data (when given) as the coroutine ends.
    objrt::Coro GetLoadingScreen(LoadingScreenType type, objrt::Ref<System::Action<objrt::Ref<MLoadingScreenData>>> data);
    // The same choice for a drawn chance (1 to the sum of the weights).
    objrt::Ref<MLoadingScreenData> ChooseLoadingScreen(LoadingScreenType type, int32_t chance);
    // Makes the zone current and prepares (does not start) the advance downloader for
    // what the zone's content is missing; no downloader when nothing is missing.
    objrt::Coro CheckZoneForDownload(objrt::Ref<MParentZone> zone);

    // Whether a file name from master data stays inside the folder it is joined
    // to: not empty, without "/", "\0" or a ".." part. Others are refused with an
    // error line.
    static bool IsSafeFileName(objrt::Ref<System::String> name);
    // The record's files and versions. A version text that is no number counts 0:
    // the list is read again from a copy of the record's asset table with such
    // texts as "0". A record whose list still does not read names nothing (null).
    static objrt::Ref<UlviBase::ResourceVersions> ResourcesOf(objrt::Ref<UlviBase::MBaseObject> record);

private:
    void LoadVersions();
    // The weights' sum of the entries of the type, and those entries.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<MLoadingScreenData>>> LoadingEntries(
        LoadingScreenType type, int32_t& sum);
};
}

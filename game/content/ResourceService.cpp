/*
 * Decides which content files a record needs, where they lie on disk and which of them must be
 * downloaded, and remembers the version of each downloaded file. A check runs from
 * CheckAndDownloadDLC through CheckResources and wwwTask into a list of download records, which
 * GetDownloaderForResources turns into downloaders. Each finished download comes back through
 * SingleDownloadSuccess into the versions table, which is loaded on first use and written to an
 * encrypted file by a loop that Awake starts. The current downloader is kept in m_downloader,
 * which retry and cancel both test. The same asset lookup also limits which loading-screen entries
 * can be chosen.
 */
#include "game/content/ResourceService.h"

#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "api/services/Application.h"
#include "api/services/Random.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Response.h"
#include "game/base/Wire.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/meta/TableFile.h"
#include "game/ui/Extensions.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/gc.h"
#include "plat/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The kinds' folders: local, then the remote prefix; by folder number.
struct KindFolder
{
    // The local folder is used under the application's streaming assets. The remote one serves
    // twice: as part of the download address and as the folder under the download path.
    const char* local;
    const char* remote;
};
// A row's position is its folder number, and the key table in FolderOf refers to rows by that
// number. Inserting or moving a row shifts the kinds after it to the wrong folders unless those
// numbers change too.
constexpr KindFolder kFolders[] = {
    {"/Units/", "/units"},       {"/UnitIcon/", "/uniticon"}, {"/UnitPortrait/", "/unitportrait"},
    {"/Sounds/", "/sounds"},     {"/Terrains/", "/terrains"}, {"/Maps/", "/maps"},
    {"/DungeonSelect/", "/dungeonselect"},
};

// The folder number of a kind key, -1 for any other key and for null.
int32_t FolderOf(const Ref<String>& key)
{
    // The key table is built on the first call and kept in the class statics, so later calls cost
    // a single lookup. The key "sa", for example, maps to 3 and so to "/Sounds/" locally and
    // "/sounds" remotely.
    Ref<ResourceService::Folders>& table = ResourceService::S().s_folderOfKey;
    if (!table)
    {
        static const std::pair<const char*, int32_t> kKinds[] = {
            {"du", 0},  {"ad", 0},  {"td", 1}, {"od", 2}, {"sa", 3}, {"ss", 3},  {"sps", 3}, {"sd", 3},
            {"uaf", 3}, {"nbb", 3}, {"bbb", 3}, {"bgm", 3}, {"nb", 3}, {"bb", 3}, {"btn", 4}, {"btb", 4},
            {"bt", 4},  {"db", 5},  {"dp", 6},
        };
        table = objrt::New<ResourceService::Folders>();
        for (const auto& [name, folder] : kKinds)
            table->Add(String::NewUtf8(name), folder);
    }
    int32_t folder = -1;
    if (key && table->TryGetValue(key, folder))
        return folder;
    // A miss returns a literal -1 rather than the variable, so the result does not depend on what
    // the failed lookup left in it; 0 would wrongly mean the units folder.
    return -1;
}


bool IsFile(const std::string& path)
{
    // The overload with an error code is used so that a missing or unreadable path counts as no
    // file instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The first file of a kind's entry (the dictionary's order), or false.
bool FirstFile(const Ref<UlviBase::AssetVersions>& files, Ref<String>& name, int32_t& version)
{
    if (!files)
        return false;
    for (auto entry : *files)
    {
        name = entry.key;
        version = entry.value;
        return true;
    }
    return false;
}

// Text stored under a key, or null when the record is null, the key is missing or the value is not
// a string. Callers test the one null for all three cases.
Ref<String> TextOf(const Ref<UlviBase::Dict>& record, const char* key)
{
    Ref<System::Object> value = nullptr;
    if (!record || !record->TryGetValue(String::NewUtf8(key), value))
        return nullptr;
    return value.As<String>();
}
}

// The record's files and versions by kind, or null when they cannot be read even after a repair.
// The record's own method is tried first; if it throws, a copy with cleaned version values is
// asked instead, so one malformed number does not hide all the files of the record. The record
// itself is never changed.
Ref<UlviBase::ResourceVersions> ResourceService::ResourcesOf(Ref<UlviBase::MBaseObject> record)
{
    if (!record)
        return nullptr;
    try
    {
        return record->GetResourceListAndVersions();
    }
    catch (const objrt::ManagedException&)
    {
    }
    Ref<UlviBase::AssetTable> assets = objrt::New<UlviBase::AssetTable>();
    if (record->_assets)
        for (auto kind : *record->_assets)
        {
            Ref<UlviBase::StringTable> entry = objrt::New<UlviBase::StringTable>();
            if (kind.value)
                for (auto item : *kind.value)
                {
                    int32_t number = 0;
                    const bool name = item.key && item.key->View() == u"k";
                    // The value under "k" is kept as it stands; any other value that is null or
                    // does not parse as a 32-bit integer becomes "0". Thus {"k": "abc", "x":
                    // "oops", "y": "4"} turns into {"k": "abc", "x": "0", "y": "4"}.
                    entry->set_Item(item.key, name || (item.value && objrt::fmt::TryParseInt32(item.value, number))
                                                  ? item.value
                                                  : String::NewUtf8("0"));
                }
            assets->set_Item(kind.key, entry);
        }
    // The copy is made from the record's runtime class rather than from the base class, then given
    // the id and the cleaned table, which are all that is set before the second attempt.
    Ref<UlviBase::MBaseObject> copy = Ref<System::Object>(record->klass()->NewRaw()).As<UlviBase::MBaseObject>();
    try
    {
        copy->_id = record->_id;
        copy->_assets = assets;
        return copy->GetResourceListAndVersions();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

namespace
{
// The monster a loading-screen entry shows, or null when its unit id names none (the
// lookup throws for an id the table does not hold).
Ref<MMobUnitData> LoadingScreenMob(const Ref<GameMetaManager>& manager, const Ref<MLoadingScreenData>& entry,
                                   const Ref<String>& monsters)
{
    try
    {
        return manager->GetMetaObject(entry->get_UnitId(), monsters).As<MMobUnitData>();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

bool PlainFileName(const std::string& text)
{
    // The name has to be one path element: not empty, without a slash and without a zero byte, at
    // which a C file call would end the name early. Two dots in a row are refused anywhere, so
    // "a.b" passes but "a..b" does not.
    return !text.empty() && text.find('/') == std::string::npos && text.find('\0') == std::string::npos &&
           text.find("..") == std::string::npos;
}
}

bool ResourceService::IsSafeFileName(Ref<String> name)
{
    // Adds an error log to PlainFileName, for callers that only need a yes or no.
    // GetDownloaderForResources calls PlainFileName directly, because it reports the refusal
    // through the downloader instead.
    std::string text = Utf8(name);
    bool safe = PlainFileName(text);
    if (!safe)
        ::D::Error(String::NewUtf8("[ResourceService] refused the file name \"" + text +
                                   "\": it would leave the content folder"),
                   false);
    return safe;
}

// Reads a decimal version, with 0 standing for anything that is not one: null, an empty text, a
// lone minus, a character other than a digit, or a value outside 32 bits. A leading plus is
// refused too, so "+5" gives 0 while "-5" gives -5.
int32_t ResourceService::VersionOf(Ref<String> text)
{
    std::string digits = text ? objrt::ToUtf8(text) : std::string();
    bool negative = !digits.empty() && digits[0] == '-';
    size_t first = negative ? 1 : 0;
    // At most ten digits are accepted, which keeps the 64-bit sum below from overflowing: its
    // largest value is 9999999999. Leading zeros count, so "0000000007" is 7 but the same number
    // with one more zero is 0.
    if (digits.size() == first || digits.size() - first > 10)
        return 0;
    int64_t value = 0;
    for (size_t i = first; i < digits.size(); ++i)
    {
        if (digits[i] < '0' || digits[i] > '9')
            return 0;
        value = value * 10 + (digits[i] - '0');
    }
    value = negative ? -value : value;
    // The range is checked after the sign is applied, so "-2147483648" is accepted while
    // "2147483648" becomes 0.
    return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

Ref<String> ResourceService::GetLocalPathForKey(Ref<String> key)
{
    // An unknown kind gives an empty string, so a path built from it points directly at the
    // streaming assets path followed by the file name.
    int32_t folder = FolderOf(key);
    return String::NewUtf8(folder < 0 ? "" : kFolders[folder].local);
}

Ref<String> ResourceService::GetPathForKey(Ref<String> key)
{
    // Prefix, device type key and a closing slash, for example "/units/<device>/" for the key
    // "du". An unknown kind leaves only "/<device>/". The closing slash is needed because callers
    // append the file name directly.
    int32_t folder = FolderOf(key);
    std::string prefix = folder < 0 ? "" : kFolders[folder].remote;
    return String::NewUtf8(prefix + "/" + objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetDeviceTypeKey()) + "/");
}

Ref<String> ResourceService::get_FileName()
{
    // The device type key is part of the name, so each device type has a versions table of its
    // own.
    return String::NewUtf8("loc-ver-" + objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetDeviceTypeKey()));
}

Ref<ResourceService::Versions> ResourceService::ReadVersions(std::string_view bytes)
{
    // The size is checked before decryption, so an oversized input costs no further work.
    // LoadVersions also relies on this throw to report a file that it did not read.
    if (bytes.size() > kMaxFileBytes)
        objrt::ThrowFormat("The file is larger than a versions file can be.");
    // Undoes WriteVersions in reverse order: decrypt, decode, then parse. A change to one of the
    // two methods needs the matching change in the other, or existing files will count as damaged.
    Ref<String> text = VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(bytes));
    std::string json = tablefile::Decode(text);
    Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
    if (!dict)
        objrt::ThrowFormat("The versions file does not hold a JSON object.");
    Ref<Versions> versions = objrt::New<Versions>();
    // Entries whose value is not a string are dropped. Their files then read as version 0 instead
    // of making the whole table fail.
    for (auto entry : *dict)
        if (Ref<String> value = entry.value.As<String>())
            versions->set_Item(entry.key, value);
    return versions;
}

std::string ResourceService::WriteVersions(Ref<Versions> versions)
{
    Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
    // Copied into a general dictionary first, the type that the JSON code returns on reading as
    // well. The steps are serialize, encode and encrypt.
    for (auto entry : *versions)
        dict->set_Item(entry.key, entry.value);
    std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(dict));
    return objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(tablefile::Encode(json)));
}

void ResourceService::LoadVersions()
{
    // Loads at most once; afterwards the table is never null, which the other methods rely on
    // after calling this. A missing or empty file gives an empty table without an error.
    if (asset_local_versions)
        return;
    std::string path = objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath()) + objrt::ToUtf8(get_FileName());
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes;
        // The size is looked up before reading, so a huge file is not pulled into memory. It is
        // replaced by a buffer one byte over the limit, which makes ReadVersions throw and sends
        // it down the same path as a damaged file. A failed size query returns the largest
        // possible value and ends there too.
        if (std::filesystem::file_size(path, error) <= kMaxFileBytes)
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        else
            bytes.assign(kMaxFileBytes + 1, '\0');
        if (!bytes.empty())
        {
            // A file that does not decrypt, decode or read counts as damaged, as one
            // that does not decompress does: reported, then replaced at the next write.
            try
            {
                asset_local_versions = ReadVersions(bytes);
            }
            catch (const objrt::ManagedException& failure)
            {
                Ref<String> message = static_cast<System::Exception*>(failure.Object())->get_Message();
                ::D::Error(String::NewUtf8("Exception while getting data from Version file" +
                                           (message ? objrt::ToUtf8(message) : std::string())),
                           false);
            }
        }
    }
    // After any failure the service carries on with an empty table, so the recorded versions all
    // read as 0 and files listed with a version of 1 or more are fetched again.
    if (!asset_local_versions)
        asset_local_versions = objrt::New<Versions>();
}

int32_t ResourceService::GetLocalAssetVersion(Ref<String> key)
{
    // A null key, an unknown file and an unreadable number all give 0, the version of a file that
    // was never recorded as downloaded.
    LoadVersions();
    Ref<String> value;
    if (key && asset_local_versions->TryGetValue(key, value))
        return VersionOf(value);
    return 0;
}

void ResourceService::SaveAssetVersionLocally(Ref<String> assetName, int32_t version)
{
    // The stored table is loaded before the entry is set, so that the next write contains the old
    // entries as well as this one. Nothing is written here; the dirty flag leaves that to the next
    // PersistVersionData.
    LoadVersions();
    if (!assetName)
        objrt::ThrowArgumentNull("assetName");
    asset_local_versions->set_Item(assetName, String::NewUtf8(std::to_string(version)));
    is_dirty = true;
}

void ResourceService::PersistVersionData()
{
    // Returns at once when nothing changed or a write is under way, so it can be called as often
    // as wanted. CheckDirtyData calls it every second and OnDestroy once more.
    if (!is_dirty || is_writing)
        return;
    // Cleared before the table is turned into bytes, so a version recorded after this point sets
    // the flag again and is picked up by the next pass.
    is_dirty = false;
    std::string folder = objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    LoadVersions();
    std::string bytes = WriteVersions(asset_local_versions);
    // Written whole: a temporary file renamed over the old one, so that a write
    // cut short leaves the previous table.
    is_writing = true;
    std::string failure;
    if (!plat::ReplaceFile(folder + objrt::ToUtf8(get_FileName()), bytes, failure))
    {
        VantaEngine::Debug::Log(String::NewUtf8("Exception occoured while writing verion file " + failure));
        is_writing = false;
        return;
    }
    // The write has already finished when this is reached, so the completion method is called
    // directly, without a result, to clear is_writing.
    OnWriteBytesComplete(nullptr);
}

void ResourceService::OnWriteBytesComplete(Ref<System::IAsyncResult>)
{
    is_writing = false;
}

objrt::Coro ResourceService::CheckDirtyData()
{
    // Runs for as long as the service does. Versions recorded within the same second are collected
    // into one write, which matters when many small files finish together.
    for (;;)
    {
        PersistVersionData();
        co_yield objrt::New<VantaEngine::WaitForSeconds>(1.0f);
    }
}

// ---- the check

objrt::Coro ResourceService::GetMissingResources(Ref<RecordList> list, Ref<DownloadList> downloadList,
                                                 bool checkStreamingAsset)
{
    // The result is what CheckResources adds to downloadList, so the caller may read the list only
    // after this coroutine has ended.
    Ref<UlviBase::Task> task = VantaExtensions::CoroutineExtensions::StartTask(
        Ref<VantaEngine::RiziBehaviour>(this), CheckResources(list, downloadList, checkStreamingAsset));
    co_yield task->get_UntilDone();
}

objrt::Coro ResourceService::CheckResources(Ref<RecordList> list, Ref<DownloadList> downloadList,
                                            bool checkStreamingAsset)
{
    if (!list || list->get_Count() == 0)
        co_return;
    // Walks from the end so that removing an element does not move one that is still to be
    // visited. The nulls are removed from the caller's own list.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
        if (!list->get_Item(i))
            list->RemoveAt(i);
    int32_t count = 0;
    std::size_t heap = objrt::gc::HeapSize();
    // The outer loop runs once per batch and count carries on between batches. With a batch size
    // of 15, a list of 40 records is handled as 15, 15 and 10.
    while (count < list->get_Count())
    {
        Ref<UlviBase::ParallelTasks> batch = objrt::New<UlviBase::ParallelTasks>(Ref<VantaEngine::RiziBehaviour>(this));
        for (int32_t n = 0; n < kCheckBatch && count < list->get_Count(); ++n, ++count)
        {
            Ref<UlviBase::ResourceVersions> resources = ResourcesOf(list->get_Item(count));
            // A record without readable resources still uses up its place in the batch; count
            // moves on with it, so the loop always reaches the end.
            if (!resources)
                continue;
            for (auto kind : *resources)
                batch->addTask(objrt::New<UlviBase::Task>(
                    Ref<VantaEngine::RiziBehaviour>(this),
                    Ref<System::Collections::IEnumerator>(wwwTask(kind.key, kind.value, downloadList, checkStreamingAsset)),
                    false));
        }
        // With no task in the batch there is nothing to wait for, so the next one begins without
        // giving up a frame.
        if (batch->get_taskCnt() == 0)
            continue;
        batch->Start();
        co_yield batch->get_UntilDone();
        // Memory is released after each batch that made the heap grow: a full
        // collection then, none while the heap holds its size, so that a long
        // check is not a collection per 15 records.
        if (objrt::gc::HeapSize() > heap)
        {
            objrt::gc::Collect();
            heap = objrt::gc::HeapSize();
        }
    }
}

// Decides for one kind of one record whether its file must be fetched. Only files on disk and
// recorded versions are consulted; no request is sent. Just the first file of the kind is
// considered, and nothing happens when the kind has none.
objrt::Coro ResourceService::wwwTask(Ref<String> kind, Ref<UlviBase::AssetVersions> files,
                                     Ref<DownloadList> downloadList, bool checkStreamingAsset)
{
    Ref<String> name = nullptr;
    int32_t latest = 0;
    if (!FirstFile(files, name, latest))
        co_return;
    Ref<String> subPath = GetPathForKey(kind);
    if (!IsSafeFileName(name))
    {
        // Listed all the same: its downloader refuses it and counts it as failed.
        if (downloadList)
            AddDownloadRecord(downloadList, subPath, name, latest);
        co_return;
    }
    const int32_t current = GetLocalAssetVersion(name);
    Ref<String> dataPath = String::NewUtf8(Utf8(UlviBase::LocalPath::get_DLCPath()) + Utf8(subPath) + Utf8(name));
    // True stands unless a copy is found on disk. With a copy, the recorded version decides: 2
    // against a latest of 3 is fetched, 3 against 3 is not. Without a copy the file is fetched
    // whatever version is recorded.
    bool fetch = true;
    if (IsFile(objrt::ToUtf8(dataPath)))
    {
        fetch = current < latest;
        if (fetch)
            VantaEngine::Debug::Log(String::NewUtf8(
                "Resource Exist at DLC path but a New Version is available ---> path = " + objrt::ToUtf8(dataPath)));
    }
    else if (checkStreamingAsset)
    {
        // Files shipped with the application are looked up in the local folder, without a device
        // part in the path. If such a file was never recorded its version is 0, so it is used as
        // it is when the latest is 0 and replaced when the latest is 1 or more.
        Ref<String> localPath = String::NewUtf8(Utf8(VantaEngine::Application::get_streamingAssetsPath()) +
                                                Utf8(GetLocalPathForKey(kind)) + Utf8(name));
        if (IsFile(objrt::ToUtf8(localPath)))
        {
            fetch = current < latest;
            if (fetch)
                VantaEngine::Debug::Log(String::NewUtf8(
                    "Resource Exist in StreamingAssets but a New Version is available ---> path = " +
                    objrt::ToUtf8(localPath)));
        }
        else
            VantaEngine::Debug::Log(
                String::NewUtf8("Resource Don't Exist in StreamingAssets ---> path = " + objrt::ToUtf8(localPath)));
    }
    // Without a list the check has no effect beyond its log lines.
    if (!fetch || !downloadList)
        co_return;
    AddDownloadRecord(downloadList, subPath, name, latest);
}

void ResourceService::AddDownloadRecord(Ref<DownloadList> downloadList, Ref<String> subPath, Ref<String> name,
                                        int32_t latest)
{
    Ref<DownloadRecord> record = objrt::New<DownloadRecord>();
    std::string url = Utf8(subPath) + Utf8(name);
    // Only the address carries the version, and only from 1 up: "a.bin" at version 3 is requested
    // as "a.bin.3" but saved as "a.bin". The saved name must stay plain, because the lookups on
    // disk search for it without a suffix.
    if (latest >= 1)
        url += "." + std::to_string(latest);
    record->Add(String::NewUtf8(GameConstant::RESOURCE_URL_SUB_PATH), String::NewUtf8(url));
    record->Add(String::NewUtf8(GameConstant::RESOURCE_FILE_NAME), name);
    record->Add(String::NewUtf8(GameConstant::RESOURCE_SAVE_PATH),
                String::NewUtf8(Utf8(UlviBase::LocalPath::get_DLCPath()) + Utf8(subPath)));
    // The version is stored as text because TextOf reads strings only; GetDownloaderForResources
    // turns it back into a number with VersionOf.
    record->Add(String::NewUtf8(GameConstant::RESOURCE_VERSION), String::NewUtf8(std::to_string(latest)));
    downloadList->Add(record);
}

// Returns null when there is nothing to fetch or no configuration to take the base address from.
// Callers treat null as no download needed.
Ref<UlviBase::MultiDownloader> ResourceService::GetDownloaderForResources(Ref<DownloadList> downloadList)
{
    if (!downloadList || downloadList->get_Count() == 0)
        return nullptr;
    Ref<ConfigData> config = UlviBase::UlviBaseUtilities::getConfigData();
    if (!config)
        return nullptr;
    const std::string base = Utf8(config->dlc_base_url);
    using Downloaders = UlviBase::MultiDownloader::Queue;
    Ref<Downloaders> downloaders = objrt::New<Downloaders>();
    // Addresses already handled. Two records may list the same file, and the second is skipped so
    // that it is neither fetched twice nor written to the same place by two downloads.
    Ref<System::Collections::Generic::Dictionary<Ref<String>, objrt::Bool>> taken =
        objrt::New<System::Collections::Generic::Dictionary<Ref<String>, objrt::Bool>>();
    for (int32_t i = 0; i < downloadList->get_Count(); ++i)
    {
        Ref<DownloadRecord> record = downloadList->get_Item(i);
        Ref<String> urlPath = TextOf(record, GameConstant::RESOURCE_URL_SUB_PATH);
        Ref<String> savePath = TextOf(record, GameConstant::RESOURCE_SAVE_PATH);
        Ref<String> fileName = TextOf(record, GameConstant::RESOURCE_FILE_NAME);
        // A record without its paths is not fetched; one whose names would leave the
        // content folder is not fetched either, but counts as a failed download so
        // that its caller says so instead of waiting for a file that never comes.
        if (!urlPath || !savePath || taken->ContainsKey(urlPath))
            continue;
        const int32_t version = VersionOf(TextOf(record, GameConstant::RESOURCE_VERSION));
        if (!PlainFileName(Utf8(fileName)) || Utf8(urlPath).find("..") != std::string::npos)
        {
            // The downloader is built like any other but marked with Refuse, and joins the same
            // queue so that the failure is counted with the rest.
            Ref<UlviBase::Downloader> refused = objrt::New<UlviBase::Downloader>(
                String::NewUtf8(base + objrt::ToUtf8(urlPath)), savePath, fileName ? fileName : String::Empty(),
                version, nullptr);
            refused->Refuse(String::NewUtf8("the content name \"" + Utf8(fileName) + "\" at \"" + Utf8(urlPath) +
                                            "\" would leave the content folder"));
            downloaders->Add(refused);
            taken->Add(urlPath, true);
            continue;
        }
        downloaders->Add(objrt::New<UlviBase::Downloader>(String::NewUtf8(base + objrt::ToUtf8(urlPath)), savePath,
                                                          fileName, version, nullptr));
        taken->Add(urlPath, true);
    }
    return objrt::New<UlviBase::MultiDownloader>(downloaders, nullptr);
}

objrt::Coro ResourceService::CheckAndDownloadDLC(Ref<RecordList> assetList)
{
    // Expands the records into all the meta objects they refer to, checks those, then downloads
    // what is missing and waits until that is over. Nothing is started when the list is empty or
    // each file is up to date.
    if (!assetList || assetList->get_Count() == 0)
        co_return;
    Ref<RecordList> metaObjects = objrt::New<RecordList>();
    for (int32_t i = 0; i < assetList->get_Count(); ++i)
    {
        Ref<UlviBase::MBaseObject> record = assetList->get_Item(i);
        Ref<RecordList> inner = record ? record->GetAllMetaObjects() : nullptr;
        if (!inner)
            continue;
        // The same object can be reached from several records; it is added once, so its files are
        // checked only once.
        for (int32_t j = 0; j < inner->get_Count(); ++j)
            if (!metaObjects->Contains(inner->get_Item(j)))
                metaObjects->Add(inner->get_Item(j));
    }
    Ref<DownloadList> downloads = objrt::New<DownloadList>();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             GetMissingResources(metaObjects, downloads, true))
        ->get_UntilDone();
    m_downloader = GetDownloaderForResources(downloads);
    if (!m_downloader)
        co_return;
    // The delegate is set before downloading starts, because SingleDownloadSuccess is what records
    // each file's version. Without it the files would arrive but still count as outdated at the
    // next check.
    m_downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    m_downloader->SetParallelTask(GameConstant::DLC_PARALLEL_TASK_COUNT, Ref<VantaEngine::RiziBehaviour>(this));
    co_yield m_downloader->StartDownloading(false)->get_UntilDone();
}

objrt::Coro ResourceService::CheckZoneForDownload(Ref<MParentZone> zone)
{
    // Checks the objects of one zone and leaves the resulting downloader in m_downloader, without
    // setting a delegate or starting it. After this coroutine m_downloader is null when the zone
    // needs nothing.
    m_currZone = zone;
    Ref<RecordList> metaObjects = GameUtility::GetAllObjectsFromZone(zone, String::Empty());
    Ref<DownloadList> downloads = objrt::New<DownloadList>();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             GetMissingResources(metaObjects, downloads, true))
        ->get_UntilDone();
    m_downloader = GetDownloaderForResources(downloads);
}

Ref<String> ResourceService::GetAssetPathForObject(Ref<UlviBase::MBaseObject> obj, Ref<String> key, Ref<String>)
{
    Ref<UlviBase::ResourceVersions> resources = obj ? ResourcesOf(obj) : nullptr;
    Ref<UlviBase::AssetVersions> files = nullptr;
    Ref<String> name = nullptr;
    int32_t version = 0;
    // The order of the tests matters: TryGetValue fills files, FirstFile then fills name from it,
    // and only then can the name be checked. Any failure gives an empty string.
    if (!resources || !key || !resources->TryGetValue(key, files) || !FirstFile(files, name, version) ||
        !IsSafeFileName(name))
        return String::NewUtf8("");
    std::string dlc = Utf8(UlviBase::LocalPath::get_DLCPath()) + Utf8(GetPathForKey(key)) + Utf8(name);
    // A downloaded copy wins over the shipped one, so newer content replaces what came with the
    // application. The shipped path is returned without checking that the file exists;
    // IsAssetExistForObject answers that question.
    if (IsFile(dlc))
        return String::NewUtf8("file:///" + dlc);
    return String::NewUtf8(Utf8(GameUtility::get_StreamingAssetPath()) + Utf8(GetLocalPathForKey(key)) + Utf8(name));
}

bool ResourceService::IsAssetExistForObject(Ref<UlviBase::MBaseObject> obj, Ref<String> key, Ref<String>)
{
    Ref<UlviBase::ResourceVersions> resources = obj ? ResourcesOf(obj) : nullptr;
    Ref<UlviBase::AssetVersions> files = nullptr;
    if (!resources || !key || !resources->TryGetValue(key, files) || !files)
        return false;
    const std::string dlc = Utf8(UlviBase::LocalPath::get_DLCPath()) + Utf8(GetPathForKey(key));
    const std::string shipped = Utf8(VantaEngine::Application::get_streamingAssetsPath()) + Utf8(GetLocalPathForKey(key));
    // Any file of the kind is enough, in either folder, whereas GetAssetPathForObject looks at the
    // first one only. The name is checked before a path is built from it.
    for (auto file : *files)
        if (IsSafeFileName(file.key) && (IsFile(dlc + Utf8(file.key)) || IsFile(shipped + Utf8(file.key))))
            return true;
    return false;
}

objrt::Coro ResourceService::IsAssetExistForObject(Ref<UlviBase::MBaseObject> obj, Ref<System::Action<bool>> isExist,
                                                   Ref<String> key, Ref<String> innerKey)
{
    const bool exists = IsAssetExistForObject(obj, key, innerKey);
    // The callback runs before the single yield, so a caller that waits for this coroutine has its
    // answer by the time it resumes.
    if (isExist)
        isExist->Invoke(exists);
    co_yield nullptr;
}

int32_t ResourceService::GetAssetVersion(Ref<UlviBase::MBaseObject> obj, Ref<String> key)
{
    // The version the record lists for the current device type, 0 for no record.
    // GetLocalAssetVersion gives the recorded version of the copy on disk instead.
    return obj ? obj->GetAssetVersionForKey(key, UlviBase::UlviBaseUtilities::GetDeviceTypeKey()) : 0;
}

// ---- the advance downloader

void ResourceService::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW>, Ref<String>)
{
    // Each file is recorded as soon as it arrives, not at the end of the queue, so a download that
    // breaks off halfway keeps the versions of the files already saved.
    SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

void ResourceService::AllDownloadComplete(int32_t failCount)
{
    if (failCount <= 0)
    {
        m_downloader = nullptr;
        VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), InitializeAdvanceDLC());
        return;
    }
    ++m_retryCount;
    // The failed round is counted before the comparison. With a limit of 3, for example, the first
    // two failed rounds are retried and the third drops the downloader.
    if (m_retryCount >= GameConstant::DLC_RETRY_COUNT)
    {
        m_downloader = nullptr;
        return;
    }
    VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), RetryFailedRequestAgain());
}

objrt::Coro ResourceService::RetryFailedRequestAgain()
{
    co_yield objrt::New<VantaEngine::WaitForSeconds>(kRetryDelaySeconds);
    // The downloader is tested again after the wait, because CancelAdvanceDLCDownloading may have
    // cleared it in the meantime.
    if (m_downloader)
        m_downloader->retryFailedRequest(false);
}

void ResourceService::CancelAdvanceDLCDownloading()
{
    if (!m_downloader)
        return;
    // The downloader is invalidated while the reference is still held, then dropped. Clearing the
    // field also keeps a retry that is still waiting from starting again.
    m_downloader->Invalidate();
    m_downloader = nullptr;
}

objrt::Coro ResourceService::InitializeAdvanceDLC()
{
    co_return;
}

void ResourceService::ResumeAdvanceDLCDownloading()
{
    VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), InitializeAdvanceDLC());
}

// ---- the loading screen's entry

Ref<System::Collections::Generic::List<Ref<MLoadingScreenData>>> ResourceService::LoadingEntries(LoadingScreenType type,
                                                                                                int32_t& sum)
{
    // Collects the entries for one trigger and adds up their priorities. A null result means that
    // the table could not be had, while an empty list means that it holds no entry for this
    // trigger; callers treat the two differently.
    sum = 0;
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<MLoadingScreenData>> table = nullptr;
    if (manager)
    {
        try
        {
            table = manager->GetMetaTable(String::NewUtf8("loading_screen_data")).As<UlviBase::MetaTable<MLoadingScreenData>>();
        }
        catch (const objrt::ManagedException&)
        {
            table = nullptr;
        }
    }
    if (!table || !table->data)
        return nullptr;
    Ref<System::Collections::Generic::List<Ref<MLoadingScreenData>>> entries =
        objrt::New<System::Collections::Generic::List<Ref<MLoadingScreenData>>>();
    // Only the entries that are kept count towards the sum, so it fits the list exactly and can
    // serve as the upper end of the draw.
    for (auto entry : *table->data)
        if (entry.value && entry.value->get_LoadingTrigger() == type)
        {
            entries->Add(entry.value);
            sum += entry.value->get_LoadingPriority();
        }
    return entries;
}

Ref<MLoadingScreenData> ResourceService::GetLoadingScreen(LoadingScreenType type)
{
    int32_t sum = 0;
    // This first pass is made for the sum alone; ChooseLoadingScreen builds the list again.
    // Keeping the draw outside that method makes its choice depend on a number passed in.
    if (!LoadingEntries(type, sum))
        return objrt::New<MLoadingScreenData>();
    // The draw runs from 1 to the sum, the upper bound being exclusive, so an entry of priority 30
    // gets 30 of the possible numbers.
    return ChooseLoadingScreen(type, VantaEngine::Random::Range(1, sum + 1));
}

Ref<MLoadingScreenData> ResourceService::ChooseLoadingScreen(LoadingScreenType type, int32_t chance)
{
    int32_t sum = 0;
    Ref<System::Collections::Generic::List<Ref<MLoadingScreenData>>> entries = LoadingEntries(type, sum);
    if (!entries)
        return objrt::New<MLoadingScreenData>();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<String> monsters = String::NewUtf8("monster_data");
    Ref<String> art = String::NewUtf8("ad");
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Ref<MLoadingScreenData> entry = entries->get_Item(i);
        // Weighted choice by subtraction. With priorities 10, 30 and 60 and a chance of 25, the
        // first entry fails and leaves 15, which is within the second one's 30. If that entry has
        // no usable monster art, the chance drops to -15 and the third entry qualifies at once, so
        // the search moves on to the next usable entry.
        if (chance <= entry->get_LoadingPriority())
        {
            Ref<MMobUnitData> mob = LoadingScreenMob(manager, entry, monsters);
            if (mob && IsAssetExistForObject(mob, art, String::NewUtf8("k")))
                return entry;
        }
        chance -= entry->get_LoadingPriority();
    }
    // Reached when no entry from the drawn one onward could be shown; earlier entries are not
    // tried again. A new entry then gets a random unit id from the built-in list, or stays as
    // created when that list is null or empty.
    Ref<MLoadingScreenData> fallback = objrt::New<MLoadingScreenData>();
    Ref<objrt::Array<uint32_t>> units = GameConstant::S().INIT_HARDCODED_UNIT_ID_LIST;
    if (units && units->Length() > 0)
        fallback->ui = (*units)[VantaEngine::Random::Range(0, units->Length())];
    return fallback;
}

objrt::Coro ResourceService::GetLoadingScreen(LoadingScreenType type,
                                              Ref<System::Action<Ref<MLoadingScreenData>>> data)
{
    // A counted reference to the service is held in the coroutine frame and used for the calls
    // made between suspensions.
    Ref<ResourceService> self(this);
    int32_t sum = 0;
    Ref<System::Collections::Generic::List<Ref<MLoadingScreenData>>> entries = LoadingEntries(type, sum);
    Ref<MLoadingScreenData> chosen = nullptr;
    if (entries)
    {
        int32_t chance = VantaEngine::Random::Range(1, sum + 1);
        Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
        Ref<String> monsters = String::NewUtf8("monster_data");
        // The same weighted walk as in ChooseLoadingScreen, with the asset check done as a waited
        // task. The loop ends as soon as an entry is chosen.
        for (int32_t i = 0; i < entries->get_Count() && !chosen; ++i)
        {
            Ref<MLoadingScreenData> entry = entries->get_Item(i);
            if (chance <= entry->get_LoadingPriority())
            {
                Ref<MMobUnitData> mob = LoadingScreenMob(manager, entry, monsters);
                if (mob)
                {
                    // A one-element array serves as a shared cell: the delegate captures the
                    // reference and writes the answer into it, and the code after the wait reads
                    // the same element. It starts at 0, so no answer counts as no art.
                    Ref<objrt::Array<int32_t>> exists = objrt::Array<int32_t>::New(1);
                    Ref<System::Action<bool>> answer =
                        objrt::NewDelegate<System::Action<bool>>([exists](bool value) { (*exists)[0] = value ? 1 : 0; });
                    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                        Ref<VantaEngine::RiziBehaviour>(self),
                        self->IsAssetExistForObject(mob, answer, String::NewUtf8("ad"), String::NewUtf8("k")))
                        ->get_UntilDone();
                    if ((*exists)[0] != 0)
                        chosen = entry;
                }
            }
            chance -= entry->get_LoadingPriority();
        }
        if (!chosen)
        {
            chosen = objrt::New<MLoadingScreenData>();
            Ref<objrt::Array<uint32_t>> units = GameConstant::S().INIT_HARDCODED_UNIT_ID_LIST;
            if (units && units->Length() > 0)
                chosen->ui = (*units)[VantaEngine::Random::Range(0, units->Length())];
        }
    }
    else
        chosen = objrt::New<MLoadingScreenData>();
    // The callback always receives an entry, never null: the drawn one, the fallback, or a blank
    // one when the table is missing.
    if (data)
        data->Invoke(chosen);
}

void ResourceService::Awake()
{
    is_dirty = false;
    is_writing = false;
    // Starts the write loop and keeps its task. From here on, recorded versions reach the disk
    // without any caller asking for it.
    m_checkTask = VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), CheckDirtyData());
}

void ResourceService::OnDestroy()
{
    // What was recorded since the last pass is written before the service goes.
    PersistVersionData();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ResourceService, "", "ResourceService")
{
    using T = game::ResourceService;
    // CheckAndDownloadDLC passes the service itself as the download delegate, so the type has to
    // be registered as implementing that interface. Its four callbacks are registered below as
    // virtual.
    c.Implements<UlviBase::IMultiDownloader>();
    c.StaticField("s_folderOfKey", &T::Statics::s_folderOfKey, Private);
    c.Field("asset_local_versions", &T::asset_local_versions, Public);
    c.Field("is_dirty", &T::is_dirty, Private);
    c.Field("is_writing", &T::is_writing, Private);
    c.Field("m_downloader", &T::m_downloader, Private);
    c.Field("m_currZone", &T::m_currZone, Private);
    c.Field("m_retryCount", &T::m_retryCount, Private);
    c.Field("m_checkTask", &T::m_checkTask, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("GetLocalPathForKey", &T::GetLocalPathForKey, Public);
    c.Method("GetPathForKey", &T::GetPathForKey, Public);
    c.Method("CheckZoneForDownload", &T::CheckZoneForDownload, Public);
    c.Property("FileName", &T::get_FileName, nullptr, Public);
    c.Method("GetLocalAssetVersion", &T::GetLocalAssetVersion, Public);
    c.Method("SaveAssetVersionLocally", &T::SaveAssetVersionLocally, Public);
    c.Method("PersistVersionData", &T::PersistVersionData, Public | Virtual);
    c.Method("OnWriteBytesComplete", &T::OnWriteBytesComplete, Private);
    c.Method("CheckDirtyData", &T::CheckDirtyData, Public);
    c.Method("GetMissingResources", &T::GetMissingResources, Public);
    c.Method("CheckResources", &T::CheckResources, Public);
    c.Method("GetDownloaderForResources", &T::GetDownloaderForResources, Public);
    c.Method("CheckAndDownloadDLC", &T::CheckAndDownloadDLC, Public);
    c.Method("GetAssetPathForObject", &T::GetAssetPathForObject, Public);
    // The cast names the wanted overload, since the method also exists as a coroutine with a
    // callback. It has to repeat the parameter types of the declaration exactly.
    c.Method("IsAssetExistForObject", static_cast<bool (T::*)(objrt::Ref<UlviBase::MBaseObject>, objrt::Ref<System::String>, objrt::Ref<System::String>)>(
                                          &T::IsAssetExistForObject),
             Public);
    c.Method("IsAssetExistForObject",
             static_cast<objrt::Coro (T::*)(objrt::Ref<UlviBase::MBaseObject>, objrt::Ref<System::Action<bool>>, objrt::Ref<System::String>, objrt::Ref<System::String>)>(
                 &T::IsAssetExistForObject),
             Public);
    c.Method("GetAssetVersion", &T::GetAssetVersion, Public);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
    c.Method("RetryFailedRequestAgain", &T::RetryFailedRequestAgain, Public);
    c.Method("CancelAdvanceDLCDownloading", &T::CancelAdvanceDLCDownloading, Public);
    c.Method("StartAdvanceDLC", &T::StartAdvanceDLC, Public);
    c.Method("InitializeAdvanceDLC", &T::InitializeAdvanceDLC, Public);
    c.Method("ResumeAdvanceDLCDownloading", &T::ResumeAdvanceDLCDownloading, Public);
    // GetLoadingScreen is registered twice in the same way: this form returns the entry at once,
    // the other delivers it through a callback.
    c.Method("GetLoadingScreen", static_cast<objrt::Ref<game::MLoadingScreenData> (T::*)(game::LoadingScreenType)>(&T::GetLoadingScreen),
             Public);
    c.Method("GetLoadingScreen",
             static_cast<objrt::Coro (T::*)(game::LoadingScreenType, objrt::Ref<System::Action<objrt::Ref<game::MLoadingScreenData>>>)>(
                 &T::GetLoadingScreen),
             Public);
}

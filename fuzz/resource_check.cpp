// The content check over a master-data record whose asset table ("_assets") is the
// input: the record's files and versions, the per-file check against the local
// versions table, the download records it makes, the downloader built from them and
// the lookups of the record's files. Any input gives records and downloaders whose
// file names stay inside the content folder, or a managed error, never a crash. The
// first byte picks the record's type and whether the file names are on the device;
// the rest is the JSON text of the asset table.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/SealedFiles.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Wire.h"
#include "game/content/ResourceService.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using game::ResourceService;
using objrt::Ref;
using System::String;

std::string& Root()
{
    static std::string root = (std::filesystem::temp_directory_path() / "fuzz-resource-check").string();
    return root;
}

String* PersistentPath() { return String::NewUtf8(Root() + "/home").Get(); }
String* DataPath() { return String::NewUtf8(Root() + "/app/Data").Get(); }
String* StreamingPath() { return String::NewUtf8(Root() + "/app/Data/Raw").Get(); }

void StartOnce()
{
    static const bool started = [] {
    vanta::fuzz::StartGameRuntimeOnce();
    objrt::icalls::Add("VantaEngine.Application::get_persistentDataPath()", &PersistentPath);
    objrt::icalls::Add("VantaEngine.Application::get_dataPath()", &DataPath);
    objrt::icalls::Add("VantaEngine.Application::get_streamingAssetsPath()", &StreamingPath);
    // One shipped and one downloaded file for the existence tests to find.
    std::filesystem::create_directories(Root() + "/home/DLC_Data/units/i");
    std::filesystem::create_directories(Root() + "/app/Data/Raw/Units");
    std::ofstream(Root() + "/home/DLC_Data/units/i/u1") << "x";
    std::ofstream(Root() + "/app/Data/Raw/Units/u2") << "x";
    return true;
    }();
    (void)started;
}

Ref<UlviBase::MBaseObject> NewRecord(uint8_t kind)
{
    switch (kind % 5)
    {
    case 0: return objrt::New<game::MPlayerUnitData>();
    case 1: return objrt::New<game::MUnit>();
    case 2: return objrt::New<game::MDungeonData>();
    case 3: return objrt::New<game::MLevelStats>();
    default: return objrt::New<game::MParentZone>();
    }
}

bool Inside(const Ref<String>& text, const std::string& prefix)
{
    const std::string value = text ? objrt::ToUtf8(text) : std::string();
    return value.rfind(prefix, 0) == 0 && value.find("..") == std::string::npos;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    if (size == 0)
        return 0;
    UlviBase::UlviBaseUtilities::S()._deviceTypeKey = String::NewUtf8("i");
    Ref<game::ConfigData> config = objrt::New<game::ConfigData>();
    config->dlc_base_url = String::NewUtf8("http://127.0.0.1:1/content");
    UlviBase::UlviBaseUtilities::S().config_data = config;
    try
    {
        Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
        dict->Add(String::NewUtf8("_assets"), UlviBase::Json::Deserialize(std::string_view(
                                                  reinterpret_cast<const char*>(data) + 1, size - 1)));
        Ref<UlviBase::MBaseObject> record = NewRecord(data[0]);
        record->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));

        // The service as a plain object: its versions table is set, so nothing is read.
        Ref<ResourceService> service =
            Ref<System::Object>(ResourceService::StaticClass()->NewRaw()).As<ResourceService>();
        service->asset_local_versions = objrt::New<ResourceService::Versions>();
        service->asset_local_versions->set_Item(String::NewUtf8("u1"), String::NewUtf8(data[0] & 8 ? "9" : "0"));
        Ref<ResourceService::DownloadList> downloads = objrt::New<ResourceService::DownloadList>();
        Ref<UlviBase::ResourceVersions> resources = ResourceService::ResourcesOf(record);
        if (resources)
            for (auto kind : *resources)
            {
                // The check of one kind never waits: one step runs it to its end.
                Ref<System::Collections::IEnumerator> check =
                    service->wwwTask(kind.key, kind.value, downloads, (data[0] & 16) != 0);
                vanta::fuzz::Check(!check->MoveNext());
                (void)service->GetAssetPathForObject(record, kind.key, String::NewUtf8("k"));
                (void)service->IsAssetExistForObject(record, kind.key, String::NewUtf8("k"));
            }
        const std::string dlc = objrt::ToUtf8(UlviBase::LocalPath::get_DLCPath());
        Ref<UlviBase::MultiDownloader> downloader = service->GetDownloaderForResources(downloads);
        vanta::fuzz::Check((downloader != nullptr) == (downloads->get_Count() > 0));
        if (downloader)
            for (int32_t i = 0; i < downloader->m_taskQueue->get_Count(); ++i)
            {
                Ref<UlviBase::Downloader> one = downloader->m_taskQueue->get_Item(i);
                // A name that would leave the content folder is a refused download: it
                // fails without a request and writes nothing.
                if (one->m_refusal)
                    continue;
                const std::string name = objrt::ToUtf8(one->GetFileName());
                vanta::fuzz::Check(!name.empty() && name.find('/') == std::string::npos &&
                                   name.find("..") == std::string::npos);
                vanta::fuzz::Check(Inside(one->m_localPath, dlc));
                vanta::fuzz::Check(Inside(one->GetUrl(), "http://127.0.0.1:1/content/"));
            }
    }
    catch (const objrt::ManagedException&)
    {
        // Refused input: a table that does not read names no files.
    }
    objrt::gc::Collect();
    return 0;
}

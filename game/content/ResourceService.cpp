#include "game/content/ResourceService.h"

#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/base/Wire.h"
#include "game/data/meta/TableFile.h"
#include "game/ui/Extensions.h"
#include "objrt/exceptions.h"
#include "plat/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The kinds' folders: local, then the remote prefix; by folder number.
struct KindFolder
{
    const char* local;
    const char* remote;
};
constexpr KindFolder kFolders[] = {
    {"/Units/", "/units"},       {"/UnitIcon/", "/uniticon"}, {"/UnitPortrait/", "/unitportrait"},
    {"/Sounds/", "/sounds"},     {"/Terrains/", "/terrains"}, {"/Maps/", "/maps"},
    {"/DungeonSelect/", "/dungeonselect"},
};

// The folder number of a kind key, -1 for any other key and for null.
int32_t FolderOf(const Ref<String>& key)
{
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
    return -1;
}

}

int32_t ResourceService::VersionOf(Ref<String> text)
{
    std::string digits = text ? objrt::ToUtf8(text) : std::string();
    bool negative = !digits.empty() && digits[0] == '-';
    size_t first = negative ? 1 : 0;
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
    return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

Ref<String> ResourceService::GetLocalPathForKey(Ref<String> key)
{
    int32_t folder = FolderOf(key);
    return String::NewUtf8(folder < 0 ? "" : kFolders[folder].local);
}

Ref<String> ResourceService::GetPathForKey(Ref<String> key)
{
    int32_t folder = FolderOf(key);
    std::string prefix = folder < 0 ? "" : kFolders[folder].remote;
    return String::NewUtf8(prefix + "/" + objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetDeviceTypeKey()) + "/");
}

Ref<String> ResourceService::get_FileName()
{
    return String::NewUtf8("loc-ver-" + objrt::ToUtf8(UlviBase::UlviBaseUtilities::GetDeviceTypeKey()));
}

Ref<ResourceService::Versions> ResourceService::ReadVersions(std::string_view bytes)
{
    if (bytes.size() > kMaxFileBytes)
        objrt::ThrowFormat("The file is larger than a versions file can be.");
    Ref<String> text = VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(bytes));
    std::string json = tablefile::Decode(text);
    Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
    if (!dict)
        objrt::ThrowFormat("The versions file does not hold a JSON object.");
    Ref<Versions> versions = objrt::New<Versions>();
    for (auto entry : *dict)
        if (Ref<String> value = entry.value.As<String>())
            versions->set_Item(entry.key, value);
    return versions;
}

std::string ResourceService::WriteVersions(Ref<Versions> versions)
{
    Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
    for (auto entry : *versions)
        dict->set_Item(entry.key, entry.value);
    std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(dict));
    return objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(tablefile::Encode(json)));
}

void ResourceService::LoadVersions()
{
    if (asset_local_versions)
        return;
    std::string path = objrt::ToUtf8(UlviBase::LocalPath::get_GameStatePath()) + objrt::ToUtf8(get_FileName());
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes;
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
    if (!asset_local_versions)
        asset_local_versions = objrt::New<Versions>();
}

int32_t ResourceService::GetLocalAssetVersion(Ref<String> key)
{
    LoadVersions();
    Ref<String> value;
    if (key && asset_local_versions->TryGetValue(key, value))
        return VersionOf(value);
    return 0;
}

void ResourceService::SaveAssetVersionLocally(Ref<String> assetName, int32_t version)
{
    LoadVersions();
    if (!assetName)
        objrt::ThrowArgumentNull("assetName");
    asset_local_versions->set_Item(assetName, String::NewUtf8(std::to_string(version)));
    is_dirty = true;
}

void ResourceService::PersistVersionData()
{
    if (!is_dirty || is_writing)
        return;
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
        VantaEngine::Debug::Log(String::NewUtf8("Exception occoured while writing verion file " + failure));
    is_writing = false;
}

objrt::Coro ResourceService::CheckDirtyData()
{
    for (;;)
    {
        PersistVersionData();
        co_yield objrt::New<VantaEngine::WaitForSeconds>(1.0f);
    }
}

void ResourceService::Awake()
{
    is_dirty = false;
    is_writing = false;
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
    c.StaticField("s_folderOfKey", &T::Statics::s_folderOfKey, Private);
    c.Field("asset_local_versions", &T::asset_local_versions, Public);
    c.Field("is_dirty", &T::is_dirty, Private);
    c.Field("is_writing", &T::is_writing, Private);
    c.Field("m_checkTask", &T::m_checkTask, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("GetLocalPathForKey", &T::GetLocalPathForKey, Public);
    c.Method("GetPathForKey", &T::GetPathForKey, Public);
    c.Property("FileName", &T::get_FileName, nullptr, Public);
    c.Method("GetLocalAssetVersion", &T::GetLocalAssetVersion, Public);
    c.Method("SaveAssetVersionLocally", &T::SaveAssetVersionLocally, Public);
    c.Method("PersistVersionData", &T::PersistVersionData, Public | Virtual);
    c.Method("CheckDirtyData", &T::CheckDirtyData, Public);
}

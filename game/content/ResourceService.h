#pragma once
// The downloadable-content service as far as the asset kinds and the local
// asset-versions table go: the folders of each asset kind on the device and on the
// content server, and the version of every downloaded file, kept in memory and
// written to an encrypted file in the game-state folder at most once a second.
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"

#include <string>
#include <string_view>

namespace game
{
class ResourceService : public UlviBase::CSingleton
{
    OBJRT_CLASS(ResourceService, UlviBase::CSingleton)

public:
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

    // The table a versions file's bytes hold; raises a managed error for bytes that
    // do not decrypt, decode, decompress or read as a JSON object.
    static objrt::Ref<Versions> ReadVersions(std::string_view bytes);
    // The bytes of a versions file holding the table.
    static std::string WriteVersions(objrt::Ref<Versions> versions);
    // A recorded version's decimal text as a number; text that is no decimal
    // integer in range counts as 0.
    static int32_t VersionOf(objrt::Ref<System::String> text);

private:
    void LoadVersions();
};
}

// A bundle cache entry of arbitrary bytes loaded as a cached bundle. The input is an
// entry record, then the entry's data files, each part after the separator
// "\xF0\x0D\xF0\x0D"; the n-th data part is written under the n-th name of the record
// (names that are no plain file name get none). The entry is loaded through the
// preload queue with CRC 0 and again with the CRC of its files; every name of a
// loaded bundle's container is loaded and the bundle unloaded with its objects. The
// record readers also run on the raw record text.
#include "fuzz/support/Silence.h"
#include "plat/sandbox.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/BundleCache.h"
#include "runtime/assets/CachedBundleStream.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::string_view kSeparator("\xF0\x0D\xF0\x0D", 4);
constexpr size_t kMaxFiles = 8;
constexpr const char* kUrl = "http://127.0.0.1/bundles/fuzz.vanta3d";

std::set<InstanceID> LiveObjectIDs()
{
    std::vector<InstanceID> ids;
    Object::FindObjectIDsOfClass(kClassObject, &ids, 0);
    return {ids.begin(), ids.end()};
}

void DestroyObjectsNotIn(const std::set<InstanceID>& keep)
{
    for (InstanceID id : LiveObjectIDs())
    {
        Object* object = keep.count(id) ? nullptr : Object::FindByInstanceID(id);
        if (object && object->GetStoredClassID() == kClassGameObject)
            DestroyObjectImmediate(object, true);
    }
    for (InstanceID id : LiveObjectIDs())
        if (!keep.count(id))
            DestroyObjectNow(Object::FindByInstanceID(id));
}

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.size() < 200 && name != "__info";
}

// Loads the entry through the queue; a bundle it yields has its names loaded and goes.
void LoadEntry(uint32_t crc)
{
    AsyncCachedVantaWebStream* operation = AsyncCachedVantaWebStream::Create(kUrl, 0, crc);
    // The main thread's step of the queue, polled briefly (the queue's own idle wait
    // sleeps 20 ms per round).
    for (int i = 0; i < 100000 && !operation->IsDone(); ++i)
    {
        GetPreloadQueue().Update();
        if (!operation->IsDone())
            Thread::Sleep(0.0001);
    }
    const InstanceID result = operation->IsDone() ? operation->GetResult() : 0;
    operation->Release();
    Object* object = result ? Object::FindByInstanceID(result) : nullptr;
    if (!object || !Object::IsDerivedFrom(object->GetClassID(), AssetBundle::kClassID))
        return;
    auto* bundle = static_cast<AssetBundle*>(object);
    std::vector<std::string> names;
    for (const auto& entry : bundle->m_Container)
        names.push_back(entry.first);
    for (const std::string& name : names)
        bundle->LoadByName(name, kClassObject);
    bundle->GetMainAsset();
    bundle->Unload(true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Removed with the process's other statics at exit, after the engine's.
    static vanta::test::TempDir s_Folder;
    static const std::string& s_Home = s_Folder.Path();
    static bool s_Started = [] {
        assets_test::StartAssetsEngine();
        vanta::fuzz::SilenceConsole(); // damaged entries are expected to log
        plat::SetHomeDirectory(s_Home);
        GetPersistentManager();
        GetBundleCacheRegistry().GetActiveCache().WaitForScan();
        return true;
    }();
    (void)s_Started;
    static std::set<InstanceID> s_Baseline = LiveObjectIDs();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (size_t start = 0;;)
    {
        const size_t end = input.find(kSeparator, start);
        parts.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos || parts.size() > kMaxFiles)
            break;
        start = end + kSeparator.size();
    }

    BundleCache& cache = GetBundleCacheRegistry().GetActiveCache();
    const std::string entry = cache.BuildEntryPath(BundleCache::BuildEntryName(kUrl, 0), true);
    if (entry.empty())
        return 0;
    RemovePathRecursively(entry);
    CreateDirectoryRecursive(entry);
    const std::string& record = parts[0];
    WriteWholeFile(record.data(), record.size(), JoinPath(entry, "__info"));

    // The record readers on the raw text, as entry record and as cache record.
    std::vector<std::string> names;
    int32_t time = 0;
    BundleCache::ReadEntryInfo(entry, &time, nullptr);
    const bool listed = BundleCache::ReadEntryInfo(entry, nullptr, &names);
    int32_t expiration = 0, oldest = 0;
    BundleCache::ReadInfo(entry, &expiration, &oldest);

    if (listed)
        for (size_t i = 0; i < names.size() && i + 1 < parts.size(); ++i)
            if (IsPlainName(names[i]))
                WriteWholeFile(parts[i + 1].data(), parts[i + 1].size(), JoinPath(entry, names[i]));

    LoadEntry(0);
    if (listed && DirectoryExists(entry))
        LoadEntry(ComputeCachedFilesCRC(entry, names));
    DestroyObjectsNotIn(s_Baseline);
    RemovePathRecursively(entry);
    return 0;
}

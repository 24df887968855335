#include "runtime/assets/AssetBundleLoading.h"
#include "runtime/assets/WWWCached.h"

#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetLoadingHooks.h"
#include "runtime/assets/WWW.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/serialize/PersistentManager.h"

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Bundles hold at most one object of their own class at path id 1 or 2 of the first file.
constexpr int32_t kBundlePathIDs[] = {1, 2};
} // namespace

bool IsAssetBundleFileList(const std::vector<DirectoryEntry>& files)
{
    if (files.empty())
        return false;
    const std::string& first = files[0].name;
    if (StartsWith(first, "BuildPlayer-") || StartsWith(first, "CustomAssetBundle") || StartsWith(first, "CAB"))
        return true;
    return files.size() >= 2 && StartsWith(files[1].name, "BuildPlayer-");
}

AssetBundle* OpenAssetBundleFromWWW(WWW& download)
{
    if (!download.IsDataAvailable())
        return nullptr;
    download.BlockUntilDone();
    // A cached-bundle download hands out the bundle it opened from the cache.
    if (download.GetType() == 2)
    {
        auto* cached = dynamic_cast<WWWCached*>(&download);
        return cached ? cached->GetAssetBundle() : nullptr;
    }
    return LoadAssetBundleFromStream(download.GetWebStream(), download.GetUrl(), true);
}

AssetBundle* LoadAssetBundleFromStream(WebStream* stream, const std::string& bundleName, bool checkCompatibility)
{
    if (!stream || !stream->GetFileStream())
        return nullptr;
    FileStream& fileStream = *stream->GetFileStream();
    std::vector<DirectoryEntry> files;
    {
        MutexLock lock(fileStream.GetMutex());
        files = fileStream.GetEntries();
    }
    if (!files.empty())
    {
        Object* known = ResolveObjectPPtr(stream->GetBundleInstanceID());
        if (known && Object::IsDerivedFrom(known->GetStoredClassID(), AssetBundle::kClassID))
            return static_cast<AssetBundle*>(known);
    }
    if (!IsAssetBundleFileList(files))
    {
        ErrorString("The vanta3d file is not a valid asset bundle.");
        return nullptr;
    }

    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    for (const DirectoryEntry& file : files)
    {
        if (manager.IsStreamOpen(file.name))
        {
            manager.Unlock();
            ErrorString(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with the "
                                     "same files are already loaded",
                                     bundleName.c_str())
                            .c_str());
            return nullptr;
        }
    }
    for (size_t i = 0; i < files.size(); ++i)
    {
        const DirectoryEntry& file = files[i];
        if (!file.blocks || !manager.AddStreamFromMemory(file.name, file.blocks, file.start, file.end))
        {
            // The files registered before this one go too: a retry must not fail as a
            // bundle whose files are loaded already.
            for (size_t j = 0; j < i; ++j)
                manager.UnloadStream(files[j].name);
            manager.Unlock();
            ErrorString(FormatString("The asset bundle '%s' can't be loaded because it was not built with the right "
                                     "version or build target.",
                                     bundleName.c_str())
                            .c_str());
            return nullptr;
        }
    }
    manager.Unlock();
    return CreateAssetBundleForFiles(bundleName, files, stream, checkCompatibility);
}

AssetBundle* CreateAssetBundleForFiles(const std::string& bundleName, const std::vector<DirectoryEntry>& files,
                                       WebStream* stream, bool checkCompatibility)
{
    PersistentManager& manager = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    if (!files.empty())
    {
        for (int32_t pathID : kBundlePathIDs)
        {
            if (manager.ClassIDForPathAndLocalID(files[0].name, pathID) != AssetBundle::kClassID)
                continue;
            Object* object = ResolveObjectPPtr(manager.InstanceIDForPathAndLocalID(files[0].name, pathID));
            if (object && Object::IsDerivedFrom(object->GetStoredClassID(), AssetBundle::kClassID))
                bundle = static_cast<AssetBundle*>(object);
            break;
        }
    }
    if (!bundle)
    {
        bundle = static_cast<AssetBundle*>(
            Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!bundle)
            return nullptr;
        bundle->Reset();
        bundle->PostLoad(4);
        bundle->m_RuntimeCompatibility = 0;
    }
    bundle->AttachWebStream(stream);
    if (stream)
        stream->SetBundleInstanceID(bundle->GetInstanceID());

    if (checkCompatibility)
    {
        std::string error;
        if (!CheckAssetBundleCompatibility(*bundle, bundleName, error))
        {
            ErrorString(error.c_str());
            bundle->Unload(true);
            return nullptr;
        }
    }
    return bundle;
}

bool CheckAssetBundleCompatibility(AssetBundle& bundle, const std::string& bundleName, std::string& error)
{
    error.clear();
    const AssetLoadingScriptHooks& hooks = GetAssetLoadingScriptHooks();
    bool failed = false;
    if (hooks.findScriptHash)
    {
        for (const AssetBundleScriptInfo& info : bundle.m_ScriptCompatibility)
        {
            uint32_t hash = 0;
            std::string fullName;
            if (!hooks.findScriptHash(info.className, info.nameSpace, info.assemblyName, &hash, &fullName))
                continue;
            if (hash != info.hash)
            {
                WarningString(FormatString("AssetBundle loading failed because the %s script serialization hash does "
                                           "not match. Supported: %08x, loading: %08x\n",
                                           fullName.c_str(), hash, info.hash)
                                  .c_str());
                failed = true;
            }
        }
    }
    if (failed)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it references scripts that are not "
                             "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                             bundleName.c_str());
        return false;
    }

    BuildSettings* settings = GetBuildSettings();
    for (const auto& [classID, bundleHash] : bundle.m_ClassCompatibility)
    {
        uint32_t hash = settings ? settings->GetRuntimeClassHash(classID) : 0;
        if (hash != 0 && hash != bundleHash)
        {
            WarningString(FormatString("AssetBundle loading failed because the %s class serialization hash does not "
                                       "match. Supported: %08x, loading: %08x\n",
                                       Object::ClassIDToName(classID).c_str(), hash, bundleHash)
                              .c_str());
            failed = true;
        }
    }
    if (failed)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it contains run-time classes of "
                             "incompatible version. Rebuild the AssetBundle to fix this error.",
                             bundleName.c_str());
        return false;
    }

    if (bundle.m_RuntimeCompatibility == 0)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it is not compatible with this newer "
                             "version of the Vanta runtime. Rebuild the AssetBundle to fix this error.",
                             bundleName.c_str());
        return false;
    }
    return true;
}

/*
 * Downloads asset bundles through WWW requests and keeps them in one static table. Both load
 * coroutines create a fresh AssetBundleRef and run its Fetch, which enters the object in the table
 * only after the request has succeeded. getAssetBundle just reads that table, so a caller first
 * runs a load to its end and then asks with the same URL and version. Unload and UnloadAll close
 * the bundles and drop their entries.
 */
#include "game/content/AssetBundleManager.h"

#include "api/Resources.h"
#include "api/services/WWW.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Disposes the request when the load coroutine ends, however it ends: run to its
// end, raising, or disposed from outside while it waits on the request.
struct DisposeRequest
{
    VantaEngine::WWW* www;
    ~DisposeRequest()
    {
        if (www)
            www->Dispose();
    }
};


[[noreturn]] void RaiseDownloadError(const Ref<String>& error)
{
    objrt::ThrowByClass(System::Exception::StaticClass(), ("WWW download:" + objrt::ToUtf8(error)).c_str());
}
}

void AssetBundleRef::ctor(Ref<String> strUrlIn, int32_t intVersionIn)
{
    System::Object::ctor();
    url = strUrlIn;
    version = intVersionIn;
}

void AssetBundleManager::Statics::Init(Statics& s)
{
    s.dictAssetBundleRefs = objrt::New<Table>();
}

Ref<String> AssetBundleManager::KeyOf(Ref<String> url, int32_t version)
{
    // A null URL counts as empty text. With no separator between the parts, x/b1 at version 2 and
    // x/b at version 12 both give x/b12.
    return String::NewUtf8((url ? objrt::ToUtf8(url) : std::string()) + std::to_string(version));
}

Ref<VantaEngine::AssetBundle> AssetBundleManager::getAssetBundle(Ref<String> url, int32_t version)
{
    Ref<AssetBundleRef> entry;
    if (S().dictAssetBundleRefs->TryGetValue(KeyOf(url, version), entry) && entry)
        return entry->assetBundle;
    return nullptr;
}

objrt::Coro AssetBundleManager::LoadAssetBundle(Ref<String> url, int32_t version)
{
    return objrt::New<AssetBundleRef>(url, version)->Fetch(false);
}

objrt::Coro AssetBundleManager::downloadAssetBundle(Ref<String> url, int32_t version)
{
    return objrt::New<AssetBundleRef>(url, version)->Fetch(true);
}

objrt::Coro AssetBundleRef::Fetch(bool cached)
{
    using Table = AssetBundleManager::Table;
    Ref<Table> table = AssetBundleManager::S().dictAssetBundleRefs;
    Ref<String> key = AssetBundleManager::KeyOf(url, version);
    // When the key is already present the coroutine yields once and ends; the AssetBundleRef made
    // for this call never enters the table.
    if (table->ContainsKey(key))
    {
        co_yield nullptr;
        co_return;
    }
    Ref<VantaEngine::WWW> www =
        cached ? VantaEngine::WWW::LoadFromCacheOrDownload(url, version) : objrt::New<VantaEngine::WWW>(url);
    // The frame keeps `www` alive; the guard holds only its address.
    DisposeRequest guard{www.Get()};
    co_yield www;
    Ref<String> error = www->get_error();
    if (error)
        RaiseDownloadError(error);
    // Reached only without an error, so a failed download leaves no entry behind and a later call
    // can try again.
    assetBundle = www->get_assetBundle();
    table->set_Item(key, Ref<AssetBundleRef>(this));
}

void AssetBundleManager::Unload(Ref<String> url, int32_t version, bool allObjects)
{
    Ref<String> key = KeyOf(url, version);
    Ref<AssetBundleRef> entry;
    if (!S().dictAssetBundleRefs->TryGetValue(key, entry))
        return;
    if (entry && entry->assetBundle)
        entry->assetBundle->Unload(allObjects);
    // Code that still holds this entry now sees null instead of a bundle that has been unloaded.
    if (entry)
        entry->assetBundle = nullptr;
    S().dictAssetBundleRefs->Remove(key);
}

void AssetBundleManager::UnloadAll()
{
    Ref<Table> table = S().dictAssetBundleRefs;
    auto entries = table->get_Values();
    // The loop changes only the entries; the table itself stays untouched until Clear because its
    // values are being walked.
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Ref<AssetBundleRef> entry = entries->get_Item(i);
        if (entry && entry->assetBundle)
        {
            entry->assetBundle->Unload(true);
            entry->assetBundle = nullptr;
        }
    }
    // Cleared before the collections so that the table no longer keeps the entries alive. The
    // second collection can reclaim objects whose finalizers had to run after the first.
    table->Clear();
    VantaEngine::Resources::UnloadUnusedAssets();
    objrt::gc::Collect();
    objrt::gc::RunPendingFinalizers();
    objrt::gc::Collect();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AssetBundleRef, "", "AssetBundleRef")
{
    using T = game::AssetBundleRef;
    c.Field("assetBundle", &T::assetBundle, Public);
    c.Field("version", &T::version, Public);
    c.Field("url", &T::url, Public);
    c.Ctor(&T::ctor);
    c.Method("Fetch", &T::Fetch, Private);
}

OBJRT_REGISTER(game::AssetBundleManager, "", "AssetBundleManager")
{
    using T = game::AssetBundleManager;
    c.StaticField("dictAssetBundleRefs", &T::Statics::dictAssetBundleRefs, Private);
    c.Method("getAssetBundle", &T::getAssetBundle, Public);
    c.Method("LoadAssetBundle", &T::LoadAssetBundle, Public);
    c.Method("downloadAssetBundle", &T::downloadAssetBundle, Public);
    c.Method("Unload", &T::Unload, Public);
    c.Method("UnloadAll", &T::UnloadAll, Public);
}

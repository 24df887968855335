#pragma once
// The process-wide table of open asset bundles, keyed by the bundle's URL followed
// by the decimal text of a version (so two pairs that concatenate alike share one
// key). Callers ask the table first, run one of the load coroutines when the
// bundle is missing, take their assets and unload the entry; the scene service
// empties the whole table after every scene load.
#include "api/AssetBundle.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class AssetBundleRef : public System::Object
{
    OBJRT_CLASS(AssetBundleRef, System::Object)

public:
    objrt::Ref<VantaEngine::AssetBundle> assetBundle;
    int32_t version;
    objrt::Ref<System::String> url;

    void ctor(objrt::Ref<System::String> strUrlIn, int32_t intVersionIn);
    // The load of the entry: fetches the bundle (from the versioned bundle cache when
    // asked) and enters the entry in the table.
    objrt::Coro Fetch(bool cached);
};

class AssetBundleManager : public System::Object
{
    OBJRT_CLASS(AssetBundleManager, System::Object)

public:
    using Table = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<AssetBundleRef>>;
    struct Statics
    {
        objrt::Ref<Table> dictAssetBundleRefs;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<AssetBundleManager>(); }

    static objrt::Ref<System::String> KeyOf(objrt::Ref<System::String> url, int32_t version);
    // The bundle of the entry, or null.
    static objrt::Ref<VantaEngine::AssetBundle> getAssetBundle(objrt::Ref<System::String> url, int32_t version);
    // Fetches the bundle with a plain request; the version only forms the key. A
    // failed request raises "WWW download:" and the error text.
    static objrt::Coro LoadAssetBundle(objrt::Ref<System::String> url, int32_t version);
    // The same through the engine's versioned bundle cache.
    static objrt::Coro downloadAssetBundle(objrt::Ref<System::String> url, int32_t version);
    static void Unload(objrt::Ref<System::String> url, int32_t version, bool allObjects);
    // Unloads every bundle with its objects, empties the table and drops what
    // nothing references.
    static void UnloadAll();
};
}

#pragma once
// The table of contents of a downloaded bundle: the assets by path name (the
// container), the objects to load ahead of each asset (the preload table), the main
// asset and the compatibility data checked when the bundle is opened.
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class GameObject;
class PreloadLevelOperation;
class WebStream;

// What a collection of a bundle's assets takes: an asset that is of the requested type
// itself, or else (for a game object) its component of the type. The script call
// builds one from a script class, engine callers from a class id.
struct AssetMatch
{
    std::function<bool(Object&)> matchesObject;
    // The game object's component of the type, or null.
    std::function<Object*(GameObject&)> componentOf;

    static AssetMatch ForClassID(int classID);
};

// Equal keys keep the order in which they were inserted (a multimap inserts after its
// equal keys); the map reads and writes like "map".
template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
{
    using Type = std::multimap<Key, Value, Compare, Allocator>;
    using Element = std::pair<Key, Value>;
    static const char* GetTypeString(const Type*) { return "map"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr =
        SerializeTraits<Key>::kMayContainPPtr || SerializeTraits<Value>::kMayContainPPtr;
    template <class TransferFunction>
    static void Transfer(Type& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(className, "className");
        transfer.Transfer(nameSpace, "nameSpace");
        transfer.Transfer(assemblyName, "assemblyName");
        transfer.Transfer(hash, "hash");
    }
};

// The serialized-file names of a bundle loaded from the disk cache.
struct CachedBundleFiles
{
    int version = 0;
    std::vector<std::string> fileNames;
};

class AssetBundle : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 142;
    using Container = std::multimap<std::string, AssetInfo>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    AssetBundle(MemoryLabel label, int mode);
    ~AssetBundle() override;

    bool ClassTraitQuery() const override { return true; }
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static void RegisterClass();

    // The entries whose key equals the name lowered (A-Z only); stored keys are not lowered.
    Range GetPathRange(const std::string& name) const;
    bool Contains(const std::string& name) const;
    // The first asset of the name's entries that derives from the class; for a game
    // object entry, its first component derived from the class. The entry's preload
    // slice is loaded with it. Null when nothing matches.
    Object* LoadByName(const std::string& name, int classID);
    // The same for any match (the script call matches by script class).
    Object* LoadByName(const std::string& name, const AssetMatch& match);
    // Every match of the range (all when stopAtFirst is false); only a matching entry
    // has its preload slice loaded.
    void CollectAssets(Range range, const AssetMatch& match, std::vector<Object*>& results, bool stopAtFirst);
    // Loads the preload slice of the named entry (empty name: the main asset) unless the
    // asset is loaded already.
    void PreloadAsset(const std::string& name);
    // The asynchronous PreloadAsset: an operation of the preload queue (mode 3) that reads
    // the entry's preload slice on the loading thread. An unknown name, an asset loaded
    // already or an empty slice give an operation that is done from the start. The caller
    // owns one reference.
    PreloadLevelOperation* LoadEntryAsync(const std::string& name);
    Object* GetMainAsset();
    // Closes the bundle's files and destroys the bundle; with unloadAllLoadedObjects
    // every loaded object of its files goes too. `this` is gone afterwards.
    void Unload(bool unloadAllLoadedObjects);

    // The stream the bundle was opened from; the bundle holds one reference.
    void AttachWebStream(WebStream* stream);
    WebStream* GetWebStream() const { return m_WebStream; }
    void SetCachedFiles(CachedBundleFiles* files);

    uint32_t m_RuntimeCompatibility = 1;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;

private:
    // The named entry's info (empty name: the main asset); false for an unknown name.
    bool FindEntryInfo(const std::string& name, AssetInfo& info) const;
    void PreloadSlice(const AssetInfo& info);

    WebStream* m_WebStream = nullptr;
    CachedBundleFiles* m_CachedFiles = nullptr;
};

// Registers AssetBundle and PreloadData with the class registry (engine start).
void RegisterAssetBundleClasses();

#pragma once
// The game's loader of assets addressed by a folder and a name: synchronously from
// the built-in resources, or asynchronously as whole bundle files fetched through a
// web request from the streamed-assets folder or the local cache folder. Loaded
// bundles are kept in a table keyed by folder and name until they are unloaded or
// the next scene has loaded. It also holds the game theme's bundle group and the
// tables of loaded objects the screens share.
#include "api/YieldInstructions.h"
#include "api/TextAsset.h"
#include "api/Textures.h"
#include "api/VantaObject.h"
#include "api/services/WWW.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
using ObjectMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<VantaEngine::Object>>;
using NameList = System::Collections::Generic::List<objrt::Ref<System::String>>;

// The address of a bundle: a folder relative to the base folder (may be empty) and
// a file name with or without the bundle extension.
class AssetKey : public System::Object
{
    OBJRT_CLASS(AssetKey, System::Object)

public:
    objrt::Ref<System::String> m_filePath;
    objrt::Ref<System::String> m_fileName;

    void ctor(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName);
    objrt::Ref<System::String> get_FilePath() { return m_filePath; }
    objrt::Ref<System::String> get_FileName() { return m_fileName; }
    // The folder followed directly by the name: the bundle table's key.
    objrt::Ref<System::String> GetKey();
};

// One bundle loaded, or being loaded; it owns its request and, through it, the
// open bundle until Unload.
class Asset : public System::Object
{
    OBJRT_CLASS(Asset, System::Object)

public:
    objrt::Ref<ObjectMap> m_values;
    objrt::Ref<VantaEngine::Object> m_value;
    objrt::Bool m_done;
    objrt::Ref<System::String> m_extension;
    objrt::Ref<VantaEngine::WWW> m_www;

    void ctor(objrt::Ref<AssetKey> assetKey, bool fromStreamingAsset, objrt::Ref<NameList> specificAssets);
    objrt::Ref<VantaEngine::Object> get_Value() { return m_value; }
    objrt::Ref<ObjectMap> get_Values() { return m_values; }
    bool get_Done() { return m_done; }
    // A new task waiting for the load's end on every read.
    objrt::Ref<VantaEngine::Coroutine> get_UntilDone();
    static objrt::Ref<System::String> get_CacheFolder();
    void Unload();

    objrt::Coro Loading();
    objrt::Coro LoadAssetCoroutine(objrt::Ref<System::String> url, objrt::Ref<NameList> specificAssets);
};

// A bundle from which a list of named assets is taken at once.
class AssetGroup : public System::Object
{
    OBJRT_CLASS(AssetGroup, System::Object)

public:
    objrt::Ref<ObjectMap> m_assetsMap;
    objrt::Bool m_done;
    objrt::Ref<System::String> m_extension;
    objrt::Ref<VantaEngine::WWW> m_www;

    void ctor(objrt::Ref<AssetKey> assetKey, objrt::Ref<NameList> keys, bool initialAsset);
    objrt::Ref<ObjectMap> get_Values() { return m_assetsMap; }
    bool get_Done() { return m_done; }
    objrt::Ref<VantaEngine::Coroutine> get_UntilDone();
    static objrt::Ref<System::String> get_CacheFolder() { return Asset::get_CacheFolder(); }
    void Unload();

    objrt::Coro Loading();
    objrt::Coro LoadAssetCoroutine(objrt::Ref<System::String> url, objrt::Ref<NameList> keys);
};

class AssetService : public UlviBase::CSingleton
{
    OBJRT_CLASS(AssetService, UlviBase::CSingleton)

public:
    using AssetMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Asset>>;
    using KeyMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<NameList>>;
    using LobbyMap = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<ObjectMap>>;

    objrt::Ref<AssetMap> m_assetsMap;
    objrt::Ref<NameList> m_gameKeys;
    objrt::Ref<KeyMap> m_gameSpecificKeyMap;
    objrt::Ref<AssetGroup> m_gameGroup;
    objrt::Ref<LobbyMap> m_lobbyAssets;
    objrt::Ref<ObjectMap> m_gameAssets;
    objrt::Ref<ObjectMap> m_paytableAssets;
    objrt::Ref<ObjectMap> m_achievementAsset;
    objrt::Ref<UlviAction> m_unloadAllHandler;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();

    objrt::Ref<LobbyMap> get_LobbyAssets() { return m_lobbyAssets; }
    void set_LobbyAssets(objrt::Ref<LobbyMap> value) { m_lobbyAssets = value; }
    objrt::Ref<ObjectMap> get_GameAssets() { return m_gameAssets; }
    void set_GameAssets(objrt::Ref<ObjectMap> value) { m_gameAssets = value; }
    objrt::Ref<ObjectMap> get_PaytableAssets() { return m_paytableAssets; }
    void set_PaytableAssets(objrt::Ref<ObjectMap> value) { m_paytableAssets = value; }
    objrt::Ref<ObjectMap> get_AchievementAsset() { return m_achievementAsset; }
    void set_AchievementAsset(objrt::Ref<ObjectMap> value) { m_achievementAsset = value; }

    // The built-in resource `fileName` in the folder `filePath` (a final "/" is
    // optional; empty is the resources root); null when there is none.
    objrt::Ref<VantaEngine::Object> LoadFromResource(objrt::Ref<System::String> filePath,
                                                     objrt::Ref<System::String> fileName);
    objrt::Ref<VantaEngine::Texture> GetAchievementGeneralTheme();
    // Drops every asset nothing references, then collects garbage twice around
    // the pending finalizers.
    void UnloadUnusedAssetsFromResource();

    // The table's Asset of the key, or a new one that starts loading at once.
    objrt::Ref<Asset> LoadFromBundle(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName,
                                     bool fromStreamingAsset, objrt::Ref<NameList> specificAssets);
    objrt::Ref<Asset> LoadFromBundle(objrt::Ref<AssetKey> assetKey, bool fromStreamingAsset,
                                     objrt::Ref<NameList> specificAssets);
    void UnLoadFromBundle(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName);
    void UnLoadFromBundle(objrt::Ref<AssetKey> assetKey);
    // Unloads every bundle of the table (after each scene load).
    void UnLoadAllAssets(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);

    // The extra theme asset names per theme id, from a table text of name and id.
    void LoadSoundDLCListMapping(objrt::Ref<VantaEngine::TextAsset> dlcSoundList);
    void LoadSoundDLCListText(objrt::Ref<System::String> text);
    // The table text's names by theme id: data rows of a name and a decimal id,
    // rows whose id is 0 or no number skipped, names of one id in row order.
    static objrt::Ref<KeyMap> ParseSoundDLCList(objrt::Ref<System::String> text);
    objrt::Coro LoadGameAssets();
    void UnLoadGameAssets();
    void UnLoadLobbyAssets();
    void UnLoadPayTableAssets();
    void UnLoadAchievementAssets();
};
}

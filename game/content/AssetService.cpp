/*
 * Loads assets from bundles and from the engine's resources, and caches bundle loads by file path
 * plus name. Creating an Asset or AssetGroup hands its download to a task; callers wait on
 * UntilDone and then read the values, which can be missing because the wait also ends after a
 * failure. A successful load keeps its WWW request open, since Unload reaches the bundle through
 * it. AssetService owns the table of Assets, which it empties after a scene load while enabled,
 * and one AssetGroup for the game's assets, whose names come from a fixed list plus a per-theme
 * list parsed from text.
 */
#include "game/content/AssetService.h"

#include "api/AssetBundle.h"
#include "api/Resources.h"
#include "game/base/D.h"
#include "game/base/Task.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/SceneService.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

#include <cstdint>
#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Object;

namespace
{
constexpr const char* kExtension = ".assetbundle";


// The folder with a final "/" unless it is empty or has one.
std::string Folder(const Ref<String>& folder)
{
    std::string path = Utf8(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Builds the folder part of the URL. The file path Theme gives the streaming path plus /Theme/, or
// the cache folder plus Theme/. No slash is put after the cache folder, so the temp path it is
// made from must bring its own.
std::string BundleBase(const Ref<AssetKey>& key, bool fromStreamingAsset)
{
    std::string path = Folder(key->m_filePath);
    if (fromStreamingAsset)
        return Utf8(GameUtility::get_StreamingAssetPath()) + "/" + path;
    return Utf8(Asset::get_CacheFolder()) + path;
}

// A theme id cell as a decimal integer: blanks around it and a sign allowed;
// anything else, or a value out of range, is 0.
int32_t ThemeId(const Ref<String>& cell)
{
    std::string text = Utf8(cell);
    size_t begin = text.find_first_not_of(" \t\r");
    size_t end = text.find_last_not_of(" \t\r");
    // Covers the empty cell as well as one of blanks only; past this point text[0] exists.
    if (begin == std::string::npos)
        return 0;
    text = text.substr(begin, end - begin + 1);
    bool negative = text[0] == '-';
    size_t first = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Rejects a lone sign and more than ten digits. Ten digits reach at most 9999999999, so the
    // sum below cannot overflow 64 bits before the range check. Leading zeros count too:
    // 00000000012 has eleven digits and gives 0.
    if (first == text.size() || text.size() - first > 10)
        return 0;
    int64_t value = 0;
    for (size_t c = first; c < text.size(); ++c)
    {
        if (text[c] < '0' || text[c] > '9')
            return 0;
        value = value * 10 + (text[c] - '0');
    }
    value = negative ? -value : value;
    // The sign is applied in 64 bits before this check, so -2147483648 is accepted while
    // 2147483648 becomes 0.
    return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

void Say(void (*log)(Ref<System::Object>, bool), const std::string& line)
{
    log(String::NewUtf8(line), false);
}
}

void AssetKey::ctor(Ref<String> filePath, Ref<String> fileName)
{
    m_filePath = filePath;
    m_fileName = fileName;
}

Ref<String> AssetKey::GetKey()
{
    // Path and name are joined as given, without the slash that the URL gets. Theme and Theme/ as
    // paths lead to the same URL but to two keys, so load and unload must spell the path alike.
    return String::NewUtf8(Utf8(m_filePath) + Utf8(m_fileName));
}

// Asset

void Asset::ctor(Ref<AssetKey> assetKey, bool fromStreamingAsset, Ref<NameList> specificAssets)
{
    m_extension = String::NewUtf8(kExtension);
    std::string name = Utf8(assetKey->m_fileName);
    // Added only when the name does not contain it already, so intro and intro.assetbundle request
    // the same file.
    if (name.find(kExtension) == std::string::npos)
        name += kExtension;
    Ref<String> url = String::NewUtf8(BundleBase(assetKey, fromStreamingAsset) + name);
    // The constructor only hands the load to a task; the values are ready once m_done is set.
    UlviBase::Task::Create(LoadAssetCoroutine(url, specificAssets));
}

Ref<String> Asset::get_CacheFolder()
{
    return String::NewUtf8("file:///" + Utf8(UlviBase::LocalPath::get_TempPath()));
}

objrt::Coro Asset::Loading()
{
    while (!m_done)
        co_yield nullptr;
}

Ref<VantaEngine::Coroutine> Asset::get_UntilDone()
{
    // Each call starts its own polling task, so several callers can wait independently. Unload
    // clears m_done and the class starts no second load, so wait on a new Asset rather than on an
    // unloaded one.
    return UlviBase::Task::Create(Loading())->get_UntilDone();
}

objrt::Coro Asset::LoadAssetCoroutine(Ref<String> url, Ref<NameList> specificAssets)
{
    m_www = objrt::New<VantaEngine::WWW>(url);
    co_yield m_www;
    Ref<String> error = m_www->get_error();
    if (!error || error->Length() == 0)
    {
        Say(&::D::Log, "Load asset successfully from " + Utf8(url) + "!");
        Ref<VantaEngine::AssetBundle> bundle = m_www->get_assetBundle();
        // A list of names fills m_values and leaves m_value alone; without a list only m_value is
        // set, to the bundle's main asset.
        if (specificAssets)
        {
            m_values = objrt::New<ObjectMap>();
            for (int32_t i = 0; i < specificAssets->get_Count(); ++i)
            {
                Ref<String> name = specificAssets->get_Item(i);
                // A name the bundle lacks is left out of the map, so readers must be ready for an
                // absent key. With a null bundle this happens to each name.
                if (bundle && bundle->Contains(name))
                    m_values->set_Item(name, bundle->Load(name));
                else
                    Say(&::D::Warn, "You are trying to load assets that not in the bundle: " + Utf8(name));
            }
        }
        else
            m_value = bundle ? bundle->get_mainAsset() : nullptr;
        // m_www stays open on success because Unload needs it to get at the bundle.
        m_done = true;
        co_return;
    }
    Say(&::D::Error, "Load asset failed from " + Utf8(url) + "--->" + Utf8(error));
    // A failed load is marked done too; otherwise waiters would keep polling. The coroutine does
    // not suspend again after this, so the cleanup below is finished when they resume.
    m_done = true;
    m_value = nullptr;
    m_www->Dispose();
    m_www = nullptr;
}

void Asset::Unload()
{
    if (m_www)
    {
        // The bundle has to be fetched and unloaded before the request that hands it out is
        // disposed. Passing false leaves objects already loaded from it alive for those who still
        // use them.
        if (Ref<VantaEngine::AssetBundle> bundle = m_www->get_assetBundle())
            bundle->Unload(false);
        m_www->Dispose();
        m_www = nullptr;
    }
    m_value = nullptr;
    if (m_values)
        m_values->Clear();
    m_done = false;
}

// AssetGroup

void AssetGroup::ctor(Ref<AssetKey> assetKey, Ref<NameList> keys, bool initialAsset)
{
    m_extension = String::NewUtf8(kExtension);
    // Unlike in Asset, the extension is appended in all cases, so the file name must come without
    // it: Theme and Theme_0 give a URL ending in Theme/Theme_0.assetbundle.
    Ref<String> url = String::NewUtf8(BundleBase(assetKey, initialAsset) + Utf8(assetKey->m_fileName) + kExtension);
    UlviBase::Task::Create(LoadAssetCoroutine(url, keys));
}

objrt::Coro AssetGroup::Loading()
{
    while (!m_done)
        co_yield nullptr;
}

Ref<VantaEngine::Coroutine> AssetGroup::get_UntilDone()
{
    return UlviBase::Task::Create(Loading())->get_UntilDone();
}

objrt::Coro AssetGroup::LoadAssetCoroutine(Ref<String> url, Ref<NameList> keys)
{
    m_www = objrt::New<VantaEngine::WWW>(url);
    co_yield m_www;
    Ref<String> error = m_www->get_error();
    if (!error || error->Length() == 0)
    {
        Say(&::D::Log, "Load asset successfully from " + Utf8(url) + "!");
        // A managed exception while the bundle is read counts as a failed load: the partly filled
        // map is dropped, the request is closed and the group is still marked done.
        try
        {
            Ref<VantaEngine::AssetBundle> bundle = m_www->get_assetBundle();
            m_assetsMap = objrt::New<ObjectMap>();
            for (int32_t i = 0; i < keys->get_Count(); ++i)
            {
                Ref<String> name = keys->get_Item(i);
                if (bundle->Contains(name))
                    m_assetsMap->set_Item(name, bundle->Load(name));
                else
                    Say(&::D::Log, "You are trying to load assets that not in the bundle: " + Utf8(name));
            }
            // Empties the caller's own list, so pass one that nobody else needs.
            keys->Clear();
        }
        catch (const objrt::ManagedException&)
        {
            m_assetsMap = nullptr;
            m_www->Dispose();
            m_www = nullptr;
        }
    }
    else
    {
        Say(&::D::Error, "Load asset failed from " + Utf8(url) + "!" + Utf8(error));
        m_www->Dispose();
        m_www = nullptr;
    }
    // Reached after success, exception and failed request alike, so waiters on UntilDone are
    // released in each case.
    m_done = true;
}

void AssetGroup::Unload()
{
    if (m_www)
    {
        if (Ref<VantaEngine::AssetBundle> bundle = m_www->get_assetBundle())
            bundle->Unload(false);
        m_www->Dispose();
        m_www = nullptr;
    }
    if (m_assetsMap)
        m_assetsMap->Clear();
    m_done = false;
}

// AssetService

void AssetService::ctor()
{
    CSingleton::ctor();
    m_assetsMap = objrt::New<AssetMap>();
    static const char* const kGameKeys[] = {
        "reel_bg",      "Theme_Atlas",   "background1",     "background2",     "background3",       "MiniGame",
        "Transition",   "header_image",  "tutorial",        "tutorial_addition", "result",          "MiniGame1",
        "Transition1",  "header_image1", "tutorial1",       "tutorial_addition1", "result1",        "FreeSpin_01",
        "FreeSpin_02",  "FreeSpin_03",   "FreeSpin_04",     "FreeSpin_05",     "FreeSpin_Strike",   "Intro",
        "Wheels_Stop",  "Win_Big",       "Win_Medium",      "Win_Small",       "winanimation",      "winanimation_FX",
        "Reel_Animation", "Reel_AnimationFX"};
    // These names are tried in the game bundle whatever the theme; AssetGroup only logs the ones
    // it does not find.
    m_gameKeys = objrt::New<NameList>();
    for (const char* key : kGameKeys)
        m_gameKeys->Add(String::NewUtf8(key));
}

void AssetService::Awake()
{
    // The methods that clear the lobby and paytable maps do not test for null and rely on Awake
    // having run. m_achievementAsset is not created here, so its unload method does test.
    m_lobbyAssets = objrt::New<LobbyMap>();
    m_gameAssets = objrt::New<ObjectMap>();
    m_paytableAssets = objrt::New<ObjectMap>();
}

void AssetService::OnEnable()
{
    // The delegate is made once and kept, so OnDisable removes the same object that was added, and
    // enabling again creates no second one.
    if (!m_unloadAllHandler)
        m_unloadAllHandler = objrt::NewDelegate<UlviAction>(Ref<AssetService>(this), &AssetService::UnLoadAllAssets);
    SceneService::add_OnPostSceneLoaded(m_unloadAllHandler);
}

void AssetService::OnDisable()
{
    if (m_unloadAllHandler)
        SceneService::remove_OnPostSceneLoaded(m_unloadAllHandler);
}

Ref<Object> AssetService::LoadFromResource(Ref<String> filePath, Ref<String> fileName)
{
    // Achievement and general_poster become Achievement/general_poster; an empty path leaves just
    // the name.
    return VantaEngine::Resources::Load(String::NewUtf8(Folder(filePath) + Utf8(fileName)),
                                        objrt::TypeOf<Object>());
}

Ref<VantaEngine::Texture> AssetService::GetAchievementGeneralTheme()
{
    return LoadFromResource(String::NewUtf8("Achievement"), String::NewUtf8("general_poster"))
        .As<VantaEngine::Texture>();
}

void AssetService::UnloadUnusedAssetsFromResource()
{
    VantaEngine::Resources::UnloadUnusedAssets();
    objrt::gc::Collect();
    objrt::gc::RunPendingFinalizers();
    objrt::gc::Collect();
}

Ref<Asset> AssetService::LoadFromBundle(Ref<String> filePath, Ref<String> fileName, bool fromStreamingAsset,
                                        Ref<NameList> specificAssets)
{
    return LoadFromBundle(objrt::New<AssetKey>(filePath, fileName), fromStreamingAsset, specificAssets);
}

Ref<Asset> AssetService::LoadFromBundle(Ref<AssetKey> assetKey, bool fromStreamingAsset, Ref<NameList> specificAssets)
{
    Ref<String> key = assetKey->GetKey();
    Ref<Asset> asset;
    // The first request for a key decides the result: a later call gets the same Asset even if it
    // passes another source or list of names, and it may still be loading. A failed Asset also
    // stays until it is unloaded, so calling again does not retry.
    if (m_assetsMap->TryGetValue(key, asset))
        return asset;
    asset = objrt::New<Asset>(assetKey, fromStreamingAsset, specificAssets);
    m_assetsMap->Add(key, asset);
    return asset;
}

void AssetService::UnLoadFromBundle(Ref<String> filePath, Ref<String> fileName)
{
    UnLoadFromBundle(objrt::New<AssetKey>(filePath, fileName));
}

void AssetService::UnLoadFromBundle(Ref<AssetKey> assetKey)
{
    Ref<String> key = assetKey->GetKey();
    Ref<Asset> asset;
    if (!m_assetsMap->TryGetValue(key, asset))
    {
        Say(&::D::Warn, "You try unload an asset that doesn't exist or has been unloaded already!");
        return;
    }
    // There is no count of users: one unload empties the Asset for everyone who got it from
    // LoadFromBundle.
    asset->Unload();
    m_assetsMap->Remove(key);
}

// The unnamed argument only fits the method to the delegate type of the scene event and is
// ignored.
void AssetService::UnLoadAllAssets(Ref<objrt::Array<Ref<System::Object>>>)
{
    // Entries are removed while the keys are walked by index, which relies on this list not
    // shrinking along with the table.
    Ref<NameList> keys = m_assetsMap->get_Keys();
    for (int32_t i = 0; i < keys->get_Count(); ++i)
    {
        Ref<String> key = keys->get_Item(i);
        m_assetsMap->get_Item(key)->Unload();
        m_assetsMap->Remove(key);
    }
}

void AssetService::LoadSoundDLCListMapping(Ref<VantaEngine::TextAsset> dlcSoundList)
{
    LoadSoundDLCListText(dlcSoundList ? dlcSoundList->get_text() : nullptr);
}

void AssetService::LoadSoundDLCListText(Ref<String> text)
{
    // Replaces the previous mapping instead of merging into it; a null text leaves an empty map.
    m_gameSpecificKeyMap = ParseSoundDLCList(text);
}

// Groups asset names by theme id, with the name in column 0 and the id in column 1. Rows (ding, 7)
// and (dong, 7) give id 7 the list ding, dong, in row order and with duplicates kept.
Ref<AssetService::KeyMap> AssetService::ParseSoundDLCList(Ref<String> text)
{
    Ref<KeyMap> map = objrt::New<KeyMap>();
    if (!text)
        return map;
    Ref<VantaExtensions::GeneralExtensions::Table> rows = VantaExtensions::GeneralExtensions::Parse(text);
    // Row 0 is skipped and never read as data; a null parse result ends the loop at once.
    for (int32_t i = 1; rows && i < rows->get_Count(); ++i)
    {
        Ref<VantaExtensions::GeneralExtensions::Row> row = rows->get_Item(i);
        if (!row || row->get_Count() < 2)
            continue;
        const int32_t id = ThemeId(row->get_Item(1));
        // ThemeId also returns 0 for blank or malformed cells, so those rows are dropped here.
        if (id == 0)
            continue;
        Ref<NameList> names;
        if (!map->TryGetValue(id, names))
        {
            names = objrt::New<NameList>();
            // The map and the local variable refer to the same list, so the name added below, and
            // those of later rows, land in the map's entry.
            map->Add(id, names);
        }
        names->Add(row->get_Item(0));
    }
    return map;
}

objrt::Coro AssetService::LoadGameAssets()
{
    const int32_t themeId = 0;
    // A fresh copy, because AssetGroup clears the list it is given after reading the bundle;
    // passing m_gameKeys itself would leave no names for the next load.
    Ref<NameList> keys = objrt::New<NameList>();
    for (int32_t i = 0; i < m_gameKeys->get_Count(); ++i)
        keys->Add(m_gameKeys->get_Item(i));
    Ref<NameList> extra;
    if (m_gameSpecificKeyMap && m_gameSpecificKeyMap->TryGetValue(themeId, extra))
        for (int32_t i = 0; i < extra->get_Count(); ++i)
            keys->Add(extra->get_Item(i));
    Ref<AssetKey> key = objrt::New<AssetKey>(String::NewUtf8("Theme"), String::NewUtf8("Theme_" + std::to_string(themeId)));
    m_gameGroup = objrt::New<AssetGroup>(key, keys, false);
    // The wait ends after a failed load too, so the finish message below does not prove that the
    // assets are there.
    co_yield m_gameGroup->get_UntilDone();
    m_gameAssets = m_gameGroup->get_Values();
    ::D::Log(String::NewUtf8("Finish loading game assets"), false);
}

void AssetService::UnLoadGameAssets()
{
    if (m_gameGroup)
        m_gameGroup->Unload();
    m_gameGroup = nullptr;
    ::D::Log(String::NewUtf8("Finish unloading game assets"), false);
}

void AssetService::UnLoadLobbyAssets()
{
    // Drops only the map's references; no bundle is unloaded here.
    m_lobbyAssets->Clear();
    ::D::Log(String::NewUtf8("Finish unloading lobby assets"), false);
}

void AssetService::UnLoadPayTableAssets()
{
    m_paytableAssets->Clear();
    ::D::Log(String::NewUtf8("Finish unloading paytable assets"), false);
}

void AssetService::UnLoadAchievementAssets()
{
    if (!m_achievementAsset)
        return;
    m_achievementAsset->Clear();
    ::D::Log(String::NewUtf8("Finish unloading achievement assets"), false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AssetKey, "", "AssetKey")
{
    using T = game::AssetKey;
    c.Field("m_filePath", &T::m_filePath, Private);
    c.Field("m_fileName", &T::m_fileName, Private);
    c.Ctor(&T::ctor);
    c.Property("FilePath", &T::get_FilePath, nullptr, Public);
    c.Property("FileName", &T::get_FileName, nullptr, Public);
    c.Method("GetKey", &T::GetKey, Public);
}

OBJRT_REGISTER(game::Asset, "", "Asset")
{
    using T = game::Asset;
    c.Field("m_values", &T::m_values, Private);
    c.Field("m_value", &T::m_value, Private);
    c.Field("m_done", &T::m_done, Private);
    c.Field("m_extension", &T::m_extension, Private);
    c.Field("m_www", &T::m_www, Private);
    c.Ctor(&T::ctor);
    c.Property("Value", &T::get_Value, nullptr, Public);
    c.Property("Values", &T::get_Values, nullptr, Public);
    c.Property("UntilDone", &T::get_UntilDone, nullptr, Public);
    c.Property("CacheFolder", &T::get_CacheFolder, nullptr, Public);
    c.Method("Unload", &T::Unload, Public);
    c.Method("Loading", &T::Loading, Private);
    c.Method("LoadAssetCoroutine", &T::LoadAssetCoroutine, Private);
}

OBJRT_REGISTER(game::AssetGroup, "", "AssetGroup")
{
    using T = game::AssetGroup;
    c.Field("m_assetsMap", &T::m_assetsMap, Private);
    c.Field("m_done", &T::m_done, Private);
    c.Field("m_extension", &T::m_extension, Private);
    c.Field("m_www", &T::m_www, Private);
    c.Ctor(&T::ctor);
    c.Property("Values", &T::get_Values, nullptr, Public);
    c.Property("UntilDone", &T::get_UntilDone, nullptr, Public);
    c.Property("CacheFolder", &T::get_CacheFolder, nullptr, Public);
    c.Method("Unload", &T::Unload, Public);
    c.Method("Loading", &T::Loading, Private);
    c.Method("LoadAssetCoroutine", &T::LoadAssetCoroutine, Private);
}

OBJRT_REGISTER(game::AssetService, "", "AssetService")
{
    using T = game::AssetService;
    using objrt::Ref;
    using S = Ref<System::String>;
    using L = Ref<game::NameList>;
    c.Field("m_assetsMap", &T::m_assetsMap, Private);
    c.Field("m_gameKeys", &T::m_gameKeys, Private);
    c.Field("m_gameSpecificKeyMap", &T::m_gameSpecificKeyMap, Private);
    c.Field("m_gameGroup", &T::m_gameGroup, Private);
    c.Field("<LobbyAssets>k__BackingField", &T::m_lobbyAssets, Private);
    c.Field("<GameAssets>k__BackingField", &T::m_gameAssets, Private);
    c.Field("<PaytableAssets>k__BackingField", &T::m_paytableAssets, Private);
    c.Field("<AchievementAsset>k__BackingField", &T::m_achievementAsset, Private);
    c.Field("m_unloadAllHandler", &T::m_unloadAllHandler, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Property("LobbyAssets", &T::get_LobbyAssets, &T::set_LobbyAssets, Public);
    c.Property("GameAssets", &T::get_GameAssets, &T::set_GameAssets, Public);
    c.Property("PaytableAssets", &T::get_PaytableAssets, &T::set_PaytableAssets, Public);
    c.Property("AchievementAsset", &T::get_AchievementAsset, &T::set_AchievementAsset, Public);
    c.Method("LoadFromResource", &T::LoadFromResource, Public);
    c.Method("GetAchievementGeneralTheme", &T::GetAchievementGeneralTheme, Public);
    c.Method("UnloadUnusedAssetsFromResource", &T::UnloadUnusedAssetsFromResource, Public);
    // Both overloads need their signature spelled out, since the member name alone would be
    // ambiguous.
    c.Method<Ref<game::Asset>(S, S, bool, L)>("LoadFromBundle", &T::LoadFromBundle, Public);
    c.Method<Ref<game::Asset>(Ref<game::AssetKey>, bool, L)>("LoadFromBundle", &T::LoadFromBundle, Public);
    c.Method<void(S, S)>("UnLoadFromBundle", &T::UnLoadFromBundle, Public);
    c.Method<void(Ref<game::AssetKey>)>("UnLoadFromBundle", &T::UnLoadFromBundle, Public);
    c.Method("UnLoadAllAssets", &T::UnLoadAllAssets, Public);
    // LoadSoundDLCListText and ParseSoundDLCList are not registered, so they are reached from C++
    // only.
    c.Method("LoadSoundDLCListMapping", &T::LoadSoundDLCListMapping, Public);
    c.Method("LoadGameAssets", &T::LoadGameAssets, Public);
    c.Method("UnLoadGameAssets", &T::UnLoadGameAssets, Public);
    c.Method("UnLoadLobbyAssets", &T::UnLoadLobbyAssets, Public);
    c.Method("UnLoadPayTableAssets", &T::UnLoadPayTableAssets, Public);
    c.Method("UnLoadAchievementAssets", &T::UnLoadAchievementAssets, Public);
}

/*
 * Resolves localized text, fonts and atlases for the game and keeps a table of localization
 * versions per language. Text getters end in GetLocalizedText, which asks SqlText, while label
 * setters build a key from a pattern and an id and hand it on to the label helpers. Languages with
 * a font bundle are shown by hanging a replacement font on the two shared generic fonts, so labels
 * keep their font reference. LoadLocalization has to run before LoadLanguageBundleFromDisk can
 * serve Russian, Spanish or Italian, because it fills the font map read there. The version table
 * is stored as encrypted JSON.
 */
#include "game/content/LocalizationService.h"
#include "plat/files.h"

#include "api/Resources.h"
#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/Json.h"
#include "game/base/ManagedText.h"
#include "game/base/Records.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/AssetService.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/online/GameStatus.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <filesystem>
#include <fstream>
#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
Ref<String> S(const std::string& text)
{
    return String::NewUtf8(text);
}

// The language font bundles: the prefab suffix and the folder below the streamed assets.
bool FontBundleOf(Language language, const char*& suffix, const char*& folder)
{
    switch (language)
    {
    case Language::JAPANESE: suffix = "_JP_Prefab"; folder = "/Fonts/Japanese"; return true;
    case Language::FRENCH: suffix = "_FR_Prefab"; folder = "/Fonts/French"; return true;
    case Language::PORTUGUESE: suffix = "_PR_Prefab"; folder = "/Fonts/Portuguese"; return true;
    case Language::SPANISH: suffix = "_ES_Prefab"; folder = "/Fonts/Spanish"; return true;
    // Both out parameters stay as the caller set them, so they may be read only after a true
    // result. LoadFont takes false as the sign to go back to the built-in generic fonts.
    default: return false;
    }
}

// Gives null both for an object that is no GameObject, or is no longer alive, and for a GameObject
// without a UIFont component, so callers need a single check on the result.
Ref<UIFont> FontOf(const Ref<VE::Object>& object)
{
    Ref<VE::GameObject> go = object.As<VE::GameObject>();
    return Alive(go) ? go->GetComponent<UIFont>() : nullptr;
}

std::string VersionFilePath()
{
    // The file name is appended without a separator, so the data path has to end with one:
    // "/data/" gives "/data/localizationVer.sss". Loading and saving both take the path from here
    // and therefore agree on it.
    return objrt::ToUtf8(UlviBase::LocalPath::get_DataPath()) + "localizationVer.sss";
}
}

void LocalizationService::ctor()
{
    UlviBase::CSingleton::ctor();
    // Despite its name this is a plain list of atlas names, not a map. LoadLanguageBundleFromDisk
    // turns each name into a bundle key and later looks the same four up by literal, so a name
    // changed here has to change there as well.
    m_languageAtlasMap = objrt::New<Names>();
    for (const char* name : {"Common_Atlas_4", "GameScene", "Lobby", "LocalizeText"})
        m_languageAtlasMap->Add(S(name));
    m_languageFontMap = objrt::New<FontMap>();
    // The table starts empty rather than null, so saving can walk it even when no version file was
    // ever read.
    m_localizationVersionInfo = objrt::New<VersionMap>();
}

// Fills the generic font slots from the fonts that are loaded at the moment. A slot that already
// holds a living font is left alone, and with no fonts around both slots stay as they are, so a
// later call can try again.
void LocalizationService::FindGenericFonts()
{
    if (Alive(m_generic_berlin_regular) && Alive(m_generic_berlin_demibold))
        return;
    objrt::Ref<objrt::Array<objrt::Ref<UIFont>>> fonts = VE::Object::FindObjectsOfType<UIFont>();
    if (!fonts || fonts->Length() == 0)
        return;
    // The first font found stands in for either name that does not turn up. With the fonts "Other"
    // and "GenericDemibold", regular becomes "Other" and demibold becomes "GenericDemibold".
    objrt::Ref<UIFont> regular = (*fonts)[0];
    objrt::Ref<UIFont> demibold = (*fonts)[0];
    for (int32_t i = 0; i < fonts->Length(); ++i)
    {
        objrt::Ref<UIFont> font = (*fonts)[i];
        const std::u16string_view name = font->get_gameObject()->get_name()->View();
        if (name == u"GenericRegular")
            regular = font;
        else if (name == u"GenericDemibold")
            demibold = font;
    }
    // Each slot is tested on its own, because the early return above is taken only when both are
    // alive. One living font must not be overwritten just because its partner is gone.
    if (!Alive(m_generic_berlin_regular))
        m_generic_berlin_regular = regular;
    if (!Alive(m_generic_berlin_demibold))
        m_generic_berlin_demibold = demibold;
}

// Loads a prefab through AssetService and takes its UIFont. A failure is logged with folder and
// path and comes back as null, which lets the callers keep the font they already have.
Ref<UIFont> LocalizationService::GetFontFromPath(Ref<String> folder, Ref<String> path)
{
    Ref<UIFont> font = FontOf(UlviBase::Service::Get<AssetService>()->LoadFromResource(folder, path));
    if (!Alive(font))
    {
        D::Error(S("Font is not loaded from : " + game_text::Utf8(folder) + "/" + game_text::Utf8(path)), false);
        return nullptr;
    }
    return font;
}

// Works like GetFontFromPath for atlases, but a missing prefab or component gives null without a
// log entry.
Ref<UIAtlas> LocalizationService::GetAtlasFromPath(Ref<String> folder, Ref<String> path)
{
    Ref<VE::GameObject> go = UlviBase::Service::Get<AssetService>()->LoadFromResource(folder, path).As<VE::GameObject>();
    return Alive(go) ? go->GetComponent<UIAtlas>() : nullptr;
}

void LocalizationService::LoadFontsFromDisk()
{
    // The bold font doubles as the mark that loading is done. While it is not alive, every call
    // goes through the whole load again, including the generic fonts.
    if (Alive(m_berlin_Bold))
        return;
    Ref<String> bold = S(FontManager::BERLIN_BOLD);
    Ref<String> white = S(FontManager::BERLIN_REGULAR_WHITE);
    // These two fields take the result directly, so a failed load leaves null in them. The generic
    // fonts below are assigned only when their load succeeded.
    m_berlin_Bold = GetFontFromPath(FontManager::GetRootFontPath(bold), bold);
    m_berlin_RegularWhite = GetFontFromPath(FontManager::GetRootFontPath(white), white);
    Ref<String> generic = FontManager::GetGenericFontPath(String::Empty());
    // A bundle without the generic font prefabs keeps the fonts the labels found.
    if (Ref<UIFont> regular = GetFontFromPath(generic, S(std::string(FontManager::Berlin_Sans_Regular) + "_EN_Prefab")))
        m_generic_berlin_regular = regular;
    if (Ref<UIFont> demibold = GetFontFromPath(generic, S(std::string(FontManager::Berlin_Sans_Demi_Bold) + "_EN_Prefab")))
        m_generic_berlin_demibold = demibold;
}

// Switches the generic fonts to the given language. Without a font bundle for it, the work is done
// at once from the built-in prefabs. Otherwise the coroutine loads the bundle, waits for it and
// sets its fonts as replacements on the existing generic fonts, which must be alive by then to be
// changed.
objrt::Coro LocalizationService::LoadFont(Language language)
{
    const char* suffix = nullptr;
    const char* folder = nullptr;
    if (!FontBundleOf(language, suffix, folder))
    {
        // The replacements are cleared before the slots are reassigned below. In the other order
        // the clearing would reach the newly loaded fonts, and labels still holding the old ones
        // would keep the look of the previous language.
        if (Alive(m_generic_berlin_regular))
            m_generic_berlin_regular->set_replacement(nullptr);
        if (Alive(m_generic_berlin_demibold))
            m_generic_berlin_demibold->set_replacement(nullptr);
        Ref<String> generic = FontManager::GetGenericFontPath(String::Empty());
        if (Ref<UIFont> regular =
                GetFontFromPath(generic, S(std::string(FontManager::Berlin_Sans_Regular) + "_EN_Prefab")))
            m_generic_berlin_regular = regular;
        if (Ref<UIFont> demibold =
                GetFontFromPath(generic, S(std::string(FontManager::Berlin_Sans_Demi_Bold) + "_EN_Prefab")))
            m_generic_berlin_demibold = demibold;
        co_return;
    }
    // For French this gives the streaming asset path followed by "/Fonts/French", and the font
    // names become the two Berlin Sans names with "_FR_Prefab" appended. The same url and the
    // version 0 have to be used for loading, fetching and unloading, since they identify the
    // bundle to the manager.
    Ref<String> url = S(game_text::Utf8(GameUtility::get_StreamingAssetPath()) + folder);
    const std::string regularName = std::string(FontManager::Berlin_Sans_Regular) + suffix;
    const std::string demiboldName = std::string(FontManager::Berlin_Sans_Demi_Bold) + suffix;
    Ref<UlviBase::Task> load = VantaExtensions::CoroutineExtensions::StartTask(
        Ref<LocalizationService>(this), AssetBundleManager::LoadAssetBundle(url, 0));
    // The bundle is asked for only after this wait, as the load runs as a task of its own.
    co_yield load->get_UntilDone();
    Ref<VE::AssetBundle> bundle = AssetBundleManager::getAssetBundle(url, 0);
    // A bundle that did not load changes nothing: labels keep their look.
    if (!Alive(bundle))
        co_return;
    // Both fonts are taken out before the bundle is unloaded. The Alive checks come after the
    // unload, so a font that is not usable by then is not set as a replacement.
    Ref<UIFont> regular = FontOf(bundle->Load(S(regularName)));
    Ref<UIFont> demibold = FontOf(bundle->Load(S(demiboldName)));
    AssetBundleManager::Unload(url, 0, false);
    // Each weight is handled separately: if the bundle holds only the regular font, that one is
    // replaced and demibold keeps whatever replacement it had.
    if (Alive(regular) && Alive(m_generic_berlin_regular))
        m_generic_berlin_regular->set_replacement(regular);
    if (Alive(demibold) && Alive(m_generic_berlin_demibold))
        m_generic_berlin_demibold->set_replacement(demibold);
}

// Starts LoadFont as a task on this service and does not wait for it, so the fonts may still be
// the old ones when this returns. A caller that needs the finished state has to run LoadFont
// itself and wait.
void LocalizationService::UpdateFontToLanguageSetting(Language language)
{
    VantaExtensions::CoroutineExtensions::StartTask(Ref<LocalizationService>(this), LoadFont(language));
}

// Turns the encrypted bytes into a new version table. Anything unacceptable throws, and because
// the result is built separately, the caller's current table is untouched until the whole file has
// been accepted.
Ref<LocalizationService::VersionMap> LocalizationService::ReadVersions(std::string_view bytes)
{
    if (bytes.size() > kMaxVersionFileBytes)
        objrt::ThrowFormat("The localization version file is too large.");
    Ref<String> plain = VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(std::string(bytes)));
    Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(plain).As<UlviBase::Dict>();
    if (!dict)
        objrt::ThrowFormat("The localization version file holds no JSON object.");
    Ref<VersionMap> versions = objrt::New<VersionMap>();
    for (auto entry : *dict)
    {
        Ref<String> text = entry.value.As<String>();
        // Scalars that are not strings are turned into text, so a version written as the JSON
        // number 7 is stored as "7" and can match the text comparison in
        // LocalizationVersionHasChanged. Null, nested objects and lists stay without text and
        // throw below.
        if (!text && entry.value && !entry.value.As<UlviBase::Dict>() && !entry.value.As<System::Collections::IList>())
            text = objrt::fmt::ToString(entry.value);
        if (!text)
            objrt::ThrowFormat("A localization version is no text.");
        versions->set_Item(entry.key, text);
    }
    return versions;
}

void LocalizationService::LoadLocalizationVersionFromDisk()
{
    std::string path = VersionFilePath();
    std::error_code ec;
    // A missing file is a normal state, not an error: the table keeps its present content, and
    // languages without an entry count as changed.
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    // The size is checked before reading, so that an oversized file is never pulled into memory.
    // The error code is looked at after the call has set it, which makes a file whose size cannot
    // be read fail in the same way.
    if (std::filesystem::file_size(path, ec) > kMaxVersionFileBytes || ec)
        objrt::ThrowFormat("The localization version file is too large.");
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The member is assigned only when ReadVersions returns. If it throws, the table from before
    // stays in place.
    m_localizationVersionInfo = ReadVersions(bytes);
}

// Writes the table in the form ReadVersions expects: a JSON object of language to version text,
// serialized first and encrypted second. Problems with the write are reported rather than thrown,
// so a caller cannot tell from the return that saving failed.
void LocalizationService::SaveLocalizationVersionToDisk()
{
    std::string folder = objrt::ToUtf8(UlviBase::LocalPath::get_DataPath());
    std::error_code ec;
    // The error code is not examined here. If the folder is missing afterwards, this shows as a
    // failure of the file write below.
    std::filesystem::create_directories(folder, ec);
    Ref<UlviBase::Dict> dict = objrt::New<UlviBase::Dict>();
    for (auto entry : *m_localizationVersionInfo)
        dict->set_Item(entry.key, entry.value.As<System::Object>());
    Ref<String> text = VantaExtensions::EncryptionExtensions::Encrypt(UlviBase::Json::Serialize(dict.As<System::Object>()));
    // Written whole: a crash in the middle leaves the old table.
    std::string failure;
    if (!plat::ReplaceFile(VersionFilePath(), objrt::ToUtf8(text), failure))
        plat::ReportWriteError(failure);
}

// Builds the name of a prefab inside a language bundle: "Lobby" with "SIMPLIFIEDCHINESE" gives
// "Lobby_SC_Prefab". The language has to match in upper case exactly, and any other name gives an
// empty string, not the plain asset key.
Ref<String> LocalizationService::GetAssetKeyForLanguage(Ref<String> assetKey, Ref<String> language)
{
    std::string name = game_text::Utf8(language);
    // This table is separate from the one in FontBundleOf. Spanish is "SP" here and "ES" there, so
    // the suffixes cannot be shared between the two kinds of bundle.
    static constexpr std::pair<const char*, const char*> kSuffixes[] = {{"TRADITIONALCHINESE", "TC_Prefab"},
                                                                        {"SIMPLIFIEDCHINESE", "SC_Prefab"},
                                                                        {"RUSSIAN", "RU_Prefab"},
                                                                        {"SPANISH", "SP_Prefab"},
                                                                        {"ITALIAN", "IT_Prefab"}};
    for (const auto& [known, suffix] : kSuffixes)
        if (name == known)
            return S(game_text::Utf8(assetKey) + "_" + suffix);
    return String::Empty();
}

// The common way to read a text by key. The game object is passed through to SqlText unchanged.
Ref<String> LocalizationService::GetLocalizedText(Ref<String> enumKey, Ref<VE::GameObject> gameObjRef)
{
    return UlviBase::Service::Get<SqlText>()->LoadSqlText(enumKey, gameObjRef);
}

Ref<String> LocalizationService::GetLocalizedTextOr(const char* key, const char* english,
                                                   Ref<VE::GameObject> gameObjRef)
{
    Ref<String> text = GetLocalizedText(S(key), gameObjRef);
    // A result equal to the key counts as not translated, just like null or empty text. For the
    // key "ARENA_TEXT", getting "ARENA_TEXT" back leads to the English wording.
    if (!text || text->View().empty() || objrt::ToUtf8(text) == key)
        return S(english);
    return text;
}

Ref<String> LocalizationService::GetLocalizedFeatureLockTitle(Ref<VE::GameObject> gameObjRef)
{
    return GetLocalizedText(S(LocalizationConstant::FEATURE_LOCKED_TITLE), gameObjRef);
}

void LocalizationService::LoadLocalization()
{
    // The version table comes first and may throw on a file that is too large or malformed. In
    // that case neither the font map nor the fonts are set up by this call.
    LoadLocalizationVersionFromDisk();
    for (const char* language : {"TRADITIONALCHINESE", "SIMPLIFIEDCHINESE", "RUSSIAN", "SPANISH", "ITALIAN"})
    {
        // Every language gets a list of its own, with the one font name that
        // LoadLanguageBundleFromDisk turns into a key such as "UniversalFont_RU_Prefab".
        Ref<Names> fonts = objrt::New<Names>();
        fonts->Add(S("UniversalFont"));
        m_languageFontMap->Add(S(language), fonts);
    }
    LoadFontsFromDisk();
}

// Answers true whenever equality cannot be shown: for a null language, a missing table, a missing
// entry or an empty slot. The comparison is on text, so with the target version 12 a stored "12"
// is unchanged, while "012" counts as changed.
bool LocalizationService::LocalizationVersionHasChanged(Ref<String> language)
{
    Ref<String> stored;
    if (!language || !m_localizationVersionInfo || !m_localizationVersionInfo->TryGetValue(language, stored))
        return true;
    return !stored || stored->View() != S(std::to_string(GameStatus::get_TargetLocalizationVersion()))->View();
}

// Looks for a file such as "Localization/RUSSIAN.assetbundle" below the temp path, which must end
// with a separator because the folder name is appended directly. File system errors are swallowed
// into the code and read as false.
bool LocalizationService::CheckIfLanguageBundleExists(Ref<String> language)
{
    std::filesystem::path folder = game_text::Utf8(UlviBase::LocalPath::get_TempPath()) + "Localization";
    std::error_code ec;
    if (!language || !std::filesystem::is_directory(folder, ec))
        return false;
    return std::filesystem::is_regular_file(folder / (game_text::Utf8(language) + ".assetbundle"), ec);
}

// Loads the bundle of one language and refreshes the four atlas references. The two Chinese
// languages bring atlases, the others only fonts registered by LoadLocalization. A null or
// unregistered language throws KeyNotFoundException before anything is loaded, so the present
// atlas references survive that case.
objrt::Coro LocalizationService::LoadLanguageBundleFromDisk(Ref<String> language)
{
    const std::string name = language ? game_text::Utf8(language) : std::string();
    const bool needAtlas = name == "SIMPLIFIEDCHINESE" || name == "TRADITIONALCHINESE";
    Ref<NameList> keys = objrt::New<NameList>();
    Ref<Names> names = m_languageAtlasMap;
    if (!needAtlas)
    {
        names = nullptr;
        if (!language || !m_languageFontMap->TryGetValue(language, names) || !names)
            objrt::ThrowOf<System::Collections::Generic::KeyNotFoundException>(
                "The language has no registered bundle.");
    }
    // The keys are built in the same way as in GetAtlasFromAsset. That match is what lets the
    // loaded values be found again after the wait.
    for (int32_t i = 0; i < names->get_Count(); ++i)
        keys->Add(GetAssetKeyForLanguage(names->get_Item(i), language));
    Ref<String> folder = S("Localization");
    Ref<AssetService> assets = UlviBase::Service::Get<AssetService>();
    Ref<Asset> asset = assets->LoadFromBundle(folder, language, false, keys);
    co_yield asset->get_UntilDone();
    if (needAtlas)
    {
        // The values are read only after the wait above and before the bundle is released at the
        // end. An atlas missing from the bundle sets its reference to null instead of keeping the
        // one of the previous language.
        m_lobbyScene_AtlasRef = GetAtlasFromAsset(asset, S("Lobby"), language);
        m_gameScene_AtlasRef = GetAtlasFromAsset(asset, S("GameScene"), language);
        m_common4AtlasRef = GetAtlasFromAsset(asset, S("Common_Atlas_4"), language);
        m_localizationText_AtlasRef = GetAtlasFromAsset(asset, S("LocalizeText"), language);
    }
    else
    {
        // Languages without atlases clear the references, so that Chinese atlases do not remain in
        // use after a change to Russian, for example.
        m_lobbyScene_AtlasRef = nullptr;
        m_gameScene_AtlasRef = nullptr;
        m_common4AtlasRef = nullptr;
        m_localizationText_AtlasRef = nullptr;
    }
    assets->UnLoadFromBundle(folder, language);
}

namespace
{
// Shared lookup for atlases and fonts. A null asset, an asset without values, a null or unknown
// key and a value that is no GameObject all end in null.
Ref<VE::GameObject> BundleObject(const Ref<Asset>& asset, const Ref<String>& key)
{
    Ref<VE::Object> found;
    if (!asset || !asset->get_Values() || !key || !asset->get_Values()->TryGetValue(key, found))
        return nullptr;
    return found.As<VE::GameObject>();
}
}

Ref<UIAtlas> LocalizationService::GetAtlasFromAsset(Ref<Asset> asset, Ref<String> key, Ref<String> language)
{
    Ref<VE::GameObject> go = BundleObject(asset, GetAssetKeyForLanguage(key, language));
    return Alive(go) ? go->GetComponent<UIAtlas>() : nullptr;
}

Ref<UIFont> LocalizationService::GetFontFromAsset(Ref<Asset> asset, Ref<String> key, Ref<String> language)
{
    Ref<VE::GameObject> go = BundleObject(asset, GetAssetKeyForLanguage(key, language));
    return Alive(go) ? go->GetComponent<UIFont>() : nullptr;
}

// Fills the name of the feature into the tutorial lock text. Only the four features below have a
// name here, and any other one is filled in as an empty string.
Ref<String> LocalizationService::GetLocalizedTutorialLockDescription(FEATURE_TYPE featureType,
                                                                     Ref<VE::GameObject> gameObjRef)
{
    const char* key = nullptr;
    switch (featureType)
    {
    case FEATURE_TYPE::VILLAGE: key = LocalizationConstant::TOWN_TEXT; break;
    case FEATURE_TYPE::ACHIEVEMENT: key = LocalizationConstant::ACHIEVEMENT_TEXT; break;
    case FEATURE_TYPE::SOCIAL: key = LocalizationConstant::SOCIAL_TEXT; break;
    case FEATURE_TYPE::INBOX: key = LocalizationConstant::INBOX_TEXT; break;
    default: break;
    }
    Ref<String> name = key ? GetLocalizedText(S(key), gameObjRef) : String::Empty();
    Ref<String> text = GetLocalizedText(S(LocalizationConstant::FEATURE_LOCKED_TUTORIAL_DESC), gameObjRef);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = name ? name : String::Empty();
    Ref<String> filled;
    // When formatting fails, the raw text is returned with its placeholders, so the player sees an
    // imperfect sentence rather than nothing. The other description getters with arguments do the
    // same.
    return text && TryFormat(text, filled, args) ? filled : text;
}

Ref<String> LocalizationService::GetLocalizedFeatureLockDescription(FEATURE_TYPE featureType,
                                                                    Ref<VE::GameObject> gameObjRef)
{
    // The features of the name table with their unlock levels. The vortex door is
    // named with the level the home screen's dial opens it at, so that its notice
    // never reads level 0.
    Ref<String> name = GetLocalizedNewFeatureTypeText(featureType, gameObjRef);
    // A feature without a case below keeps level 0 in its text, so a feature added to the name
    // table also needs a case here.
    int32_t level = 0;
    switch (featureType)
    {
    case FEATURE_TYPE::ARENA: level = GameUtility::GetUnlockArenaLevel(); break;
    case FEATURE_TYPE::VORTEX:
        // The name table has no entry for VORTEX and gave an empty string above, so the name is
        // fetched here.
        name = GetLocalizedText(S(LocalizationConstant::VORTEX_TEXT), gameObjRef);
        level = GameConstant::VORTEX_UNLOCK_LEVEL;
        break;
    case FEATURE_TYPE::VORTEX_EASY:
    case FEATURE_TYPE::VORTEX_NORMAL:
    case FEATURE_TYPE::VORTEX_HARD:
    case FEATURE_TYPE::VORTEX_EXTREME:
    case FEATURE_TYPE::VORTEX_HELL:
    case FEATURE_TYPE::VORTEX_GODLIKE:
        // The evolve level is chosen by the distance from VORTEX_EASY. With the registered values,
        // VORTEX_HARD is 12 - 10 = 2 and VORTEX_GODLIKE is 15 - 10 = 5. The six values must
        // therefore stay consecutive and in the same order as VortexType.
        level = GameUtility::GetUnlockVortexEvolveLevel(static_cast<VortexType>(
            static_cast<int32_t>(featureType) - static_cast<int32_t>(FEATURE_TYPE::VORTEX_EASY)));
        break;
    case FEATURE_TYPE::SKILL: level = GameUtility::GetUnlockSkillLevel(); break;
    case FEATURE_TYPE::GOLD_CONVERTER: level = GameUtility::GetUnlockGoldConverterLevel(); break;
    case FEATURE_TYPE::MERCHANT: level = GameUtility::GetUnlockMerchantLevel(); break;
    case FEATURE_TYPE::BLACKSMITH: level = GameUtility::GetUnlockBlacksmithLevel(); break;
    case FEATURE_TYPE::BOUNTY: level = GameUtility::GetUnlockBountyLevel(); break;
    default: break;
    }
    Ref<String> text = GetLocalizedText(S(LocalizationConstant::FEATURE_LOCKED_DESC), gameObjRef);
    // The order of the arguments is fixed by the text: the name is argument 0 and the level
    // argument 1. Translations may place them in any order but cannot swap their numbers.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = name ? name : String::Empty();
    (*args)[1] = objrt::Box(level);
    Ref<String> filled;
    return text && TryFormat(text, filled, args) ? filled : text;
}

Ref<String> LocalizationService::GetLocalizedNewFeatureTitle(Ref<VE::GameObject> gameObjRef)
{
    return GetLocalizedText(S(LocalizationConstant::FEATURE_UNLOCKED_TITLE), gameObjRef);
}

// Gives an empty string for features outside this table. GetLocalizedFeatureLockDescription relies
// on that and supplies the name of VORTEX itself.
Ref<String> LocalizationService::GetLocalizedNewFeatureTypeText(FEATURE_TYPE featureType, Ref<VE::GameObject> gameObjRef)
{
    const char* key = nullptr;
    switch (featureType)
    {
    case FEATURE_TYPE::ARENA: key = "ARENA_TEXT"; break;
    case FEATURE_TYPE::VORTEX_EASY: key = "VORTEX_EASY_TEXT"; break;
    case FEATURE_TYPE::VORTEX_NORMAL: key = "VORTEX_NORMAL_TEXT"; break;
    case FEATURE_TYPE::VORTEX_HARD: key = "VORTEX_HARD_TEXT"; break;
    case FEATURE_TYPE::VORTEX_EXTREME: key = "VORTEX_EXTREME_TEXT"; break;
    case FEATURE_TYPE::VORTEX_HELL: key = "VORTEX_HELL_TEXT"; break;
    case FEATURE_TYPE::VORTEX_GODLIKE: key = "VORTEX_GODLIKE_TEXT"; break;
    case FEATURE_TYPE::SKILL: key = "SKILL_LEVELUP_FEATURE_TEXT"; break;
    case FEATURE_TYPE::GOLD_CONVERTER: key = "GOLD_CONVERTER_TEXT"; break;
    case FEATURE_TYPE::MERCHANT: key = "MERCHANT_TEXT"; break;
    case FEATURE_TYPE::BLACKSMITH: key = "BLACKSMITH_TEXT"; break;
    case FEATURE_TYPE::BOUNTY: key = "BOUNTY_TEXT"; break;
    default: return String::Empty();
    }
    return GetLocalizedText(S(key), gameObjRef);
}

// The caller passes the finished feature name, for instance the result of
// GetLocalizedNewFeatureTypeText. Null is turned into an empty string before formatting.
Ref<String> LocalizationService::GetLocalizedNewFeatureDescription(Ref<String> featureText, Ref<VE::GameObject> gameObjRef)
{
    Ref<String> text = GetLocalizedText(S(LocalizationConstant::FEATURE_UNLOCKED_DESC), gameObjRef);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = featureText ? featureText : String::Empty();
    Ref<String> filled;
    return text && TryFormat(text, filled, args) ? filled : text;
}

// Common path of the label setters below: the id is put into the key pattern, and the label helper
// receives the key, not the text. The id is 64 bits wide so that both unsigned and signed 32 bit
// ids keep their value, such as 4000000000 and -1. A label that is not alive is skipped silently.
void LocalizationService::SetKeyed(Ref<UILabel> label, const char* pattern, int64_t id, bool autoConstraint)
{
    if (!Alive(label))
        return;
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, objrt::fmt::Format(pattern, id), autoConstraint,
                                                          nullptr);
}

// Counterpart of SetKeyed for callers that want the text itself. No label is involved, so the
// service passes its own game object to the lookup.
Ref<String> LocalizationService::GetKeyed(const char* pattern, int64_t id)
{
    return GetLocalizedText(objrt::fmt::Format(pattern, id), get_gameObject());
}

using LC = LocalizationConstant;

void LocalizationService::SetLocalizedItemName(Ref<UILabel> l, uint32_t id, bool c) { SetKeyed(l, LC::ITEM_NAME, id, c); }
// Evolution materials take their label text from the item names, whereas
// GetLocalizedEvoMaterialName reads a key of its own. The two can differ for the same id.
void LocalizationService::SetLocalizedEvolutionMaterialName(Ref<UILabel> l, uint32_t id, bool c) { SetKeyed(l, LC::ITEM_NAME, id, c); }
void LocalizationService::SetLocalizedUnitName(Ref<UILabel> l, uint32_t id, bool c) { SetKeyed(l, LC::UNIT_NAME_TEXT, id, c); }
void LocalizationService::SetLocalizedUnitSummonDescription(Ref<UILabel> l, uint32_t id, bool c) { SetKeyed(l, LC::UNIT_SUMMON_DESC_TEXT, id, c); }
void LocalizationService::SetLocalizedUnitClassType(Ref<UILabel> l, uint32_t id, bool c) { SetKeyed(l, LC::UNIT_CLASS_TYPE, id, c); }
void LocalizationService::SetLocalizedUnitSkillName(Ref<UILabel> l, int32_t id, bool c) { SetKeyed(l, LC::UNIT_SKILL_NAME_TEXT, id, c); }
// Uses the same key pattern as FillSkillDescription but passes no skill values along, so it suits
// texts without placeholders.
void LocalizationService::SetLocalizedUnitPassiveSkillDescription(Ref<UILabel> l, int32_t id, bool c) { SetKeyed(l, LC::UNIT_SKILL_DESCRIPTION_TEXT, id, c); }
void LocalizationService::SetLocalizedUnitComboSkillName(Ref<UILabel> l, uint32_t id, bool c) { SetKeyed(l, LC::UNIT_COMBO_SKILL_NAME_TEXT, id, c); }
void LocalizationService::SetLocalizedUnitComboSkillDescription(Ref<UILabel> l, uint32_t id, bool c) { SetKeyed(l, LC::UNIT_COMBO_SKILL_DESCRIPTION_TEXT, id, c); }
void LocalizationService::SetLocalizedZoneName(Ref<UILabel> l, uint32_t id, bool c) { SetKeyed(l, LC::AREA_NAME_TEXT, id, c); }
void LocalizationService::SetLocalizedAchievementTitle(Ref<UILabel> l, int32_t id, bool c) { SetKeyed(l, LC::ACHIEVEMENT_TITLE_TEXT, id, c); }
void LocalizationService::SetLocalizedAchievementDescription(Ref<UILabel> l, int32_t id, bool c) { SetKeyed(l, LC::ACHIEVEMENT_DESCRIPTION_TEXT, id, c); }
void LocalizationService::SetLocalizedLoadingTip(Ref<UILabel> l, int32_t id, bool c) { SetKeyed(l, LC::LOADING_TIP_TEXT, id, c); }
void LocalizationService::SetLocalizedEventTitle(Ref<UILabel> l, int32_t id, bool c) { SetKeyed(l, LC::EVENT_TITLE_TEXT, id, c); }

void LocalizationService::SetLocalizedZoneName(Ref<UILabel> label, Ref<MLevelStats> levelStats, bool autoConstraint)
{
    if (!Alive(label))
        return;
    // The label is checked first, so missing level stats are logged only when there is a label to
    // fill. The label then keeps its old text.
    if (!levelStats)
    {
        D::Error(S("Level stats is null, no data"), false);
        return;
    }
    SetLocalizedZoneName(label, levelStats->get_ParentZoneId(), autoConstraint);
}

void LocalizationService::SetLocalizedStageName(Ref<UILabel> label, Ref<MLevelStats> levelStats, bool autoConstraint)
{
    if (!Alive(label))
        return;
    if (!levelStats)
    {
        D::Error(S("Level stats is null, no data"), false);
        return;
    }
    // The stage is keyed by the id of the level itself, while the zone name above uses the id of
    // its parent zone.
    SetKeyed(label, LC::STAGE_NAME_TEXT, levelStats->get_ID(), autoConstraint);
}

Ref<String> LocalizationService::GetLocalizedItemName(Ref<UILabel>, uint32_t id) { return GetKeyed(LC::ITEM_NAME, id); }
Ref<String> LocalizationService::GetLocalizedMaterialName(uint32_t id) { return GetKeyed(LC::ITEM_NAME, id); }
Ref<String> LocalizationService::GetLocalizedEvoMaterialName(uint32_t id) { return GetKeyed(LC::VILLAGE_EVOMATERIALS_TEXT, id); }
Ref<String> LocalizationService::GetLocalizedUnitName(uint32_t id) { return GetKeyed(LC::UNIT_NAME_TEXT, id); }
Ref<String> LocalizationService::GetLocalizedUnitSkillName(int32_t id) { return GetKeyed(LC::UNIT_SKILL_NAME_TEXT, id); }
Ref<String> LocalizationService::GetLocalizedUnitComboSkillName(uint32_t id) { return GetKeyed(LC::UNIT_COMBO_SKILL_NAME_TEXT, id); }
Ref<String> LocalizationService::GetLocalizedUnitComboSkillDescription(uint32_t id) { return GetKeyed(LC::UNIT_COMBO_SKILL_DESCRIPTION_TEXT, id); }

void LocalizationService::SetLocalizedItemDescription(Ref<UILabel> label, uint32_t metaItemID, bool autoConstraint)
{
    if (!Alive(label))
        return;
    Ref<String> key = objrt::fmt::Format(LC::ITEM_DESCRIPTION, metaItemID);
    Ref<String> text = GetLocalizedText(key, label->get_gameObject());
    // A text that still begins with the key prefix means that no description was found. The whole
    // game object is then hidden instead of showing the key. This method has no matching
    // SetActive(true), which matters for labels that are used again for another item.
    if (text && text->View().starts_with(u"ITEM_DESCRIPTION_"))
    {
        label->get_gameObject()->SetActive(false);
        return;
    }
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, key, autoConstraint, nullptr);
}

void LocalizationService::SetLocalizedEquipmentDescription(Ref<UILabel> label, uint32_t metaItemID, bool)
{
    if (!Alive(label))
        return;
    // A temporary Equipment carrying nothing but the meta id is enough to ask for the values of
    // that item. It is not added to any player data.
    Ref<Equipment> equipment = objrt::New<Equipment>();
    equipment->set_iId(metaItemID);
    Ref<objrt::Array<Ref<String>>> values = equipment->GetEquipmentValues();
    Ref<String> key = objrt::fmt::Format(LC::ITEM_DESCRIPTION, metaItemID);
    Ref<String> text = GetLocalizedText(key, label->get_gameObject());
    if (text && text->View().starts_with(u"ITEM_DESCRIPTION_"))
    {
        label->get_gameObject()->SetActive(false);
        return;
    }
    // A missing value array is treated as an empty one, so a description without placeholders can
    // still be shown.
    int32_t count = values ? values->Length() : 0;
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*args)[i] = (*values)[i].As<System::Object>();
    // Format is called directly here, not through TryFormat, so a FormatException reaches the
    // caller. The description may refer to at most count values, numbered from 0 in the order of
    // GetEquipmentValues.
    label->set_text(text ? objrt::fmt::Format(text, args) : text);
}

// Formats without letting a bad translation throw. The result is emptied at the start and again on
// failure, so after false it never holds a partial text. Exceptions other than FormatException
// still pass through to the caller.
bool LocalizationService::TryFormat(Ref<String> format, Ref<String>& result, Ref<objrt::Array<Ref<System::Object>>> args)
{
    result = String::Empty();
    if (!format || !args)
        return false;
    try
    {
        result = objrt::fmt::Format(format, args);
        return true;
    }
    catch (const objrt::Thrown<System::FormatException>&)
    {
        // Only a malformed format or a missing argument is the caller's to see as false.
        result = String::Empty();
        return false;
    }
}

// Writes a skill text with the numbers for the given level into the label. Both callers have
// already checked that the unit and the label are usable, and this method does not check again.
// The skill id selects the text, while the skill record supplies the numbers.
void LocalizationService::FillSkillDescription(Ref<UILabel> label, Ref<MUnit> unit, UnitSkillType skillType,
                                               int32_t activeLevel, int32_t leaderLevel, bool autoConstraint)
{
    Ref<MUnitMasterSkill> skill = nullptr;
    int32_t skillId = 0;
    int32_t level = 1;
    // Only active and leader skills are resolved. PASSIVE_SKILL leaves the record null and so ends
    // at the check below without touching the label, as does a leader skill when there is no meta
    // manager.
    if (skillType == UnitSkillType::ACTIVE_SKILL)
    {
        skill = unit->GetActiveSkill();
        skillId = unit->get_Active();
        level = activeLevel;
    }
    else if (skillType == UnitSkillType::LEADER_SKILL)
    {
        skillId = unit->get_Leadership();
        if (Ref<GameMetaManager> manager = GameUtility::GetMetaManager())
            skill = manager->GetMetaObject(skillId, S("unit_master_skills")).As<MUnitMasterSkill>();
        level = leaderLevel;
    }
    // A skill that cannot be found leaves the label as it is.
    if (!skill)
        return;
    Ref<System::Collections::Generic::List<Ref<System::Object>>> values =
        objrt::New<System::Collections::Generic::List<Ref<System::Object>>>();
    for (int32_t sub : {skill->get_SkillId1(), skill->get_SkillId2(), skill->get_SkillId3(), skill->get_SkillId4(),
                        skill->get_SkillId5()})
    {
        // Empty slots and sub skills without data add no value, so later ones move up. With the
        // ids 7, 0 and 9, the value of 9 becomes argument 1, not 2, and the text has to count its
        // placeholders that way.
        if (sub == 0)
            continue;
        Ref<MSkillData> data = skill->GetSkillDataForSubSKill(static_cast<uint32_t>(sub));
        if (!data)
            continue;
        // Level 1 stands for the plain base value, hence the minus one. A base of 10 with an
        // increment of 5 gives 10 at level 1 and 10 + 5 * 2 = 20 at level 3.
        values->Add(objrt::Box(data->get_BaseValue() + data->get_IncreamentValue() * (level - 1)).As<System::Object>());
    }
    Ref<String> text = GetLocalizedText(objrt::fmt::Format(LC::UNIT_SKILL_DESCRIPTION_TEXT, skillId),
                                        label->get_gameObject());
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(values->get_Count());
    for (int32_t i = 0; i < values->get_Count(); ++i)
        (*args)[i] = values->get_Item(i);
    Ref<String> filled = nullptr;
    label->set_text(text && TryFormat(text, filled, args) ? filled : text);
    // The size is constrained after the text is set, so that it applies to the new text and not to
    // the previous one.
    if (autoConstraint)
        VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

void LocalizationService::SetLocalizedUnitDynamicSkillDescription(Ref<UILabel> label, Ref<Unit> unit,
                                                                  UnitSkillType skillType, bool autoConstraint)
{
    if (!unit || !Alive(label))
        return;
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    // The player's unit holds only an id and its skill levels, so the master record is looked up
    // by that id. Without a manager or a record the label stays unchanged.
    Ref<MUnit> master = manager ? manager->GetMetaObject(unit->unit_id, S("unit_stats")).As<MUnit>() : nullptr;
    if (!master)
        return;
    FillSkillDescription(label, master, skillType, unit->activeSkillLvl, unit->leaderSkillLvl, autoConstraint);
}

void LocalizationService::SetLocalizedUnitDynamicSkillDescription(Ref<UILabel> label, Ref<MUnit> unit,
                                                                  UnitSkillType skillType, bool autoConstraint)
{
    if (!unit || !Alive(label))
        return;
    // A master record has no trained levels, so both are given as 1 and the text shows the base
    // values.
    FillSkillDescription(label, unit, skillType, 1, 1, autoConstraint);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::FEATURE_TYPE, "", "FEATURE_TYPE")
{
    // The numbers are part of the contract: GetLocalizedFeatureLockDescription calculates with the
    // range from VORTEX_EASY to VORTEX_GODLIKE. A new feature is best appended after 20, since
    // inserting one would shift the values behind it.
    c.Enum({{"HONOR_SUMMON", 0},   {"PREMIUM_SUMMON", 1}, {"ARENA", 2},          {"VORTEX", 3},
            {"VORTEX_SPECIAL_EVENT", 4}, {"QUEST", 5}, {"VILLAGE", 6},          {"ACHIEVEMENT", 7},
            {"SOCIAL", 8},         {"INBOX", 9},          {"VORTEX_EASY", 10},   {"VORTEX_NORMAL", 11},
            {"VORTEX_HARD", 12},   {"VORTEX_EXTREME", 13}, {"VORTEX_HELL", 14},  {"VORTEX_GODLIKE", 15},
            {"SKILL", 16},         {"GOLD_CONVERTER", 17}, {"MERCHANT", 18},     {"BLACKSMITH", 19},
            {"BOUNTY", 20}});
}

OBJRT_REGISTER(game::UnitSkillType, "", "UnitSkillType")
{
    c.Enum({{"LEADER_SKILL", 0}, {"ACTIVE_SKILL", 1}, {"PASSIVE_SKILL", 2}});
}

OBJRT_REGISTER(game::LocalizationService, "", "LocalizationService")
{
    using T = game::LocalizationService;
    c.Field("m_berlin_Bold", &T::m_berlin_Bold, Public);
    c.Field("m_berlin_BoldOrange", &T::m_berlin_BoldOrange, Public);
    c.Field("m_berlin_BoldOrangeThinHeight", &T::m_berlin_BoldOrangeThinHeight, Public);
    c.Field("m_berlin_NoOutline", &T::m_berlin_NoOutline, Public);
    c.Field("m_berlin_SansDemibold", &T::m_berlin_SansDemibold, Public);
    c.Field("m_berlin_RegularWhite", &T::m_berlin_RegularWhite, Public);
    c.Field("m_verdanaNumbers", &T::m_verdanaNumbers, Public);
    c.Field("m_berlin_Demibold_Quest", &T::m_berlin_Demibold_Quest, Public);
    c.Field("m_berlin_Demibold_Yellow", &T::m_berlin_Demibold_Yellow, Public);
    c.Field("m_berlin_Demibold_Orange", &T::m_berlin_Demibold_Orange, Public);
    c.Field("m_berlin_sans_FB_demi_shadow", &T::m_berlin_sans_FB_demi_shadow, Public);
    c.Field("m_berlin_sans_FB_demi_transparent", &T::m_berlin_sans_FB_demi_transparent, Public);
    c.Field("m_berlin_red_button_press", &T::m_berlin_red_button_press, Public);
    c.Field("m_berlin_red_button_release", &T::m_berlin_red_button_release, Public);
    c.Field("m_berlin_sans_FB_demi_outline", &T::m_berlin_sans_FB_demi_outline, Public);
    c.Field("m_berlin_sans_FB", &T::m_berlin_sans_FB, Public);
    c.Field("m_berlin_sans_FB_demi", &T::m_berlin_sans_FB_demi, Public);
    c.Field("m_Berlin_Lightbrown", &T::m_Berlin_Lightbrown, Public);
    c.Field("m_Berlin_Darkbrown", &T::m_Berlin_Darkbrown, Public);
    c.Field("m_generic_berlin_regular", &T::m_generic_berlin_regular, Public);
    c.Field("m_generic_berlin_demibold", &T::m_generic_berlin_demibold, Public);
    c.Field("m_generic_berlin_orange", &T::m_generic_berlin_orange, Public);
    // These four atlas fields are distinct from the ones ending in "Ref" below.
    // LoadLanguageBundleFromDisk writes only the "Ref" fields, so a language change is visible
    // there.
    c.Field("m_lobbyScene_Atlas", &T::m_lobbyScene_Atlas, Private);
    c.Field("m_gameScene_Atlas", &T::m_gameScene_Atlas, Private);
    c.Field("m_common4Atlas", &T::m_common4Atlas, Private);
    c.Field("m_localizationText_Atlas", &T::m_localizationText_Atlas, Private);
    c.Field("m_lobbyScene_AtlasRef", &T::m_lobbyScene_AtlasRef, Private);
    c.Field("m_gameScene_AtlasRef", &T::m_gameScene_AtlasRef, Private);
    c.Field("m_common4AtlasRef", &T::m_common4AtlasRef, Private);
    c.Field("m_localizationText_AtlasRef", &T::m_localizationText_AtlasRef, Private);
    c.Field("m_languageAtlasMap", &T::m_languageAtlasMap, Private);
    c.Field("m_languageFontMap", &T::m_languageFontMap, Private);
    c.Field("m_localizationVersionInfo", &T::m_localizationVersionInfo, Private);
    c.Ctor(&T::ctor);
    // Each name is tied to its member by a separate string, so renaming a method in the class does
    // not change the registered name. The label setters and TryFormat are not registered here.
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnApplicationPause", &T::OnApplicationPause, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("LoadFontsFromDisk", &T::LoadFontsFromDisk, Public);
    c.Method("LoadFont", &T::LoadFont, Public);
    c.Method("UpdateFontToLanguageSetting", &T::UpdateFontToLanguageSetting, Public);
    c.Method("LoadLocalizationVersionFromDisk", &T::LoadLocalizationVersionFromDisk, Public);
    c.Method("LoadLocalization", &T::LoadLocalization, Public);
    c.Method("LocalizationVersionHasChanged", &T::LocalizationVersionHasChanged, Public);
    c.Method("CheckIfLanguageBundleExists", &T::CheckIfLanguageBundleExists, Public);
    c.Method("LoadLanguageBundleFromDisk", &T::LoadLanguageBundleFromDisk, Public);
    c.Method("GetAtlasFromAsset", &T::GetAtlasFromAsset, Public);
    c.Method("GetFontFromAsset", &T::GetFontFromAsset, Public);
    c.Method("GetLocalizedTutorialLockDescription", &T::GetLocalizedTutorialLockDescription, Public);
    c.Method("SaveLocalizationVersionToDisk", &T::SaveLocalizationVersionToDisk, Public);
    c.Method("GetAssetKeyForLanguage", &T::GetAssetKeyForLanguage, Public);
    c.Method("GetFontFromPath", &T::GetFontFromPath, Public);
    c.Method("GetAtlasFromPath", &T::GetAtlasFromPath, Public);
    c.Method("GetLocalizedText", &T::GetLocalizedText, Public);
    c.Method("GetLocalizedFeatureLockTitle", &T::GetLocalizedFeatureLockTitle, Public);
    c.Method("GetLocalizedFeatureLockDescription", &T::GetLocalizedFeatureLockDescription, Public);
    c.Method("GetLocalizedNewFeatureTitle", &T::GetLocalizedNewFeatureTitle, Public);
    c.Method("GetLocalizedNewFeatureTypeText", &T::GetLocalizedNewFeatureTypeText, Public);
    c.Method("GetLocalizedNewFeatureDescription", &T::GetLocalizedNewFeatureDescription, Public);
}

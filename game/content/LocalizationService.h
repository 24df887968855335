#pragma once
// The language service: the interface fonts by style, the default fonts loaded
// once at start, and the two generic fonts switched to the current language (for
// Japanese, French, Portuguese and Spanish their replacements are that language's
// fonts from a font bundle shipped in the streamed assets; any other language
// drops the replacement). It keeps the localized-content versions per language in
// "localizationVer.sss" of the data folder, and puts the localized names and
// descriptions of game objects on labels (keys made from a pattern and an id).
#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/content/FontManager.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

#include <string_view>

namespace game
{
class UIFont;
class UIAtlas;
class UILabel;
class Unit;
class MUnit;
class MLevelStats;
class Asset;

enum class UnitSkillType : int32_t
{
    LEADER_SKILL = 0,
    ACTIVE_SKILL = 1,
    PASSIVE_SKILL = 2,
};

// The game's features that unlock with the player's level or the tutorial.
enum class FEATURE_TYPE : int32_t
{
    HONOR_SUMMON = 0,
    PREMIUM_SUMMON = 1,
    ARENA = 2,
    VORTEX = 3,
    VORTEX_SPECIAL_EVENT = 4,
    QUEST = 5,
    VILLAGE = 6,
    ACHIEVEMENT = 7,
    SOCIAL = 8,
    INBOX = 9,
    VORTEX_EASY = 10,
    VORTEX_NORMAL = 11,
    VORTEX_HARD = 12,
    VORTEX_EXTREME = 13,
    VORTEX_HELL = 14,
    VORTEX_GODLIKE = 15,
    SKILL = 16,
    GOLD_CONVERTER = 17,
    MERCHANT = 18,
    BLACKSMITH = 19,
    BOUNTY = 20,
};

class LocalizationService : public UlviBase::CSingleton
{
    OBJRT_CLASS(LocalizationService, UlviBase::CSingleton)

public:
    using Names = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using FontMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Names>>;
    using VersionMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    // A version file larger than this is refused as damaged.
    static constexpr std::size_t kMaxVersionFileBytes = 64u << 10;

    objrt::Ref<UIFont> m_berlin_Bold;
    objrt::Ref<UIFont> m_berlin_BoldOrange;
    objrt::Ref<UIFont> m_berlin_BoldOrangeThinHeight;
    objrt::Ref<UIFont> m_berlin_NoOutline;
    objrt::Ref<UIFont> m_berlin_SansDemibold;
    objrt::Ref<UIFont> m_berlin_RegularWhite;
    objrt::Ref<UIFont> m_verdanaNumbers;
    objrt::Ref<UIFont> m_berlin_Demibold_Quest;
    objrt::Ref<UIFont> m_berlin_Demibold_Yellow;
    objrt::Ref<UIFont> m_berlin_Demibold_Orange;
    objrt::Ref<UIFont> m_berlin_sans_FB_demi_shadow;
    objrt::Ref<UIFont> m_berlin_sans_FB_demi_transparent;
    objrt::Ref<UIFont> m_berlin_red_button_press;
    objrt::Ref<UIFont> m_berlin_red_button_release;
    objrt::Ref<UIFont> m_berlin_sans_FB_demi_outline;
    objrt::Ref<UIFont> m_berlin_sans_FB;
    objrt::Ref<UIFont> m_berlin_sans_FB_demi;
    objrt::Ref<UIFont> m_Berlin_Lightbrown;
    objrt::Ref<UIFont> m_Berlin_Darkbrown;
    objrt::Ref<UIFont> m_generic_berlin_regular;
    objrt::Ref<UIFont> m_generic_berlin_demibold;
    objrt::Ref<UIFont> m_generic_berlin_orange;
    objrt::Ref<UIAtlas> m_lobbyScene_Atlas;
    objrt::Ref<UIAtlas> m_gameScene_Atlas;
    objrt::Ref<UIAtlas> m_common4Atlas;
    objrt::Ref<UIAtlas> m_localizationText_Atlas;
    objrt::Ref<UIAtlas> m_lobbyScene_AtlasRef;
    objrt::Ref<UIAtlas> m_gameScene_AtlasRef;
    objrt::Ref<UIAtlas> m_common4AtlasRef;
    objrt::Ref<UIAtlas> m_localizationText_AtlasRef;
    objrt::Ref<Names> m_languageAtlasMap;
    objrt::Ref<FontMap> m_languageFontMap;
    objrt::Ref<VersionMap> m_localizationVersionInfo;

    void ctor();
    void Awake() { FindGenericFonts(); }
    // The service lives for the whole run: a pause and its destruction change nothing.
    void OnApplicationPause(bool) {}
    void OnDestroy() {}
    // Fills a generic font that is not set from the loaded fonts: the one whose
    // object is named "GenericRegular" or "GenericDemibold", else the first.
    void FindGenericFonts();

    // The default fonts, once (again only while the bold font is missing).
    void LoadFontsFromDisk();
    // Switches the generic fonts to the language's (see the class comment).
    objrt::Coro LoadFont(Language language);
    void UpdateFontToLanguageSetting(Language language);
    // The version table from the data folder, when the file is there.
    void LoadLocalizationVersionFromDisk();
    // The version table from disk, the one-font bundles of five languages ("UniversalFont";
    // a second call raises on the names already registered), then the default fonts.
    void LoadLocalization();
    // No entry for the language, or one other than the target version's number.
    bool LocalizationVersionHasChanged(objrt::Ref<System::String> language);
    // The language's bundle ("<language>.assetbundle") is in the temporary folder's
    // "Localization" folder.
    bool CheckIfLanguageBundleExists(objrt::Ref<System::String> language);
    // Loads the language's localized atlas bundle: the two Chinese languages set the
    // four language atlases from it, every other language clears them. A language
    // neither Chinese nor registered by LoadLocalization raises before any load.
    objrt::Coro LoadLanguageBundleFromDisk(objrt::Ref<System::String> language);
    // The component of the game object the loaded bundle holds under the key's
    // language name; none when the object is missing or carries none.
    objrt::Ref<UIAtlas> GetAtlasFromAsset(objrt::Ref<Asset> asset, objrt::Ref<System::String> key,
                                          objrt::Ref<System::String> language);
    objrt::Ref<UIFont> GetFontFromAsset(objrt::Ref<Asset> asset, objrt::Ref<System::String> key,
                                        objrt::Ref<System::String> language);
    // Writes the version table whole (a temporary file renamed over the old one).
    void SaveLocalizationVersionToDisk();
    // The table a version file's bytes hold; raises a managed error for bytes that do
    // not decrypt or read as a JSON object of texts or numbers.
    static objrt::Ref<VersionMap> ReadVersions(std::string_view bytes);
    // The key of a localized asset: the key, "_" and the language's suffix ("TC_Prefab",
    // "SC_Prefab", "RU_Prefab", "SP_Prefab", "IT_Prefab"); empty for other languages.
    static objrt::Ref<System::String> GetAssetKeyForLanguage(objrt::Ref<System::String> assetKey,
                                                             objrt::Ref<System::String> language);
    // The font of the built-in resource (a game object carrying one); null, with an
    // error line, when there is none.
    objrt::Ref<UIFont> GetFontFromPath(objrt::Ref<System::String> folder, objrt::Ref<System::String> path);
    objrt::Ref<UIAtlas> GetAtlasFromPath(objrt::Ref<System::String> folder, objrt::Ref<System::String> path);
    objrt::Ref<UIFont> get_GetGenericButtonPressFont() { return m_berlin_sans_FB_demi_transparent; }
    objrt::Ref<UIFont> get_GetGenericButtonReleaseFont() { return m_berlin_sans_FB_demi_shadow; }
    objrt::Ref<UIFont> get_GetCancelButtonPressFont() { return m_berlin_red_button_press; }
    objrt::Ref<UIFont> get_GetCancelButtonReleaseFont() { return m_berlin_red_button_release; }

    // The key's text held by the object (SqlText.LoadSqlText).
    static objrt::Ref<System::String> GetLocalizedText(objrt::Ref<System::String> enumKey,
                                                       objrt::Ref<VantaEngine::GameObject> gameObjRef);
    // The key's text, or `english` where the texts hold no row for the key (an older
    // downloaded database, or none yet).
    static objrt::Ref<System::String> GetLocalizedTextOr(const char* key, const char* english,
                                                         objrt::Ref<VantaEngine::GameObject> gameObjRef);

    // The title of the notice that a feature is still locked (FEATURE_LOCKED_TITLE).
    static objrt::Ref<System::String> GetLocalizedFeatureLockTitle(objrt::Ref<VantaEngine::GameObject> gameObjRef);
    // The notice's text (FEATURE_LOCKED_DESC) with {0} the feature's name and {1}
    // the level that unlocks it; a feature without a name and level of its own
    // gets the empty text and 0, and a template that cannot be filled shows as it is.
    // The tutorial's lock notice naming the village, achievements, social or inbox
    // screen; the notice with an empty name for any other feature.
    static objrt::Ref<System::String> GetLocalizedTutorialLockDescription(FEATURE_TYPE featureType,
                                                                          objrt::Ref<VantaEngine::GameObject> gameObjRef);
    static objrt::Ref<System::String> GetLocalizedFeatureLockDescription(FEATURE_TYPE featureType,
                                                                         objrt::Ref<VantaEngine::GameObject> gameObjRef);
    // The announcement of newly unlocked features: its title (FEATURE_UNLOCKED_TITLE),
    // a feature's name (the empty text for a feature without one) and the sentence
    // (FEATURE_UNLOCKED_DESC) with {0} the list of names.
    static objrt::Ref<System::String> GetLocalizedNewFeatureTitle(objrt::Ref<VantaEngine::GameObject> gameObjRef);
    static objrt::Ref<System::String> GetLocalizedNewFeatureTypeText(FEATURE_TYPE featureType,
                                                                     objrt::Ref<VantaEngine::GameObject> gameObjRef);
    static objrt::Ref<System::String> GetLocalizedNewFeatureDescription(objrt::Ref<System::String> featureText,
                                                                        objrt::Ref<VantaEngine::GameObject> gameObjRef);
    // Setters: the text of the pattern's key for the id on the label (nothing for no label).
    void SetLocalizedItemName(objrt::Ref<UILabel> label, uint32_t metaItemID, bool autoConstraint);
    void SetLocalizedEvolutionMaterialName(objrt::Ref<UILabel> label, uint32_t evoMaterialID, bool autoConstraint);
    void SetLocalizedUnitName(objrt::Ref<UILabel> label, uint32_t assetID, bool autoConstraint);
    void SetLocalizedUnitSummonDescription(objrt::Ref<UILabel> label, uint32_t unitID, bool autoConstraint);
    void SetLocalizedUnitClassType(objrt::Ref<UILabel> label, uint32_t classTypeID, bool autoConstraint);
    void SetLocalizedUnitSkillName(objrt::Ref<UILabel> label, int32_t skillID, bool autoConstraint);
    void SetLocalizedUnitPassiveSkillDescription(objrt::Ref<UILabel> label, int32_t passiveSkillID,
                                                 bool autoConstraint);
    void SetLocalizedUnitComboSkillName(objrt::Ref<UILabel> label, uint32_t comboSkillID, bool autoConstraint);
    void SetLocalizedUnitComboSkillDescription(objrt::Ref<UILabel> label, uint32_t comboSkillID, bool autoConstraint);
    void SetLocalizedZoneName(objrt::Ref<UILabel> label, uint32_t zoneID, bool autoConstraint);
    void SetLocalizedAchievementTitle(objrt::Ref<UILabel> label, int32_t achievementID, bool autoConstraint);
    void SetLocalizedAchievementDescription(objrt::Ref<UILabel> label, int32_t achievementID, bool autoConstraint);
    void SetLocalizedLoadingTip(objrt::Ref<UILabel> label, int32_t randomTipID, bool autoConstraint);
    void SetLocalizedEventTitle(objrt::Ref<UILabel> label, int32_t eventId, bool autoConstraint);
    // From a level record; a null record logs "Level stats is null, no data".
    void SetLocalizedZoneName(objrt::Ref<UILabel> label, objrt::Ref<MLevelStats> levelStats, bool autoConstraint);
    void SetLocalizedStageName(objrt::Ref<UILabel> label, objrt::Ref<MLevelStats> levelStats, bool autoConstraint);
    // Getters, held by the service's own object.
    objrt::Ref<System::String> GetLocalizedItemName(objrt::Ref<UILabel> label, uint32_t metaItemID);
    objrt::Ref<System::String> GetLocalizedMaterialName(uint32_t id);
    objrt::Ref<System::String> GetLocalizedEvoMaterialName(uint32_t id);
    objrt::Ref<System::String> GetLocalizedUnitName(uint32_t unitID);
    objrt::Ref<System::String> GetLocalizedUnitSkillName(int32_t skillID);
    objrt::Ref<System::String> GetLocalizedUnitComboSkillName(uint32_t comboSkillID);
    objrt::Ref<System::String> GetLocalizedUnitComboSkillDescription(uint32_t comboSkillID);
    // Descriptions: a database without the item's description hides the label.
    void SetLocalizedItemDescription(objrt::Ref<UILabel> label, uint32_t metaItemID, bool autoConstraint);
    void SetLocalizedEquipmentDescription(objrt::Ref<UILabel> label, uint32_t metaItemID, bool autoConstraint);
    // The skill's description with its sub-skills' values at the unit's skill level
    // (level 1 for a master record) in its placeholders. A skill that cannot be
    // found leaves the label as it is.
    void SetLocalizedUnitDynamicSkillDescription(objrt::Ref<UILabel> label, objrt::Ref<Unit> unit,
                                                 UnitSkillType skillType, bool autoConstraint);
    void SetLocalizedUnitDynamicSkillDescription(objrt::Ref<UILabel> label, objrt::Ref<MUnit> unit,
                                                 UnitSkillType skillType, bool autoConstraint);
    // The format filled from the arguments; false (and an empty result) for no format,
    // no arguments, a malformed format or one naming an argument that is missing.
    static bool TryFormat(objrt::Ref<System::String> format, objrt::Ref<System::String>& result,
                          objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);

private:
    void SetKeyed(objrt::Ref<UILabel> label, const char* pattern, int64_t id, bool autoConstraint);
    objrt::Ref<System::String> GetKeyed(const char* pattern, int64_t id);
    void FillSkillDescription(objrt::Ref<UILabel> label, objrt::Ref<MUnit> unit, UnitSkillType skillType,
                              int32_t activeLevel, int32_t leaderLevel, bool autoConstraint);
};
}

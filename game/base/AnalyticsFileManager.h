#pragma once
// The game's own analytics events: rows of quoted values in text files of the
// analytics folder (one folder per UTC day, one file per day, event type and
// player), uploaded to cloud storage once their day is over (the install file at
// once) and deleted after a successful upload. Uploads run on a cycle that backs
// off after failures and gives up after 16 in a row. The tracking operations
// (UlviBaseTracking) build the rows.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "System/DateTime.h"

#include <string>
#include <vector>

namespace Amazon
{
class AmazonS3Client;
class AmazonServiceResult;
}

namespace UlviBase
{
class S3CredentialsResponse;
class Player;
}

namespace game
{
class MItemEquipment;
}

namespace UlviBase::Analytics
{
class AnalyticsFileManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnalyticsFileManager, VantaEngine::RiziBehaviour)

public:
    static constexpr float InitialDelay = 5.0f;
    static constexpr float MaxDelay = 600.0f;
    static constexpr int32_t MaxFailCount = 16;
    static constexpr const char* ArchiveFolder = "Archives/";

    using UploadTable =
        System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    struct Statics
    {
        objrt::Ref<AnalyticsFileManager> s_instance;
        objrt::Ref<VantaEngine::GameObject> s_gameObject;
        objrt::Ref<Amazon::AmazonS3Client> _amazonClient;
        objrt::Ref<S3CredentialsResponse> _credentials;
        float _delay;
        int32_t _failCount;
        float _timer;
        objrt::Bool _gettingCredentials;
        objrt::Ref<UploadTable> _dictUploadFile;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<AnalyticsFileManager>(); }

    objrt::Ref<VantaEngine::Coroutine> m_cycle;

    static void MakeAlive();
    // Replaces the event file with the text (no line terminator).
    static void Save(objrt::Ref<System::String> trackingConstant, objrt::Ref<System::String> data);
    // Adds the text as one line.
    static void Append(objrt::Ref<System::String> trackingConstant, objrt::Ref<System::String> data);
    // Replaces the first line holding `tag` anywhere, or adds the text as a line.
    static void Modify(objrt::Ref<System::String> trackingConstant, objrt::Ref<System::String> tag,
                       objrt::Ref<System::String> data);
    // Zips today's folder into the archive folder (best compression), then deletes it.
    static void Archive();
    // One folder's files under an entry folder of the archive ("" for its top).
    struct ZipSource
    {
        std::string folder;
        std::string entryFolder;
    };
    // Writes a zip archive of the folders' files at best compression; false (the file
    // removed, the reason in `error`) when it cannot be made.
    static bool WriteZip(const std::string& target, const std::vector<ZipSource>& sources, std::string* error);
    static void GetS3AuthenticationDetails(bool forceRefresh);
    static objrt::Ref<System::String> getStringForDate();
    static objrt::Ref<System::String> getStringForDate(System::DateTime date);
    static objrt::Ref<System::String> getStringForTime();
    static objrt::Ref<System::String> getStringForTime(System::DateTime time);
    static objrt::Ref<System::String> getStringForTime(int64_t unixTimeStamp);
    // The event file's name for today and the stored player key; null without a key.
    static objrt::Ref<System::String> getFileName(objrt::Ref<System::String> trackingConstant);
    // The end of Save's write: one log line with its completed flag and the time. The
    // write is whole and synchronous (a temporary file, then a rename), so it ends here.
    static void OnWriteBytesComplete(bool completed);

    // One upload pass over the day folders.
    objrt::Coro upload();
    objrt::Coro UploadFilesToS3();
    static void PostObjectCallback(objrt::Ref<Amazon::AmazonServiceResult> result);
    static void UploadComplete(objrt::Ref<System::String> filePath, bool success);
    static void getS3AuthDetails(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> data);
    static void ConfigureAmazonS3(objrt::Ref<S3CredentialsResponse> credentials);

    void Awake();
    void Update();
    void RestartCycle();
};

enum class ITEM_TYPE : int32_t
{
    CONSUMABLE = 1,
    WEAPON = 2,
    ARMOUR = 3,
    ACCESSORIES = 4,
    MATERIAL = 5,
};
enum class AREA : int32_t
{
    DAILY_LOGIN = 1,
    MISSION = 2,
    GACHA = 3,
    VORTEX = 4,
    INBOX = 5,
    BUNDLE = 6,
    UNITS = 7,
    CRAFT = 8,
    ACHIEVEMENT = 9,
    ARENA = 10,
};
enum class RESOURCE_TYPE : int32_t
{
    PREMIUM_CURRENCY = 1,
    GOLD = 2,
    SOCIAL_POINTS = 3,
    ARENA_POINTS = 4,
    SHARD = 5,
    PASS = 6,
};
enum class SPEND_EVENT : int32_t
{
    EXTEND_FRIEND_LIST = 1,
    EXTEND_UNIT_INVENTORY = 2,
    RETRY_BATTLE = 3,
    HERO_POWER_UP_PURCHASE = 4,
    RESTORE_STAMINA = 5,
    EXPAND_INVENTORY_SLOTS = 6,
    ENHANCE_UNIT = 7,
    EVOLVE_UNIT = 8,
    SOCIAL_GACHA = 9,
    PREMIUM_GACHA = 10,
    BUNDLE = 11,
    RESTORE_ENERGY = 12,
    SHOP_PURCHASE = 13,
    SHOP_REFRESH = 14,
    CRAFT = 15,
    GACHA_NORMAL = 16,
    GACHA_PREMIUM = 17,
    GACHA_VIP = 18,
    UNIT_SKILL = 19,
    UNIT_PROMO = 20,
    UNIT_EVOLVE = 21,
    UNIT_SHARD_SUMMON = 22,
    STAMINA = 23,
    ARENA_STAMINA = 24,
    GOLD = 25,
    EVENTS = 26,
};

// The event type names (also the middle part of the event files' names).
class TrackingConstants : public System::Object
{
    OBJRT_CLASS(TrackingConstants, System::Object)

public:
    static constexpr const char* INSTALL = "new_install";
    static constexpr const char* LOGIN = "login";
    static constexpr const char* TUTORIAL = "tutorial";
    static constexpr const char* PLAYER_LEVEL = "player_level_ups";
    static constexpr const char* SPENDING = "spendings";
    static constexpr const char* UNITS = "units";
    static constexpr const char* UNIT_EVOLUTION = "units_evolution";
    static constexpr const char* UNIT_FUSION = "units_fusion";
    static constexpr const char* MISSION_ENTER = "mission_enter";
    static constexpr const char* MISSION_EXIT = "mission_exit";
    static constexpr const char* ITEMS = "items";
    static constexpr const char* VIEW_COUNT = "clicks_count";
    static constexpr const char* CRAFTING = "crafting";
    static constexpr const char* UNIT_EQUIPMENT = "equ_unit_attach";
    static constexpr const char* BUILDING_UPGRADE = "building_upgrades";
    static constexpr const char* PAYMENT = "payment";

    // By the equipment's type: 3 accessories, 2 armour, anything else (and no
    // record) a weapon (see EquipmentTracking.cpp).
    static ITEM_TYPE GetEquipmentType(objrt::Ref<game::MItemEquipment> equipment);
};

// One row per game event, written to the analytics files.
class UlviBaseTracking : public System::Object
{
    OBJRT_CLASS(UlviBaseTracking, System::Object)

public:
    using IntList = System::Collections::Generic::List<int32_t>;
    using Counts = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>;
    struct Statics
    {
        objrt::Ref<Counts> s_ViewCounts;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UlviBaseTracking>(); }

    // The install row once per installation, then the login row.
    static void TrackInstall();
    static void TrackLogin();
    static void TrackTutorial(int32_t node, int32_t tutorialStep);
    static void TrackPlayerLevel(int32_t previousLevel, int32_t currentLevel, int32_t expGained);
    static void TrackResourceSpending(SPEND_EVENT eventSpent, RESOURCE_TYPE resourceType, int32_t valueSpent);
    static void TrackUnits(int32_t unitID, int32_t unitUID, AREA areaChanged, int32_t amountChanged);
    static void TrackUnitEvolution(int32_t originalUnitID, int32_t resultantUnitID, objrt::Ref<IntList> materialsUsed);
    static void TrackUnitFusion(int32_t unitID, int32_t exp, objrt::Ref<IntList> materialsUsed);
    static void TrackMissionEnter(int32_t missionID, int32_t allyUnitID, int32_t unit1ID, int32_t unit2ID,
                                  int32_t unit3ID, int32_t unit4ID, int32_t unit5ID, int32_t unit6ID);
    static void TrackMissionExit(int32_t missionID, bool success, int32_t rewardGold);
    static void TrackItems(int32_t itemID, int32_t itemUID, ITEM_TYPE type, AREA areaChanged, int32_t amountChanged);
    static void TrackCrafting(objrt::Ref<IntList> materialsUsed, int32_t output);
    static void TrackUnitEquipment(int32_t unitID, bool attach);
    static void TrackBuildingUpgrade(int32_t buildingID, int32_t buildingLevel);
    static void TrackPayment(objrt::Ref<System::String> productID, int32_t amount, objrt::Ref<System::String> locale,
                             objrt::Ref<System::String> currency, float price);
    static void TrackViewCount(objrt::Ref<System::String> trackpoint);
};
}

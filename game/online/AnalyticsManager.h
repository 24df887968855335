#pragma once
// The game's analytics facade: every screen, service and record reports what the
// player does through it. Each operation turns one game event, in one pass, into a
// row of the base library's analytics files (UlviBaseTracking) and calls on the
// five analytics kits (plat/analytics.h): the categorised-event client, the two
// install trackers, the category-and-name client and the hit client, in that order
// unless an operation says otherwise. The kits' keys and ids are deployment
// settings; the facade passes them at set-up and never logs them. No state.
#include "game/base/AnalyticsFileManager.h"
#include "game/data/records/AchievementRecords.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MLevelStats;
class GachaItem;
class Unit;

// What earned a resource.
enum class EARN_EVENT : int32_t
{
    INBOX = 5,
    UNIT_SALE = 7,
    BUILDING_TAPPED = 10,
    ACHIEVEMENTS = 11,
    GACHA = 12,
};

// The tutorial's checkpoints, by the names the reports carry.
enum class TutorialCPStateID : int32_t
{
    SettingUp = 0,
    StarBossBattle = 1,
    Gacha = 2,
    RegGacha = 3,
    Oldharth1BattleConfirm = 4,
    Oldharth1 = 5,
    Oldharth2 = 6,
    Oldharth4 = 7,
    Oldharth5 = 8,
    Oldharth13 = 9,
    TriggerEnhance = 21,
    TriggerSummon = 22,
    TriggerEvolve = 23,
    TriggerArena = 24,
    TriggerVortex = 25,
    TriggerHeroicDungeon = 26,
    TriggerGemConverter = 27,
    TriggerSkillUpgrade = 28,
    Idle = 30,
    EndTutorial = 40,
    UnitEnhance = 41,
    ManageItem = 42,
    Village = 43,
    EventDungeon = 44,
    CompleteTutorial = 50,
    MAX = 99,
};

class AnalyticsManager : public System::Object
{
    OBJRT_CLASS(AnalyticsManager, System::Object)

public:
    using Ints = System::Collections::Generic::List<int32_t>;
    using UInts = System::Collections::Generic::List<uint32_t>;
    using String = objrt::Ref<System::String>;
    using SPEND_EVENT = UlviBase::Analytics::SPEND_EVENT;
    using RESOURCE_TYPE = UlviBase::Analytics::RESOURCE_TYPE;
    using AREA = UlviBase::Analytics::AREA;
    using ITEM_TYPE = UlviBase::Analytics::ITEM_TYPE;

    // The names of the deployment settings the kits are set up with.
    static constexpr const char* kAttributionDevKey = "AttributionDevKey";
    static constexpr const char* kStoreAppId = "StoreAppId";
    static constexpr const char* kMeasurementAdvertiserId = "MeasurementAdvertiserId";
    static constexpr const char* kMeasurementConversionKey = "MeasurementConversionKey";
    static constexpr const char* kPackageName = "PackageName";
    static constexpr const char* kEventAnalyticsIosAppId = "EventAnalyticsIosAppId";
    static constexpr const char* kEventAnalyticsIosAppKey = "EventAnalyticsIosAppKey";
    static constexpr const char* kEventAnalyticsAndroidAppId = "EventAnalyticsAndroidAppId";
    static constexpr const char* kEventAnalyticsAndroidAppKey = "EventAnalyticsAndroidAppKey";

    // Sets the kits up once, when the boot scene wakes.
    static void Init();
    static void InitAppsFlyer();
    static void InitMAT();
    static void InitFiveRocks();
    static void InitMetaps();
    static void InitGoogleAnalytics() {}

    static void trackInstall();
    static void trackLogin();
    static void trackTutorial(int32_t node, int32_t step);
    static void trackTutorialComplete();
    static void trackTotalFriend();
    // The player's level as a level report of no change, with the kits' user data.
    static void trackPlayerLevel();
    static void trackPlayerLevel(int32_t previousLevel, int32_t currentLevel, int32_t expGained);
    static void trackPlayerLevelUp(bool isQuest, objrt::Ref<MLevelStats> mission, uint32_t leaderID, int32_t level);
    static void trackViewCount(String location);
    static void trackFacebookLogin(String userID);
    static void trackPayment(String currency, String locale, float price, String productId, String productName,
                             int32_t amount);
    static void trackResourceSpending(SPEND_EVENT eventSpent, RESOURCE_TYPE resourceType, int32_t spentValue);
    // `mission` may be none (mission id 0).
    static void trackResourceEarning(EARN_EVENT eventEarned, RESOURCE_TYPE resourceType, int32_t earnValue, bool bought,
                                     bool isQuest, objrt::Ref<MLevelStats> mission);
    static void trackUnit(uint32_t unitID, uint32_t unitUID, AREA area, int32_t amountChanged);
    static void trackUnitShard(uint32_t unitID, AREA area, int32_t shardAmount);
    static void trackItems(uint32_t itemID, uint32_t itemUID, ITEM_TYPE type, AREA areaChanged, int32_t amountChanged);
    static void trackOutOfEnergy(bool isQuest, objrt::Ref<MLevelStats> mission);
    static void trackMissionEnter(uint32_t missionID, uint32_t allyUnitID, uint32_t unit1ID, uint32_t unit2ID,
                                  uint32_t unit3ID, uint32_t unit4ID, uint32_t unit5ID, uint32_t unit6ID);
    static void trackMissionExit(uint32_t missionID, bool success, uint32_t rewardGold);
    static void trackGachaCount(String gachaName);
    static void trackGachaReward(int32_t gachaType, objrt::Ref<GachaItem> item, String gachaName);
    static void trackUnitEvolution(uint32_t originalUnitID, uint32_t resultantUnitID, objrt::Ref<UInts> materialsUsed);
    static void trackUnitFusion(objrt::Ref<Unit> unit, uint32_t exp, objrt::Ref<UInts> materialsUsed);
    static void trackUnitEquipment(uint32_t unitId, uint32_t equipmentId, bool isAttached);
    static void trackCrafting(objrt::Ref<Ints> materialsUsed, int32_t output);
    static void trackFriendRequestAccepted(String friendID);
    static void TrackArena(int32_t playerLevel);
    static void TrackShopEnter(String type);
    static void TrackShopRefresh(String type);
    static void TrackVortex(String type, String difficulty, int32_t level);
    static void TrackVortexComplete(String type, String difficulty, int32_t level);
    static void TrackDungeonComplete(String type, String name);
    static void TrackDungeonCompleteWithLevel(String type, String name, int32_t playerLevel);
    // A count of -1 is no count.
    static void TrackGemWithCount(String type, int32_t amount, int32_t count);
    static void TrackDailyLoginClaim(int32_t playerLevel, int32_t loginDay);
    static void TrackAchievementCompleted(AchievementCategory category, uint32_t achievementID);
    static void TrackDailyCompleted(AchievementCategory category, uint32_t achievementID);
    static void TrackNewsRead(int32_t newsID, String title);
    static void TrackVIPRank(int32_t rank);
};
}

#pragma once
// The game's analytics facade as far as the player state reports to it: each
// call records one event. The receivers are not attached yet, so the events are
// kept as lines, in order, until they are ("TrackAchievementCompleted OneTime 5").
#include "game/base/AnalyticsFileManager.h"
#include "game/data/records/AchievementRecords.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MLevelStats;

// What earned a resource.
enum class EARN_EVENT : int32_t
{
    INBOX = 5,
    BUILDING_TAPPED = 10,
};

class AnalyticsManager : public System::Object
{
    OBJRT_CLASS(AnalyticsManager, System::Object)

public:
    using Lines = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using Ints = System::Collections::Generic::List<int32_t>;
    struct Statics
    {
        objrt::Ref<Lines> s_events;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<AnalyticsManager>(); }

    static void trackPlayerLevel(int32_t previousLevel, int32_t currentLevel, int32_t expGained);
    static void trackItems(uint32_t itemID, uint32_t itemUID, UlviBase::Analytics::ITEM_TYPE type,
                           UlviBase::Analytics::AREA areaChanged, int32_t amountChanged);
    static void trackResourceSpending(UlviBase::Analytics::SPEND_EVENT eventSpent,
                                      UlviBase::Analytics::RESOURCE_TYPE resourceType, int32_t spentValue);
    static void trackCrafting(objrt::Ref<Ints> materialsUsed, int32_t output);
    static void TrackAchievementCompleted(AchievementCategory category, uint32_t achievementID);
    static void TrackDailyCompleted(AchievementCategory category, uint32_t achievementID);
    static void trackResourceEarning(EARN_EVENT eventEarned, UlviBase::Analytics::RESOURCE_TYPE resourceType,
                                     int32_t earnValue, bool bought, bool isQuest, objrt::Ref<MLevelStats> mission);
    static void trackUnit(uint32_t unitID, uint32_t unitUID, UlviBase::Analytics::AREA areaChanged,
                          int32_t amountChanged);
    // The social-network account linked, by its user id on the network.
    static void trackFacebookLogin(objrt::Ref<System::String> facebookId);
    static void trackFriendRequestAccepted(objrt::Ref<System::String> playerKey);
    static void trackUnitShard(uint32_t unitID, UlviBase::Analytics::AREA areaChanged, int32_t shardCount);
    // A quest's first clear: "Normal" or "Elite" and its reference name.
    static void TrackDungeonComplete(objrt::Ref<System::String> kind, objrt::Ref<System::String> refName);
    static void TrackDungeonCompleteWithLevel(objrt::Ref<System::String> kind, objrt::Ref<System::String> refName,
                                              int32_t playerLevel);
    static void TrackVortexComplete(objrt::Ref<System::String> eventType, objrt::Ref<System::String> difficulty,
                                    int32_t playerLevel);

    // A screen or scene asked for, also when the request is then dropped.
    static void trackViewCount(objrt::Ref<System::String> viewName);
    // Gems spent on something counted: what, how many gems, and its count.
    static void TrackGemWithCount(objrt::Ref<System::String> type, int32_t amount, int32_t count);
    // A shop entered: "Arena" or "Normal".
    static void TrackShopEnter(objrt::Ref<System::String> shopName);

    // The events recorded so far, oldest first.
    static objrt::Ref<Lines> get_Events() { return S().s_events; }
};
}

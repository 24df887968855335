#include "game/online/AnalyticsManager.h"

#include "objrt/box.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Ref;
using namespace UlviBase::Analytics;

namespace
{
// An enumeration value as its member's name, or its number without one.
template <class E> std::string Name(E value) { return objrt::ToUtf8(objrt::Box(value)->ToString()); }

void Record(const std::string& line)
{
    AnalyticsManager::S().s_events->Add(System::String::NewUtf8(line));
}
}

void AnalyticsManager::Statics::Init(Statics& s) { s.s_events = objrt::New<Lines>(); }

void AnalyticsManager::trackPlayerLevel(int32_t previousLevel, int32_t currentLevel, int32_t expGained)
{
    Record("trackPlayerLevel " + std::to_string(previousLevel) + " " + std::to_string(currentLevel) + " " +
           std::to_string(expGained));
}

void AnalyticsManager::trackItems(uint32_t itemID, uint32_t itemUID, ITEM_TYPE type, AREA areaChanged,
                                  int32_t amountChanged)
{
    Record("trackItems " + std::to_string(itemID) + " " + std::to_string(itemUID) + " " + Name(type) + " " +
           Name(areaChanged) + " " + std::to_string(amountChanged));
}

void AnalyticsManager::trackResourceSpending(SPEND_EVENT eventSpent, RESOURCE_TYPE resourceType, int32_t spentValue)
{
    Record("trackResourceSpending " + Name(eventSpent) + " " + Name(resourceType) + " " + std::to_string(spentValue));
}

void AnalyticsManager::trackCrafting(Ref<Ints> materialsUsed, int32_t output)
{
    std::string materials;
    for (int32_t i = 0; materialsUsed && i < materialsUsed->get_Count(); ++i)
        materials += (i ? "," : "") + std::to_string(materialsUsed->get_Item(i));
    Record("trackCrafting " + materials + " " + std::to_string(output));
}

void AnalyticsManager::TrackAchievementCompleted(AchievementCategory category, uint32_t achievementID)
{
    Record("TrackAchievementCompleted " + Name(category) + " " + std::to_string(achievementID));
}

void AnalyticsManager::trackResourceEarning(EARN_EVENT eventEarned, RESOURCE_TYPE resourceType, int32_t earnValue,
                                            bool bought, bool isQuest, Ref<MLevelStats> mission)
{
    Record("trackResourceEarning " + std::to_string(static_cast<int32_t>(eventEarned)) + " " + Name(resourceType) + " " +
           std::to_string(earnValue) + " " + (bought ? "True" : "False") + " " + (isQuest ? "True" : "False") + " " +
           (mission ? "mission" : "none"));
}

void AnalyticsManager::trackUnitShard(uint32_t unitID, AREA areaChanged, int32_t shardCount)
{
    Record("trackUnitShard " + std::to_string(unitID) + " " + Name(areaChanged) + " " + std::to_string(shardCount));
}

void AnalyticsManager::trackUnit(uint32_t unitID, uint32_t unitUID, AREA areaChanged, int32_t amountChanged)
{
    Record("trackUnit " + std::to_string(unitID) + " " + std::to_string(unitUID) + " " + Name(areaChanged) + " " +
           std::to_string(amountChanged));
}

void AnalyticsManager::trackFacebookLogin(Ref<System::String> facebookId)
{
    Record("trackFacebookLogin " + objrt::ToUtf8(facebookId));
}

void AnalyticsManager::trackFriendRequestAccepted(Ref<System::String> playerKey)
{
    Record("trackFriendRequestAccepted " + objrt::ToUtf8(playerKey));
}

void AnalyticsManager::trackViewCount(Ref<System::String> viewName)
{
    Record("trackViewCount " + objrt::ToUtf8(viewName));
}

void AnalyticsManager::TrackGemWithCount(Ref<System::String> type, int32_t amount, int32_t count)
{
    Record("TrackGemWithCount " + objrt::ToUtf8(type) + " " + std::to_string(amount) + " " + std::to_string(count));
}

void AnalyticsManager::TrackShopEnter(Ref<System::String> shopName)
{
    Record("TrackShopEnter " + objrt::ToUtf8(shopName));
}

void AnalyticsManager::TrackDungeonComplete(Ref<System::String> kind, Ref<System::String> refName)
{
    Record("TrackDungeonComplete " + objrt::ToUtf8(kind) + " " + objrt::ToUtf8(refName));
}

void AnalyticsManager::TrackDungeonCompleteWithLevel(Ref<System::String> kind, Ref<System::String> refName,
                                                     int32_t playerLevel)
{
    Record("TrackDungeonCompleteWithLevel " + objrt::ToUtf8(kind) + " " + objrt::ToUtf8(refName) + " " +
           std::to_string(playerLevel));
}

void AnalyticsManager::TrackVortexComplete(Ref<System::String> eventType, Ref<System::String> difficulty,
                                           int32_t playerLevel)
{
    Record("TrackVortexComplete " + objrt::ToUtf8(eventType) + " " + objrt::ToUtf8(difficulty) + " " +
           std::to_string(playerLevel));
}

void AnalyticsManager::TrackDailyCompleted(AchievementCategory category, uint32_t achievementID)
{
    Record("TrackDailyCompleted " + Name(category) + " " + std::to_string(achievementID));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AnalyticsManager, "", "AnalyticsManager")
{
    using T = game::AnalyticsManager;
    c.StaticField("s_events", &T::Statics::s_events, Private);
    c.Method("trackPlayerLevel", &T::trackPlayerLevel, Public | Static);
    c.Method("trackItems", &T::trackItems, Public | Static);
    c.Method("trackResourceSpending", &T::trackResourceSpending, Public | Static);
    c.Method("trackCrafting", &T::trackCrafting, Public | Static);
    c.Method("TrackAchievementCompleted", &T::TrackAchievementCompleted, Public | Static);
    c.Method("TrackDailyCompleted", &T::TrackDailyCompleted, Public | Static);
    c.Method("trackUnitShard", &T::trackUnitShard, Public | Static);
    c.Method("trackUnit", &T::trackUnit, Public | Static);
    c.Method("trackFacebookLogin", &T::trackFacebookLogin, Public | Static);
    c.Method("trackFriendRequestAccepted", &T::trackFriendRequestAccepted, Public | Static);
    c.Method("trackResourceEarning", &T::trackResourceEarning, Public | Static);
    c.Method("trackViewCount", &T::trackViewCount, Public | Static);
    c.Method("TrackShopEnter", &T::TrackShopEnter, Public | Static);
    c.Method("TrackGemWithCount", &T::TrackGemWithCount, Public | Static);
    c.Method("TrackDungeonComplete", &T::TrackDungeonComplete, Public | Static);
    c.Method("TrackDungeonCompleteWithLevel", &T::TrackDungeonCompleteWithLevel, Public | Static);
    c.Method("TrackVortexComplete", &T::TrackVortexComplete, Public | Static);
    c.Method("get_Events", &T::get_Events, Public | Static);
}

#pragma once
// The achievement claims of each player, kept in the state database (table
// achievement_claims: one row per achievement and the time its claimed instance
// began). A claim names achievements of the master table "achievement" with the
// count the game has reached; one that is complete is recorded and shows as
// claimed ("st" 3) in the player's achievement lists from then on. A one-time
// achievement is claimed once; a daily or repeatable one once per instance (its
// "ts").
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <string>

namespace devserver
{
class AchievementClaims
{
public:
    explicit AchievementClaims(Database& db) : db_(db) {}

    // Whether the path key is the claim this answers.
    static bool Handles(const std::string& key) { return key == "base/achievement/update/"; }

    // Records the claims of "UB_API_PARAMS" {"achievement": [{"id", "ts", "cc"}, ...]}
    // (at most kMaxClaims entries) against the master table's records (`table`, the
    // table's "data" object, or null). 0 when every entry was recorded; a refusal
    // status (and nothing recorded) for a malformed list, an id the table lacks
    // (kStatusUnknownAchievement), a count below the record's target "tvy"
    // (kStatusWrongBody) or an instance claimed before (kStatusAchievementClaimed).
    int Claim(const std::string& playerKey, const rapidjson::Value& envelope, const rapidjson::Value* table);

    // Marks the player's claimed instances in an achievement list (an object from
    // achievement id to {"st", "ts", "cc", "ss"}): "st" becomes 3 where the claim
    // belongs to the listed instance (any instance for a one-time achievement).
    void MarkClaimed(const std::string& playerKey, rapidjson::Value& list, const rapidjson::Value* table);

    static constexpr size_t kMaxClaims = 64;

private:
    bool Ready();

    Database& db_;
    bool ready_ = false;
};

// Wire status of a claim of an achievement already claimed (the game's
// ACHIEVEMENT_ALREADY_CLAIMED), and of an id the master table lacks.
constexpr int kStatusAchievementClaimed = 121;
constexpr int kStatusUnknownAchievement = 501;
}

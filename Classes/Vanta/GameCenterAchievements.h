#pragma once
#include <string>
// Achievements, scores and leaderboards of the Game Center back end: descriptions and
// achievements loads, progress and score reports, score loads for the script
// leaderboard objects (GcLeaderboard), the reset, and the two full-screen Game
// Center views presented over the root view controller.
#include "runtime/scripting/ScriptingTypes.h"

#include <cstdint>

// The internal calls of GameCenterPlatform.
void GameCenter_LoadAchievementDescriptions();
void GameCenter_LoadAchievements();
void GameCenter_ReportProgress(ScriptingString* identifier, double percent);
void GameCenter_ReportScore(int64_t score, ScriptingString* category);
void GameCenter_LoadScores(ScriptingString* category);
void GameCenter_ShowAchievementsUI();
void GameCenter_ShowLeaderboardUI();
void GameCenter_ShowSpecificLeaderboardUI(ScriptingString* category, int32_t timeScope);
void GameCenter_ResetAllAchievements();
void GameCenter_ShowDefaultAchievementBanner(bool value);

// The internal calls of GcLeaderboard; self is the script object, whose field
// m_InternalLeaderboard (pointer-sized) holds the native record.
void GcLeaderboard_LoadScores(ScriptingObject* self, ScriptingString* category, int32_t from, int32_t count,
                              int32_t playerScope, int32_t timeScope);
void GcLeaderboard_LoadScoresWithUsers(ScriptingObject* self, ScriptingString* category, int32_t timeScope,
                                       ScriptingArray* userIDs);
bool GcLeaderboard_Loading(ScriptingObject* self);
void GcLeaderboard_Dispose(ScriptingObject* self);

// Whether the achievement cache exists and what it holds for an identifier (tests):
// the percentage, or a negative value when the identifier is not cached.
bool GameCenterAchievementCacheExists();
double GameCenterCachedPercent(const char* identifier);
// Whether an achievements or leaderboard view is shown (tests).
bool GameCenterAchievementsViewShown();
bool GameCenterLeaderboardViewShown();
// The category and time scope the shown leaderboard view was given; false when none is
// shown or it shows the default board.
bool GameCenterLeaderboardViewBoard(std::string* category, int* timeScope);
// Back to the state at process start: no cache, the banner flag off, no view (tests).
void ResetGameCenterAchievementsForTests();

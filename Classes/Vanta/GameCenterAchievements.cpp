/*
 * Carries achievements, scores, leaderboards and the full-screen Game Center views between the
 * script API and the game service. A request hands the service a completion, which builds script
 * records and then invokes a script method directly or queues the answer for the main thread.
 * Progress reports go through a cache of percentages under its own lock; it is filled from the
 * service before the first report is sent. A leaderboard object keeps the address of a native
 * record in an integer field, and that record shares its state with pending loads, so the object
 * may be disposed of before the scores arrive.
 */
#include "Classes/Vanta/GameCenterAchievements.h"

#include "Classes/UI/ViewHandling.h"
#include "Classes/Vanta/GameCenter.h"
#include "api/CommonClasses.h"
#include "api/social/GameCenter.h"
#include "plat/gamekit.h"
#include "plat/process.h"
#include "runtime/scripting/ScriptingApi.h"

#include <atomic>
#include <ctime>
#include <map>
#include <optional>
#include <memory>
#include <mutex>

namespace records = VantaEngine::SocialPlatforms::GameCenter;

namespace
{
// The achievement cache (identifier to percent complete): missing until the first
// successful load; completions on any thread write it, hence the lock.
std::mutex g_CacheMutex;
// Null and empty mean different things: null makes GameCenter_ReportProgress load the achievements
// first, while an empty map is a finished load that found none.
std::unique_ptr<std::map<std::string, double>> g_AchievementCache;
std::atomic<bool> g_ShowCompletionBanner{false};

// The state of one board: shared by the script object's record and the completion of
// its load, so a completion that comes after Dispose finds the owner gone.
struct BoardState
{
    // Held while the owner's callbacks run; recursive, so they may ask Loading.
    std::recursive_mutex mutex;
    ScriptingObject* owner = nullptr; // not rooted: the script side keeps it until Dispose
    // True from the moment a request is made until its completion runs. A further load on the same
    // object starts with a fresh state, so an old completion cannot clear the new flag.
    bool loading = false;
};
// The heap record whose address sits in the script object's field. It owns one share of the state
// and a pending completion owns another, so deleting the record does not pull the state away from
// a running load.
struct NativeLeaderboard
{
    std::shared_ptr<BoardState> board;
};

// A date's description as the log shows it: "YYYY-MM-DD hh:mm:ss +0000" (UTC).
std::string DateDescription(int64_t secondsSince1970)
{
    const std::time_t seconds = static_cast<std::time_t>(secondsSince1970);
    std::tm utc{};
    // A time that cannot be broken down into a date is logged as its plain number of seconds.
    if (!gmtime_r(&seconds, &utc))
        return std::to_string(secondsSince1970);
    char text[48];
    // For 0 this gives "1970-01-01 00:00:00 +0000", 25 characters, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

std::string Utf8(ScriptingString* text)
{
    return text ? ScriptingStringToUTF8(text) : std::string();
}

objrt::Ref<System::String> StringOrNull(const std::string& text)
{
    return objrt::Ref<System::String>(NewScriptStringOrNull(text));
}

int32_t SecondsSince1970(int64_t seconds)
{
    return static_cast<int32_t>(seconds);
}

void FillScoreRecord(const plat::GameScore& score, records::GcScoreData& record)
{
    // Going through unsigned keeps the halves plain bit patterns: 4294967298 splits into low 2 and
    // high 1, and -1 into -1 and -1. The low half can look negative, as 3000000000 gives low
    // -1294967296 and high 0, so a reader must join it as unsigned.
    const uint64_t value = static_cast<uint64_t>(score.value);
    record.m_Category = StringOrNull(score.category);
    record.m_ValueLow = static_cast<int32_t>(static_cast<uint32_t>(value));
    record.m_ValueHigh = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
    record.m_Date = SecondsSince1970(score.date);
    record.m_FormattedValue = StringOrNull(score.formattedValue);
    record.m_PlayerID = StringOrNull(score.playerID);
    record.m_Rank = score.rank;
}

// The field m_InternalLeaderboard of a board object, or null when it is no board.
int64_t* InternalLeaderboardSlot(ScriptingObject* self)
{
    // The class is checked before the cast below, since the object comes from script and may be
    // null or of another class. Callers take a null slot as "nothing to do".
    if (!self || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(self), objrt::ClassOf<records::GcLeaderboard>()))
        return nullptr;
    // The field holds a pointer as a 64-bit integer and is accessed through int64_t, so its size
    // must match exactly.
    static_assert(sizeof(records::GcLeaderboard::m_InternalLeaderboard) == sizeof(int64_t));
    return reinterpret_cast<int64_t*>(&static_cast<records::GcLeaderboard*>(self)->m_InternalLeaderboard);
}

NativeLeaderboard* BoardOf(ScriptingObject* self)
{
    int64_t* slot = InternalLeaderboardSlot(self);
    return slot ? reinterpret_cast<NativeLeaderboard*>(static_cast<intptr_t>(*slot)) : nullptr;
}

void ReleaseBoard(int64_t* slot)
{
    auto* record = reinterpret_cast<NativeLeaderboard*>(static_cast<intptr_t>(*slot));
    *slot = 0;
    // A slot of 0 belongs to an object that has not loaded yet or was already released, which
    // makes a second Dispose harmless.
    if (!record)
        return;
    {
        // Waits for a completion that is calling the owner on another thread; once owner is null,
        // no later completion reaches the object. On the completion's own thread the recursive
        // mutex lets a callback dispose of the board.
        std::lock_guard<std::recursive_mutex> lock(record->board->mutex);
        record->board->owner = nullptr;
    }
    // Outside the block above on purpose: the mutex lives in the shared state, and without a
    // pending load this delete frees that state, so the lock must be released first.
    delete record;
}

// Loads the scores of one request. A board request answers the owner (when it is
// still there) and queues "LeaderboardCallbackWrapper"; the top-score request answers
// "ScoreLoaderCallbackWrapper" at once, an empty array after a failure.
void LoadLeaderboardScores(const plat::GameScoreRequest& request, std::shared_ptr<BoardState> board)
{
    plat::GameServiceFake* kit = GetGameKit();
    if (!kit)
        return;
    // Raised before the request goes out, because the completion that lowers it may run on another
    // thread straight away. A null board marks the top-score request, which has no flag.
    if (board)
    {
        std::lock_guard<std::recursive_mutex> lock(board->mutex);
        board->loading = true;
    }
    // The captured share keeps the state alive until the answer arrives, even if the object has
    // been disposed of by then.
    kit->LoadScores(request, [board](bool failed, plat::GameScoreAnswer answer) {
        // Covers the whole completion: the array and the records are script objects created before
        // any callback attaches the thread for itself.
        ScriptThreadAttachScope attach;
        const int count = failed ? 0 : static_cast<int>(answer.scores.size());
        ScriptingArray* scores = ScriptingArrayNew(objrt::ClassOf<records::GcScoreData>(), sizeof(void*), count);
        if (failed)
            plat::SystemLog("Failed to load scores %s\n", "The requested operation could not be completed.");
        for (int i = 0; i < count; ++i)
        {
            const plat::GameScore& score = answer.scores[static_cast<size_t>(i)];
            plat::SystemLog("Nr %d: %s - %s - %s\n", i, score.playerID.c_str(), score.formattedValue.c_str(),
                            DateDescription(score.date).c_str());
            auto record = objrt::New<records::GcScoreData>();
            FillScoreRecord(score, *record);
            ScriptingArraySetPtrElement(scores, i, record.Raw());
        }
        if (!board)
        {
            InvokeSocialCallback("ScoreLoaderCallbackWrapper", scores);
            return;
        }
        // Held until the end, so the owner cannot be released on another thread between the check
        // below and its last callback.
        std::lock_guard<std::recursive_mutex> lock(board->mutex);
        // Lowered before the owner's methods run, so a callback that asks GcLeaderboard_Loading
        // gets false.
        board->loading = false;
        // After a failure the owner's methods are not called; the script side learns of it only
        // through the queued 0.
        if (failed)
        {
            QueueSocialCallback("LeaderboardCallbackWrapper", 0);
            return;
        }
        // With the owner gone its four setters are skipped, but the success answer is still queued
        // below.
        if (ScriptingObject* owner = board->owner)
        {
            // The last argument makes the call conditional: a SetScores method that does not
            // accept this one array is left alone.
            InvokeSocialCallbackOn(owner, "SetScores", scores, true);
            if (answer.localPlayerScore)
            {
                auto local = objrt::New<records::GcScoreData>();
                FillScoreRecord(*answer.localPlayerScore, *local);
                InvokeSocialCallbackOn(owner, "SetLocalScore", local.Raw());
            }
            InvokeSocialCallbackOn(owner, "SetMaxRange", answer.maxRange);
            InvokeSocialCallbackOn(owner, "SetTitle", answer.title);
        }
        QueueSocialCallback("LeaderboardCallbackWrapper", 1);
    });
}

// A new board record for the object, replacing (and releasing) the one it had.
std::shared_ptr<BoardState> NewBoard(ScriptingObject* self)
{
    int64_t* slot = InternalLeaderboardSlot(self);
    if (!slot)
        return nullptr;
    // Releasing first cuts off the earlier load: its completion finds no owner, so late scores
    // from an old request cannot overwrite those of the new one.
    ReleaseBoard(slot);
    auto* record = new NativeLeaderboard{std::make_shared<BoardState>()};
    record->board->owner = self;
    *slot = static_cast<int64_t>(reinterpret_cast<intptr_t>(record));
    return record->board;
}

// A full-screen Game Center view: closed by the person, it tells its delegate.
class GameCenterViewController : public plat::ViewController
{
public:
    explicit GameCenterViewController(void (*finish)()) : m_Finish(finish) {}
    // m_Finish has to stay the last action here, because the finish functions below destroy this
    // view while the method is still running.
    void UserDismiss() override { m_Finish(); }

    // The board a leaderboard view shows: set only when a category was given.
    std::optional<std::string> category;
    // Meaningful only together with category; it stays 0 when no category was given.
    int timeScope = 0;

private:
    void (*m_Finish)();
};

std::unique_ptr<GameCenterViewController> g_AchievementsView;
std::unique_ptr<GameCenterViewController> g_LeaderboardController;

void AchievementViewControllerDidFinish()
{
    // Moved out before dismissing, so the global is already null while DismissViewController runs.
    // The view itself lives until the end of this function.
    std::unique_ptr<GameCenterViewController> view = std::move(g_AchievementsView);
    if (view)
        view->DismissViewController(true);
}

void LeaderboardViewControllerDidFinish()
{
    // Here the global stays set during the dismissal, so an attempt to show a leaderboard in the
    // meantime returns early. It is cleared only afterwards.
    if (g_LeaderboardController)
        g_LeaderboardController->DismissViewController(true);
    g_LeaderboardController.reset();
}

void Present(plat::ViewController& view)
{
    if (plat::ViewController* root = GetShellRootViewController())
        root->PresentViewController(&view, true);
}

// Sends the progress of one achievement: nothing is sent when the cached percentage
// is complete or not below the new one.
void ReportProgressWithCache(const std::string& identifier, double percent)
{
    // The cache must exist before this is called: it is used below without a null check, and
    // GameCenter_ReportProgress ensures it on both of its paths.
    plat::GameServiceFake* kit = GetGameKit();
    if (!kit)
        return;
    // Decided under the lock and before the new percentage is stored, since storing it makes the
    // identifier known.
    bool showsBanner = false;
    {
        std::lock_guard<std::mutex> lock(g_CacheMutex);
        auto it = g_AchievementCache->find(identifier);
        // With 50 cached, a report of 40 or 50 is answered with 0 and one of 60 is sent. With 100
        // cached nothing more is sent, whatever the new value.
        if (it != g_AchievementCache->end() && (it->second >= 100.0 || it->second >= percent))
        {
            // Queued rather than invoked, because g_CacheMutex is held and is not recursive: a
            // script callback run here that reported progress would lock it again.
            QueueSocialCallback("ProgressCallbackWrapper", 0);
            return;
        }
        // A new achievement carries the completion-banner choice (systems 5.0 and newer).
        showsBanner = it == g_AchievementCache->end() && SystemVersionAtLeast5() && g_ShowCompletionBanner;
        (*g_AchievementCache)[identifier] = percent;
    }
    // Sent after the lock is released, so the service is not called with the cache locked.
    kit->ReportAchievement(identifier, percent, showsBanner,
                           [](bool failed) { QueueSocialCallback("ProgressCallbackWrapper", failed ? 0 : 1); });
}
} // namespace

void GameCenter_LoadAchievementDescriptions()
{
    plat::GameServiceFake* kit = GetGameKit();
    if (!kit)
        return;
    kit->LoadAchievementDescriptions([](bool failed, std::vector<plat::GameAchievementDescription> descriptions) {
        if (failed)
        {
            plat::SystemLog("Failed to load achievement descriptions %s\n",
                            "The requested operation could not be completed.");
            // Both answers are queued, so they keep their order and arrive in two separate drains,
            // the clearing first.
            QueueSocialCallback("ClearAchievementDescriptions", 0);
            QueueSocialCallbackNoArg("TriggerAchievementDescriptionCallback");
            return;
        }
        const int count = static_cast<int>(descriptions.size());
        // Invoked directly with the count, ahead of the records that are also invoked directly
        // below. A queued call could arrive after them.
        InvokeSocialCallback("ClearAchievementDescriptions", count);
        // Without descriptions there is no picture whose arrival could set off the trigger, so it
        // is queued here.
        if (count == 0)
        {
            QueueSocialCallbackNoArg("TriggerAchievementDescriptionCallback");
            return;
        }
        // The pictures of this load, counted as they arrive on any thread.
        auto arrived = std::make_shared<std::atomic<int>>(0);
        plat::GameServiceFake* service = GetGameKit();
        for (int i = 0; i < count; ++i)
        {
            const plat::GameAchievementDescription& d = descriptions[static_cast<size_t>(i)];
            {
                ScriptThreadAttachScope attach;
                auto record = objrt::New<records::GcAchievementDescriptionData>();
                record->m_Identifier = StringOrNull(d.identifier);
                record->m_Title = StringOrNull(d.title);
                record->m_AchievedDescription = StringOrNull(d.achievedDescription);
                record->m_UnachievedDescription = StringOrNull(d.unachievedDescription);
                record->m_Hidden = d.hidden ? 1 : 0;
                record->m_Points = d.maximumPoints;
                // The index links the two deliveries: the picture that arrives later carries the
                // same i as its description.
                InvokeSocialCallback("SetAchievementDescription", record.Raw(), i);
            }
            if (!service)
                continue;
            service->LoadDescriptionImage(d.identifier, [arrived, count, i](std::optional<plat::GameImage> image,
                                                                             bool imageFailed) {
                // The picture becomes a texture on the main thread; one that fails is
                // skipped but still counted.
                RunOnMainThread([arrived, count, i, image = std::move(image), imageFailed] {
                    if (!imageFailed)
                        InvokeSocialCallback("SetAchievementDescriptionImage",
                                             TextureFromUIImage(image ? &*image : nullptr), i);
                    // The old value plus one is the number of pictures handled so far: of 4
                    // pictures only the one that reads 3 queues the trigger, after its own image
                    // has been handed over.
                    if (arrived->fetch_add(1) + 1 == count)
                        QueueSocialCallbackNoArg("TriggerAchievementDescriptionCallback");
                });
            });
        }
    });
}

void GameCenter_LoadAchievements()
{
    plat::GameServiceFake* kit = GetGameKit();
    if (!kit)
        return;
    kit->LoadAchievements([](bool failed, std::vector<plat::GameAchievement> achievements) {
        ScriptThreadAttachScope attach;
        if (failed)
        {
            plat::SystemLog("Failed to load achievements %s\n", "The requested operation could not be completed.");
            // A failure is answered with an empty array and leaves any existing cache as it was.
            InvokeSocialCallback("AchievementCallbackWrapper",
                                 ScriptingArrayNew(objrt::ClassOf<records::GcAchievementData>(), sizeof(void*), 0));
            return;
        }
        const int count = static_cast<int>(achievements.size());
        ScriptingArray* array = ScriptingArrayNew(objrt::ClassOf<records::GcAchievementData>(), sizeof(void*), count);
        // Filled aside without the lock and swapped in whole, so a reader on another thread sees
        // either the old map or the complete new one.
        auto cache = std::make_unique<std::map<std::string, double>>();
        for (int i = 0; i < count; ++i)
        {
            const plat::GameAchievement& achievement = achievements[static_cast<size_t>(i)];
            plat::SystemLog("Nr %d: %s - %d - %s\n", i, achievement.identifier.c_str(),
                            achievement.IsCompleted() ? 1 : 0, DateDescription(achievement.lastReportedDate).c_str());
            (*cache)[achievement.identifier] = achievement.percentComplete;
            auto record = objrt::New<records::GcAchievementData>();
            record->m_Identifier = StringOrNull(achievement.identifier);
            record->m_PercentCompleted = achievement.percentComplete;
            record->m_Completed = achievement.IsCompleted() ? 1 : 0;
            record->m_Hidden = achievement.hidden ? 1 : 0;
            record->m_LastReportedDate = SecondsSince1970(achievement.lastReportedDate);
            ScriptingArraySetPtrElement(array, i, record.Raw());
        }
        {
            // The swap comes before the callback, so a script that reports progress from it finds
            // the cache. The block ends before the callback too, because that report locks the
            // same mutex.
            std::lock_guard<std::mutex> lock(g_CacheMutex);
            g_AchievementCache = std::move(cache);
        }
        InvokeSocialCallback("AchievementCallbackWrapper", array);
    });
}

void GameCenter_ReportProgress(ScriptingString* identifierText, double percent)
{
    plat::GameServiceFake* kit = GetGameKit();
    if (!kit)
        return;
    // Converted to native text here, since the completion below can run after this call has
    // returned and needs its own copy.
    std::string identifier = Utf8(identifierText);
    {
        std::lock_guard<std::mutex> lock(g_CacheMutex);
        if (!g_AchievementCache)
        {
            // No cache yet: load the achievements first; a failed load answers nothing.
            kit->LoadAchievements([identifier, percent](bool failed, std::vector<plat::GameAchievement> achievements) {
                if (failed)
                    return;
                {
                    std::lock_guard<std::mutex> cacheLock(g_CacheMutex);
                    // Checked again because another load may have filled the cache since the
                    // request was made. That map may already hold newly reported percentages, so
                    // it is kept and this answer is dropped.
                    if (!g_AchievementCache)
                    {
                        g_AchievementCache = std::make_unique<std::map<std::string, double>>();
                        for (const plat::GameAchievement& achievement : achievements)
                            (*g_AchievementCache)[achievement.identifier] = achievement.percentComplete;
                    }
                }
                // Called after the inner block has released g_CacheMutex, which
                // ReportProgressWithCache locks for itself.
                ReportProgressWithCache(identifier, percent);
            });
            return;
        }
    }
    // The cache found above is still there although the lock was released in between: loads only
    // replace it with another map, and nothing but the test reset drops it.
    ReportProgressWithCache(identifier, percent);
}

void GameCenter_ReportScore(int64_t score, ScriptingString* category)
{
    if (plat::GameServiceFake* kit = GetGameKit())
        kit->ReportScore(Utf8(category), score,
                         [](bool failed) { QueueSocialCallback("ScoreCallbackWrapper", failed ? 0 : 1); });
}

void GameCenter_LoadScores(ScriptingString* category)
{
    plat::GameScoreRequest request;
    request.category = Utf8(category);
    request.timeScope = 2;
    // Ranks start at 1, so location 1 with length 1 asks for the top score alone. The null board
    // then sends the answer to "ScoreLoaderCallbackWrapper".
    request.rangeLocation = 1;
    request.rangeLength = 1;
    LoadLeaderboardScores(request, nullptr);
}

void GameCenter_ShowAchievementsUI()
{
    // The pointer doubles as the "is shown" flag: a second request is ignored until the finish
    // function has cleared it.
    if (g_AchievementsView)
        return;
    g_AchievementsView = std::make_unique<GameCenterViewController>(&AchievementViewControllerDidFinish);
    Present(*g_AchievementsView);
}

namespace
{
void ShowLeaderboardUI(const std::optional<std::string>& category, int timeScope)
{
    if (g_LeaderboardController)
        return;
    // Stored in the global before it is presented, so the finish function finds it however soon
    // the view is closed.
    g_LeaderboardController = std::make_unique<GameCenterViewController>(&LeaderboardViewControllerDidFinish);
    if (category)
    {
        g_LeaderboardController->category = category;
        g_LeaderboardController->timeScope = timeScope;
    }
    Present(*g_LeaderboardController);
}
} // namespace

void GameCenter_ShowLeaderboardUI()
{
    ShowLeaderboardUI(std::nullopt, 2);
}

void GameCenter_ShowSpecificLeaderboardUI(ScriptingString* category, int32_t timeScope)
{
    // A null category becomes empty text here, which still counts as a given category, unlike the
    // std::nullopt above.
    ShowLeaderboardUI(Utf8(category), timeScope);
}

void GameCenter_ResetAllAchievements()
{
    // The achievement cache is kept.
    if (plat::GameServiceFake* kit = GetGameKit())
        kit->ResetAchievements(
            [](bool failed) { QueueSocialCallback("TriggerResetAchievementCallback", failed ? 0 : 1); });
}

void GameCenter_ShowDefaultAchievementBanner(bool value)
{
    // Takes effect for later reports only, and just for achievements the cache does not know yet
    // on systems 5.0 and newer.
    g_ShowCompletionBanner = value;
}

void GcLeaderboard_LoadScores(ScriptingObject* self, ScriptingString* category, int32_t from, int32_t count,
                              int32_t playerScope, int32_t timeScope)
{
    // Also ends the object's earlier load, if one is pending. An object that is not a leaderboard
    // gets null, and no request is made.
    std::shared_ptr<BoardState> board = NewBoard(self);
    if (!board)
        return;
    plat::GameScoreRequest request;
    request.category = Utf8(category);
    request.timeScope = timeScope;
    request.playerScope = playerScope;
    request.rangeLocation = from;
    request.rangeLength = count;
    LoadLeaderboardScores(request, board);
}

void GcLeaderboard_LoadScoresWithUsers(ScriptingObject* self, ScriptingString* category, int32_t timeScope,
                                       ScriptingArray* userIDs)
{
    std::shared_ptr<BoardState> board = NewBoard(self);
    if (!board)
        return;
    plat::GameScoreRequest request;
    request.category = Utf8(category);
    request.timeScope = timeScope;
    // A request for named players has no range of its own from the script: it asks for 10 entries
    // from rank 1, limited by playerIDs.
    request.playerScope = 0;
    request.rangeLocation = 1;
    request.rangeLength = 10;
    request.playerIDs = ScriptStringArrayToVector(userIDs);
    LoadLeaderboardScores(request, board);
}

bool GcLeaderboard_Loading(ScriptingObject* self)
{
    // An object that was never loaded, was disposed of or is no leaderboard has no record and
    // counts as not loading.
    NativeLeaderboard* record = BoardOf(self);
    if (!record)
        return false;
    std::lock_guard<std::recursive_mutex> lock(record->board->mutex);
    return record->board->loading;
}

void GcLeaderboard_Dispose(ScriptingObject* self)
{
    // A load still pending keeps its own share of the state: it completes without touching the
    // object and still queues its answer.
    if (int64_t* slot = InternalLeaderboardSlot(self))
        ReleaseBoard(slot);
}

bool GameCenterAchievementCacheExists()
{
    std::lock_guard<std::mutex> lock(g_CacheMutex);
    return g_AchievementCache != nullptr;
}

double GameCenterCachedPercent(const char* identifier)
{
    std::lock_guard<std::mutex> lock(g_CacheMutex);
    // -1.0 stands both for "no cache yet" and for "identifier unknown";
    // GameCenterAchievementCacheExists tells the two apart.
    if (!g_AchievementCache)
        return -1.0;
    auto it = g_AchievementCache->find(identifier);
    return it == g_AchievementCache->end() ? -1.0 : it->second;
}

bool GameCenterAchievementsViewShown()
{
    return g_AchievementsView != nullptr;
}

bool GameCenterLeaderboardViewShown()
{
    return g_LeaderboardController != nullptr;
}

bool GameCenterLeaderboardViewBoard(std::string* category, int* timeScope)
{
    // A leaderboard view shown without a category also gives false, and the two outputs are then
    // left as they were.
    if (!g_LeaderboardController || !g_LeaderboardController->category)
        return false;
    *category = *g_LeaderboardController->category;
    *timeScope = g_LeaderboardController->timeScope;
    return true;
}

void ResetGameCenterAchievementsForTests()
{
    {
        std::lock_guard<std::mutex> lock(g_CacheMutex);
        // Back to null, not to an empty map, so the next progress report loads the achievements
        // again.
        g_AchievementCache.reset();
    }
    g_ShowCompletionBanner = false;
    // The views are destroyed directly, without DismissViewController or their finish functions.
    g_AchievementsView.reset();
    g_LeaderboardController.reset();
}

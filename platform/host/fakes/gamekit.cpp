/*
 * Plays a game service from a JSON configuration: one half checks the text and turns it into a
 * GameServiceConfig, the other answers requests from it. A request is recorded, its result is
 * settled during the call, and the callback is handed to Answer, which runs it later on a worker
 * thread or on the main queue. Authentication with a prompt first waits for Update to count its
 * frames down. Achievements and reported scores change while the service runs, so m_Mutex guards
 * them, and they are written to the state folder for the next run. A separate mutex guards the one
 * installed instance.
 */
#include "plat/gamekit.h"
#include "plat/json.h"

#include "plat/files.h"
#include "plat/jsonkeys.h"
#include "plat/notify.h"
#include "plat/profile.h"
#include "plat/queue.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pthread.h>
#include <unordered_set>

namespace plat
{
namespace
{
using Value = rapidjson::Value;

// Caps each list on its own, not the configuration as a whole; a list of exactly 10000 entries
// still passes.
constexpr size_t kMaxEntries = 10000;
// The names "failures" may hold. They have to match the strings given to Fails: a request that
// asks Fails for a name not listed here could never be made to fail, because the parser would
// refuse that name.
const char* const kOperations[] = {"authenticate", "friends", "players", "photo", "achievements",
                                   "descriptions", "description-image",
                                   "report-achievement", "report-score", "scores", "reset"};

// Like the three readers below, returns true and leaves out untouched when the key is absent, so
// whatever the caller put in out beforehand is the default. False means a wrong type, with the
// reason in error.
bool ReadString(const Value& object, const char* key, std::string& out, std::string& error)
{
    auto* it = plat::Member(object, key);
    if (!it)
        return true;
    if (!it->IsString())
    {
        error = std::string("\"") + key + "\" must be a string";
        return false;
    }
    // Taking the length along keeps a string that contains a null character whole.
    out.assign(it->GetString(), it->GetStringLength());
    return true;
}

bool ReadBool(const Value& object, const char* key, bool& out, std::string& error)
{
    auto* it = plat::Member(object, key);
    if (!it)
        return true;
    if (!it->IsBool())
    {
        error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = it->GetBool();
    return true;
}

bool ReadNumber(const Value& object, const char* key, double& out, std::string& error)
{
    auto* it = plat::Member(object, key);
    if (!it)
        return true;
    if (!it->IsNumber())
    {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    // Integers count as numbers too, so both 40 and 40.5 are accepted and arrive as doubles.
    out = it->GetDouble();
    return true;
}

bool ReadInteger(const Value& object, const char* key, int64_t& out, std::string& error)
{
    auto* it = plat::Member(object, key);
    if (!it)
        return true;
    // Goes by how the number is written: 3 passes, while 3.0 is parsed as a double and refused, as
    // is an integer too large for 64 signed bits.
    if (!it->IsInt64())
    {
        error = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    out = it->GetInt64();
    return true;
}

// The array under key (absent: empty); false when it is not an array of objects or
// strings (as asked) or too long.
const Value* ReadArray(const Value& object, const char* key, bool ofObjects, std::string& error)
{
    // Shared by every absent list, so callers can loop over the result without a special case and
    // nullptr is left to mean an error only.
    static const Value s_Empty(rapidjson::kArrayType);
    auto* it = plat::Member(object, key);
    if (!it)
        return &s_Empty;
    if (!it->IsArray() || it->Size() > kMaxEntries)
    {
        error = std::string("\"") + key + "\" must be a list of at most " + std::to_string(kMaxEntries) + " entries";
        return nullptr;
    }
    for (const Value& entry : it->GetArray())
    {
        // Checked here for all entries at once, which is why the callers' loops use GetString or
        // read members without testing the type again.
        if (ofObjects ? !entry.IsObject() : !entry.IsString())
        {
            error = std::string("\"") + key + "\" must hold only " + (ofObjects ? "objects" : "strings");
            return nullptr;
        }
    }
    return it;
}
} // namespace

// Checks the whole text before touching config: on false, config is as it was and error says why.
// On success config is replaced as a whole, including stateFolder, which no key sets, so a caller
// has to fill that in after parsing. LoadState reads the saved state through this function too, so
// a stricter rule here also applies to state files.
bool ParseGameServiceConfig(const std::string& json, GameServiceConfig& config, std::string& error)
{
    // Looks at the raw text, so input that is too deep is refused before a document is built from
    // it.
    if (!JsonNestingWithin(json))
    {
        error = "the Game Center configuration is nested deeper than " + std::to_string(kMaxJsonNesting);
        return false;
    }
    rapidjson::Document document;
    // The iterative parser keeps its nesting on a heap stack instead of recursing, so depth in the
    // text does not use up the thread's stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError())
    {
        error = std::string("the Game Center configuration is not JSON: ") +
                rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    if (!document.IsObject())
    {
        error = "the Game Center configuration must be an object";
        return false;
    }
    GameServiceConfig result;
    if (!ReadBool(document, "available", result.available, error))
        return false;
    auto* local = plat::Member(document, "localPlayer");
    if (local)
    {
        if (!local->IsObject())
        {
            error = "\"localPlayer\" must be an object";
            return false;
        }
        // The default for a localPlayer without the key. Without any localPlayer object the
        // defaults of GameServiceConfig stand instead.
        std::string authenticate = "succeeds";
        if (!ReadString(*local, "authenticate", authenticate, error) ||
            !ReadString(*local, "alias", result.alias, error) ||
            !ReadString(*local, "playerID", result.playerID, error) ||
            !ReadBool(*local, "underage", result.underage, error))
            return false;
        if (authenticate != "succeeds" && authenticate != "fails" && authenticate != "prompts")
        {
            error = "\"authenticate\" must be \"succeeds\" or \"fails\" (or \"prompts\" with \"promptFrames\"), not \"" +
                    authenticate + "\"";
            return false;
        }
        // "prompts" counts as succeeding; it differs from "succeeds" only in the frames it waits.
        result.authenticates = authenticate != "fails";
        // Starting at -1 makes a missing "promptFrames" fail the range check below when prompting.
        // In the other modes the key may be left out; if given it must still be a whole number,
        // but its value is dropped.
        int64_t frames = authenticate == "prompts" ? -1 : 0;
        if (!ReadInteger(*local, "promptFrames", frames, error))
            return false;
        if (authenticate == "prompts" && (frames < 1 || frames > 1000000))
        {
            error = "\"promptFrames\" must be a whole number from 1 to 1000000 when \"authenticate\" is \"prompts\"";
            return false;
        }
        result.promptFrames = authenticate == "prompts" ? static_cast<int>(frames) : 0;
    }
    const Value* friends = ReadArray(document, "friends", false, error);
    if (!friends)
        return false;
    for (const Value& id : friends->GetArray())
        result.friends.emplace_back(id.GetString(), id.GetStringLength());
    // Friends are read before players so that each player's isFriend can be looked up here. An ID
    // in "friends" without a player entry stays in the friends list all the same.
    const std::unordered_set<std::string> friendIDs(result.friends.begin(), result.friends.end());
    const Value* players = ReadArray(document, "players", true, error);
    if (!players)
        return false;
    for (const Value& entry : players->GetArray())
    {
        GamePlayer player;
        std::string photo = "png";
        if (!ReadString(entry, "id", player.playerID, error) || !ReadString(entry, "alias", player.alias, error) ||
            !ReadString(entry, "photo", photo, error))
            return false;
        if (photo != "png" && photo != "fails")
        {
            error = "a player's \"photo\" must be \"png\" or \"fails\", not \"" + photo + "\"";
            return false;
        }
        player.photoFails = photo == "fails";
        player.isFriend = friendIDs.count(player.playerID) != 0;
        result.players.push_back(std::move(player));
    }
    const Value* achievements = ReadArray(document, "achievements", true, error);
    if (!achievements)
        return false;
    for (const Value& entry : achievements->GetArray())
    {
        GameAchievement achievement;
        if (!ReadString(entry, "id", achievement.identifier, error) ||
            !ReadNumber(entry, "percent", achievement.percentComplete, error) ||
            !ReadBool(entry, "hidden", achievement.hidden, error) ||
            !ReadInteger(entry, "date", achievement.lastReportedDate, error))
            return false;
        result.achievements.push_back(std::move(achievement));
    }
    const Value* descriptions = ReadArray(document, "descriptions", true, error);
    if (!descriptions)
        return false;
    for (const Value& entry : descriptions->GetArray())
    {
        GameAchievementDescription description;
        int64_t points = 0;
        std::string image = "png";
        if (!ReadString(entry, "id", description.identifier, error) ||
            !ReadString(entry, "title", description.title, error) ||
            !ReadString(entry, "achieved", description.achievedDescription, error) ||
            !ReadString(entry, "unachieved", description.unachievedDescription, error) ||
            !ReadBool(entry, "hidden", description.hidden, error) || !ReadInteger(entry, "points", points, error) ||
            !ReadString(entry, "image", image, error))
            return false;
        // The range is checked while points is still 64 bits wide; 2147483648 is refused here
        // instead of changing its value in the cast below.
        if (points < 0 || points > INT32_MAX || (image != "png" && image != "fails"))
        {
            error = "a description needs \"points\" from 0 to " + std::to_string(INT32_MAX) +
                    " and an \"image\" of \"png\" or \"fails\"";
            return false;
        }
        description.maximumPoints = static_cast<int32_t>(points);
        description.imageFails = image == "fails";
        result.descriptions.push_back(std::move(description));
    }
    const Value* scores = ReadArray(document, "scores", true, error);
    if (!scores)
        return false;
    for (const Value& entry : scores->GetArray())
    {
        GameScore score;
        int64_t rank = 0;
        if (!ReadString(entry, "category", score.category, error) || !ReadString(entry, "player", score.playerID, error) ||
            !ReadInteger(entry, "value", score.value, error) || !ReadInteger(entry, "date", score.date, error) ||
            !ReadString(entry, "formatted", score.formattedValue, error) || !ReadInteger(entry, "rank", rank, error))
            return false;
        if (rank < 0 || rank > INT32_MAX)
        {
            error = "a score's \"rank\" must be from 0 to " + std::to_string(INT32_MAX);
            return false;
        }
        score.rank = static_cast<int32_t>(rank);
        // An absent or empty "formatted" becomes the plain decimal value, so a value of 7 shows as
        // "7".
        if (score.formattedValue.empty())
            score.formattedValue = std::to_string(score.value);
        result.scores.push_back(std::move(score));
    }
    const Value* failures = ReadArray(document, "failures", false, error);
    if (!failures)
        return false;
    for (const Value& entry : failures->GetArray())
    {
        std::string operation(entry.GetString(), entry.GetStringLength());
        // The list holds C strings, but operation is a std::string, so the comparison goes by
        // content and not by pointer.
        if (std::find(std::begin(kOperations), std::end(kOperations), operation) == std::end(kOperations))
        {
            error = "unknown operation in \"failures\": \"" + operation + "\"";
            return false;
        }
        result.failures.push_back(std::move(operation));
    }
    std::string callbacks = "thread";
    if (!ReadString(document, "callbacks", callbacks, error))
        return false;
    if (callbacks != "thread" && callbacks != "main")
    {
        error = "\"callbacks\" must be \"thread\" or \"main\", not \"" + callbacks + "\"";
        return false;
    }
    result.answerOnMainQueue = callbacks == "main";
    // Unknown keys do not fail the parse; they are gathered in unknownKeys for the caller. A key
    // newly read above has to be added to this list too, or it would be reported as unknown
    // although it works.
    CollectUnknownKeys(document,
                       {"available", "localPlayer", "localPlayer.authenticate", "localPlayer.promptFrames",
                        "localPlayer.alias", "localPlayer.playerID", "localPlayer.underage", "friends", "players",
                        "players[].id", "players[].alias", "players[].photo", "achievements", "achievements[].id",
                        "achievements[].percent", "achievements[].hidden", "achievements[].date", "descriptions",
                        "descriptions[].id", "descriptions[].title", "descriptions[].achieved",
                        "descriptions[].unachieved", "descriptions[].hidden", "descriptions[].points",
                        "descriptions[].image", "scores", "scores[].category", "scores[].player", "scores[].value",
                        "scores[].date", "scores[].formatted", "scores[].rank", "failures", "callbacks"},
                       result.unknownKeys);
    // Reached only when every check has passed, which is what keeps a failed parse from leaving a
    // half-filled config.
    config = std::move(result);
    return true;
}

namespace
{
// Guards the pointer returned by Installed. Each user takes this lock before calling Installed, so
// the mutex is also created first and, at exit, outlives a service that is still installed.
std::mutex& InstalledMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}
std::unique_ptr<GameServiceFake>& Installed()
{
    static std::unique_ptr<GameServiceFake> s_Service;
    return s_Service;
}
} // namespace

// The lock covers only the reading of the pointer. The service it points to lives until the next
// Install or Uninstall, so callers must not keep the pointer across those.
GameServiceFake* GameServiceFake::Loaded()
{
    std::lock_guard<std::mutex> lock(InstalledMutex());
    return Installed().get();
}

// Replaces whatever was installed; when the configuration or the profile rules the service out,
// nothing is installed afterwards.
void GameServiceFake::Install(const GameServiceConfig& config)
{
    // Declared outside the locked block so the old service is destroyed after the mutex is
    // released. Its destructor joins the worker, which may still be running an answer that calls
    // Loaded; joining under the lock would then deadlock.
    std::unique_ptr<GameServiceFake> old;
    {
        std::lock_guard<std::mutex> lock(InstalledMutex());
        old = std::move(Installed());
        // The device's profile can lack the service whatever the configuration says.
        if (config.available && CurrentProfile().gameKit)
            Installed() = std::make_unique<GameServiceFake>(config);
    }
}

void GameServiceFake::Uninstall()
{
    // Has to stay above the lock: locals are destroyed in reverse order, so the mutex is released
    // before the old service is destroyed and its worker joined.
    std::unique_ptr<GameServiceFake> old;
    std::lock_guard<std::mutex> lock(InstalledMutex());
    old = std::move(Installed());
}

// Works on its own copy of the configuration, which reports and resets then change. The state is
// loaded before the worker starts, so LoadState needs no lock. With answers on the main queue no
// thread is started at all.
GameServiceFake::GameServiceFake(const GameServiceConfig& config) : m_Config(config)
{
    LoadState();
    if (!m_Config.answerOnMainQueue)
        m_Worker = std::thread([this] {
            // Linux allows 15 characters for a thread name and fails the call for longer ones.
            pthread_setname_np(pthread_self(), "gamekit");
            WorkerLoop();
        });
}

// Blocks until the worker has run every queued answer, so whatever those callbacks refer to must
// still exist. Prompts that are still counting frames are dropped without an answer.
GameServiceFake::~GameServiceFake()
{
    {
        // Set under the mutex so the change cannot fall between the worker's check of its
        // condition and its going to sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    // Not joinable when answers go to the main queue, since no worker was started.
    if (m_Worker.joinable())
        m_Worker.join();
}

void GameServiceFake::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Tasks.empty(); });
        // Pending answers still run when the service is going away.
        if (m_Tasks.empty())
            return;
        std::function<void()> task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        // Counted before the lock is released: the queue may already be empty while the task runs,
        // and WaitIdle would otherwise return too early.
        ++m_Running;
        // The task runs without the lock because it may come back into this object: the
        // authentication answer takes m_Mutex in SetAuthenticated, and a callback may make a new
        // request.
        lock.unlock();
        task();
        lock.lock();
        --m_Running;
        // Wakes WaitIdle, which waits on the same condition variable as this loop.
        m_Changed.notify_all();
    }
}

// The one way out for callbacks: it only queues them, so no callback runs inside the request that
// caused it. Must be called without m_Mutex, which it takes itself in worker mode.
void GameServiceFake::Answer(std::function<void()> task)
{
    if (m_Config.answerOnMainQueue)
    {
        MainQueue::Get().Post(std::move(task));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Tasks.push_back(std::move(task));
    }
    // Wakes all waiters because the worker and WaitIdle share m_Changed; waking just one could
    // pick a WaitIdle caller and leave the task lying.
    m_Changed.notify_all();
}

// Waits for the worker only: with answers on the main queue it returns at once, and prompts still
// counting frames are not waited for. Calling it from an answer on the worker would never return,
// as that answer itself keeps m_Running at 1.
void GameServiceFake::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Tasks.empty() && m_Running == 0; });
}

// Needs no lock, since failures does not change after construction.
bool GameServiceFake::Fails(const char* operation) const
{
    return std::find(m_Config.failures.begin(), m_Config.failures.end(), operation) != m_Config.failures.end();
}

// Requests call this first, before deciding on failure, so the log holds failing requests as well,
// in the order in which they were made.
void GameServiceFake::Record(std::string line)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.push_back(std::move(line));
}

std::vector<std::string> GameServiceFake::Requests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

bool GameServiceFake::IsAuthenticated()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Authenticated;
}

// This and the next two read settings that stay fixed after construction, so unlike
// IsAuthenticated they take no lock.
std::string GameServiceFake::LocalAlias()
{
    return m_Config.alias;
}

std::string GameServiceFake::LocalPlayerID()
{
    return m_Config.playerID;
}

bool GameServiceFake::IsUnderage()
{
    return m_Config.underage;
}

// The outcome is settled now but takes effect only when the answer runs; until then
// IsAuthenticated keeps its old value. The callback's argument is true on failure.
void GameServiceFake::Authenticate(std::function<void(bool)> done)
{
    Record("authenticate");
    bool succeeds = m_Config.authenticates && !Fails("authenticate");
    auto answer = [this, succeeds, done = std::move(done)] {
        // Before the callback, so that code in done already sees the new state. A failed attempt
        // also signs out a player who was signed in.
        SetAuthenticated(succeeds);
        done(!succeeds);
    };
    if (m_Config.promptFrames <= 0)
    {
        Answer(std::move(answer));
        return;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Kept aside with its frame count until Update has brought that to zero and passes the answer
    // on.
    m_Prompted.emplace_back(m_Config.promptFrames, std::move(answer));
}

// Runs in the constructor only. Any state that cannot be read or parsed leaves the configuration
// as it is.
void GameServiceFake::LoadState()
{
    if (m_Config.stateFolder.empty())
        return;
    std::string text;
    if (ReadFileLimited(m_Config.stateFolder + "/state.json", kMaxGameCenterConfigBytes, text) != ReadResult::Ok)
        return;
    // The state has the configuration's form; a file that is not a valid one is ignored.
    GameServiceConfig state;
    std::string error;
    if (!ParseGameServiceConfig(text, state, error))
        return;
    // The file holds the full achievement list, so it replaces the configured one, even when empty
    // after a reset. It holds only the reported scores, so those are appended: a configured 50 and
    // a reported 7 give 50 and 7 in every later run, without doubling the 50.
    m_Config.achievements = std::move(state.achievements);
    m_Reported = std::move(state.scores);
    m_Config.scores.insert(m_Config.scores.end(), m_Reported.begin(), m_Reported.end());
}

// The caller must hold m_Mutex, because the lists are read while being written out. Each change
// writes the whole state again, under the keys that ParseGameServiceConfig reads; renaming one
// here would lose its values on the next load.
void GameServiceFake::SaveStateLocked()
{
    if (m_Config.stateFolder.empty())
        return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto text = [&](const char* key, const std::string& value) {
        writer.Key(key);
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    writer.Key("achievements");
    writer.StartArray();
    for (const GameAchievement& achievement : m_Config.achievements)
    {
        writer.StartObject();
        text("id", achievement.identifier);
        writer.Key("percent");
        writer.Double(achievement.percentComplete);
        writer.Key("hidden");
        writer.Bool(achievement.hidden);
        writer.Key("date");
        writer.Int64(achievement.lastReportedDate);
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("scores");
    writer.StartArray();
    // Only m_Reported, not m_Config.scores, which also holds the configured scores and would add
    // them again on each load. The rank is left out because LoadScores works it out from the
    // position.
    for (const GameScore& score : m_Reported)
    {
        writer.StartObject();
        text("category", score.category);
        text("player", score.playerID);
        writer.Key("value");
        writer.Int64(score.value);
        writer.Key("date");
        writer.Int64(score.date);
        text("formatted", score.formattedValue);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // With an error code passed in, creating the folder does not throw on failure.
    std::error_code fsError;
    std::filesystem::create_directories(m_Config.stateFolder, fsError);
    // The whole file at once: a run stopped halfway leaves the previous state.
    const std::string path = m_Config.stateFolder + "/state.json";
    std::string failure;
    if (!ReplaceFile(path, std::string_view(buffer.GetString(), buffer.GetSize()), failure))
        ReportWriteError(failure);
}

// Takes effect before returning and has no callback; observers learn of it through the
// notification, if the player was signed in.
void GameServiceFake::SignOut()
{
    Record("sign-out");
    SetAuthenticated(false);
}

// Tells observers only when the value really changes. The notification goes through the main queue
// even if answers come on the worker, so observers run where that queue is drained.
void GameServiceFake::SetAuthenticated(bool authenticated)
{
    bool changed = false;
    {
        // Comparing and setting under one lock means two threads setting the same value cannot
        // both see a change.
        std::lock_guard<std::mutex> lock(m_Mutex);
        changed = m_Authenticated != authenticated;
        m_Authenticated = authenticated;
    }
    if (changed)
        MainQueue::Get().Post([] {
            Notification notification;
            notification.name = kGameAuthenticationDidChange;
            NotificationCenter::Default().Post(notification);
        });
}

// Counts one frame off each waiting prompt. With promptFrames 3 the count goes 2, 1, 0, so the
// third call hands the answer on.
void GameServiceFake::Update()
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto it = m_Prompted.begin(); it != m_Prompted.end();)
        {
            if (--it->first > 0)
            {
                ++it;
                continue;
            }
            due.push_back(std::move(it->second));
            it = m_Prompted.erase(it);
        }
    }
    // After the lock is released, because Answer locks m_Mutex itself and a std::mutex cannot be
    // taken twice by one thread.
    for (std::function<void()>& answer : due)
        Answer(std::move(answer));
}

// Holds the installed mutex during the whole update so that no other thread can destroy the
// service meanwhile. This works because Update only queues answers: a callback run here could call
// Loaded and deadlock.
void GameServiceFake::UpdateLoaded()
{
    std::lock_guard<std::mutex> lock(InstalledMutex());
    if (GameServiceFake* service = Installed().get())
        service->Update();
}

void GameServiceFake::LoadFriends(std::function<void(std::optional<std::vector<std::string>>)> done)
{
    Record("load-friends");
    // Stays without a value on failure, which lets the callback tell a failed request from an
    // empty friends list.
    std::optional<std::vector<std::string>> ids;
    if (!Fails("friends"))
        ids = m_Config.friends;
    Answer([ids = std::move(ids), done = std::move(done)] { done(ids); });
}

void GameServiceFake::LoadPlayers(const std::vector<std::string>& ids,
                                  std::function<void(std::optional<std::vector<GamePlayer>>)> done)
{
    Record("load-players " + std::to_string(ids.size()));
    std::optional<std::vector<GamePlayer>> players;
    if (!Fails("players"))
    {
        players.emplace();
        // The answer follows the order of the requested IDs. An ID without a configured player is
        // left out without an error, and one asked for twice comes back twice.
        for (const std::string& id : ids)
            for (const GamePlayer& player : m_Config.players)
                if (player.playerID == id)
                    players->push_back(player);
    }
    Answer([players = std::move(players), done = std::move(done)] { done(players); });
}

void GameServiceFake::LoadPhoto(const std::string& playerID, std::function<void(std::optional<GameImage>, bool)> done)
{
    Record("load-photo " + playerID);
    bool fails = Fails("photo");
    // Either the operation or the player can fail the photo. An ID that matches no configured
    // player still gets a picture, made from the ID alone.
    for (const GamePlayer& player : m_Config.players)
        if (player.playerID == playerID)
            fails = fails || player.photoFails;
    std::optional<GameImage> photo;
    if (!fails)
        photo = MakeGamePicture(playerID);
    Answer([fails, photo = std::move(photo), done = std::move(done)] { done(photo, fails); });
}

void GameServiceFake::LoadAchievementDescriptions(
    std::function<void(bool, std::vector<GameAchievementDescription>)> done)
{
    Record("load-descriptions");
    bool fails = Fails("descriptions");
    std::vector<GameAchievementDescription> descriptions;
    // Read without the lock, unlike achievements and scores, because descriptions stay fixed after
    // construction.
    if (!fails)
        descriptions = m_Config.descriptions;
    Answer([fails, descriptions = std::move(descriptions), done = std::move(done)] { done(fails, descriptions); });
}

void GameServiceFake::LoadDescriptionImage(const std::string& identifier,
                                           std::function<void(std::optional<GameImage>, bool)> done)
{
    Record("load-description-image " + identifier);
    // Works like LoadPhoto: the image fails through the operation or through the matching
    // description, and an unknown identifier still gets a picture.
    bool fails = Fails("description-image");
    for (const GameAchievementDescription& description : m_Config.descriptions)
        if (description.identifier == identifier)
            fails = fails || description.imageFails;
    std::optional<GameImage> image;
    if (!fails)
        image = MakeGamePicture(identifier);
    Answer([fails, image = std::move(image), done = std::move(done)] { done(image, fails); });
}

void GameServiceFake::LoadAchievements(std::function<void(bool, std::vector<GameAchievement>)> done)
{
    Record("load-achievements");
    bool fails = Fails("achievements");
    std::vector<GameAchievement> achievements;
    if (!fails)
    {
        // Copies the list under the lock because reports and resets change it. The answer shows
        // the progress at the time of the call, even if a report comes in before it is delivered.
        std::lock_guard<std::mutex> lock(m_Mutex);
        achievements = m_Config.achievements;
    }
    Answer([fails, achievements = std::move(achievements), done = std::move(done)] { done(fails, achievements); });
}

void GameServiceFake::ReportAchievement(const std::string& identifier, double percent, std::function<void(bool)> done)
{
    ReportAchievement(identifier, percent, false, std::move(done));
}

void GameServiceFake::ReportAchievement(const std::string& identifier, double percent, bool showsCompletionBanner,
                                        std::function<void(bool)> done)
{
    // The recorded percentage is cut to a whole number, so 50.9 is logged as 50, while the stored
    // progress keeps its fraction. The banner flag shows up in this line only.
    Record("report-achievement " + identifier + " " + std::to_string(static_cast<int64_t>(percent)) +
           (showsCompletionBanner ? " banner" : ""));
    bool fails = Fails("report-achievement");
    if (!fails)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto it = std::find_if(m_Config.achievements.begin(), m_Config.achievements.end(),
                               [&](const GameAchievement& a) { return a.identifier == identifier; });
        // An achievement first heard of through a report is added. The iterator is taken from
        // insert because growing the vector can invalidate the old one.
        if (it == m_Config.achievements.end())
            it = m_Config.achievements.insert(m_Config.achievements.end(), GameAchievement{identifier});
        // Progress never goes down: a report of 40 after one of 60 leaves 60.
        it->percentComplete = std::max(it->percentComplete, percent);
        SaveStateLocked();
    }
    Answer([fails, done = std::move(done)] { done(fails); });
}

void GameServiceFake::ReportScore(const std::string& category, int64_t value, std::function<void(bool)> done)
{
    Record("report-score " + category + " " + std::to_string(value));
    bool fails = Fails("report-score");
    if (!fails)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        GameScore score;
        score.category = category;
        score.playerID = m_Config.playerID;
        score.value = value;
        score.formattedValue = std::to_string(value);
        // Stored twice on purpose: m_Config.scores is what LoadScores searches, m_Reported is what
        // gets saved. The copy has to come first, as the next line moves the strings out of score.
        // Every report is kept, not just the best one.
        m_Config.scores.push_back(score);
        m_Reported.push_back(std::move(score));
        SaveStateLocked();
    }
    Answer([fails, done = std::move(done)] { done(fails); });
}

void GameServiceFake::LoadScores(const GameScoreRequest& request, std::function<void(bool, GameScoreAnswer)> done)
{
    Record("load-scores " + request.category + " " + std::to_string(request.rangeLocation) + " " +
           std::to_string(request.rangeLength));
    bool fails = Fails("scores");
    GameScoreAnswer answer;
    if (!fails)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const std::unordered_set<std::string> players(request.playerIDs.begin(), request.playerIDs.end());
        std::vector<GameScore> matching;
        for (const GameScore& score : m_Config.scores)
        {
            if (score.category != request.category)
                continue;
            // An empty list of player IDs means all players.
            if (!players.empty() && players.count(score.playerID) == 0)
                continue;
            matching.push_back(score);
            // Picked before the range is cut, so the local player's score is given even when it
            // lies outside the requested places.
            if (score.playerID == m_Config.playerID)
                answer.localPlayerScore = score;
        }
        // Highest value first; a stable sort keeps equal values in the order in which they were
        // configured or reported.
        std::stable_sort(matching.begin(), matching.end(),
                         [](const GameScore& a, const GameScore& b) { return a.value > b.value; });
        // Counts all matches, not just those in the requested range.
        answer.maxRange = static_cast<uint32_t>(matching.size());
        // rangeLocation counts from 1: location 3 with length 2 gives indexes 2 and 3, ranked 3
        // and 4. A location of 0 or less starts at the top, and a length of 0 or less gives no
        // scores.
        size_t first = request.rangeLocation > 0 ? static_cast<size_t>(request.rangeLocation - 1) : 0;
        size_t length = request.rangeLength > 0 ? static_cast<size_t>(request.rangeLength) : 0;
        for (size_t i = first; i < matching.size() && i < first + length; ++i)
        {
            // The place among all matches, so a configured rank is overwritten here, on the copy
            // only.
            matching[i].rank = static_cast<int32_t>(i + 1);
            answer.scores.push_back(matching[i]);
        }
        answer.title = request.category;
    }
    Answer([fails, answer = std::move(answer), done = std::move(done)] { done(fails, answer); });
}

// Clears the configured achievements as well as the reported ones; scores stay. The empty list is
// saved, so the next run starts empty too.
void GameServiceFake::ResetAchievements(std::function<void(bool)> done)
{
    Record("reset-achievements");
    bool fails = Fails("reset");
    if (!fails)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Config.achievements.clear();
        SaveStateLocked();
    }
    Answer([fails, done = std::move(done)] { done(fails); });
}
} // namespace plat

#pragma once
// The social game service (GameKit) of the platform, as a fake the host configures
// from a JSON file: the local player, friends, known players with their photos,
// achievements and leaderboards, and failures per operation. Every request answers
// through its completion, never inside the call: on the "gamekit" worker thread by
// default, or through the main queue (deterministic runs and tests). Achievement
// progress and the scores reported on this device persist in the state folder
// (state.json, the configuration's "achievements" and "scores" form); a change of the
// local player's authentication is posted (kGameAuthenticationDidChange) on the main
// queue.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace plat
{
// A picture of the service (a player's photo, an achievement's image): PNG bytes with
// a size in points.
struct GameImage
{
    float pointWidth = 0.0f;
    float pointHeight = 0.0f;
    std::vector<uint8_t> png;
};
// A square picture of that many pixels (and points), its colours made from the name.
GameImage MakeGamePicture(const std::string& name, int size = 76);
// The picture's pixels, top row first, 4 bytes each (R, G, B, A); false for bytes
// that are no PNG picture or one larger than 4096 pixels a side.
bool DecodeGamePicture(const std::vector<uint8_t>& png, int& width, int& height, std::vector<uint8_t>& rgba);

struct GamePlayer
{
    std::string playerID;
    std::string alias;
    bool isFriend = false;
    // The photo: a 76x76 picture, or a failure when photoFails is set.
    bool photoFails = false;
};

struct GameAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    int64_t lastReportedDate = 0; // seconds since 1970
    bool IsCompleted() const { return percentComplete >= 100.0; }
};

struct GameAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    bool imageFails = false;
};

struct GameScore
{
    std::string category;
    std::string playerID;
    int64_t value = 0;
    int64_t date = 0;
    std::string formattedValue;
    int32_t rank = 0;
};

// A score request: one category, a time scope, a player scope and a range (1-based).
struct GameScoreRequest
{
    std::string category;
    int timeScope = 2;
    int playerScope = 0;
    int rangeLocation = 1;
    int rangeLength = 10;
    std::vector<std::string> playerIDs; // only these players, when not empty
};

struct GameScoreAnswer
{
    std::vector<GameScore> scores;
    std::optional<GameScore> localPlayerScore;
    uint32_t maxRange = 0;
    std::string title;
};

// Posted through the default notification center when the local player's
// authentication changes.
inline constexpr const char* kGameAuthenticationDidChange = "GKPlayerAuthenticationDidChangeNotificationName";

struct GameServiceConfig
{
    bool available = true; // false: the framework is missing
    bool authenticates = true;
    // The person answers the sign-in prompt this many host passes after the request
    // ("authenticate": "prompts" with "promptFrames"); 0 answers at once.
    int promptFrames = 0;
    // Where the service's state persists; empty: nothing persists (set by the host).
    std::string stateFolder;
    std::string alias = "Player";
    std::string playerID = "G:1";
    bool underage = false;
    std::vector<std::string> friends; // player ids
    std::vector<GamePlayer> players;  // every player the service knows
    std::vector<GameAchievement> achievements;
    std::vector<GameAchievementDescription> descriptions;
    std::vector<GameScore> scores; // every leaderboard's scores
    std::vector<std::string> failures; // operation names that answer with an error
    // Completions on the main queue instead of the worker thread.
    bool answerOnMainQueue = false;
    std::vector<std::string> unknownKeys; // keys of the file that nothing reads
};

// The largest configuration file read.
constexpr size_t kMaxGameCenterConfigBytes = 4 * 1024 * 1024;

// Reads a configuration text; false with a reason for text that is not a valid one.
bool ParseGameServiceConfig(const std::string& json, GameServiceConfig& config, std::string& error);

class GameServiceFake
{
public:
    // The installed service, or null when the framework is missing (a configuration
    // with "available": false, or none installed).
    static GameServiceFake* Loaded();
    // Replaces the service; finishes the old one's pending answers first.
    static void Install(const GameServiceConfig& config);
    // No service, nothing pending (tests).
    static void Uninstall();

    explicit GameServiceFake(const GameServiceConfig& config);
    ~GameServiceFake();
    GameServiceFake(const GameServiceFake&) = delete;
    GameServiceFake& operator=(const GameServiceFake&) = delete;

    // The local player.
    bool IsAuthenticated();
    std::string LocalAlias();
    std::string LocalPlayerID();
    bool IsUnderage();
    // Error flag in the completion.
    void Authenticate(std::function<void(bool error)> done);
    // The person signs out in the system's settings: the change is posted as a sign-in is.
    void SignOut();
    // The friends' ids; none on error.
    void LoadFriends(std::function<void(std::optional<std::vector<std::string>> ids)> done);
    // The known players among the ids, in the order asked; none on error.
    void LoadPlayers(const std::vector<std::string>& ids,
                     std::function<void(std::optional<std::vector<GamePlayer>> players)> done);
    // The player's photo (76 points square) or an error without a photo.
    void LoadPhoto(const std::string& playerID, std::function<void(std::optional<GameImage> photo, bool error)> done);
    void LoadAchievementDescriptions(
        std::function<void(bool error, std::vector<GameAchievementDescription> descriptions)> done);
    // A description's picture (76 points square) or an error without a picture.
    void LoadDescriptionImage(const std::string& identifier,
                              std::function<void(std::optional<GameImage> image, bool error)> done);
    void LoadAchievements(std::function<void(bool error, std::vector<GameAchievement> achievements)> done);
    void ReportAchievement(const std::string& identifier, double percent, std::function<void(bool error)> done);
    // A new achievement that shows the system's completion banner when it completes
    // (recorded as "report-achievement ID PERCENT banner").
    void ReportAchievement(const std::string& identifier, double percent, bool showsCompletionBanner,
                           std::function<void(bool error)> done);
    void ReportScore(const std::string& category, int64_t value, std::function<void(bool error)> done);
    void LoadScores(const GameScoreRequest& request, std::function<void(bool error, GameScoreAnswer answer)> done);
    void ResetAchievements(std::function<void(bool error)> done);

    // One host pass: answers whose prompt has been up long enough go out.
    void Update();
    static void UpdateLoaded();

    // The requests that reached the service, one line each ("report-achievement a 60").
    std::vector<std::string> Requests();
    // Waits until every answer handed to the worker has run (tests). Main queue
    // answers still wait for the main queue's drain.
    void WaitIdle();

private:
    bool Fails(const char* operation) const;
    void Record(std::string line);
    void Answer(std::function<void()> task);
    void WorkerLoop();
    void LoadState();
    void SaveStateLocked();
    void SetAuthenticated(bool authenticated);

    GameServiceConfig m_Config;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Tasks;
    int m_Running = 0;
    bool m_Stopping = false;
    bool m_Authenticated = false;
    std::vector<std::string> m_Requests;
    // Scores reported on this device (they persist).
    std::vector<GameScore> m_Reported;
    // Answers waiting for the sign-in prompt: passes left, then the answer.
    std::vector<std::pair<int, std::function<void()>>> m_Prompted;
    std::thread m_Worker;
};
} // namespace plat

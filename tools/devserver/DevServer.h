#pragma once
// The local development server: the game server, the account service, content
// files, an upload sink, an identity service and an object store on one HTTP port
// of 127.0.0.1, with a record of every request and faults that tests or a
// developer set per path. Its state (accounts, sessions, player states, the object
// store's index) is an SQLite database in the state folder, which one server uses
// at a time.
//
// Paths are matched by their key: the path without its query and without leading
// slashes, so "/base/player/login/?&UB_CHECKSUM=..." and "//base/player/login/?"
// both have the key "base/player/login/". Below "content/" a run of slashes counts
// as one. Every configuration an answer carries names this server's content folder
// as its "dlc_base_url" ("http://127.0.0.1:PORT/content", no final slash: the game
// appends paths that begin with one).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devserver
{
struct Options
{
    int port = 0;                 // 0: a free port
    // requests.jsonl, state.db (accounts, sessions, player states, the object
    // index), content/, uploads/, objects/; one server at a time (devserver.lock).
    std::string stateDir;
    // Deployment settings (SecuritySalt, EncryptionSalt; DefaultIdentityPoolId, when
    // set, is an identity pool as the seed's are).
    std::string settingsFile;
    // Optional seed: a JSON file ("answers" and "faults" per path, "identity_pools")
    // or a folder holding such a file as demo.json and the master-data tables as
    // masterdata/<table>.json ({"data": {id: record}, "key": version}).
    std::string seed;
    bool recordRequests = true;   // append each request to DIR/requests.jsonl
    // The size at which the record is rotated: requests.jsonl becomes
    // requests.1.jsonl (replacing the one before) and a new one begins.
    size_t recordMaxBytes = 32u << 20;
    // How long a connection may keep the server waiting for its request (seconds).
    int readTimeoutSeconds = 2;
    // Bounds of the files POST /upload/ keeps: each account's and all together.
    size_t uploadAccountBytes = 16u << 20;
    size_t uploadTotalBytes = 256u << 20;
    // Accounts (in DIR/state.db): login mints a player key and tokens; session,
    // social, migration and credentials requests must name them. Off, those paths
    // answer from the seed alone.
    bool accounts = false;
    // A folder of answer fixtures: the answers of the achievement, bundle, arena,
    // arena log, arena shop, gacha, event and peddler requests (see FixtureAnswers)
    // and the arena's league list (arena_leagues.json). Empty: none.
    std::string answersDir;
    // A folder served read-only under "content/" instead of DIR/content. Empty: DIR/content.
    std::string contentDir;
    // The store's ledger of completed payments (the store stand-in's
    // completed.jsonl): a top-up is credited only for a transaction it holds, once.
    // Empty: every top-up is refused.
    std::string storeLedger;
    // Serve the developer's endpoints: POST /_dev/account/<player key> (an account's
    // gems, VIP rank, switches and started battles), POST /_dev/fault and /_dev/clear
    // (faults that every client meets). Off, they answer 404 as any unknown path does;
    // /_dev/example.png (content) is always served.
    bool devEndpoints = false;
    // Seconds since 1970; the system clock when empty.
    std::function<int64_t()> clock;
    // Player keys made from this text (Accounts::SetKeySeed); empty: random.
    std::string keySeed;
};

// One part of a multipart form, for Server::HandleForm.
struct FormPart
{
    std::string name;
    std::string value;
    std::string filename;  // non-empty for a file
};

// An answer as Server::Handle gives it.
struct Answer
{
    int status = 0;
    std::string body;
    std::string checksum;  // the "UB_CHECKSUM" header, when sent
};

// Bounds of untrusted input.
constexpr size_t kMaxBodyBytes = 8u << 20;
constexpr size_t kMaxInflatedBytes = 16u << 20;
constexpr int kMaxJsonDepth = 64;

// Wire status numbers of the game server's own checks.
constexpr int kStatusMissingChecksum = 13;
constexpr int kStatusChecksumMismatch = 15;
constexpr int kStatusWrongBody = 16;

class Server
{
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Reads the settings and the seed, binds 127.0.0.1 and starts serving on a
    // thread of its own. False with a message when it cannot.
    bool Start(std::string* error);
    // The bound port (0 before Start).
    int Port() const;
    // The answers a fault's stall or delay holds back now: a test's frames let the
    // game's time run on for them, and wait for every other answer.
    size_t Held() const;
    // The addresses the game uses, each with the address of this server that answers
    // for it, for the player's URL map (FROM=TO): the deployment settings' game
    // server, account service (development and production), identity service and
    // object store, and the content address ("dlc_base_url") of the seed's
    // configuration and answers, each once. Empty before Start.
    std::vector<std::pair<std::string, std::string>> UrlMap() const;
    // Ends stalled answers and stops serving; called by the destructor too.
    void Stop();

    // Sets the fault of a path key from its JSON object text (the form that the
    // seed file and POST /_dev/fault use); false for text that is not one.
    bool SetFault(const std::string& key, const std::string& faultJson);
    // Removes every fault and ends the answers stalled at the time.
    void ClearFaults();
    // Sets an account's switches from a JSON object ("other_device", "reset_data",
    // "primary_currency", "vip_rank", and "started_battle" "event" or "arena": a battle
    // of the account as if the server had started it; the form POST
    // /_dev/account/<player key> takes); false for an unknown account, other text or
    // a server without accounts.
    bool SetAccountFlags(const std::string& playerKey, const std::string& json);
    // Answers one request without the network (the routes of the HTTP port, with the
    // given headers; no multipart parsing). For tests and fuzzing of started servers.
    Answer Handle(const std::string& method, const std::string& target, const std::string& body,
                  const std::string& clientId, const std::vector<std::pair<std::string, std::string>>& headers = {});
    // Answers one multipart POST without the network, as Handle does.
    Answer HandleForm(const std::string& target, const std::vector<FormPart>& parts);
    // The absolute path of the request record.
    std::string RecordPath() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The path keys answered from a fixture file of the answers folder, each with
// the file's name; ends with a null key.
struct FixtureAnswer
{
    const char* key;
    const char* file;
};
const FixtureAnswer* FixtureAnswers();

// Reads "Name=Value" settings the way the game does; empty when missing.
std::string ReadSetting(const std::string& file, const std::string& name);
}

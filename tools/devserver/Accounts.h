#pragma once
// The game server's accounts: a login mints a player key, a player token and a
// session token; later requests name the key and the session token in their
// default block and are refused without them. Accounts are kept in
// DIR/accounts.json (written whole through a temporary file and rename), with
// the social identity bound to each and two per-account switches a developer or
// a test sets: another device plays the account (status 150 for its sessions)
// and the server asks for a state reset (reset_data 1 in its sessions).
#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace devserver
{
// Wire status numbers of the account checks.
constexpr int kStatusMissingPlayerKey = 21;
constexpr int kStatusMissingSessionToken = 27;
constexpr int kStatusInvalidSessionToken = 28;
constexpr int kStatusInvalidPlayerKey = 108;
constexpr int kStatusOtherDevice = 150;
constexpr int kStatusSocialNotFound = 151;
constexpr int kStatusSocialBound = 152;

// Where the game keeps its state and its analytics files in the object store;
// handed out by the two credentials requests.
struct StateStore
{
    std::string bucket = "morva-state";
    std::string savePath = "states";
    std::string analyticsPath = "analytics";
    std::string region = "us-east-1";
};

class Accounts
{
public:
    Accounts(std::string file, std::function<int64_t()> now);

    // Reads the account file; a missing file is no account. False with a message
    // for a file that is not an account list.
    bool Load(std::string* error);
    // The configuration every session answer carries (a JSON object; may be null).
    void SetConfig(const rapidjson::Value& config);
    void SetStateStore(StateStore store) { store_ = std::move(store); }

    // Whether the path key is one the accounts answer.
    static bool Handles(const std::string& key);
    // Answers a request of such a path whose envelope passed the wire checks: the
    // status and the answer's parts ("call_data", "config_data", "sync_data") in
    // `parts`, an object.
    int Answer(const std::string& key, const rapidjson::Value& envelope, rapidjson::Document& parts);

    // Sets the switches of an account from a JSON object {"other_device": bool,
    // "reset_data": 0|1}; false for an unknown key or other text.
    bool SetFlags(const std::string& playerKey, const std::string& json);

private:
    struct Account
    {
        std::string playerToken;
        std::string sessionToken;
        std::string serverIdentifier;
        std::string name;
        std::string socialId;
        int socialType = 0;
        int64_t lastLogin = 0;
        bool otherDevice = false;
        int resetData = 0;
        int primaryCurrency = 0;
    };

    // The account the envelope names with its session token, or a refusal status.
    int Authenticate(const rapidjson::Value& envelope, Account** account, std::string* key);
    void LoginRecord(const std::string& key, const Account& a, bool tokens, rapidjson::Document& parts);
    void Save();

    std::string file_;
    std::function<int64_t()> now_;
    std::mutex mutex_;
    std::map<std::string, Account> accounts_;
    rapidjson::Document config_;
    StateStore store_;
};
}

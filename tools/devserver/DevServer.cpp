#include "tools/devserver/DevServer.h"

#include "tools/devserver/Accounts.h"
#include "tools/devserver/Database.h"
#include "tools/devserver/Endpoints.h"
#include "tools/devserver/Json.h"
#include "tools/devserver/Shops.h"
#include "tools/devserver/Social.h"
#include "tools/devserver/Arena.h"
#include "tools/devserver/Conversions.h"
#include "tools/devserver/Gacha.h"
#include "tools/devserver/HttpLibraryStatics.h"
#include "tools/devserver/Achievements.h"
#include "tools/devserver/DailyLogin.h"
#include "tools/devserver/Events.h"
#include "tools/devserver/Record.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/Wire.h"

#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <cstdio>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <zlib.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace fs = std::filesystem;

namespace devserver
{
namespace
{
// How long a stalled answer holds its connection at most.
constexpr auto kStallLimit = std::chrono::seconds(120);
// The inflated size of a zlib bomb answer, above any client's inflation cap.
constexpr size_t kBombBytes = 48u << 20;
// Request threads: a connection holds one while its request is read and answered,
// so a few silent or stalled clients leave the others enough.
constexpr size_t kWorkers = 64;
// Connections waiting to be taken (the library's own backlog is 5).
constexpr int kBacklog = 1024;
// How long a read of a request waits for bytes (each read; a request that keeps
// sending keeps its connection).
constexpr time_t kReadTimeoutSeconds = 2;
// Bytes of inflated bodies the requests being answered may hold together: four of
// the largest at once, any number of the game's small ones.
constexpr size_t kInflateBudgetBytes = 4 * kMaxInflatedBytes;
// Deflate shrinks at most about 1032 to 1: what a zlib stream can inflate to.
constexpr size_t kMaxDeflateRatio = 1032;
// A file name (one segment of a path) the file systems take.
constexpr size_t kMaxNameBytes = NAME_MAX;

// A request whose inflated body reached this (or that failed to inflate) hands the
// heap it freed back to the system once answered: the allocator's per-thread arenas
// would otherwise each keep the largest body they held.
constexpr size_t kLargeBodyBytes = 1u << 20;
thread_local bool t_largeRequest = false;

void ReturnFreedMemory()
{
    if (!t_largeRequest)
        return;
    t_largeRequest = false;
    malloc_trim(0);
}

// Reservations of the bytes inflated bodies may take: a request reserves what its
// body can inflate to before inflating it and keeps that while its body lives, so
// many concurrent large bodies wait for each other instead of all being held at once.
class InflateBudget
{
public:
    class Ticket
    {
    public:
        Ticket() = default;
        Ticket(InflateBudget* budget, size_t bytes) : budget_(budget), bytes_(bytes) {}
        Ticket(Ticket&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
        Ticket& operator=(Ticket&& other) noexcept
        {
            if (this != &other)
            {
                Release();
                budget_ = other.budget_;
                bytes_ = other.bytes_;
                other.budget_ = nullptr;
            }
            return *this;
        }
        ~Ticket() { Release(); }

    private:
        void Release()
        {
            if (budget_ != nullptr)
                budget_->Give(bytes_);
            budget_ = nullptr;
        }
        InflateBudget* budget_ = nullptr;
        size_t bytes_ = 0;
    };

    Ticket Reserve(size_t bytes)
    {
        bytes = std::min(bytes, kInflateBudgetBytes);
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return free_ >= bytes; });
        free_ -= bytes;
        return Ticket(this, bytes);
    }

private:
    void Give(size_t bytes)
    {
        {
            std::lock_guard lock(mutex_);
            free_ += bytes;
        }
        freed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable freed_;
    size_t free_ = kInflateBudgetBytes;
};

// The state database and the lock of the state folder.
constexpr const char* kDatabaseFile = "state.db";
constexpr const char* kLockFile = "devserver.lock";

// The settings that name the game's servers, each with the path of this server that
// answers for it (see Server::UrlMap).
constexpr const char* kMappedSettings[] = {"GameServerBaseUrl", "AccountServiceDevelopmentUrl",
                                           "AccountServiceProductionUrl", "IdentityServiceUrl", "ObjectStoreUrl",
                                           "SocialGraphUrl"};
const char* MappedPath(const std::string& setting)
{
    if (setting == "IdentityServiceUrl")
        return "identity/";
    if (setting == "ObjectStoreUrl")
        return "store/";
    if (setting == "SocialGraphUrl")
        return "graph/";
    return "";
}

bool IsHttpUrl(const std::string& text)
{
    return (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) &&
           text.find_first_of(" \t\r\n=") == std::string::npos;
}

// Why 127.0.0.1:port cannot be bound, from a bind of its own.
std::string BindFailure(int port)
{
    std::string where = "127.0.0.1:" + std::to_string(port);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "cannot bind " + where + ": " + std::strerror(errno);
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int why = errno;
    ::close(fd);
    if (bound == 0)
        return "cannot bind " + where;
    if (why == EADDRINUSE)
        return "cannot bind " + where + ": the port is in use (another server listens on it)";
    return "cannot bind " + where + ": " + std::strerror(why);
}

// The request threads: one is started when a connection comes and none is idle,
// up to `limit`; idle ones wait for the next. A server that answers little starts few.
class GrowingPool : public httplib::TaskQueue
{
public:
    explicit GrowingPool(size_t limit) : limit_(limit) {}

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && threads_.size() < limit_)
            threads_.emplace_back([this] { Work(); });
        else
            ready_.notify_one();
    }

    // Runs the jobs left, then ends the threads. The listening thread calls it once
    // it takes no more connections, so nothing is queued meanwhile.
    void shutdown() override
    {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
    }

private:
    void Work()
    {
        for (;;)
        {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                ready_.wait(lock, [&] { return ending_ || !jobs_.empty(); });
                --idle_;
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    size_t limit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool ending_ = false;
};

// Whether every segment of a relative path is a name the file system takes.
bool NamesFit(const std::string& relative)
{
    size_t start = 0;
    while (start <= relative.size())
    {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (end - start > kMaxNameBytes)
            return false;
        start = end + 1;
    }
    return true;
}

// The bomb, compressed once.
const std::string& Bomb()
{
    static const std::string bomb = Deflate(std::string(kBombBytes, ' '), 1);
    return bomb;
}

std::string PathKey(const std::string& target)
{
    std::string path = target.substr(0, target.find('?'));
    size_t start = path.find_first_not_of('/');
    return start == std::string::npos ? std::string() : path.substr(start);
}

bool HasDotDot(const std::string& relative)
{
    std::string segment;
    std::istringstream in(relative);
    while (std::getline(in, segment, '/'))
        if (segment == "..")
            return true;
    return false;
}

std::string Write(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool ParseBounded(rapidjson::Document& doc, const std::string& text)
{
    if (!NestingWithin(text, kMaxJsonDepth))
        return false;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !doc.HasParseError();
}

namespace
{
// The example image the widget toolkit's download example shows: 64 x 32 pixels, a
// left half orange and a right half teal with a white diagonal, as an RGB PNG.
std::string PngChunk(const char* type, const std::string& data)
{
    std::string out;
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((n >> shift) & 255));
    std::string body = std::string(type, 4) + data;
    out += body;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((crc >> shift) & 255));
    return out;
}

std::string ExamplePng()
{
    constexpr int kWidth = 64, kHeight = 32;
    std::string raw;
    for (int y = 0; y < kHeight; ++y)
    {
        raw.push_back('\0');
        for (int x = 0; x < kWidth; ++x)
        {
            const bool line = x / 2 == y;
            const unsigned char rgb[3] = {static_cast<unsigned char>(line ? 255 : (x < kWidth / 2 ? 255 : 0)),
                                          static_cast<unsigned char>(line ? 255 : (x < kWidth / 2 ? 144 : 160)),
                                          static_cast<unsigned char>(line ? 255 : (x < kWidth / 2 ? 0 : 160))};
            raw.append(reinterpret_cast<const char*>(rgb), 3);
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    const unsigned char header[13] = {0, 0, 0, kWidth, 0, 0, 0, kHeight, 8, 2, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", std::string(reinterpret_cast<const char*>(header), 13)) +
           PngChunk("IDAT", packed) + PngChunk("IEND", "");
}
}

// What to do to the answers of one path.
struct Fault
{
    rapidjson::Document parts;     // answer members that replace the normal ones
    bool hasStatus = false;
    int statusNo = 0;
    std::string checksum;          // "", "none", "wrong", "upper"
    std::string body;              // "", "not-zlib", "bomb"
    int httpStatus = 0;            // non-zero: an HTTP error answer
    std::string httpCode;          // its "HTTP_CODE" header, when set
    int delayMs = 0;
    bool stall = false;
    int times = 0;                 // answers left to fault; 0: every answer
    std::string cookie;            // a "Set-Cookie" header of the answer
};

std::optional<Fault> ParseFault(const rapidjson::Value& v)
{
    if (!v.IsObject())
        return std::nullopt;
    Fault f;
    f.parts.SetObject();
    auto& a = f.parts.GetAllocator();
    for (auto& m : v.GetObject())
    {
        std::string name = m.name.GetString();
        const rapidjson::Value& x = m.value;
        if (name == "status_no" && x.IsInt())
            f.hasStatus = true, f.statusNo = x.GetInt();
        else if (name == "checksum" && x.IsString())
            f.checksum = x.GetString();
        else if (name == "body" && x.IsString())
            f.body = x.GetString();
        else if (name == "http_status" && x.IsInt() && x.GetInt() >= 100 && x.GetInt() <= 599)
            f.httpStatus = x.GetInt();
        else if (name == "http_code" && (x.IsString() || x.IsInt()))
            f.httpCode = x.IsString() ? x.GetString() : std::to_string(x.GetInt());
        else if (name == "delay_ms" && x.IsInt() && x.GetInt() >= 0)
            f.delayMs = std::min(x.GetInt(), 120000);
        else if (name == "stall" && x.IsBool())
            f.stall = x.GetBool();
        else if (name == "times" && x.IsInt() && x.GetInt() >= 0)
            f.times = x.GetInt();
        else if (name == "cookie" && x.IsString())
            f.cookie = x.GetString();
        else if (name == "status_message" || name == "call_data" || name == "config_data" ||
                 name == "sync_data" || name == "files_data" || name == "time" || name == "answer")
            f.parts.AddMember(rapidjson::Value(name.c_str(), a), rapidjson::Value(x, a), a);
        else
            return std::nullopt;
    }
    return f;
}
}

std::string ReadSetting(const std::string& file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq != std::string::npos && line.compare(0, eq, name) == 0 && eq == name.size())
            return line.substr(eq + 1);
    }
    return {};
}

struct Server::State
{
    Options options;
    std::string securitySalt;
    std::string encryptionSalt;
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> listenEnded{false};  // set by the listening thread as it returns
    int port = 0;
    std::atomic<int> listenSocket{-1};     // the listening socket, once bound
    int lockFile = -1;                     // DIR/devserver.lock, locked while the server runs
    Database db;                           // DIR/state.db
    InflateBudget inflateBudget;

    std::mutex mutex;  // guards everything below
    std::condition_variable stopped;
    bool stopping = false;
    std::atomic<size_t> held{0};  // answers a stall or a delay holds back now
    uint64_t faultsCleared = 0;  // counts ClearFaults calls: each ends the stalls then held
    std::map<std::string, std::shared_ptr<Fault>> faults;
    rapidjson::Document answers;  // seeded answer parts per path key
    std::ofstream record;
    size_t recordBytes = 0;  // the size of the record being written

    // Fixed once Start has read the seed.
    rapidjson::Document masterData;  // table name -> {"data": ..., "key": version}
    rapidjson::Document shopBundles;  // the seed's bundle list: "event_bundle" and "packs"
    std::map<std::string, int64_t> firstSeen;  // without accounts: a player's first bundle list
    CredentialStore credentials{[this] { return Now(); }};
    std::unique_ptr<Accounts> accounts;  // when the options ask for them
    std::unique_ptr<DailyLogins> dailyLogins;
    std::unique_ptr<AchievementClaims> achievementClaims;
    std::unique_ptr<Events> events;
    std::unique_ptr<Conversions> conversions;
    std::unique_ptr<Gachas> gachas;
    std::unique_ptr<Social> social;
    std::unique_ptr<Arena> arena;
    std::unique_ptr<Shops> shops;
    rapidjson::Document fixtures;  // path key -> the call data of its fixture file
    rapidjson::Document leagues;   // the arena's league list (arena_leagues.json), when fixtures are read
    static constexpr size_t kMaxPlayerTables = 4096;
    // Player key -> when each achievement of the master table began for it (its
    // first achievement list), bounded like the formations.
    std::map<std::string, std::map<std::string, int64_t>> achievementStarts;
    rapidjson::Document news;      // the seed's news list
    std::vector<std::pair<std::string, std::string>> settingUrls;  // kMappedSettings with their values
    std::vector<std::string> contentUrls;  // the seed's "dlc_base_url" values

    void NoteContentUrl(const rapidjson::Value& config)
    {
        if (!config.IsObject())
            return;
        auto* it = Member(config, "dlc_base_url");
        if (!it || !it->IsString())
            return;
        std::string url(it->GetString(), it->GetStringLength());
        if (IsHttpUrl(url) && std::find(contentUrls.begin(), contentUrls.end(), url) == contentUrls.end())
            contentUrls.push_back(url);
    }

    // Takes the lock of DIR/devserver.lock, which names the process holding it.
    bool LockStateFolder(std::string* error)
    {
        std::string path = (fs::path(options.stateDir) / kLockFile).string();
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            if (error != nullptr)
                *error = "cannot open " + path + ": " + std::strerror(errno);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            int why = errno;
            char text[32] = {};
            ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            ::close(fd);
            long holder = n > 0 ? std::strtol(text, nullptr, 10) : 0;
            if (error != nullptr)
                *error = why == EWOULDBLOCK ? "the state folder " + options.stateDir + " is in use by " +
                                                  (holder > 0 ? "process " + std::to_string(holder) : "another process")
                                            : "cannot lock " + path + ": " + std::strerror(why);
            return false;
        }
        std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        {
            if (error != nullptr)
                *error = "cannot write " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        lockFile = fd;
        return true;
    }

    void UnlockStateFolder()
    {
        if (lockFile >= 0)
            ::close(lockFile);  // the lock goes with the descriptor; the file stays for the next server
        lockFile = -1;
    }

    // Takes the fault of a key for one answer (counting down limited ones).
    std::shared_ptr<Fault> TakeFault(const std::string& key)
    {
        std::lock_guard lock(mutex);
        auto it = faults.find(key);
        if (it == faults.end())
            return nullptr;
        std::shared_ptr<Fault> f = it->second;
        if (f->times > 0 && --f->times == 0)
            faults.erase(it);
        return f;
    }

    // Appends a line to the request record; `path` replaces the target as received
    // where that carries a secret.
    void Record(const httplib::Request& req, int status, const rapidjson::Value* body, const std::string* path = nullptr)
    {
        if (!options.recordRequests)
            return;
        std::string text = RecordLine(req.method, path != nullptr ? *path : req.target, status, body);
        std::lock_guard lock(mutex);
        // Bounded: past its size the record becomes requests.1.jsonl (replacing the
        // one before) and a new one begins, so the newest requests are always kept.
        if (recordBytes > 0 && recordBytes + text.size() + 1 > options.recordMaxBytes)
        {
            record.close();
            std::error_code ec;
            fs::rename(fs::path(options.stateDir) / "requests.jsonl", fs::path(options.stateDir) / "requests.1.jsonl", ec);
            record.open(fs::path(options.stateDir) / "requests.jsonl", std::ios::trunc);
            recordBytes = 0;
        }
        record << text << '\n';
        record.flush();
        recordBytes += text.size() + 1;
    }

    // Waits out a fault's delay or stall; false when the server stops meanwhile. A
    // stall also ends when the faults are cleared.
    bool Wait(const Fault& f)
    {
        if (!f.stall && f.delayMs <= 0)
            return true;
        held.fetch_add(1, std::memory_order_acq_rel);
        struct Release
        {
            std::atomic<size_t>& count;
            ~Release() { count.fetch_sub(1, std::memory_order_acq_rel); }
        } release{held};
        std::unique_lock lock(mutex);
        if (f.stall)
        {
            uint64_t cleared = faultsCleared;
            stopped.wait_for(lock, kStallLimit, [&] { return stopping || faultsCleared != cleared; });
            return false;
        }
        return !stopped.wait_for(lock, std::chrono::milliseconds(f.delayMs), [&] { return stopping; });
    }

    // A copy of the seeded answer object of a key (an empty object without).
    void SeededAnswer(const std::string& key, rapidjson::Document& out)
    {
        out.SetObject();
        std::lock_guard lock(mutex);
        if (answers.IsObject())
            if (auto* it = Member(answers, key.c_str()); it && it->IsObject())
                out.CopyFrom(*it, out.GetAllocator());
    }

    // An encrypted block: Base64 of RC4 of the value's JSON text.
    std::string Block(const rapidjson::Value& value)
    {
        std::string text = value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : Write(value);
        std::optional<std::string> sealed = Rc4(encryptionSalt, text);
        return Base64Encode(sealed.value_or(std::string()));
    }

    int64_t Now() const { return options.clock ? options.clock() : static_cast<int64_t>(std::time(nullptr)); }

    void SendHttpError(httplib::Response& res, const Fault& f)
    {
        res.status = f.httpStatus;
        if (!f.httpCode.empty())
            res.set_header("HTTP_CODE", f.httpCode);
        res.set_content("{\"error\":\"fault\"}", "application/json");
    }

    // The game server's answer with the status and the parts of the seed and the fault.
    // The seeded tables whose version differs from the one the envelope reports
    // (a table it does not name differs too); null when it reports none or every
    // version matches.
    std::optional<rapidjson::Value> PushedTables(const rapidjson::Value* envelope, rapidjson::Document::AllocatorType& a)
    {
        if (envelope == nullptr || !envelope->IsObject() || !masterData.IsObject())
            return std::nullopt;
        auto* reported = Member(*envelope, "UB_FILES_VERSION");
        if (!reported || !reported->IsObject())
            return std::nullopt;
        rapidjson::Value files(rapidjson::kObjectType);
        for (const auto& table : std::as_const(masterData).GetObject())
        {
            const rapidjson::Value& version = table.value["key"];
            auto* held = Member(*reported, table.name);
            if (held && held->IsString() && *held == version)
                continue;
            files.AddMember(rapidjson::Value(table.name, a), rapidjson::Value(table.value, a), a);
        }
        if (files.MemberCount() == 0)
            return std::nullopt;
        return files;
    }

    void SendGameAnswer(httplib::Response& res, const std::string& key, int statusNo, const Fault* f,
                        const rapidjson::Value* envelope = nullptr, const std::string& why = {},
                        const rapidjson::Value* own = nullptr)
    {
        rapidjson::Document seeded;
        SeededAnswer(key, seeded);
        auto part = [&](const char* name) -> const rapidjson::Value* {
            if (f != nullptr)
                if (auto* it = Member(f->parts, name))
                    return it;
            if (own != nullptr && own->IsObject())
                if (auto* it = Member(*own, name))
                    return it;
            if (auto* it = Member(seeded, name))
                return it;
            return nullptr;
        };
        if (f != nullptr && f->hasStatus)
            statusNo = f->statusNo;
        else if (auto* it = Member(seeded, "status_no"); it && it->IsInt() && statusNo == 0)
            statusNo = it->GetInt();

        rapidjson::Document answer;
        answer.SetObject();
        auto& a = answer.GetAllocator();
        rapidjson::Value status(rapidjson::kObjectType);
        status.AddMember("status_no", statusNo, a);
        const rapidjson::Value* message = part("status_message");
        status.AddMember("status_message",
                         message != nullptr && message->IsString() ? rapidjson::Value(*message, a)
                                                                   : rapidjson::Value(why.c_str(), a),
                         a);
        const rapidjson::Value* time = part("time");
        if (time != nullptr && time->IsNumber())
            status.AddMember("time", rapidjson::Value(*time, a), a);
        else
            status.AddMember("time", Now(), a);
        answer.AddMember("status_data", status, a);
        const rapidjson::Value* call = part("call_data");
        rapidjson::Value empty(rapidjson::kObjectType);
        if (call == nullptr || !call->IsNull())
            answer.AddMember("call_data", rapidjson::Value(Block(call != nullptr ? *call : empty).c_str(), a), a);
        if (const rapidjson::Value* config = part("config_data"); config != nullptr && !config->IsNull())
        {
            rapidjson::Value copy(*config, a);
            // The game downloads from where the configuration says: here.
            if (copy.IsObject())
                if (auto* url = Member(copy, "dlc_base_url"))
                    url->SetString(ContentBaseUrl().c_str(), a);
            answer.AddMember("config_data", copy, a);
        }
        if (const rapidjson::Value* sync = part("sync_data"); sync != nullptr && !sync->IsNull())
            answer.AddMember("sync_data", rapidjson::Value(Block(*sync).c_str(), a), a);
        if (const rapidjson::Value* files = part("files_data"); files != nullptr)
        {
            if (!files->IsNull())
                answer.AddMember("files_data", rapidjson::Value(*files, a), a);
        }
        else if (statusNo == 0)
        {
            if (std::optional<rapidjson::Value> pushed = PushedTables(envelope, a))
                answer.AddMember("files_data", *pushed, a);
        }
        SendCompressed(res, Write(answer), f);
    }

    // A zlib body with its checksum header, altered as the fault says.
    void SendCompressed(httplib::Response& res, const std::string& text, const Fault* f)
    {
        std::string body;
        if (f != nullptr && f->body == "not-zlib")
            body = text;
        else if (f != nullptr && f->body == "bomb")
            body = Bomb();
        else
            body = Deflate(text);
        std::string sum = Checksum(body, securitySalt);
        std::string mode = f != nullptr ? f->checksum : std::string();
        if (mode == "wrong")
            sum = Checksum(body + "x", securitySalt);
        else if (mode == "upper")
            for (char& c : sum)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (mode != "none")
            res.set_header("UB_CHECKSUM", sum);
        if (f != nullptr && !f->cookie.empty())
            res.set_header("Set-Cookie", f->cookie);
        res.status = 200;
        res.set_content(body, "application/octet-stream");
    }

    // Opens the transport wrapper {"UB_ZIP_DATA": Base64 of zlib}; null when it is not one.
    // `ticket` holds the reservation of the inflated text's bytes; the caller keeps it
    // while the text or what it parses into lives.
    std::optional<std::string> Unwrap(const std::string& body, InflateBudget::Ticket& ticket)
    {
        rapidjson::Document wrapper;
        if (!ParseBounded(wrapper, body) || !wrapper.IsObject())
            return std::nullopt;
        auto* it = Member(wrapper, "UB_ZIP_DATA");
        if (!it || !it->IsString())
            return std::nullopt;
        std::optional<std::string> zipped = Base64Decode({it->GetString(), it->GetStringLength()});
        if (!zipped)
            return std::nullopt;
        size_t bound = zipped->size() > kMaxInflatedBytes / kMaxDeflateRatio ? kMaxInflatedBytes
                                                                           : zipped->size() * kMaxDeflateRatio + 1024;
        ticket = inflateBudget.Reserve(std::min(bound, kMaxInflatedBytes));
        std::optional<std::string> text = Inflate(*zipped, kMaxInflatedBytes);
        if (!text || text->size() >= kLargeBodyBytes)
            t_largeRequest = true;
        return text;
    }

    // Whether a path key has a seeded answer or a fault of its own.
    bool Seeded(const std::string& key)
    {
        std::lock_guard lock(mutex);
        return faults.count(key) != 0 || (answers.IsObject() && answers.HasMember(key.c_str()));
    }

    // The answers the server makes itself: the daily-login cycle of the player
    // the envelope names (its session checked when there are accounts), the news
    // of the seed and the fixture answers; other keys leave `own` as it is.
    // The player the envelope names: its session checked when there are accounts
    // (a refusal's status returned), else the "UB_DEFAULT" block's player key.
    int IdentifyPlayer(const rapidjson::Value& envelope, std::string* playerKey)
    {
        if (accounts)
            return accounts->Identify(envelope, playerKey);
        if (envelope.IsObject())
        {
            auto* block = Member(envelope, "UB_DEFAULT");
            if (block && block->IsObject())
                if (auto* pk = Member(*block, "player_key");
                    pk && pk->IsString())
                    playerKey->assign(pk->GetString(), pk->GetStringLength());
        }
        return 0;
    }

    // The arena's main answer and formation update: each keeps the request's
    // "formation_arena" as the player's; the main answer is its fixture with the
    // player's key, and the league list when the request asks for it
    // ("need_league_detail_list" 1); the update answers the formation it kept.
    int ArenaAnswer(const std::string& key, const rapidjson::Value& envelope, rapidjson::Document& own)
    {
        std::string playerKey;
        if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
            return refused;
        auto& a = own.GetAllocator();
        const rapidjson::Value* params = nullptr;
        if (envelope.IsObject())
            if (auto* p = Member(envelope, "UB_API_PARAMS"); p && p->IsObject())
                params = p;
        // The request's formation is kept with the account's arena state (SQLite only).
        std::string sent;
        if (params != nullptr)
            if (auto* f = Member(*params, "formation_arena"); f && !f->IsNull())
            {
                // Other accounts' games read it as an opponent: a formation they could
                // not read is refused and the kept one stays.
                if (!Arena::FormationReadable(*f))
                    return kStatusBadFormation;
                rapidjson::StringBuffer text;
                rapidjson::Writer<rapidjson::StringBuffer> writer(text);
                f->Accept(writer);
                sent = text.GetString();
            }
        rapidjson::Value call(rapidjson::kObjectType);
        if (key == "base/arena/update_formation/")
        {
            if (!sent.empty() && !arena->SaveFormation(playerKey, sent))
                return kStatusServerFailure;
            const std::string kept = arena->FormationOf(playerKey);
            rapidjson::Document formation;
            if (!kept.empty() && ParseBounded(formation, kept))
                call.AddMember("formation_arena", rapidjson::Value(formation, a), a);
        }
        else
        {
            if (auto* it = Member(fixtures, key.c_str()); it && it->IsObject())
                call.CopyFrom(*it, a);
            if (call.HasMember("player_key"))
                call["player_key"].SetString(playerKey.c_str(), static_cast<rapidjson::SizeType>(playerKey.size()), a);
            bool wantLeagues = false;
            if (params != nullptr)
                if (auto* n = Member(*params, "need_league_detail_list"); n && n->IsInt())
                    wantLeagues = n->GetInt() == 1;
            if (wantLeagues && leagues.IsObject())
            {
                call.RemoveMember("league_detail_list");
                call.AddMember("league_detail_list", rapidjson::Value(leagues, a), a);
            }
            if (int status = arena->Main(playerKey, sent, call, a); status != 0)
                return status;
        }
        own.AddMember("call_data", call, a);
        return 0;
    }

    // The achievement list from the master table "achievement": every achievement in
    // progress ("st" 1) with no count yet, since the account's first list ("ts").
    int AchievementAnswer(const rapidjson::Value& envelope, rapidjson::Document& own)
    {
        std::string playerKey;
        if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
            return refused;
        auto& a = own.GetAllocator();
        rapidjson::Value list(rapidjson::kObjectType);
        const rapidjson::Value* table = nullptr;
        if (masterData.IsObject())
            if (auto* t = Member(masterData, "achievement"); t && t->IsObject())
                if (auto* d = Member(*t, "data"); d && d->IsObject())
                    table = d;
        {
            std::lock_guard lock(mutex);
            if (achievementStarts.size() >= kMaxPlayerTables && !achievementStarts.count(playerKey))
                achievementStarts.erase(achievementStarts.begin());
            std::map<std::string, int64_t>& starts = achievementStarts[playerKey];
            for (auto it = table ? table->MemberBegin() : rapidjson::Value::ConstMemberIterator();
                 table && it != table->MemberEnd(); ++it)
            {
                std::string id(it->name.GetString(), it->name.GetStringLength());
                int64_t start = starts.emplace(id, Now()).first->second;
                rapidjson::Value entry(rapidjson::kObjectType);
                entry.AddMember("st", 1, a);
                entry.AddMember("ts", static_cast<double>(start), a);
                entry.AddMember("cc", 0, a);
                entry.AddMember("ss", 0, a);
                list.AddMember(rapidjson::Value(id.c_str(), static_cast<rapidjson::SizeType>(id.size()), a), entry, a);
            }
        }
        if (achievementClaims)
            achievementClaims->MarkClaimed(playerKey, list, table);
        rapidjson::Value call(rapidjson::kObjectType);
        call.AddMember("achievement", list, a);
        own.AddMember("call_data", call, a);
        return 0;
    }

    // A claim: recorded, then answered with the player's achievement list as the
    // list request answers it (the claimed ones "st" 3).
    int AchievementClaimAnswer(const rapidjson::Value& envelope, rapidjson::Document& own)
    {
        std::string playerKey;
        if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
            return refused;
        const rapidjson::Value* table = nullptr;
        if (masterData.IsObject())
            if (auto* t = Member(masterData, "achievement"); t && t->IsObject())
                if (auto* d = Member(*t, "data"); d && d->IsObject())
                    table = d;
        if (int refused = achievementClaims->Claim(playerKey, envelope, table); refused != 0)
            return refused;
        return AchievementAnswer(envelope, own);
    }

    // The time an account was made: its row with accounts, else the player's first
    // bundle list.
    int64_t CreatedAt(const std::string& playerKey)
    {
        if (accounts)
        {
            std::lock_guard lock(db.Mutex());
            Query q = db.Prepare("SELECT created FROM accounts WHERE player_key = ?1");
            q->Bind(1, playerKey);
            if (q->Step())
                return q->Int(0);
        }
        std::lock_guard lock(mutex);
        if (firstSeen.size() >= kMaxPlayerTables && !firstSeen.count(playerKey))
            firstSeen.erase(firstSeen.begin());
        return firstSeen.emplace(playerKey, Now()).first->second;
    }

    // The shop's bundle list from the seed: each event bundle ends a week after the
    // account was made; the packs as listed.
    int BundleAnswer(const rapidjson::Value& envelope, rapidjson::Document& own)
    {
        std::string playerKey;
        if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
            return refused;
        constexpr int64_t kOfferSeconds = 7 * 86400;
        const int64_t end = CreatedAt(playerKey) + kOfferSeconds;
        auto& a = own.GetAllocator();
        rapidjson::Value call(rapidjson::kObjectType);
        for (const char* list : {"permanent_bundle", "event_bundle", "packs"})
        {
            rapidjson::Value items(rapidjson::kArrayType);
            if (auto* it = Member(shopBundles, list); it && it->IsArray())
                items.CopyFrom(*it, a);
            if (std::string(list) == "event_bundle")
                for (auto& bundle : items.GetArray())
                    if (bundle.IsObject())
                    {
                        bundle.RemoveMember("end_date");
                        bundle.AddMember("end_date", end, a);
                    }
            call.AddMember(rapidjson::StringRef(list), items, a);
        }
        call.AddMember("first_time_promos", rapidjson::Value(rapidjson::kObjectType), a);
        call.AddMember("sale_promos", rapidjson::Value(rapidjson::kObjectType), a);
        own.AddMember("call_data", call, a);
        return 0;
    }

    // The kind of battle a path starts or ends, or null.
    static const char* BattleKind(const std::string& key)
    {
        if (key == "base/event/start/" || key == "base/event/continue/" || key == "base/event/end/")
            return "event";
        if (key == "base/arena/start_battle/" || key == "base/arena/end_battle/")
            return "arena";
        return nullptr;
    }

    // Keeps a battle of the account as started (again) now.
    bool StartBattle(const std::string& playerKey, const char* kind)
    {
        std::lock_guard lock(db.Mutex());
        return db.Prepare("INSERT INTO battles(player_key, kind, started) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(player_key, kind) DO UPDATE SET started = excluded.started")
            ->Bind(1, playerKey)
            .Bind(2, std::string_view(kind))
            .Bind(3, Now())
            .Run();
    }

    // The event and location of the account's started event battle, kept by its start.
    bool KeepBattleEvent(const std::string& playerKey, const rapidjson::Value& envelope)
    {
        const rapidjson::Value* params = envelope.IsObject() ? Member(envelope, "UB_API_PARAMS") : nullptr;
        std::lock_guard lock(db.Mutex());
        return db.Prepare("INSERT INTO battle_events(player_key, event_id, location_id) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(player_key) DO UPDATE SET event_id = excluded.event_id, "
                          "location_id = excluded.location_id")
            ->Bind(1, playerKey)
            .Bind(2, params != nullptr ? NumberIn(*params, "event_id") : int64_t{-1})
            .Bind(3, params != nullptr ? NumberIn(*params, "location_id") : int64_t{-1})
            .Run();
    }

    bool ForgetBattleEvent(const std::string& playerKey)
    {
        std::lock_guard lock(db.Mutex());
        return db.Prepare("DELETE FROM battle_events WHERE player_key = ?1")->Bind(1, playerKey).Run();
    }

    // A whole number under the name, given as a number or as decimal text; -1 otherwise.
    static int64_t NumberIn(const rapidjson::Value& object, const char* name)
    {
        const rapidjson::Value* v = object.IsObject() ? Member(object, name) : nullptr;
        if (v == nullptr)
            return -1;
        if (v->IsInt64())
            return v->GetInt64();
        if (v->IsString())
        {
            const std::string text(v->GetString(), v->GetStringLength());
            if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
                    return std::isdigit(c) != 0;
                }))
                return -1;
            return std::stoll(text);
        }
        return -1;
    }

    // Whether a continue resumes the account's started, unfinished event battle: one
    // this server started, and, when its start named them, for the same event and
    // location as the continue names. 1 yes, 0 no, -1 when the database fails.
    int ContinuesStartedEvent(const std::string& playerKey, const rapidjson::Value* params)
    {
        std::lock_guard lock(db.Mutex());
        Query started = db.Prepare("SELECT 1 FROM battles WHERE player_key = ?1 AND kind = 'event'");
        started->Bind(1, playerKey);
        const bool found = started->Step();
        if (started->Failed())
            return -1;
        if (!found)
            return 0;
        started->Reset();
        Query kept = db.Prepare("SELECT event_id, location_id FROM battle_events WHERE player_key = ?1");
        kept->Bind(1, playerKey);
        if (!kept->Step())
            return kept->Failed() ? -1 : 1; // started through the developer's switches: no event named
        const int64_t eventId = kept->Int(0), locationId = kept->Int(1);
        kept->Reset();
        const rapidjson::Value none(rapidjson::kObjectType);
        const rapidjson::Value& p = params != nullptr ? *params : none;
        // The continue names the battle by its event mission (the location) and may name the event.
        if (p.IsObject() && Member(p, "event_id") != nullptr && NumberIn(p, "event_id") != eventId)
            return 0;
        if (p.IsObject() && Member(p, "event_mission_id") != nullptr && NumberIn(p, "event_mission_id") != locationId)
            return 0;
        if (p.IsObject() && Member(p, "location_id") != nullptr && NumberIn(p, "location_id") != locationId)
            return 0;
        return 1;
    }

    // The event end's answer, the fixture's, with the gems it grants (its own, its zone's
    // and its level's) credited to the account and the balances they leave.
    int EventEndAnswer(const std::string& playerKey, rapidjson::Document& own)
    {
        auto& a = own.GetAllocator();
        const rapidjson::Value* fixture = Member(fixtures, "base/event/end/");
        if (fixture == nullptr)
            return 0;
        rapidjson::Value call(*fixture, a);
        int64_t granted = 0;
        auto gemsOf = [](const rapidjson::Value& v) -> int64_t {
            const rapidjson::Value* g = v.IsObject() ? Member(v, "primary_currency") : nullptr;
            return g != nullptr && g->IsInt64() ? std::clamp<int64_t>(g->GetInt64(), 0, kMaxEventGems) : 0;
        };
        granted += gemsOf(call);
        for (const char* part : {"zone_rewards", "level_rewards"})
            if (const rapidjson::Value* r = Member(call, part))
                granted += gemsOf(*r);
        own.AddMember("call_data", call, a);
        if (!accounts || granted == 0)
            return 0;
        std::lock_guard lock(db.Mutex());
        if (!db.Prepare("UPDATE player_states SET primary_currency = primary_currency + ?2 WHERE player_key = ?1")
                 ->Bind(1, playerKey)
                 .Bind(2, granted)
                 .Run())
            return kStatusServerFailure;
        Query gems = db.Prepare("SELECT primary_currency FROM player_states WHERE player_key = ?1");
        gems->Bind(1, playerKey);
        if (!gems->Step())
            return gems->Failed() ? kStatusServerFailure : 0;
        const int64_t balance = gems->Int(0);
        gems->Reset();
        int64_t arenaCoins = 0;
        rapidjson::Value sync;
        if (!ReadArenaCoins(db, playerKey, &arenaCoins) || !SyncBlock(db, playerKey, balance, arenaCoins, a, &sync))
            return kStatusServerFailure;
        own.AddMember("sync_data", sync, a);
        return 0;
    }
    // The most gems one part of an event's end may grant.
    static constexpr int64_t kMaxEventGems = 100000;

    // Ends the account's started battle of the kind: 1 when there was one, 0 when
    // not, -1 when the database fails.
    int EndBattle(const std::string& playerKey, const char* kind)
    {
        std::lock_guard lock(db.Mutex());
        if (!db.Prepare("DELETE FROM battles WHERE player_key = ?1 AND kind = ?2")
                 ->Bind(1, playerKey)
                 .Bind(2, std::string_view(kind))
                 .Run())
            return -1;
        const int ended = db.Changes() > 0 ? 1 : 0;
        if (std::string_view(kind) == "event" &&
            !db.Prepare("DELETE FROM battle_events WHERE player_key = ?1")->Bind(1, playerKey).Run())
            return -1;
        return ended;
    }

    // The largest feedback archive kept, decoded.
    static constexpr size_t kMaxFeedbackArchive = 8u << 20;
    // Notes an account may keep: past it a send is refused (a client cannot fill the
    // disk, and numbering stays a short probe).
    static constexpr int kMaxFeedbackNotes = 100;
    std::mutex feedbackMutex;

    // The folder name of an account's feedback: the player key when it is a plain
    // name, else a hash of it (a key never picks a path).
    static std::string FeedbackFolderName(const std::string& playerKey)
    {
        const bool plain = !playerKey.empty() && playerKey.size() <= 64 &&
                           std::all_of(playerKey.begin(), playerKey.end(), [](unsigned char c)
                                       { return std::isalnum(c) || c == '-' || c == '_'; });
        if (plain)
            return playerKey;
        uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : playerKey)
            hash = (hash ^ c) * 1099511628211ull;
        char name[32];
        std::snprintf(name, sizeof name, "key-%016llx", static_cast<unsigned long long>(hash));
        return name;
    }

    // Keeps a feedback message: "<n>.json" (subject, message, the archive's name) and the
    // decoded archive "<n>.zip" under feedback/<account>/ of the state folder; the file
    // names are the server's, never the request's "file_name".
    int KeepFeedback(const std::string& playerKey, const rapidjson::Value& envelope)
    {
        const rapidjson::Value* params = envelope.IsObject() ? Member(envelope, "UB_API_PARAMS") : nullptr;
        auto text = [&](const char* name) -> const rapidjson::Value*
        {
            const rapidjson::Value* v = params && params->IsObject() ? Member(*params, name) : nullptr;
            return v && v->IsString() ? v : nullptr;
        };
        const rapidjson::Value* subject = text("subject");
        const rapidjson::Value* message = text("message");
        const rapidjson::Value* encoded = text("file_encoded");
        if (!subject || !message || !encoded)
            return kStatusWrongBody;
        // Base64 of at most the kept size: refused before it is decoded.
        if (encoded->GetStringLength() > (kMaxFeedbackArchive + 2) / 3 * 4)
            return kStatusWrongBody;
        std::optional<std::string> archive =
            encoded->GetStringLength() == 0 ? std::optional<std::string>(std::string())
                                            : Base64Decode({encoded->GetString(), encoded->GetStringLength()});
        if (!archive || archive->size() > kMaxFeedbackArchive)
            return kStatusWrongBody;
        std::lock_guard lock(feedbackMutex);
        const fs::path folder = fs::path(options.stateDir) / "feedback" / FeedbackFolderName(playerKey);
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return kStatusServerFailure;
        int n = 1;
        while (n <= kMaxFeedbackNotes && fs::exists(folder / (std::to_string(n) + ".json"), ec))
            ++n;
        if (n > kMaxFeedbackNotes)
            return kStatusWrongBody;
        rapidjson::Document note;
        note.SetObject();
        auto& a = note.GetAllocator();
        note.AddMember("subject", rapidjson::Value(subject->GetString(), subject->GetStringLength(), a), a);
        note.AddMember("message", rapidjson::Value(message->GetString(), message->GetStringLength(), a), a);
        const std::string zip = archive->empty() ? std::string() : std::to_string(n) + ".zip";
        note.AddMember("archive", rapidjson::Value(zip.c_str(), static_cast<rapidjson::SizeType>(zip.size()), a), a);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        note.Accept(writer);
        if (!zip.empty())
        {
            std::ofstream out(folder / zip, std::ios::binary | std::ios::trunc);
            if (!out.write(archive->data(), static_cast<std::streamsize>(archive->size())))
                return kStatusServerFailure;
        }
        std::ofstream out(folder / (std::to_string(n) + ".json"), std::ios::trunc);
        if (!(out << buffer.GetString()))
            return kStatusServerFailure;
        return 0;
    }

    int OwnAnswer(const std::string& key, const rapidjson::Value& envelope, rapidjson::Document& own)
    {
        // The social paths answer from the player's state unless the seed answers them.
        bool socialPath = Social::Handles(key) && !own.HasMember("call_data") && !Seeded(key);
        // Gems are an account's: without accounts these paths answer as the table does.
        bool spendPath = accounts && Conversions::Handles(key) && !Seeded(key);
        // The summons answer from the seed's gacha definitions when it has them.
        // The shops' listings are an account's, from the seed's goods when it has them.
        if (accounts && shops && shops->Loaded() && Shops::Handles(key) && !Seeded(key))
        {
            std::string playerKey;
            if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
                return refused;
            return shops->Answer(key, playerKey, envelope, own);
        }
        if (gachas && gachas->Loaded() && Gachas::Handles(key) && !Seeded(key))
        {
            std::string playerKey;
            if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
                return refused;
            return gachas->Answer(key, playerKey, envelope, own, accounts != nullptr);
        }
        if (DailyLogins::Handles(key) || socialPath || spendPath)
        {
            std::string playerKey;
            if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
                return refused;
            if (socialPath)
                return social->Answer(key, playerKey, Now(), envelope, own);
            if (spendPath)
            {
                return conversions->Answer(key, playerKey, envelope, own);
            }
            // Without accounts an envelope that names no player shares one cycle.
            return dailyLogins->Answer(key, playerKey, own);
        }
        if (own.HasMember("call_data"))
            return 0;
        if (key == "base/user_feedback/send/" && !Seeded(key))
        {
            std::string playerKey;
            if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
                return refused;
            return KeepFeedback(playerKey, envelope);
        }
        // The seed's events, with dates from the server's clock, over the list's fixture.
        if (events && events->Handles(key) && !Seeded(key))
        {
            std::string playerKey;
            if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
                return refused;
            int status = events->Answer(key, playerKey, envelope, own);
            if (status == 0 && key == "base/event/start/" &&
                (!StartBattle(playerKey, "event") || !KeepBattleEvent(playerKey, envelope)))
                return kStatusServerFailure;
            return status;
        }
        // The arena's standings from every account's arena state.
        if (!Seeded(key) && (key == "base/arena/battle_log/" || key == "base/arena/get_arena_overall_ranking/" ||
                             key == "base/arena/get_arena_friends_ranking/"))
        {
            std::string playerKey;
            if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
                return refused;
            rapidjson::Value call(rapidjson::kObjectType);
            const int status = key == "base/arena/battle_log/"
                                   ? arena->BattleLog(playerKey, call, own.GetAllocator())
                                   : arena->Ranking(playerKey, key == "base/arena/get_arena_friends_ranking/", call,
                                                    own.GetAllocator());
            if (status != 0)
                return status;
            own.AddMember("call_data", call, own.GetAllocator());
            return 0;
        }
        // A battle's reward only for the battle this server started for the account, once.
        if (const char* kind = BattleKind(key); kind != nullptr && !Seeded(key))
        {
            std::string playerKey;
            if (int refused = IdentifyPlayer(envelope, &playerKey); refused != 0)
                return refused;
            const bool ends = key == "base/event/end/" || key == "base/arena/end_battle/";
            const bool arenaPath = std::string_view(kind) == "arena";
            const rapidjson::Value* params = nullptr;
            if (envelope.IsObject())
                if (auto* p = Member(envelope, "UB_API_PARAMS"); p && p->IsObject())
                    params = p;
            rapidjson::Value call(rapidjson::kObjectType);
            if (ends)
            {
                const int ended = EndBattle(playerKey, kind);
                if (ended < 0)
                    return kStatusServerFailure;
                if (ended == 0)
                    return kStatusNoStartedBattle;
                if (arenaPath)
                    if (int status = arena->End(playerKey, params, call, own.GetAllocator()); status != 0)
                        return status;
                if (!arenaPath)
                    return EventEndAnswer(playerKey, own);
            }
            else
            {
                // A start of the fixture's event (no seeded events) names no event
                // of its own to continue.
                if (key == "base/event/start/" && !ForgetBattleEvent(playerKey))
                    return kStatusServerFailure;
                // A continue resumes only the event battle this server started and
                // that has not ended.
                if (key == "base/event/continue/")
                {
                    const int continues = ContinuesStartedEvent(playerKey, params);
                    if (continues < 0)
                        return kStatusServerFailure;
                    if (continues == 0)
                        return kStatusNoStartedBattle;
                }
                // The opponent and the energy are checked before the battle counts as started.
                if (arenaPath)
                    if (int status = arena->Start(playerKey, params, call, own.GetAllocator()); status != 0)
                        return status;
                if (!StartBattle(playerKey, kind))
                    return kStatusServerFailure;
            }
            if (arenaPath)
            {
                own.AddMember("call_data", call, own.GetAllocator());
                return 0;
            }
        }
        if ((key == "base/arena/main/" || key == "base/arena/update_formation/") && !Seeded(key))
            return ArenaAnswer(key, envelope, own);
        if (key == "base/achievement/main/" && !Seeded(key) && !fixtures.HasMember(key.c_str()))
            return AchievementAnswer(envelope, own);
        if (AchievementClaims::Handles(key) && !Seeded(key) && !fixtures.HasMember(key.c_str()))
            return AchievementClaimAnswer(envelope, own);
        // The seed's bundle list, when it has one, over the fixture.
        if (key == "base/shop/bundle/" && !Seeded(key) && shopBundles.IsObject())
            return BundleAnswer(envelope, own);
        auto& a = own.GetAllocator();
        if (key == "base/news/listing/")
        {
            rapidjson::Value call(rapidjson::kObjectType);
            rapidjson::Value list(rapidjson::kArrayType);
            if (news.IsArray())
                list.CopyFrom(news, a);
            call.AddMember("news_list", list, a);
            own.AddMember("call_data", call, a);
        }
        else if (auto* it = Member(fixtures, key.c_str()))
            own.AddMember("call_data", rapidjson::Value(*it, a), a);
        return 0;
    }

    void GameServer(const httplib::Request& req, httplib::Response& res, const std::string& key)
    {
        const Endpoint* endpoint = FindEndpoint(key);
        if (endpoint == nullptr && !Seeded(key))
        {
            Record(req, 404, nullptr);
            res.status = 404;
            res.set_content("unknown game server path", "text/plain");
            return;
        }
        std::shared_ptr<Fault> f = TakeFault(key);
        if (f && !Wait(*f))
        {
            Record(req, -1, nullptr);
            res.status = 503;
            return;
        }
        if (key == "base/time/" && req.method == "GET")
        {
            if (f && f->httpStatus != 0)
            {
                Record(req, f->httpStatus, nullptr);
                return SendHttpError(res, *f);
            }
            rapidjson::Document time;
            time.SetObject();
            time.AddMember("time", Now(), time.GetAllocator());
            Record(req, 0, nullptr);
            return SendCompressed(res, Write(time), f.get());
        }
        if (req.method != (endpoint != nullptr ? endpoint->method : "POST"))
        {
            Record(req, 405, nullptr);
            res.status = 405;
            return;
        }
        int status = 0;
        InflateBudget::Ticket ticket;
        rapidjson::Document inner;
        inner.SetNull();
        if (!req.has_param("UB_CHECKSUM"))
            status = kStatusMissingChecksum;
        else if (req.get_param_value("UB_CHECKSUM") != Checksum(req.body, securitySalt))
            status = kStatusChecksumMismatch;
        if (std::optional<std::string> text = Unwrap(req.body, ticket); text && ParseBounded(inner, *text))
            ;
        else
        {
            inner.SetNull();
            if (status == 0)
                status = kStatusWrongBody;
        }
        std::string why;
        if (status == 0 && endpoint != nullptr && !EnvelopeFits(*endpoint, inner, &why))
            status = kStatusWrongBody;
        if (f && f->httpStatus != 0)
        {
            Record(req, f->httpStatus, inner.IsNull() ? nullptr : &inner);
            return SendHttpError(res, *f);
        }
        // The accounts answer their paths (a fault's status still wins).
        rapidjson::Document own;
        own.SetObject();
        if (status == 0 && accounts && Accounts::Handles(key) && !(f && f->hasStatus))
            status = accounts->Answer(key, inner, own);
        if (status == 0 && !(f && f->hasStatus))
            status = OwnAnswer(key, inner, own);
        int sent = f && f->hasStatus ? f->statusNo : status;
        Record(req, sent, inner.IsNull() ? nullptr : &inner);
        SendGameAnswer(res, key, status, f.get(), inner.IsNull() ? nullptr : &inner, why, &own);
    }

    void AccountService(const httplib::Request& req, httplib::Response& res, const std::string& key)
    {
        // The record keeps no app key, token or password in clear.
        const std::string path = MaskedTarget(req.target, kAccountSecrets);
        std::shared_ptr<Fault> f = TakeFault(key);
        if (f && !Wait(*f))
        {
            Record(req, -1, nullptr, &path);
            res.status = 503;
            return;
        }
        InflateBudget::Ticket ticket;
        std::optional<std::string> form;
        if (!req.body.empty())
            form = Unwrap(req.body, ticket);
        rapidjson::Value body;
        rapidjson::Document holder;
        if (form)
        {
            std::string shown = MaskedPairs(*form, kAccountSecrets);
            holder.SetString(shown.c_str(), static_cast<rapidjson::SizeType>(shown.size()), holder.GetAllocator());
        }
        if (!req.has_header("UCLIENTID") || req.get_header_value("UCLIENTID").empty())
        {
            Record(req, 400, form ? &holder : nullptr, &path);
            res.status = 400;
            res.set_content("{\"error\":\"missing UCLIENTID\"}", "application/json");
            return;
        }
        if (!req.body.empty() && !form)
        {
            Record(req, 400, nullptr, &path);
            res.status = 400;
            res.set_content("{\"error\":\"undecodable body\"}", "application/json");
            return;
        }
        if (f && f->httpStatus != 0)
        {
            Record(req, f->httpStatus, form ? &holder : nullptr, &path);
            return SendHttpError(res, *f);
        }
        rapidjson::Document answer;
        SeededAnswer(key, answer);
        if (f)
            if (auto* it = Member(f->parts, "answer"))
                answer.CopyFrom(*it, answer.GetAllocator());
        auto& a = answer.GetAllocator();
        if (answer.IsObject() && !answer.HasMember("status_data"))
        {
            rapidjson::Value status(rapidjson::kObjectType);
            status.AddMember("status_no", f && f->hasStatus ? f->statusNo : 0, a);
            status.AddMember("status_message", "", a);
            status.AddMember("time", Now(), a);
            answer.AddMember("status_data", status, a);
        }
        Record(req, f && f->hasStatus ? f->statusNo : 0, form ? &holder : nullptr, &path);
        res.status = 200;
        res.set_content(Write(answer), "application/json");
    }

    // The content folder's address as the configuration answers name it.
    std::string ContentBaseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/content"; }

    void Content(const httplib::Request& req, httplib::Response& res, const std::string& rawKey)
    {
        // A base address without its final "/" joined with a path that begins with one
        // makes "content//...": a run of slashes counts as one (before decoding, so
        // that an encoded slash stays refused below).
        std::string key;
        for (char c : rawKey)
            if (c != '/' || key.empty() || key.back() != '/')
                key += c;
        std::string relative = httplib::detail::decode_url(key.substr(std::string("content/").size()), false);
        // Only relative paths below DIR/content: an absolute one would replace the folder.
        if (relative.empty() || relative.front() == '/' || HasDotDot(relative) ||
            relative.find('\0') != std::string::npos)
        {
            Record(req, 403, nullptr);
            res.status = 403;
            return;
        }
        std::shared_ptr<Fault> f = TakeFault(key);
        if (f && !Wait(*f))
        {
            Record(req, -1, nullptr);
            res.status = 503;
            return;
        }
        if (f && f->httpStatus != 0)
        {
            Record(req, f->httpStatus, nullptr);
            return SendHttpError(res, *f);
        }
        fs::path file = (options.contentDir.empty() ? fs::path(options.stateDir) / "content"
                                                    : fs::path(options.contentDir)) /
                        relative;
        std::ifstream in(file, std::ios::binary);
        std::error_code ec;
        if (!in || !fs::is_regular_file(file, ec))
        {
            Record(req, 404, nullptr);
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Record(req, 200, nullptr);
        res.status = 200;
        res.set_content(bytes, "application/octet-stream");
    }

    // POST /upload/: the files of a multipart form into DIR/uploads/. With accounts
    // the form's "player_key" and "session_token" fields must name an account's
    // session, and its files go to uploads/<player key>/; each account's files and
    // all of them together stay within the options' bounds (413 for a form that would
    // pass one, nothing written).
    void Upload(const httplib::Request& req, httplib::Response& res)
    {
        rapidjson::Document body;
        body.SetObject();
        auto& a = body.GetAllocator();
        rapidjson::Value fields(rapidjson::kObjectType), files(rapidjson::kArrayType);
        std::string owner;
        fs::path folder = fs::path(options.stateDir) / "uploads";
        if (accounts)
        {
            rapidjson::Document envelope;
            envelope.SetObject();
            rapidjson::Value block(rapidjson::kObjectType);
            for (const char* name : {"player_key", "session_token"})
                if (req.has_file(name))
                {
                    const std::string& value = req.get_file_value(name).content;
                    block.AddMember(rapidjson::StringRef(name),
                                    rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()),
                                                     envelope.GetAllocator()),
                                    envelope.GetAllocator());
                }
            envelope.AddMember("UB_DEFAULT", block, envelope.GetAllocator());
            if (accounts->Identify(envelope, &owner) != 0)
            {
                Record(req, 403, nullptr);
                res.status = 403;
                res.set_content("{\"error\":\"the upload names no account's session\"}", "application/json");
                return;
            }
            folder /= SafeFolderName(owner);
        }
        struct File
        {
            std::string base;
            const std::string* content;
        };
        std::vector<File> kept;
        int status = 200;
        for (const auto& [name, item] : req.files)
        {
            if (item.filename.empty())
            {
                fields.AddMember(rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), a),
                                 rapidjson::Value(item.content.c_str(),
                                                  static_cast<rapidjson::SizeType>(item.content.size()), a),
                                 a);
                continue;
            }
            std::string base = fs::path(item.filename).filename().string();
            if (base.empty() || base == "." || base == ".." || base.rfind(kUploadPrefix, 0) == 0)
                continue;
            if (!NamesFit(base))
            {
                status = 400;  // a name the file system cannot hold
                continue;
            }
            kept.push_back({base, &item.content});
            files.PushBack(rapidjson::Value(base.c_str(), static_cast<rapidjson::SizeType>(base.size()), a), a);
        }
        body.AddMember("fields", fields, a);
        body.AddMember("files", files, a);
        if (status == 200 && !kept.empty())
            status = StoreUploads(folder, owner, kept.size(), [&](size_t i) { return kept[i].base; },
                                  [&](size_t i) -> const std::string& { return *kept[i].content; });
        Record(req, status, &body);
        res.status = status;
        res.set_content(status == 400   ? "{\"error\":\"a file name is too long\"}"
                        : status == 413 ? "{\"error\":\"the uploads are over their bound\"}"
                        : status == 200 ? "{}"
                                        : "{\"error\":\"the upload could not be written\"}",
                        "application/json");
    }

    // A player key as a folder name: itself when it is plain, else its hash.
    static std::string SafeFolderName(const std::string& key)
    {
        bool plain = !key.empty() && key.size() <= 64;
        for (char c : key)
            plain &= std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        return plain ? key : TokenHash(key).substr(0, 32);
    }

    // Writes uploaded files whole into `folder` within the bounds of the owner's and
    // all uploads (the index in the table uploads): 200, 413 over a bound, 500.
    int StoreUploads(const fs::path& folder, const std::string& owner, size_t count,
                     const std::function<std::string(size_t)>& nameOf,
                     const std::function<const std::string&(size_t)>& contentOf)
    {
        const fs::path root = fs::path(options.stateDir) / "uploads";
        std::lock_guard lock(db.Mutex());
        Database::Transaction t(db);
        if (!t.Began())
            return 500;
        auto sum = [&](const char* sql, bool mine) -> int64_t {
            Query q = db.Prepare(sql);
            if (mine)
                q->Bind(1, owner);
            return q->Step() ? q->Int(0) : -1;
        };
        int64_t mine = sum("SELECT COALESCE(SUM(size), 0) FROM uploads WHERE player_key = ?1", true);
        int64_t all = sum("SELECT COALESCE(SUM(size), 0) FROM uploads", false);
        if (mine < 0 || all < 0)
            return 500;
        std::vector<std::string> relatives;
        for (size_t i = 0; i < count; ++i)
        {
            const std::string relative = fs::relative(folder / nameOf(i), root).generic_string();
            relatives.push_back(relative);
            int64_t replaced = 0;
            {
                Query q = db.Prepare("SELECT size FROM uploads WHERE file = ?1");
                q->Bind(1, relative);
                if (q->Step())
                    replaced = q->Int(0);
            }
            const int64_t size = static_cast<int64_t>(contentOf(i).size());
            mine += size - replaced;
            all += size - replaced;
        }
        if (mine > static_cast<int64_t>(options.uploadAccountBytes) || all > static_cast<int64_t>(options.uploadTotalBytes))
            return 413;
        std::error_code ec;
        fs::create_directories(folder, ec);
        for (size_t i = 0; i < count && !ec; ++i)
        {
            const fs::path path = folder / nameOf(i);
            const fs::path temp = folder / (kUploadPrefix + RandomHex(6));
            {
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                out.write(contentOf(i).data(), static_cast<std::streamsize>(contentOf(i).size()));
                if (!out)
                    ec = std::make_error_code(std::errc::io_error);
            }
            if (!ec)
                fs::rename(temp, path, ec);
            if (ec)
                fs::remove(temp, ec);
            else if (!db.Prepare("INSERT INTO uploads(file, player_key, size) VALUES(?1, ?2, ?3) "
                                 "ON CONFLICT(file) DO UPDATE SET player_key = excluded.player_key, size = excluded.size")
                          ->Bind(1, relatives[i])
                          .Bind(2, owner)
                          .Bind(3, static_cast<int64_t>(contentOf(i).size()))
                          .Run())
                ec = std::make_error_code(std::errc::io_error);
        }
        return !ec && t.Commit() ? 200 : 500;
    }

    // Temporary credentials for an identity of a seeded pool. The request is
    // {"IdentityPoolId": pool, "IdentityId": optional earlier id}; the answer
    // {"IdentityId", "Credentials": {"AccessKeyId", "SecretKey", "SessionToken",
    // "Expiration" (seconds since 1970)}}. The record keeps the request only.
    void Identity(const httplib::Request& req, httplib::Response& res)
    {
        auto refuse = [&](int status, const char* type, const std::string& message, const rapidjson::Value* body) {
            Record(req, status, body);
            rapidjson::Document error;
            error.SetObject();
            error.AddMember("__type", rapidjson::StringRef(type), error.GetAllocator());
            error.AddMember("message", rapidjson::Value(message.c_str(), error.GetAllocator()), error.GetAllocator());
            res.status = status;
            res.set_content(Write(error), "application/json");
        };
        if (req.method != "POST")
            return refuse(405, "MethodNotAllowed", "the identity service takes POST", nullptr);
        rapidjson::Document doc;
        if (!ParseBounded(doc, req.body) || !doc.IsObject() || !doc.HasMember("IdentityPoolId") ||
            !doc["IdentityPoolId"].IsString())
            return refuse(400, "InvalidParameterException", "the body names no IdentityPoolId", nullptr);
        std::string identity;
        if (auto* it = Member(doc, "IdentityId"); it && it->IsString())
            identity = it->GetString();
        std::optional<Credentials> c = credentials.Issue(doc["IdentityPoolId"].GetString(), identity);
        if (!c)
            return refuse(400, "ResourceNotFoundException", "unknown identity pool", &doc);
        Record(req, 200, &doc);
        rapidjson::Document answer;
        answer.SetObject();
        auto& a = answer.GetAllocator();
        rapidjson::Value creds(rapidjson::kObjectType);
        creds.AddMember("AccessKeyId", rapidjson::Value(c->accessKeyId.c_str(), a), a);
        creds.AddMember("SecretKey", rapidjson::Value(c->secretKey.c_str(), a), a);
        creds.AddMember("SessionToken", rapidjson::Value(c->sessionToken.c_str(), a), a);
        creds.AddMember("Expiration", c->expiration, a);
        answer.AddMember("IdentityId", rapidjson::Value(c->identityId.c_str(), a), a);
        answer.AddMember("Credentials", creds, a);
        res.status = 200;
        res.set_content(Write(answer), "application/json");
    }

    // The names whose values no record shows: the account service's app key, tokens
    // and passwords, the object store's session token and signature.
    static constexpr std::string_view kAccountSecrets[] = {"ak", "token", "password"};
    static constexpr std::string_view kStoreSecrets[] = {"x-amz-security-token", "x-amz-signature"};

    // Name=value pairs joined by '&' with the values of the named secrets (compared
    // without case) replaced by "****"; an empty value stays empty.
    static std::string MaskedPairs(const std::string& pairs, std::span<const std::string_view> secrets)
    {
        std::string out;
        std::istringstream in(pairs);
        bool first = true;
        for (std::string pair; std::getline(in, pair, '&');)
        {
            size_t equals = pair.find('=');
            std::string name = pair.substr(0, equals);
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            bool empty = equals == std::string::npos || equals + 1 == pair.size();
            for (std::string_view secret : secrets)
                if (lower == secret && !empty)
                    pair = name + "=****";
            out += (first ? "" : "&") + pair;
            first = false;
        }
        return out;
    }

    // The target with the values of the named secret query parameters masked.
    static std::string MaskedTarget(const std::string& target, std::span<const std::string_view> secrets)
    {
        size_t query = target.find('?');
        if (query == std::string::npos)
            return target;
        return target.substr(0, query + 1) + MaskedPairs(target.substr(query + 1), secrets);
    }
    static std::string MaskedTarget(const std::string& target)
    {
        return MaskedTarget(target, kStoreSecrets);
    }

    // The temporary files of uploads begin with this; they are never objects.
    static constexpr const char* kUploadPrefix = ".upload-";

    // Records an object in the store's index, in a transaction of its own.
    bool IndexObject(const std::string& bucket, const std::string& key, size_t size)
    {
        std::lock_guard lock(db.Mutex());
        Database::Transaction t(db);
        return t.Began() &&
               db.Prepare("INSERT INTO objects(bucket, object_key, size, stored) VALUES(?1, ?2, ?3, ?4) "
                          "ON CONFLICT(bucket, object_key) DO UPDATE SET size = excluded.size, stored = excluded.stored")
                   ->Bind(1, bucket)
                   .Bind(2, key)
                   .Bind(3, static_cast<int64_t>(size))
                   .Bind(4, Now())
                   .Run() &&
               t.Commit();
    }

    bool Indexed(const std::string& bucket, const std::string& key)
    {
        std::lock_guard lock(db.Mutex());
        Query q = db.Prepare("SELECT 1 FROM objects WHERE bucket = ?1 AND object_key = ?2");
        q->Bind(1, bucket).Bind(2, key);
        return q->Step();
    }

    // Indexes the objects of a store folder written before the index existed (the
    // files under DIR/objects/<bucket>/), once, when the index is empty.
    bool IndexExistingObjects(std::string* error)
    {
        fs::path root = fs::path(options.stateDir) / "objects";
        std::error_code ec;
        if (!fs::is_directory(root, ec))
            return true;
        std::lock_guard lock(db.Mutex());
        {
            Query any = db.Prepare("SELECT 1 FROM objects LIMIT 1");
            if (any->Step())
                return true;
        }
        Database::Transaction t(db);
        bool ok = t.Began();
        for (const auto& bucket : fs::directory_iterator(root, ec))
        {
            std::string name = bucket.path().filename().string();
            if (!ok || !ValidBucket(name) || !bucket.is_directory(ec))
                continue;
            for (auto it = fs::recursive_directory_iterator(bucket.path(), ec); ok && it != fs::recursive_directory_iterator();
                 it.increment(ec))
            {
                // Temporary files of uploads: ".upload-<hex>", and ".<name>.upload-<hex>" of earlier servers.
                std::string file = it->path().filename().string();
                if (ec || !it->is_regular_file(ec) || (file[0] == '.' && file.find(kUploadPrefix) != std::string::npos))
                    continue;
                std::string key = fs::relative(it->path(), bucket.path(), ec).generic_string();
                if (ec || !ValidObjectKey(key))
                    continue;
                ok = db.Prepare("INSERT OR IGNORE INTO objects(bucket, object_key, size, stored) VALUES(?1, ?2, ?3, ?4)")
                         ->Bind(1, name)
                         .Bind(2, key)
                         .Bind(3, static_cast<int64_t>(it->file_size(ec)))
                         .Bind(4, Now())
                         .Run();
            }
        }
        if (ok && t.Commit())
            return true;
        if (error != nullptr)
            *error = "cannot index the objects of " + root.string() + ": " + db.Error();
        return false;
    }

    void StoreRefuse(const httplib::Request& req, httplib::Response& res, const StoreError& error,
                     const rapidjson::Value* body = nullptr)
    {
        std::string path = MaskedTarget(req.target);
        Record(req, error.status, body, &path);
        res.status = error.status;
        res.set_content(StoreErrorXml(error), "application/xml");
    }

    // The object store, path style: POST /store/<bucket>/ uploads a signed form,
    // GET /store/<bucket>/<key> reads an object back.
    void Store(const httplib::Request& req, httplib::Response& res, const std::string& key,
               const std::vector<FormField>& fields)
    {
        std::string rest = key.substr(std::string("store/").size());
        size_t slash = rest.find('/');
        std::string bucket = rest.substr(0, slash);
        std::string objectKey = slash == std::string::npos ? std::string()
                                                           : httplib::detail::decode_url(rest.substr(slash + 1), false);
        if (!ValidBucket(bucket))
            return StoreRefuse(req, res, {400, "InvalidBucketName", "The specified bucket is not valid."});
        fs::path bucketDir = fs::path(options.stateDir) / "objects" / bucket;
        if (req.method == "POST")
        {
            if (!objectKey.empty())
                return StoreRefuse(req, res, {405, "MethodNotAllowed", "POST goes to the bucket, the key is a field."});
            // The record holds the fields with the secrets masked, and the file's size.
            rapidjson::Document body;
            body.SetObject();
            auto& a = body.GetAllocator();
            rapidjson::Value shown(rapidjson::kObjectType), file(rapidjson::kObjectType);
            const FormField* upload = nullptr;
            for (const FormField& f : fields)
            {
                if (f.filename)
                {
                    upload = &f;
                    file.AddMember("filename", rapidjson::Value(f.filename->c_str(), a), a);
                    file.AddMember("size", static_cast<uint64_t>(f.value.size()), a);
                    continue;
                }
                std::string lower = f.name;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                bool secret = lower == "x-amz-security-token" || lower == "x-amz-signature";
                if (!shown.HasMember(f.name.c_str()))
                    shown.AddMember(rapidjson::Value(f.name.c_str(), a),
                                    rapidjson::Value(secret ? "****" : f.value.c_str(), a), a);
            }
            body.AddMember("fields", shown, a);
            body.AddMember("file", file, a);
            std::string target;
            if (std::optional<StoreError> error = CheckPostPolicy(fields, bucket, credentials, &target))
                return StoreRefuse(req, res, *error, &body);
            if (!NamesFit(target))
                return StoreRefuse(req, res,
                                   {400, "KeyTooLongError", "A segment of the key is longer than the store's file names."},
                                   &body);
            fs::path path = bucketDir / target;
            std::error_code ec;
            fs::create_directories(path.parent_path(), ec);
            std::error_code probe;
            if (ec || fs::is_directory(path, probe))
                return StoreRefuse(req, res, {409, "InvalidRequest", "The key names a folder of other objects."}, &body);
            // Named apart from the key, so that a key as long as a file name can be has room.
            fs::path temp = path.parent_path() / (kUploadPrefix + RandomHex(6));
            {
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                out.write(upload->value.data(), static_cast<std::streamsize>(upload->value.size()));
                if (!out)
                    ec = std::make_error_code(std::errc::io_error);
            }
            if (!ec)
                fs::rename(temp, path, ec);
            if (ec)
            {
                fs::remove(temp, ec);
                return StoreRefuse(req, res, {500, "InternalError", "The object could not be written."}, &body);
            }
            if (!IndexObject(bucket, target, upload->value.size()))
                return StoreRefuse(req, res, {500, "InternalError", "The object could not be indexed."}, &body);
            std::string masked = MaskedTarget(req.target);
            const FormField* status = nullptr;
            for (const FormField& f : fields)
                if (!f.filename && f.name == "success_action_status")
                    status = &f;
            res.status = status != nullptr && (status->value == "200" || status->value == "201")
                             ? std::stoi(status->value)
                             : 204;
            Record(req, res.status, &body, &masked);
            if (res.status == 201)
                res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PostResponse><Bucket>" + bucket +
                                    "</Bucket><Key>" + target + "</Key></PostResponse>",
                                "application/xml");
            return;
        }
        if (req.method != "GET")
            return StoreRefuse(req, res, {405, "MethodNotAllowed", "The store takes POST uploads and GET."});
        std::string token = req.get_header_value("x-amz-security-token");
        if (token.empty())
            for (const auto& [name, value] : req.params)
            {
                std::string lower = name;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (lower == "x-amz-security-token")
                    token = value;
            }
        if (token.empty())
            return StoreRefuse(req, res, {403, "AccessDenied", "The request names no session token."});
        Credentials c;
        switch (credentials.Check(token, &c))
        {
        case CredentialStore::TokenState::Unknown:
            return StoreRefuse(req, res, {403, "InvalidToken", "The provided token is malformed or otherwise invalid."});
        case CredentialStore::TokenState::Expired:
            return StoreRefuse(req, res, {403, "ExpiredToken", "The provided token has expired."});
        case CredentialStore::TokenState::Valid: break;
        }
        // A signed request names its access key: it must be the token's.
        std::string authorization = req.get_header_value("Authorization");
        if (size_t at = authorization.find("Credential="); at != std::string::npos &&
            authorization.compare(at + 11, c.accessKeyId.size() + 1, c.accessKeyId + "/") != 0)
            return StoreRefuse(req, res, {403, "InvalidAccessKeyId", "The access key id does not belong to the session token."});
        if (!ValidObjectKey(objectKey))
            return StoreRefuse(req, res, {400, "InvalidArgument", "The object key is not allowed."});
        fs::path path = bucketDir / objectKey;
        std::error_code ec;
        if (!Indexed(bucket, objectKey))
            return StoreRefuse(req, res, {404, "NoSuchKey", "The specified key does not exist."});
        std::ifstream in(path, std::ios::binary);
        if (!in || !fs::is_regular_file(path, ec))
            return StoreRefuse(req, res, {404, "NoSuchKey", "The specified key does not exist."});
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string masked = MaskedTarget(req.target);
        Record(req, 200, nullptr, &masked);
        res.status = 200;
        res.set_content(bytes, "application/octet-stream");
    }

    static std::vector<FormField> FieldsOf(const httplib::Request& req)
    {
        std::vector<FormField> fields;
        for (const auto& [name, item] : req.files)
        {
            FormField f{item.name, item.content, std::nullopt};
            if (!item.filename.empty())
                f.filename = item.filename;
            fields.push_back(std::move(f));
        }
        return fields;
    }

    // Whether the path is one the game server answers in the game's form.
    bool GamePath(const std::string& key)
    {
        return key.rfind("base/", 0) == 0 && (FindEndpoint(key) != nullptr || Seeded(key));
    }

    // A body past the server's bound answers as one: on the game's paths status 16, as any
    // body they cannot take (an inflated text over kMaxInflatedBytes too), elsewhere 413.
    void RefuseBody(const httplib::Request& req, httplib::Response& res)
    {
        const std::string key = PathKey(req.target);
        if (GamePath(key))
        {
            Record(req, kStatusWrongBody, nullptr);
            SendGameAnswer(res, key, kStatusWrongBody, nullptr);
            return;
        }
        Record(req, 413, nullptr);
        res.status = 413;
        res.set_content("{\"error\":\"the body is over the server's bound\"}", "application/json");
    }

    // A body the library would take without the server's bound: sent in chunks without a
    // length, or sent compressed (the library inflates such a body whole). Refused before
    // it is read, the connection closed after the answer. True when refused.
    bool RefuseUnboundedBody(const httplib::Request& req, httplib::Response& res)
    {
        std::string encoding = req.get_header_value("Content-Encoding");
        for (char& c : encoding)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!req.has_header("Transfer-Encoding") && (encoding.empty() || encoding == "identity"))
            return false;
        res.set_header("Connection", "close");
        RefuseBody(req, res);
        return true;
    }

    void Route(const httplib::Request& req, httplib::Response& res, Server& server,
               const std::vector<FormField>* form = nullptr)
    {
        std::string key = PathKey(req.target);
        if (key.rfind("base/", 0) == 0)
            GameServer(req, res, key);
        else if (key.rfind("accounts/", 0) == 0 || key.rfind("push_notification/", 0) == 0)
            AccountService(req, res, key);
        else if (key.rfind("content/", 0) == 0 && req.method == "GET")
            Content(req, res, key);
        else if (key == "upload/" && req.method == "POST")
            Upload(req, res);
        else if (key == "identity/" || key == "identity")
            Identity(req, res);
        else if (key.rfind("store/", 0) == 0)
            Store(req, res, key, form != nullptr ? *form : FieldsOf(req));
        else if (key == "_dev/example.png" || (key.rfind("_dev/", 0) == 0 && options.devEndpoints))
            Dev(req, res, key, server);
        else if (key.rfind("graph/", 0) == 0)
            Graph(req, res, key);
        else
        {
            Record(req, 404, nullptr);
            res.status = 404;
        }
    }

    // The social network's graph endpoint (no token is recorded: headers never are, a
    // query's is masked).
    void Graph(const httplib::Request& req, httplib::Response& res, const std::string& key)
    {
        // The access token: "Authorization: Bearer <token>", or the query's access_token.
        std::string token;
        const std::string authorization = req.get_header_value("Authorization");
        if (authorization.rfind("Bearer ", 0) == 0)
            token = authorization.substr(7);
        else if (authorization.empty())
            token = req.get_param_value("access_token");
        std::string body;
        int status = social->Graph(key, req.method, token, &body);
        static constexpr std::string_view kGraphSecrets[] = {"access_token"};
        const std::string path = MaskedTarget(req.target, kGraphSecrets);
        Record(req, status, nullptr, &path);
        res.status = status;
        res.set_content(body, "application/json");
    }

    void Dev(const httplib::Request& req, httplib::Response& res, const std::string& key, Server& server)
    {
        if (key == "_dev/example.png" && req.method == "GET")
        {
            Record(req, 200, nullptr);
            res.status = 200;
            res.set_content(ExamplePng(), "image/png");
            return;
        }
        if (key == "_dev/clear")
        {
            server.ClearFaults();
            res.status = 200;
            return;
        }
        if (key.rfind("_dev/account/", 0) == 0 && req.method == "POST")
        {
            res.status = server.SetAccountFlags(key.substr(std::string("_dev/account/").size()), req.body) ? 200 : 400;
            return;
        }
        if (key == "_dev/fault" && req.method == "POST")
        {
            rapidjson::Document doc;
            if (ParseBounded(doc, req.body) && doc.IsObject() && doc.HasMember("path") && doc["path"].IsString() &&
                doc.HasMember("fault") && server.SetFault(doc["path"].GetString(), Write(doc["fault"])))
            {
                res.status = 200;
                return;
            }
            res.status = 400;
            return;
        }
        res.status = 404;
    }
};

namespace
{
// The records of a master-data table by their numeric id text; other records are skipped.
template <class Visit> void EachRecord(const rapidjson::Document& tables, const char* name, Visit visit)
{
    auto* table = Member(tables, name);
    if (!table || !table->IsObject())
        return;
    auto* data = Member(*table, "data");
    if (!data || !data->IsObject())
        return;
    for (const auto& record : data->GetObject())
    {
        char* end = nullptr;
        long long id = std::strtoll(record.name.GetString(), &end, 10);
        if (end == record.name.GetString() || *end != '\0' || !record.value.IsObject())
            continue;
        visit(static_cast<int64_t>(id), record.value);
    }
}

// The shop packs of the table "shop_pack": the gems ("da") each credits and its store
// product ("pid"; a pack without one matches no payment).
std::map<int64_t, GemPack> MasterPacks(const rapidjson::Document& tables)
{
    std::map<int64_t, GemPack> packs;
    EachRecord(tables, "shop_pack", [&](int64_t id, const rapidjson::Value& record) {
        auto* da = Member(record, "da");
        if (!da || !da->IsInt64() || da->GetInt64() < 0)
            return;
        GemPack pack;
        pack.id = id;
        pack.gems = da->GetInt64();
        if (auto* pid = Member(record, "pid"); pid && pid->IsString())
            pack.productId.assign(pid->GetString(), pid->GetStringLength());
        if (auto* p = Member(record, "p"); p && p->IsNumber() && p->GetDouble() >= 0 && p->GetDouble() <= 1e6)
            pack.cents = static_cast<int64_t>(p->GetDouble() * 100.0 + 0.5);
        packs[id] = pack;
    });
    return packs;
}

// The VIP ranks of the table "vip_info" (ids from 1, the gems that reach each, the bonus
// percent), ordered by id; records with other values are skipped.
std::vector<VipLevel> VipLevels(const rapidjson::Document& tables)
{
    std::vector<VipLevel> levels;
    EachRecord(tables, "vip_info", [&](int64_t id, const rapidjson::Value& record) {
        auto* rd = Member(record, "rd");
        auto* bd = Member(record, "bd");
        if (id < 1 || id > kMaxVipRank + 1 || !rd || !rd->IsInt64() || rd->GetInt64() < 0 ||
            (bd && (!bd->IsInt64() || bd->GetInt64() < 0 || bd->GetInt64() > 1000)))
            return;
        levels.push_back({id, rd->GetInt64(), bd ? bd->GetInt64() : 0});
    });
    std::sort(levels.begin(), levels.end(), [](const VipLevel& a, const VipLevel& b) { return a.id < b.id; });
    return levels;
}

// Reads masterdata/<table>.json: each an object {"data": {id text: record}, "key":
// version text}; table names are lowercase letters, digits and '_'.
bool LoadMasterData(const fs::path& folder, rapidjson::Document& tables, std::string* error)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return true;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    auto& a = tables.GetAllocator();
    for (const fs::path& file : files)
    {
        std::string name = file.stem().string();
        bool plain = !name.empty();
        for (char c : name)
            plain &= std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document table;
        if (!plain || !ParseBounded(table, text) || !table.IsObject() || !table.HasMember("data") ||
            !table["data"].IsObject() || !table.HasMember("key") || !table["key"].IsString())
        {
            if (error != nullptr)
                *error = "the master-data table " + file.string() + " is not {\"data\": {...}, \"key\": version}";
            return false;
        }
        tables.AddMember(rapidjson::Value(name.c_str(), a), rapidjson::Value(table, a), a);
    }
    return true;
}
}

Server::Server(Options options) : state_(std::make_unique<State>())
{
    state_->options = std::move(options);
}

Server::~Server()
{
    Stop();
}

bool Server::Start(std::string* error)
{
    State& s = *state_;
    auto fail = [&](std::string text) {
        if (error != nullptr)
            *error = std::move(text);
        return false;
    };
    if (s.options.stateDir.empty())
        return fail("no state folder");
    if (s.thread.joinable() || s.db.IsOpen())
        return fail("the server was started already");
    std::error_code ec;
    fs::create_directories(fs::path(s.options.stateDir) / "content", ec);
    if (ec)
        return fail("cannot create the state folder " + s.options.stateDir);
    s.options.stateDir = fs::absolute(s.options.stateDir).string();
    if (!s.options.contentDir.empty())
    {
        if (!fs::is_directory(s.options.contentDir, ec))
            return fail("the content folder is not a folder: " + s.options.contentDir);
        s.options.contentDir = fs::absolute(s.options.contentDir).string();
    }
    // One server a state folder: the lock holds while the server runs and goes with its process.
    if (!s.LockStateFolder(error))
        return false;
    if (!s.options.settingsFile.empty())
    {
        if (!fs::is_regular_file(s.options.settingsFile, ec))
            return fail("cannot read the settings file " + s.options.settingsFile);
        s.securitySalt = ReadSetting(s.options.settingsFile, "SecuritySalt");
        s.encryptionSalt = ReadSetting(s.options.settingsFile, "EncryptionSalt");
        // The game's default identity pool, which it names before a session has
        // answered with its configuration (a restore of a state that did not load).
        if (std::string pool = ReadSetting(s.options.settingsFile, "DefaultIdentityPoolId"); !pool.empty())
            s.credentials.AddPool(pool);
        for (const char* name : kMappedSettings)
            s.settingUrls.emplace_back(name, ReadSetting(s.options.settingsFile, name));
    }
    if (s.securitySalt.empty() || s.encryptionSalt.empty())
        return fail("the settings have no SecuritySalt or EncryptionSalt");
    s.answers.SetObject();
    s.masterData.SetObject();
    if (!s.db.Open((fs::path(s.options.stateDir) / kDatabaseFile).string(), error))
        return false;
    if (s.options.accounts)
    {
        s.accounts = std::make_unique<Accounts>(s.db, [&s] { return s.Now(); });
        s.accounts->SetKeySeed(s.options.keySeed);
        s.accounts->SetStoreLedger(s.options.storeLedger);
        // The account file of an earlier server is taken over once.
        if (!s.accounts->Import((fs::path(s.options.stateDir) / "accounts.json").string(), error))
            return false;
    }
    s.dailyLogins = std::make_unique<DailyLogins>(s.db, [&s] { return s.Now(); });
    s.achievementClaims = std::make_unique<AchievementClaims>(s.db);
    s.events = std::make_unique<Events>(s.db, [&s] { return s.Now(); });
    s.conversions = std::make_unique<Conversions>(s.db, [&s] { return s.Now(); });
    s.conversions->SetMasterData(&s.masterData);
    s.gachas = std::make_unique<Gachas>(s.db, [&s] { return s.Now(); });
    s.social = std::make_unique<Social>(s.db, [&s] { return s.Now(); });
    s.shops = std::make_unique<Shops>(s.db, [&s] { return s.Now(); });
    s.social->SetKnownKeysOnly(s.options.accounts);
    s.arena = std::make_unique<Arena>(s.db, [&s] { return s.Now(); });
    s.conversions->SetArenaRefill([&s](const std::string& playerKey, int64_t& before, int64_t& after) {
        return s.arena->FillEnergyHeld(playerKey, before, after);
    });
    s.credentials.Persist(&s.db);
    if (!s.IndexExistingObjects(error))
        return false;
    s.fixtures.SetObject();
    s.news.SetArray();
    if (!s.options.answersDir.empty())
        for (const FixtureAnswer* fixture = FixtureAnswers(); fixture->key != nullptr; ++fixture)
        {
            fs::path file = fs::path(s.options.answersDir) / fixture->file;
            if (!fs::is_regular_file(file, ec))
                return fail("the answers folder has no " + file.string());
            std::ifstream in(file, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            rapidjson::Document answer;
            if (!ParseBounded(answer, text) || !answer.IsObject())
                return fail("the answer fixture is not a JSON object: " + file.string());
            s.fixtures.AddMember(rapidjson::Value(fixture->key, s.fixtures.GetAllocator()),
                                 rapidjson::Value(answer, s.fixtures.GetAllocator()), s.fixtures.GetAllocator());
        }
    if (!s.options.answersDir.empty())
    {
        fs::path file = fs::path(s.options.answersDir) / "arena_leagues.json";
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in || !ParseBounded(s.leagues, text) || !s.leagues.IsObject())
            return fail("the answers folder has no league list object " + file.string());
        s.arena->SetLeagues(&s.leagues);
        if (auto* main = Member(s.fixtures, "base/arena/main/"))
            if (auto* list = Member(*main, "matching_list"); list && list->IsArray())
                s.arena->SetSeedOpponents(list);
    }
    std::string seedFile = s.options.seed;
    if (!seedFile.empty() && fs::is_directory(seedFile, ec))
    {
        if (!LoadMasterData(fs::path(seedFile) / "masterdata", s.masterData, error))
            return false;
        if (!s.events->Load((fs::path(seedFile) / "events.json").string(), error))
            return false;
        if (s.accounts)
        {
            s.accounts->SetPacks(MasterPacks(s.masterData));
            s.accounts->SetVipLevels(VipLevels(s.masterData));
        }
        // The login cycle runs over the days of the reward calendar.
        if (auto* t = Member(s.masterData, "daily_login_thirty_day"); t && t->IsObject())
            if (auto* d = Member(*t, "data"); d && d->IsObject())
                s.dailyLogins->SetCycleDays(d->MemberCount());
        // The configuration of session answers.
        if (fs::path configFile = fs::path(seedFile) / "config.json"; fs::exists(configFile, ec))
        {
            std::ifstream in(configFile, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            rapidjson::Document config;
            bool object = ParseBounded(config, text) && config.IsObject();
            if (!object && s.accounts)
                return fail("the configuration is not a JSON object: " + configFile.string());
            if (object)
                s.NoteContentUrl(config);
            if (object && s.accounts)
                s.accounts->SetConfig(config);
        }
        // The summons' definitions beside the master data.
        if (fs::path gachaFile = fs::path(seedFile) / "gacha.json"; fs::exists(gachaFile, ec))
        {
            std::ifstream in(gachaFile, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            rapidjson::Document definitions;
            std::string why;
            if (!ParseBounded(definitions, text) || !s.gachas->Load(definitions, &why))
                return fail("the gacha definitions " + gachaFile.string() + " are not valid: " + why);
        }
        seedFile = (fs::path(seedFile) / "demo.json").string();
        if (!fs::exists(seedFile, ec))
            seedFile.clear();
    }
    if (!seedFile.empty())
    {
        std::ifstream in(seedFile, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document seed;
        if (!in.good() && !in.eof())
            return fail("cannot read the seed " + seedFile);
        if (!ParseBounded(seed, text) || !seed.IsObject())
            return fail("the seed is not a JSON object: " + seedFile);
        if (auto* it = Member(seed, "identity_pools"))
        {
            if (!it->IsArray())
                return fail("identity_pools of the seed is not a list of pool ids");
            for (const auto& pool : it->GetArray())
            {
                if (!pool.IsString() || pool.GetStringLength() == 0)
                    return fail("identity_pools of the seed is not a list of pool ids");
                s.credentials.AddPool(pool.GetString());
            }
        }
        if (auto* it = Member(seed, "answers"); it && it->IsObject())
        {
            s.answers.CopyFrom(*it, s.answers.GetAllocator());
            for (const auto& answer : std::as_const(s.answers).GetObject())
                if (answer.value.IsObject())
                    if (auto* config = Member(answer.value, "config_data"))
                        s.NoteContentUrl(*config);
        }
        if (auto* it = Member(seed, "shop_bundles"))
        {
            if (!it->IsObject())
                return fail("shop_bundles of the seed is not an object");
            s.shopBundles.CopyFrom(*it, s.shopBundles.GetAllocator());
        }
        if (auto* it = Member(seed, "shop_gems"); it && s.accounts && !s.accounts->SetGemShop(*it, error))
            return false;
        if (auto* it = Member(seed, "news"))
        {
            if (!it->IsArray())
                return fail("news of the seed is not a list");
            s.news.CopyFrom(*it, s.news.GetAllocator());
        }
        if (auto* it = Member(seed, "social"); it && !s.social->SetSeed(*it, error))
            return false;
        if (auto* it = Member(seed, "gem_spends"); it && !s.conversions->SetRules(*it, error))
            return false;
        if (auto* it = Member(seed, "shop_goods"); it && !s.shops->SetSeed(*it, error))
            return false;
        if (auto* it = Member(seed, "starting_gems"))
        {
            if (!it->IsInt64() || it->GetInt64() < 0 || it->GetInt64() > (int64_t{1} << 31))
                return fail("starting_gems of the seed is not a count");
            if (s.accounts)
                s.accounts->SetStartingGems(it->GetInt64());
        }
        if (auto* it = Member(seed, "faults"); it && it->IsObject())
            for (const auto& m : std::as_const(*it).GetObject())
                if (!SetFault(m.name.GetString(), Write(m.value)))
                    return fail(std::string("a seeded fault is not valid: ") + m.name.GetString());
    }
    s.record.open(fs::path(s.options.stateDir) / "requests.jsonl", std::ios::app);
    if (!s.record)
        return fail("cannot write the request record");
    s.recordBytes = static_cast<size_t>(fs::file_size(fs::path(s.options.stateDir) / "requests.jsonl", ec));
    if (ec)
        s.recordBytes = 0;

    s.http.set_payload_max_length(kMaxBodyBytes);
    // One request per connection: stopping never waits for an idle kept-alive one.
    s.http.set_keep_alive_max_count(1);
    s.http.set_read_timeout(s.options.readTimeoutSeconds > 0 ? s.options.readTimeoutSeconds : kReadTimeoutSeconds, 0);
    s.http.new_task_queue = [] { return new GrowingPool(kWorkers); };
    // The library's own options add SO_REUSEPORT, which lets a second server bind a
    // busy port and take a share of its connections: only SO_REUSEADDR here (a port
    // left in TIME_WAIT binds again; one another socket listens on does not).
    s.http.set_socket_options([&s](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        int none = -1;
        s.listenSocket.compare_exchange_strong(none, socket);
    });
    auto route = [this](const httplib::Request& req, httplib::Response& res) {
        state_->Route(req, res, *this);
        ReturnFreedMemory();
    };
    // Every method and path goes to the one router, after the body has been read; a body
    // past the bound is refused before.
    s.http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        return state_->RefuseUnboundedBody(req, res) ? httplib::Server::HandlerResponse::Handled
                                                     : httplib::Server::HandlerResponse::Unhandled;
    });
    // A body longer than kMaxBodyBytes as sent: the library reads past it and answers a bare
    // 413, which becomes the answer of a body over the bound.
    s.http.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& req,
                                                                         httplib::Response& res) {
        if (res.status != 413 || !res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        state_->RefuseBody(req, res);
        return httplib::Server::HandlerResponse::Handled;
    }));
    s.http.Get(".*", route);
    s.http.Post(".*", route);
    s.http.Put(".*", route);
    s.http.Delete(".*", route);
    if (s.options.port != 0)
        s.port = s.http.bind_to_port("127.0.0.1", s.options.port) ? s.options.port : -1;
    else
        s.port = s.http.bind_to_any_port("127.0.0.1");
    if (s.port <= 0)
        return fail(BindFailure(s.options.port));
    // The library listens with a backlog of 5, which drops connections of a burst of
    // requests; listening again on the bound socket sets the real one.
    int accepting = 0;
    socklen_t length = sizeof accepting;
    int socket = s.listenSocket.load();
    if (socket < 0 || getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) != 0 || accepting == 0 ||
        ::listen(socket, kBacklog) != 0)
        return fail("cannot listen on 127.0.0.1:" + std::to_string(s.port));
    PrimeHttpLibraryStatics();
    s.thread = std::thread([&s] {
        s.http.listen_after_bind();
        s.listenEnded = true;
    });
    return true;
}

size_t Server::Held() const
{
    return state_->held.load(std::memory_order_acquire);
}

int Server::Port() const
{
    return state_->port;
}

std::vector<std::pair<std::string, std::string>> Server::UrlMap() const
{
    const State& s = *state_;
    std::vector<std::pair<std::string, std::string>> map;
    if (s.port <= 0)
        return map;
    std::string here = "http://127.0.0.1:" + std::to_string(s.port) + "/";
    auto add = [&](const std::string& from, const std::string& path) {
        if (!IsHttpUrl(from))
            return;
        for (const auto& [known, to] : map)
            if (known == from)
                return;
        map.emplace_back(from, here + path);
    };
    for (const auto& [name, value] : s.settingUrls)
        add(value, MappedPath(name));
    for (const std::string& url : s.contentUrls)
        add(url, "content/");
    return map;
}

void Server::Stop()
{
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.stopped.notify_all();
    if (s.thread.joinable())
    {
        // The listener ignores a stop that comes before it has started listening, so
        // stop until it has returned: a server stopped right after it started would
        // otherwise wait in accept() for good.
        while (!s.listenEnded)
        {
            s.http.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        s.thread.join();
    }
    s.accounts.reset();
    s.db.Close();
    s.UnlockStateFolder();
}

bool Server::SetAccountFlags(const std::string& playerKey, const std::string& json)
{
    if (!state_->accounts || !state_->accounts->SetFlags(playerKey, json))
        return false;
    // "started_battle": a battle of the account as the server would have started it,
    // for the screens whose start request the game does not send yet.
    rapidjson::Document doc;
    if (!ParseBounded(doc, json) || !doc.IsObject())
        return false;
    auto* started = Member(doc, "started_battle");
    if (!started)
        return true;
    if (!started->IsString())
        return false;
    const std::string kind(started->GetString(), started->GetStringLength());
    return (kind == "event" || kind == "arena") && state_->StartBattle(playerKey, kind == "event" ? "event" : "arena");
}

bool Server::SetFault(const std::string& key, const std::string& faultJson)
{
    rapidjson::Document doc;
    if (!ParseBounded(doc, faultJson))
        return false;
    std::optional<Fault> f = ParseFault(doc);
    if (!f)
        return false;
    std::lock_guard lock(state_->mutex);
    state_->faults[PathKey(key)] = std::make_shared<Fault>(std::move(*f));
    return true;
}

void Server::ClearFaults()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->faults.clear();
        ++state_->faultsCleared;
    }
    state_->stopped.notify_all();
}

Answer Server::Handle(const std::string& method, const std::string& target, const std::string& body,
                      const std::string& clientId, const std::vector<std::pair<std::string, std::string>>& headers)
{
    httplib::Request req;
    req.method = method;
    req.target = target;
    size_t query = target.find('?');
    req.path = httplib::detail::decode_url(target.substr(0, query), false);
    if (query != std::string::npos)
        httplib::detail::parse_query_text(target.substr(query + 1), req.params);
    req.body = body;
    if (!clientId.empty())
        req.headers.emplace("UCLIENTID", clientId);
    for (const auto& [name, value] : headers)
        req.headers.emplace(name, value);
    httplib::Response res;
    res.status = 200;
    state_->Route(req, res, *this);
    Answer answer;
    answer.status = res.status;
    answer.body = res.body;
    if (res.has_header("UB_CHECKSUM"))
        answer.checksum = res.get_header_value("UB_CHECKSUM");
    return answer;
}

Answer Server::HandleForm(const std::string& target, const std::vector<FormPart>& parts)
{
    httplib::Request req;
    req.method = "POST";
    req.target = target;
    size_t query = target.find('?');
    req.path = httplib::detail::decode_url(target.substr(0, query), false);
    if (query != std::string::npos)
        httplib::detail::parse_query_text(target.substr(query + 1), req.params);
    std::vector<FormField> fields;
    for (const FormPart& p : parts)
    {
        FormField f{p.name, p.value, std::nullopt};
        if (!p.filename.empty())
            f.filename = p.filename;
        fields.push_back(std::move(f));
    }
    httplib::Response res;
    res.status = 200;
    state_->Route(req, res, *this, &fields);
    Answer answer;
    answer.status = res.status;
    answer.body = res.body;
    return answer;
}

const FixtureAnswer* FixtureAnswers()
{
    static const FixtureAnswer kFixtures[] = {
        {"base/achievement/main/", "achievement_main.json"},
        {"base/shop/bundle/", "bundle_shop.json"},
        {"base/bundle/early/", "early_bird.json"},
        {"base/arena/battle_log/", "arena_battle_log.json"},
        {"base/arena/shop_main/", "arena_shop.json"},
        {"base/arena/main/", "arena_main.json"},
        {"base/arena/start_battle/", "arena_start_battle.json"},
        {"base/arena/end_battle/", "arena_end_battle.json"},
        {"base/gacha/main/", "gacha_list.json"},
        {"base/event/main/", "event_list.json"},
        {"base/shop_peddler/main/", "peddler.json"},
        {"base/event/continue/", "event_start.json"},
        {"base/event/end/", "event_end.json"},
        {nullptr, nullptr},
    };
    return kFixtures;
}

std::string Server::RecordPath() const
{
    return (fs::path(state_->options.stateDir) / "requests.jsonl").string();
}
}

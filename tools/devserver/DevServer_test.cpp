#include "tools/devserver/Accounts.h"
#include "tools/devserver/Conversions.h"
#include "tools/devserver/DailyLogin.h"
#include "tools/devserver/Achievements.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Endpoints.h"
#include "tools/devserver/Events.h"
#include "tools/devserver/Gacha.h"
#include "tools/devserver/Shops.h"
#include "tools/devserver/Social.h"
#include "tools/devserver/Arena.h"
#include "tools/devserver/Record.h"
#include "tools/devserver/Wire.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
using namespace devserver;

// 75 and 48 characters, as the settings generator makes them.
const std::string kSalt = "0123456789012345678901234567890123456789012345678901234567890123456789ABCDE";
const std::string kToken = "A48characterSyncKeyForTheDevServerTests012345678";

// Known answers made with the openssl command line (sha1; enc -rc4 over 768 zero
// bytes followed by the text, the first 768 output bytes dropped).
TEST(DevServerWire, MatchesOpensslVectors)
{
    EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1Hex("{\"UB_ZIP_DATA\":\"eNqrrgUAAXUA+Q==\"}"), "c1b4c5b76f99b55bdd4024e8b5406f77c3888a6e");
    EXPECT_EQ(Checksum("{\"UB_ZIP_DATA\":\"eNqrrgUAAXUA+Q==\"}", kSalt), "353b7cccea50e78a81e0c3e68f826f248d616d04");
    EXPECT_EQ(Checksum("", kSalt), "c8b1b3c03d1aec8219c1097bddafe965d6024976");

    const std::string key = "0123456789abcdef";
    ASSERT_EQ(Rc4(key, "{}").value_or(""), std::string("\x07\xb3", 2));
    EXPECT_EQ(Base64Encode(Rc4(key, "{\"status\":\"ok\"}").value_or("")), "B+xR9SPXZ2KMHT0oIOy6");
    EXPECT_EQ(Base64Encode(Rc4(key, "{\"status\":\"ok\"}", 0).value_or("")), "/0ozLZw61esrzHjxq7Eu");
    // The cipher is its own inverse under the full 48-character key.
    std::optional<std::string> sealed = Rc4(kToken, "{\"a\":[1,2,3]}");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(Rc4(kToken, *sealed).value_or(""), "{\"a\":[1,2,3]}");
    EXPECT_FALSE(Rc4("", "x"));

    EXPECT_EQ(Base64Encode(Deflate("{}")), "eNqrrgUAAXUA+Q==");
}

TEST(DevServerWire, DecodersRefuseDamagedInput)
{
    struct Case
    {
        const char* text;
        bool ok;
    };
    for (Case c : {Case{"", true}, {"Zm9v", true}, {"Zm8=", true}, {"Zg==", true}, {"Zg=", false},
                   {"Z===", false}, {"Zm9v!A==", false}, {"Zg==Zg==", false}, {"Zm 9v", false}})
        EXPECT_EQ(Base64Decode(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(Base64Decode(Base64Encode("any\0bytes\xff")).value_or(""), "any\0bytes\xff");

    std::string z = Deflate(std::string(1000, 'a'));
    EXPECT_EQ(Inflate(z, 1000).value_or("").size(), 1000u);
    EXPECT_FALSE(Inflate(z, 999)) << "over the limit";
    EXPECT_FALSE(Inflate(z.substr(0, z.size() - 1), 1000)) << "truncated";
    EXPECT_FALSE(Inflate(z + "x", 1000)) << "trailing bytes";
    EXPECT_FALSE(Inflate("{}", 1000)) << "not zlib";

    EXPECT_TRUE(NestingWithin("[[[\"[[[[\"]]]", 3));
    EXPECT_FALSE(NestingWithin("[[[[]]]]", 3));
    EXPECT_TRUE(NestingWithin("{\"a\\\"[[[[\":1}", 1));
}

// One server per test, on a free port, with its state in a temporary folder.
class DevServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ofstream(dir / "settings.txt") << "# test\nSecurityKey=k\nSecuritySalt=" << kSalt
                                            << "\nEncryptionSalt=" << kToken << "\n";
    }

    void Start(const std::string& seed = {})
    {
        std::string path;
        if (!seed.empty())
        {
            std::ofstream(dir / "seed.json") << seed;
            path = dir / "seed.json";
        }
        StartSeeded(path);
    }

    // Starts with a seed file or folder as it stands.
    void StartSeeded(const std::string& seedPath)
    {
        Options o;
        o.stateDir = dir / "state";
        o.settingsFile = dir / "settings.txt";
        o.seed = seedPath;
        o.accounts = accounts;
        o.clock = clock;
        o.answersDir = answersDir;
        o.contentDir = contentDir;
        o.storeLedger = ledger.string();
        o.devEndpoints = devEndpoints;
        if (recordMaxBytes != 0)
            o.recordMaxBytes = recordMaxBytes;
        if (readTimeoutSeconds != 0)
            o.readTimeoutSeconds = readTimeoutSeconds;
        if (uploadAccountBytes != 0)
            o.uploadAccountBytes = uploadAccountBytes, o.uploadTotalBytes = uploadTotalBytes;
        server = std::make_unique<Server>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_read_timeout(10, 0);
    }

    static std::string Wrap(const std::string& inner)
    {
        return "{\"UB_ZIP_DATA\":\"" + Base64Encode(Deflate(inner)) + "\"}";
    }

    httplib::Result PostGame(const std::string& path, const std::string& body, const std::string& checksum)
    {
        std::string target = path + (checksum.empty() ? "" : "&UB_CHECKSUM=" + checksum);
        return client->Post(target.c_str(), body, "application/json");
    }

    // The answer of the game server after checking its checksum header.
    rapidjson::Document GameAnswer(const httplib::Result& r)
    {
        rapidjson::Document doc;
        EXPECT_TRUE(r);
        if (!r)
            return doc;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("UB_CHECKSUM"), Checksum(r->body, kSalt));
        std::optional<std::string> text = Inflate(r->body, 1 << 20);
        EXPECT_TRUE(text);
        doc.Parse(text.value_or("null").c_str());
        return doc;
    }

    std::vector<std::string> RecordLines()
    {
        std::ifstream in(server->RecordPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    vanta::test::TempDir tmp;
    std::filesystem::path dir = tmp.Path();
    bool accounts = false;
    bool devEndpoints = true;  // the developer's /_dev/ endpoints (the tests set faults through them)
    // Called on the server's request threads: a test's time it reads is an atomic the test
    // moves on (a socket between the two orders nothing the race detector sees).
    std::function<int64_t()> clock;
    std::string answersDir;
    std::string contentDir;
    std::filesystem::path ledger;  // the store's ledger of completed payments
    size_t recordMaxBytes = 0, uploadAccountBytes = 0, uploadTotalBytes = 0;  // 0: the defaults
    int readTimeoutSeconds = 0;                                               // 0: the default
    std::unique_ptr<Server> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(DevServerTest, GameServerChecksTheChecksumAndTheBody)
{
    Start();
    const std::string good = Wrap("{\"UB_DEFAULT\":{\"device_type\":1,\"language\":0}}");
    const std::string undecodable = "{\"UB_ZIP_DATA\":\"bm90IHpsaWI=\"}";
    struct Case
    {
        const char* path;
        std::string body;
        std::string checksum;
        int status;
    };
    std::vector<Case> cases = {
        {"/base/player/login/?", good, "", kStatusMissingChecksum},
        {"/base/player/login/?", good, Checksum(good + " ", kSalt), kStatusChecksumMismatch},
        {"/base/player/login/?", good, Checksum(good, kSalt).substr(0, 39) + "A", kStatusChecksumMismatch},
        {"/base/player/login/?", undecodable, Checksum(undecodable, kSalt), kStatusWrongBody},
        {"/base/player/login/?", "not json", Checksum("not json", kSalt), kStatusWrongBody},
        {"/base/player/login/?", good, Checksum(good, kSalt), 0},
        {"//base/player/session/?", good, Checksum(good, kSalt), 0},
    };
    for (const Case& c : cases)
    {
        rapidjson::Document answer = GameAnswer(PostGame(c.path, c.body, c.checksum));
        ASSERT_TRUE(answer.IsObject()) << c.path;
        EXPECT_EQ(answer["status_data"]["status_no"].GetInt(), c.status) << c.body;
        EXPECT_TRUE(answer["status_data"]["time"].IsNumber());
        // call_data is RC4 (drop 768) of "{}" under the answer key.
        std::optional<std::string> call = Base64Decode(answer["call_data"].GetString());
        ASSERT_TRUE(call);
        EXPECT_EQ(Rc4(kToken, *call).value_or(""), "{}");
    }

    std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(lines.size(), cases.size());
    std::string checksum = Checksum(good, kSalt);
    EXPECT_EQ(lines.back(),
              "{\"method\":\"POST\",\"path\":\"//base/player/session/?&UB_CHECKSUM=" + checksum +
                  "\",\"status\":0,\"body\":{\"UB_DEFAULT\":{\"device_type\":1,\"language\":0}}}");
    EXPECT_NE(lines[3].find("\"status\":16,\"body\":null"), std::string::npos) << lines[3];
}

TEST_F(DevServerTest, TheExampleImageIsAGeneratedPng)
{
    Start();
    auto r = client->Get("/_dev/example.png");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
    ASSERT_GT(r->body.size(), 33u);
    EXPECT_EQ(r->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // IHDR: 64 x 32, eight bits per channel, RGB.
    EXPECT_EQ(r->body.substr(12, 4), "IHDR");
    EXPECT_EQ(static_cast<unsigned char>(r->body[19]), 64);
    EXPECT_EQ(static_cast<unsigned char>(r->body[23]), 32);
    EXPECT_EQ(static_cast<unsigned char>(r->body[25]), 2);
}

TEST_F(DevServerTest, TimeAnswerIsCompressedWithoutAChecksumOnTheRequest)
{
    Start();
    auto r = client->Get("/base/time/?");
    rapidjson::Document answer = GameAnswer(r);
    ASSERT_TRUE(answer.IsObject());
    EXPECT_GT(answer["time"].GetInt64(), 1700000000);
}

TEST_F(DevServerTest, AccountServiceNeedsTheClientIdAndAnswersPlainJson)
{
    Start(R"({"answers": {"accounts/login/guest/": {"access_token": "t1", "game_user_id": 7}}})");
    const std::string body = Wrap("dn=phone&ak=app");
    auto refused = client->Post("/accounts/login/guest/?", body, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);

    httplib::Headers headers = {{"UCLIENTID", "client-1"}};
    auto r = client->Post("/accounts/login/guest/?", headers, body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    rapidjson::Document answer;
    answer.Parse(r->body.c_str());
    ASSERT_TRUE(answer.IsObject()) << r->body;
    EXPECT_STREQ(answer["access_token"].GetString(), "t1");
    EXPECT_EQ(answer["status_data"]["status_no"].GetInt(), 0);

    std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"method\":\"POST\",\"path\":\"/accounts/login/guest/?\",\"status\":400,\"body\":\"dn=phone&ak=****\"}");
    EXPECT_EQ(lines[1], "{\"method\":\"POST\",\"path\":\"/accounts/login/guest/?\",\"status\":0,\"body\":\"dn=phone&ak=****\"}");
}

// The record shows the account service's app key, tokens and passwords masked, in
// the query and in the form, whatever the answer; other values stay as sent.
TEST_F(DevServerTest, AccountServiceRecordMasksKeysTokensAndPasswords)
{
    Start(R"({"faults": {"accounts/bind/ulvi/": {"http_status": 500, "times": 1}}})");
    httplib::Headers headers = {{"UCLIENTID", "client-1"}};
    const std::string form = Wrap("username=ann&Password=pw-Secret-77&ak=app-key-5cf1&dn=phone");
    ASSERT_TRUE(client->Post("/accounts/bind/ulvi/?token=tok-9&ak=app-key-5cf1", headers, form, "application/json"));
    ASSERT_TRUE(client->Post("/accounts/bind/ulvi/?token=tok-9&ak=app-key-5cf1", headers, form, "application/json"));
    ASSERT_TRUE(client->Post("/accounts/bind/ulvi/?token=tok-9", form, "application/json"));
    ASSERT_TRUE(client->Get("/push_notification/bind_device/?ak=app-key-5cf1&token=tok-9&device_token=dev-tok", headers));

    std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(lines.size(), 4u);
    const std::string masked = "username=ann&Password=****&ak=****&dn=phone";
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(lines[i].find("\"path\":\"/accounts/bind/ulvi/?token=****"), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("\"body\":\"" + masked + "\""), std::string::npos) << lines[i];
    }
    EXPECT_NE(lines[3].find("?ak=****&token=****&device_token=dev-tok"), std::string::npos) << lines[3];
    for (const std::string& line : lines)
        for (const char* secret : {"pw-Secret-77", "app-key-5cf1", "tok-9"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(DevServerTest, FaultsChangeTheAnswersOfTheirPath)
{
    Start(R"({"faults": {"base/shop/main/": {"status_no": 403, "times": 1}}})");
    const std::string good = Wrap("{}");
    const std::string sum = Checksum(good, kSalt);

    // Seeded, once: then the normal answer again.
    EXPECT_EQ(GameAnswer(PostGame("/base/shop/main/?", good, sum))["status_data"]["status_no"].GetInt(), 403);
    EXPECT_EQ(GameAnswer(PostGame("/base/shop/main/?", good, sum))["status_data"]["status_no"].GetInt(), 0);

    auto set = [&](const std::string& fault) {
        auto r = client->Post("/_dev/fault", "{\"path\":\"base/gacha/do/?\",\"fault\":" + fault + "}", "application/json");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << fault;
    };
    set(R"({"checksum": "none"})");
    auto r = PostGame("/base/gacha/do/?", good, sum);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->has_header("UB_CHECKSUM"));

    set(R"({"checksum": "wrong"})");
    r = PostGame("/base/gacha/do/?", good, sum);
    ASSERT_TRUE(r);
    EXPECT_NE(r->get_header_value("UB_CHECKSUM"), Checksum(r->body, kSalt));
    EXPECT_EQ(r->get_header_value("UB_CHECKSUM").size(), 40u);

    set(R"({"checksum": "upper"})");
    r = PostGame("/base/gacha/do/?", good, sum);
    ASSERT_TRUE(r);
    std::string upper = Checksum(r->body, kSalt);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(r->get_header_value("UB_CHECKSUM"), upper);

    set(R"({"body": "not-zlib"})");
    r = PostGame("/base/gacha/do/?", good, sum);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body.front(), '{');
    EXPECT_EQ(r->get_header_value("UB_CHECKSUM"), Checksum(r->body, kSalt));

    set(R"({"http_status": 500, "http_code": 503})");
    r = PostGame("/base/gacha/do/?", good, sum);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(r->get_header_value("HTTP_CODE"), "503");

    set(R"({"call_data": {"units": [1, 2]}, "config_data": {"live_version": "1.2"}, "status_message": "hi"})");
    rapidjson::Document answer = GameAnswer(PostGame("/base/gacha/do/?", good, sum));
    EXPECT_STREQ(answer["status_data"]["status_message"].GetString(), "hi");
    EXPECT_STREQ(answer["config_data"]["live_version"].GetString(), "1.2");
    EXPECT_EQ(Rc4(kToken, Base64Decode(answer["call_data"].GetString()).value_or("")).value_or(""),
              "{\"units\":[1,2]}");

    set(R"({"delay_ms": 300})");
    auto before = std::chrono::steady_clock::now();
    r = PostGame("/base/gacha/do/?", good, sum);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));

    // Unknown members and bad values are refused.
    auto bad = client->Post("/_dev/fault", R"({"path":"base/x/","fault":{"colour":1}})", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_FALSE(server->SetFault("base/x/", "[1]"));
}

TEST_F(DevServerTest, StalledAnswerEndsWhenTheServerStops)
{
    Start(R"({"faults": {"content/big.bin": {"stall": true}}})");
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server->Stop();
    });
    // The client would wait two minutes: the answer ends long before, when the server stops.
    client->set_read_timeout(120, 0);
    auto before = std::chrono::steady_clock::now();
    auto r = client->Get("/content/big.bin");
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::minutes(1));
    EXPECT_TRUE(!r || r->status != 200);
}

TEST_F(DevServerTest, StalledAnswerEndsWhenTheFaultsAreCleared)
{
    Start(R"({"faults": {"content/big.bin": {"stall": true}}})");
    std::thread clearer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server->ClearFaults();
    });
    // The client would wait two minutes: the answer ends long before, when the faults go.
    client->set_read_timeout(120, 0);
    auto before = std::chrono::steady_clock::now();
    auto r = client->Get("/content/big.bin");
    clearer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::minutes(1));
    EXPECT_TRUE(!r || r->status != 200);
    // The fault is gone with it: the next answer comes normally.
    r = client->Get("/content/big.bin");
    ASSERT_TRUE(r);
    EXPECT_NE(r->status, 503);
}

// A content folder of its own is served instead of the state's, a run of slashes
// read as one, and the configuration answers name this server's content address.
TEST_F(DevServerTest, ServesTheContentFolderItIsGivenAndNamesItInTheConfiguration)
{
    std::filesystem::create_directories(dir / "dlc" / "mtf");
    std::ofstream(dir / "dlc" / "mtf" / "t.mtf") << "text";
    std::ofstream(dir / "outside.txt") << "secret";
    contentDir = (dir / "dlc").string();
    Start(R"({"answers": {"base/player/connect/": {"config_data": {"_id": 1, "dlc_base_url": "http://cdn.example.invalid/dlc/"}}}})");
    std::filesystem::create_directories(dir / "state" / "content");
    std::ofstream(dir / "state" / "content" / "state-only.txt") << "state";

    struct Case
    {
        const char* path;
        int status;
    };
    for (Case c : {Case{"/content/mtf/t.mtf", 200}, {"/content//mtf/t.mtf", 200}, {"/content///mtf//t.mtf", 200},
                   {"/content/state-only.txt", 404}, {"/content//../outside.txt", 403},
                   {"/content/%2fetc%2fhostname", 403}})
    {
        auto r = client->Get(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
        if (c.status == 200)
        {
            EXPECT_EQ(r->body, "text");
        }
    }

    const std::string good = Wrap("{\"UB_DEFAULT\":{\"device_type\":1,\"language\":0}}");
    rapidjson::Document answer = GameAnswer(PostGame("/base/player/connect/?", good, Checksum(good, kSalt)));
    ASSERT_TRUE(answer.IsObject() && answer.HasMember("config_data"));
    EXPECT_EQ(std::string(answer["config_data"]["dlc_base_url"].GetString()),
              "http://127.0.0.1:" + std::to_string(server->Port()) + "/content");
    EXPECT_EQ(answer["config_data"]["_id"].GetInt(), 1);

    Options o;
    o.stateDir = dir / "state2";
    o.settingsFile = dir / "settings.txt";
    o.contentDir = (dir / "missing").string();
    Server broken(o);
    std::string error;
    EXPECT_FALSE(broken.Start(&error));
    EXPECT_NE(error.find("content folder"), std::string::npos) << error;
}

TEST_F(DevServerTest, ContentAndUploadStayInsideTheStateFolder)
{
    Start();
    std::filesystem::create_directories(dir / "state" / "content" / "dlc");
    std::ofstream(dir / "state" / "content" / "dlc" / "a.txt") << "hello";
    std::ofstream(dir / "secret.txt") << "secret";

    struct Case
    {
        const char* path;
        int status;
    };
    for (Case c : {Case{"/content/dlc/a.txt", 200}, {"/content/dlc/missing.txt", 404},
                   {"/content/../secret.txt", 403}, {"/content/dlc/%2e%2e/%2e%2e/../secret.txt", 403},
                   {"/content/dlc/..%2f..%2f..%2fsecret.txt", 403}, {"/content/%2fetc%2fhostname", 403}})
    {
        auto r = client->Get(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
        if (c.status == 200)
        {
            EXPECT_EQ(r->body, "hello");
        }
    }

    httplib::MultipartFormDataItems items = {
        {"player", "p1", "", ""},
        {"log.zip", "zipped", "log.zip", "application/zip"},
        {"evil", "x", "../../evil.zip", "application/zip"},
    };
    auto r = client->Post("/upload/", items);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(vanta::test::ReadFile(dir / "state" / "uploads" / "log.zip"), "zipped");
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "uploads" / "evil.zip"));
    EXPECT_FALSE(std::filesystem::exists(dir / "evil.zip"));
    std::string last = RecordLines().back();
    EXPECT_NE(last.find("\"body\":{\"fields\":{\"player\":\"p1\"},\"files\":["), std::string::npos) << last;
}

TEST_F(DevServerTest, OversizedOrDeepBodiesAreWrong)
{
    Start();
    std::string deep = std::string(200, '[') + std::string(200, ']');
    std::string bomb = "{\"UB_ZIP_DATA\":\"" + Base64Encode(Deflate(std::string(kMaxInflatedBytes + 1, ' '))) + "\"}";
    for (const std::string& body : {Wrap(deep), bomb, std::string(200, '{')})
    {
        rapidjson::Document answer = GameAnswer(PostGame("/base/player/login/?", body, Checksum(body, kSalt)));
        ASSERT_TRUE(answer.IsObject());
        EXPECT_EQ(answer["status_data"]["status_no"].GetInt(), kStatusWrongBody);
    }
    // A body longer than the bound as sent answers as one that inflates past it.
    rapidjson::Document tooLong = GameAnswer(PostGame("/base/player/login/?", std::string(kMaxBodyBytes + 1, ' '), "x"));
    ASSERT_TRUE(tooLong.IsObject());
    EXPECT_EQ(tooLong["status_data"]["status_no"].GetInt(), kStatusWrongBody);
}

TEST_F(DevServerTest, DemoSeedAnswersConnect)
{
    std::ifstream in(VANTA_DEVSERVER_SEEDS "/demo.json");
    std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(seed.empty());
    Start(seed);
    const std::string body = Wrap("{}");
    rapidjson::Document answer = GameAnswer(PostGame("/base/player/connect/?", body, Checksum(body, kSalt)));
    ASSERT_TRUE(answer.IsObject());
    EXPECT_STREQ(answer["config_data"]["live_version"].GetString(), "1.0");
    std::string call = Rc4(kToken, Base64Decode(answer["call_data"].GetString()).value_or("")).value_or("");
    EXPECT_EQ(call, "{\"player_key\":\"demo-player\",\"server_identifier\":\"local\"}");
}

TEST_F(DevServerTest, StartNeedsBothServerKeys)
{
    std::ofstream(dir / "settings.txt") << "SecurityKey=k\nSecuritySalt=" << kSalt << "\n";
    Options o;
    o.stateDir = dir / "state";
    o.settingsFile = dir / "settings.txt";
    Server s(o);
    std::string error;
    EXPECT_FALSE(s.Start(&error));
    EXPECT_NE(error.find("EncryptionSalt"), std::string::npos);
    EXPECT_EQ(error.find(kSalt), std::string::npos) << "keys are never shown";

    o.settingsFile = dir / "missing.txt";
    Server m(o);
    EXPECT_FALSE(m.Start(&error));
}
// A stop that comes before the listening thread has started still ends the server
// (it used to leave the thread in accept() and the stop waiting for it).
TEST_F(DevServerTest, AServerStoppedRightAfterItStartsEnds)
{
    for (int i = 0; i < 200; ++i)
    {
        Start();
        server->Stop();
        server.reset();
    }
}

// Every tabled path answers with its method; other "base/" paths are unknown.
TEST_F(DevServerTest, EndpointTableAnswersEveryGamePath)
{
    Start(R"({"answers": {"base/seeded/only/": {"status_message": "seeded"}}})");
    const std::string body = Wrap("{\"UB_DEFAULT\":{\"device_type\":1}}");
    int count = 0;
    for (const Endpoint* e = AllEndpoints(); e->key != nullptr; ++e, ++count)
    {
        std::string path = std::string("/") + e->key + "?";
        httplib::Result r = std::string(e->method) == "GET" ? client->Get(path.c_str()) : PostGame(path, body, Checksum(body, kSalt));
        rapidjson::Document answer = GameAnswer(r);
        ASSERT_TRUE(answer.IsObject()) << e->key;
        // A battle's end answers only a battle started before it (the event's by
        // the start listed above it; the arena's start comes after its end, and
        // names no opponent of the account's list); a request answer, a search without
        // a key and a currency claim without a letter find nothing; feedback without its
        // texts is a wrong body.
        if (std::string(e->method) == "POST")
        {
            const std::string key = e->key;
            const int expected = key == "base/arena/end_battle/"           ? kStatusNoStartedBattle
                                 : key == "base/arena/start_battle/"         ? kStatusUnknownOpponent
                                 : key == "base/friend/accept_reject/"       ? kStatusNoFriendRequest
                                 : key == "base/friend/search_by_playerkey/" ? kStatusPlayerNotFound
                                 : key == "base/inbox/update_currency/"      ? kStatusNoSuchLetter
                                 : key == "base/user_feedback/send/"         ? kStatusWrongBody
                                 : key == "base/achievement/update/"         ? kStatusWrongBody
                                                                             : 0;
            EXPECT_EQ(answer["status_data"]["status_no"].GetInt(), expected) << e->key;
        }
    }
    EXPECT_GE(count, 49);

    struct Case
    {
        const char* method;
        const char* path;
        int http;
    };
    for (Case c : {Case{"POST", "/base/no/such/path/?", 404}, {"GET", "/base/gacha/main/?", 405},
                   {"POST", "/base/time/?", 405}, {"POST", "/base/seeded/only/?", 200}, {"POST", "/base?", 404}})
    {
        Answer a = server->Handle(c.method, std::string(c.path) + "&UB_CHECKSUM=" + Checksum(body, kSalt), body, "");
        EXPECT_EQ(a.status, c.http) << c.method << " " << c.path;
    }
}

// The "UB_API_PARAMS" block, when sent, has the endpoint's form.
TEST_F(DevServerTest, ParamsOfTheWrongFormAreAWrongBody)
{
    Start();
    struct Case
    {
        const char* path;
        const char* envelope;
        int status;
    };
    const Case cases[] = {
        {"base/player/login/", R"({"UB_API_PARAMS":{"time":1400000000}})", 0},
        {"base/player/login/", R"({"UB_API_PARAMS":{"time":"1400000000"}})", kStatusWrongBody},
        {"base/player/login/", R"({"UB_API_PARAMS":{"time":1.5}})", kStatusWrongBody},
        {"base/player/login/", R"({"UB_API_PARAMS":{}})", kStatusWrongBody},
        {"base/player/connect/", R"({"UB_API_PARAMS":{}})", kStatusWrongBody},
        {"base/gacha/do_online/", R"({"UB_API_PARAMS":{"gacha_type_id":3,"gacha_state":1,"gacha_seq":2}})", 0},
        {"base/gacha/do_online/", R"({"UB_API_PARAMS":{"gacha_type_id":3,"gacha_state":true,"gacha_seq":2}})", kStatusWrongBody},
        // Well formed: the body is taken, the unknown letter refused.
        {"base/inbox/update_currency/", R"({"UB_API_PARAMS":{"is_broadcast":"1","message_id":4}})", kStatusNoSuchLetter},
        {"base/inbox/update_currency/", R"({"UB_API_PARAMS":{"is_broadcast":1,"message_id":4}})", kStatusWrongBody},
        {"base/inbox/update/", R"({"UB_API_PARAMS":{"viewed_broadcast_message":[1,2],"viewed_player_message":null,"claimed_broadcast_message":[],"claimed_player_message":null}})", 0},
        {"base/inbox/update/", R"({"UB_API_PARAMS":{"viewed_broadcast_message":[1,2],"viewed_player_message":null,"claimed_broadcast_message":[]}})", kStatusWrongBody},
        {"base/friend/update/", R"({"UB_API_PARAMS":{"del_friend_key":["k1"]}})", 0},
        {"base/friend/update/", R"({"UB_API_PARAMS":{"del_friend_key":[1]}})", kStatusWrongBody},
        {"base/shop/diamond/", R"({"UB_API_PARAMS":{"payment_type":1,"dob":null,"country":"JA"}})", 0},
        {"base/shop/diamond/", R"({"UB_API_PARAMS":{"payment_type":1,"region":"JA"}})", kStatusWrongBody},
        {"base/shop_peddler/refresh/", R"({"UB_API_PARAMS":{}})", 0},
        {"base/shop_peddler/refresh/", R"({"UB_API_PARAMS":{"shop_type":1}})", kStatusWrongBody},
        {"base/promo/subscription_ack/", R"({"UB_API_PARAMS":{"diamond_pack_id":1,"sales_promo_id":2,"ack_time":1400000000.25}})", 0},
        {"base/event/start/", R"({"UB_API_PARAMS":{"anything":[1,{"x":2}]}})", 0},
        {"base/event/start/", R"({"UB_API_PARAMS":[1]})", kStatusWrongBody},
        {"base/player/session/", R"({"UB_FILES_VERSION":{"unit_stats":"3"}})", 0},
        {"base/player/session/", R"({"UB_FILES_VERSION":{"unit_stats":3}})", kStatusWrongBody},
        {"base/player/session/", R"({"UB_FILES_VERSION":["unit_stats"]})", kStatusWrongBody},
    };
    for (const Case& c : cases)
    {
        std::string body = Wrap(c.envelope);
        rapidjson::Document answer = GameAnswer(PostGame(std::string("/") + c.path + "?", body, Checksum(body, kSalt)));
        ASSERT_TRUE(answer.IsObject());
        EXPECT_EQ(answer["status_data"]["status_no"].GetInt(), c.status) << c.path << " " << c.envelope;
        if (c.status != 0)
        {
            EXPECT_STRNE(answer["status_data"]["status_message"].GetString(), "") << c.envelope;
        }
    }
}

// The names of the seeded tables of a "files_data" block.
std::vector<std::string> PushedNames(const rapidjson::Document& answer)
{
    std::vector<std::string> names;
    if (auto it = answer.FindMember("files_data"); it != answer.MemberEnd())
        for (const auto& m : it->value.GetObject())
            names.emplace_back(m.name.GetString());
    return names;
}

TEST_F(DevServerTest, TablesWhoseVersionDiffersArePushed)
{
    std::filesystem::create_directories(dir / "seed" / "masterdata");
    std::ofstream(dir / "seed" / "masterdata" / "alpha.json") << R"({"data": {"1": {"_id": 1, "n": "a"}}, "key": "4"})";
    std::ofstream(dir / "seed" / "masterdata" / "beta.json") << R"({"data": {}, "key": "7"})";
    std::ofstream(dir / "seed" / "masterdata" / "gamma.json") << R"({"data": {"2": {"_id": 2}}, "key": "1"})";
    std::ofstream(dir / "seed" / "demo.json") << R"({"identity_pools": ["p"]})";
    StartSeeded(dir / "seed");

    struct Case
    {
        const char* versions;  // the UB_FILES_VERSION member, or "" for none
        std::vector<std::string> pushed;
    };
    const Case cases[] = {
        {"", {}},
        {R"({"alpha":"0","beta":"0","gamma":"0"})", {"alpha", "beta", "gamma"}},
        {R"({"alpha":"4","beta":"7","gamma":"1"})", {}},
        {R"({"alpha":"4","beta":"6","gamma":"1"})", {"beta"}},
        {R"({"alpha":"4","gamma":"1","unknown":"3"})", {"beta"}},
        {R"({})", {"alpha", "beta", "gamma"}},
    };
    for (const Case& c : cases)
    {
        std::string envelope = std::string("{\"UB_DEFAULT\":{}") + (*c.versions ? std::string(",\"UB_FILES_VERSION\":") + c.versions : "") + "}";
        std::string body = Wrap(envelope);
        rapidjson::Document answer = GameAnswer(PostGame("/base/player/session/?", body, Checksum(body, kSalt)));
        ASSERT_TRUE(answer.IsObject());
        EXPECT_EQ(PushedNames(answer), c.pushed) << envelope;
        if (!c.pushed.empty() && c.pushed[0] == "alpha")
        {
            const rapidjson::Value& alpha = answer["files_data"]["alpha"];
            EXPECT_STREQ(alpha["key"].GetString(), "4");
            EXPECT_STREQ(alpha["data"]["1"]["n"].GetString(), "a");
        }
    }
    // An answer refused for its checksum pushes nothing.
    std::string body = Wrap(R"({"UB_FILES_VERSION":{}})");
    rapidjson::Document refused = GameAnswer(PostGame("/base/player/session/?", body, Checksum(body + "x", kSalt)));
    EXPECT_EQ(refused["status_data"]["status_no"].GetInt(), kStatusChecksumMismatch);
    EXPECT_TRUE(PushedNames(refused).empty());
}

TEST_F(DevServerTest, SeedFolderWithABrokenTableDoesNotStart)
{
    for (const char* text : {R"({"data": {}})", R"({"data": [], "key": "1"})", R"({"data": {}, "key": 1})", "not json"})
    {
        std::filesystem::create_directories(dir / "seed" / "masterdata");
        std::ofstream(dir / "seed" / "masterdata" / "broken.json") << text;
        Options o;
        o.stateDir = dir / "state";
        o.settingsFile = dir / "settings.txt";
        o.seed = dir / "seed";
        Server s(o);
        std::string error;
        EXPECT_FALSE(s.Start(&error)) << text;
        EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    }
}

// The shipped seed: every table of the game's registry with a version.
TEST_F(DevServerTest, ShippedSeedPushesAllTablesToAFreshClient)
{
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    std::string versions;
    for (const auto& entry : std::filesystem::directory_iterator(VANTA_DEVSERVER_SEEDS "/masterdata"))
        versions += (versions.empty() ? "" : ",") + ("\"" + entry.path().stem().string() + "\":\"0\"");
    std::string body = Wrap("{\"UB_FILES_VERSION\":{" + versions + "}}");
    rapidjson::Document answer = GameAnswer(PostGame("/base/player/connect/?", body, Checksum(body, kSalt)));
    ASSERT_TRUE(answer.IsObject());
    std::vector<std::string> names = PushedNames(answer);
    EXPECT_EQ(names.size(), 60u);
    for (const auto& m : answer["files_data"].GetObject())
    {
        ASSERT_TRUE(m.value["key"].IsString()) << m.name.GetString();
        EXPECT_STRNE(m.value["key"].GetString(), "0") << m.name.GetString();
        ASSERT_TRUE(m.value["data"].IsObject()) << m.name.GetString();
        // The purchase-age table holds the one country that has such a rule.
        EXPECT_GE(m.value["data"].MemberCount(), std::string(m.name.GetString()) == "iap_age_limit" ? 1u : 2u)
            << m.name.GetString();
        for (const auto& record : m.value["data"].GetObject())
            EXPECT_EQ(std::to_string(record.value["_id"].GetUint()), record.name.GetString()) << m.name.GetString();
    }
    // The demo seed's answers come with the folder.
    EXPECT_STREQ(answer["config_data"]["live_version"].GetString(), "1.0");
}

// Whether a record line is one JSON object in valid UTF-8.
bool ValidRecordLine(const std::string& line, rapidjson::Document* out = nullptr)
{
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str(), line.size());
    bool ok = !doc.HasParseError() && doc.IsObject();
    if (out != nullptr)
        out->Swap(doc);
    return ok;
}

TEST(DevServerRecord, LinesAreValidJsonWithSecretsMaskedAndBodiesBounded)
{
    struct Case
    {
        const char* what;
        std::string body;   // JSON text, parsed without checking its encoding
        std::string shown;  // the record's "body"
    };
    const Case cases[] = {
        {"plain", R"({"a":[1,-2,2.5,true,null],"b":"x"})", R"({"a":[1,-2,2.5,true,null],"b":"x"})"},
        {"bytes that are not UTF-8", "{\"n\":\"a\xff" "b\xc3(\xe2\x82\"}", "{\"n\":\"a\\u00FFb\\u00C3(\\u00E2\\u0082\"}"},
        {"overlong and surrogate forms", "[\"\xc0\xaf\xed\xa0\x80\"]", "[\"\\u00C0\\u00AF\\u00ED\\u00A0\\u0080\"]"},
        {"UTF-8 and controls", "[\"\xc3\xa9\xf0\x9f\x98\x80\\u0001\\n\\\"\"]", "[\"\xc3\xa9\xf0\x9f\x98\x80\\u0001\\n\\\"\"]"},
        {"session tokens", R"({"UB_DEFAULT":{"player_key":"pk-1","session_token":"s-secret"},"x":{"session_token":""}})",
         R"({"UB_DEFAULT":{"player_key":"pk-1","session_token":"****"},"x":{"session_token":""}})"},
    };
    for (const Case& c : cases)
    {
        rapidjson::Document body;
        body.Parse(c.body.c_str(), c.body.size());
        ASSERT_FALSE(body.HasParseError()) << c.what;
        std::string line = RecordLine("POST", "/base/x/?\xff", 0, &body);
        EXPECT_EQ(line, "{\"method\":\"POST\",\"path\":\"/base/x/?\\u00FF\",\"status\":0,\"body\":" + c.shown + "}")
            << c.what;
        EXPECT_TRUE(ValidRecordLine(line)) << c.what << ": " << line;
    }

    // Longer than the bound: the head of the text as a string, cut between characters.
    for (const std::string& fill : {std::string("a"), std::string("\xc3\xa9"), std::string("\xf0\x9f\x98\x80"),
                                    std::string("\"")})
    {
        std::string text = "{\"session_token\":\"s-secret\",\"pad\":\"";
        while (text.size() < 3 * kRecordBodyBytes)
            text += fill == "\"" ? "\\\"" : fill;
        text += "\"}";
        rapidjson::Document body;
        body.Parse(text.c_str(), text.size());
        ASSERT_FALSE(body.HasParseError());
        std::string line = RecordLine("POST", "/base/x/", 0, &body);
        rapidjson::Document doc;
        ASSERT_TRUE(ValidRecordLine(line, &doc)) << fill;
        EXPECT_LE(line.size(), kRecordBodyBytes + 200) << fill;
        ASSERT_TRUE(doc["body"].IsString());
        std::string head = doc["body"].GetString();
        EXPECT_EQ(head.rfind("{\"session_token\":\"****\",\"pad\":\"", 0), 0u) << head.substr(0, 40);
        EXPECT_GT(head.size(), kRecordBodyBytes / 3) << fill;
        EXPECT_EQ(doc["body_size"].GetUint64(), text.size() - std::string("s-secret").size() + 4) << fill;
        EXPECT_EQ(line.find("s-secret"), std::string::npos);
    }
}

// One game request whose inner body inflates to exactly the largest size taken.
std::string LargeInner(const std::string& secret)
{
    std::string inner = "{\"UB_DEFAULT\":{\"device_type\":1,\"player_key\":\"pk-1\",\"session_token\":\"" + secret +
                        "\"},\"pad\":\"\xff";
    inner.append(kMaxInflatedBytes - inner.size() - 2, 'a');
    inner += "\"}";
    return inner;
}

// A request of 21 kB whose inner body is 16 MiB adds its head to the record, not the
// whole body; forty of them at once are all answered.
TEST_F(DevServerTest, LargeBodiesAddTheirHeadToTheRecordAndAreAllAnsweredAtOnce)
{
    Start();
    const std::string body = Wrap(LargeInner("session-secret-5"));
    const std::string sum = Checksum(body, kSalt);
    ASSERT_LT(body.size(), 40000u);
    auto before = std::filesystem::file_size(server->RecordPath());
    rapidjson::Document answer = GameAnswer(PostGame("/base/player/login/?", body, sum));
    ASSERT_TRUE(answer.IsObject());
    EXPECT_EQ(answer["status_data"]["status_no"].GetInt(), 0);
    auto grown = std::filesystem::file_size(server->RecordPath()) - before;
    EXPECT_LE(grown, 70u * 1024) << "the record kept the whole body";
    std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(lines.size(), 1u);
    rapidjson::Document line;
    ASSERT_TRUE(ValidRecordLine(lines[0], &line)) << lines[0].substr(0, 200);
    EXPECT_EQ(line["body_size"].GetUint64(), kMaxInflatedBytes - std::string("session-secret-5").size() + 4 + 5);
    EXPECT_EQ(lines[0].find("session-secret-5"), std::string::npos);

    constexpr int kClients = 40;
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            httplib::Client c("127.0.0.1", server->Port());
            c.set_connection_timeout(60, 0);
            c.set_read_timeout(60, 0);
            auto r = c.Post(("/base/player/login/?&UB_CHECKSUM=" + sum).c_str(), body, "application/json");
            if (r && r->status == 200)
                if (std::optional<std::string> text = Inflate(r->body, 1 << 20))
                    if (text->find("\"status_no\":0") != std::string::npos)
                        ++answered;
        });
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(answered.load(), kClients);
    EXPECT_LE(std::filesystem::file_size(server->RecordPath()) - before, (kClients + 1) * 70u * 1024);
}

// The listening socket of a port in this process, or -1.
int ListeningSocket(int port)
{
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr)
        return -1;
    int found = -1;
    while (dirent* entry = readdir(fds))
    {
        int fd = std::atoi(entry->d_name);
        sockaddr_in address{};
        socklen_t length = sizeof address;
        int accepting = 0;
        socklen_t flag = sizeof accepting;
        if (fd > 2 && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port &&
            getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &flag) == 0 && accepting != 0)
            found = fd;
    }
    closedir(fds);
    return found;
}

// Silent connections hold a request thread each only until they time out, and there
// are threads enough for many: an ordinary request is answered while they are all still
// held (their time-out made two minutes, so that only a server short of threads would
// answer after it). The port queues a burst of connections.
TEST_F(DevServerTest, SilentConnectionsDoNotHoldUpOthers)
{
    readTimeoutSeconds = 120;
    Start();
    client->set_read_timeout(120, 0);
    int listening = ListeningSocket(server->Port());
    ASSERT_GE(listening, 0);
    tcp_info info{};
    socklen_t length = sizeof info;
    ASSERT_EQ(getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
    EXPECT_GE(info.tcpi_sacked, 128u) << "the listen backlog";  // a listening socket reports its backlog here

    std::vector<int> silent;
    for (int i = 0; i < 40; ++i)
    {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server->Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Half a request line, then nothing.
        ASSERT_EQ(send(fd, "GET /base/ti", 12, 0), 12);
        silent.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto r = client->Get("/base/time/?");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // Every silent connection is still open: the server has not timed one out yet.
    int held = 0;
    for (int fd : silent)
    {
        char byte = 0;
        held += recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    EXPECT_EQ(held, static_cast<int>(silent.size()));
    for (int fd : silent)
        close(fd);
}

TEST_F(DevServerTest, OneServerAPortAndAStateFolder)
{
    Start();
    Options o;
    o.settingsFile = dir / "settings.txt";
    o.stateDir = dir / "other";
    o.port = server->Port();
    Server samePort(o);
    std::string error;
    EXPECT_FALSE(samePort.Start(&error));
    EXPECT_NE(error.find("127.0.0.1:" + std::to_string(server->Port()) + ": the port is in use"), std::string::npos)
        << error;

    o.port = 0;
    o.stateDir = dir / "state";
    Server sameFolder(o);
    EXPECT_FALSE(sameFolder.Start(&error));
    EXPECT_NE(error.find("is in use by process " + std::to_string(getpid())), std::string::npos) << error;

    // Once the first has stopped, the folder is free.
    server->Stop();
    Server after(o);
    EXPECT_TRUE(after.Start(&error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "state.db"));
}

// The answer's call_data, decrypted.
rapidjson::Document CallData(const rapidjson::Document& answer)
{
    rapidjson::Document call;
    if (answer.IsObject() && answer.HasMember("call_data"))
        call.Parse(Rc4(kToken, Base64Decode(answer["call_data"].GetString()).value_or("")).value_or("null").c_str());
    return call;
}

class DevServerAccountsTest : public DevServerTest
{
protected:
    void SetUp() override
    {
        DevServerTest::SetUp();
        accounts = true;
    }
    // A game request with a default block naming the account (when given) and parameters.
    rapidjson::Document Call(const std::string& path, const std::string& key, const std::string& session,
                             const std::string& params = "", const std::string& playerInfo = "")
    {
        std::string inner = "{\"UB_DEFAULT\":{\"device_type\":1";
        if (!key.empty())
            inner += ",\"player_key\":\"" + key + "\",\"session_token\":\"" + session + "\"";
        inner += "}" + (params.empty() ? std::string() : ",\"UB_API_PARAMS\":" + params) +
                 (playerInfo.empty() ? std::string() : ",\"UB_PLAYER_INFO\":" + playerInfo) + "}";
        std::string body = Wrap(inner);
        return GameAnswer(PostGame(path, body, Checksum(body, kSalt)));
    }
    static int Status(const rapidjson::Document& answer)
    {
        return answer.IsObject() ? answer["status_data"]["status_no"].GetInt() : -1;
    }
};

// Accounts live in the state database: they outlast the server, a social identity
// binds one account, and migrating to it gives this device a session of its own.
TEST_F(DevServerAccountsTest, AccountsOutlastTheServerAndBindSocialIdentities)
{
    Start();
    rapidjson::Document a = CallData(Call("/base/player/login/?", "", ""));
    rapidjson::Document b = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(a.IsObject() && b.IsObject());
    std::string keyA = a["player_key"].GetString(), sessionA = a["session_token"].GetString();
    std::string keyB = b["player_key"].GetString(), sessionB = b["session_token"].GetString();
    EXPECT_NE(keyA, keyB);

    server->Stop();
    server.reset();
    Start();
    const std::string social = R"({"social_id":"gc:77","social_type":2,"name":"Ann"})";
    struct Case
    {
        const char* what;
        const char* path;
        std::string key, session, params;
        int status;
    };
    const Case cases[] = {
        {"session after a restart", "/base/player/session/?", keyA, sessionA, "", 0},
        {"the other account's token", "/base/player/session/?", keyA, sessionB, "", kStatusInvalidSessionToken},
        {"no token", "/base/player/session/?", keyA, "", "", kStatusMissingSessionToken},
        {"unknown key", "/base/player/session/?", "pk-none", sessionA, "", kStatusInvalidPlayerKey},
        {"bind", "/base/player/map_social/?", keyA, sessionA, social, 0},
        {"bind again", "/base/player/map_social/?", keyA, sessionA, social, 0},
        {"bound to another account", "/base/player/map_social/?", keyB, sessionB, social, kStatusSocialBound},
        {"migrate to nothing bound", "/base/player/migrate_social/?", keyB, sessionB,
         R"({"social_id":"gc:78","social_type":2,"name":"Cy"})", kStatusSocialNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Status(Call(c.path, c.key, c.session, c.params)), c.status) << c.what;

    ASSERT_TRUE(server->SetAccountFlags(keyA, R"({"other_device":true,"primary_currency":40})"));
    EXPECT_FALSE(server->SetAccountFlags("pk-none", R"({"other_device":true})"));
    EXPECT_EQ(Status(Call("/base/player/session/?", keyA, sessionA)), kStatusOtherDevice);
    // B's device takes A's account over: A's old session ends, the new one is B's device's.
    rapidjson::Document moved = Call("/base/player/migrate_social/?", keyB, sessionB, R"({"social_id":"gc:77","social_type":2,"name":"Cy"})");
    ASSERT_EQ(Status(moved), 0);
    rapidjson::Document record = CallData(moved);
    EXPECT_EQ(record["player_key"].GetString(), keyA);
    EXPECT_STREQ(record["name"].GetString(), "Ann");
    EXPECT_EQ(record["primary_currency"].GetInt(), 40);
    std::string newSession = record["session_token"].GetString();
    EXPECT_EQ(record["player_token"].GetString(), std::string(a["player_token"].GetString()));
    EXPECT_EQ(Status(Call("/base/player/session/?", keyA, sessionA)), kStatusInvalidSessionToken);
    EXPECT_EQ(Status(Call("/base/player/session/?", keyA, newSession)), 0);

    // The state folder holds the database and no account file; the record no session token.
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "state.db"));
    EXPECT_FALSE(std::filesystem::exists(dir / "state" / "accounts.json"));
    std::string recorded = vanta::test::ReadFile(server->RecordPath());
    for (const std::string& secret : {sessionA, sessionB, newSession})
        EXPECT_EQ(recorded.find("\"" + secret + "\""), std::string::npos);
    // Nor does the database: it keeps hashes of session tokens.
    std::string db = vanta::test::ReadFile(dir / "state" / "state.db") + vanta::test::ReadFile(dir / "state" / "state.db-wal");
    for (const std::string& secret : {sessionA, sessionB, newSession})
        EXPECT_EQ(db.find(secret), std::string::npos);
}

// The account file of an earlier server is taken into the database once.
TEST_F(DevServerAccountsTest, AnEarlierAccountFileIsTakenOver)
{
    std::filesystem::create_directories(dir / "state");
    std::ofstream(dir / "state" / "accounts.json")
        << R"({"pk-old":{"player_token":"pt-1","session_token":"st-1","server_identifier":"local","name":"Bo",)"
           R"("social_id":"","social_type":0,"last_login":5,"other_device":false,"reset_data":1,"primary_currency":30},)"
           R"("pk-broken":{"player_token":""}})";
    Start();
    EXPECT_FALSE(std::filesystem::exists(dir / "state" / "accounts.json"));
    rapidjson::Document answer = Call("/base/player/session/?", "pk-old", "st-1");
    ASSERT_EQ(Status(answer), 0);
    rapidjson::Document record = CallData(answer);
    EXPECT_STREQ(record["name"].GetString(), "Bo");
    EXPECT_EQ(record["reset_data"].GetInt(), 1);
    EXPECT_EQ(record["primary_currency"].GetInt(), 30);
    EXPECT_EQ(Status(Call("/base/player/session/?", "pk-old", "st-2")), kStatusInvalidSessionToken);
    EXPECT_EQ(Status(Call("/base/player/session/?", "pk-broken", "x")), kStatusInvalidPlayerKey);

    server->Stop();
    server.reset();
    std::ofstream(dir / "state" / "accounts.json") << "not json";
    Options o;
    o.stateDir = dir / "state";
    o.settingsFile = dir / "settings.txt";
    o.accounts = true;
    Server broken(o);
    std::string error;
    EXPECT_FALSE(broken.Start(&error));
    EXPECT_NE(error.find("accounts.json"), std::string::npos) << error;
}

// The addresses the game uses, each onto the server's path that answers for it.
TEST_F(DevServerTest, UrlMapNamesTheGamesAddresses)
{
    std::ofstream(dir / "settings.txt", std::ios::app)
        << "GameServerBaseUrl=http://game.example.invalid/\nObjectStoreUrl=http://store.example.invalid/\n"
           "IdentityServiceUrl=http://identity.example.invalid/\nAccountServiceDevelopmentUrl=http://127.0.0.1:8610/\n"
           "AccountServiceProductionUrl=http://127.0.0.1:8610/\nAppUrl=itms-apps://store.example/app\n";
    std::filesystem::create_directories(dir / "seed");
    std::ofstream(dir / "seed" / "config.json") << R"({"dlc_base_url": "http://127.0.0.1/content/"})";
    std::ofstream(dir / "seed" / "demo.json")
        << R"({"answers": {"base/player/connect/": {"config_data": {"dlc_base_url": "http://cdn.example.invalid/dlc/"}}}})";
    StartSeeded(dir / "seed");
    std::string here = "http://127.0.0.1:" + std::to_string(server->Port()) + "/";
    std::vector<std::pair<std::string, std::string>> expected = {
        {"http://game.example.invalid/", here},
        {"http://127.0.0.1:8610/", here},
        {"http://identity.example.invalid/", here + "identity/"},
        {"http://store.example.invalid/", here + "store/"},
        {"http://127.0.0.1/content/", here + "content/"},
        {"http://cdn.example.invalid/dlc/", here + "content/"},
    };
    EXPECT_EQ(server->UrlMap(), expected);
}
}

// The daily-login cycle of each player counts UTC days on the server's clock: the
// next day counts on, a missed day starts again, and a claim holds for its day.
TEST_F(DevServerAccountsTest, DailyLoginCountsTheServersUtcDays)
{
    std::atomic<int64_t> now{1767225600 + 3600};  // 2026-01-01 01:00 UTC
    clock = [&now] { return now.load(); };
    Start();
    rapidjson::Document a = CallData(Call("/base/player/login/?", "", ""));
    rapidjson::Document b = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(a.IsObject() && b.IsObject());
    std::string keyA = a["player_key"].GetString(), sessionA = a["session_token"].GetString();
    std::string keyB = b["player_key"].GetString(), sessionB = b["session_token"].GetString();
    struct Case
    {
        const char* what;
        int64_t at;
        const char* path;
        bool playerA;
        int status;
        int day;
        bool can;
    };
    const int64_t d = 86400;
    const Case cases[] = {
        {"first day", 0, "main", true, 0, 1, true},
        {"the same day", 20000, "main", true, 0, 1, true},
        {"claimed", 20000, "main_claim", true, 0, 1, false},
        {"claimed already", 20000, "main_claim", true, kStatusAlreadyClaimed, 0, false},
        {"after the claim", 30000, "main", true, 0, 1, false},
        {"the other player", 30000, "main", false, 0, 1, true},
        {"just past midnight", d - 3600, "main", true, 0, 2, true},
        {"the third day", 2 * d, "main", true, 0, 3, true},
        {"a missed day", 4 * d, "main", true, 0, 1, true},
        {"the other player's next login, days later", 4 * d, "main", false, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        now = 1767225600 + 3600 + c.at;
        rapidjson::Document answer = Call(std::string("/base/daily_login/") + c.path + "/?", c.playerA ? keyA : keyB,
                                          c.playerA ? sessionA : sessionB);
        ASSERT_EQ(Status(answer), c.status) << c.what;
        if (c.status != 0)
            continue;
        rapidjson::Document call = CallData(answer);
        ASSERT_TRUE(call.IsObject()) << c.what;
        EXPECT_EQ(call["login_day"].GetInt(), c.day) << c.what;
        EXPECT_EQ(call["can_login"].GetBool(), c.can) << c.what;
    }
    // With accounts the session names the player.
    EXPECT_EQ(Status(Call("/base/daily_login/main/?", keyA, sessionB)), kStatusInvalidSessionToken);
    EXPECT_EQ(Status(Call("/base/daily_login/main/?", "", "")), kStatusMissingPlayerKey);
    // With the shipped seed the cycle runs over the calendar's 30 days.
    server->Stop();
    server.reset();
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document c = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(c.IsObject());
    const std::string keyC = c["player_key"].GetString(), sessionC = c["session_token"].GetString();
    std::vector<int> days;
    for (int i = 0; i < 32; ++i)
    {
        now = 1767225600 + 3600 + (10 + i) * d;
        rapidjson::Document call = CallData(Call("/base/daily_login/main/?", keyC, sessionC));
        ASSERT_TRUE(call.IsObject()) << i;
        days.push_back(call["login_day"].GetInt());
    }
    EXPECT_EQ(days[29], 30);
    EXPECT_EQ(days[30], 1) << "past the calendar's last day";
    EXPECT_EQ(days[31], 2);
}

// The fixture answers are answered at endpoints of the table, as the files hold
// them (the arena's main, start, end and battle log answer from the account's
// arena state, tested below); the news listing is the seed's list.
TEST_F(DevServerTest, FixtureAnswersAndTheSeedsNews)
{
    answersDir = VANTA_DEVSERVER_ANSWERS;
    Start(R"({"news": [{"news_id": 3, "title": "Hello"}]})");
    const std::string body = Wrap("{\"UB_DEFAULT\":{\"device_type\":1}}");
    int count = 0;
    for (const FixtureAnswer* f = FixtureAnswers(); f->key != nullptr; ++f, ++count)
    {
        ASSERT_NE(FindEndpoint(f->key), nullptr) << f->key;
        // An event battle continues and ends only once this server started it.
        if (std::string(f->key) == "base/event/continue/")
        {
            ASSERT_TRUE(GameAnswer(PostGame("/base/event/start/?", body, Checksum(body, kSalt))).IsObject());
        }
        rapidjson::Document expected;
        expected.Parse(vanta::test::ReadFile(std::filesystem::path(VANTA_DEVSERVER_ANSWERS) / f->file).c_str());
        rapidjson::Document call =
            CallData(GameAnswer(PostGame(std::string("/") + f->key + "?", body, Checksum(body, kSalt))));
        const std::string key = f->key;
        if (key == "base/arena/main/" || key == "base/arena/start_battle/" || key == "base/arena/end_battle/" ||
            key == "base/arena/battle_log/")
            continue;
        EXPECT_TRUE(call == expected) << f->key;
    }
    EXPECT_EQ(count, 13);
    rapidjson::Document news = CallData(GameAnswer(PostGame("/base/news/listing/?", body, Checksum(body, kSalt))));
    ASSERT_TRUE(news.IsObject() && news["news_list"].IsArray());
    ASSERT_EQ(news["news_list"].Size(), 1u);
    EXPECT_EQ(news["news_list"][0]["news_id"].GetInt(), 3);

    // A folder that lacks a fixture is refused at start.
    server->Stop();
    server.reset();
    vanta::test::TempDir empty;
    Options o;
    o.stateDir = dir / "state";
    o.settingsFile = dir / "settings.txt";
    o.answersDir = empty.Path();
    Server refused(o);
    std::string error;
    EXPECT_FALSE(refused.Start(&error));
    EXPECT_NE(error.find("achievement_main.json"), std::string::npos) << error;
}

namespace
{
// The shipped seed's promotion codes: a known code once per account, its letter in that
// account's inbox from then on (expiring 30 days after the redemption); an unknown, empty
// or used code is refused and puts nothing in.
TEST_F(DevServerTest, APromotionCodeIsRedeemedOncePerAccountIntoItsInbox)
{
    std::atomic<int64_t> now{1767225600};
    clock = [&] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    auto call = [&](const std::string& path, const std::string& player, const std::string& params, int* status) {
        std::string body = Wrap(R"({"UB_DEFAULT":{"player_key":")" + player + "\"}" +
                                (params.empty() ? std::string() : ",\"UB_API_PARAMS\":" + params) + "}");
        rapidjson::Document answer = GameAnswer(PostGame("/" + path + "?", body, Checksum(body, kSalt)));
        *status = answer["status_data"]["status_no"].GetInt();
        rapidjson::Document call;
        if (answer.HasMember("call_data") && answer["call_data"].IsString())
            call.Parse(Rc4(kToken, Base64Decode(answer["call_data"].GetString()).value_or(std::string()))
                           .value_or("null")
                           .c_str());
        return call;
    };
    auto letters = [&](const std::string& player) {
        int status = -1;
        rapidjson::Document inbox = call("base/inbox/main/", player, "", &status);
        EXPECT_EQ(status, 0);
        std::vector<int64_t> ids;
        for (const auto& m : inbox["player_inbox"].GetArray())
            ids.push_back(m["message_id"].GetInt64());
        return ids;
    };
    struct Case
    {
        const char* player;
        const char* params;
        int status;
    };
    for (const Case& c : {Case{"a", R"({"code":"WELCOME100"})", 0}, Case{"a", R"({"code":"WELCOME100"})", 161},
                          Case{"a", R"({"code":"NOPE"})", 160}, Case{"a", R"({"code":""})", 160},
                          Case{"a", R"({"code":"welcome100"})", 160}, Case{"b", R"({"code":"WELCOME100"})", 0}})
    {
        int status = -1;
        call("base/player/redeem_code/", c.player, c.params, &status);
        EXPECT_EQ(status, c.status) << c.player << " " << c.params;
        now += 10;
    }
    EXPECT_EQ(letters("a"), (std::vector<int64_t>{1, 2, 9001}));
    EXPECT_EQ(letters("b"), (std::vector<int64_t>{1, 2, 9001}));
    EXPECT_EQ(letters("c"), (std::vector<int64_t>{1, 2}));
    int status = -1;
    rapidjson::Document inbox = call("base/inbox/main/", "a", "", &status);
    const rapidjson::Value& letter = inbox["player_inbox"][2];
    EXPECT_EQ(letter["expire_time"].GetInt64(), 1767225600 + 2592000);
    EXPECT_STREQ(letter["gift"][0]["type"].GetString(), "premium_currency");
    EXPECT_EQ(letter["gift"][0]["quantity"].GetInt(), 100);
}

// The shipped seed's friend requests: each player receives them on its first request,
// expiring a day later; accept_reject removes the request of "friend_key" and answers
// the rest, refusing a key without a pending request; the search finds a seeded
// player whatever the case of the key, and nobody else.
TEST_F(DevServerTest, FriendRequestsAreKeptPerPlayerAndTheSearchFindsSeededPlayers)
{
    std::atomic<int64_t> now{1767225600};
    clock = [&] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    auto call = [&](const std::string& path, const std::string& player, const std::string& params, int* status) {
        std::string body = Wrap(R"({"UB_DEFAULT":{"player_key":")" + player + "\"}" +
                                (params.empty() ? std::string() : ",\"UB_API_PARAMS\":" + params) + "}");
        rapidjson::Document answer = GameAnswer(PostGame("/" + path + "?", body, Checksum(body, kSalt)));
        *status = answer["status_data"]["status_no"].GetInt();
        rapidjson::Document call;
        if (answer.HasMember("call_data") && answer["call_data"].IsString())
            call.Parse(Rc4(kToken, Base64Decode(answer["call_data"].GetString()).value_or(std::string()))
                           .value_or("null")
                           .c_str());
        return call;
    };
    auto senders = [](const rapidjson::Value& list) {
        std::string out;
        if (list.IsArray())
            for (const auto& r : list.GetArray())
                out += std::string(r["friend_info"]["player_key"].GetString()) + " ";
        return out;
    };
    const std::string count = R"("friend_request_number":5,"friend_request_time":0)";
    int status = -1;
    rapidjson::Document requests = call("base/friend/get_request/", "a", "{" + count + "}", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(senders(requests), "dev-friend-3 dev-friend-4 ");
    EXPECT_EQ(requests[0]["expire_time"].GetInt64(), 1767225600 + 86400);
    EXPECT_EQ(requests[0]["friend_info"]["leader"]["unit_id"].GetInt(), 3915);

    struct Case
    {
        const char* player;
        const char* key;
        int status;
        const char* left;
    };
    for (const Case& c : {Case{"a", "dev-friend-9", kStatusNoFriendRequest, ""},
                          Case{"a", "dev-friend-3", 0, "dev-friend-4 "},
                          Case{"a", "dev-friend-3", kStatusNoFriendRequest, ""},
                          Case{"b", "dev-friend-4", 0, "dev-friend-3 "}})
    {
        rapidjson::Document rest = call("base/friend/accept_reject/", c.player,
                                        "{" + count + R"(,"friend_key":")" + c.key + "\"}", &status);
        EXPECT_EQ(status, c.status) << c.player << " " << c.key;
        EXPECT_EQ(senders(rest), c.left) << c.player << " " << c.key;
    }
    EXPECT_EQ(senders(call("base/friend/get_request/", "a", "{" + count + "}", &status)), "dev-friend-4 ");
    now += 86400;
    EXPECT_EQ(senders(call("base/friend/get_request/", "a", "{" + count + "}", &status)), "");

    for (const char* key : {"dev-friend-2", "DEV-FRIEND-2"})
    {
        rapidjson::Document found = call("base/friend/search_by_playerkey/", "a",
                                         std::string(R"({"friend_key":")") + key + "\"}", &status);
        EXPECT_EQ(status, 0) << key;
        EXPECT_STREQ(found["player_key"].GetString(), "dev-friend-2");
        EXPECT_EQ(found["leader"]["unit_id"].GetInt(), 3902);
    }
    // Quotes and SQL in a key are only a key.
    for (const char* key : {"NOBODY", "x' OR '1'='1"})
    {
        call("base/friend/search_by_playerkey/", "a", std::string(R"({"friend_key":")") + key + "\"}", &status);
        EXPECT_EQ(status, kStatusPlayerNotFound) << key;
    }
}

// The social paths of the shipped seed: each player keeps its own friends, the
// strangers and the inbox come from the seed (the expiry a day after the login),
// the inbox reports are kept, and the graph answers the seeded user.
TEST_F(DevServerTest, SocialPathsKeepEachPlayersFriendsAndTheGraphAnswersTheSeededUser)
{
    clock = [] { return int64_t{1767225600}; };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    auto call = [&](const std::string& path, const std::string& player, const std::string& params) {
        std::string body = Wrap(R"({"UB_DEFAULT":{"player_key":")" + player + "\"}" +
                                (params.empty() ? std::string() : ",\"UB_API_PARAMS\":" + params) + "}");
        rapidjson::Document answer = GameAnswer(PostGame("/" + path + "?", body, Checksum(body, kSalt)));
        EXPECT_EQ(answer["status_data"]["status_no"].GetInt(), 0) << path;
        std::optional<std::string> plain =
            Rc4(kToken, Base64Decode(answer["call_data"].GetString()).value_or(std::string()));
        rapidjson::Document call;
        call.Parse(plain.value_or("null").c_str());
        return call;
    };
    auto keys = [](const rapidjson::Value& list) {
        std::string out;
        for (const auto& p : list.GetArray())
            out += std::string(p["player_key"].GetString()) + " ";
        return out;
    };
    EXPECT_EQ(keys(call("base/friend/update/", "a", R"({"add_friend_key":["x","y"]})")["friend_info"]), "x y ");
    EXPECT_EQ(keys(call("base/friend/update/", "a", R"({"del_friend_key":["x"]})")["friend_info"]), "y ");
    EXPECT_EQ(keys(call("base/friend/update/", "b", "{}")["friend_info"]), "");
    rapidjson::Document strangers = call("base/friend/get_stranger/", "a", "");
    EXPECT_EQ(keys(strangers["stranger"]), "dev-stranger-1 dev-stranger-2 ");
    EXPECT_EQ(strangers["stranger"][0]["leader"]["unit_id"].GetInt(), 3901);
    EXPECT_TRUE(call("base/friend/get_request/", "a", R"({"friend_request_number":5,"friend_request_time":0})")
                    .IsArray());
    rapidjson::Document inbox = call("base/inbox/main/", "a", "");
    EXPECT_EQ(inbox["broadcast_inbox"][0]["expire_time"].GetInt64(), 1767225600 + 86400);
    EXPECT_STREQ(inbox["broadcast_inbox"][0]["gift"][0]["type"].GetString(), "gold");
    EXPECT_STREQ(inbox["player_inbox"][0]["gift"][0]["type"].GetString(), "unit");
    call("base/inbox/update/", "a",
         R"({"viewed_broadcast_message":[1],"viewed_player_message":[],"claimed_broadcast_message":[1],)"
         R"("claimed_player_message":null})");

    struct Graph
    {
        const char* method;
        const char* path;
        int status;
        const char* holds;
    };
    const Graph graphs[] = {
        {"GET", "/graph/me?fields=id,name", 200, "\"id\":\"10000001\""},
        {"GET", "/graph/me/friends?limit=100", 200, "\"scores\""},
        {"POST", "/graph/me/scores", 200, "\"success\":true"},
        {"POST", "/graph/10000002/feed", 200, "\"post_id\":\"10000002_1\""},
        {"GET", "/graph/other", 404, "error"},
    };
    for (const Graph& g : graphs)
    {
        Answer a = server->Handle(g.method, g.path, "", "", {{"Authorization", "Bearer 0123456789abcdef0123456789abcdef"}});
        EXPECT_EQ(a.status, g.status) << g.path;
        EXPECT_NE(a.body.find(g.holds), std::string::npos) << g.path << " " << a.body;
    }
}
}

// The inbox's currency claim: the shipped seed's "Gems for you" credits its 50 gems to the
// account once, the balance in the sync data; a second claim is 904; a letter without
// gems, an unknown one and an expired one are refused and credit nothing.
TEST_F(DevServerAccountsTest, AnInboxLettersGemsAreCreditedOnce)
{
    std::atomic<int64_t> now{1767225600};
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    const int64_t start = login["primary_currency"].GetInt64();
    auto claim = [&](const char* params, int64_t* gems) {
        rapidjson::Document answer = Call("/base/inbox/update_currency/?", key, session, params);
        if (gems && answer.IsObject() && answer.HasMember("sync_data") && answer["sync_data"].IsString())
        {
            rapidjson::Document sync;
            sync.Parse(Rc4(kToken, Base64Decode(answer["sync_data"].GetString()).value_or("")).value_or("null").c_str());
            *gems = sync.IsObject() && sync.HasMember("primary_currency") ? sync["primary_currency"].GetInt64() : -1;
        }
        return Status(answer);
    };
    struct Case
    {
        const char* what;
        const char* params;
        int status;
    };
    const Case refused[] = {
        {"gold only", R"({"is_broadcast":"1","message_id":1})", kStatusNoSuchLetter},
        {"a unit only", R"({"is_broadcast":"0","message_id":1})", kStatusNoSuchLetter},
        {"unknown", R"({"is_broadcast":"0","message_id":77})", kStatusNoSuchLetter},
        {"no such list", R"({"is_broadcast":"2","message_id":2})", kStatusNoSuchLetter},
        {"the gems of the other list", R"({"is_broadcast":"1","message_id":2})", kStatusNoSuchLetter},
    };
    for (const Case& c : refused)
        EXPECT_EQ(claim(c.params, nullptr), c.status) << c.what;
    int64_t gems = -1;
    EXPECT_EQ(claim(R"({"is_broadcast":"0","message_id":2})", &gems), 0);
    EXPECT_EQ(gems, start + 50);
    EXPECT_EQ(claim(R"({"is_broadcast":"0","message_id":2})", nullptr), kStatusLetterClaimed);

    // A code's letter is claimable once its code is redeemed, once.
    EXPECT_EQ(claim(R"({"is_broadcast":"0","message_id":9001})", nullptr), kStatusNoSuchLetter);
    EXPECT_EQ(Status(Call("/base/player/redeem_code/?", key, session, R"({"code":"WELCOME100"})")), 0);
    EXPECT_EQ(claim(R"({"is_broadcast":"0","message_id":9001})", &gems), 0);
    EXPECT_EQ(gems, start + 150);
    EXPECT_EQ(claim(R"({"is_broadcast":"0","message_id":9001})", nullptr), kStatusLetterClaimed);

    // Another account a day after its login finds the letter expired.
    rapidjson::Document other = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(other.IsObject());
    now += 86400;
    EXPECT_EQ(Status(Call("/base/inbox/update_currency/?", other["player_key"].GetString(),
                          other["session_token"].GetString(), R"({"is_broadcast":"0","message_id":2})")),
              kStatusNoSuchLetter);
}

// Feedback is kept per account under the server's own file names: the decoded archive and
// a note of the subject and message; a "file_name" never names a file, and an archive that
// is not Base64 is a wrong body that keeps nothing.
TEST_F(DevServerAccountsTest, FeedbackIsKeptPerAccountUnderTheServersNames)
{
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    const std::string archive = std::string("PK\x03\x04", 4) + std::string(300, '\0') + "end";
    const std::string params = R"({"subject":"Other","message":"Hi there","file_encoded":")" + Base64Encode(archive) +
                               R"(","file_name":"../../escape.zip"})";
    EXPECT_EQ(Status(Call("/base/user_feedback/send/?", key, session, params)), 0);
    const std::filesystem::path folder = dir / "state" / "feedback" / key;
    std::ifstream zip(folder / "1.zip", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(zip)), std::istreambuf_iterator<char>()), archive);
    std::ifstream note(folder / "1.json");
    rapidjson::Document kept;
    kept.Parse(std::string((std::istreambuf_iterator<char>(note)), std::istreambuf_iterator<char>()).c_str());
    ASSERT_TRUE(kept.IsObject());
    EXPECT_STREQ(kept["subject"].GetString(), "Other");
    EXPECT_STREQ(kept["message"].GetString(), "Hi there");
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.zip"));
    EXPECT_FALSE(std::filesystem::exists(dir / "state" / "escape.zip"));

    // An empty archive (the game could not make one) keeps the note alone.
    EXPECT_EQ(Status(Call("/base/user_feedback/send/?", key, session,
                          R"({"subject":"","message":"m","file_encoded":"","file_name":"Log.zip"})")),
              0);
    EXPECT_TRUE(std::filesystem::exists(folder / "2.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "2.zip"));
    EXPECT_EQ(Status(Call("/base/user_feedback/send/?", key, session,
                          R"({"subject":"","message":"m","file_encoded":"not base64!","file_name":"Log.zip"})")),
              kStatusWrongBody);
    EXPECT_FALSE(std::filesystem::exists(folder / "3.json"));

    // An account keeps at most 100 notes: the 101st is refused, nothing written.
    for (int n = 3; n <= 100; ++n)
        std::ofstream(folder / (std::to_string(n) + ".json")) << "{}";
    EXPECT_EQ(Status(Call("/base/user_feedback/send/?", key, session,
                          R"({"subject":"","message":"m","file_encoded":"","file_name":"Log.zip"})")),
              kStatusWrongBody);
    EXPECT_FALSE(std::filesystem::exists(folder / "101.json"));
}

// Gems spent outside the store, from the shipped seed's master data and rules: a new
// account's 500 gems, the converter's price and yield per conversion of the day and
// its VIP limit, the refills' daily limits, and 800 for a player short of gems.
TEST_F(DevServerAccountsTest, GemSpendsFollowTheMasterDataAndTheDaysCounts)
{
    std::atomic<int64_t> now{1767225600 + 3600};
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    EXPECT_EQ(login["primary_currency"].GetInt(), 500);
    struct Case
    {
        const char* what;
        const char* path;
        const char* params;
        int status;
        const char* call;  // members checked, "name=value,..."
        int gems;          // the sync block's balance, -1 for none
    };
    const Case cases[] = {
        {"first conversion", "gem_converter/do", R"({"vip_level":0,"res_type":3})", 0, "dc=10,ca=1100,cl=3,cc=1", 490},
        {"second", "gem_converter/do", R"({"vip_level":0,"res_type":3})", 0, "dc=20,ca=1200,cc=2", 470},
        {"third", "gem_converter/do", R"({"vip_level":0,"res_type":3})", 0, "dc=30,ca=1300,cc=3", 440},
        // The limit is the account's rank's (0), whatever rank the request claims.
        {"past the VIP limit, a higher rank claimed", "gem_converter/do", R"({"vip_level":6,"res_type":3})",
         kStatusConversionLimit, "", -1},
        {"quest refill", "quest/recover_quest_energy_full", "", 0, "erc=1,erl=3,recovered_energy=30", 390},
        {"quest refill 2", "quest/recover_quest_energy_full", "", 0, "erc=2", 340},
        {"quest refill 3", "quest/recover_quest_energy_full", "", 0, "erc=3", 290},
        {"quest refill past the limit", "quest/recover_quest_energy_full", "", kStatusQuestRefillLimit, "", -1},
        // The account never fought: its energy is full, so nothing is filled, charged or counted.
        {"arena refill at full energy", "arena/reover_arena_energy_full", "", 0,
         "before_arena_energy=5,after_arena_energy=5,recovered_arena_energy=0,erc=0", 290},
        {"arena refill at full energy again", "arena/reover_arena_energy_full", "", 0, "erc=0", 290},
        {"elite tries", "quest/recover_elite_tries", R"({"refill_count":1})", 0, "", 270},
        {"item extension", "shop/purchase_items_extension", R"({"purchase_id":1})", 0, "purchase_id=1", 220},
        {"friend extension", "shop/purchase_friends_extension", R"({"purchase_id":1})", 0, "", 170},
        {"unit extension", "shop/purchase_inventory_extension", R"({"purchase_id":1})", 0, "", 120},
        {"item extension 2", "shop/purchase_items_extension", R"({"purchase_id":2})", 0, "purchase_id=2", 70},
        {"unit extension 2", "shop/purchase_inventory_extension", R"({"purchase_id":2})", 0, "", 20},
        {"short for an extension", "shop/purchase_items_extension", R"({"purchase_id":1})", kStatusNotEnoughGems, "", -1},
        {"short for a continue", "quest/retry_battle", "", kStatusNotEnoughGems, "", -1},
    };
    for (const Case& c : cases)
    {
        rapidjson::Document answer = Call(std::string("/base/") + c.path + "/?", key, session, c.params);
        ASSERT_EQ(Status(answer), c.status) << c.what;
        if (c.status != 0)
            continue;
        rapidjson::Document call = CallData(answer);
        ASSERT_TRUE(call.IsObject()) << c.what;
        std::string checks = c.call;
        for (size_t at = 0; at < checks.size();)
        {
            size_t end = checks.find(',', at);
            std::string pair = checks.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? checks.size() : end + 1;
            std::string name = pair.substr(0, pair.find('='));
            ASSERT_TRUE(call.HasMember(name.c_str())) << c.what << " " << name;
            EXPECT_EQ(call[name.c_str()].GetInt64(), std::stoll(pair.substr(pair.find('=') + 1))) << c.what << " " << name;
        }
        rapidjson::Document sync;
        sync.Parse(Rc4(kToken, Base64Decode(answer["sync_data"].GetString()).value_or("")).value_or("null").c_str());
        ASSERT_TRUE(sync.IsObject()) << c.what;
        EXPECT_EQ(sync["primary_currency"].GetInt(), c.gems) << c.what;
    }
    // The next UTC day counts again.
    now += 86400;
    ASSERT_TRUE(server->SetAccountFlags(key, R"({"other_device":false,"reset_data":0,"primary_currency":100})"));
    EXPECT_EQ(Status(Call("/base/quest/recover_quest_energy_full/?", key, session)), 0);
    ASSERT_TRUE(server->SetAccountFlags(key, R"({"other_device":false,"reset_data":0,"primary_currency":9})"));
    EXPECT_EQ(Status(Call("/base/gem_converter/do/?", key, session, R"({"vip_level":0,"res_type":3})")),
              kStatusNotEnoughGems);
    // Every continue of a lost battle is charged, with no daily limit, until the gems run short.
    ASSERT_TRUE(server->SetAccountFlags(key, R"({"other_device":false,"reset_data":0,"primary_currency":120})"));
    for (int gems : {70, 20})
    {
        rapidjson::Document answer = Call("/base/quest/retry_battle/?", key, session);
        ASSERT_EQ(Status(answer), 0);
        rapidjson::Document sync;
        sync.Parse(Rc4(kToken, Base64Decode(answer["sync_data"].GetString()).value_or("")).value_or("null").c_str());
        ASSERT_TRUE(sync.IsObject());
        EXPECT_EQ(sync["primary_currency"].GetInt(), gems);
    }
    EXPECT_EQ(Status(Call("/base/quest/retry_battle/?", key, session)), kStatusNotEnoughGems);
}

// Without an answer fixture the achievement list comes from the seed's master table:
// every achievement in progress with no count, each begun at the player's first list.
TEST_F(DevServerTest, TheAchievementListComesFromTheMasterTable)
{
    std::atomic<int64_t> now{1767225600};
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    auto list = [&](const std::string& player) {
        std::string body = Wrap(R"({"UB_DEFAULT":{"player_key":")" + player + "\"}}");
        return CallData(GameAnswer(PostGame("/base/achievement/main/?", body, Checksum(body, kSalt))));
    };
    rapidjson::Document first = list("p1");
    ASSERT_TRUE(first.IsObject() && first["achievement"].IsObject());
    EXPECT_EQ(first["achievement"].MemberCount(), 6u) << "the seed's six achievements";
    ASSERT_TRUE(first["achievement"].HasMember("3101"));
    const rapidjson::Value& entry = first["achievement"]["3101"];
    EXPECT_EQ(entry["st"].GetInt(), 1);
    EXPECT_EQ(entry["cc"].GetInt(), 0);
    EXPECT_EQ(entry["ts"].GetDouble(), 1767225600.0);
    now += 3600;
    EXPECT_EQ(list("p1")["achievement"]["3101"]["ts"].GetDouble(), 1767225600.0) << "kept for the player";
    EXPECT_EQ(list("p2")["achievement"]["3101"]["ts"].GetDouble(), 1767229200.0) << "each player's own";
}

// A claim of the seed's achievements: recorded for the player and answered with the
// player's list in which the claimed instance is "st" 3 from then on; a second claim
// of that instance (of any instance for a one-time achievement) is refused as already
// claimed, an unknown id, a negative count and malformed lists as such, with nothing
// recorded.
TEST_F(DevServerTest, AnAchievementClaimIsRecordedOnceAndListedAsClaimed)
{
    std::atomic<int64_t> now{1767225600};
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    auto post = [&](const std::string& path, const std::string& player, const std::string& params) {
        std::string body = Wrap(R"({"UB_DEFAULT":{"player_key":")" + player + "\"}" +
                                (params.empty() ? "" : ",\"UB_API_PARAMS\":" + params) + "}");
        return GameAnswer(PostGame(path, body, Checksum(body, kSalt)));
    };
    auto status = [](const rapidjson::Document& answer) { return answer["status_data"]["status_no"].GetInt(); };
    auto claim = [&](const std::string& player, const std::string& entries) {
        return post("/base/achievement/update/?", player, R"({"achievement":[)" + entries + "]}");
    };
    auto state = [&](const std::string& player, const char* id) {
        rapidjson::Document list = post("/base/achievement/main/?", player, "");
        return CallData(list)["achievement"][id]["st"].GetInt();
    };
    ASSERT_EQ(state("p1", "3103"), 1);
    ASSERT_EQ(state("p2", "3103"), 1);
    rapidjson::Document claimed = claim("p1", R"({"id":3103,"ts":1767225600,"cc":0})");
    ASSERT_EQ(status(claimed), 0);
    rapidjson::Document data = CallData(claimed);
    ASSERT_TRUE(data.IsObject() && data["achievement"].IsObject());
    EXPECT_EQ(data["achievement"]["3103"]["st"].GetInt(), 3);
    EXPECT_EQ(data["achievement"]["3101"]["st"].GetInt(), 1);
    EXPECT_EQ(state("p1", "3103"), 3);
    EXPECT_EQ(state("p2", "3103"), 1) << "another player's list is its own";
    EXPECT_EQ(status(claim("p1", R"({"id":3103,"ts":1767225600,"cc":0})")), 121);
    // A one-time achievement: once, whatever instance the game names.
    EXPECT_EQ(status(claim("p1", R"({"id":3101,"ts":1767225600,"cc":10})")), 0);
    EXPECT_EQ(status(claim("p1", R"({"id":3101,"ts":1767229200,"cc":10})")), 121);
    struct Case
    {
        const char* entries;
        int status;
    };
    const Case refused[] = {
        {R"({"id":9999,"ts":1,"cc":0})", 501},
        {R"({"id":3102,"ts":1,"cc":-1})", 16},
        {R"({"id":"3102","ts":1,"cc":0})", 16},
        {R"({"id":3102,"cc":0})", 16},
        {R"(3102)", 16},
        // The whole claim is refused: the good entry before the bad one is not kept.
        {R"({"id":3102,"ts":1,"cc":0},{"id":9999,"ts":1,"cc":0})", 501},
    };
    for (const Case& c : refused)
        EXPECT_EQ(status(claim("p2", c.entries)), c.status) << c.entries;
    EXPECT_EQ(status(post("/base/achievement/update/?", "p2", R"({"achievement":[]})")), 16);
    std::string many;
    for (size_t i = 0; i <= devserver::AchievementClaims::kMaxClaims; ++i)
        many += std::string(i ? "," : "") + R"({"id":3102,"ts":1,"cc":0})";
    EXPECT_EQ(status(claim("p2", many)), 16) << "more entries than a claim takes";
    EXPECT_EQ(state("p2", "3102"), 1);
}

// Summons from the shipped seed's gacha definitions for an account: the list's free
// windows from the player's first list, a draw charged in gems once per sequence
// number (the same number again: the same answer, no second charge), refusals for an
// unknown record, a closed free window, a skipped number and a short balance, and the
// tutorial's gem reward once.
TEST_F(DevServerAccountsTest, SummonsFollowTheGachaDefinitionsAndTheSequence)
{
    std::atomic<int64_t> now{1767225600};
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    rapidjson::Document list = CallData(Call("/base/gacha/main/?", key, session));
    ASSERT_TRUE(list.IsObject() && list["gacha_list"].IsObject());
    const rapidjson::Value& offers = list["gacha_list"];
    for (const char* id : {"17", "18", "19", "11", "13", "20", "21"})
        EXPECT_TRUE(offers.HasMember(id)) << id;
    EXPECT_EQ(offers["17"]["gc"].GetInt(), 1000);
    EXPECT_EQ(offers["18"]["ca"].GetInt(), 10);
    EXPECT_FALSE(offers["19"]["ef"].GetBool());
    EXPECT_EQ(offers["19"]["fsd"].GetDouble(), 1767225600.0 + 3600);
    EXPECT_TRUE(offers["20"]["ef"].GetBool());
    EXPECT_EQ(offers["20"]["fed"].GetDouble(), 1767225600.0 + 7200);

    auto summon = [&](int id, int seq) {
        return Call("/base/gacha/do_online/?", key, session,
                    R"({"gacha_type_id":)" + std::to_string(id) + R"(,"gacha_state":1,"gacha_seq":)" +
                        std::to_string(seq) + "}");
    };
    auto gems = [&](const rapidjson::Document& answer) {
        rapidjson::Document sync;
        sync.Parse(Rc4(kToken, Base64Decode(answer["sync_data"].GetString()).value_or("")).value_or("null").c_str());
        return sync.IsObject() ? sync["primary_currency"].GetInt() : -1;
    };
    EXPECT_EQ(Status(summon(99, 1)), kStatusUnknownGacha);
    EXPECT_EQ(Status(summon(19, 1)), kStatusFreeSummonClosed) << "the regular free window opens in an hour";
    rapidjson::Document first = summon(11, 1);
    ASSERT_EQ(Status(first), 0);
    EXPECT_EQ(gems(first), 400) << "500 less the premium single's 100";
    rapidjson::Document drawn = CallData(first);
    ASSERT_TRUE(drawn["gacha_items"].IsArray() && drawn["gacha_items"].Size() == 1);
    EXPECT_EQ(drawn["gacha_items"][0]["t"].GetInt(), 1);
    EXPECT_EQ(drawn["gacha_type"]["gi"].GetInt(), 2);
    rapidjson::Document again = summon(11, 1);
    ASSERT_EQ(Status(again), 0);
    EXPECT_EQ(gems(again), 400) << "charged once";
    EXPECT_EQ(CallData(again)["gacha_items"][0]["i"].GetInt(), drawn["gacha_items"][0]["i"].GetInt());
    EXPECT_EQ(Status(summon(11, 3)), kStatusBadSequence);
    EXPECT_EQ(Status(summon(13, 2)), kStatusNotEnoughGems) << "900 gems for ten are more than 400";
    now += 3600;
    rapidjson::Document free = summon(19, 2);
    ASSERT_EQ(Status(free), 0) << "the regular free window is open";
    EXPECT_EQ(gems(free), 400);
    EXPECT_EQ(Status(summon(21, 3)), kStatusVipTooLow) << "the epic summon asks VIP rank 6";
    ASSERT_TRUE(server->SetAccountFlags(key, R"({"vip_rank": 6})"));
    EXPECT_EQ(Status(summon(21, 3)), kStatusNotEnoughGems);
    EXPECT_EQ(Status(Call("/base/tutorial/offline_premium_curreny_reward/?", key, session)), 0);
    EXPECT_EQ(Status(Call("/base/tutorial/offline_premium_curreny_reward/?", key, session)), kStatusTutorialClaimed);
}

// The tutorial's party: a player's first summon answers the earth unit and the second
// the fire unit when their summons' pools hold them; a first summon whose pool lacks
// the unit draws from its pool.
TEST_F(DevServerAccountsTest, TheFirstTwoSummonsAnswerTheTutorialsEarthAndFireUnits)
{
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    auto account = [&] {
        rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
        return std::make_pair(std::string(login["player_key"].GetString()),
                              std::string(login["session_token"].GetString()));
    };
    auto first = [&](const std::pair<std::string, std::string>& who, int id, int seq) {
        rapidjson::Document answer =
            Call("/base/gacha/do_online/?", who.first, who.second,
                 R"({"gacha_type_id":)" + std::to_string(id) + R"(,"gacha_state":1,"gacha_seq":)" +
                     std::to_string(seq) + "}");
        if (Status(answer) != 0)
            return -1;
        rapidjson::Document drawn = CallData(answer);
        return drawn["gacha_items"].IsArray() && drawn["gacha_items"].Size() > 0
                   ? drawn["gacha_items"][0]["i"].GetInt()
                   : -1;
    };
    const auto player = account();
    EXPECT_EQ(first(player, 17, 1), 3913) << "the regular summon: the earth unit";
    EXPECT_EQ(first(player, 11, 2), 3915) << "the premium summon: the fire unit";
    const int third = first(player, 11, 3);
    EXPECT_TRUE(third == 3914 || third == 3915 || third == 3916) << third;
    // The premium pool has no earth unit: a first premium summon draws from its pool.
    const auto other = account();
    const int drawn = first(other, 11, 1);
    EXPECT_TRUE(drawn == 3914 || drawn == 3915 || drawn == 3916) << drawn;
}

// What a real game server refuses, through the game's request format: each refusal
// answers its status, grants nothing and leaves the account as it was.
TEST_F(DevServerAccountsTest, RefusalsGrantNothingAndLeaveTheAccountAsItWas)
{
    // The shipped seed with a shop pack of 100 gems, and the store's ledger of one
    // completed payment.
    const std::filesystem::path seed = dir / "seed";
    std::filesystem::copy(VANTA_DEVSERVER_SEEDS, seed, std::filesystem::copy_options::recursive);
    std::ofstream(seed / "masterdata" / "shop_pack.json") << R"({"data": {"7": {"da": 100, "pid": "gems100"}}, "key": "1"})";
    ledger = dir / "completed.jsonl";
    std::ofstream(ledger) << R"({"id":"1000000001","productId":"gems100","date":"2015-01-01 00:00:05 +0000"})" << "\n";
    answersDir = VANTA_DEVSERVER_ANSWERS;
    std::atomic<int64_t> now{1767225600};
    clock = [&now] { return now.load(); };
    StartSeeded(seed.string());
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    rapidjson::Document other = CallData(Call("/base/player/login/?", "", ""));
    const std::string otherKey = other["player_key"].GetString();

    // The account as the game sees it: gems, name, the free summon's state, friends.
    auto account = [&] {
        rapidjson::Document record = CallData(Call("/base/player/session/?", key, session));
        rapidjson::Document list = CallData(Call("/base/gacha/main/?", key, session));
        rapidjson::Document friends = CallData(Call("/base/friend/update/?", key, session, "{}"));
        std::string text = std::to_string(record["primary_currency"].GetInt()) + " " + record["name"].GetString() +
                           " free:" + (list["gacha_list"]["20"]["ef"].GetBool() ? "open" : "closed") + " friends:";
        for (const auto& f : friends["friend_info"].GetArray())
            text += std::string(f["player_key"].GetString()) + ",";
        return text;
    };
    auto summon = [](int id, int seq) {
        return R"({"gacha_type_id":)" + std::to_string(id) + R"(,"gacha_state":1,"gacha_seq":)" + std::to_string(seq) +
               "}";
    };
    auto topup = [](const std::string& transaction) {
        return R"({"payment_type":1,"pack_id":7,"currency_type":"USD","currency_paid":0,"transaction_id":")" +
               transaction + "\"}";
    };
    const std::string name = R"({"social_id":"gc:1","social_type":2,"name":")";
    ASSERT_EQ(Status(Call("/base/gacha/do_online/?", key, session, summon(20, 1))), 0) << "the day's free summon";
    ASSERT_EQ(Status(Call("/base/friend/update/?", key, session, R"({"add_friend_key":[")" + otherKey + "\"]}")), 0);
    struct Case
    {
        const char* what;
        const char* path;
        std::string params;
        int status;
    };
    const Case cases[] = {
        {"a second free summon in the window", "/base/gacha/do_online/?", summon(20, 2), kStatusFreeSummonClosed},
        {"the VIP summon below its rank", "/base/gacha/do_online/?", summon(21, 2), kStatusVipTooLow},
        {"an event's end without its start", "/base/event/end/?", R"({"event_id":1})", kStatusNoStartedBattle},
        {"the event's end again", "/base/event/end/?", R"({"event_id":1})", kStatusNoStartedBattle},
        {"an arena end without its start", "/base/arena/end_battle/?", R"({"win":1})", kStatusNoStartedBattle},
        {"the arena end again", "/base/arena/end_battle/?", R"({"win":1})", kStatusNoStartedBattle},
        {"a made-up transaction", "/base/shop/topup/?", topup("1000000999"), kStatusUnknownTransaction},
        {"a negative refill", "/base/quest/recover_elite_tries/?", R"({"refill_count":-5})", kStatusBadCount},
        {"a friend no account is", "/base/friend/update/?", R"({"add_friend_key":["pk-nobody"]})", kStatusUnknownFriend},
        {"a name of 10,000 characters", "/base/player/map_social/?", name + std::string(10000, 'n') + "\"}",
         kStatusWrongBody},
        {"a name with a NUL", "/base/player/map_social/?", name + "Ann\\u0000x\"}", kStatusWrongBody},
        {"a name with a line break", "/base/player/map_social/?", name + "Ann\\nx\"}", kStatusWrongBody},
    };
    const std::string before = account();
    EXPECT_EQ(before, "500 Player free:closed friends:" + otherKey + ",");
    for (const Case& c : cases)
    {
        rapidjson::Document answer = Call(c.path, key, session, c.params);
        EXPECT_EQ(Status(answer), c.status) << c.what;
        EXPECT_EQ(account(), before) << c.what;
    }

    // The store's completed payment is credited once (the pack's 100 gems and the 10 % bonus of
    // the VIP rank the purchase reaches); a started battle ends once.
    rapidjson::Document credited = Call("/base/shop/topup/?", key, session, topup("1000000001"));
    ASSERT_EQ(Status(credited), 0);
    EXPECT_EQ(CallData(credited)["topup_amount"].GetInt(), 110);
    rapidjson::Document again = Call("/base/shop/topup/?", key, session, topup("1000000001"));
    ASSERT_EQ(Status(again), 0);
    EXPECT_EQ(CallData(again)["topup_amount"].GetInt(), 0);
    EXPECT_EQ(account(), "610 Player free:closed friends:" + otherKey + ",");
    ASSERT_EQ(Status(Call("/base/arena/start_battle/?", key, session, R"({"opponent_key":")" + otherKey + "\"}")), 0);
    EXPECT_EQ(Status(Call("/base/arena/end_battle/?", key, session, R"({"win":1})")), 0);
    EXPECT_EQ(Status(Call("/base/arena/end_battle/?", key, session, R"({"win":1})")), kStatusNoStartedBattle);
    // The developer's switch starts a battle as the server's start would.
    ASSERT_TRUE(server->SetAccountFlags(key, R"({"started_battle": "event"})"));
    EXPECT_FALSE(server->SetAccountFlags(key, R"({"started_battle": "quest"})"));
    EXPECT_EQ(Status(Call("/base/event/end/?", key, session, R"({"event_id":1})")), 0);
    EXPECT_EQ(Status(Call("/base/event/end/?", key, session, R"({"event_id":1})")), kStatusNoStartedBattle);
    // The next window's free summon is the player's again.
    now += 86400;
    EXPECT_EQ(Status(Call("/base/gacha/do_online/?", key, session, summon(20, 2))), 0);
    // A plain name is taken.
    EXPECT_EQ(Status(Call("/base/player/map_social/?", key, session, name + "Ann\"}")), 0);
}

// An event battle's continue resumes only the battle this server started for the
// account and its event, not ended; its end credits the gems its answer grants and
// answers the balances they leave.
// The free window the list answers once its free summon is drawn is the next one, its start
// ahead: the game counts down to it and lets the paid summon through meanwhile.
class DevServerSpentFreeWindowTest : public DevServerAccountsTest
{
};

TEST_F(DevServerSpentFreeWindowTest, ADrawnFreeWindowIsAnsweredAsTheNextOne)
{
    std::atomic<int64_t> now{1767225600};
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    auto premiumFree = [&] {
        rapidjson::Document list = CallData(Call("/base/gacha/main/?", key, session));
        EXPECT_TRUE(list.IsObject() && list["gacha_list"].IsObject() && list["gacha_list"].HasMember("20"));
        rapidjson::Document out;
        if (list.IsObject() && list["gacha_list"].IsObject() && list["gacha_list"].HasMember("20"))
            out.CopyFrom(list["gacha_list"]["20"], out.GetAllocator());
        return out;
    };
    rapidjson::Document open = premiumFree();
    ASSERT_TRUE(open.IsObject());
    EXPECT_TRUE(open["ef"].GetBool());
    EXPECT_EQ(open["fsd"].GetDouble(), 1767225600.0);
    ASSERT_EQ(Status(Call("/base/gacha/do_online/?", key, session,
                          R"({"gacha_type_id":20,"gacha_state":1,"gacha_seq":1})")),
              0);
    now += 600;
    rapidjson::Document spent = premiumFree();
    ASSERT_TRUE(spent.IsObject());
    EXPECT_FALSE(spent["ef"].GetBool());
    EXPECT_EQ(spent["fsd"].GetDouble(), 1767225600.0 + 86400) << "the next day's window";
    EXPECT_EQ(spent["fed"].GetDouble(), 1767225600.0 + 86400 + 7200);
    EXPECT_GT(spent["fsd"].GetDouble(), static_cast<double>(now.load()));
    // The paid single summon goes through meanwhile, and the next window opens its free one.
    EXPECT_EQ(Status(Call("/base/gacha/do_online/?", key, session,
                          R"({"gacha_type_id":11,"gacha_state":1,"gacha_seq":2})")),
              0);
    now = 1767225600 + 86400 + 60;
    rapidjson::Document next = premiumFree();
    ASSERT_TRUE(next.IsObject());
    EXPECT_TRUE(next["ef"].GetBool());
    EXPECT_EQ(next["fsd"].GetDouble(), 1767225600.0 + 86400);
}

class DevServerEventBattlesTest : public DevServerAccountsTest
{
};

TEST_F(DevServerEventBattlesTest, AContinueNeedsTheStartedBattleAndTheEndCreditsItsGems)
{
    const std::filesystem::path seed = dir / "seed";
    std::filesystem::copy(VANTA_DEVSERVER_SEEDS, seed, std::filesystem::copy_options::recursive);
    answersDir = VANTA_DEVSERVER_ANSWERS;
    std::atomic<int64_t> now{1767225600};
    clock = [&now] { return now.load(); };
    StartSeeded(seed.string());
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    auto gems = [&] { return CallData(Call("/base/player/session/?", key, session))["primary_currency"].GetInt(); };
    const std::string start = R"({"event_id":12,"location_id":40001})";
    const std::string resume = R"({"event_type":"3","event_mission_id":"40001"})";
    const int before = gems();

    // No battle started: neither continue nor end, whatever the event.
    struct Case
    {
        const char* what;
        const char* path;
        std::string params;
    };
    const Case none[] = {
        {"a continue of no battle", "/base/event/continue/?", resume},
        {"a continue of an event that does not exist", "/base/event/continue/?", R"({"event_id":99999,"event_mission_id":"99999"})"},
        {"an end of no battle", "/base/event/end/?", R"({"event_id":12})"},
    };
    for (const Case& c : none)
        EXPECT_EQ(Status(Call(c.path, key, session, c.params)), kStatusNoStartedBattle) << c.what;
    EXPECT_EQ(gems(), before);

    // A started battle continues, but not as another event's or location's.
    ASSERT_EQ(Status(Call("/base/event/start/?", key, session, start)), 0);
    EXPECT_EQ(Status(Call("/base/event/continue/?", key, session, R"({"event_id":99999})")), kStatusNoStartedBattle);
    EXPECT_EQ(Status(Call("/base/event/continue/?", key, session, R"({"event_mission_id":"40002"})")),
              kStatusNoStartedBattle);
    EXPECT_EQ(Status(Call("/base/event/continue/?", key, session, resume)), 0);
    // Its end answers the rewards and credits their gems (5 of its own, 2 of its
    // level), once; the balances come with the answer.
    rapidjson::Document end = Call("/base/event/end/?", key, session, R"({"event_mission_id":40001,"stars":3})");
    ASSERT_EQ(Status(end), 0);
    rapidjson::Document rewards = CallData(end);
    ASSERT_TRUE(rewards.IsObject() && rewards.HasMember("zone_rewards"));
    EXPECT_EQ(rewards["zone_rewards"]["gold"].GetInt(), 300);
    EXPECT_EQ(rewards["level_rewards"]["gold"].GetInt(), 100);
    ASSERT_TRUE(end.HasMember("sync_data") && end["sync_data"].IsString());
    rapidjson::Document sync;
    sync.Parse(Rc4(kToken, Base64Decode(end["sync_data"].GetString()).value_or("")).value_or("null").c_str());
    ASSERT_TRUE(sync.IsObject() && sync.HasMember("primary_currency"));
    EXPECT_EQ(sync["primary_currency"].GetInt(), before + 7);
    EXPECT_EQ(gems(), before + 7);
    EXPECT_EQ(Status(Call("/base/event/end/?", key, session, R"({"event_id":12})")), kStatusNoStartedBattle);
    EXPECT_EQ(Status(Call("/base/event/continue/?", key, session, resume)), kStatusNoStartedBattle) << "ended";

    // The event's three tries spent: the fourth start is refused, and nothing continues.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(Status(Call("/base/event/start/?", key, session, start)), 0);
        ASSERT_EQ(Status(Call("/base/event/end/?", key, session, R"({"event_id":12})")), 0);
    }
    EXPECT_EQ(Status(Call("/base/event/start/?", key, session, start)), kStatusEventRetryLimit);
    EXPECT_EQ(Status(Call("/base/event/continue/?", key, session, resume)), kStatusNoStartedBattle);
    EXPECT_EQ(Status(Call("/base/event/end/?", key, session, R"({"event_id":12})")), kStatusNoStartedBattle);
    EXPECT_EQ(gems(), before + 21);
}

// Under a loop of 10,000 requests the request record and the uploads stay within the
// bounds the options give: the record rotates keeping the newest, uploads need an
// account's session and are refused past each account's and the total bound.
TEST_F(DevServerAccountsTest, TheRecordAndTheUploadsStayWithinTheirBounds)
{
    recordMaxBytes = 256u << 10;
    uploadAccountBytes = 64u << 10;
    uploadTotalBytes = 96u << 10;
    Start();
    std::vector<std::pair<std::string, std::string>> players;
    for (int i = 0; i < 2; ++i)
    {
        rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
        players.emplace_back(login["player_key"].GetString(), login["session_token"].GetString());
    }
    auto upload = [&](const std::string& key, const std::string& session, const std::string& file) {
        httplib::MultipartFormDataItems items = {{"player_key", key, "", ""},
                                                 {"session_token", session, "", ""},
                                                 {file, std::string(1024, 'z'), file, "application/zip"}};
        auto r = client->Post("/upload/", items);
        return r ? r->status : -1;
    };
    EXPECT_EQ(upload(players[0].first, "wrong", "a.zip"), 403);
    EXPECT_EQ(upload("", "", "a.zip"), 403);
    int counts[3] = {};  // 200, 413, other
    for (int i = 0; i < 10000; ++i)
    {
        const auto& [key, session] = players[i % 2];
        if (i % 4 < 2)
        {
            ASSERT_EQ(Status(Call("/base/player/session/?", key, session)), 0) << i;
            continue;
        }
        // The first half's uploads are the first account's, the second half's the other's.
        const auto& uploader = players[i < 5000 ? 0 : 1];
        const int status = upload(uploader.first, uploader.second, "log-" + std::to_string(i) + ".zip");
        ++counts[status == 200 ? 0 : status == 413 ? 1 : 2];
    }
    EXPECT_EQ(counts[2], 0);
    EXPECT_EQ(counts[0], 96) << "the first account's 64 files to its bound, then the other's 32 to the total";
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "state" / "uploads"))
        if (entry.is_regular_file())
            total += entry.file_size();
    EXPECT_LE(total, uploadTotalBytes);
    for (const auto& [key, session] : players)
    {
        uintmax_t mine = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "state" / "uploads" / key))
            mine += entry.file_size();
        EXPECT_LE(mine, uploadAccountBytes) << key;
    }
    // Replacing a kept file with one of its size is taken.
    EXPECT_EQ(upload(players[0].first, players[0].second, "log-2.zip"), 200);
    EXPECT_EQ(upload(players[0].first, players[0].second, "new.zip"), 413);

    for (const char* file : {"requests.jsonl", "requests.1.jsonl"})
        EXPECT_LE(std::filesystem::file_size(dir / "state" / file), recordMaxBytes) << file;
    std::vector<std::string> lines = RecordLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"path\":\"/upload/\""), std::string::npos) << lines.back();
    EXPECT_EQ(lines.back().find(players[0].second), std::string::npos) << "the session token is masked";
}

// The gem listing: the seed's packs with the promotion of a pack not yet bought, the
// month's spending of this account's credited purchases, and a date of birth kept
// only when it names a day.
TEST_F(DevServerAccountsTest, TheGemListingCarriesTheMonthsSpendingAndKeepsARealBirthDate)
{
    ledger = dir / "completed.jsonl";
    std::ofstream(ledger) << R"({"id":"1000000001","productId":"com.morva.gems.medium","date":"2027-01-01 00:00:05 +0000"})"
                          << "\n"
                          << R"({"id":"1000000002","productId":"com.morva.gems.small","date":"2027-01-01 00:00:06 +0000"})"
                          << "\n"
                          << R"({"id":"1000000003","productId":"com.morva.gems.none","date":"2027-01-01 00:00:07 +0000"})"
                          << "\n";
    std::atomic<int64_t> now{1798761600}; // 2027-01-01
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    auto listing = [&](const std::string& params, int* status = nullptr) {
        rapidjson::Document answer = Call("/base/shop/diamond/?", key, session, params);
        if (status)
            *status = Status(answer);
        return CallData(answer);
    };
    rapidjson::Document first = listing(R"({"payment_type":1})");
    ASSERT_TRUE(first["packs"].IsArray());
    ASSERT_EQ(first["packs"].Size(), 3u);
    EXPECT_STREQ(first["packs"][1]["pid"].GetString(), "com.morva.gems.medium");
    EXPECT_EQ(first["first_time_promos"].MemberCount(), 1u);
    EXPECT_EQ(first["total_spend_cur_month"].GetDouble(), 0.0);

    auto topup = [&](const char* transaction, int pack) {
        return Call("/base/shop/topup/?", key, session,
                    R"({"payment_type":1,"pack_id":)" + std::to_string(pack) +
                        R"(,"currency_type":"USD","currency_paid":1,"eligible_first_time_promo":1,"transaction_id":")" +
                        transaction + "\"}");
    };
    rapidjson::Document promoted = topup("1000000001", 102);
    ASSERT_EQ(Status(promoted), 0);
    EXPECT_EQ(CallData(promoted)["topup_amount"].GetInt(), 1020)
        << "the first purchase under the promotion: 600 + 300 bonus + 120 of VIP rank 2's 20 %";
    EXPECT_EQ(Status(topup("1000000001", 102)), 0);
    EXPECT_EQ(CallData(topup("1000000001", 102))["topup_amount"].GetInt(), 0) << "the same transaction again";
    EXPECT_EQ(CallData(topup("1000000002", 101))["topup_amount"].GetInt(), 360) << "300 + 20 % of VIP rank 2";
    rapidjson::Document after = listing(R"({"payment_type":1})");
    EXPECT_NEAR(after["total_spend_cur_month"].GetDouble(), 14.98, 1e-9);
    EXPECT_EQ(after["first_time_promos"].MemberCount(), 0u) << "the promotion ends with its pack's purchase";
    now += 31 * 86400; // February
    EXPECT_EQ(listing(R"({"payment_type":1})")["total_spend_cur_month"].GetDouble(), 0.0);

    for (const char* bad : {"1990-13-01", "1990-04-31", "1990-4-7", "1990-05-07x", "1900-02-29"})
    {
        int status = -1;
        listing(std::string(R"({"payment_type":1,"country":"JA","dob":")") + bad + "\"}", &status);
        EXPECT_EQ(status, devserver::kStatusBadBirthDate) << bad;
    }
    auto session_record = [&] { return CallData(Call("/base/player/session/?", key, session)); };
    EXPECT_EQ(session_record()["age"].GetInt(), 0) << "no date of birth is kept";
    int status = -1;
    listing(R"({"payment_type":1,"country":"JA","dob":"2000-02-29"})", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(session_record()["age"].GetInt(), 27) << "the login answer carries the age of the kept date";

    // A completed payment for a pack the listing does not hold credits nothing.
    const int64_t gems = session_record()["primary_currency"].GetInt64();
    EXPECT_EQ(Status(topup("1000000003", 999)), devserver::kStatusUnknownPack);
    EXPECT_EQ(session_record()["primary_currency"].GetInt64(), gems);
    EXPECT_NEAR(listing(R"({"payment_type":1})")["total_spend_cur_month"].GetDouble(), 0.0, 1e-9);
}

// The shops' listings are the account's: a purchase is refused for an entry the listing does not
// hold or holds bought, for a price above the account's gems or arena coins and, in the arena, for
// another slot than the entry's; a refusal leaves the balances and the listing as they were.
TEST_F(DevServerAccountsTest, TheShopsKeepEachAccountsListingAndRefuseWhatItCannotPay)
{
    std::atomic<int64_t> now{1798761600 + 3600}; // 2027-01-01 01:00
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    auto call = [&](const char* path, const std::string& params) { return Call(path, key, session, params); };
    auto balances = [](const rapidjson::Document& answer) {
        rapidjson::Document sync;
        if (answer.IsObject() && answer.HasMember("sync_data"))
            sync.Parse(Rc4(kToken, Base64Decode(answer["sync_data"].GetString()).value_or("")).value_or("null").c_str());
        return sync.IsObject() && sync.HasMember("arena_coin")
                   ? std::make_pair(sync["primary_currency"].GetInt64(), sync["arena_coin"].GetInt64())
                   : std::make_pair(int64_t{-1}, int64_t{-1});
    };
    auto id = [](int64_t value) { return R"({"shop_data_id":)" + std::to_string(value) + "}"; };

    rapidjson::Document merchant = call("/base/shop_peddler/main/?", R"({"shop_type":3})");
    ASSERT_EQ(Status(merchant), 0);
    rapidjson::Document listing = CallData(merchant);
    ASSERT_TRUE(listing.IsObject() && listing.HasMember("its"));
    ASSERT_EQ(listing["its"].Size(), 4u);
    EXPECT_EQ(listing["et"].GetDouble(), 1798761600.0 + 86400) << "the next daily replenish";
    const auto start = balances(merchant);
    EXPECT_EQ(start, std::make_pair(int64_t{500}, int64_t{500})) << "a new account's gems and arena coins";
    const int64_t goldPriced = listing["its"][1]["_id"].GetInt64(), gemPriced = listing["its"][3]["_id"].GetInt64();

    rapidjson::Document bought = call("/base/shop_peddler/buy/?", id(goldPriced));
    ASSERT_EQ(Status(bought), 0);
    EXPECT_EQ(CallData(bought)["ap"].GetInt(), 1);
    EXPECT_EQ(balances(bought), start) << "gold is the device's";
    rapidjson::Document paid = call("/base/shop_peddler/buy/?", id(gemPriced));
    ASSERT_EQ(Status(paid), 0);
    EXPECT_EQ(balances(paid).first, 450) << "gems are charged on the server";
    rapidjson::Document again = CallData(call("/base/shop_peddler/main/?", R"({"shop_type":3})"));
    EXPECT_EQ(again["its"][1]["ap"].GetInt(), 1);
    EXPECT_EQ(again["hb"].GetInt(), 1);

    // Refreshes at 20 gems spend the 450 down to 10; each is a new listing.
    for (int i = 1; i <= 22; ++i)
    {
        rapidjson::Document answer = call("/base/shop_peddler/refresh/?", "{}");
        ASSERT_EQ(Status(answer), 0) << i;
        rapidjson::Document refreshed = CallData(answer);
        EXPECT_EQ(refreshed["rn"].GetInt(), i);
        EXPECT_EQ(refreshed["replenish_cost"].GetInt(), 20);
        EXPECT_EQ(refreshed["its"][3]["ap"].GetInt(), 0);
    }
    const int64_t left = 450 - 22 * 20;
    struct Refusal
    {
        const char* what;
        const char* path;
        std::string params;
        int status;
    } refusals[] = {
        {"an unknown id", "/base/shop_peddler/buy/?", id(3999), devserver::kStatusNoSuchGoods},
        {"a negative id", "/base/shop_peddler/buy/?", id(-3001), devserver::kStatusNoSuchGoods},
        {"a shop not shown", "/base/shop_peddler/buy/?", id(4001), devserver::kStatusNoSuchGoods},
        {"a gem price above the gems", "/base/shop_peddler/buy/?", id(gemPriced), devserver::kStatusNotEnoughGems},
        {"a refresh above the gems", "/base/shop_peddler/refresh/?", "{}", devserver::kStatusNotEnoughGems},
    };
    for (const Refusal& r : refusals)
    {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Status(call(r.path, r.params)), r.status);
    }
    EXPECT_EQ(Status(call("/base/shop_peddler/buy/?", id(goldPriced))), 0);
    EXPECT_EQ(Status(call("/base/shop_peddler/buy/?", id(goldPriced))), devserver::kStatusNoSuchGoods) << "twice";
    EXPECT_EQ(balances(call("/base/shop_peddler/main/?", R"({"shop_type":3})")).first, left);

    // The arena shop: the slot is the entry's place from 1; coins are charged and carried.
    rapidjson::Document arenaAnswer = call("/base/arena/shop_main/?", "{}");
    ASSERT_EQ(Status(arenaAnswer), 0);
    rapidjson::Document arena = CallData(arenaAnswer);
    const rapidjson::Value& items = arena["item_list"];
    ASSERT_EQ(items.Size(), 6u);
    EXPECT_EQ(arena["replenish_cost"].GetInt(), 50);
    const int64_t unit = items[3]["_id"].GetInt64(), goldPack = items[0]["_id"].GetInt64();
    auto buy = [&](int64_t entry, int slot) {
        return call("/base/arena/shop_purchase/?",
                    R"({"shop_data_id":)" + std::to_string(entry) + R"(,"shop_slot_id":)" + std::to_string(slot) + "}");
    };
    EXPECT_EQ(Status(buy(goldPack, 2)), devserver::kStatusWrongSlot);
    rapidjson::Document coins = buy(unit, 4);
    ASSERT_EQ(Status(coins), 0);
    EXPECT_EQ(balances(coins), std::make_pair(left, int64_t{50}));
    EXPECT_EQ(Status(buy(unit, 4)), devserver::kStatusNoSuchGoods) << "bought";
    EXPECT_EQ(Status(buy(goldPack, 1)), devserver::kStatusNotEnoughArenaCoins) << "100 coins for 50";
    rapidjson::Document replenished = call("/base/arena/shop_replenish/?", "{}");
    ASSERT_EQ(Status(replenished), 0);
    EXPECT_EQ(balances(replenished).second, 0);
    EXPECT_EQ(CallData(replenished)["item_list"][3]["ap"].GetInt(), 0) << "a new listing";
    EXPECT_EQ(Status(call("/base/arena/shop_replenish/?", "{}")), devserver::kStatusNotEnoughArenaCoins);
    EXPECT_EQ(balances(call("/base/arena/shop_main/?", "{}")), std::make_pair(left, int64_t{0}));

    // A day later the merchant's listing is replenished.
    now += 86400;
    EXPECT_EQ(CallData(call("/base/shop_peddler/main/?", R"({"shop_type":3})"))["its"][1]["ap"].GetInt(), 0);
}

// The game takes a sync block's balances for its own, so every block carries the account's
// arena coins: coins spent in the arena shop stay spent, and nothing else resets them.
TEST_F(DevServerAccountsTest, EverySyncBlockCarriesTheAccountsArenaCoins)
{
    ledger = dir / "completed.jsonl";
    std::ofstream(ledger) << R"({"id":"1000000001","productId":"com.morva.gems.medium","date":"2027-01-01 00:00:05 +0000"})"
                          << "\n";
    std::atomic<int64_t> now{1798761600 + 3600}; // 2027-01-01 01:00
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(login.IsObject());
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    auto coins = [](const rapidjson::Document& answer) {
        rapidjson::Document sync;
        if (answer.IsObject() && answer.HasMember("sync_data") && answer["sync_data"].IsString())
            sync.Parse(Rc4(kToken, Base64Decode(answer["sync_data"].GetString()).value_or("")).value_or("null").c_str());
        return sync.IsObject() && sync.HasMember("arena_coin") ? sync["arena_coin"].GetInt64() : int64_t{-1};
    };
    EXPECT_EQ(coins(Call("/base/player/session/?", key, session)), devserver::kStartingArenaCoins);
    rapidjson::Document arena = CallData(Call("/base/arena/shop_main/?", key, session));
    ASSERT_TRUE(arena.IsObject() && arena["item_list"].IsArray() && arena["item_list"].Size() > 3);
    const int64_t unit = arena["item_list"][3]["_id"].GetInt64();
    rapidjson::Document bought = Call("/base/arena/shop_purchase/?", key, session,
                                      R"({"shop_data_id":)" + std::to_string(unit) + R"(,"shop_slot_id":4})");
    ASSERT_EQ(Status(bought), 0);
    const int64_t left = coins(bought);
    ASSERT_EQ(left, 50);

    struct Spend
    {
        const char* what;
        const char* path;
        std::string params;
    };
    const Spend spends[] = {
        {"a gem purchase", "/base/shop/topup/?",
         R"({"payment_type":1,"pack_id":102,"currency_type":"USD","currency_paid":1,"eligible_first_time_promo":0,)"
         R"("transaction_id":"1000000001"})"},
        {"a conversion", "/base/gem_converter/do/?", R"({"vip_level":0,"res_type":3})"},
        {"a refill", "/base/quest/recover_quest_energy_full/?", ""},
        {"a summon", "/base/gacha/do_online/?", R"({"gacha_type_id":11,"gacha_state":1,"gacha_seq":1})"},
        {"the tutorial's gems", "/base/tutorial/offline_premium_curreny_reward/?", ""},
        {"a new session", "/base/player/session/?", ""},
    };
    for (const Spend& s : spends)
    {
        rapidjson::Document answer = Call(s.path, key, session, s.params);
        ASSERT_EQ(Status(answer), 0) << s.what;
        EXPECT_EQ(coins(answer), left) << s.what;
    }
}

// The arena answers from each account's state: energy comes back one point per
// 1800 s up to 5, a battle starts only against a listed opponent and with energy,
// its end moves the points (and the league) of both sides once, and every refusal
// leaves the state as it was.
TEST_F(DevServerAccountsTest, ArenaBattlesMoveEachAccountsState)
{
    answersDir = VANTA_DEVSERVER_ANSWERS;
    std::atomic<int64_t> now{1767225600 + 3600};
    clock = [&now] { return now.load(); };
    // The shipped seed gives an account the gems of a paid refill.
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    auto login = [&] {
        rapidjson::Document d = CallData(Call("/base/player/login/?", "", ""));
        return std::pair<std::string, std::string>(d["player_key"].GetString(), d["session_token"].GetString());
    };
    const auto [key, session] = login();
    const auto [otherKey, otherSession] = login();
    const std::string squad =
        R"({"formation_arena":{"current_formation":[0,0,0,0,0,0],"current_formation_units":[],"leader_id":0}})";
    auto main = [&](const std::string& k, const std::string& s) { return CallData(Call("/base/arena/main/?", k, s, squad)); };
    auto state = [&](const rapidjson::Document& m) {
        return std::to_string(m["arena_point"].GetInt()) + " e" +
               std::to_string(m["arena_energy"]["current_arena_energy"].GetInt()) + " " +
               m["arena_ranking_name"].GetString();
    };
    auto opponents = [](const rapidjson::Document& m) {
        std::string keys;
        for (const auto& o : m["matching_list"].GetArray())
            keys += std::string(o["player_key"].GetString()) + ",";
        return keys;
    };
    auto start = [&](const std::string& opponent) {
        return Call("/base/arena/start_battle/?", key, session, R"({"opponent_key":")" + opponent + "\"}");
    };
    auto end = [&](int result) {
        return Call("/base/arena/end_battle/?", key, session, R"({"arena_result":)" + std::to_string(result) + "}");
    };

    rapidjson::Document first = main(key, session);
    ASSERT_TRUE(first.IsObject());
    EXPECT_EQ(state(first), "0 e5 Bronze");
    EXPECT_EQ(first["arena_point_max"].GetInt(), 999);
    EXPECT_EQ(first["arena_energy"]["remaining_seconds"].GetInt(), 0);
    EXPECT_EQ(first["season_detail"]["seconds_end"].GetInt(), kArenaSeasonSeconds - (now % kArenaSeasonSeconds));
    EXPECT_EQ(first["daily_detail"]["seconds_end"].GetInt(), 86400 - 3600);
    EXPECT_FALSE(first.HasMember("current_battle")) << "no battle started";
    // The other account is listed before the fixture's opponent, never the player.
    EXPECT_EQ(opponents(first), otherKey + ",pk-rook,");
    main(otherKey, otherSession);

    // Refusals: an opponent off the list, the player itself, an end without a start.
    for (const std::string& wrong : {std::string("pk-nobody"), key, std::string()})
        EXPECT_EQ(Status(start(wrong)), kStatusUnknownOpponent) << wrong;
    EXPECT_EQ(Status(end(1)), kStatusNoStartedBattle);
    EXPECT_EQ(state(main(key, session)), "0 e5 Bronze");

    // A won battle against the other account: energy 5 → 4, points up, the other's down.
    rapidjson::Document started = start(otherKey);
    ASSERT_EQ(Status(started), 0);
    rapidjson::Document detail = CallData(started);
    EXPECT_EQ(std::string(detail["opponent_key"].GetString()), otherKey);
    EXPECT_TRUE(detail["opponent_formation"]["current_formation"].IsArray());
    EXPECT_TRUE(main(key, session)["current_battle"]["is_current_battle_expried"].IsFalse()) << "in progress";
    rapidjson::Document won = CallData(end(1));
    ASSERT_TRUE(won.IsObject());
    EXPECT_EQ(won["arena_point_gain"].GetInt(), 20);
    EXPECT_EQ(won["arena_point"].GetInt(), 20);
    EXPECT_EQ(won["league_rank_gain"].GetInt(), 0);
    EXPECT_EQ(Status(end(1)), kStatusNoStartedBattle) << "ends once";
    rapidjson::Document after = main(key, session);
    EXPECT_EQ(state(after), "20 e4 Bronze") << "answered from the state, not the fixture";
    EXPECT_EQ(after["arena_energy"]["remaining_seconds"].GetInt(), 1800);
    EXPECT_FALSE(after.HasMember("current_battle"));
    EXPECT_EQ(after["attack_win"].GetInt(), 1);
    EXPECT_EQ(state(main(otherKey, otherSession)), "0 e5 Bronze") << "a defender's points stay at 0 or more";

    // A lost battle takes the opponent's loss points, never below 0.
    ASSERT_EQ(Status(start("pk-rook")), 0);
    rapidjson::Document lost = CallData(end(2));
    EXPECT_EQ(lost["arena_point_gain"].GetInt(), -8) << "Rook's 120 points give the least loss";
    EXPECT_EQ(lost["arena_point"].GetInt(), 12);

    // Out of energy: refused with nothing taken; a point back 1800 s later.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(Status(start("pk-rook")), 0);
        ASSERT_EQ(Status(end(0)), 0) << "a draw moves nothing";
    }
    EXPECT_EQ(state(main(key, session)), "12 e0 Bronze");
    EXPECT_EQ(Status(start("pk-rook")), kStatusNoArenaEnergy);
    EXPECT_EQ(Status(end(1)), kStatusNoStartedBattle);
    EXPECT_EQ(state(main(key, session)), "12 e0 Bronze");
    now += 1799;
    EXPECT_EQ(main(key, session)["arena_energy"]["remaining_seconds"].GetInt(), 1);
    now += 1;
    EXPECT_EQ(state(main(key, session)), "12 e1 Bronze");
    now += 5 * 1800;
    EXPECT_EQ(state(main(key, session)), "12 e5 Bronze") << "never above 5";
    // A battle ended after its time pays nothing, whether or not a main answer said so.
    ASSERT_EQ(Status(start("pk-rook")), 0);
    now += 600;
    EXPECT_EQ(Status(end(1)), kStatusNoStartedBattle) << "expired";
    EXPECT_EQ(state(main(key, session)), "12 e4 Bronze");
    now += 1800;
    ASSERT_EQ(Status(start("pk-rook")), 0);
    now += 600;
    EXPECT_TRUE(main(key, session)["current_battle"]["is_current_battle_expried"].IsTrue());
    EXPECT_EQ(Status(end(1)), kStatusNoStartedBattle) << "expired and told";
    EXPECT_EQ(state(main(key, session)), "12 e4 Bronze");
    now += 1800;
    // A paid refill fills the energy the main answer reports, and answers the energy
    // held before (two spent, one back since) and after.
    ASSERT_EQ(Status(start("pk-rook")), 0);
    ASSERT_EQ(Status(end(0)), 0);
    ASSERT_EQ(Status(start("pk-rook")), 0);
    ASSERT_EQ(Status(end(0)), 0);
    EXPECT_EQ(state(main(key, session)), "12 e3 Bronze");
    now += 1800;
    rapidjson::Document filled = CallData(Call("/base/arena/reover_arena_energy_full/?", key, session));
    ASSERT_TRUE(filled.IsObject());
    EXPECT_EQ(filled["before_arena_energy"].GetInt(), 4);
    EXPECT_EQ(filled["after_arena_energy"].GetInt(), 5);
    EXPECT_EQ(filled["recovered_arena_energy"].GetInt(), 1);
    EXPECT_EQ(state(main(key, session)), "12 e5 Bronze");
}

// A paid refill charges the gems and fills the energy together: a refused refill
// (too few gems, the day's refills used) leaves both as they were. The arena
// formation is kept in the state database (it outlasts the server), and the seeded
// opponent carries a squad that can be fought.
TEST_F(DevServerAccountsTest, ArenaRefillsChargeAndFillTogetherAndFormationsOutlastTheServer)
{
    answersDir = VANTA_DEVSERVER_ANSWERS;
    std::atomic<int64_t> now{1767225600 + 3600};
    clock = [&now] { return now.load(); };
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    const std::string key = login["player_key"].GetString(), session = login["session_token"].GetString();
    const std::string squad =
        R"({"formation_arena":{"current_formation":[7,0,0,0,0,0],"current_formation_units":[],"leader_id":7}})";
    auto energy = [&] {
        return CallData(Call("/base/arena/main/?", key, session))["arena_energy"]["current_arena_energy"].GetInt();
    };
    auto refill = [&] { return Status(Call("/base/arena/reover_arena_energy_full/?", key, session)); };
    auto fight = [&] {
        ASSERT_EQ(Status(Call("/base/arena/start_battle/?", key, session, R"({"opponent_key":"pk-rook"})")), 0);
        ASSERT_EQ(Status(Call("/base/arena/end_battle/?", key, session, R"({"arena_result":0})")), 0);
    };
    rapidjson::Document first = CallData(Call("/base/arena/main/?", key, session, squad));
    ASSERT_TRUE(first.IsObject());
    const rapidjson::Value& rook = first["matching_list"][first["matching_list"].Size() - 1];
    ASSERT_STREQ(rook["player_key"].GetString(), "pk-rook");
    int units = 0;
    for (const auto& u : rook["opponent_formation"]["current_formation_units"].GetArray())
        units += u.IsObject() && u.HasMember("unit_id");
    EXPECT_EQ(units, 3) << "a squad the fight check accepts";

    // Full energy: answered without a charge, and the day's count stays for the three below.
    EXPECT_EQ(refill(), 0);
    EXPECT_EQ(energy(), 5);
    // Too few gems: refused, nothing charged, the energy as it was.
    ASSERT_TRUE(server->SetAccountFlags(key, R"({"primary_currency":10})"));
    fight();
    EXPECT_EQ(energy(), 4);
    EXPECT_EQ(refill(), kStatusNotEnoughGems);
    EXPECT_EQ(energy(), 4);
    // With gems: charged and filled; after the day's three refills a fourth is refused.
    ASSERT_TRUE(server->SetAccountFlags(key, R"({"primary_currency":1000})"));
    for (int i = 0; i < 3; ++i)
    {
        fight();
        ASSERT_EQ(refill(), 0) << i;
        EXPECT_EQ(energy(), 5) << i;
    }
    fight();
    EXPECT_EQ(refill(), kStatusArenaRefillLimit);
    EXPECT_EQ(energy(), 4);

    // The formation sent with the main call outlasts the server.
    server->Stop();
    server.reset();
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    rapidjson::Document kept = CallData(Call("/base/arena/update_formation/?", key, session));
    ASSERT_TRUE(kept.IsObject() && kept.HasMember("formation_arena"));
    EXPECT_EQ(kept["formation_arena"]["leader_id"].GetInt(), 7);
}

// The name and level the game shows come with its player information at each sign-in:
// the rankings name the player by them; a name or level that does not fit keeps the one
// held.
TEST_F(DevServerAccountsTest, TheSignInKeepsTheGamesPlayerNameForTheRankings)
{
    Start();
    rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
    const std::string key = login["player_key"].GetString();
    const std::string session = login["session_token"].GetString();
    ASSERT_EQ(Status(Call("/base/arena/main/?", key, session)), 0);
    auto own = [&] {
        rapidjson::Document overall = CallData(Call("/base/arena/get_arena_overall_ranking/?", key, session, "{}"));
        return std::string(overall["around_player_ranking"][0]["name"].GetString()) + "|" +
               overall["top100"][0]["name"].GetString();
    };
    EXPECT_EQ(own(), "Player|Player") << "a new account's name";
    // The level under the name, in both lists.
    auto level = [&] {
        rapidjson::Document overall = CallData(Call("/base/arena/get_arena_overall_ranking/?", key, session, "{}"));
        return std::to_string(overall["around_player_ranking"][0]["level"].GetInt64()) + "|" +
               std::to_string(overall["top100"][0]["level"].GetInt64());
    };
    EXPECT_EQ(level(), "1|1") << "a new account's level";
    const struct
    {
        const char* info;
        const char* shown;
        const char* level;
    } cases[] = {
        {R"({"level":10,"name":"morva-Ziride"})", "morva-Ziride|morva-Ziride", "10|10"},
        {R"({"level":10})", "morva-Ziride|morva-Ziride", "10|10"},
        {R"({"name":""})", "morva-Ziride|morva-Ziride", "10|10"},
        {R"({"name":7})", "morva-Ziride|morva-Ziride", "10|10"},
        {R"({"name":"tab\there"})", "morva-Ziride|morva-Ziride", "10|10"},
        {R"({"name":"0123456789012345678901234567890123456789012345678901234567890123456789"})",
         "morva-Ziride|morva-Ziride", "10|10"},
        {R"({"name":"Aldric the Bold","level":12})", "Aldric the Bold|Aldric the Bold", "12|12"},
        {R"({"level":0})", "Aldric the Bold|Aldric the Bold", "12|12"},
        {R"({"level":"13"})", "Aldric the Bold|Aldric the Bold", "12|12"},
        {R"({"level":1e3})", "Aldric the Bold|Aldric the Bold", "12|12"},
        {R"({"level":100000})", "Aldric the Bold|Aldric the Bold", "12|12"},
        {R"({"level":11})", "Aldric the Bold|Aldric the Bold", "11|11"},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(Status(Call("/base/player/session/?", key, session, "", c.info)), 0) << c.info;
        EXPECT_EQ(own(), c.shown) << c.info;
        EXPECT_EQ(level(), c.level) << c.info;
    }
}

// A friend who has an account is listed by the name and the level its own sign-in
// reported, in the friend list and in a friend request.
TEST_F(DevServerAccountsTest, AFriendsAccountGivesItsReportedNameAndLevel)
{
    Start();
    rapidjson::Document first = CallData(Call("/base/player/login/?", "", ""));
    rapidjson::Document second = CallData(Call("/base/player/login/?", "", ""));
    const std::string key = first["player_key"].GetString(), session = first["session_token"].GetString();
    const std::string other = second["player_key"].GetString();
    const std::string otherSession = second["session_token"].GetString();
    ASSERT_NE(key, other);
    ASSERT_EQ(Status(Call("/base/player/session/?", other, otherSession, "", R"({"level":12,"name":"Brisk"})")), 0);
    rapidjson::Document friends =
        CallData(Call("/base/friend/update/?", key, session, R"({"add_friend_key":[")" + other + "\"]}"));
    ASSERT_TRUE(friends.IsObject() && friends.HasMember("friend_info") && friends["friend_info"].Size() == 1);
    EXPECT_STREQ(friends["friend_info"][0]["player_key"].GetString(), other.c_str());
    EXPECT_STREQ(friends["friend_info"][0]["name"].GetString(), "Brisk");
    EXPECT_EQ(friends["friend_info"][0]["level"].GetInt64(), 12);
}

// The standings from every account's arena state: a defence is told once at the
// defender's next main answer, the battle log lists both sides newest first, and the
// rankings order the accounts by points (the friends' among the caller's friends).
TEST_F(DevServerAccountsTest, ArenaStandingsComeFromEveryAccountsBattles)
{
    answersDir = VANTA_DEVSERVER_ANSWERS;
    std::atomic<int64_t> now{1767225600 + 3600};
    clock = [&now] { return now.load(); };
    Start();
    auto login = [&] {
        rapidjson::Document d = CallData(Call("/base/player/login/?", "", ""));
        return std::pair<std::string, std::string>(d["player_key"].GetString(), d["session_token"].GetString());
    };
    const auto [first, firstSession] = login();
    const auto [second, secondSession] = login();
    const auto [third, thirdSession] = login();
    const std::string squad =
        R"({"formation_arena":{"current_formation":[7,0,0,0,0,0],"current_formation_units":[],"leader_id":7}})";
    auto main = [&](const std::string& k, const std::string& s) { return CallData(Call("/base/arena/main/?", k, s, squad)); };
    auto fight = [&](const std::string& k, const std::string& s, const std::string& opponent, int result) {
        ASSERT_EQ(Status(Call("/base/arena/start_battle/?", k, s, R"({"opponent_key":")" + opponent + "\"}")), 0);
        now += 60;
        ASSERT_EQ(Status(Call("/base/arena/end_battle/?", k, s, R"({"arena_result":)" + std::to_string(result) + "}")), 0);
    };
    for (const auto& [k, s] : {std::pair{first, firstSession}, {second, secondSession}, {third, thirdSession}})
        main(k, s);
    // The first wins twice against Rook (21 points each: Rook's 120 add 1); the second then beats and loses
    // to the first, who is told of both defences once.
    fight(first, firstSession, "pk-rook", 1);
    fight(first, firstSession, "pk-rook", 1);
    EXPECT_EQ(main(first, firstSession)["defense_data"]["data_list"].Size(), 0u);
    fight(second, secondSession, first, 1);
    fight(second, secondSession, first, 2);
    rapidjson::Document told = main(first, firstSession);
    const rapidjson::Value& defences = told["defense_data"];
    ASSERT_EQ(defences["data_list"].Size(), 2u);
    EXPECT_EQ(defences["data_list"][0]["arena_point"].GetInt(), 4) << "newest first: the second's loss of 8, halved";
    EXPECT_EQ(defences["data_list"][1]["arena_point"].GetInt(), -10) << "the second's win of 20, halved";
    EXPECT_EQ(std::string(defences["data_list"][1]["player_key"].GetString()), second);
    EXPECT_EQ(defences["data_list"][1]["leader_id"].GetInt(), 7);
    EXPECT_EQ(defences["total_ap"].GetInt(), -6);
    EXPECT_EQ(told["arena_point"].GetInt(), 42 - 10 + 4);
    EXPECT_EQ(main(first, firstSession)["defense_data"]["data_list"].Size(), 0u) << "told once";

    // The battle log: the first's two attacks and two defences, newest first.
    rapidjson::Document log = CallData(Call("/base/arena/battle_log/?", first, firstSession, R"({"arena_battle_log_type":0})"));
    ASSERT_TRUE(log.IsObject());
    ASSERT_EQ(log["attack_log"].Size(), 2u);
    EXPECT_EQ(std::string(log["attack_log"][0]["name"].GetString()), "Rook");
    ASSERT_EQ(log["defense_log"].Size(), 2u);
    EXPECT_GT(log["defense_log"][0]["time"].GetDouble(), log["defense_log"][1]["time"].GetDouble());
    EXPECT_EQ(CallData(Call("/base/arena/battle_log/?", third, thirdSession))["defense_log"].Size(), 0u);

    // Rankings by points: first 36, second 12, third 0.
    auto keys = [](const rapidjson::Value& rows) {
        std::string text;
        for (const auto& r : rows.GetArray())
            text += std::to_string(r["rank"].GetInt()) + ":" + std::to_string(r["arena_point"].GetInt()) + ",";
        return text;
    };
    rapidjson::Document overall = CallData(Call("/base/arena/get_arena_overall_ranking/?", third, thirdSession, "{}"));
    ASSERT_TRUE(overall.IsObject());
    EXPECT_EQ(keys(overall["top100"]), "1:36,2:12,3:0,");
    EXPECT_EQ(std::string(overall["top100"][0]["player_key"].GetString()), first);
    EXPECT_EQ(keys(overall["around_player_ranking"]), "3:0,");
    // Friends: the caller alone, then with the first as a friend.
    auto friends = [&] {
        return keys(CallData(Call("/base/arena/get_arena_friends_ranking/?", third, thirdSession, "{}"))["friends_ranking"]);
    };
    EXPECT_EQ(friends(), "1:0,");
    ASSERT_EQ(Status(Call("/base/friend/update/?", third, thirdSession, R"({"add_friend_key":[")" + first + "\"]}")), 0);
    EXPECT_EQ(friends(), "1:36,2:0,");
}

// The league follows the points: up once the next league's least points are
// reached, down only below the held league's demotion mark.
TEST_F(DevServerAccountsTest, ArenaLeaguesRiseAndFallWithThePoints)
{
    const std::filesystem::path answers = dir / "answers";
    std::filesystem::copy(VANTA_DEVSERVER_ANSWERS, answers, std::filesystem::copy_options::recursive);
    std::ofstream(answers / "arena_leagues.json", std::ios::trunc)
        << R"({"1": {"league_id": 1, "name": "Bronze", "ap_min": 0, "ap_max": 29, "ap_demotion": 0},
               "2": {"league_id": 2, "name": "Silver", "ap_min": 30, "ap_max": 59, "ap_demotion": 25}})";
    answersDir = answers.string();
    Start();
    rapidjson::Document d = CallData(Call("/base/player/login/?", "", ""));
    const std::string key = d["player_key"].GetString(), session = d["session_token"].GetString();
    struct Case
    {
        int result;
        int points, league, rankGain;
    };
    // Wins against Rook gain 21, losses cost 8.
    const Case cases[] = {{1, 21, 1, 0}, {1, 42, 2, 1}, {2, 34, 2, 0}, {2, 26, 2, 0}, {2, 18, 1, -1}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(Status(Call("/base/arena/start_battle/?", key, session, R"({"opponent_key":"pk-rook"})")), 0);
        rapidjson::Document end =
            CallData(Call("/base/arena/end_battle/?", key, session, R"({"arena_result":)" + std::to_string(c.result) + "}"));
        ASSERT_TRUE(end.IsObject());
        EXPECT_EQ(end["arena_point"].GetInt(), c.points);
        EXPECT_EQ(end["league_id"].GetInt(), c.league) << c.points;
        EXPECT_EQ(end["league_rank_gain"].GetInt(), c.rankGain) << c.points;
    }
    rapidjson::Document main = CallData(Call("/base/arena/main/?", key, session, "{}"));
    EXPECT_EQ(std::string(main["arena_ranking_name"].GetString()), "Bronze");
    EXPECT_EQ(main["arena_point_max"].GetInt(), 29);
}

// A formation other accounts' games could not read as an opponent (a mistyped unit
// field, a number outside its field's range, more equipment stacks than a unit wears,
// too many slots, a slot id that is not a whole number) is refused on both
// arena calls, and the one kept before stays; the game's own form, equipment included,
// is kept and listed to another account as sent.
TEST_F(DevServerAccountsTest, ArenaFormationsOthersCannotReadAreRefused)
{
    answersDir = VANTA_DEVSERVER_ANSWERS;
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    auto login = [&] {
        rapidjson::Document d = CallData(Call("/base/player/login/?", "", ""));
        return std::pair<std::string, std::string>(d["player_key"].GetString(), d["session_token"].GetString());
    };
    const auto [key, session] = login();
    const auto [otherKey, otherSession] = login();
    auto formation = [](const std::string& units, const std::string& ids = "[77,0,0,0,0,0]",
                        const std::string& leader = "77") {
        return R"({"formation_arena":{"current_formation":)" + ids + R"(,"current_formation_units":)" + units +
               R"(,"leader_id":)" + leader + "}}";
    };
    const std::string good = formation(
        R"([{"_id":77,"unit_id":3901,"exp":0,"rarity":1,"rank":1,"hp_gained":1.5,"is_locked":false,
            "skill_level":"kept as text: not read","combo_cooldown_Time":9223372036854775807,
            "equipments":{"0":{"_id":5,"iId":710001,"amt":1},"1":{"iId":720001,"amt":1},"2":null}},
           {"_id":78,"unit_id":3902,"combo_cooldown_Time":-9223372036854775808,"exp":2147483647},
           null,null,null,null])");
    ASSERT_EQ(Status(Call("/base/arena/main/?", key, session, good)), 0);
    auto kept = [&] {
        rapidjson::Document d = CallData(Call("/base/arena/update_formation/?", key, session));
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        d["formation_arena"].Accept(writer);
        return std::string(text.GetString());
    };
    const std::string before = kept();
    EXPECT_NE(before.find("710001"), std::string::npos) << before;
    EXPECT_NE(before.find("9223372036854775807"), std::string::npos) << before;

    const std::string wrong[] = {
        formation(R"([{"_id":77,"unit_id":"3901"}])"),
        formation(R"([{"_id":77,"unit_id":3901,"exp":"12"}])"),
        formation(R"([{"_id":77,"unit_id":3901,"hp_gained":"1.5"}])"),
        formation(R"([{"_id":77,"unit_id":3901,"is_locked":1}])"),
        formation(R"([{"_id":77,"unit_id":3901,"rarity":1.5}])"),
        formation(R"([{"_id":77,"unit_id":-1}])"),
        formation(R"([{"_id":77,"unit_id":3901,"equipments":{"0":{"iId":"710001","amt":1}}}])"),
        formation(R"([{"_id":77,"unit_id":3901,"equipments":[1]}])"),
        formation(R"([{"_id":77,"unit_id":3901,"equipments":{"0":null,"1":null,"2":null,"3":null}}])"),
        formation(R"([{"_id":77,"unit_id":3901,"exp":1e300}])"),
        formation(R"([{"_id":77,"unit_id":3901,"exp":2147483648}])"),
        formation(R"([{"_id":77,"unit_id":4294967296}])"),
        formation(R"([{"_id":77,"unit_id":3901,"combo_cooldown_Time":9223372036854775808}])"),
        formation(R"([{"_id":77,"unit_id":3901,"combo_cooldown_Time":1e300}])"),
        formation(R"([{"_id":77,"unit_id":3901,"combo_cooldown_Time":9.3e18}])"),
        formation(R"([{"_id":77,"unit_id":3901,"combo_cooldown_Time":1.5}])"),
        formation(R"(["3901"])"),
        formation(R"([null,null,null,null,null,null,null])"),
        formation("[]", "[77,0,0,0,0,0,0]"),
        formation("[]", R"(["77",0,0,0,0,0])"),
        formation("[]", "{}"),
        formation("[]", "[77,0,0,0,0,0]", R"("77")"),
        R"({"formation_arena":"a squad"})",
    };
    for (const std::string& sent : wrong)
    {
        SCOPED_TRACE(sent);
        EXPECT_EQ(Status(Call("/base/arena/main/?", key, session, sent)), kStatusBadFormation);
        EXPECT_EQ(Status(Call("/base/arena/update_formation/?", key, session, sent)), kStatusBadFormation);
        EXPECT_EQ(kept(), before);
    }
    // The other account is offered the kept formation.
    rapidjson::Document other = CallData(Call("/base/arena/main/?", otherKey, otherSession));
    ASSERT_TRUE(other.IsObject());
    bool listed = false;
    for (const auto& o : other["matching_list"].GetArray())
        if (o["player_key"].GetString() == key)
        {
            listed = true;
            EXPECT_EQ(o["opponent_formation"]["current_formation_units"][0]["unit_id"].GetInt(), 3901);
            // The row names the leader's kind of unit, not the id of the sender's unit.
            EXPECT_EQ(o["leader_id"].GetInt(), 3901);
        }
    EXPECT_TRUE(listed);
    // So do the rankings' rows: the leader is unit 77, a 3901.
    rapidjson::Document overall = CallData(Call("/base/arena/get_arena_overall_ranking/?", key, session, "{}"));
    ASSERT_TRUE(overall.IsObject() && overall["around_player_ranking"].IsArray());
    ASSERT_EQ(overall["around_player_ranking"].Size(), 1u);
    EXPECT_EQ(overall["around_player_ranking"][0]["leader_id"].GetInt(), 3901);
    bool ranked = false;
    for (const auto& row : overall["top100"].GetArray())
        if (row["player_key"].GetString() == key)
        {
            ranked = true;
            EXPECT_EQ(row["leader_id"].GetInt(), 3901);
        }
    EXPECT_TRUE(ranked);
}

namespace
{
// What a real store and game server check: the product a payment was for, gems bought apart from
// gems given, the developer's endpoints only when asked for, one answer for a body past the
// bound, and the social graph's token.
class DevServerChecksTest : public DevServerAccountsTest
{
protected:
    // The shipped seed (packs 101 small, 102 medium, 103 large; the VIP table) and a ledger of
    // the given "id productId" payments.
    void StartWithLedger(const std::vector<std::pair<std::string, std::string>>& payments)
    {
        ledger = dir / "completed.jsonl";
        std::ofstream out(ledger);
        for (const auto& [id, product] : payments)
            out << R"({"id":")" << id << "\"" << (product.empty() ? "" : R"(,"productId":")" + product + "\"")
                << R"(,"date":"2027-01-01 00:00:05 +0000"})" << "\n";
        out.close();
        StartSeeded(VANTA_DEVSERVER_SEEDS);
        rapidjson::Document login = CallData(Call("/base/player/login/?", "", ""));
        ASSERT_TRUE(login.IsObject());
        key = login["player_key"].GetString();
        session = login["session_token"].GetString();
    }
    rapidjson::Document TopUp(const std::string& transaction, int pack, int promo = 0)
    {
        return Call("/base/shop/topup/?", key, session,
                    R"({"payment_type":1,"pack_id":)" + std::to_string(pack) +
                        R"(,"currency_type":"USD","currency_paid":4.99,"eligible_first_time_promo":)" +
                        std::to_string(promo) + R"(,"transaction_id":")" + transaction + "\"}");
    }
    static rapidjson::Document Sync(const rapidjson::Document& answer)
    {
        rapidjson::Document sync;
        if (answer.IsObject() && answer.HasMember("sync_data") && answer["sync_data"].IsString())
            sync.Parse(Rc4(kToken, Base64Decode(answer["sync_data"].GetString()).value_or("")).value_or("null").c_str());
        return sync;
    }
    // The gems as a sync block gives them: "all purchased free total vip".
    static std::string Gems(const rapidjson::Document& sync)
    {
        if (!sync.IsObject())
            return "no sync block";
        std::string text;
        for (const char* field : {"primary_currency", "primary_currency_purchased", "primary_currency_free",
                                  "total_primary_currency_purchased", "vip_rank"})
            text += (text.empty() ? "" : " ") +
                    (sync.HasMember(field) && sync[field].IsInt64() ? std::to_string(sync[field].GetInt64()) : "-");
        return text;
    }
    std::string SessionGems() { return Gems(Sync(Call("/base/player/session/?", key, session))); }
    std::string key, session;
};

// A payment is credited for the pack whose store product it paid: the ledger's product is
// compared with the pack's, a mismatch refused with its own status and nothing credited.
TEST_F(DevServerChecksTest, ATopUpCreditsOnlyThePackThePaymentWasFor)
{
    StartWithLedger({{"1000000001", "com.morva.gems.small"},
                     {"1000000002", "com.morva.gems.medium"},
                     {"1000000003", ""},
                     {"1000000004", "com.morva.gems.small"}});
    const std::string before = SessionGems();
    ASSERT_EQ(before, "500 0 500 0 0");
    struct Case
    {
        const char* what;
        const char* transaction;
        int pack;
        int status;
    };
    const Case refused[] = {
        {"the small pack's payment for the large pack", "1000000001", 103, kStatusWrongProduct},
        {"the medium pack's payment for the small pack", "1000000002", 101, kStatusWrongProduct},
        {"a payment naming no product", "1000000003", 101, kStatusWrongProduct},
        {"a pack no listing holds", "1000000001", 999, kStatusUnknownPack},
        {"a payment the store never completed", "1000009999", 101, kStatusUnknownTransaction},
    };
    for (const Case& c : refused)
    {
        rapidjson::Document answer = TopUp(c.transaction, c.pack);
        EXPECT_EQ(Status(answer), c.status) << c.what;
        EXPECT_FALSE(CallData(answer).IsObject() && CallData(answer).HasMember("topup_amount")) << c.what;
        EXPECT_EQ(SessionGems(), before) << c.what;
    }
    // The refused payment is still the small pack's, once.
    rapidjson::Document small = TopUp("1000000001", 101);
    ASSERT_EQ(Status(small), 0);
    EXPECT_EQ(CallData(small)["topup_amount"].GetInt(), 330) << "300 and the 10 % of VIP rank 1";
    EXPECT_EQ(CallData(TopUp("1000000001", 101))["topup_amount"].GetInt(), 0);
    EXPECT_EQ(Status(TopUp("1000000001", 103)), kStatusWrongProduct) << "nor the large pack afterwards";
    EXPECT_EQ(SessionGems(), "830 300 530 300 1");
}

// Bought gems are the pack's own; promotions and VIP bonuses are given. Gems are spent free
// ones first; the gems ever bought raise the VIP rank from the table's thresholds (0, 100, 500,
// 1500, 5000, 15000), and each purchase credits the bonus its confirmation showed. Every
// answer's sync block and the session record carry it all.
TEST_F(DevServerChecksTest, BoughtGemsCountApartFromGivenOnesAndRaiseTheVipRank)
{
    StartWithLedger({{"t-medium", "com.morva.gems.medium"},
                     {"t-small", "com.morva.gems.small"},
                     {"t-large", "com.morva.gems.large"},
                     {"t-small-2", "com.morva.gems.small"}});
    struct Step
    {
        const char* what;
        std::function<rapidjson::Document()> call;
        int credited;       // topup_amount, or -1 for another request
        const char* gems;   // all purchased free total vip, from the answer's sync block
        int vip = -1;       // without `gems`: the sync block's VIP rank
    };
    const Step steps[] = {
        {"the medium pack under its first-time promotion: 600 bought, 300 + the 120 (20 %) of rank 2 given",
         [&] { return TopUp("t-medium", 102, 1); }, 1020, "1520 600 920 600 2"},
        {"a refill of 50 gems spends free ones", [&] { return Call("/base/quest/recover_quest_energy_full/?", key, session); },
         -1, "1470 600 870 600 2"},
        {"the small pack: 300 bought, 20 % of it given at rank 2", [&] { return TopUp("t-small", 101); }, 360,
         "1830 900 930 900 2"},
        {"the large pack crosses 1500 and 5000: rank 4, 40 % given", [&] { return TopUp("t-large", 103); }, 19600,
         "21430 14900 6530 14900 4"},
        {"the large pack's payment again credits nothing", [&] { return TopUp("t-large", 103); }, 0,
         "21430 14900 6530 14900 4"},
        {"a summon's sync block carries the same", [&] {
             return Call("/base/gacha/do_online/?", key, session, R"({"gacha_type_id":11,"gacha_state":1,"gacha_seq":1})");
         },
         -1, nullptr, 4},
        {"the small pack reaches 15000: rank 5's 50 % given", [&] { return TopUp("t-small-2", 101); }, 450, nullptr, 5},
    };
    ASSERT_EQ(SessionGems(), "500 0 500 0 0");
    for (const Step& s : steps)
    {
        rapidjson::Document answer = s.call();
        ASSERT_EQ(Status(answer), 0) << s.what;
        if (s.credited >= 0)
        {
            EXPECT_EQ(CallData(answer)["topup_amount"].GetInt(), s.credited) << s.what;
        }
        rapidjson::Document sync = Sync(answer);
        if (s.gems != nullptr)
        {
            EXPECT_EQ(Gems(sync), s.gems) << s.what;
        }
        else
        {
            ASSERT_TRUE(sync.IsObject()) << s.what;
            EXPECT_EQ(sync["vip_rank"].GetInt(), s.vip) << s.what;
            EXPECT_EQ(sync["primary_currency"].GetInt(),
                      sync["primary_currency_purchased"].GetInt() + sync["primary_currency_free"].GetInt())
                << s.what;
        }
    }
    // The login answer's record (the game's login and session read it) and a restarted server agree.
    rapidjson::Document record = CallData(Call("/base/player/session/?", key, session));
    EXPECT_EQ(record["vip_rank"].GetInt(), 5);
    EXPECT_EQ(record["primary_currency_purchased"].GetInt() + record["primary_currency_free"].GetInt(),
              record["primary_currency"].GetInt());
    const std::string now = SessionGems();
    server.reset();
    StartSeeded(VANTA_DEVSERVER_SEEDS);
    EXPECT_EQ(SessionGems(), now);
    // The VIP summon of rank 6 stays refused at rank 5.
    EXPECT_EQ(Status(Call("/base/gacha/do_online/?", key, session, R"({"gacha_type_id":21,"gacha_state":1,"gacha_seq":2})")),
              kStatusVipTooLow);
}

// The bonus the confirmation shows and the rank bought gems reach, over the shipped VIP table.
TEST_F(DevServerChecksTest, TheVipBonusAndRankFollowTheTable)
{
    Database db;
    Accounts accounts(db, [] { return int64_t{0}; });
    accounts.SetVipLevels({{1, 0, 0}, {2, 100, 10}, {3, 500, 20}, {4, 1500, 30}, {5, 5000, 40}, {6, 15000, 50}});
    struct Case
    {
        int64_t total, rank, basic, bonus;
    };
    const Case bonuses[] = {
        {0, 0, 600, 120},  // 600 reaches rank 2
        {0, 0, 100, 10},   // exactly at rank 1's threshold
        {0, 0, 99, 0},     // below it: the account's own rank 0, of no bonus
        {0, 1, 99, 9},     // at rank 1 its own record's 10 %
        {0, 2, 50, 10},    // points reaching only the first record: rank 2's own record (id 3)
        {0, 0, 155, 15},   // 10 % of 155, the fraction cut off
        {14000, 4, 14000, 7000},
        {0, 5, 300, 150},  // the top rank's record
        {0, 6, 300, 0},    // a rank above the table's: no record
        {0, 0, 0, 0},
    };
    for (const Case& c : bonuses)
        EXPECT_EQ(accounts.VipBonus(c.total, c.rank, c.basic), c.bonus) << c.total << " " << c.rank << " " << c.basic;
    const std::pair<int64_t, int64_t> ranks[] = {{0, 0}, {99, 0}, {100, 1}, {499, 1}, {500, 2}, {14999, 4}, {15000, 5},
                                                 {1000000, 5}};
    for (const auto& [total, rank] : ranks)
        EXPECT_EQ(accounts.VipRankFor(total), rank) << total;
}

// The rules a cheating or confused client meets: the VIP summon reached by buying, an
// extension with no index of the shop's, and a payment credited to another account.
class DevServerRulesTest : public DevServerChecksTest
{
};

// The shipped VIP table reaches rank 6, the epic summon's (gacha 21, "vip": 6, the seed's
// active VIP summon): three large packs buy their way there, and the summon opens only then.
TEST_F(DevServerRulesTest, ThreeLargePacksReachTheRankTheVipSummonAsks)
{
    StartWithLedger({{"t-large-1", "com.morva.gems.large"},
                     {"t-large-2", "com.morva.gems.large"},
                     {"t-large-3", "com.morva.gems.large"}});
    auto epic = [&] {
        return Status(Call("/base/gacha/do_online/?", key, session, R"({"gacha_type_id":21,"gacha_state":1,"gacha_seq":1})"));
    };
    struct Step
    {
        const char* transaction;
        int credited;  // the pack's 14,000 and the VIP bonus its confirmation shows
        int rank;
        int summon;    // the epic summon's status afterwards
    };
    const Step steps[] = {
        {"t-large-1", 14000 + 5600, 4, kStatusVipTooLow},  // 14,000 bought: rank 4; 40 % of rank 4's record
        {"t-large-2", 14000 + 7000, 5, kStatusVipTooLow},  // 28,000: rank 5, 50 %
        {"t-large-3", 14000 + 8400, 6, 0},                 // 42,000 past 30,000: rank 6, 60 %, the summon opens
    };
    EXPECT_EQ(epic(), kStatusVipTooLow) << "a new account";
    for (const Step& s : steps)
    {
        rapidjson::Document answer = TopUp(s.transaction, 103);
        ASSERT_EQ(Status(answer), 0) << s.transaction;
        EXPECT_EQ(CallData(answer)["topup_amount"].GetInt(), s.credited) << s.transaction;
        rapidjson::Document sync = Sync(answer);
        ASSERT_TRUE(sync.IsObject()) << s.transaction;
        EXPECT_EQ(sync["vip_rank"].GetInt(), s.rank) << s.transaction;
        EXPECT_EQ(epic(), s.summon) << s.transaction;
    }
    // The rank the summon asks is the shipped table's last (record 7, rank 6).
    std::ifstream in(std::string(VANTA_DEVSERVER_SEEDS) + "/masterdata/vip_info.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document vip;
    vip.Parse(text.str().c_str());
    ASSERT_TRUE(vip.IsObject() && vip["data"].IsObject());
    std::vector<VipLevel> levels;
    for (const auto& record : vip["data"].GetObject())
        levels.push_back({record.value["_id"].GetInt64(), record.value["rd"].GetInt64(),
                          record.value.HasMember("bd") ? record.value["bd"].GetInt64() : 0});
    ASSERT_EQ(levels.size(), 7u) << "ranks 0 to 6";
    EXPECT_EQ(levels.back().id, 7);
    Database db;
    Accounts accounts(db, [] { return int64_t{0}; });
    accounts.SetVipLevels(levels);
    EXPECT_EQ(accounts.VipRankFor(29999), 5);
    EXPECT_EQ(accounts.VipRankFor(30000), 6);
    // Only the rank the summon asks unlocks it in the table's benefits.
    for (const auto& record : vip["data"].GetObject())
        EXPECT_EQ(record.value.HasMember("uvs") ? record.value["uvs"].GetInt() : 0,
                  record.value["_id"].GetInt() == 7 ? 1 : 0)
            << "record " << record.value["_id"].GetInt();
}

// Each refusal has its own status and charges nothing: an extension index the shop never
// sends, and a payment another account was credited for (its own account's repeat still
// answers 0 credited, as a store re-delivering an unfinished payment needs).
TEST_F(DevServerRulesTest, RefusalsOfExtensionsAndOtherAccountsPaymentsChargeAndCreditNothing)
{
    StartWithLedger({{"t-small", "com.morva.gems.small"}});
    const std::string keyA = key, sessionA = session;
    rapidjson::Document b = CallData(Call("/base/player/login/?", "", ""));
    ASSERT_TRUE(b.IsObject());
    const std::string keyB = b["player_key"].GetString(), sessionB = b["session_token"].GetString();
    ASSERT_EQ(Status(TopUp("t-small", 101)), 0) << "credited to A";
    const std::string gemsA = SessionGems();
    key = keyB;
    session = sessionB;
    const std::string gemsB = SessionGems();
    struct Case
    {
        const char* what;
        const char* path;
        std::string params;
        int status;
    };
    const Case cases[] = {
        {"a unit extension of index -1", "/base/shop/purchase_inventory_extension/?", R"({"purchase_id":-1})",
         kStatusBadPurchaseId},
        {"a unit extension of index 0", "/base/shop/purchase_inventory_extension/?", R"({"purchase_id":0})",
         kStatusBadPurchaseId},
        // The body's shape is checked first: no index, or one that is no number, is a wrong body.
        {"a unit extension with no index", "/base/shop/purchase_inventory_extension/?", "{}", kStatusWrongBody},
        {"a unit extension past 32 bits", "/base/shop/purchase_inventory_extension/?",
         R"({"purchase_id":4294967296})", kStatusBadPurchaseId},
        {"an item extension of index -1", "/base/shop/purchase_items_extension/?", R"({"purchase_id":-1})",
         kStatusBadPurchaseId},
        {"a friend extension of a text index", "/base/shop/purchase_friends_extension/?", R"({"purchase_id":"1"})",
         kStatusWrongBody},
        {"A's payment reported by B", "/base/shop/topup/?",
         R"({"payment_type":1,"pack_id":101,"currency_type":"USD","currency_paid":4.99,"eligible_first_time_promo":0,)"
         R"("transaction_id":"t-small"})",
         kStatusOtherAccountsTransaction},
    };
    for (const Case& c : cases)
    {
        rapidjson::Document answer = Call(c.path, keyB, sessionB, c.params);
        EXPECT_EQ(Status(answer), c.status) << c.what;
        EXPECT_FALSE(answer.IsObject() && answer.HasMember("sync_data")) << c.what;
        EXPECT_EQ(SessionGems(), gemsB) << c.what;
    }
    // The shop's own index still buys, and A's repeat of its payment answers 0 credited.
    EXPECT_EQ(Status(Call("/base/shop/purchase_inventory_extension/?", keyB, sessionB, R"({"purchase_id":1})")), 0);
    key = keyA;
    session = sessionA;
    rapidjson::Document again = TopUp("t-small", 101);
    ASSERT_EQ(Status(again), 0);
    EXPECT_EQ(CallData(again)["topup_amount"].GetInt(), 0);
    EXPECT_EQ(SessionGems(), gemsA);
}

// POST /_dev/account/<key>, /_dev/fault and /_dev/clear answer 404 as any unknown path on a
// server not started with them, and change nothing; the example image is content and stays.
TEST_F(DevServerChecksTest, TheDeveloperEndpointsAnswerOnlyWhenTheServerIsStartedWithThem)
{
    for (bool on : {false, true})
    {
        devEndpoints = on;
        server.reset();
        std::filesystem::remove_all(dir / "state");
        StartWithLedger({});
        struct Case
        {
            const char* path;
            std::string body;
        };
        const Case cases[] = {
            {"/_dev/account/", R"({"primary_currency":999999,"vip_rank":6})"},
            {"/_dev/fault", R"({"path":"base/player/session/","fault":{"status_no":5}})"},
            {"/_dev/clear", ""},
        };
        for (const Case& c : cases)
        {
            const std::string path = std::string(c.path) + (std::string(c.path) == "/_dev/account/" ? key : "");
            auto r = client->Post(path.c_str(), c.body, "application/json");
            ASSERT_TRUE(r) << path;
            EXPECT_EQ(r->status, on ? 200 : 404) << path;
            if (!on)
            {
                EXPECT_EQ(SessionGems(), "500 0 500 0 0") << path;
                const std::vector<std::string> lines = RecordLines();
                ASSERT_FALSE(lines.empty());
                EXPECT_NE(lines[lines.size() - 2].find("\"status\":404"), std::string::npos) << lines[lines.size() - 2];
            }
        }
        // The fault set before the clear is gone either way; the account's switch holds when on.
        EXPECT_EQ(SessionGems(), on ? "999999 0 999999 0 6" : "500 0 500 0 0");
        EXPECT_FALSE(server->SetFault("nothing", "not json")) << "the server's own calls stay for tests";
        auto image = client->Get("/_dev/example.png");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->status, 200);
    }
}

// Every body past the bound gets the game's status 16, whatever way its bytes arrive: inflating
// past 16 MiB, longer than 8 MiB as sent, in chunks without a length or compressed for the HTTP
// library to inflate (which it would do without a bound). Bodies within it are answered.
TEST_F(DevServerChecksTest, EveryBodyPastTheBoundGetsOneAnswer)
{
    StartWithLedger({});
    auto padded = [](size_t bytes) {
        return Wrap(R"({"UB_DEFAULT":{"device_type":1},"UB_API_PARAMS":{"time":1},"pad":")" + std::string(bytes, 'a') + "\"}");
    };
    // The status of a request sent whole on a socket of its own (head and body as given).
    auto raw = [&](const std::string& head, const std::string& body) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server->Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string text;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        {
            const std::string request = head + "\r\n" + body;
            if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
            {
                char buffer[65536];
                for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
                    text.append(buffer, static_cast<size_t>(n));
            }
        }
        close(fd);
        const size_t start = text.find("\r\n\r\n");
        if (text.rfind("HTTP/1.1 200", 0) != 0 || start == std::string::npos)
            return text.empty() ? std::string("no answer") : text.substr(0, 12);
        rapidjson::Document answer;
        answer.Parse(Inflate(text.substr(start + 4), 1 << 20).value_or("null").c_str());
        return answer.IsObject() ? std::to_string(answer["status_data"]["status_no"].GetInt()) : std::string("not an answer");
    };
    const std::string login = "POST /base/player/login/?&UB_CHECKSUM=";
    const std::string small = padded(16);
    const std::string gzipHead = login + Checksum(small, kSalt) + " HTTP/1.1\r\nHost: x\r\nContent-Encoding: deflate\r\n";
    const std::string zipped = Deflate(small);
    std::ostringstream chunked;
    chunked << std::hex << small.size() << "\r\n" << small << "\r\n0\r\n\r\n";
    struct Case
    {
        const char* what;
        std::string head, body;
        const char* status;
    };
    const std::string big = padded(kMaxInflatedBytes);
    const std::string within = padded(4u << 20);
    const std::string longBody = std::string(kMaxBodyBytes + 1, ' ');
    const Case cases[] = {
        {"4 MiB inflated", login + Checksum(within, kSalt) + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                               std::to_string(within.size()) + "\r\n", within, "0"},
        {"past 16 MiB inflated", login + Checksum(big, kSalt) + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                     std::to_string(big.size()) + "\r\n", big, "16"},
        {"over 8 MiB as sent", login + "x HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(longBody.size()) + "\r\n",
         longBody, "16"},
        {"compressed for the library", gzipHead + "Content-Length: " + std::to_string(zipped.size()) + "\r\n", zipped, "16"},
        {"in chunks", login + Checksum(small, kSalt) + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n",
         chunked.str(), "16"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raw(c.head, c.body), c.status) << c.what;
    // Elsewhere a body over the bound is a 413 with a reason.
    auto upload = client->Post("/upload/", longBody, "application/octet-stream");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->status, 413);
    EXPECT_NE(upload->body.find("bound"), std::string::npos);
}

// The social graph asks every request for the login's access token, and a story goes only to the
// user's feed or a friend's; a token in the query is masked in the record.
TEST_F(DevServerChecksTest, TheGraphNeedsItsTokenAndAFeedItKnows)
{
    StartWithLedger({});
    const std::string token = "0123456789abcdef0123456789abcdef";
    struct Case
    {
        const char* method;
        std::string path;
        std::string authorization;
        int status;
    };
    const Case cases[] = {
        {"POST", "/graph/10000002/feed", "", 400},
        {"POST", "/graph/10000002/feed", "Bearer ", 400},
        {"POST", "/graph/10000002/feed", "Bearer x", 400},
        {"POST", "/graph/10000002/feed", "Basic " + token, 400},
        {"GET", "/graph/me", "", 400},
        {"GET", "/graph/me/friends", "", 400},
        {"POST", "/graph/me/scores", "", 400},
        {"POST", "/graph/99999999/feed", "Bearer " + token, 404},
        {"POST", "/graph//feed", "Bearer " + token, 404},
        {"POST", "/graph/10000002/feed", "Bearer " + token, 200},
        {"POST", "/graph/10000001/feed", "Bearer " + token, 200},
        {"POST", "/graph/me/feed", "Bearer " + token, 200},
        {"GET", "/graph/me", "Bearer " + token, 200},
        {"POST", "/graph/10000003/feed?access_token=" + token, "", 200},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<std::string, std::string>> headers;
        if (!c.authorization.empty())
            headers.emplace_back("Authorization", c.authorization);
        Answer a = server->Handle(c.method, c.path, "", "", headers);
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.path << " " << c.authorization;
        EXPECT_EQ(a.body.find("post_id") != std::string::npos, c.status == 200 && c.path.find("feed") != std::string::npos)
            << c.path << " " << a.body;
    }
    for (const std::string& line : RecordLines())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
}
}

// The social-posting client: its OAuth signing against a fixed vector, the
// encodings, and the login, status update, timeline and logout against a local
// server the service's host is mapped to, with the replies reaching the script
// manager's events and the access token kept out of the log.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "api/GameObject.h"
#include "game/plugins/PXTwitterService.h"
#include "objrt/reflection.h"
#include "game/tests/GameTestSupport.h"
#include "plat/keychain.h"
#include "plat/net.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "runtime/player/PlayerLoop.h"
#include "tests/plugins/PluginTestSupport.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace game_test
{
namespace
{
using game::PXTwitterServiceManager;
using objrt::Ref;
using System::String;

// The event handlers set up by Listen append here, in the order the events arrive. The list has no
// lock, so handlers must run on the test's own thread, as they do while Until runs frames. It is
// static and outlives a test, so SetUp clears it.
std::vector<std::string>& Replies()
{
    static std::vector<std::string> s_Replies;
    return s_Replies;
}

TEST(OAuthSigning, TheBaseStringSortsEncodedPairsAndTheSignatureIsHmacSha1)
{
    plugins::PXMutableOauthRequest request("https://api.twitter.invalid/oauth/access_token", "ck", "cs", std::nullopt);
    // The method is set before the parameters because it decides where they go: into the body of a
    // POST, or into the query of a GET.
    request.setHTTPMethod("POST");
    request.setParameters({{"x_auth_mode", "client_auth"}, {"x_auth_username", "a@b.c"}, {"x_auth_password", "p w&="}});
    // The nonce and the timestamp are part of the signed text, so both are pinned to make the
    // signature repeatable.
    request.SetNonceAndTimestamp("N-1", "1318622958");
    EXPECT_EQ(request.Body(), "x_auth_mode=client_auth&x_auth_username=a%40b.c&x_auth_password=p%20w%26%3D");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.Body().size()));
    // The pairs are sorted by name whatever order they were given in: x_auth_password comes before
    // x_auth_username here, while the body above keeps the caller's order.
    EXPECT_EQ(request.signatureBaseString(),
              "POST&https%3A%2F%2Fapi.twitter.invalid%2Foauth%2Faccess_token&oauth_consumer_key%3Dck%26oauth_nonce%3DN-1"
              "%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1318622958%26oauth_version%3D1.0%26x_auth_mode"
              "%3Dclient_auth%26x_auth_password%3Dp%20w%26%3D%26x_auth_username%3Da%40b.c");
    // Signing happens here, so the signature and the Authorization header are read only
    // afterwards, and the nonce and timestamp have to be fixed before it.
    request.prepareRequest();
    // The key is the consumer secret and "&" alone without a token.
    EXPECT_EQ(request.signature(), "N6ZVm3qFhOOJX6oxXcFMnKzMiF8=");
    // The header has its own fixed order, not the sorted one, and leaves out the x_auth pairs. The
    // signature's closing "=" is escaped to %3D, and there is no oauth_token because the request
    // has no token.
    EXPECT_EQ(request.Header("Authorization"),
              "OAuth realm=\"\", oauth_consumer_key=\"ck\", oauth_signature_method=\"HMAC-SHA1\", "
              "oauth_signature=\"N6ZVm3qFhOOJX6oxXcFMnKzMiF8%3D\", oauth_timestamp=\"1318622958\", "
              "oauth_nonce=\"N-1\", oauth_version=\"1.0\"");

    // A token adds its key to the pairs and its secret to the key; GET writes the query.
    plugins::PXMutableOauthRequest get("http://h/x", "ck", "cs", plugins::OAuthToken{"tk", "ts"});
    get.SetNonceAndTimestamp("N-1", "1");
    // No method was set, so the request is a GET. The token's pair takes its sorted place between
    // oauth_timestamp and oauth_version.
    EXPECT_EQ(get.signatureBaseString(),
              "GET&http%3A%2F%2Fh%2Fx&oauth_consumer_key%3Dck%26oauth_nonce%3DN-1%26oauth_signature_method%3DHMAC-SHA1"
              "%26oauth_timestamp%3D1%26oauth_token%3Dtk%26oauth_version%3D1.0");
    get.prepareRequest();
    EXPECT_EQ(get.signature(), "xuP3DKhyOv5eW62dXkqZL1HMMJU=");
    // A fresh request has a canonical UUID as its nonce.
    plugins::PXMutableOauthRequest fresh("http://h/x", "ck", "cs", std::nullopt);
    fresh.prepareRequest();
    std::string auth = fresh.Header("Authorization");
    // 13 is the length of the searched text, oauth_nonce=" with its quote, so `at` is the nonce's
    // first character.
    size_t at = auth.find("oauth_nonce=\"") + 13;
    EXPECT_EQ(auth.find('"', at) - at, 36u);
}

// In this table the two encodings differ only on "@", which the URL form leaves as it is.
// Characters outside ASCII are escaped byte by byte, so the two UTF-8 bytes of one letter become
// %C3%A9.
TEST(OAuthSigning, TheEncodingsEscapeWhatEachLeavesOut)
{
    struct Case
    {
        const char* text;
        const char* parameter;
        const char* url;
    } cases[] = {
        {"&", "%26", "%26"},       {"=", "%3D", "%3D"}, {" ", "%20", "%20"}, {"@", "%40", "@"},
        {"a-b.c_d~e", "a-b.c_d~e", "a-b.c_d~e"}, {"+?", "%2B%3F", "%2B%3F"}, {"\xC3\xA9", "%C3%A9", "%C3%A9"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(plugins::OAuthParameterEncode(c.text), c.parameter) << c.text;
        EXPECT_EQ(plugins::OAuthUrlEncode(c.text), c.url) << c.text;
    }
    EXPECT_EQ(plugins::PXTwitterManager::extractUsernameFromHTTPBody("oauth_token=t&screen_name=mo&user_id=1"), std::optional<std::string>("mo"));
    // A piece with two "=" does not count as a pair, so it is passed over, and no other
    // screen_name follows.
    EXPECT_EQ(plugins::PXTwitterManager::extractUsernameFromHTTPBody("screen_name=a=b&oauth_token=t"), std::nullopt);
    // The key is kept as received, with %21 undecoded, and the trailing "x" without a "=" is
    // ignored.
    plugins::OAuthToken token = plugins::OAuthToken::FromAnswer("oauth_token=k%21&oauth_token_secret=s&x");
    EXPECT_EQ(token.key, "k%21");
    EXPECT_EQ(token.secret, "s");
}

TEST(OAuthSigning, ARequestStartsWithANewCanonicalNonceAndItsCreationTime)
{
    const std::string nonce = plugins::PXMutableOauthRequest::generateNonce();
    ASSERT_EQ(nonce.size(), 36u);
    for (size_t i = 0; i < nonce.size(); ++i)
    {
        // These are the hyphens of the 8-4-4-4-12 grouping: 32 hex digits and 4 hyphens make the
        // 36 characters. The digits have to be upper case.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(nonce[i], '-') << i;
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(nonce[i])) || (nonce[i] >= 'A' && nonce[i] <= 'F'))
                << nonce;
    }
    EXPECT_NE(plugins::PXMutableOauthRequest::generateNonce(), nonce);
    const long long before = static_cast<long long>(std::time(nullptr));
    plugins::PXMutableOauthRequest request;
    // Initialising in a second step takes the same arguments as the constructor and must likewise
    // set the nonce and timestamp.
    request.initWithUrl("http://h/x?a=1", "ck", "cs", std::nullopt);
    const long long at = std::stoll(request.timestamp());
    EXPECT_GE(at, before);
    // The clock was read before the request was made, so the stamp may be a little later; five
    // seconds leave room for a slow run.
    EXPECT_LE(at, before + 5);
    EXPECT_EQ(request.nonce().size(), 36u);
    EXPECT_EQ(request.Url(), "http://h/x?a=1");
    // Parameters read back from the query of a GET, and from the body of a POST.
    EXPECT_EQ(request.parameters(), (std::vector<std::pair<std::string, std::string>>{{"a", "1"}}));
    request.setHTTPMethod("POST");
    // The accented letter is two bytes in UTF-8 and each becomes its own "?", so the body is 7 + 3
    // + 2 + 3 + 2 = 17 bytes long, as Content-Length must say. Reading the parameters back decodes
    // %20 to a space but cannot restore the letter.
    request.setHTTPBodyWithString("status=caf\xC3\xA9%20ok");
    EXPECT_EQ(request.Body(), "status=caf??%20ok") << "characters ASCII cannot hold are replaced";
    EXPECT_EQ(request.Header("Content-Length"), "17");
    EXPECT_EQ(request.parameters(), (std::vector<std::pair<std::string, std::string>>{{"status", "caf?? ok"}}));
    // The body still holds status=, but a multipart content type stops it from being read as form
    // pairs, so no parameters come back.
    request.SetHeader("Content-Type", "multipart/form-data; boundary=x");
    EXPECT_TRUE(request.isMultipart());
    EXPECT_TRUE(request.parameters().empty());
}

TEST(OAuthSigning, TheScreenNameIsTheFirstWholeScreenNamePair)
{
    struct Case
    {
        const char* body;
        std::optional<std::string> name;
    };
    // An empty value is a found name, "", and differs from no name at all. The first proper pair
    // wins, so "screen_name=&screen_name=b" gives "" and not "b", while a piece with a second "="
    // is skipped and the search goes on to "c".
    const Case cases[] = {
        {"oauth_token=t&oauth_token_secret=s&user_id=1&screen_name=mo", "mo"},
        {"screen_name=&screen_name=b", ""},
        {"screen_name=a=b&screen_name=c", "c"},
        {"screen_name", std::nullopt},
        {"", std::nullopt},
        {"screen_name=a%40b", "a%40b"}, // taken without decoding
    };
    for (const Case& c : cases)
        EXPECT_EQ(plugins::PXTwitterManager::extractUsernameFromHTTPBody(c.body), c.name) << c.body;
}

// An error answer's reason: its "error" member, else the whole text, whatever its depth.
TEST(OAuthPostAnswer, AReasonIsTheErrorMemberOrTheWholeTextAndDepthIsBounded)
{
    // An answer that is no error gives no reason, which is how a successful post is told from a
    // refused one.
    EXPECT_EQ(plugins::PostAnswerFailure(R"({"id": 5})"), std::nullopt);
    EXPECT_EQ(plugins::PostAnswerFailure(R"({"error": "Status is a duplicate."})").value_or(""),
              "Status is a duplicate.");
    // Here "error" is an element of an array and not a member, so there is no message to take out
    // and the whole text is the reason.
    EXPECT_EQ(plugins::PostAnswerFailure(R"(["error"])").value_or(""), R"(["error"])");
    // Nested a million deep: answered with the text, without a parse that recurses.
    std::string deep = std::string(1000000, '[') + "\"error\"" + std::string(1000000, ']');
    // Only the sizes are compared, which keeps two million characters out of the output if the
    // check fails.
    EXPECT_EQ(plugins::PostAnswerFailure(deep).value_or("").size(), deep.size());
    // Every level here does have an "error" member, yet at 200000 levels the answer is still the
    // whole text: 200000 * 9 + 1 + 200000 = 2000001 characters.
    std::string deepObject;
    for (int i = 0; i < 200000; ++i)
        deepObject += R"({"error":)";
    deepObject += "1" + std::string(200000, '}');
    EXPECT_EQ(plugins::PostAnswerFailure(deepObject).value_or("").size(), deepObject.size());
}

// The manager's five callback types are types of their own, known to scripts by name.
TEST(SocialPostingCallbackTypes, EachCallbackTypeIsRegisteredUnderItsName)
{
    for (const char* name : {"PXTwitterServiceEventHandler", "PXTwitterServiceErrorEventHandler",
                             "PXTwitterServiceStringEventHandler", "PXTwitterServiceArrayListEventHandler",
                             "PXTwitterServiceObjectEventHandler"})
        EXPECT_NE(objrt::FindClassByName(name), nullptr) << name;
    // Both types take one string, so as aliases of a single delegate type they would share a class
    // and the lookup by name could not tell them apart.
    EXPECT_NE(objrt::ClassOf<game::PXTwitterServiceErrorEventHandler>(),
              objrt::ClassOf<game::PXTwitterServiceArrayListEventHandler>());
}

// The manager's operations and its events' add and remove operations are known to scripts
// by name (SendMessage and scripts reach them so).
TEST(SocialPostingManagerNames, EveryOperationAndEventAccessorIsRegistered)
{
    const objrt::ClassInfo* manager = objrt::ClassOf<game::PXTwitterServiceManager>();
    std::vector<std::string> names = {"Init", "IsLoggedIn", "Login", "Logout", "GetLoggedinUsersName",
                                      "PostStatusUpdate", "GetHomeTimeline"};
    for (const char* event : {"twitterLogin", "twitterLoginFailed", "twitterPost", "twitterPostFailed",
                              "twitterHomeTimelineReceived", "twitterHomeTimelineFailed"})
    {
        // Each of the six events gives two names, such as add_twitterLogin and
        // remove_twitterLogin, so 12 accessors join the 7 operations.
        names.push_back(std::string("add_") + event);
        names.push_back(std::string("remove_") + event);
    }
    for (const std::string& name : names)
        EXPECT_NE(objrt::reflection::FindMethod(manager, name.c_str()), nullptr) << name;
}

// A call on the manager goes through the plugin natives to plat::net, where the URL mapping turns
// it to the local server. The answer comes back over the main queue and the native message queue,
// a frame hands it to the manager's component, and the event it raises lands in Replies. Nothing
// arrives unless the queue is drained and frames run, which is the job of Until.
class SocialPostingTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Replies().clear();
        RegisterPluginNatives();
        // The natives keep state for the whole process, so they are reset here and again in
        // TearDown to stop a login from carrying over into the next test.
        ResetPluginNativesForTesting();
        m_OldStateRoot = plat::GetStateRoot();
        // The state root moves to this test's temporary folder, so nothing stored under it mixes
        // with other runs; TearDown puts the old one back.
        plat::SetStateRoot(m_Device.Path());
        plat::MainQueue::Get().Clear();
        // These two hooks join the native message queue to the scripts: the first sends the queued
        // messages from the player loop, the second delivers one to its game object.
        GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
        GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;
        // A refused login also answers with HTTP status 200, so the client has to see the failure
        // from a body without a token.
        m_Server.Routes().Post("/oauth/access_token", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            bool good = req.body.find("x_auth_password=right") != std::string::npos;
            res.set_content(good ? "oauth_token=tok-1&oauth_token_secret=sec-1&user_id=9&screen_name=mo" : "Invalid",
                            "text/plain");
        });
        // A status containing "fail" is refused in the same way: the HTTP status is 200 and only
        // the JSON's "error" member tells of it.
        m_Server.Routes().Post("/1/statuses/update.json", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(req.body.find("fail") != std::string::npos ? R"({"error":"Status is a duplicate."})" : "{}",
                            "application/json");
        });
        m_Server.Routes().Get("/1/statuses/home_timeline.json", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(R"([{"text":"hello"}])", "application/json");
        });
        // One request per connection leaves no idle connection open when the server is stopped.
        m_Server.Routes().set_keep_alive_max_count(1);
        m_Server.Start();
        // The address is taken after Start, once the server is running. Both schemes are mapped,
        // so a request under either one stays on this machine.
        plat::net::AddUrlMapping("https://api.twitter.invalid", m_Server.Url(""));
        plat::net::AddUrlMapping("http://api.twitter.invalid", m_Server.Url(""));
        auto manager = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Manager"));
        manager->AddComponent<PXTwitterServiceManager>();
        Listen();
    }
    void TearDown() override
    {
        ResetPluginNativesForTesting();
        // The server stops before the queue is cleared, so that a late answer cannot be queued
        // behind the clearing and run in a later test.
        m_Server.Stop();
        plat::net::ClearUrlMappings();
        plat::MainQueue::Get().Clear();
        GetNativeMessageHooks() = NativeMessageHooks();
        plat::SetStateRoot(m_OldStateRoot);
        GameFixture::TearDown();
    }
    // Runs on the server's threads, hence the lock. An entry is method, path, body and
    // Authorization header in one string, which lets the tests search for body and header parts
    // alike.
    void Record(const httplib::Request& req)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Seen.push_back(req.method + " " + req.path + " " + req.body + " " + req.get_header_value("Authorization"));
    }
    // Returns a copy made under the lock, so the caller can search it while the server goes on
    // recording.
    std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Seen;
    }
    static void Listen()
    {
        using M = PXTwitterServiceManager;
        M::add_twitterLogin(objrt::NewDelegate<game::PXTwitterServiceEventHandler>([] { Replies().push_back("login"); }));
        M::add_twitterLoginFailed(objrt::NewDelegate<game::PXTwitterServiceErrorEventHandler>(
            [](Ref<String> e) { Replies().push_back("login failed " + objrt::ToUtf8(e)); }));
        M::add_twitterPost(objrt::NewDelegate<game::PXTwitterServiceEventHandler>([] { Replies().push_back("posted"); }));
        M::add_twitterPostFailed(objrt::NewDelegate<game::PXTwitterServiceErrorEventHandler>(
            [](Ref<String> e) { Replies().push_back("post failed " + objrt::ToUtf8(e)); }));
        M::add_twitterHomeTimelineReceived(objrt::NewDelegate<game::PXTwitterServiceArrayListEventHandler>(
            [](Ref<String> t) { Replies().push_back("timeline " + objrt::ToUtf8(t)); }));
        M::add_twitterHomeTimelineFailed(objrt::NewDelegate<game::PXTwitterServiceErrorEventHandler>(
            [](Ref<String> e) { Replies().push_back("timeline failed " + objrt::ToUtf8(e)); }));
    }
    // `replies` counts all replies since SetUp, not new ones, so a test with several steps passes
    // 1, 2, 3 and so on. The queue is drained before the frame so that a message it posts can go
    // out in that same frame. After 3000 rounds, at least three seconds, it gives up and returns
    // false.
    bool Until(size_t replies)
    {
        for (int i = 0; i < 3000 && Replies().size() < replies; ++i)
        {
            plat::MainQueue::Get().Drain();
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Replies().size() >= replies;
    }

    vanta::test::TempDir m_Device;
    std::string m_OldStateRoot;
    vanta::test::LoopbackServer m_Server;
    // Guards m_Seen. Both are destroyed before m_Server, whose handlers use them, so TearDown has
    // to stop the server first.
    std::mutex m_Lock;
    std::vector<std::string> m_Seen;
};

TEST_F(SocialPostingTest, LoggedOutRequestsFailWithoutTheNetwork)
{
    EXPECT_FALSE(PXTwitterServiceManager::IsLoggedIn());
    EXPECT_EQ(objrt::ToUtf8(PXTwitterServiceManager::GetLoggedinUsersName()), "");
    PXTwitterServiceManager::PostStatusUpdate(String::NewUtf8("hi"));
    PXTwitterServiceManager::GetHomeTimeline();
    // Even a refusal made on the spot is reported through the events, so it has to be waited for
    // like an answer.
    ASSERT_TRUE(Until(2));
    EXPECT_EQ(Replies(), (std::vector<std::string>{"post failed User is not logged in",
                                                   "timeline failed User is not logged in"}));
    EXPECT_TRUE(Seen().empty());
}

TEST_F(SocialPostingTest, ALoginKeepsTheTokenForSignedPostsAndTimelinesUntilLogout)
{
    // The capture starts before the first login so that it covers the answer carrying the token
    // and its secret.
    vanta::test::LogCapture log;
    PXTwitterServiceManager::Login(String::NewUtf8("mo@example"), String::NewUtf8("wrong"));
    ASSERT_TRUE(Until(1));
    EXPECT_EQ(Replies().back(), "login failed Invalid");
    EXPECT_FALSE(PXTwitterServiceManager::IsLoggedIn());

    PXTwitterServiceManager::Login(String::NewUtf8("mo@example"), String::NewUtf8("right"));
    ASSERT_TRUE(Until(2));
    EXPECT_EQ(Replies().back(), "login");
    EXPECT_TRUE(PXTwitterServiceManager::IsLoggedIn());
    // The name comes from the answer's screen_name, not from the "mo@example" typed at login.
    EXPECT_EQ(objrt::ToUtf8(PXTwitterServiceManager::GetLoggedinUsersName()), "mo");
    std::vector<std::string> seen = Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].find("x_auth_username=mo%40example"), std::string::npos) << seen[1];
    // The shipped placeholder key, handed over by the login.
    EXPECT_NE(seen[1].find("YOUR_TWITTER_CONSUMER_KEY"), std::string::npos) << seen[1];

    // Unescaped, the "&" and "=" would split this text into further pairs; escaped, it stays one
    // status value and enters the signature as such.
    PXTwitterServiceManager::PostStatusUpdate(String::NewUtf8("a&b=c d"));
    ASSERT_TRUE(Until(3));
    EXPECT_EQ(Replies().back(), "posted");
    seen = Seen();
    EXPECT_NE(seen.back().find("status=a%26b%3Dc%20d"), std::string::npos) << seen.back();
    EXPECT_NE(seen.back().find("oauth_token=\"tok-1\""), std::string::npos) << seen.back();
    PXTwitterServiceManager::PostStatusUpdate(String::NewUtf8("fail"));
    ASSERT_TRUE(Until(4));
    EXPECT_EQ(Replies().back(), "post failed Status is a duplicate.");
    PXTwitterServiceManager::GetHomeTimeline();
    ASSERT_TRUE(Until(5));
    // The timeline event passes on the server's JSON text as it came, without parsing it into
    // objects.
    EXPECT_EQ(Replies().back(), R"(timeline [{"text":"hello"}])");

    // The token and its secret are never written to the log.
    for (const vanta::test::LoggedMessage& m : log.Messages())
    {
        EXPECT_EQ(m.text.find("tok-1"), std::string::npos);
        EXPECT_EQ(m.text.find("sec-1"), std::string::npos);
    }
    PXTwitterServiceManager::Logout();
    // Logging out takes effect within the call, so this is checked without waiting for a reply.
    EXPECT_FALSE(PXTwitterServiceManager::IsLoggedIn());
    EXPECT_EQ(objrt::ToUtf8(PXTwitterServiceManager::GetLoggedinUsersName()), "");
}
}
}

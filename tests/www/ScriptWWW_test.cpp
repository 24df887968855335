// Web requests from script code: VantaEngine.WWW over the shell's platform download,
// against an HTTP server on 127.0.0.1 that echoes what it received.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/WWWConnection.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "objrt/coro.h"
#include "api/AssetBundle.h"
#include "api/services/WWW.h"
#include "api/services/WWWForm.h"
#include "api/Textures.h"
#include "api/Audio.h"
#include "api/Material.h"
#include "api/Transform.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetLoadingHooks.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/BundleCache.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/WWW.h"
#include "plat/sandbox.h"
#include "tests/bundles/BundleContent.h"
#include "tests/support/TempDir.h"
#include "runtime/core/webstream/FileStream.h"
#include "runtime/core/webstream/WebStream.h"
#include "tools/webstream/WebStreamWriter.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/serialize/PersistentManager.h"
#include "tools/serialized/SerializedFileWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using objrt::Ref;
using System::String;
using vanta::test::LoopbackServer;
using vanta::test::PumpMainQueueUntil;
using ScriptWWW = VantaEngine::WWW;

namespace
{
// Keeps a null string apart from an empty one, so that a test can tell "no error" from an error
// with no text.
std::string Utf8(const Ref<String>& s)
{
    return s ? objrt::ToUtf8(s) : std::string("<null>");
}

// Runs the call and gives the text of the managed exception it raised, in the form "Type:
// message". An empty result means that nothing was raised. Exceptions of other kinds are not
// caught here and fail the test that made the call.
std::string RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.what();
    }
    return "";
}

// Copies by size and not up to a terminator, so zero bytes inside the text are kept and an empty
// text gives an array of length zero.
Ref<ScriptWWW::Bytes> BytesOf(const std::string& text)
{
    auto bytes = ScriptWWW::Bytes::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
    return bytes;
}

Ref<ScriptWWW::StringMap> Headers(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    auto headers = objrt::New<ScriptWWW::StringMap>();
    for (const auto& [name, value] : pairs)
        headers->set_Item(String::NewUtf8(name), String::NewUtf8(value));
    return headers;
}

// Brings up a player, a script registry, the web stream services and a local HTTP server around
// each test. Tests create script requests against the routes below and wait with Finish. TearDown
// takes the parts down in an order that lets finalizers and queued work still find what they use.
class ScriptWWWTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Textures decoded from answers (before the object model starts, once per process).
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterAssetClasses);
        AddClassRegistration(&RegisterAudioClasses);
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The engine's image is enough for tests that use no behaviour of their own. Tests that
        // add one set the names again with "www-tests.dll" and repeat PostLoad before they create
        // the script.
        m_Registry->SetAssemblyNames({"VantaEngine.dll"});
        m_Registry->PostLoad(0);
        CreateWebStreamList();
        CreateDownloadChunkPool();
        InstallPlatformWWW();
        // Every request answers with its method, body and headers as the server saw them.
        auto echo = [this](const httplib::Request& request, httplib::Response& response) {
            // Counted on the server's side, so a test can prove that an answer came without a
            // request over the network.
            ++m_Requests;
            // The method and body come first, so a test can check them as a prefix: a POST of "x"
            // starts with "POST x\n", and a GET without a body with "GET \n". The headers follow,
            // one name=value line each.
            std::string text = request.method + " " + request.body + "\n";
            for (const auto& [name, value] : request.headers)
                text += name + "=" + value + "\n";
            response.set_content(text, "text/plain");
        };
        m_Server.Routes().Get("/echo", echo);
        m_Server.Routes().Post("/echo", echo);
        // A multipart body as the server parsed it: one line per part.
        m_Server.Routes().Post("/form", [](const httplib::Request& request, httplib::Response& response) {
            // The parts are kept in a map ordered by name, so the lines come out sorted by name
            // and not in the order they were sent.
            std::string text;
            for (const auto& [name, part] : request.files)
                text += part.name + "|" + part.filename + "|" + part.content_type + "|" + part.content + "\n";
            response.set_content(text, "text/plain");
        });
        // The image is read when the request arrives, so a test fills m_Image before it asks for
        // this route.
        m_Server.Routes().Get("/image", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_Image, "image/png");
        });
        // An answer with a status and one header but no body, for the error path.
        m_Server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_header("X-Reason", "gone");
        });
        m_Server.Routes().Get(R"(/charset/(\d))", [](const httplib::Request& request, httplib::Response& response) {
            // The digit in the path picks the content type: a single-byte set, UTF-8 written with
            // spaces and double quotes, a name no decoder knows, and no character set at all. The
            // pattern takes one digit and the remainder keeps the index inside the table, so 7
            // would pick entry 3.
            static const char* const kTypes[] = {"text/plain; charset=ISO-8859-1", "text/plain; charset = \"utf-8\" ",
                                                 "text/plain; charset='klingon'", "text/plain"};
            // The last byte, E9, is an accented e in ISO-8859-1 but an unfinished sequence in
            // UTF-8, so the same four bytes show which decoding was used.
            response.set_content(std::string("caf\xE9", 4), kTypes[std::stoi(request.matches[1]) % 4]);
        });
        m_Server.Routes().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            // The delay keeps a request pending long enough for a test to finalize it, stop its
            // coroutine or read it early.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            response.set_content("late", "text/plain");
        });
        // Each connection serves one request and is then closed, so no idle connection is left for
        // the server to wait on when it stops.
        m_Server.Routes().set_keep_alive_max_count(1);
        m_Server.Start();
    }
    void TearDown() override
    {
        // Request objects own native requests that their finalizers release: what the
        // test dropped is finalized now rather than in a later test, or never.
        for (int pass = 0; pass < 3; ++pass)
        {
            // Several passes, because a finalizer can drop the last reference to another object,
            // which the next collection then finds.
            objrt::gc::Collect();
            objrt::gc::RunPendingFinalizers();
        }
        // The server stops before the queue is drained, so no handler can feed further work to a
        // download while the leftovers run.
        m_Server.Stop();
        plat::MainQueue::Get().Drain();
        SetWWWFactory(nullptr);
        ShutdownWebStreams();
        DestroyDownloadChunkPool();
        // The registry is destroyed while the player fixture still exists, since destroying an
        // object needs the object model that the fixture set up. The player therefore goes last.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }
    // Waits while running the main queue, where the downloads' results are handled. No player
    // frames run here, so tests that need coroutines, web streams or the preload queue to advance
    // drive those themselves.
    bool Finish(const Ref<ScriptWWW>& request)
    {
        return PumpMainQueueUntil([&] { return request->get_isDone(); });
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    // Not owned by the fixture class: TearDown looks the registry up again and destroys it as an
    // engine object.
    RiziManager* m_Registry = nullptr;
    LoopbackServer m_Server;
    // Atomic because the server's handlers run on its own threads while the test reads the count.
    std::atomic<int> m_Requests{0};
    std::string m_Image;
};
} // namespace

// The body decides the method: null and empty bodies both give a GET, one byte is enough for a
// POST.
TEST_F(ScriptWWWTest, RequestsCarryTheVersionHeaderBodiesAndHeaderPairs)
{
    struct Case
    {
        const char* name;
        Ref<ScriptWWW::Bytes> body;
        bool nullBody;
        std::string expectedStart;
    } cases[] = {
        {"null body", nullptr, true, "GET \n"},
        {"empty body", ScriptWWW::Bytes::New(0), false, "GET \n"},
        {"one byte", BytesOf("x"), false, "POST x\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The script's own X-Vanta-Version is expected to lose against the engine's value, while
        // the unrelated X-Game header must pass through unchanged.
        auto request = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/echo")), c.body,
                                       Headers({{"X-Vanta-Version", "mine"}, {"X-Game", "morva"}}));
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(Utf8(request->get_error()), "<null>");
        const std::string echoed = Utf8(request->get_text());
        // rfind with position 0 can match at the very start alone, which makes it a test for a
        // prefix.
        EXPECT_EQ(echoed.rfind(c.expectedStart, 0), 0u) << echoed;
        EXPECT_NE(echoed.find("X-Vanta-Version=4.6.4p4"), std::string::npos) << echoed;
        EXPECT_NE(echoed.find("X-Game=morva"), std::string::npos);
        if (std::string(c.name) == "one byte")
        {
            EXPECT_NE(echoed.find("Content-Length=1"), std::string::npos) << echoed;
        }
        // Response header names are stored in upper case, so the lookup uses CONTENT-TYPE whatever
        // case the server sent.
        EXPECT_EQ(Utf8(request->get_responseHeaders()->get_Item(String::NewUtf8("CONTENT-TYPE"))), "text/plain");
        request->Dispose();
    }

    // An odd header array drops its last element.
    auto flat = ScriptWWW::Strings::New(3);
    (*flat)[0] = String::NewUtf8("X-One");
    (*flat)[1] = String::NewUtf8("1");
    (*flat)[2] = String::NewUtf8("X-Dropped");
    // The object is first built on one address and then started again with InitWWW on another, so
    // the echoed text also shows that the second start replaced the first. Of the three strings,
    // the first two form a pair and the third has no value to go with it.
    auto odd = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/missing")));
    odd->InitWWW(String::NewUtf8(m_Server.Url("/echo")), nullptr, flat);
    ASSERT_TRUE(Finish(odd));
    const std::string echoed = Utf8(odd->get_text());
    EXPECT_NE(echoed.find("X-One=1"), std::string::npos);
    EXPECT_EQ(echoed.find("X-Dropped"), std::string::npos);
}

// Follows one request through its states: pending, finished with an HTTP error, and disposed.
TEST_F(ScriptWWWTest, NotFoundIsDoneWithAnErrorAndNoBytes)
{
    auto request = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/missing")));
    // The main queue has not been pumped since the request was made, so it is still pending.
    // Headers and text raise at this point, each with its own wording, while the bytes come back
    // as an empty array.
    EXPECT_EQ(RaisedBy([&] { request->get_responseHeaders(); }),
              "VantaEngine.VantaException: WWW is not finished downloading yet");
    EXPECT_EQ(RaisedBy([&] { request->get_text(); }), "VantaEngine.VantaException: WWW is not ready downloading yet");
    EXPECT_EQ(request->get_bytes()->Length(), 0);
    ASSERT_TRUE(Finish(request));
    // The error starts with the status code, but the reason text after it is left open because the
    // server library supplies it.
    EXPECT_EQ(Utf8(request->get_error()).rfind("404: ", 0), 0u) << Utf8(request->get_error());
    EXPECT_EQ(request->get_bytes()->Length(), 0);
    // The headers of a failed answer can still be read, and the progress reaches 1 although there
    // was no body.
    EXPECT_EQ(Utf8(request->get_responseHeaders()->get_Item(String::NewUtf8("X-REASON"))), "gone");
    EXPECT_EQ(request->get_progress(), 1.0f);

    request->Dispose();
    request->Dispose(); // harmless
    // After Dispose even the question whether the request is done raises, because there is no
    // native request left to ask.
    EXPECT_EQ(RaisedBy([&] { request->get_isDone(); }),
              "System.NullReferenceException: WWW class has already been disposed.");
}

TEST_F(ScriptWWWTest, TextIsDecodedByTheAnswersCharacterSet)
{
    vanta::test::LogCapture log;
    // Entry 0 decodes E9 as ISO-8859-1. In the others the bytes are read as UTF-8, also for the
    // unknown and the absent character set, and E9 becomes the replacement character U+FFFD, which
    // is EF BF BD in UTF-8.
    const std::string expected[] = {"café", "caf\xEF\xBF\xBD", "caf\xEF\xBF\xBD", "caf\xEF\xBF\xBD"};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        auto request = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/charset/" + std::to_string(i))));
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(Utf8(request->get_text()), expected[i]);
    }
    // Only the unknown name may be reported, and once, since its text is read a single time. The
    // comparison gives 0 or 1, which adds up to the number of matching messages.
    int unsupported = 0;
    for (const std::string& text : log.Texts())
        unsupported += text.rfind("Unsupported encoding: 'klingon'", 0) == 0;
    EXPECT_EQ(unsupported, 1);
}

TEST_F(ScriptWWWTest, HeaderTextParsesIntoUpperCasedNames)
{
    // The text mixes the line ends \r\n, \n and \r, and all three must separate lines. The line
    // without a colon is dropped, and x-a falls together with X-A once upper-cased, so STATUS,
    // CONTENT-TYPE and X-A remain: three entries. One space after the colon is skipped, which
    // leaves " 2" of the two spaces before the last value.
    auto parsed = ScriptWWW::ParseHTTPHeaderString(
        String::NewUtf8("HTTP/1.1 200 OK\r\ncontent-type: text/html\nX-A: 1\r\nbroken line\rx-a:  2\n"));
    EXPECT_EQ(Utf8(parsed->get_Item(String::NewUtf8("STATUS"))), "HTTP/1.1 200 OK");
    EXPECT_EQ(Utf8(parsed->get_Item(String::NewUtf8("CONTENT-TYPE"))), "text/html");
    EXPECT_EQ(Utf8(parsed->get_Item(String::NewUtf8("X-A"))), " 2"); // the later line wins, untrimmed
    EXPECT_EQ(parsed->get_Count(), 3);
    // Only the first line can be a status line.
    auto second = ScriptWWW::ParseHTTPHeaderString(String::NewUtf8("A: b\nHTTP/1.1 200 OK\n"));
    // The status text on the second line has no colon and is not in first place, so it is dropped
    // as a broken line and A alone is left.
    EXPECT_EQ(second->get_Count(), 1);
    EXPECT_EQ(RaisedBy([] { ScriptWWW::ParseHTTPHeaderString(nullptr); }),
              "System.ArgumentException: input was null to ParseHTTPHeaderString");
}

// Finalizing the script object must give up its reference without aborting the transfer, so the
// native request is watched until it ends.
TEST_F(ScriptWWWTest, AFinalisedRequestIsReleasedWithoutCancel)
{
    ::WWW* native = nullptr;
    {
        auto request = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/slow")));
        native = static_cast<::WWW*>(request->m_Ptr);
        native->Retain(); // the test's own hold, to watch the download
        // Called directly, so the test does not depend on when the collector runs. Without the
        // extra reference taken above, the native request could be gone after this call and the
        // polling below would read freed memory.
        request->Finalize();
        EXPECT_EQ(request->m_Ptr, nullptr);
    }
    ASSERT_TRUE(PumpMainQueueUntil([&] { return native->IsDone(); }));
    EXPECT_EQ(native->GetError(), nullptr); // not cancelled: it finished
    // Four bytes, the length of "late": the whole body arrived after the script object had let go.
    EXPECT_EQ(native->GetSize(), 4u);
    // Gives back the test's own reference, which balances the Retain above.
    native->Release();
}

namespace
{
// A script that yields a request and counts how often it is resumed.
class WWWWaiter : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WWWWaiter, VantaEngine::RiziBehaviour)

public:
    // The engine creates the component, so the test cannot hand it constructor arguments and
    // passes the address through a static. The other waiting scripts in these tests read the same
    // one.
    static std::string& Url()
    {
        static std::string s_Url;
        return s_Url;
    }
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> s_Seen;
        return s_Seen;
    }
    objrt::Coro Start()
    {
        auto request = objrt::New<ScriptWWW>(String::NewUtf8(Url()));
        // Yielding the request suspends the coroutine until the request ends. The line after it
        // records the state seen on resuming, so a resume that comes too early shows up as "not
        // done".
        co_yield request;
        Seen().push_back(request->get_isDone() ? "done" : "not done");
    }
};
} // namespace

OBJRT_REGISTER(WWWWaiter, "WWWTests", "WWWWaiter")
{
    // The test does not call Start itself. The player's frames start it through this registered
    // name.
    c.Method("Start", &WWWWaiter::Start);
}

TEST_F(ScriptWWWTest, AYieldingCoroutineResumesOnceAfterTheRequestIsDone)
{
    WWWWaiter::Url() = m_Server.Url("/slow");
    // The list is static and outlives a test, so lines of an earlier run are cleared before the
    // script is added.
    WWWWaiter::Seen().clear();
    // The registry learns the image that holds the test's own classes and is loaded again, before
    // a script object is made for the class and a component can be added from it.
    m_Registry->SetAssemblyNames({"VantaEngine.dll", "www-tests.dll"});
    m_Registry->PostLoad(0);
    CreateRiziScriptForClass(WWWWaiter::StaticClass());
    GameObject* holder = objects_test::NewGameObjectWithTransform("waiter");
    holder->Activate();
    std::string error;
    ASSERT_NE(AddComponentWithRequirements(*holder, kClassRiziBehaviour,
                                           reinterpret_cast<ScriptingClassPtr>(WWWWaiter::StaticClass()), &error),
              nullptr)
        << error;
    // Drains the main queue by hand and then runs a frame, so that the finished download is known
    // when the coroutines are looked at. The bound of 60000 rounds with a sleep of 1 ms turns a
    // hang into a failure after a minute or more.
    for (int frame = 0; frame < 60000 && WWWWaiter::Seen().empty(); ++frame)
    {
        plat::MainQueue::Get().Drain();
        m_Player->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The extra frames give a wrongly repeated resume the chance to add a second line, which the
    // comparison with exactly one "done" would catch.
    for (int frame = 0; frame < 5; ++frame)
        m_Player->Frame();
    EXPECT_EQ(WWWWaiter::Seen(), std::vector<std::string>{"done"});
    DestroyObjectImmediate(holder);
}

namespace
{
// A script that waits for a request and then destroys its own game object.
class WWWSelfDestroyer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WWWSelfDestroyer, VantaEngine::RiziBehaviour)

public:
    // A static counter, because the component is destroyed by its own coroutine and the test still
    // has to read the count afterwards.
    static int& Resumed()
    {
        static int s_Resumed = 0;
        return s_Resumed;
    }
    objrt::Coro Start()
    {
        auto request = objrt::New<ScriptWWW>(String::NewUtf8(WWWWaiter::Url()));
        co_yield request;
        // Counted before the destruction, so the coroutine has nothing left to do once its object
        // is gone.
        ++Resumed();
        // Destroys the object at once, while its coroutine is still running inside the resume that
        // the request's end caused. The code that resumed it must cope with the behaviour
        // vanishing underneath it.
        VantaEngine::Object::DestroyImmediate(get_gameObject());
    }
};
} // namespace

OBJRT_REGISTER(WWWSelfDestroyer, "WWWTests", "WWWSelfDestroyer")
{
    c.Method("Start", &WWWSelfDestroyer::Start);
}

TEST_F(ScriptWWWTest, ACoroutineResumedByItsRequestMayDestroyItsGameObject)
{
    WWWWaiter::Url() = m_Server.Url("/slow");
    WWWSelfDestroyer::Resumed() = 0;
    m_Registry->SetAssemblyNames({"VantaEngine.dll", "www-tests.dll"});
    m_Registry->PostLoad(0);
    CreateRiziScriptForClass(WWWSelfDestroyer::StaticClass());
    GameObject* holder = objects_test::NewGameObjectWithTransform("destroyer");
    holder->Activate();
    // Kept in place of the pointer, which dangles once the script has destroyed its object. The
    // lookup by this number at the end is valid either way.
    const InstanceID holderID = holder->GetInstanceID();
    std::string error;
    ASSERT_NE(AddComponentWithRequirements(*holder, kClassRiziBehaviour,
                                           reinterpret_cast<ScriptingClassPtr>(WWWSelfDestroyer::StaticClass()),
                                           &error),
              nullptr)
        << error;
    for (int frame = 0; frame < 60000 && WWWSelfDestroyer::Resumed() == 0; ++frame)
    {
        plat::MainQueue::Get().Drain();
        m_Player->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames after the destruction would show a wait that was left behind, either by a second
    // resume or by touching the destroyed object.
    for (int frame = 0; frame < 5; ++frame)
        m_Player->Frame();
    EXPECT_EQ(WWWSelfDestroyer::Resumed(), 1);
    EXPECT_EQ(Object::FindByInstanceID(holderID), nullptr);
}

namespace
{
// A script whose coroutine waits on a request that the test keeps, so that the
// request can end after the coroutine was stopped.
class WWWAbandoner : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WWWAbandoner, VantaEngine::RiziBehaviour)

public:
    // Held in a static so that the request outlives the stopped coroutine and the test can see it
    // end. The test sets it to null before and after, since the reference would otherwise keep the
    // request from being collected in TearDown.
    static Ref<ScriptWWW>& Request()
    {
        static Ref<ScriptWWW> s_Request;
        return s_Request;
    }
    static int& Resumed()
    {
        static int s_Resumed = 0;
        return s_Resumed;
    }
    objrt::Coro Start()
    {
        Request() = objrt::New<ScriptWWW>(String::NewUtf8(WWWWaiter::Url()));
        co_yield Request();
        ++Resumed();
    }
};

// Adds nothing to the fixture and gives the test a suite name of its own.
class ScriptWWWStopTest : public ScriptWWWTest
{
};
} // namespace

OBJRT_REGISTER(WWWAbandoner, "WWWTests", "WWWAbandoner")
{
    c.Method("Start", &WWWAbandoner::Start);
}

// Deactivating the game object stops every coroutine of its behaviours, the waits on
// requests included: the request is let go at once, and its end resumes nothing.
TEST_F(ScriptWWWStopTest, ACoroutineStoppedWhileItWaitsOnARequestLetsTheRequestGo)
{
    WWWWaiter::Url() = m_Server.Url("/slow");
    WWWAbandoner::Resumed() = 0;
    WWWAbandoner::Request() = nullptr;
    m_Registry->SetAssemblyNames({"VantaEngine.dll", "www-tests.dll"});
    m_Registry->PostLoad(0);
    CreateRiziScriptForClass(WWWAbandoner::StaticClass());
    GameObject* holder = objects_test::NewGameObjectWithTransform("abandoner");
    holder->Activate();
    std::string error;
    ASSERT_NE(AddComponentWithRequirements(*holder, kClassRiziBehaviour,
                                           reinterpret_cast<ScriptingClassPtr>(WWWAbandoner::StaticClass()), &error),
              nullptr)
        << error;
    // Runs frames just until Start has created the request. If that does not happen within 100
    // frames, the loop ends and the assertion below fails.
    for (int frame = 0; frame < 100 && !WWWAbandoner::Request(); ++frame)
        m_Player->Frame();
    Ref<ScriptWWW> request = WWWAbandoner::Request();
    ASSERT_TRUE(request);
    auto* native = static_cast<WWW*>(request->m_Ptr);
    ASSERT_NE(native, nullptr);
    // The route answers after 200 ms, so the request should still be pending here. If it were
    // done, the wait would already be over and the test would prove nothing.
    ASSERT_FALSE(request->get_isDone());
    // The script object's own reference to the native request. A higher count means that the
    // waiting coroutine holds one as well.
    const int heldByScript = 1;
    EXPECT_GT(native->GetRefCount(), heldByScript) << "the wait holds the request";

    vanta::test::LogCapture log;
    holder->Deactivate(0);
    // Checked right after the deactivation and before any frame runs, so the wait has to release
    // its reference at once and not on some later update.
    EXPECT_EQ(native->GetRefCount(), heldByScript) << "the stopped wait still holds the request";
    // The stopped coroutine does not cancel the download: the request kept by the test still runs
    // to its end. The frames that follow would resume a wait that had survived, and an empty log
    // shows that nothing complained about it either.
    ASSERT_TRUE(Finish(request));
    for (int frame = 0; frame < 5; ++frame)
        m_Player->Frame();
    EXPECT_EQ(WWWAbandoner::Resumed(), 0);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{});
    WWWAbandoner::Request() = nullptr;
    DestroyObjectImmediate(holder);
}

TEST_F(ScriptWWWTest, AFormIsPostedWithItsBodyAndContentType)
{
    // Multipart: the server finds both parts.
    auto form = objrt::New<VantaEngine::WWWForm>();
    form->AddField(String::NewUtf8("a"), String::NewUtf8("b"));
    auto binary = ScriptWWW::Bytes::New(2);
    (*binary)[0] = 'x';
    (*binary)[1] = 'y';
    // No file name is given, so the form makes one up from the field name, and "f" is sent as
    // f.dat with the general binary type. Binary data is also what turns the form into a multipart
    // body.
    form->AddBinaryData(String::NewUtf8("f"), binary, nullptr);
    auto request = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/form")), form);
    ASSERT_TRUE(Finish(request));
    // Each line reads name, file name, content type and content. Field "a" has no file name, hence
    // the two bars in a row.
    EXPECT_EQ(Utf8(request->get_text()), "a||text/plain; charset=\"utf-8\"|b\nf|f.dat|application/octet-stream|xy\n");
    request->Dispose();

    // URL-encoded: the body as it is, with its content type.
    auto fields = objrt::New<VantaEngine::WWWForm>();
    // A form with nothing but fields is sent URL-encoded. The space in "a b" becomes a plus sign,
    // so the real plus in "1+1" has to be escaped, as %2b in lower case.
    fields->AddField(String::NewUtf8("name"), String::NewUtf8("a b"));
    fields->AddField(String::NewUtf8("x"), String::NewUtf8("1+1"));
    auto post = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/echo")), fields);
    ASSERT_TRUE(Finish(post));
    const std::string echoed = Utf8(post->get_text());
    EXPECT_EQ(echoed.rfind("POST name=a+b&x=1%2b1\n", 0), 0u) << echoed;
    EXPECT_NE(echoed.find("Content-Type=application/x-www-form-urlencoded"), std::string::npos) << echoed;
    post->Dispose();

    // A null form is refused in the constructor itself, before there is a request to wait for.
    EXPECT_THROW(objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/echo")), Ref<VantaEngine::WWWForm>()),
                 objrt::Thrown<System::NullReferenceException>);
}

TEST_F(ScriptWWWTest, AnAnswerThatIsNoBundleHasNoAssetBundle)
{
    auto request = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/echo")));
    ASSERT_TRUE(Finish(request));
    // An ordinary text answer is no error here: the property gives null and does not raise. After
    // Dispose the same property raises.
    EXPECT_FALSE(request->get_assetBundle());
    request->Dispose();
    // Catches the typed exception instead of using RaisedBy, so that the message field can be
    // compared without the type name in front. The failure line is reached if the property returns
    // normally.
    try
    {
        request->get_assetBundle();
        ADD_FAILURE() << "a disposed request raises";
    }
    catch (const objrt::Thrown<System::NullReferenceException>& e)
    {
        EXPECT_EQ(Utf8(e.Object()->_message), "WWW class has already been disposed.");
    }
}

TEST_F(ScriptWWWTest, AnswersDecodeIntoTextures)
{
    auto source = objrt::New<VantaEngine::Texture2D>(2, 2, VantaEngine::TextureFormat::RGBA32, false);
    auto colors = objrt::Array<VantaEngine::Color>::New(4);
    // The red values run 0, 1/3, 2/3 and 1. The last one survives 8 bits per channel exactly,
    // which allows the comparison of pixel 3 with 1.0 after the round trip through PNG.
    for (int32_t i = 0; i < 4; ++i)
        (*colors)[i] = VantaEngine::Color(i / 3.0f, 0, 1, 1);
    source->SetPixels(colors);
    auto png = source->EncodeToPNG();
    ASSERT_TRUE(png);
    // Filled before the request is made, because the route sends whatever the member holds at that
    // moment.
    m_Image.assign(reinterpret_cast<const char*>(&(*png)[0]), static_cast<size_t>(png->Length()));

    auto request = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/image")));
    ASSERT_TRUE(Finish(request));
    auto texture = request->get_texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_width(), 2);
    EXPECT_NE(texture.Raw(), request->get_texture().Raw()); // a new texture on every read
    EXPECT_EQ((*texture->GetPixels())[3].r, 1.0f);

    // Before the answer is ready: the error image, and nothing loaded into a texture.
    auto slow = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/slow")));
    auto early = slow->get_texture();
    // The width of 8 tells the error image from the 2 x 2 answer and from the 1 x 1 textures made
    // here.
    EXPECT_EQ(early->get_width(), 8);
    auto untouched = objrt::New<VantaEngine::Texture2D>(1, 1);
    slow->LoadImageIntoTexture(untouched);
    EXPECT_EQ(untouched->get_width(), 1);
    ASSERT_TRUE(Finish(slow));
    slow->Dispose();

    auto into = objrt::New<VantaEngine::Texture2D>(1, 1);
    // Loading into an existing texture resizes it: the 1 x 1 texture takes on the 2 x 2 size of
    // the answer. A null target raises.
    request->LoadImageIntoTexture(into);
    EXPECT_EQ(into->get_height(), 2);
    EXPECT_THROW(request->LoadImageIntoTexture(nullptr), objrt::Thrown<System::NullReferenceException>);
    request->Dispose();
    // These textures have native objects behind their script wrappers, which are destroyed here
    // explicitly and not left to the collector.
    for (auto made : {source, texture, into, early, untouched})
        DestroyObjectNow(ScriptingObjectToEngineObject(made.Raw(), Texture2D::kClassID));
}

// A small answer that is a web stream declaring more than the limit (the test sets 64 MiB)
// ends as the request's error before anything is decoded, also when the script only
// reads the answer's text.
TEST_F(ScriptWWWTest, AWebStreamDeclaringMoreThanTheLimitEndsWithAnError)
{
    struct RestoreLimit
    {
        // Restores the limit from a destructor, so it happens also when a failed assertion leaves
        // the test early. The limit is global and would otherwise carry over into later tests.
        ~RestoreLimit() { SetMaxDecompressedWebStreamSize(kDefaultMaxDecompressedWebStreamSize); }
    } restore;
    constexpr uint32_t kLimit = 64u << 20;
    SetMaxDecompressedWebStreamSize(kLimit);
    vanta::tools::WebStreamOptions options;
    options.compressionLevel = 1;
    options.dictionarySize = 1u << 16;
    options.fitDictionaryToData = false;
    // The entry alone is 67108864 zero bytes, exactly the limit, and what the stream stores around
    // it takes the declared size over the limit.
    std::string bomb = vanta::tools::WriteWebStream({{"CAB-zeros", std::string(kLimit, '\0')}}, options);
    ASSERT_FALSE(bomb.empty());
    // The compressed stream must stay below 1 MiB, at least 64 times smaller than the data it
    // unpacks to, so that the declared size and not the download's own size is what gets refused.
    ASSERT_LT(bomb.size(), 1u << 20);
    m_Server.Routes().Get("/bomb", [&bomb](const httplib::Request&, httplib::Response& response) {
        response.set_content(bomb, "application/octet-stream");
    });

    const std::string url = m_Server.Url("/bomb");
    auto request = objrt::New<ScriptWWW>(String::NewUtf8(url));
    // Reading the text early may raise, and the result is ignored on purpose. What matters is the
    // error afterwards, reached without asking for the bundle first.
    RaisedBy([&] { request->get_text(); });
    ASSERT_TRUE(Finish(request));
    RaisedBy([&] { request->get_text(); });
    const std::string error = Utf8(request->get_error());
    EXPECT_EQ(error.rfind("Invalid Vanta Web File (Uncompressed size ", 0), 0u) << error;
    // The error is checked at its start and its end. The exact uncompressed size in the middle is
    // left open, as it depends on the stream's layout.
    const std::string ending = FormatString(" is larger than the limit of %u bytes). URL: %s", kLimit, url.c_str());
    // Guards the subtraction below: both sizes are unsigned, so a shorter error would wrap around
    // to a huge offset and substr would throw.
    ASSERT_GE(error.size(), ending.size()) << error;
    EXPECT_EQ(error.substr(error.size() - ending.size()), ending);
    EXPECT_FALSE(request->get_assetBundle());
    request->Dispose();
}

// A cached bundle download from script code: only its bundle can be read; the second
// request for the same version comes from the bundle cache without the network.
TEST_F(ScriptWWWTest, LoadFromCacheOrDownloadHandsOutOnlyTheBundle)
{
    vanta::test::TempDir home;
    // The cache gets an empty home of its own and is set up again there. Its scan has to finish
    // first, so that an entry left by another run cannot answer the first request and spoil the
    // count.
    plat::SetHomeDirectory(home.Path());
    GetBundleCacheRegistry().Reinitialize();
    GetBundleCacheRegistry().GetActiveCache().WaitForScan();
    std::string error;
    const std::string file = bundle_test::BundleFileBytes(bundle_test::BundleSpec{}, &error);
    ASSERT_TRUE(error.empty()) << error;
    const std::string stream = bundle_test::BundleStream({{bundle_test::BundleSpec{}.fileName, file}});
    m_Server.Routes().Get("/bundles/hero.vanta3d", [this, &stream](const httplib::Request&, httplib::Response& response) {
        ++m_Requests;
        response.set_content(stream, "application/octet-stream");
    });
    const auto url = String::NewUtf8(m_Server.Url("/bundles/hero.vanta3d"));
    // No player frames run in this test, so the web streams and the preload queue are advanced by
    // hand on every check. Draining the main queue alone does not move them forward.
    auto finish = [](const Ref<ScriptWWW>& request) {
        return PumpMainQueueUntil([&] {
            UpdateAllWebStreams();
            GetPreloadQueue().Update();
            return request->get_isDone();
        });
    };
    // Unloads the bundle together with the objects loaded from it. The assertion leaves just this
    // lambda when it fails, not the test around it.
    auto unload = [](const Ref<VantaEngine::AssetBundle>& script) {
        auto* bundle = static_cast<AssetBundle*>(ScriptingObjectToEngineObject(script.Raw(), AssetBundle::kClassID));
        ASSERT_NE(bundle, nullptr);
        bundle->Unload(true);
    };

    objects_test::LogCapture log;
    // The version, 3, is part of what the cache looks up. The second request below repeats the
    // address and the version to hit the same entry.
    auto first = ScriptWWW::LoadFromCacheOrDownload(url, 3);
    ASSERT_TRUE(finish(first)) << log.ConsoleText();
    EXPECT_EQ(first->get_error(), nullptr);
    EXPECT_EQ(first->get_progress(), 1.0f);
    auto bundle = first->get_assetBundle();
    ASSERT_TRUE(bundle) << log.ConsoleText();
    EXPECT_EQ(Utf8(bundle->get_name()), "hero");

    // The answer's bytes are refused with a logged error; text reads them twice and raises.
    const std::string refusal = "WWWCached data can only be accessed using the assetBundle property!";
    // Counts all refusals logged so far, so the expected numbers add up: one for the bytes, then
    // two more for the text, which makes three.
    auto refusals = [&] {
        int count = 0;
        for (const std::string& line : log.ConsoleLines())
            count += line.find(refusal) != std::string::npos ? 1 : 0;
        return count;
    };
    EXPECT_FALSE(first->get_bytes());
    EXPECT_EQ(refusals(), 1);
    EXPECT_THROW(first->get_text(), objrt::Thrown<System::NullReferenceException>);
    EXPECT_EQ(refusals(), 3);
    unload(bundle);
    first->Dispose();
    EXPECT_EQ(m_Requests.load(), 1);

    // Same version: from the cache; the explicit CRC form with 0 is the same request.
    auto second = ScriptWWW::LoadFromCacheOrDownload(url, 3, 0u);
    ASSERT_TRUE(finish(second));
    auto again = second->get_assetBundle();
    ASSERT_TRUE(again) << log.ConsoleText();
    // The count is still one, so the second bundle did not come from the server.
    EXPECT_EQ(m_Requests.load(), 1);
    unload(again);
    second->Dispose();
    EXPECT_THROW(second->get_isDone(), objrt::Thrown<System::NullReferenceException>);

    // TearDown does not cover these two. The queue is destroyed and the cache is detached from the
    // web streams here, so later tests start without them.
    DestroyPreloadQueue();
    SetWebStreamBundleCache(nullptr);
}

// A bundle built against another field layout of a script the player has loaded is
// refused from script code, with one warning per mismatching script; scripts the
// player does not have, and matching ones, pass.
TEST_F(ScriptWWWTest, ABundleBuiltAgainstAnotherScriptLayoutIsRefused)
{
    struct RestoreHooks
    {
        // The member copies the hooks when the struct is created, so this has to stand before the
        // bindings are installed. The destructor puts the copy back on every way out of the test.
        AssetLoadingScriptHooks saved = GetAssetLoadingScriptHooks();
        ~RestoreHooks() { GetAssetLoadingScriptHooks() = saved; }
    } restoreHooks;
    InstallAssetLoadingBindings();

    // The player's scripts as its data stores them, with their field-layout hashes.
    vanta::test::TempDir dir;
    std::string text = "version 9\nengine \"4.6.4p4\"\n";
    const struct
    {
        const char* className;
        const char* nameSpace;
        uint32_t hash;
    } loaded[] = {{"Hero", "Game", 0x11111111u}, {"Villain", "", 0x44u}, {"Shop", "Game", 0x55u}};
    int64_t pathID = 0;
    // Writes the scripts as objects 1, 2 and 3 in table order, since the path number is raised
    // before it is used. The last value of pathID is then also the number of scripts to load.
    for (const auto& script : loaded)
        text += FormatString("object %d 115\n  string m_Name \"%s\"\n  string m_Script \"\"\n"
                             "  string m_PathName \"Assets/%s.cs\"\n  int32 m_ExecutionOrder 0\n"
                             "  uint32 m_PropertiesHash %u\n  string m_ClassName \"%s\"\n"
                             "  string m_Namespace \"%s\"\n  string m_AssemblyName \"Assembly-CSharp.dll\"\n"
                             "  bool m_IsEditorScript 0\n  align\n",
                             static_cast<int>(++pathID), script.className, script.className, script.hash,
                             script.className, script.nameSpace);
    serialized::SerializedFileWriter writer;
    std::string error;
    ASSERT_TRUE(serialized::ParseContentText(text, writer, error)) << error;
    const std::string path = dir / "playerScripts";
    ASSERT_TRUE(writer.WriteToFile(path));
    std::vector<InstanceID> scripts;
    for (int64_t id = 1; id <= pathID; ++id)
    {
        // Resolving the number loads the script from the file just written. It is then added to
        // the registry, so that it counts as one of the player's scripts.
        InstanceID script = GetPersistentManager().InstanceIDForPathAndLocalID(path, id);
        auto* loadedScript = dynamic_cast<RiziScript*>(ResolveObjectPPtr(script));
        ASSERT_NE(loadedScript, nullptr);
        scripts.push_back(script);
        m_Registry->AddScript(script);
    }
    // The hash comes from the stored data, which shows that the later comparison works with the
    // values of the table above.
    EXPECT_EQ(static_cast<RiziScript*>(Object::FindByInstanceID(scripts[0]))->GetSerializationHash(), 0x11111111u);

    // Publishes a bundle with the given script references and returns its address. The handler
    // keeps its own copy of the stream, because it runs after this lambda has returned.
    auto serve = [this](const std::string& name, const bundle_test::BundleSpec& spec) {
        std::string failure;
        std::string file = bundle_test::BundleFileBytes(spec, &failure);
        EXPECT_TRUE(failure.empty()) << failure;
        std::string stream = bundle_test::BundleStream({{spec.fileName, file}});
        m_Server.Routes().Get("/" + name, [stream](const httplib::Request&, httplib::Response& response) {
            response.set_content(stream, "application/octet-stream");
        });
        return String::NewUtf8(m_Server.Url("/" + name));
    };
    auto finish = [](const Ref<ScriptWWW>& request) {
        return PumpMainQueueUntil([&] {
            UpdateAllWebStreams();
            return request->get_isDone();
        });
    };

    bundle_test::BundleSpec mismatching;
    mismatching.fileName = "CAB-mismatching";
    // Hero and Villain carry hashes that differ from the loaded ones and must be refused. Shop has
    // the same hash, 55, and Missing is unknown to the player, so neither may cause a warning.
    mismatching.scripts = {{"Hero", "Game", "Assembly-CSharp.dll", 0x22222222u},
                           {"Missing", "Game", "Assembly-CSharp.dll", 0x66u},
                           {"Shop", "Game", "Assembly-CSharp.dll", 0x55u},
                           {"Villain", "", "Assembly-CSharp.dll", 0x33u}};
    const auto mismatchingUrl = serve("mismatching.vanta3d", mismatching);
    vanta::test::LogCapture log;
    auto refused = objrt::New<ScriptWWW>(mismatchingUrl);
    ASSERT_TRUE(finish(refused));
    // The download itself succeeds. The scripts are compared when the property is read, which is
    // why the log is checked after this line.
    EXPECT_FALSE(refused->get_assetBundle());
    // Logged while script code asks for the bundle: each message carries the script's stack.
    const std::string stack = "\nVantaEngine.WWW:get_assetBundle()";
    // Hashes are printed as eight hexadecimal digits, so 44 appears as 00000044. A script without
    // a namespace is named without a leading dot.
    EXPECT_EQ(log.Texts(kLogScriptingWarning),
              (std::vector<std::string>{"AssetBundle loading failed because the Game.Hero script serialization hash "
                                        "does not match. Supported: 11111111, loading: 22222222\n" +
                                            stack,
                                        "AssetBundle loading failed because the Villain script serialization hash "
                                        "does not match. Supported: 00000044, loading: 00000033\n" +
                                            stack}));
    // One error for the whole bundle, however many scripts did not match.
    EXPECT_EQ(log.Texts(kLogError),
              (std::vector<std::string>{"The asset bundle '" + Utf8(mismatchingUrl) +
                                        "' could not be loaded because it references scripts that are not compatible "
                                        "with the currently loaded ones. Rebuild the AssetBundle to fix this error." +
                                        stack}));
    // Refused and unloaded: its file is closed again.
    EXPECT_FALSE(GetPersistentManager().IsStreamOpen("CAB-mismatching"));
    refused->Dispose();

    bundle_test::BundleSpec matching;
    matching.fileName = "CAB-matching";
    // A script is identified by class, namespace and assembly together. The two other Hero entries
    // have foreign hashes, but each differs from the loaded one in one of these parts and so is
    // not compared with it.
    matching.scripts = {{"Hero", "Game", "Assembly-CSharp.dll", 0x11111111u},
                        // Not the player's script: another assembly, or no namespace.
                        {"Hero", "Game", "Other.dll", 0x1u},
                        {"Hero", "", "Assembly-CSharp.dll", 0x2u}};
    // Drops the messages of the refused bundle, so that the check for an empty log speaks for the
    // matching one alone.
    log.Clear();
    auto accepted = objrt::New<ScriptWWW>(serve("matching.vanta3d", matching));
    ASSERT_TRUE(finish(accepted));
    auto bundle = accepted->get_assetBundle();
    ASSERT_TRUE(bundle) << log.ConsoleText();
    EXPECT_TRUE(log.Messages().empty()) << log.ConsoleText();
    static_cast<AssetBundle*>(ScriptingObjectToEngineObject(bundle.Raw(), AssetBundle::kClassID))->Unload(true);
    accepted->Dispose();

    // The scripts do not belong to either bundle and survive both unloads, so they are destroyed
    // here, while the registry still exists.
    for (InstanceID script : scripts)
        DestroyObjectNow(Object::FindByInstanceID(script));
}

// Clips from answers come only through the audio module: none without it; with it a
// WAV answer becomes a playable clip and an Ogg answer none (the reason logged).
TEST_F(ScriptWWWTest, AnswersBecomeAudioClipsThroughTheAudioModule)
{
    const std::vector<uint8_t> wav = audio_test::SineWav(0.25);
    // Both addresses deliver the same WAV bytes under the same content type. The Ogg refusal
    // therefore depends on the ending of the address and not on the data.
    m_Server.Routes().Get(R"(/sound/(\w+\.\w+))", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(wav.begin(), wav.end()), "application/octet-stream");
    });
    auto tone = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/sound/tone.wav")));
    auto music = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/sound/music.ogg")));
    ASSERT_TRUE(Finish(tone));
    ASSERT_TRUE(Finish(music));
    SetIAudio(nullptr);
    // Without an audio module the property gives no clip, although the download is complete and
    // its data is valid.
    EXPECT_FALSE(tone->GetAudioClip(false));

    auto* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The manager is reset, put into its slot and loaded before the module is installed, so that
    // clips made through the module find a working manager.
    manager->Reset();
    SetManagerInSlot(kAudioManagerSlot, manager);
    manager->PostLoad(0);
    AudioModule module;
    SetIAudio(&module);

    auto clip = tone->GetAudioClip(false, false, VantaEngine::AudioType::UNKNOWN);
    ASSERT_TRUE(clip);
    auto* native = static_cast<AudioClip*>(ScriptingObjectToEngineObject(clip.Raw(), AudioClip::kClassID));
    ASSERT_NE(native, nullptr);
    // The samples are loaded before the length is compared with the quarter second the wave was
    // made for.
    EXPECT_TRUE(native->EnsureLoaded());
    EXPECT_FLOAT_EQ(native->GetLength(), 0.25f);
    EXPECT_FALSE(native->m_3D);

    {
        vanta::test::LogCapture log;
        EXPECT_FALSE(music->GetAudioClip(true));
        EXPECT_NE(log.ConsoleText().find("Streaming of 'ogg' on this platform is not supported"), std::string::npos);
    }
    tone->Dispose();
    music->Dispose();
    // Taken down in reverse: the clip goes while the audio system still exists, then the module,
    // which is a local object and must not stay installed after the test, then the manager. The
    // slot is cleared last, so it does not keep a pointer to the destroyed manager.
    DestroyObjectNow(native);
    SetIAudio(nullptr);
    DestroyObjectNow(manager);
    SetManagerInSlot(kAudioManagerSlot, nullptr);
}

// A WAV answer of one second becomes a clip whose script length says so.
TEST_F(ScriptWWWTest, AWavAnswerGivesAClipWhoseScriptLengthIsItsDuration)
{
    const std::vector<uint8_t> wav = audio_test::SineWav(1.0);
    m_Server.Routes().Get("/second.wav", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(wav.begin(), wav.end()), "audio/wav");
    });
    auto download = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/second.wav")));
    ASSERT_TRUE(Finish(download));
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(kAudioManagerSlot, manager);
    manager->PostLoad(0);
    AudioModule module;
    SetIAudio(&module);

    // The type is named explicitly here and not left for the module to work out. The length is
    // then read through the script property, not from the native clip.
    auto clip = download->GetAudioClip(false, false, VantaEngine::AudioType::WAV);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->get_length(), 1.0f);

    download->Dispose();
    // Same order as for any clip made through the module: clip, module, manager, slot.
    DestroyObjectNow(ScriptingObjectToEngineObject(clip.Raw(), AudioClip::kClassID));
    SetIAudio(nullptr);
    DestroyObjectNow(manager);
    SetManagerInSlot(kAudioManagerSlot, nullptr);
}

namespace
{
// A download in memory whose cross-domain policy allows access or not, with the
// response header text the platform would record.
class PolicyDownload : public audio_test::MemoryDownload
{
public:
    PolicyDownload(std::string url, bool allowed)
        : MemoryDownload(std::move(url), std::vector<uint8_t>{'a', 'b', 'c'}, 3), m_Allowed(allowed)
    {
        // Set in the constructor, so the header text can be read right after the request is made,
        // without pumping anything.
        m_ResponseHeaders = "HTTP/1.1 200 OK\r\nX-Policy: none\r\n";
    }
    bool IsCrossDomainAccessAllowed() override { return m_Allowed; }

private:
    bool m_Allowed;
};

// The factory is a plain function pointer and cannot carry state, so the test passes the wanted
// policy through this global.
bool g_PolicyAllowsAccess = true;

// Uses nothing but the address from the request. The new object is handed to the caller, which
// takes over its reference.
WWW* MakePolicyDownload(const char* url, const void*, int, const WWWHeaders&, bool, int, uint32_t)
{
    return new PolicyDownload(url, g_PolicyAllowsAccess);
}

class ScriptWWWPolicyTest : public ScriptWWWTest
{
};
} // namespace

TEST_F(ScriptWWWPolicyTest, BytesNeedACrossDomainPolicyThatAllowsAccess)
{
    // Takes the place of the platform's download for this test. TearDown clears the factory, so it
    // does not reach the next one.
    SetWWWFactory(&MakePolicyDownload);
    for (bool allowed : {true, false})
    {
        // Set before the request is built, because the download copies the policy in its
        // constructor and a later change would have no effect on it. The address below is not
        // contacted, as the data is already in memory.
        g_PolicyAllowsAccess = allowed;
        auto request = objrt::New<ScriptWWW>(String::NewUtf8("http://127.0.0.1/policy"));
        // The header text is the download's own record, whatever the policy.
        EXPECT_EQ(Utf8(request->get_responseHeadersString()), "HTTP/1.1 200 OK\r\nX-Policy: none\r\n");
        if (allowed)
        {
            EXPECT_EQ(request->get_bytes()->Length(), 3);
        }
        else
        {
            // A refused policy raises instead of giving an empty array, so a script cannot mistake
            // it for an answer without data.
            EXPECT_EQ(RaisedBy([&] { request->get_bytes(); }),
                      "System.Security.SecurityException: No valid crossdomain policy available to allow access");
        }
        request->Dispose();
    }
    g_PolicyAllowsAccess = true;
}

namespace
{
// Entries sharing a name in a bundle downloaded from 127.0.0.1.
class ScriptBundleFileEntryMatchTest : public ScriptWWWTest
{
};
} // namespace

// Two entries under one name: the bundle's material (whose preload slice is the
// texture) and its game object. Asked for a Transform, the material is skipped without
// reading its slice and the game object answers with its Transform; asked for a
// material, the first entry matches and reads its slice.
TEST_F(ScriptBundleFileEntryMatchTest, OnlyTheMatchingEntryReadsItsPreloadObjects)
{
    bundle_test::BundleSpec spec;
    spec.fileName = "CAB-pair";
    std::string text = bundle_test::BundleText(spec);
    const std::string tableBegin = "  int32 m_PreloadTable 3\n";
    const std::string mainAsset = "  int32 preloadIndex 0\n  int32 preloadSize 2\n  pptr asset 0 2\n"
                                  "  int32 m_ScriptCompatibility";
    // The span to replace runs from the preload table up to the main asset, which stays as it was.
    // That entry covers two preload objects from index 0, and the new table still has exactly two.
    const size_t begin = text.find(tableBegin);
    const size_t end = text.find(mainAsset);
    // Both markers must be found, since replacing from a position past the end would throw.
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The first entry is object 5 with the preload slice starting at 0, which is object 6. The
    // second is object 2 with the slice starting at 1, which is object 3. Separate slices of one
    // object each make it visible which entry had its preload objects read.
    text.replace(begin, end - begin,
                 "  int32 m_PreloadTable 2\n"
                 "  pptr data 0 6\n"
                 "  pptr data 0 3\n"
                 "  int32 m_Container 2\n"
                 "  string first \"assets/pair\"\n"
                 "  int32 preloadIndex 0\n"
                 "  int32 preloadSize 1\n"
                 "  pptr asset 0 5\n"
                 "  string first \"assets/pair\"\n"
                 "  int32 preloadIndex 1\n"
                 "  int32 preloadSize 1\n"
                 "  pptr asset 0 2\n");
    serialized::SerializedFileWriter writer;
    std::string error;
    ASSERT_TRUE(serialized::ParseContentText(text, writer, error)) << error;
    const std::vector<uint8_t> bytes = writer.Write();
    const std::string stream =
        bundle_test::BundleStream({{spec.fileName, std::string(bytes.begin(), bytes.end())}});
    m_Server.Routes().Get("/pair.vanta3d", [stream](const httplib::Request&, httplib::Response& response) {
        response.set_content(stream, "application/octet-stream");
    });
    auto download = objrt::New<ScriptWWW>(String::NewUtf8(m_Server.Url("/pair.vanta3d")));
    ASSERT_TRUE(PumpMainQueueUntil([&] {
        UpdateAllWebStreams();
        return download->get_isDone();
    }));
    vanta::test::LogCapture log;
    auto bundle = download->get_assetBundle();
    ASSERT_TRUE(bundle) << log.ConsoleText();
    PersistentManager& files = GetPersistentManager();
    const InstanceID gameObjectID = files.InstanceIDForPathAndLocalID(spec.fileName, 2);
    const InstanceID materialID = files.InstanceIDForPathAndLocalID(spec.fileName, 5);
    const InstanceID textureID = files.InstanceIDForPathAndLocalID(spec.fileName, 6);
    // Opening the bundle must not load the texture yet, or the checks after the two loads would
    // say nothing.
    ASSERT_EQ(Object::FindByInstanceID(textureID), nullptr);

    // Written with capitals while the container stores "assets/pair", so the lookup has to ignore
    // case.
    auto name = String::NewUtf8("Assets/Pair");
    Ref<VantaEngine::Object> transform = bundle->Load(name, objrt::TypeOf<VantaEngine::Transform>());
    auto* hero = dynamic_cast<GameObject*>(Object::FindByInstanceID(gameObjectID));
    ASSERT_NE(hero, nullptr);
    // The entry names the game object, but the type asked for is one of its components, so the
    // answer is the wrapper of its first component.
    EXPECT_EQ(transform.Raw(), GetScriptingWrapper(hero->GetComponentAtIndex(0)));
    EXPECT_NE(Object::FindByInstanceID(materialID), nullptr); // resolved to be tested
    EXPECT_EQ(Object::FindByInstanceID(textureID), nullptr) << "the skipped entry's slice was read";

    Ref<VantaEngine::Object> material = bundle->Load(name, objrt::TypeOf<VantaEngine::Material>());
    EXPECT_EQ(material.Raw(), GetScriptingWrapper(Object::FindByInstanceID(materialID)));
    // Now that the first entry matched, its slice was read and the texture exists. Together with
    // the earlier check this ties the read to the match.
    EXPECT_NE(Object::FindByInstanceID(textureID), nullptr);

    static_cast<AssetBundle*>(ScriptingObjectToEngineObject(bundle.Raw(), AssetBundle::kClassID))->Unload(true);
    download->Dispose();
}

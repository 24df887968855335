// The download base over an in-memory download: the error text of a failed web stream,
// the declared size, and waiting from a coroutine pass of the player loop.
#include "runtime/assets/WWW.h"

#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "tools/webstream/WebStreamWriter.h"

#include "plat/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace
{
// A download whose bytes the test hands over.
class MemoryWWW : public WWW
{
public:
    explicit MemoryWWW(bool* destroyed = nullptr) : WWW(false, 0, 0), m_Destroyed(destroyed) {}
    ~MemoryWWW() override
    {
        if (m_Destroyed)
            *m_Destroyed = true;
    }
    void Receive(const std::string& bytes, bool done)
    {
        m_Data += bytes;
        m_Done = done;
        FeedWebStream(done);
    }

    const uint8_t* GetData() override { return reinterpret_cast<const uint8_t*>(m_Data.data()); }
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override { return m_Data.size(); }
    size_t GetPartialSize() override { return m_Data.size(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return m_Done ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 1.0f; }
    std::string GetUrl() override { return "http://127.0.0.1/bundle.vanta3d"; }
    bool IsDataAvailable() override { return m_Done; }
    void BlockUntilDone() override
    {
        if (m_WebStream)
            m_WebStream->WaitForWorker();
    }
    int GetType() override { return 1; }
    bool IsDownloadingDone() override { return m_Done; }

private:
    std::string m_Data;
    bool m_Done = false;
    bool* m_Destroyed;
};

class WWWTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        CreateWebStreamList();
        CreateDownloadChunkPool();
    }
    void TearDown() override
    {
        ShutdownWebStreams();
        DestroyDownloadChunkPool();
    }
};

TEST_F(WWWTest, AFailedStreamsErrorNamesTheURL)
{
    // A compressed stream whose data is not LZMA fails while decoding.
    std::string stream = vanta::tools::WriteWebStream({{"CAB-fail", std::string(4000, 'x')}});
    ASSERT_GT(stream.size(), 64u);
    const size_t header = stream.size() - 32;
    for (size_t i = header; i < stream.size(); ++i)
        stream[i] = static_cast<char>(0xff);
    auto* www = new MemoryWWW();
    www->Receive(stream, true);
    ASSERT_NE(www->GetWebStream(), nullptr);
    for (int i = 0; i < 60000 && !www->GetWebStream()->IsFailed(); ++i)
    {
        UpdateAllWebStreams();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(www->GetStreamDeclaredSize(), static_cast<int>(stream.size())); // from the parsed header
    if (www->GetWebStream()->IsFailed())
    {
        EXPECT_TRUE(www->IsDone());
        const std::string expected = www->GetWebStream()->GetErrorText() + " URL: " + www->GetUrl();
        ASSERT_NE(www->GetError(), nullptr);
        EXPECT_EQ(std::string(www->GetError()), expected);
        EXPECT_EQ(std::string(www->GetError()), expected); // kept, not appended twice
    }
    else
        ADD_FAILURE() << "the damaged stream did not fail";
    www->Release();

    auto* plain = new MemoryWWW();
    plain->Receive("not a stream", true);
    EXPECT_EQ(plain->GetWebStream(), nullptr);
    EXPECT_EQ(plain->GetError(), nullptr);
    EXPECT_EQ(plain->GetStreamDeclaredSize(), 0);
    plain->Release();
}

struct WaitLog
{
    int calls = 0;
    int cleanups = 0;
    int frameOfCall = 0;
};
void OnDone(Object*, void* userData)
{
    auto* log = static_cast<WaitLog*>(userData);
    ++log->calls;
    log->frameOfCall = GetTimeManager()->GetFrameCount();
}
void OnCleanup(void* userData)
{
    ++static_cast<WaitLog*>(userData)->cleanups;
}

TEST_F(WWWTest, CallWhenDoneRunsOnceInALaterFrameAndKeepsTheDownloadAlive)
{
    auto player = std::make_unique<player_test::PlayerFixture>();
    Object* behaviour = assets_test::MakeObject<assets_test::ReferencingAsset>();
    bool destroyed = false;
    auto* www = new MemoryWWW(&destroyed);
    www->Receive("plain bytes", true); // done already
    WaitLog log;
    const int registeredIn = player->time->GetFrameCount();
    WWW::CallWhenDone(www, &OnDone, behaviour, &log, &OnCleanup);
    www->Release(); // the script object's reference: the wait keeps the download
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(log.calls, 0);
    for (int i = 0; i < 4; ++i)
        player->Frame();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_GT(log.frameOfCall, registeredIn);
    EXPECT_TRUE(destroyed);

    // A download that finishes later is reported at the first pass after it finished.
    destroyed = false;
    auto* late = new MemoryWWW(&destroyed);
    WaitLog lateLog;
    WWW::CallWhenDone(late, &OnDone, behaviour, &lateLog, &OnCleanup);
    for (int i = 0; i < 3; ++i)
        player->Frame();
    EXPECT_EQ(lateLog.calls, 0);
    late->Receive("now", true);
    player->Frame();
    EXPECT_EQ(lateLog.calls, 1);
    late->Release();
    EXPECT_TRUE(destroyed);

    // The behaviour goes while waiting: no call, but the wait still ends.
    destroyed = false;
    auto* orphan = new MemoryWWW(&destroyed);
    WaitLog orphanLog;
    WWW::CallWhenDone(orphan, &OnDone, behaviour, &orphanLog, &OnCleanup);
    orphan->Release();
    DestroyObjectNow(behaviour);
    orphan = nullptr;
    for (int i = 0; i < 3; ++i)
        player->Frame();
    EXPECT_EQ(orphanLog.calls, 0);
    EXPECT_EQ(orphanLog.cleanups, 1);
    EXPECT_TRUE(destroyed);
    player.reset();
}

// The code resumed by the wait (a coroutine) destroys the game object of its behaviour.
void DestroyTheBehavioursGameObject(Object* behaviour, void* userData)
{
    OnDone(behaviour, userData);
    DestroyObjectImmediate(static_cast<Component*>(behaviour)->GetGameObjectPtr(), false);
}

TEST_F(WWWTest, TheResumedCodeMayDestroyTheWaitingBehaviour)
{
    auto player = std::make_unique<player_test::PlayerFixture>();
    GameObject* owner = CreateNewGameObject("Waiter");
    const InstanceID ownerID = owner->GetInstanceID();
    bool destroyed = false;
    auto* www = new MemoryWWW(&destroyed);
    WaitLog log;
    WWW::CallWhenDone(www, &DestroyTheBehavioursGameObject, owner->GetTransformComponent(), &log, &OnCleanup);
    www->Release();
    player->Frame();
    www->Receive("done", true);
    for (int i = 0; i < 3; ++i)
        player->Frame();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Object::FindByInstanceID(ownerID), nullptr);
    player.reset();
}
} // namespace

// A streamed bundle whose bytes have all arrived: in a repeatable run it is done when
// first asked (the question waits for the stream's worker), otherwise only once the
// worker has got through it; while bytes are missing it is not done in either.
TEST_F(WWWTest, InARepeatableRunAWholeStreamIsDoneWhenFirstAsked)
{
    const std::string stream = vanta::tools::WriteWebStream({{"CAB-whole", std::string(200000, 'w')}});
    struct Repeatable
    {
        Repeatable() { plat::Clock::SetWaitsForWorkers(true); }
        ~Repeatable() { plat::Clock::SetWaitsForWorkers(false); }
    } repeatable;
    auto* www = new MemoryWWW();
    www->Receive(stream.substr(0, stream.size() / 2), false);
    ASSERT_NE(www->GetWebStream(), nullptr);
    EXPECT_FALSE(www->IsDone());
    www->Receive(stream.substr(stream.size() / 2), true);
    EXPECT_TRUE(www->IsDone());
    EXPECT_FALSE(www->GetWebStream()->IsFailed()) << www->GetWebStream()->GetErrorText();
    www->Release();
}

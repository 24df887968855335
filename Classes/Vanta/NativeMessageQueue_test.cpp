// Messages posted from native code reach scripts through the player loop's drain.
#include "Classes/Vanta/NativeMessageQueue.h"

#include "runtime/objects/GameObject.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// The defaulted comparison covers all four members, so one EXPECT_EQ on two vectors checks object,
// method, text, type and order together.
struct Delivered
{
    std::string object, method, text;
    int type;
    bool operator==(const Delivered&) const = default;
};

// Filled by RecordingReceiver as messages are handed over. The poster threads only call
// PostNativeMessage and never touch it, so it has no lock.
std::vector<Delivered> g_Delivered;
// Kept outside the callback because the thread must outlive it. Destroying or assigning over a
// joinable std::thread ends the process, so every start needs a join first.
std::thread g_LatePoster;

// A stand-in for the scripting bridge: objects named "Receiver*" have scripts with
// the methods "OnReply" and "PostAgain"; "PostAgain" posts from the main thread and
// from another thread while the drain runs.
bool RecordingReceiver(GameObject& target, const char* method, const MessageArgument& argument)
{
    std::string name = target.GetName();
    std::string m = method;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // Returning false is what leads to the "does not have receiver" line checked below.
    if (name.rfind("Receiver", 0) != 0 || (m != "OnReply" && m != "PostAgain"))
        return false;
    g_Delivered.push_back({name, m, argument.text.CStr(), argument.type});
    if (m == "PostAgain")
    {
        // Runs inside the drain, on the thread that called player.Frame(), whereas the next post
        // comes from a foreign thread. That difference decides the frame of arrival.
        PostNativeMessage("Receiver", "OnReply", "same frame");
        g_LatePoster = std::thread([] { PostNativeMessage("Receiver", "OnReply", "next frame"); });
    }
    return true;
}

class NativeMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
        GetNativeMessageHooks().sendMessageToGameObject = &RecordingReceiver;
        g_Delivered.clear();
        receiver = CreateNewGameObject("Receiver");
    }
    void TearDown() override
    {
        // A late post must have landed before the queue is emptied below, or it could reach the
        // next test.
        if (g_LatePoster.joinable())
            g_LatePoster.join();
        // Leftovers, for example after an ASSERT that returned early, go out while the receiver
        // object still exists. Only then are the hooks reset and the object destroyed.
        SendMessage(*GetNativeMessageQueue());
        GetNativeMessageHooks() = NativeMessageHooks{};
        DestroyObjectImmediate(receiver);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the receiver is
    // created and destroyed while the player exists.
    player_test::PlayerFixture player;
    GameObject* receiver = nullptr;
};

TEST_F(NativeMessageQueueTest, PostsFromOtherThreadsArriveInOrderInTheNextFrame)
{
    // Each from a thread of its own, one after the other.
    for (const char* text : {"first", "second", ""})
    {
        std::thread poster([text] { PostNativeMessage("Receiver", "OnReply", text); });
        // Joining before the next thread starts fixes the posting order, which makes the exact
        // comparison below possible.
        poster.join();
    }
    EXPECT_TRUE(g_Delivered.empty()) << "posting only queues";
    player.Frame();
    // The empty text is expected as a delivery of its own with type kText, not dropped as if
    // nothing had been posted.
    std::vector<Delivered> expected = {{"Receiver", "OnReply", "first", MessageArgument::kText},
                                       {"Receiver", "OnReply", "second", MessageArgument::kText},
                                       {"Receiver", "OnReply", "", MessageArgument::kText}};
    EXPECT_EQ(g_Delivered, expected);
    EXPECT_EQ(GetNativeMessageQueue()->CountForTests(), 0u);
    player.Frame();
    EXPECT_EQ(g_Delivered.size(), 3u) << "delivered once";
}

// Three threads post 50 messages each, 150 in all. How the threads interleave is left open; only
// the order within one thread is checked.
TEST_F(NativeMessageQueueTest, PostsFromSeveralThreadsKeepEachThreadsOrder)
{
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([t] {
            // The temporary string is gone once the call returns, so the texts compared later also
            // show that a post keeps its own copy.
            for (int i = 0; i < 50; ++i)
                PostNativeMessage("Receiver", "OnReply", (std::to_string(t) + ":" + std::to_string(i)).c_str());
        });
    for (auto& poster : posters)
        poster.join();
    player.Frame();
    ASSERT_EQ(g_Delivered.size(), 150u);
    // The number expected next from each thread. Arrivals "1:0", "0:0", "1:1" would leave it at
    // {1, 2, 0}.
    int next[3] = {0, 0, 0};
    for (const Delivered& d : g_Delivered)
    {
        // One character is enough because the thread numbers are 0 to 2.
        int t = d.text[0] - '0';
        EXPECT_EQ(d.text, std::to_string(t) + ":" + std::to_string(next[t]));
        ++next[t];
    }
}

TEST_F(NativeMessageQueueTest, MainThreadPostDuringTheDrainArrivesSameFrameOtherThreadsNextFrame)
{
    // The first frame delivers "go", whose handler posts twice. "same frame" joins the running
    // drain, while "next frame" waits for the second call of Frame.
    PostNativeMessage("Receiver", "PostAgain", "go");
    player.Frame();
    // The join guarantees that the other thread's message is queued before the second frame.
    // Without it the last check would depend on timing.
    g_LatePoster.join();
    ASSERT_EQ(g_Delivered.size(), 2u);
    EXPECT_EQ(g_Delivered[0].method, "PostAgain");
    EXPECT_EQ(g_Delivered[1].text, "same frame");
    player.Frame();
    ASSERT_EQ(g_Delivered.size(), 3u);
    EXPECT_EQ(g_Delivered[2].text, "next frame");
}

TEST_F(NativeMessageQueueTest, MissingObjectOrReceiverPrintsItsLineOnceAndDropsTheMessage)
{
    // Capturing starts before the posts so that the lines printed by the drain are caught.
    vanta::test::LogCapture capture;
    PostNativeMessage("NoSuchObject", "OnReply", "lost");
    // A null object name is reported as an empty one, hence the two spaces in the second expected
    // line.
    PostNativeMessage(nullptr, "OnReply", "no name");
    PostNativeMessage("Receiver", "NoSuchMethod", "unheard");
    player.Frame();
    // A second frame would print the lines again if undeliverable messages stayed queued.
    player.Frame();
    EXPECT_EQ(capture.ConsoleText(), "SendMessage: object NoSuchObject not found!\n"
                                     "SendMessage: object  not found!\n"
                                     "SendMessage: object Receiver does not have receiver for function NoSuchMethod!\n");
    EXPECT_TRUE(g_Delivered.empty());
}

TEST_F(NativeMessageQueueTest, WithoutTheBridgeNothingReceives)
{
    vanta::test::LogCapture capture;
    // Removes the receiver hook that SetUp installed. The object is still found, so the expected
    // line complains about the function and not about the object.
    GetNativeMessageHooks() = NativeMessageHooks{};
    PostNativeMessage("Receiver", "OnReply", "x");
    player.Frame();
    EXPECT_EQ(capture.ConsoleText(), "SendMessage: object Receiver does not have receiver for function OnReply!\n");
}

TEST(MessageArgumentTest, CopiesAreDeep)
{
    MessageArgument list;
    list.type = MessageArgument::kList;
    MessageArgument inner;
    inner.type = MessageArgument::kText;
    inner.text = MessageString("inner");
    list.list.push_back(inner);
    // The copy is taken before the original's inner text changes. A shared element would show
    // "changed" in both, and equal Data pointers would reveal shared characters.
    MessageArgument copy = list;
    list.list[0].text = MessageString("changed");
    EXPECT_STREQ(copy.list[0].text.CStr(), "inner");
    EXPECT_NE(copy.list[0].text.Data(), list.list[0].text.Data());

    MessageString empty("");
    MessageString emptyCopy = empty;
    // An empty string has no buffer, so Data is null while CStr still gives a readable "". Callers
    // that need a C string must use CStr.
    EXPECT_EQ(emptyCopy.Data(), nullptr);
    EXPECT_STREQ(emptyCopy.CStr(), "");
    EXPECT_EQ(MessageString(nullptr).Length(), 0);
    // With an explicit length only the first 3 of the 6 characters are taken, and CStr still ends
    // after them.
    EXPECT_EQ(MessageString("abcdef", 3).Length(), 3);
    EXPECT_STREQ(MessageString("abcdef", 3).CStr(), "abc");
}
} // namespace

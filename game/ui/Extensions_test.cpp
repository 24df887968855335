// Firing events one subscriber at a time, and starting coroutines as tasks.
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/tests/GameTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"

#include "objrt/exceptions.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace game_test
{
// The task test checks get_Running after two frames have passed, so it needs a coroutine that is
// still going by then.
objrt::Coro Endless();
using objrt::Ref;
using Args = objrt::Array<Ref<System::Object>>;

// Handlers and tests share this one list. It is reached through a function so that the handlers
// written as lambdas can append to it without capturing anything.
std::vector<std::string>& Fired()
{
    // A function-local static outlives each test, which is why SetUp clears it.
    static std::vector<std::string> s_Fired;
    return s_Fired;
}

// An event and three named subscribers; the first can take the second off the
// event, the second can fail.
class EventHolder : public System::Object
{
    OBJRT_CLASS(EventHolder, System::Object)

public:
    Ref<UlviAction> OnEvent;
    objrt::Bool m_firstRemovesSecond;
    objrt::Bool m_secondFails;
    void ctor() { System::Object::ctor(); }
    void First(Ref<Args> param);
    void Second(Ref<Args> param);
    void Third(Ref<Args> param)
    {
        Fired().push_back("Third " + std::to_string(param->Length()));
    }
};

void EventHolder::First(Ref<Args> param)
{
    Fired().push_back("First " + std::to_string(param->Length()));
    // The delegate built here is a new object, yet it removes the one SetUp added, because
    // handlers are matched by target and method. OnEvent then refers to another delegate, while
    // the raise in progress goes on reading the one it holds.
    if (m_firstRemovesSecond)
        objrt::RemoveHandler(OnEvent, objrt::NewDelegate<UlviAction>(Ref<EventHolder>(this), &EventHolder::Second));
}

void EventHolder::Second(Ref<Args> param)
{
    Fired().push_back("Second " + std::to_string(param->Length()));
    // The entry is pushed before the throw, so a failing call still shows in Fired().
    if (m_secondFails)
        objrt::ThrowInvalidOperation("second failed");
}
}

using namespace objrt::attrs;
// The names given here, not the C++ ones, appear in the log lines the tests compare: "Subscriber
// First of GameTests.EventHolder is fired". Renaming a method or the namespace string breaks those
// expectations.
OBJRT_REGISTER(game_test::EventHolder, "GameTests", "EventHolder")
{
    using T = game_test::EventHolder;
    c.Field("OnEvent", &T::OnEvent, Public);
    c.Field("m_firstRemovesSecond", &T::m_firstRemovesSecond, Public);
    c.Field("m_secondFails", &T::m_secondFails, Public);
    c.Method("First", &T::First, Public);
    c.Method("Second", &T::Second, Public);
    c.Method("Third", &T::Third, Public);
}

namespace game_test
{
namespace
{
using VantaExtensions::DelegateExtensions;

class EventTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Fired().clear();
        // A subscriber's line is written only when D::Prints allows it, so the tests that compare
        // lines need the logger on.
        D::S().s_enabled = true;
        Ref<EventHolder> holder = objrt::New<EventHolder>();
        m_Holder = objrt::Handle<EventHolder>(holder);
        // The order of this list is the order of the calls, and the expected results below depend
        // on it.
        for (auto method : {&EventHolder::First, &EventHolder::Second, &EventHolder::Third})
            objrt::AddHandler(holder->OnEvent, objrt::NewDelegate<UlviAction>(holder, method));
    }
    // Keeps the first line of each message, so whatever follows a line break plays no part in the
    // comparison. A message without a break is kept whole, since find then returns npos.
    static std::vector<std::string> Lines(const vanta::test::LogCapture& log)
    {
        std::vector<std::string> lines;
        for (const vanta::test::LoggedMessage& message : log.Messages())
            lines.push_back(message.text.substr(0, message.text.find('\n')));
        return lines;
    }
    // The fixture lives in native memory: the holder is kept through a handle.
    Ref<EventHolder> Holder() const { return m_Holder.Target(); }
    objrt::Handle<EventHolder> m_Holder;
};

using Strings = std::vector<std::string>;

// A null event must take the warning path and return without throwing, in the overload with an
// argument array as in the one without. Two raises give two warnings, one each.
TEST_F(EventTest, AnEventWithoutSubscribersWritesOneWarning)
{
    vanta::test::LogCapture log;
    DelegateExtensions::InvokeEvent(Ref<UlviAction>(nullptr), Args::New(0));
    DelegateExtensions::InvokeEvent(Ref<System::Action<>>(nullptr));
    EXPECT_EQ(Lines(log), (Strings{"Attempt to invoke an event with no subscribers",
                                   "Attempt to invoke an event with no subscribers"}));
    EXPECT_TRUE(Fired().empty());
}

TEST_F(EventTest, SubscribersAreCalledInOrderEachFollowedByItsLine)
{
    vanta::test::LogCapture log;
    DelegateExtensions::InvokeEvent(Holder()->OnEvent, Args::New(2));
    EXPECT_EQ(Fired(), (Strings{"First 2", "Second 2", "Third 2"}));
    EXPECT_EQ(Lines(log), (Strings{"Subscriber First of GameTests.EventHolder is fired",
                                   "Subscriber Second of GameTests.EventHolder is fired",
                                   "Subscriber Third of GameTests.EventHolder is fired"}));
    // With the logger off the subscribers are called and no line is written.
    const bool wasOn = D::S().s_enabled;
    D::S().s_enabled = false;
    // A second capture starts empty, so the three lines already held by the first one do not count
    // here.
    vanta::test::LogCapture quiet;
    DelegateExtensions::InvokeEvent(Holder()->OnEvent, Args::New(2));
    D::S().s_enabled = wasOn;
    // Fired() was not cleared between the raises: three entries from the first and three from the
    // second make six.
    EXPECT_EQ(Fired().size(), 6u);
    EXPECT_TRUE(Lines(quiet).empty());
    // The typed forms are fired the same way.
    Ref<System::Action<bool>> flag = nullptr;
    // One handler alone has no invocation list, so this raise goes straight to FireOne, where the
    // three-subscriber event above went through FireEach.
    objrt::AddHandler(flag, objrt::NewDelegate<System::Action<bool>>([](bool v) {
                          Fired().push_back(v ? "flag true" : "flag false");
                      }));
    DelegateExtensions::InvokeEvent<bool>(flag, true);
    EXPECT_EQ(Fired().back(), "flag true");
}

TEST_F(EventTest, ASubscriberRemovedDuringTheCallIsStillCalledThisTimeOnly)
{
    Holder()->m_firstRemovesSecond = true;
    // This raise holds the delegate with all three entries, so Second still runs after First has
    // removed it. The next raise reads the new delegate and finds only First and Third, which
    // gives five entries in all.
    DelegateExtensions::InvokeEvent(Holder()->OnEvent, Args::New(0));
    DelegateExtensions::InvokeEvent(Holder()->OnEvent, Args::New(0));
    EXPECT_EQ(Fired(), (Strings{"First 0", "Second 0", "Third 0", "First 0", "Third 0"}));
}

// A lone subscriber (no invocation list) that subscribes another while it runs: the
// new one is called from the next raise on.
TEST_F(EventTest, ASubscriberAddedByALoneSubscriberIsCalledFromTheNextRaise)
{
    // Static, so that the lambdas can name it without a capture.
    static Ref<UlviAction> lone;
    lone = nullptr;
    objrt::AddHandler(lone, objrt::NewDelegate<UlviAction>([](Ref<Args>) {
                          Fired().push_back("lone");
                          objrt::AddHandler(lone, objrt::NewDelegate<UlviAction>([](Ref<Args>) {
                                                Fired().push_back("added");
                                            }));
                      }));
    DelegateExtensions::InvokeEvent(lone, Args::New(0));
    EXPECT_EQ(Fired(), (Strings{"lone"}));
    // The lone handler runs again and subscribes a further "added" handler, but this raise holds
    // the list of two it began with. So "added" appears once, although two such handlers are
    // subscribed afterwards.
    DelegateExtensions::InvokeEvent(lone, Args::New(0));
    EXPECT_EQ(Fired(), (Strings{"lone", "lone", "added"}));
    // The static would otherwise keep the delegates alive after the test.
    lone = nullptr;
}

// Second throws inside FireOne, which wraps the failure and so leaves the loop: Third is not
// reached. Second gets no line either, because the line is written only after a subscriber
// returns.
TEST_F(EventTest, AFailingSubscriberStopsTheCallAndReachesTheCallerWrapped)
{
    Holder()->m_secondFails = true;
    vanta::test::LogCapture log;
    std::string inner;
    try
    {
        DelegateExtensions::InvokeEvent(Holder()->OnEvent, Args::New(0));
    }
    catch (const objrt::Thrown<System::Reflection::TargetInvocationException>& e)
    {
        // The wrapper carries the original exception as its inner one, and that is where the
        // subscriber's own message is found.
        inner = objrt::ToUtf8(e.Object()->_innerException->get_Message());
    }
    EXPECT_EQ(inner, "second failed");
    EXPECT_EQ(Fired(), (Strings{"First 0", "Second 0"}));
    EXPECT_EQ(Lines(log), (Strings{"Subscriber First of GameTests.EventHolder is fired"}));
    // A plain call of the callback passes the failure on unwrapped.
    Fired().clear();
    EXPECT_THROW(Holder()->OnEvent->Invoke(Args::New(0)), objrt::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(Fired(), (Strings{"First 0", "Second 0"}));
}

// Adding the same delegate twice keeps both entries. The addresses are compared, not the contents,
// to show that no copy of the array is made per subscriber; param holds the array alive while they
// are compared.
TEST_F(EventTest, AHandlerCombinedTwiceIsCalledTwiceWithTheSameArray)
{
    static std::vector<const void*> s_Arrays;
    s_Arrays.clear();
    Ref<UlviAction> action = nullptr;
    auto handler = objrt::NewDelegate<UlviAction>([](Ref<Args> param) { s_Arrays.push_back(param.Raw()); });
    objrt::AddHandler(action, handler);
    objrt::AddHandler(action, handler);
    Ref<Args> param = Args::New(0);
    DelegateExtensions::InvokeEvent(action, param);
    EXPECT_EQ(s_Arrays, (std::vector<const void*>{param.Raw(), param.Raw()}));
}

TEST_F(EventTest, StartTaskFallsBackToTheTaskManagerAndStartGlobalTaskAlwaysUsesIt)
{
    Ref<VantaEngine::GameObject> screen = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Screen"));
    Ref<VantaEngine::RiziBehaviour> component(screen->AddComponent<game::SceneService>());
    Ref<UlviBase::TaskManager> manager = UlviBase::Service::Get<UlviBase::TaskManager>();
    Ref<UlviBase::Task> local = VantaExtensions::CoroutineExtensions::StartTask(component, Endless());
    Ref<UlviBase::Task> global = VantaExtensions::CoroutineExtensions::StartGlobalTask(component, Endless());
    EXPECT_EQ(local->get_riziClass().Raw(), component.Raw());
    EXPECT_EQ(global->get_riziClass().Raw(), static_cast<VantaEngine::RiziBehaviour*>(manager.Get()));
    // Takes the component away with its object. The global task runs on the manager, so it must
    // survive this and the two frames that follow.
    VantaEngine::Object::DestroyImmediate(Ref<VantaEngine::Object>(screen));
    Frames(2);
    EXPECT_TRUE(global->get_Running());
    // The component reference is still non-null here, but the object behind it is destroyed.
    // StartTask has to treat that as an absent host and use the manager.
    Ref<UlviBase::Task> fallback = VantaExtensions::CoroutineExtensions::StartTask(component, Endless());
    EXPECT_EQ(fallback->get_riziClass().Raw(), static_cast<VantaEngine::RiziBehaviour*>(manager.Get()));
    EXPECT_TRUE(fallback->get_Running());
}
}
}

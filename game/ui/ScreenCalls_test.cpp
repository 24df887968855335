// The services' calls on screens' handlers by name: a set-up call reaches the handler
// among the layer's children (inactive ones too) or logs why not, is recorded instead
// while the popup service records, and a call that no table lists with those argument
// types logs an error and does nothing.
#include "game/tests/GameTestSupport.h"
#include "game/ui/PopupService.h"
#include "game/ui/ScreenCalls.h"

#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace game_test
{
// A handler that only remembers the last call made on it. m_taken starts at 0, so a 0 after a call
// shows that the entry did not run.
class CallProbe : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CallProbe, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    int32_t m_taken = 0;
    objrt::Ref<System::String> m_text;
};

namespace
{
using objrt::Ref;
using game::ScreenCall;
using game::ScreenCalls;

// Each entry is keyed by its argument types without the handler: Take by (int32_t, Ref<String>),
// Count by (int32_t*, int32_t). A call site must pass exactly these types, as the lookup converts
// nothing.
const ScreenCall kProbeCalls[] = {
    ScreenCall::On<CallProbe>("CallProbe.Take",
                              +[](const Ref<CallProbe>& probe, int32_t taken, Ref<System::String> text) {
                                  probe->m_taken = taken;
                                  probe->m_text = text;
                              }),
    ScreenCall::Plain("CallProbe.Count", +[](int32_t* count, int32_t by) { *count += by; }),
};
// Stands below the table because objects of one file are initialised in order, so the entries are
// complete when Read copies them.
const bool kProbeCallsRead = ScreenCalls::Read(kProbeCalls);

Ref<System::String> Text(const char* text)
{
    return System::String::NewUtf8(text);
}

class ScreenCallsTest : public GameFixture
{
protected:
    // A layer whose inactive child carries the probe (or nothing, without one).
    Ref<VantaEngine::GameObject> Layer(bool withProbe)
    {
        Ref<VantaEngine::GameObject> layer = objrt::New<VantaEngine::GameObject>(Text("Layer"));
        Ref<VantaEngine::GameObject> child = objrt::New<VantaEngine::GameObject>(Text("Child"));
        child->get_transform()->set_parent(layer->get_transform());
        // Inactive on purpose: the handler is then found only because FindHandler asks for
        // inactive children as well.
        child->SetActive(false);
        if (withProbe)
            m_probe = child->AddComponent<CallProbe>();
        return layer;
    }
    // The messages logged, each without the script stack trace after its first line.
    static std::vector<std::string> Errors(const vanta::test::LogCapture& log)
    {
        std::vector<std::string> errors;
        // A message without a line break stays whole: find gives npos, and substr takes everything
        // up to the end.
        for (const vanta::test::LoggedMessage& message : log.Messages())
            errors.push_back(message.text.substr(0, message.text.find('\n')));
        return errors;
    }
    Ref<CallProbe> m_probe;
};

TEST_F(ScreenCallsTest, ASetUpCallReachesTheHandlerAmongTheLayersChildren)
{
    ASSERT_TRUE(kProbeCallsRead);
    Ref<VantaEngine::GameObject> layer = Layer(true);
    vanta::test::LogCapture log;
    ScreenCalls::SetUp(layer, "CallProbe.Take", 7, Text("seven"));
    EXPECT_EQ(m_probe->m_taken, 7);
    EXPECT_EQ(objrt::ToUtf8(m_probe->m_text), "seven");
    // The null text is passed as a typed Ref; a bare nullptr would give the argument tuple another
    // type, and no entry would match.
    ScreenCalls::Update(layer, "CallProbe.Take", 8, Ref<System::String>());
    EXPECT_EQ(m_probe->m_taken, 8);
    EXPECT_EQ(m_probe->m_text.Get(), nullptr);
    EXPECT_TRUE(Errors(log).empty());
}

TEST_F(ScreenCallsTest, CallsThatCannotBeMadeSayWhyOrStayQuiet)
{
    // The outcomes follow the order of the checks in Run: layer, table, handler. A destroyed layer
    // therefore ends the call before the lookup and logs nothing, while an unlisted name is
    // reported even though the probe is there.
    const struct
    {
        const char* what;
        bool probe;
        bool destroyed;
        bool update;
        const char* name;
        bool otherTypes;
        const char* error;  // null: nothing logged
    } kCases[] = {
        {"a layer without the handler", false, false, false, "CallProbe.Take", false,
         "The layer Layer has no handler for CallProbe.Take."},
        {"an update of a layer without the handler", false, false, true, "CallProbe.Take", false, nullptr},
        {"a destroyed layer", true, true, false, "CallProbe.Take", false, nullptr},
        {"a call no table lists", true, false, false, "CallProbe.Drop", false,
         "No screen registers the call CallProbe.Drop with these arguments."},
        {"other argument types", true, false, false, "CallProbe.Take", true,
         "No screen registers the call CallProbe.Take with these arguments."},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Layer(false) leaves m_probe as it was, so the probe of an earlier case would otherwise
        // be checked below.
        m_probe = nullptr;
        Ref<VantaEngine::GameObject> layer = Layer(c.probe);
        // The local reference stays non-null after this, so the case covers the Alive check rather
        // than a plain null test.
        if (c.destroyed)
            DestroyObjectImmediate(Object::FindByInstanceID(layer->GetInstanceID()));
        vanta::test::LogCapture log;
        // The value 7 would fit an int32_t, but int64_t makes a different tuple type, so the
        // lookup fails.
        if (c.otherTypes)
            ScreenCalls::SetUp(layer, c.name, int64_t{7}, Text("seven"));
        else if (c.update)
            ScreenCalls::Update(layer, c.name, 7, Text("seven"));
        else
            ScreenCalls::SetUp(layer, c.name, 7, Text("seven"));
        // The probe goes with its destroyed layer, so it is read only where the layer still lives.
        if (m_probe && !c.destroyed)
        {
            EXPECT_EQ(m_probe->m_taken, 0);
        }
        // Comparing the whole list also catches an extra message, not just a missing one.
        EXPECT_EQ(Errors(log), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }
}

TEST_F(ScreenCallsTest, WhileThePopupServiceRecordsASetUpCallIsRecordedNotMade)
{
    Ref<VantaEngine::GameObject> layer = Layer(true);
    auto calls = objrt::New<System::Collections::Generic::List<Ref<System::String>>>();
    game::PopupService::S().handlerCalls = calls;
    ScreenCalls::SetUp(layer, "CallProbe.Take", 7, Text("seven"));
    // The given text replaces only what is recorded; 7 and the string still pick the entry by
    // their types.
    ScreenCalls::SetUpDescribed(layer, "CallProbe.Take", "3 entries", 7, Text("seven"));
    // An update is no set-up: it is made, never recorded.
    ScreenCalls::Update(layer, "CallProbe.Take", 9, Text("nine"));
    // The list is static state and would keep recording set-up calls. It is cleared before the
    // assertions because a failing ASSERT_EQ leaves the test at once.
    game::PopupService::S().handlerCalls = nullptr;
    ASSERT_EQ(calls->get_Count(), 2);
    EXPECT_EQ(objrt::ToUtf8(calls->get_Item(0)), "CallProbe.Take(7, \"seven\")");
    EXPECT_EQ(objrt::ToUtf8(calls->get_Item(1)), "CallProbe.Take(3 entries)");
    // The 9 comes from the update; a set-up call that was made as well as recorded would still be
    // hidden here, since the update runs last.
    EXPECT_EQ(m_probe->m_taken, 9);
}

TEST_F(ScreenCallsTest, APlainCallPassesItsArgumentsAsTheyAre)
{
    int32_t count = 1;
    // The tuple copies the pointer, not the number behind it, so the entry writes to the local
    // count: 1 + 4 = 5.
    ScreenCalls::Call("CallProbe.Count", &count, 4);
    EXPECT_EQ(count, 5);
}
}
}

OBJRT_REGISTER(game_test::CallProbe, "GameTests", "CallProbe")
{
    c.Ctor(&game_test::CallProbe::ctor);
}

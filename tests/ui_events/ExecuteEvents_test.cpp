// Event dispatch and event data: handlers found on a game object and up its parents,
// the event data checked for each handler, and the event trigger's entries.
#include "tests/ui_events/UIEventsProbes.h"

namespace ui_test
{
namespace
{
using ES::ExecuteEvents;

// Gives each test one event system, which the event data is built on, and a factory for pointer
// data. Handlers write to the shared Seen() list, so a test clears it between steps.
class ExecuteEventsTest : public UIEventsTest
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, because the next lines already create an object and a
        // component.
        UIEventsTest::SetUp();
        m_SystemObject = NewObject("system");
        m_System = Add<ES::EventSystem>(m_SystemObject);
    }
    // New data on each call, so nothing set during one dispatch carries over to the next.
    Ref<ES::PointerEventData> Pointer() { return objrt::New<ES::PointerEventData>(m_System); }

    ::GameObject* m_SystemObject = nullptr;
    Ref<ES::EventSystem> m_System;
};

TEST_F(ExecuteEventsTest, EveryEnabledHandlerOfTheObjectReceivesTheEventInComponentOrder)
{
    ::GameObject* target = NewObject("target");
    // The first handler throws on purpose: its error must be logged without keeping the second one
    // from its event.
    Named(Add<EventProbe>(target), "first")->m_Flags = kThrowOnClick;
    Named(Add<ClickProbe>(target), "second");
    // A disabled component is passed over although its object is active.
    Named(Add<ClickProbe>(target), "off")->set_enabled(false);
    LogCapture log;
    // The result is true even though one of the handlers threw.
    EXPECT_TRUE(ExecuteEvents::Execute<ES::IPointerClickHandler>(Script(target), Pointer(),
                                                                 ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"first:click0", "second:click"}));
    // ASSERT, since the next line reads entry 0 and must not run on an empty log.
    ASSERT_EQ(Logged(log).size(), 1u);
    EXPECT_NE(Logged(log)[0].find("broken click"), std::string::npos) << Logged(log)[0];

    // An inactive object, and one without handlers of the type, receive nothing.
    Seen().clear();
    EXPECT_FALSE(ExecuteEvents::Execute<ES::IDropHandler>(Script(NewObject("plain")), Pointer(),
                                                          ExecuteEvents::get_dropHandler()));
    // The two enabled handlers are still there; the inactive object alone is enough to make the
    // result false.
    Script(target)->SetActive(false);
    EXPECT_FALSE(ExecuteEvents::Execute<ES::IPointerClickHandler>(Script(target), Pointer(),
                                                                  ExecuteEvents::get_pointerClickHandler()));
    EXPECT_TRUE(Seen().empty());
}

TEST_F(ExecuteEventsTest, TheHierarchyWalkStopsAtTheFirstObjectWithAHandler)
{
    ::GameObject* grandparent = NewObject("grandparent");
    ::GameObject* parent = NewObject("parent", grandparent);
    ::GameObject* child = NewObject("child", parent);
    Named(Add<ClickProbe>(grandparent), "grandparent");
    Named(Add<ClickProbe>(parent), "parent");
    // The child has no handler, so the walk goes up to the parent, calls it and returns it. The
    // grandparent also handles clicks but is never reached, which is why one entry is expected.
    Ref<VE::GameObject> handled = ExecuteEvents::ExecuteHierarchy<ES::IPointerClickHandler>(
        Script(child), Pointer(), ExecuteEvents::get_pointerClickHandler());
    EXPECT_EQ(handled, Script(parent));
    EXPECT_EQ(Seen(), std::vector<std::string>{"parent:click"});
    // Finds the same object as the walk above but takes no event data, as it only answers who
    // would handle the event.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<ES::IPointerClickHandler>(Script(child)), Script(parent));
    // No object on the way up handles drops, so the search runs out of parents and gives none.
    EXPECT_FALSE(ExecuteEvents::GetEventHandler<ES::IDropHandler>(Script(child)));
    // A null start is accepted and gives none as well.
    EXPECT_FALSE(ExecuteEvents::ExecuteHierarchy<ES::IPointerClickHandler>(nullptr, Pointer(),
                                                                            ExecuteEvents::get_pointerClickHandler()));
}

TEST_F(ExecuteEventsTest, AHandlerGivenTheWrongEventDataIsNotCalled)
{
    ::GameObject* target = NewObject("target");
    Named(Add<EventProbe>(target), "probe");
    LogCapture log;
    // A move handler expects AxisEventData, and this is only the base type.
    Ref<ES::BaseEventData> plain = objrt::New<ES::BaseEventData>(m_System);
    // The result is still true: it says that a handler was found for the event, not that its
    // method ran. The failed check of the data shows up in the log alone.
    EXPECT_TRUE(ExecuteEvents::Execute<ES::IMoveHandler>(Script(target), plain, ExecuteEvents::get_moveHandler()));
    EXPECT_TRUE(Seen().empty());
    ASSERT_EQ(Logged(log).size(), 1u);
    EXPECT_NE(Logged(log)[0].find("Invalid type: VantaEngine.EventSystems.BaseEventData passed to event expecting "
                                  "VantaEngine.EventSystems.AxisEventData"),
              std::string::npos)
        << Logged(log)[0];
}

// A handler that is no T is logged as an error whose inner error is the failed
// conversion; a missing result list is an argument error naming "results".
TEST_F(ExecuteEventsTest, AMismatchedHandlerCarriesTheConversionFailureAndAMissingListNamesItsParameter)
{
    ::GameObject* target = NewObject("target");
    // This component handles clicks but is no IMoveHandler, so it serves as the mismatched handler
    // for the call below.
    Ref<ClickProbe> probe = Add<ClickProbe>(target);
    LogCapture log;
    ES::detail::LogHandlerTypeMismatch(objrt::ClassOf<ES::IMoveHandler>(), probe.Raw());
    ASSERT_EQ(log.Messages().size(), 1u);
    // The whole text is taken because both errors are in it, the inner one at the start and the
    // outer one further on.
    const std::string text = log.Messages()[0].text;
    // The innermost error gives the message; the outer one follows in the trace.
    EXPECT_EQ(text.rfind("InvalidCastException: Specified cast is not valid.", 0), 0u) << text;
    EXPECT_NE(text.find("Rethrow as Exception: Type VantaEngine.EventSystems.IMoveHandler expected "), std::string::npos)
        << text;
    EXPECT_NE(text.find(" received."), std::string::npos) << text;

    // Declared outside the try block, so it stays empty if nothing is thrown and the comparison at
    // the end fails.
    std::string message;
    try
    {
        ES::detail::ThrowResultsArrayNull();
    }
    catch (const objrt::Thrown<System::ArgumentException>& e)
    {
        // Reads the stored field directly; the line with the parameter name is already part of it.
        message = objrt::ToUtf8(e.Object()->_message);
    }
    EXPECT_EQ(message, "Results array is null\nParameter name: results");
}

TEST_F(ExecuteEventsTest, AnEventTriggerInvokesItsMatchingEntriesInOrder)
{
    ::GameObject* target = NewObject("target");
    Ref<ES::EventTrigger> trigger = Add<ES::EventTrigger>(target);
    using Action = VE::Events::VantaActionOf<Ref<ES::BaseEventData>>;
    // Adds one entry that records its label when it fires. The Entry constructor has already
    // created the callback, so a listener can be added at once.
    auto entry = [&](ES::EventTriggerType id, const char* name) {
        Ref<ES::EventTrigger::Entry> e = objrt::New<ES::EventTrigger::Entry>();
        // A new entry listens for clicks until told otherwise, so forgetting to set the ID would
        // make it fire on clicks.
        EXPECT_EQ(e->eventID, ES::EventTriggerType::PointerClick);
        e->eventID = id;
        // The label is held by the listener itself, by value, since the listener runs long after
        // this lambda has returned.
        Ref<System::String> label = System::String::NewUtf8(name);
        e->callback->AddListener(objrt::NewDelegate<Action>([label](Ref<ES::BaseEventData>) {
            Seen().push_back(label->ToUtf8());
        }));
        trigger->delegates->Add(e);
    };
    entry(ES::EventTriggerType::PointerClick, "click 1");
    entry(ES::EventTriggerType::PointerDown, "down");
    entry(ES::EventTriggerType::PointerClick, "click 2");
    // Three entries are stored as click, down, click. The walk passes over the middle one and
    // keeps the stored order for the other two.
    ExecuteEvents::Execute<ES::IPointerClickHandler>(Script(target), Pointer(), ExecuteEvents::get_pointerClickHandler());
    EXPECT_EQ(Seen(), (std::vector<std::string>{"click 1", "click 2"}));
    Seen().clear();
    ExecuteEvents::Execute<ES::IPointerDownHandler>(Script(target), Pointer(), ExecuteEvents::get_pointerDownHandler());
    EXPECT_EQ(Seen(), std::vector<std::string>{"down"});
}

TEST_F(ExecuteEventsTest, PointerDataKeepsTheLastPressAndReportsMovement)
{
    Ref<ES::PointerEventData> data = Pointer();
    EXPECT_EQ(data->get_pointerId(), -1);
    EXPECT_TRUE(data->get_useDragThreshold());
    EXPECT_EQ(data->get_button(), ES::InputButton::Left);
    EXPECT_FALSE(data->IsPointerMoving());
    EXPECT_FALSE(data->IsScrolling());
    // Missing objects print as nothing after their label, and booleans are written with a capital
    // letter.
    EXPECT_EQ(data->ToString()->ToUtf8(),
              "<b>Position</b>: (0.0, 0.0)\n<b>delta</b>: (0.0, 0.0)\n<b>eligibleForClick</b>: False\n"
              "<b>pointerEnter</b>: \n<b>pointerPress</b>: \n<b>lastPointerPress</b>: \n<b>pointerDrag</b>: \n"
              "<b>Use Drag Threshold</b>: True\n");

    Ref<VE::GameObject> a = Script(NewObject("a"));
    Ref<VE::GameObject> b = Script(NewObject("b"));
    data->set_pointerPress(a);
    // Setting the same object again is no change. If it were treated as one, "a" would become its
    // own last press and the next check would fail.
    data->set_pointerPress(a);
    EXPECT_FALSE(data->get_lastPress());
    // A real change moves the old press to the last press: "a" goes there as "b" comes in.
    data->set_pointerPress(b);
    EXPECT_EQ(data->get_lastPress(), a);
    // Clearing the press counts as a change too, so "b" is remembered after the release.
    data->set_pointerPress(nullptr);
    EXPECT_EQ(data->get_lastPress(), b);

    // One component differs from zero in each vector, y here and a negative x for the scroll, so a
    // test of one axis or of positive values alone would miss one of them.
    data->set_delta(VE::Vector2{0, 0.5f});
    data->set_scrollDelta(VE::Vector2{-1, 0});
    EXPECT_TRUE(data->IsPointerMoving());
    EXPECT_TRUE(data->IsScrolling());

    ES::RaycastResult result{};
    result.m_GameObject = a;
    // A game object alone doesn't make a hit valid; no raycaster module is set on this result.
    EXPECT_FALSE(result.get_isValid());
    result.Clear();
    EXPECT_FALSE(result.get_isValid());
    // Clear doesn't just zero the result: the normal, all zeros after the initialisation above,
    // now has a y of 1.
    EXPECT_EQ(result.worldNormal.y, 1.0f);
}
} // namespace
} // namespace ui_test

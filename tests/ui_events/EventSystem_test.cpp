// The event system in a running player loop: which system ticks, how a module is
// chosen and when it processes, the ordering of hits, its text form and the guard
// against selecting while a selection is being delivered.
#include "api/Camera.h"
#include "tests/ui_events/UIEventsProbes.h"

namespace ui_test
{
// A module that records what the event system asks of it.
class RecordingModule : public ES::BaseInputModule
{
    OBJRT_CLASS(RecordingModule, ES::BaseInputModule)

public:
    void ctor() { BaseInputModule::ctor(); }
    void Record(const char* what) { Seen().push_back(std::string(m_Name) + ":" + what); }
    void UpdateModule() override { Record("update"); }
    bool ShouldActivateModule() override { return BaseInputModule::ShouldActivateModule() && m_WantsActivation; }
    void ActivateModule() override { Record("activate"); }
    void DeactivateModule() override { Record("deactivate"); }
    void Process() override { Record("process"); }

    char m_Name[16];
    bool m_WantsActivation;
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::RecordingModule, "UITests", "RecordingModule")
{
    using T = ui_test::RecordingModule;
    using namespace objrt::attrs;
    c.Ctor(&T::ctor);
    c.Method("UpdateModule", &T::UpdateModule, Public | Virtual);
    c.Method("ShouldActivateModule", &T::ShouldActivateModule, Public | Virtual);
    c.Method("ActivateModule", &T::ActivateModule, Public | Virtual);
    c.Method("DeactivateModule", &T::DeactivateModule, Public | Virtual);
    c.Method("Process", &T::Process, Public | Virtual);
}

namespace ui_test
{
namespace
{
class EventSystemTest : public UIEventsTest
{
protected:
    Ref<RecordingModule> Module(::GameObject* holder, const char* name, bool wants)
    {
        Ref<RecordingModule> module = Named(Add<RecordingModule>(holder), name);
        module->m_WantsActivation = wants;
        return module;
    }
    std::vector<std::string> FrameSeen()
    {
        Seen().clear();
        Frame();
        return Seen();
    }
};

TEST_F(EventSystemTest, OnlyTheCurrentSystemTicksAndAFallbackModuleProcessesFromTheNextFrame)
{
    ::GameObject* first = NewObject("first");
    Ref<ES::EventSystem> firstSystem = Add<ES::EventSystem>(first);
    Module(first, "quiet", false);
    ::GameObject* second = NewObject("second");
    Add<ES::EventSystem>(second);
    Module(second, "other", true);
    EXPECT_EQ(ES::EventSystem::get_current(), firstSystem);

    // The first module never asks: it becomes current through the fallback and
    // processes only from the next frame on.
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"quiet:update", "quiet:activate"}));
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"quiet:update", "quiet:process"}));

    // A module before it that asks takes over: the old one is deactivated, the new one
    // activated, and neither processes in that frame.
    ::GameObject* third = NewObject("third");
    Ref<ES::EventSystem> thirdSystem = Add<ES::EventSystem>(third);
    Ref<RecordingModule> eager = Module(third, "eager", false);
    Module(third, "late", true);
    Script(first)->SetActive(false);
    EXPECT_EQ(ES::EventSystem::get_current(), nullptr);
    // Nobody takes over until a system is enabled again.
    EXPECT_TRUE(FrameSeen().empty());
    ES::EventSystem::set_current(thirdSystem);
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"eager:update", "late:update", "late:activate"}));
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"eager:update", "late:update", "late:process"}));
    eager->m_WantsActivation = true;
    EXPECT_EQ(FrameSeen(),
              (std::vector<std::string>{"eager:update", "late:update", "late:deactivate", "eager:activate"}));
    EXPECT_EQ(FrameSeen(), (std::vector<std::string>{"eager:update", "late:update", "eager:process"}));
}

TEST_F(EventSystemTest, CameraDepthsDecideFirstThenPrioritiesThenTheHits)
{
    ::GameObject* holder = NewObject("system");
    Ref<ES::EventSystem> system = Add<ES::EventSystem>(holder);
    ::GameObject* nearCameraObject = NewObject("front camera");
    ::GameObject* farCameraObject = NewObject("back camera");
    Ref<VE::Camera> front = Script(nearCameraObject)->AddComponent<VE::Camera>();
    Ref<VE::Camera> back = Script(farCameraObject)->AddComponent<VE::Camera>();
    ASSERT_TRUE(front && back);
    front->set_depth(1);
    back->set_depth(0);
    Ref<TestRaycaster> backCaster = Add<TestRaycaster>(farCameraObject);
    Ref<TestRaycaster> frontCaster = Add<TestRaycaster>(nearCameraObject);
    backCaster->m_Camera = back;
    frontCaster->m_Camera = front;
    Ref<VE::GameObject> behind = Script(NewObject("behind"));
    Ref<VE::GameObject> before = Script(NewObject("before"));
    const VE::Vector4 everywhere{-1e9f, -1e9f, 1e9f, 1e9f};
    backCaster->AddTarget(behind, everywhere);
    frontCaster->AddTarget(before, everywhere);

    using ResultList = ES::EventSystem::ResultList;
    Ref<ResultList> results = objrt::New<ResultList>();
    Ref<ES::PointerEventData> pointer = objrt::New<ES::PointerEventData>(system);
    system->RaycastAll(pointer, results);
    ASSERT_EQ(results->get_Count(), 2);
    EXPECT_EQ(results->get_Item(0).m_GameObject, before);

    // Without a camera on one side the sort-order priorities decide.
    frontCaster->m_Camera = nullptr;
    backCaster->m_SortOrderPriority = 5;
    system->RaycastAll(pointer, results);
    ASSERT_EQ(results->get_Count(), 2);
    EXPECT_EQ(results->get_Item(0).m_GameObject, behind);

    // Within one raycaster: nearer first, then the one appended first; NaN distances
    // keep the sort in bounds.
    struct Hit
    {
        float distance;
        float index;
        int sortingOrder;
    };
    const Hit hits[] = {{2, 0, 0}, {1, 1, 0}, {1, 2, 0}, {NAN, 3, 0}, {5, 4, 3}};
    results->Clear();
    for (const Hit& h : hits)
    {
        ES::RaycastResult r{};
        r.module = backCaster;
        r.distance = h.distance;
        r.index = h.index;
        r.sortingOrder = h.sortingOrder;
        results->Add(r);
    }
    results->Sort(ES::EventSystem::S().s_RaycastComparer);
    ASSERT_EQ(results->get_Count(), 5);
    EXPECT_EQ(results->get_Item(0).index, 4.0f); // the greater sorting order first
    EXPECT_EQ(results->get_Item(1).index, 3.0f); // NaN sorts before every number
    EXPECT_EQ(results->get_Item(2).index, 1.0f);
    EXPECT_EQ(results->get_Item(3).index, 2.0f);
    EXPECT_EQ(results->get_Item(4).index, 0.0f);
}

TEST_F(EventSystemTest, TheTextFormAndTheSelectionGuard)
{
    ::GameObject* holder = NewObject("system");
    Ref<ES::EventSystem> system = Add<ES::EventSystem>(holder);
    EXPECT_EQ(system->ToString()->ToUtf8(), "<b>Selected:</b>\n\n\nNo module\n");
    EXPECT_FALSE(system->get_lastSelectedGameObject());
    EXPECT_FALSE(system->IsPointerOverGameObject());

    ::GameObject* outer = NewObject("outer");
    ::GameObject* inner = NewObject("inner");
    Ref<EventProbe> outerProbe = Named(Add<EventProbe>(outer), "outer");
    Named(Add<EventProbe>(inner), "inner");
    outerProbe->m_Flags = kSelectOnSelect;
    outerProbe->m_Other = Script(inner);
    LogCapture log;
    system->SetSelectedGameObject(Script(outer));
    EXPECT_EQ(system->get_currentSelectedGameObject(), Script(outer));
    EXPECT_EQ(Seen(), std::vector<std::string>{"outer:select"});
    EXPECT_EQ(Logged(log), std::vector<std::string>{"Attempting to select " + Script(inner)->ToString()->ToUtf8() +
                                                    "while already selecting an object."});
    EXPECT_FALSE(system->get_alreadySelecting());

    // The same object again: no events. Another: deselect, then select.
    Seen().clear();
    system->SetSelectedGameObject(Script(outer));
    EXPECT_TRUE(Seen().empty());
    system->SetSelectedGameObject(Script(inner));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"outer:deselect", "inner:select"}));
    EXPECT_EQ(system->ToString()->ToUtf8(), "<b>Selected:</b>" + Script(inner)->ToString()->ToUtf8() + "\n\n\nNo module\n");
}
} // namespace
} // namespace ui_test

// The projected box over a target another camera draws: its place through both
// cameras, its collider copied or sized, and the relay of clicks, presses, releases
// and drags to the target's button components and the static events.
#include "game/ui/ProjectCollisionBox.h"
#include "tests/chrome/ChromeShellSupport.h"

#include "api/Physics.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/UIEventListener.h"
#include "objrt/box.h"

#include <string>
#include <vector>

namespace chrome_test
{
// A target's handler that ends the tutorial step listening to the box: it removes the
// box's listeners, as a step does that finishes on the relayed touch.
class StepEndingHandler : public VE::RiziBehaviour
{
    OBJRT_CLASS(StepEndingHandler, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    void OnStepEnds(Ref<VE::GameObject>);
};

namespace
{
using game::ProjectCollisionBox;
using VE::Vector2;
using VE::Vector3;
using widget_events_test::Seen;

// What the box's events carried, one line per firing.
std::vector<std::string>& FiredClicks()
{
    static std::vector<std::string> s_Fired;
    return s_Fired;
}
std::string Describe(const char* event, const Ref<objrt::Array<Ref<System::Object>>>& args)
{
    std::string line = event;
    for (int32_t i = 0; i < args->Length(); ++i)
    {
        Ref<System::Object> a = (*args)[i];
        if (Ref<VE::GameObject> go = a.As<VE::GameObject>())
            line += " " + objrt::ToUtf8(go->get_name());
        else if (a)
            line += " " + objrt::ToUtf8(a->ToString());
    }
    return line;
}

class ProjectCollisionBoxTest : public ChromeShellTest
{
protected:
    void SetUp() override
    {
        ChromeShellTest::SetUp();
        FiredClicks().clear();
        Listen();
        // The scene: a camera of 2 pixels a unit at the root of the target's tree.
        m_World = NewObject("World");
        ::Camera* camera = AddNative<::Camera>(m_World);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(240.0f);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetCullingMask(0);
        m_World->GetTransformComponent()->SetPosition(Vector3f(0, 0, -100));
        Widget("Unit", 10, 20, 0, 30, 40, m_World);
        m_Target = Script(m_World)->get_transform()->Find(S("Unit"))->get_gameObject();
        m_Target->GetComponent<VE::BoxCollider>()->set_center(Vector3(1, 5, 0));
        // The box under the interface's camera (a pixel a unit).
        ::GameObject* box = NewObject("Box", Native(m_Camera->get_gameObject()));
        box->GetTransformComponent()->SetLocalPosition(Vector3f(0, 0, 100));
        AddNative<::BoxCollider>(box)->SetCenter(Vector3f(0, 0, 7));
        m_Box = Add<ProjectCollisionBox>(box);
        m_Box->set_setTargetObj(m_Target);
        m_Box->set_setOffset(Vector3(0, 2, 0));
    }
    // Each of the box's events records its firings.
    void Listen()
    {
        auto& s = ProjectCollisionBox::S();
        objrt::AddHandler(s.OnClicked, objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> a) {
                              FiredClicks().push_back(Describe("clicked", a));
                          }));
        objrt::AddHandler(s.OnPressed, objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> a) {
                              FiredClicks().push_back(Describe("pressed", a));
                          }));
        objrt::AddHandler(s.OnRelease, objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> a) {
                              FiredClicks().push_back(Describe("released", a));
                          }));
        objrt::AddHandler(s.OnDragged, objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> a) {
                              FiredClicks().push_back(Describe("dragged", a));
                          }));
    }
    static Ref<System::String> S(const char* text) { return System::String::NewUtf8(text); }
    Vector3 BoxAt() { return m_Box->get_transform()->get_position(); }
    Ref<VE::BoxCollider> BoxCollider() { return m_Box->GetComponent<VE::BoxCollider>(); }

    ::GameObject* m_World = nullptr;
    Ref<VE::GameObject> m_Target;
    Ref<ProjectCollisionBox> m_Box;
};

TEST_F(ProjectCollisionBoxTest, TheBoxSitsOverTheTargetThroughBothCamerasAndCopiesItsCollider)
{
    Step(1.0f / 60.0f); // Start places it
    // (10, 22) in the world is (20, 44) pixels from the centre, one unit each under the box's camera.
    ExpectNear(BoxAt(), Vector3(20, 44, 0));
    EXPECT_EQ(BoxCollider()->get_center(), Vector3(1, 3, 7)) << "the target's x and y less the offset, its own z";
    EXPECT_EQ(BoxCollider()->get_size(), Vector3(30, 40, 0));
    m_Box->set_setTargetColliderSize(Vector2(50, 60));
    m_Target->get_transform()->set_position(Vector3(-5, 0, 0));
    Step(1.0f / 60.0f);
    ExpectNear(BoxAt(), Vector3(-10, 4, 0));
    EXPECT_EQ(BoxCollider()->get_size(), Vector3(50, 60, 0));

    // Not updating, a target without a camera above it, or a destroyed one: the box stays.
    m_Box->set_UpdatePosition(false);
    m_Target->get_transform()->set_position(Vector3(30, 30, 0));
    Step(1.0f / 60.0f);
    ExpectNear(BoxAt(), Vector3(-10, 4, 0));
    m_Box->set_UpdatePosition(true);
    Ref<VE::GameObject> orphan = Make("Orphan");
    m_Box->set_setTargetObj(orphan);
    Step(1.0f / 60.0f);
    ExpectNear(BoxAt(), Vector3(-10, 4, 0));
    m_Box->set_setTargetObj(m_Target);
    VE::Object::DestroyImmediate(m_Target);
    Step(1.0f / 60.0f);
    ExpectNear(BoxAt(), Vector3(-10, 4, 0));
}

TEST_F(ProjectCollisionBoxTest, ASidewaysOffsetMovesTheBoxButKeepsItsColliderOverTheTarget)
{
    // An arrow set beside its target (the side menu's buttons): the box stands at the
    // offset point, its collider goes back by both parts of the offset.
    m_Box->set_setOffset(Vector3(-6, 2, 0));
    Step(1.0f / 60.0f);
    // (4, 22) in the world is (8, 44) pixels from the centre.
    ExpectNear(BoxAt(), Vector3(8, 44, 0));
    EXPECT_EQ(BoxCollider()->get_center(), Vector3(7, 3, 7)) << "the target's x and y less the offset";
    EXPECT_EQ(BoxCollider()->get_size(), Vector3(30, 40, 0));
}

TEST_F(ProjectCollisionBoxTest, OnlyTheCameraUnderTheTargetsRootPlacesTheBox)
{
    // A screen's camera standing beside the target's root, drawing the target's layer:
    // it is not the target's camera, and the box stays where it was.
    ::GameObject* eye = NewObject("Eye");
    ::Camera* camera = AddNative<::Camera>(eye);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(240.0f);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    camera->SetCullingMask(1 << 5);
    eye->GetTransformComponent()->SetPosition(Vector3f(0, 0, -100));
    Ref<VE::GameObject> screen = Make("Screen");
    Ref<VE::GameObject> button = Make("Button", screen);
    button->set_layer(5);
    button->get_transform()->set_position(Vector3(10, 20, 0));
    m_Box->set_setTargetObj(button);
    m_Box->set_setOffset(Vector3(0, 0, 0));
    const Vector3 before = BoxAt();
    Step(1.0f / 60.0f);
    ExpectNear(BoxAt(), before);

    // The screen's root hung under that camera: the box follows the button through it.
    screen->get_transform()->SetParent(Script(eye)->get_transform(), true);
    Step(1.0f / 60.0f);
    ExpectNear(BoxAt(), Vector3(20, 40, 0));

    // A box with no camera above it stays too.
    m_Box->get_transform()->SetParent(nullptr, true);
    button->get_transform()->set_position(Vector3(-10, 0, 0));
    Step(1.0f / 60.0f);
    ExpectNear(BoxAt(), Vector3(20, 40, 0));
}

TEST_F(ProjectCollisionBoxTest, RelaysGoToTheTargetsButtonMessagesOfTheirTrigger)
{
    Ref<game::UIButtonMessage> onPress = m_Target->AddComponent<game::UIButtonMessage>();
    onPress->target = m_Target;
    onPress->functionName = S("OnButtonMessage");
    onPress->trigger = game::UIButtonMessage::Trigger::OnPress;
    Step(1.0f / 60.0f);

    // Not sending: the events fire, no message goes.
    Seen().clear();
    m_Box->onClick();
    m_Box->onPress();
    m_Box->onRelease();
    m_Box->OnDrag(Vector2(3, 4));
    EXPECT_EQ(FiredClicks(), (std::vector<std::string>{"clicked Unit", "pressed Unit True", "released Unit"}));
    EXPECT_TRUE(Seen().empty());

    FiredClicks().clear();
    m_Box->set_isSendingMsg(true);
    m_Box->onClick();
    EXPECT_TRUE(Seen().empty()) << "the message's trigger is the press";
    m_Box->onPress();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"Unit:OnButtonMessage Unit"}));
    m_Box->OnDrag(Vector2(3, 4));
    EXPECT_EQ(FiredClicks(), (std::vector<std::string>{"clicked Unit", "pressed Unit True", "dragged (3.0, 4.0)"}));
    EXPECT_EQ(Seen().back(), "Unit:OnDrag 3,4");
}

TEST_F(ProjectCollisionBoxTest, ATargetWithoutButtonsGetsThePressItselfOnlyWhenSending)
{
    Step(1.0f / 60.0f);
    Seen().clear();
    m_Box->onPress();
    m_Box->onRelease();
    EXPECT_TRUE(FiredClicks().empty()) << "not sending: nothing at all";
    EXPECT_TRUE(Seen().empty());

    m_Box->set_isSendingMsg(true);
    m_Box->onPress();
    m_Box->onRelease();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"Unit:OnPress true", "Unit:OnPress false"}));
    EXPECT_EQ(FiredClicks(), (std::vector<std::string>{"pressed Unit True", "released Unit"}));

    // An action component counts as a button: its events carry the list-case arguments.
    FiredClicks().clear();
    Ref<game::UIButtonAction> action = m_Target->AddComponent<game::UIButtonAction>();
    action->m_target = m_Target;
    action->m_functionName = S("OnButtonMessage");
    action->m_trigger = game::UIButtonAction::Trigger::OnClick;
    Seen().clear();
    m_Box->onClick();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"Unit:OnButtonMessage Unit"}));
    EXPECT_EQ(FiredClicks(), (std::vector<std::string>{"clicked Unit"}));

    m_Box->set_setTargetObj(nullptr);
    m_Box->onClick(); // no target: nothing
    EXPECT_EQ(FiredClicks().size(), 1u);
}

TEST_F(ProjectCollisionBoxTest, AListenerThatTheTargetsHandlerRemovedIsNotCalledForTheSameTouch)
{
    struct Case
    {
        game::UIButtonAction::Trigger trigger;
        void (ProjectCollisionBox::*relay)();
    };
    const Case cases[] = {{game::UIButtonAction::Trigger::OnRelease, &ProjectCollisionBox::onRelease},
                          {game::UIButtonAction::Trigger::OnClick, &ProjectCollisionBox::onClick}};
    m_Target->AddComponent<StepEndingHandler>();
    Ref<game::UIButtonAction> action = m_Target->AddComponent<game::UIButtonAction>();
    action->m_target = m_Target;
    action->m_functionName = S("OnStepEnds");
    m_Box->set_isSendingMsg(true);
    Step(1.0f / 60.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.trigger));
        Listen();
        FiredClicks().clear();
        action->m_trigger = c.trigger;
        ((*m_Box).*c.relay)();
        EXPECT_EQ(FiredClicks(), (std::vector<std::string>{"step ended"}));
    }
}
}

void StepEndingHandler::OnStepEnds(Ref<VE::GameObject>)
{
    FiredClicks().push_back("step ended");
    ProjectCollisionBox::S().OnClicked = nullptr;
    ProjectCollisionBox::S().OnRelease = nullptr;
}
}

OBJRT_REGISTER(chrome_test::StepEndingHandler, "ChromeTests", "StepEndingHandler")
{
    using T = chrome_test::StepEndingHandler;
    c.Ctor(&T::ctor);
    c.Method("OnStepEnds", &T::OnStepEnds, objrt::attrs::Public);
}

// Sprite buttons under a finger, in a running player loop on the virtual clock: the
// shell (a 320 x 480 point view over a 640 x 960 pixel screen) turns injected touches
// into the frame's touches, an orthographic camera at z -100 shows one world unit per
// pixel with the screen's centre at the origin, and a 200 x 80 button with a sprite of
// two faces and a box collider sends its message to a probe. Also the ray test a
// collider answers for itself.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/sprites/sk2dButton.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteCollectionData.h"
#include "objrt/gc.h"
#include "objrt/rooted.h"
#include "objrt/register.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/Collider.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/imgui/GUIShellSceneTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace sprite_events_test
{
namespace VE = VantaEngine;
using objrt::Ref;

// What happened, one line each: "<frame> <event>".
inline std::vector<std::string>& Seen()
{
    // Made on first use and shared by the whole test program, so lines left by one test would show
    // in the next: SetUp clears the list, and tests clear it again after their own preparation.
    static std::vector<std::string> s_Seen;
    return s_Seen;
}
// Frame() raises this counter before it runs the player, so an event recorded during a step
// carries that step's number. It is a mutable reference, which lets SetUp put it back to 0.
inline int& CurrentFrame()
{
    static int s_Frame = 0;
    return s_Frame;
}
inline void Record(const std::string& what)
{
    // The number comes first and a single space follows, a layout the readers depend on: FrameOf
    // parses up to the space and Events cuts just after it. An autofire in frame 5 is kept as "5
    // autofire".
    Seen().push_back(std::to_string(CurrentFrame()) + " " + what);
}

// The button's target: records the message it is sent.
class PressProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(PressProbe, VE::RiziBehaviour)

public:
    void ctor() { VE::RiziBehaviour::ctor(); }
    void Pressed() { Record("message"); }
};
} // namespace sprite_events_test

// The registered method name has to equal the button's messageName, since the message finds its
// receiver by that string; a change to one without the other leaves "message" out of the recorded
// lines.
OBJRT_REGISTER(sprite_events_test::PressProbe, "SpriteEventsTests", "PressProbe")
{
    using T = sprite_events_test::PressProbe;
    c.Ctor(&T::ctor);
    c.Method("Pressed", &T::Pressed, objrt::attrs::Public);
}

namespace
{
using namespace sprite_events_test;
using game::sk2dButton;
using game::sk2dSprite;
using game::sk2dSpriteCollectionData;
using game::sk2dSpriteDefinition;
using Lines = std::vector<std::string>;

// Builds one button at the origin, its camera, its sprite collection and its message target for
// each test. Tests drive it by injecting a touch and then calling Frame, as a touch reaches the
// button in the next player step.
class SpriteButtonTest : public ::testing::Test, public objrt::Rooted
{
protected:
    void SetUp() override
    {
        objrt::ResetStatics();
        m_Shell.Start(false);
        // Saved before the window is replaced, so that TearDown can give later tests the rectangle
        // they would have had.
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 640, 960));
        Seen().clear();
        CurrentFrame() = 0;
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(
            {"VantaEngine.dll", "VantaEngine.UI.dll", "MorvaKits.dll", "Morva.dll", "sprite-events-tests.dll"});
        // The registry has its assembly names and is loaded before the first scripted component is
        // added below.
        m_Registry->PostLoad(0);

        ::GameObject* cameraObject = NewObject("camera");
        cameraObject->GetTransformComponent()->SetPosition(Vector3f(0, 0, -100));
        auto* camera = AddNative<::Camera>(cameraObject);
        camera->SetOrthographic(true);
        // The orthographic size is half the visible height: 2 x 480 = 960 units over 960 pixels,
        // which gives the one unit per pixel that At() counts on.
        camera->SetOrthographicSize(480.0f);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        // The button holds the scripting camera, not the native one, so the wrapper is fetched
        // here and must exist before NewButton reads m_Camera.
        m_Camera = Ref<VE::Camera>::FromRaw(GetScriptingWrapper(camera));

        ::GameObject* collectionObject = NewObject("Collection");
        m_Collection = Add<sk2dSpriteCollectionData>(collectionObject);
        m_Collection->version = sk2dSpriteCollectionData::CURRENT_VERSION;
        // Index 0 is the resting face and index 1 the face held down. Both have the same geometry
        // and differ by name, so SpriteId() is what tells the tests which one shows.
        m_Collection->spriteDefinitions = objrt::Array<Ref<sk2dSpriteDefinition>>::New(2);
        (*m_Collection->spriteDefinitions)[0] = Quad("button_up");
        (*m_Collection->spriteDefinitions)[1] = Quad("button_down");

        // Comes after the camera and the collection, because NewButton reads both members.
        m_Button = NewButton("Button", 0, 0, 0);
        ::GameObject* target = NewObject("Target");
        Add<PressProbe>(target);
        // The message goes to a separate object, so "message" in the record comes from the probe
        // and the other words from the button's own events.
        m_Button->targetObject = Script(target);
        m_Button->messageName = System::String::NewUtf8("Pressed");
        // The counter therefore stands at 2 when a test body begins; tests compare frames with a
        // stored start and not with fixed numbers.
        Frame(2); // Start
    }
    void TearDown() override
    {
        // Roots go in the reverse order of creation. They are looked up by instance ID, so an
        // object that a test has already destroyed is skipped instead of reached through a dead
        // pointer.
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            if (Object* root = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(root);
        // The script objects made by Add() belong to no scene root, so they are gathered by class
        // and destroyed after the components that used them, and the registry goes after them.
        std::vector<Object*> left;
        Object::FindObjectsOfClass(RiziScript::kClassID, &left, 0);
        for (Object* object : left)
            DestroyObjectNow(object);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        // Undoes the zero set by the time scale test, which would otherwise reach the tests that
        // follow.
        GetTimeManager()->SetTimeScale(1.0f);
        SetCameraWindowRect(m_SavedWindow);
        m_Shell.Stop();
        objrt::ResetStatics();
        // Runs after the statics are reset, so what they held can be collected. The second pass
        // picks up objects that the first pass's finalizers let go.
        for (int pass = 0; pass < 2; ++pass)
        {
            objrt::gc::Collect();
            objrt::gc::RunPendingFinalizers();
        }
    }

    // Builds a 200 x 80 face around the origin. The corners run bottom left, bottom right, top
    // left, top right, and the six indices join them into the triangles 0-3-1 and 2-3-0, which
    // share the diagonal from 0 to 3.
    static Ref<sk2dSpriteDefinition> Quad(const char* name)
    {
        using V3 = VE::Vector3;
        Ref<sk2dSpriteDefinition> d = objrt::New<sk2dSpriteDefinition>();
        d->name = System::String::NewUtf8(name);
        d->positions = objrt::Array<V3>::New(4);
        (*d->positions)[0] = V3(-100, -40, 0);
        (*d->positions)[1] = V3(100, -40, 0);
        (*d->positions)[2] = V3(-100, 40, 0);
        (*d->positions)[3] = V3(100, 40, 0);
        d->uvs = objrt::Array<VE::Vector2>::New(4);
        d->indices = objrt::Array<int32_t>::New(6);
        const int32_t tris[6] = {0, 3, 1, 2, 3, 0};
        for (int32_t i = 0; i < 6; ++i)
            (*d->indices)[i] = tris[i];
        // Element 1 is the full size, from -100 to 100 and from -40 to 40. Element 0 is the centre
        // and keeps the zero the new array gives it.
        d->boundsData = objrt::Array<V3>::New(2);
        (*d->boundsData)[1] = V3(200, 80, 0);
        d->untrimmedBoundsData = objrt::Array<V3>::New(2);
        (*d->untrimmedBoundsData)[1] = V3(200, 80, 0);
        return d;
    }
    // Makes a further button with the same collection, camera and recording handlers. The native
    // mesh parts and the collider are added before the sprite, and the sprite before the button
    // that changes its faces.
    Ref<sk2dButton> NewButton(const char* name, float x, float y, float z)
    {
        ::GameObject* go = NewObject(name);
        go->GetTransformComponent()->SetPosition(Vector3f(x, y, z));
        AddNative<MeshFilter>(go);
        AddNative<MeshRenderer>(go);
        // The same 200 x 80 as the sprite, with no depth: the box lies in the button's own plane,
        // so its distance from the camera is that of the button's z.
        AddNative<BoxCollider>(go)->SetSize(Vector3f(200, 80, 0));
        Ref<sk2dSprite> sprite = Add<sk2dSprite>(go);
        sprite->SetSprite(m_Collection, 0);
        sprite->Build();
        Ref<sk2dButton> button = Add<sk2dButton>(go);
        button->viewCamera = m_Camera;
        using Handler = sk2dButton::ButtonHandlerDelegate;
        // The four handlers write one word each into the shared record, so the order of the lines
        // is the order in which the button raised its events.
        button->add_ButtonDownEvent(objrt::NewDelegate<Handler>([](Ref<sk2dButton>) { Record("down"); }));
        button->add_ButtonUpEvent(objrt::NewDelegate<Handler>([](Ref<sk2dButton>) { Record("up"); }));
        button->add_ButtonPressedEvent(objrt::NewDelegate<Handler>([](Ref<sk2dButton>) { Record("pressed"); }));
        button->add_ButtonAutoFireEvent(objrt::NewDelegate<Handler>([](Ref<sk2dButton>) { Record("autofire"); }));
        return button;
    }

    ::GameObject* NewObject(const char* name)
    {
        ::GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, nullptr);
        // Remembered before activation, so TearDown finds the object whatever its components do on
        // waking.
        m_Roots.push_back(gameObject->GetInstanceID());
        gameObject->Activate();
        return gameObject;
    }
    static Ref<VE::GameObject> Script(::GameObject* gameObject)
    {
        return Ref<VE::GameObject>::FromRaw(GetScriptingWrapper(gameObject));
    }
    // Adds a scripted component and returns its managed instance, or null after a recorded test
    // failure. It works on the native component first and then takes the instance from it.
    template <class T> Ref<T> Add(::GameObject* gameObject)
    {
        ScriptingClass* klass = reinterpret_cast<ScriptingClass*>(T::StaticClass());
        // One script per class is enough for the fixture's lifetime; m_Scripts remembers the
        // classes already given one, so a second sprite or button reuses it.
        if (!m_Scripts.count(T::StaticClass()))
        {
            CreateRiziScriptForClass(klass);
            m_Scripts.insert(T::StaticClass());
        }
        std::string error;
        ::Object* added = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour,
                                                       reinterpret_cast<ScriptingClassPtr>(klass), &error);
        EXPECT_NE(added, nullptr) << error;
        return added ? Ref<T>::FromRaw(static_cast<RiziBehaviour*>(added)->GetInstance()) : nullptr;
    }
    template <class T> static T* AddNative(::GameObject* gameObject)
    {
        std::string error;
        return static_cast<T*>(AddComponentWithRequirements(*gameObject, T::kClassID, nullptr, &error));
    }

    // The world point (x, y) as the shell's touch point (top-left origin, points).
    static plat::Point At(float x, float y) { return {(x + 320.0f) / 2.0f, (480.0f - y) / 2.0f}; }
    static plat::TouchInjector& Touch() { return plat::TouchInjector::Get(); }
    // Raises the counter, hands over the injected touches, then runs one player frame. The order
    // matters: touches handed over after the step would be seen a frame late, and the recorded
    // numbers would not match it.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            ++CurrentFrame();
            ProcessInputForFrame();
            m_Shell.Player().Frame(1);
        }
    }
    // The events without their frames.
    static Lines Events()
    {
        Lines out;
        // Autofire lines are left out because their number depends on how many frames the finger
        // stays on the button, which would make the expected lists depend on timing.
        for (const std::string& line : Seen())
            if (line.find("autofire") == std::string::npos)
                out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }
    int FrameOf(const std::string& event)
    {
        // Finds the first occurrence. The conversion stops at the space, so "7 down" gives 7; an
        // event that did not happen gives -1.
        for (const std::string& line : Seen())
            if (line.substr(line.find(' ') + 1) == event)
                return std::stoi(line);
        return -1;
    }
    int32_t SpriteId() { return m_Button->sprite->get_spriteId(); }
    float ScaleX() { return m_Button->get_transform()->get_localScale().x; }

    gui_test::GUIShellScene m_Shell;
    Rectf m_SavedWindow;
    RiziManager* m_Registry = nullptr;
    std::vector<InstanceID> m_Roots;
    std::set<objrt::ClassInfo*> m_Scripts;
    Ref<VE::Camera> m_Camera;
    Ref<sk2dSpriteCollectionData> m_Collection;
    Ref<sk2dButton> m_Button;
};

TEST_F(SpriteButtonTest, ATapDuringTheScaleUpPlaysTheWholePressInOrder)
{
    Seen().clear();
    const int start = CurrentFrame();
    // The world origin becomes the touch point (160, 240), the middle of the 320 x 480 view.
    Touch().Down(0, At(0, 0));
    Frame(2);
    // Two frames are about 0.033 s of the 0.05 s growth, so the scale must lie strictly between
    // its start and its target of 1.1.
    EXPECT_GT(ScaleX(), 1.0f);
    EXPECT_LT(ScaleX(), 1.1f);
    // The down event waits for the growth to end, so nothing is recorded yet.
    EXPECT_TRUE(Seen().empty());
    Touch().Up(0, At(0, 0)); // before the 0.05 s scale-up is over
    Frame(40);
    EXPECT_EQ(Events(), (Lines{"down", "message", "up", "pressed"}));
    const int down = FrameOf("down"), pressed = FrameOf("pressed");
    EXPECT_GE(down - start, 3); // 0.05 s at 60 refreshes a second
    // The way back to scale 1 takes its own three frames before the pressed event.
    EXPECT_GE(pressed - down, 3);
    EXPECT_EQ(ScaleX(), 1.0f);
    EXPECT_EQ(SpriteId(), 0);
    EXPECT_FALSE(m_Button->buttonDown);
}

TEST_F(SpriteButtonTest, TheUpSpriteReturnsAfterThePressedWait)
{
    m_Button->buttonPressedSprite = System::String::NewUtf8("button_down");
    // The button works with sprite ids, so the changed name has no effect until the ids are looked
    // up again.
    m_Button->UpdateSpriteIds();
    m_Button->targetScale = 1.0f;
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Up(0, At(0, 0));
    Frame();
    EXPECT_EQ(SpriteId(), 1); // the pressed sprite
    // Eleven frames after the release began are about 0.18 s, still inside the wait of 0.3 s,
    // which is 18 frames. The next fifteen bring it to 26 frames and past the end.
    Frame(10);
    EXPECT_EQ(SpriteId(), 1);
    Frame(15); // 0.3 s of real time
    EXPECT_EQ(SpriteId(), 0);
}

TEST_F(SpriteButtonTest, WithoutAScaleTheDownSpriteShowsInTheTouchesFrame)
{
    // A target equal to the resting scale leaves no growth to wait for, so the event falls in the
    // frame of the touch itself.
    m_Button->targetScale = 1.0f;
    Seen().clear();
    Touch().Down(0, At(0, 0));
    Frame();
    EXPECT_EQ(SpriteId(), 1);
    EXPECT_EQ(Events(), (Lines{"down"}));
    EXPECT_EQ(ScaleX(), 1.0f);
    Touch().Up(0, At(0, 0));
    // Lets the press run to its end before the fixture is taken down.
    Frame(30);
}

TEST_F(SpriteButtonTest, AColliderNearerByMoreThanAHundredthBlocksTheTouch)
{
    m_Button->targetScale = 1.0f;
    ::GameObject* cover = NewObject("Cover");
    // The camera sits at z -100, so the cover is 99.98 away and the button 100: a lead of 0.02,
    // above the hundredth that is tolerated.
    cover->GetTransformComponent()->SetPosition(Vector3f(0, 0, -0.02f));
    AddNative<BoxCollider>(cover)->SetSize(Vector3f(50, 50, 0));
    Seen().clear();
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Up(0, At(0, 0));
    Frame(30);
    EXPECT_TRUE(Events().empty());
    // Beside the cover the button answers.
    Touch().Down(0, At(80, 0));
    // At x = 80 the finger is outside the cover, which reaches to 25, and still inside the button,
    // which reaches to 100.
    Frame();
    EXPECT_EQ(Events(), (Lines{"down"}));
    Touch().Up(0, At(80, 0));
    Frame(30);
}

TEST_F(SpriteButtonTest, SlidingOffAndBackOnRaisesUpThenDownAndAutoFiresOnlyWhileOn)
{
    m_Button->targetScale = 1.0f;
    Touch().Down(0, At(0, 0));
    Frame(3);
    Seen().clear();
    // A height of 200 is well outside the button's 40 but still on the screen, so the finger stays
    // down while it leaves the button.
    Touch().Move(0, At(0, 200));
    Frame(3);
    // Three frames have run, so the counter less 2 is the first of them. Comparing the unfiltered
    // record also proves that no autofire came while the finger was off.
    EXPECT_EQ(Seen(), (Lines{std::to_string(CurrentFrame() - 2) + " up"}));
    EXPECT_EQ(SpriteId(), 0);
    Seen().clear();
    Touch().Move(0, At(10, 0));
    Frame(2);
    const Lines back = Seen();
    // Two frames give three lines: the down event, then one autofire for each frame. The size is
    // asserted first because the lines are indexed next.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].substr(back[0].find(' ') + 1), "down");
    EXPECT_EQ(back[1].substr(back[1].find(' ') + 1), "autofire");
    EXPECT_EQ(back[2].substr(back[2].find(' ') + 1), "autofire");
    EXPECT_EQ(SpriteId(), 1);
    // Released off the button: nothing more.
    Touch().Move(0, At(0, 200));
    Frame();
    // Drops the up event of the second slide, so what is left to check is the release alone.
    Seen().clear();
    Touch().Up(0, At(0, 200));
    Frame(30);
    EXPECT_TRUE(Seen().empty());
    EXPECT_FALSE(m_Button->buttonDown);
}

TEST_F(SpriteButtonTest, ATimeScaleOfZeroStillCompletesThePress)
{
    // Scaled time stands still from here, so growth or waiting measured by it would not end; the
    // press completes because it runs on real time.
    GetTimeManager()->SetTimeScale(0.0f);
    Seen().clear();
    Touch().Down(0, At(0, 0));
    Frame();
    Touch().Up(0, At(0, 0));
    // Three frames to grow, three to shrink and 18 of waiting make 24, so 40 leave room to spare.
    Frame(40);
    EXPECT_EQ(Events(), (Lines{"down", "message", "up", "pressed"}));
    EXPECT_EQ(ScaleX(), 1.0f);
    EXPECT_FALSE(m_Button->buttonDown);
}

TEST_F(SpriteButtonTest, ASecondFingerDuringAPressIsIgnored)
{
    m_Button->targetScale = 1.0f;
    Seen().clear();
    // Both fingers land on the button, at 50 units to either side of its centre, so the second is
    // ignored for being second and not for missing.
    Touch().Down(0, At(-50, 0));
    Frame(2);
    Touch().Down(1, At(50, 0));
    Frame(2);
    Touch().Up(1, At(50, 0));
    Frame(2);
    EXPECT_EQ(Events(), (Lines{"down"})); // the second finger's release ends nothing
    Touch().Up(0, At(-50, 0));
    Frame(30);
    EXPECT_EQ(Events(), (Lines{"down", "message", "up", "pressed"}));
}

TEST_F(SpriteButtonTest, AColliderAnswersARayForItselfAlone)
{
    ::GameObject* go = NewObject("Box");
    go->GetTransformComponent()->SetPosition(Vector3f(500, 0, 10));
    go->SetLayer(2); // "Ignore Raycast": the scene's query leaves it out, its own test does not
    auto* box = AddNative<BoxCollider>(go);
    box->SetSize(Vector3f(10, 10, 10));
    Ref<VE::BoxCollider> collider = Ref<VE::BoxCollider>::FromRaw(GetScriptingWrapper(box));
    // The direction has length 2 on purpose: the hit distance must come back in world units and
    // not in multiples of the direction.
    const VE::Ray ray(VE::Vector3(500, 0, -100), VE::Vector3(0, 0, 2));
    VE::RaycastHit hit{};
    ASSERT_TRUE(collider->Raycast(ray, hit, std::numeric_limits<float>::infinity()));
    // The box is centred at z 10 and 10 deep, so its near face is at z 5, which is 105 from the
    // ray's start at -100.
    EXPECT_NEAR(hit.get_distance(), 105.0f, 1e-3f);
    EXPECT_EQ(hit.get_collider().Get(), collider.Get());
    // The limit of 100 ends the ray 5 units short of the near face.
    EXPECT_FALSE(collider->Raycast(ray, hit, 100.0f));
    EXPECT_FALSE(VE::Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity()));
    // Switching the collider off silences even its own test, which the layer did not.
    box->SetEnabled(false);
    EXPECT_FALSE(collider->Raycast(ray, hit, std::numeric_limits<float>::infinity()));
}
} // namespace

// The effect demos' controls and scene controllers in a running player with touches
// injected on the 640 x 960 pixel screen: the toggle's tints, a held button sending
// once, the orbiting camera's shared switch, the movers, ordered automatic spawns, the
// delay text, the effect list wrapping, spawns above a click and the ground materials.
#include "api/Camera.h"
#include "api/GUI.h"
#include "api/GUILayoutEntries.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIStyle.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "api/standard-assets/effect-pack/DemoScenes.h"
#include "api/standard-assets/effect-pack/EffectLifetime.h"
#include "runtime/text/GUIText.h"
#include "tests/effect_pack/EffectPackTestSupport.h"

#include <cmath>

namespace effect_pack_test
{
namespace
{
// Counts the messages the demo controls send it.
class DemoReceiver : public VE::RiziBehaviour
{
    // Works together with the registration at the end, which lets the controls reach OnClicked by
    // its name.
    OBJRT_CLASS(DemoReceiver, VE::RiziBehaviour)

public:
    // The constructor does not set it, so the counts the tests expect rely on a new instance
    // starting at zero.
    int32_t clicks;
    void ctor() { VE::RiziBehaviour::ctor(); }
    void OnClicked() { ++clicks; }
};

// Shared scene pieces for the demo tests. Control and Effect hand back inactive objects, so a test
// can fill in fields or collect prefabs before anything wakes; activating the object is the test's
// own step.
class DemoTest : public EffectPackTest
{
protected:
    // A GUI texture of the pixel rectangle (lower-left origin), with the component.
    template <class T> Ref<T> Control(const char* name, VE::Rect inset)
    {
        ::GameObject* holder = NewObject(name);
        // With a zero scale the transform adds nothing to the size, so the texture covers exactly
        // the pixel inset.
        TransformOf(holder)->set_localScale(VE::Vector3(0, 0, 0));
        Ref<VE::GUITexture> gui = Script(holder)->AddComponent<VE::GUITexture>();
        gui->set_pixelInset(inset);
        // Deactivated before the control is added, so its callback and receiver can be set before
        // it starts. The caller must activate it, or it takes no touches.
        Script(holder)->SetActive(false);
        Ref<T> control = Add<T>(holder);
        return control;
    }
    ::GameObject* MainCamera(VE::Vector3 position, VE::Vector3 target)
    {
        ::GameObject* camera = NewObject("Main Camera");
        // The main camera is looked up by this tag, so code that asks for it finds this one.
        camera->SetTag(kMainCameraTag);
        Script(camera)->AddComponent<VE::Camera>();
        TransformOf(camera)->set_position(position);
        TransformOf(camera)->LookAt(target, VE::Vector3(0, 1, 0));
        return camera;
    }
    // A prefab child of the parent: inactive, named, at the height.
    ::GameObject* Effect(::GameObject* parent, const char* name, float y = 0.0f)
    {
        ::GameObject* effect = NewObject(name, parent);
        TransformOf(effect)->set_localPosition(VE::Vector3(0, y, 0));
        // Prefabs stay inactive and so out of the scene; the spawned copies are expected to be
        // active.
        Script(effect)->SetActive(false);
        return effect;
    }
    // Takes screen pixels from the lower-left corner. The frame between press and release lets the
    // controls see the finger down; without it both would fall into the same frame.
    void Tap(float x, float y)
    {
        Down(0, x, y);
        Frame();
        Up(0, x, y);
        Frame();
    }
};

TEST_F(DemoTest, TheToggleTintsByItsStateAndTheButtonSendsOnceWhileHeld)
{
    ::GameObject* receiverObject = NewObject("Receiver");
    Ref<DemoReceiver> receiver = Add<DemoReceiver>(receiverObject);
    Ref<EP::EFX_Demo_GTToggle> toggle = Control<EP::EFX_Demo_GTToggle>("Toggle", VE::Rect(100, 100, 80, 40));
    ::GameObject* labelObject = NewObject("Toggle label");
    // The label has to be a child of the toggle, as the toggle tints it along with its own
    // texture.
    Script(labelObject)->get_transform()->set_parent(toggle->get_transform());
    Script(labelObject)->AddComponent<VE::GUIText>();
    toggle->Callback = System::String::NewUtf8("OnClicked");
    toggle->Receiver = Script(receiverObject);
    toggle->get_gameObject()->SetActive(true);
    auto tint = [&] { return toggle->get_guiTexture()->get_color(); };
    // The toggle starts switched on, with a tint of 0.502, which is 128 / 255.
    EXPECT_NEAR(tint().r, 0.502f, 1e-3f);
    EXPECT_NEAR(tint().a, 0.502f, 1e-3f);
    // The middle of the rectangle from (100, 100) to (180, 140). One tap flips the state, sends
    // one message and drops the alpha to 0.188, or 48 / 255.
    Tap(140, 120);
    EXPECT_FALSE(toggle->State);
    EXPECT_EQ(receiver->clicks, 1);
    EXPECT_NEAR(tint().a, 0.188f, 1e-3f);
    // The colour is read from the engine's own text object, found through the instance id, so the
    // check covers what is drawn and not just the script side.
    auto* text = static_cast<GUIText*>(
        Object::FindByInstanceID(Script(labelObject)->GetComponent<VE::GUIText>()->GetInstanceID()));
    ASSERT_NE(text, nullptr);
    // The colour is stored in bytes and one step is about 0.004, so the tolerance is slightly
    // wider than a step.
    EXPECT_NEAR(text->GetColor32().a / 255.0f, 0.329f, 0.005f);

    // A held button: one message on the frame it went down.
    Ref<EP::EFX_Demo_GTButton> button = Control<EP::EFX_Demo_GTButton>("Button", VE::Rect(300, 100, 80, 40));
    button->Callback = System::String::NewUtf8("OnClicked");
    button->Receiver = Script(receiverObject);
    button->get_gameObject()->SetActive(true);
    // The finger rests on the button for ten frames. The count goes from 1 to 2; a message per
    // held frame would take it far higher.
    Down(0, 340, 120);
    Frame(10);
    Up(0, 340, 120);
    Frame();
    EXPECT_EQ(receiver->clicks, 2);
    // Outside the rectangle nothing; an unassigned receiver sends nothing.
    Tap(10, 10);
    EXPECT_EQ(receiver->clicks, 2);
    button->Receiver = nullptr;
    Tap(340, 120);
    EXPECT_EQ(receiver->clicks, 2);
}

TEST_F(DemoTest, TheCamerasOrbitTogetherAndTheMoversSetOffRandomly)
{
    ::GameObject* center = NewObject("Center");
    ::GameObject* a = NewObject("A");
    ::GameObject* b = NewObject("B");
    TransformOf(a)->set_position(VE::Vector3(0, 2, -10));
    TransformOf(b)->set_position(VE::Vector3(0, 2, 10));
    // Both cameras start 10 units from the centre on opposite sides and 2 above it.
    for (::GameObject* camera : {a, b})
        Add<EP::EFX_Demo_RotateCamera>(camera)->rotationCenter = TransformOf(center);
    Frame(30);
    EXPECT_GT(std::fabs(Pos(a).x), 1.0f);
    // The height is left out of the length, which shows that the orbit keeps its horizontal radius
    // of 10.
    EXPECT_NEAR(VE::Vector3(Pos(a).x, 0, Pos(a).z).get_magnitude(), 10.0f, 1e-3f);
    // The switch is static and belongs to no single camera, so clearing it once must freeze both.
    EP::EFX_Demo_RotateCamera::S().rotating = false;
    const VE::Vector3 stopA = Pos(a), stopB = Pos(b);
    Frame(10);
    EXPECT_EQ(Pos(a), stopA);
    EXPECT_EQ(Pos(b), stopB);

    // A random yaw only; a random horizontal direction plus a steady climb.
    ::GameObject* dir = NewObject("Dir");
    // Inactive while the component is added, so the random turn happens on the activation below
    // and the angles can be read straight after.
    Script(dir)->SetActive(false);
    Add<EP::EFX_Demo_RandomDir>(dir);
    Script(dir)->SetActive(true);
    const VE::Vector3 euler = TransformOf(dir)->get_eulerAngles();
    // Adding 360 before the remainder maps angles such as -360 and 360 to 0, since either may
    // stand for no rotation.
    EXPECT_NEAR(std::fmod(euler.x + 360.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(euler.z + 360.0f, 360.0f), 0.0f, 1e-3f);
    ::GameObject* mover = NewObject("Mover");
    Ref<EP::EFX_Demo_RandomDirectionTranslate> translate = Add<EP::EFX_Demo_RandomDirectionTranslate>(mover);
    // The axis picks the components that are random, here x and z. Its y is 0, so the base
    // direction's 1 passes through unchanged and dir.y can be compared exactly.
    translate->axis = VE::Vector3(1, 0, 1);
    translate->baseDir = VE::Vector3(0, 1, 0);
    translate->speed = 1.0f;
    Frame(31);
    EXPECT_EQ(translate->dir.y, 1.0f);
    EXPECT_GT(Pos(mover).y, 0.3f);
}

TEST_F(DemoTest, TheOrderedSpawnsWalkAlongXAndTheDelayTextKeepsDigits)
{
    ::GameObject* demoObject = NewObject("Demo");
    // Kept inactive until the effect child and the ground renderer are in place. Activation
    // gathers the children into ParticleExamples, which the length check below confirms.
    Script(demoObject)->SetActive(false);
    Effect(demoObject, "EFX_Poof", 0.5f);
    Ref<EP::EFX3_Demo> demo = Add<EP::EFX3_Demo>(demoObject);
    ::GameObject* ground = NewObject("Ground");
    Script(ground)->AddComponent<VE::MeshFilter>();
    Script(ground)->AddComponent(System::String::NewUtf8("MeshRenderer"));
    demo->groundRenderer = Script(ground)->get_renderer();
    Script(demoObject)->SetActive(true);
    ASSERT_EQ(demo->ParticleExamples->Length(), 1);
    // The delay is held as text, as typed into the field, and is turned into a number for the
    // coroutine.
    demo->randomSpawnsDelay = System::String::NewUtf8("0.1");
    // Started by name so that StopCoroutine can end it by the same name.
    demo->StartCoroutine(System::String::NewUtf8("RandomSpawnsCoroutine"));
    Frame(100);
    demo->StopCoroutine(System::String::NewUtf8("RandomSpawnsCoroutine"));
    std::vector<float> xs;
    for (int i = 0; i < demo->onScreenParticles->get_Count(); ++i)
    {
        Ref<VE::GameObject> p = demo->onScreenParticles->get_Item(i);
        xs.push_back(p->get_transform()->get_position().x);
        EXPECT_NEAR(p->get_transform()->get_position().y, 0.5f, 1e-5f) << "its own height kept";
        EXPECT_TRUE(p->get_activeSelf());
    }
    // Stops the test here if too few effects were spawned, because the loop below indexes 13
    // entries.
    ASSERT_GE(xs.size(), 13u);
    // The first spawn is at -5, the next jumps to 5, and x then falls by 1 each time until -5
    // wraps to 5 again. Thirteen values are just enough to include that second wrap.
    const float expected[] = {-5, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, 5};
    for (size_t i = 0; i < 13; ++i)
        EXPECT_EQ(xs[i], expected[i]) << i;
    demo->destroyParticles();
    EXPECT_EQ(demo->onScreenParticles->get_Count(), 0);

    struct Case
    {
        const char* typed;
        const char* kept;
        float delay;
    };
    // The filter keeps digits and dots only, so "1,5s" loses its comma and letter and becomes 15,
    // not 1.5. "1.2.3" passes the filter but is no number, so it gets the default of 0.5, as empty
    // text does.
    const Case cases[] = {{"1,5s", "15", 15.0f}, {"0.25", "0.25", 0.25f}, {"", "", 0.5f}, {"1.2.3", "1.2.3", 0.5f},
                          {"abc", "", 0.5f}};
    for (const Case& c : cases)
    {
        Ref<System::String> kept = EP::FilterDelayText(System::String::NewUtf8(c.typed));
        EXPECT_EQ(objrt::ToUtf8(kept), c.kept);
        EXPECT_FLOAT_EQ(EP::ParseDelay(kept), c.delay) << c.typed;
    }
}

TEST_F(DemoTest, TheListWrapsAndTheLabelsShowTheSelection)
{
    MainCamera(VE::Vector3(0, 5, -10), VE::Vector3(0, 0, 0));
    ::GameObject* demoObject = NewObject("Demo");
    Script(demoObject)->SetActive(false);
    char name[32];
    for (int i = 0; i < 24; ++i)
    {
        // Two digits keep the names in the same order whether sorted as text or by number.
        std::snprintf(name, sizeof name, "EFX_Effect%02d", i + 1);
        Effect(demoObject, name);
    }
    ::GameObject* labels = NewObject("Labels");
    Ref<VE::GUIText> effectLabel = Script(labels)->AddComponent<VE::GUIText>();
    ::GameObject* index = NewObject("Index");
    Ref<VE::GUIText> indexLabel = Script(index)->AddComponent<VE::GUIText>();
    Ref<EP::EFX_Demo_New> demo = Add<EP::EFX_Demo_New>(demoObject);
    // Both labels must be set before activation, because the first texts are checked right after
    // it with no frame in between.
    demo->EffectLabel = effectLabel;
    demo->EffectIndexLabel = indexLabel;
    Script(demoObject)->SetActive(true);
    auto text = [](Ref<VE::GUIText> t) {
        // Reads the text from the engine's object behind the script component, found by its
        // instance id.
        return static_cast<GUIText*>(Object::FindByInstanceID(t->GetInstanceID()))->GetText();
    };
    EXPECT_EQ(text(effectLabel), "EFX_Effect01");
    EXPECT_EQ(text(indexLabel), "01/24");
    // Stepping back from the first effect goes to the last, index 0 to 23, shown as "24/24". The
    // next step forward wraps to "01/24".
    demo->OnPreviousEffect();
    EXPECT_EQ(text(effectLabel), "EFX_Effect24");
    EXPECT_EQ(text(indexLabel), "24/24");
    demo->OnNextEffect();
    EXPECT_EQ(text(indexLabel), "01/24");
    demo->OnNextEffect();
    EXPECT_EQ(text(indexLabel), "02/24");
    // The camera and slow-motion switches.
    demo->OnToggleCamera();
    // One toggle turns the shared switch off, so it has to be on when this test begins.
    EXPECT_FALSE(EP::EFX_Demo_RotateCamera::S().rotating);
    demo->OnToggleSlowMo();
    EXPECT_FLOAT_EQ(VE::Time::get_timeScale(), 0.33f);
    // The second toggle is checked and also returns the global time scale to 1.
    demo->OnToggleSlowMo();
    EXPECT_FLOAT_EQ(VE::Time::get_timeScale(), 1.0f);
}

TEST_F(DemoTest, AClickOnTheGroundSpawnsAboveItAndTheGroundFollowsTheEffect)
{
    MainCamera(VE::Vector3(0, 10, -10), VE::Vector3(0, 0, 0));
    ::GameObject* ground = NewObject("Ground");
    // The box is 0.2 thick and centred at -0.1, so its top face lies at height 0 and a hit at the
    // origin has y = 0.
    TransformOf(ground)->set_position(VE::Vector3(0, -0.1f, 0));
    AddNative<BoxCollider>(ground)->SetSize(Vector3f(20, 0.2f, 20));
    Script(ground)->AddComponent<VE::MeshFilter>();
    Script(ground)->AddComponent(System::String::NewUtf8("MeshRenderer"));
    Ref<VE::Material> groundMat = NewMaterial("Ground"), waterMat = NewMaterial("Water");
    // Inactive before the controller is added, so its effects and materials are assigned by the
    // time it starts.
    Script(ground)->SetActive(false);
    Ref<EP::EFX_Demo> demo = Add<EP::EFX_Demo>(ground);
    ::GameObject* prefabs = NewObject("Prefabs");
    ::GameObject* explosion = Effect(prefabs, "EFX_Explosion");
    ::GameObject* fountain = Effect(prefabs, "EFX_Fountain");
    ::GameObject* other = Effect(prefabs, "Sparkles");
    demo->ParticleExamples = EP::GameObjects::New(3);
    (*demo->ParticleExamples)[0] = Script(explosion);
    (*demo->ParticleExamples)[1] = Script(fountain);
    (*demo->ParticleExamples)[2] = Script(other);
    demo->groundMat = groundMat;
    demo->waterMat = waterMat;
    Script(ground)->SetActive(true);
    // The height is found even with the "(Clone)" suffix that spawned copies carry. A name with no
    // entry, such as "Sparkles", gets 0.
    EXPECT_FLOAT_EQ(demo->HeightFor(System::String::NewUtf8("EFX_Explosion(Clone)")), 2.0f);
    EXPECT_FLOAT_EQ(demo->HeightFor(System::String::NewUtf8("Sparkles")), 0.0f);

    // The middle of the screen looks at the origin: the explosion 2 above the hit (the
    // engine's mouse-down message, with the pointer held there).
    Down(0, 320, 480);
    Frame();
    demo->OnMouseDown();
    Up(0, 320, 480);
    Frame();
    // The prefab is named without the suffix, so this finds only a spawned copy.
    Ref<VE::GameObject> spawned = VE::GameObject::Find(System::String::NewUtf8("EFX_Explosion(Clone)"));
    ASSERT_TRUE(VE::Object::op_Implicit(spawned));
    const VE::Vector3 at = spawned->get_transform()->get_position();
    EXPECT_NEAR(at.x, 0.0f, 0.05f);
    // The hit at height 0 plus the explosion's 2.
    EXPECT_NEAR(at.y, 2.0f, 0.01f);
    EXPECT_NEAR(at.z, 0.0f, 0.05f);

    // The ground material follows the selection.
    demo->nextParticle();
    EXPECT_EQ(Script(ground)->get_renderer()->get_sharedMaterial(), waterMat);
    demo->nextParticle();
    EXPECT_EQ(Script(ground)->get_renderer()->get_sharedMaterial(), groundMat);

    // EFX2_Demo: "Skim" and "Splash" switch to water.
    ::GameObject* ground2 = NewObject("Ground 2");
    Script(ground2)->AddComponent<VE::MeshFilter>();
    Script(ground2)->AddComponent(System::String::NewUtf8("MeshRenderer"));
    Script(ground2)->SetActive(false);
    Ref<EP::EFX2_Demo> demo2 = Add<EP::EFX2_Demo>(ground2);
    // "Sparkles" comes first, so the first step selects the water effect and the second wraps
    // round to index 0 and restores the ground material.
    demo2->ParticleExamples = EP::GameObjects::New(2);
    (*demo2->ParticleExamples)[0] = Script(other);
    (*demo2->ParticleExamples)[1] = Script(Effect(prefabs, "EFX_WaterSkim"));
    demo2->groundMat = groundMat;
    demo2->waterMat = waterMat;
    Script(ground2)->SetActive(true);
    demo2->nextParticle();
    EXPECT_EQ(Script(ground2)->get_renderer()->get_sharedMaterial(), waterMat);
    demo2->nextParticle();
    EXPECT_EQ(Script(ground2)->get_renderer()->get_sharedMaterial(), groundMat);
}
} // namespace
} // namespace effect_pack_test


namespace effect_pack_test
{
namespace
{
// The buttons' rectangles in a component's immediate-mode layout, in drawing order, in
// GUI pixels of their area (top-left origin).
void Buttons(Ref<VE::GUILayoutEntry> entry, std::vector<VE::Rect>& out)
{
    // A leaf is not a group and gives null here. Groups are walked depth first in entry order,
    // which keeps the buttons in the order they were drawn.
    Ref<VE::GUILayoutGroup> group = entry.As<VE::GUILayoutGroup>();
    if (group && group->entries)
    {
        for (int32_t i = 0; i < group->entries->get_Count(); ++i)
            Buttons(group->entries->get_Item(i), out);
        return;
    }
    if (entry->m_Style && objrt::ToUtf8(entry->m_Style->get_name()) == "button")
        out.push_back(entry->rect);
}

TEST_F(DemoTest, TheImmediateModeRowsButtonsInReachActWhenTapped)
{
    ::GameObject* demoObject = NewObject("Demo");
    Script(demoObject)->SetActive(false);
    Effect(demoObject, "EFX_Poof", 0.5f);
    // A second effect is needed for ">" and "<" to move the index from 0 to 1 and back.
    Effect(demoObject, "EFX_Magic", 0.5f);
    Ref<EP::EFX3_Demo> demo = Add<EP::EFX3_Demo>(demoObject);
    ::GameObject* ground = NewObject("Ground");
    Script(ground)->AddComponent<VE::MeshFilter>();
    Script(ground)->AddComponent(System::String::NewUtf8("MeshRenderer"));
    demo->groundRenderer = Script(ground)->get_renderer();
    Script(demoObject)->SetActive(true);
    // The layout is stored while the interface is drawn, so frames must pass before the cache can
    // be read.
    Frame(2);
    Ref<VE::GUILayoutUtility::LayoutCache> cache;
    // Layouts are stored under the instance id of the component that drew them.
    ASSERT_TRUE(VE::GUILayoutUtility::S().storedLayouts->TryGetValue(demo->GetInstanceID(), cache));
    // The first area (at (5, 20)) is the first of the layout's areas.
    ASSERT_TRUE(cache && cache->windows && cache->windows->entries && cache->windows->entries->get_Count() == 2);
    std::vector<VE::Rect> buttons;
    Buttons(cache->windows->entries->get_Item(0), buttons);
    ASSERT_EQ(buttons.size(), 5u) << "<, >, random spawns, ground, slow motion";
    // A tap in the middle of a button of the first row's area (at (5, 20)).
    auto press = [&](size_t i) {
        const VE::Rect& r = buttons[i];
        // Layout rectangles count down from the top of their area while touches count up from the
        // bottom of the screen. A button at (100, 0) of size 40 x 20 is tapped at x = 5 + 100 + 20
        // = 125 and y = 960 - (20 + 0 + 10) = 930.
        Tap(5 + r.m_XMin + r.m_Width / 2, 960 - (20 + r.m_YMin + r.m_Height / 2));
        // One more frame after the release, so the button's effect is in place when the test looks
        // at it.
        Frame();
    };
    press(1);
    EXPECT_EQ(demo->exampleIndex, 1) << ">";
    press(0);
    EXPECT_EQ(demo->exampleIndex, 0) << "<";
    // The row is wider than this 640-pixel screen: it goes on below, and every button,
    // the ground's and slow motion's too, lies on the screen within a finger's reach.
    for (const VE::Rect& r : buttons)
        EXPECT_LE(5 + r.m_XMin + r.m_Width, 640.0f);
    EXPECT_GT(buttons[3].m_YMin, buttons[0].m_YMin) << "ground on the next line";
    // The rectangles were read once, before any press. The caption changes between hiding and
    // showing the ground, so the old middle must still lie on the button for the second press.
    press(3);
    EXPECT_FALSE(demo->groundRenderer->get_enabled()) << "hide ground";
    press(3);
    EXPECT_TRUE(demo->groundRenderer->get_enabled()) << "show ground";
    press(4);
    EXPECT_TRUE(demo->slowMo);
    EXPECT_FLOAT_EQ(VE::Time::get_timeScale(), 0.33f);
    press(4);
    EXPECT_FALSE(demo->slowMo);
    EXPECT_FLOAT_EQ(VE::Time::get_timeScale(), 1.0f);
    press(2);
    EXPECT_TRUE(demo->randomSpawns);
    // The delay field is left at its default, so this also covers spawning without any typed
    // value.
    Frame(40);
    EXPECT_GT(demo->onScreenParticles->get_Count(), 0) << "spawning at the interval";
    press(2);
    EXPECT_FALSE(demo->randomSpawns);
    // The count is taken after the second press, so effects spawned up to then do not matter, only
    // new ones.
    const int32_t spawned = demo->onScreenParticles->get_Count();
    Frame(40);
    EXPECT_EQ(demo->onScreenParticles->get_Count(), spawned) << "stopped";
}

// The leaf controls of a component's first area (labels, buttons, the text field), in
// drawing order, with their style names and rectangles.
void Leaves(Ref<VE::GUILayoutEntry> entry, std::vector<std::pair<std::string, VE::Rect>>& out)
{
    // The same depth-first walk as Buttons, but it keeps the style name, which later decides how
    // the caption is measured.
    Ref<VE::GUILayoutGroup> group = entry.As<VE::GUILayoutGroup>();
    if (group && group->entries)
    {
        for (int32_t i = 0; i < group->entries->get_Count(); ++i)
            Leaves(group->entries->get_Item(i), out);
        return;
    }
    // An entry without a style is skipped, since the kept kinds are told apart by style name.
    if (!entry->m_Style)
        return;
    const std::string name = objrt::ToUtf8(entry->m_Style->get_name());
    if (name == "label" || name == "button" || name == "textfield")
        out.emplace_back(name, entry->rect);
}

// The three drawing controllers' rows on the 640-pixel screen (a suite of its own for its
// label): every caption whole on one line in its control (the label written narrower than
// its text wraps within its width), every control on the screen.
class DemoRowsTest : public DemoTest
{
};

TEST_F(DemoRowsTest, EveryCaptionFitsItsControlAndEveryControlIsOnTheScreen)
{
    ::GameObject* prefabs = NewObject("Prefabs");
    ::GameObject* effect = Effect(prefabs, "EFX_SpikyAura_Sphere");
    auto ground = [&](const char* name) {
        ::GameObject* object = NewObject(name);
        Script(object)->AddComponent<VE::MeshFilter>();
        Script(object)->AddComponent(System::String::NewUtf8("MeshRenderer"));
        Script(object)->SetActive(false);
        return object;
    };
    ::GameObject* ground1 = ground("Ground 1");
    Ref<EP::EFX_Demo> demo1 = Add<EP::EFX_Demo>(ground1);
    demo1->ParticleExamples = EP::GameObjects::New(1);
    (*demo1->ParticleExamples)[0] = Script(effect);
    ::GameObject* ground2 = ground("Ground 2");
    Ref<EP::EFX2_Demo> demo2 = Add<EP::EFX2_Demo>(ground2);
    demo2->ParticleExamples = EP::GameObjects::New(1);
    (*demo2->ParticleExamples)[0] = Script(effect);
    ::GameObject* holder = NewObject("Demo 3");
    Script(holder)->SetActive(false);
    Effect(holder, "EFX_SpikyAura_Sphere");
    Ref<EP::EFX3_Demo> demo3 = Add<EP::EFX3_Demo>(holder);
    ::GameObject* ground3 = ground("Ground 3");
    demo3->groundRenderer = Script(ground3)->get_renderer();
    // All objects wake only now, after each controller has its effects and the third its ground
    // renderer.
    for (::GameObject* object : {ground1, ground2, holder, ground3})
        Script(object)->SetActive(true);
    Frame(2);

    struct Case
    {
        // The key into the stored layouts; the name beside it only labels failures.
        InstanceID component;
        const char* name;
        std::vector<const char*> captions; // nullptr: the label that wraps in its width
    };
    const Case cases[] = {
        {demo1->GetInstanceID(), "EFX_Demo",
         {"Effect", "<", "EFX_SpikyAura_Sphere", ">", "Pause Camera", "Start Random Spawns", "0.5", "Hide Ground",
          "Slow Motion"}},
        {demo2->GetInstanceID(), "EFX2_Demo",
         {"EFX_SpikyAura_Sphere", nullptr, "Start Random Spawns", "0.5", "Hide Ground", "Slow Motion"}},
        {demo3->GetInstanceID(), "EFX3_Demo",
         {"Effect", "<", "EFX_SpikyAura_Sphere", ">", "Start Random Spawns", "0.5", "Hide Ground", "Slow Motion"}},
    };
    // The skin the rows are drawn with outside their drawing: the default one.
    Ref<VE::GUISkin> skin = VE::GUIUtility::GetDefaultSkin();
    ASSERT_TRUE(skin);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<VE::GUILayoutUtility::LayoutCache> cache;
        ASSERT_TRUE(VE::GUILayoutUtility::S().storedLayouts->TryGetValue(c.component, cache));
        ASSERT_TRUE(cache && cache->windows && cache->windows->entries && cache->windows->entries->get_Count() >= 1);
        std::vector<std::pair<std::string, VE::Rect>> leaves;
        Leaves(cache->windows->entries->get_Item(0), leaves);
        // Captions and leaves are paired by index, so a missing or extra control must stop the
        // test before the loop reads past the shorter list.
        ASSERT_EQ(leaves.size(), c.captions.size());
        for (size_t i = 0; i < leaves.size(); ++i)
        {
            const auto& [style, rect] = leaves[i];
            // The rectangle is relative to its area, which starts 5 pixels from the left edge of
            // the screen.
            EXPECT_LE(5 + rect.m_XMin + rect.m_Width, 640.0f) << i << " on the screen";
            EXPECT_GE(rect.m_XMin, 0.0f) << i;
            if (!c.captions[i])
            {
                EXPECT_FLOAT_EQ(rect.m_Width, 150.0f) << "the wrapping label keeps its width";
                continue;
            }
            // The caption is measured with the style its control was drawn in, as the font and
            // padding can differ between label, button and text field.
            Ref<VE::GUIStyle> drawn = style == "label" ? skin->get_label()
                                      : style == "button" ? skin->get_button() : skin->get_textField();
            const float caption =
                drawn->CalcSize(VE::GUIContent::Temp(System::String::NewUtf8(c.captions[i]))).x;
            // CalcSize gives the width of the text on a single line, so a control narrower than
            // that would cut or wrap it. Half a pixel is allowed for rounding.
            EXPECT_LE(caption, rect.m_Width + 0.5f) << "\"" << c.captions[i] << "\" is cut or wraps";
        }
    }
}
} // namespace
} // namespace effect_pack_test

using namespace objrt::attrs;

// The registered method name has to match the "OnClicked" text the tests assign to Callback; if
// the two differ, the message does not reach the counter.
OBJRT_REGISTER(effect_pack_test::DemoReceiver, "", "DemoReceiver")
{
    using T = effect_pack_test::DemoReceiver;
    c.Field("clicks", &T::clicks, Public);
    c.Ctor(&T::ctor);
    c.Method("OnClicked", &T::OnClicked, Public);
}

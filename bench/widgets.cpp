// The widget toolkit's batching: one frame of a panel of 1,000 sprites of one atlas
// whose parent moved (the change scan, 1,000 geometry re-transforms, the refill of
// the one material and the mesh upload) beside a plain C++ loop that transforms the
// same 4,000 vertices by the same matrix and sets them, their texture coordinates,
// colours and indices on a mesh. A label of 200 characters with colour markup,
// processed (wrapped at 300 pixels) and filled, beside a plain loop writing the same
// quads from a glyph table; one frame of 1,000 position tweens beside a plain loop
// writing the same eased positions to the transforms. And the event camera: one frame
// of a touch held and moving over one of 200 sprite buttons with box colliders under a
// clipping panel (the ray cast against the 200 boxes, the panel's clip test, the
// "OnDrag" message) beside a plain C++ loop of the same 200 ray-box tests and one
// direct call. A grid's layout of 500 children beside a plain loop setting the same
// local positions.
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Physics.h"
#include "api/services/Input.h"
#include "api/Mesh.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIFilledSprite.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"

#include "bench/support/RatioReporter.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

// The panel and the filled sprite scenes both use this count. The benchmark names and the pairs in
// main spell out 1000 and 4000 as text, so they have to be edited along with it.
constexpr int kSprites = 1000;
constexpr int kVertices = 4 * kSprites;

// The toolkit's widget shader, from its bundle's sources.
std::string ShaderText()
{
    std::ifstream in(std::string(VANTA_WIDGET_SHADERS) + "/TransparentColored.shader", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Handed out by the GLSL creator that main installs. Applying it does nothing, so the shader gets
// a program object without any GLSL being compiled.
class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// Keeping objects across level loads belongs to level switching, which the
// benchmark does not run.
void KeepAcrossLoads(System::Object*) {}

// Bound as the script side's screen width. With the height below it must agree with SetScreenSize,
// the camera's window rect and the clip range, and with the offsets 360 and 640 (half of each)
// that turn world positions into touch positions.
int32_t ScreenWidth()
{
    return 720;
}
int32_t ScreenHeight()
{
    return 1280;
}

struct Scene
{
    std::unique_ptr<player_test::PlayerFixture> player;
    Ref<VE::GameObject> parent;
    Ref<game::UIPanel> panel;
    Ref<VE::Material> material;
    Ref<VE::Mesh> mesh;
};

// Builds the shared scene on the first call and returns the same one afterwards. The other scenes
// call it first because it brings up the player, the script registry and the material they draw
// with. It is never deleted, so no engine object is torn down at exit.
Scene& TheScene()
{
    static Scene* s_Scene = [] {
        auto* scene = new Scene();
        scene->player = std::make_unique<player_test::PlayerFixture>();
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        registry->PostLoad(0);
        SetScreenManager(std::make_unique<ScreenManager>());
        GetScreenManager().SetScreenSize(720, 1280);
        objrt::icalls::Add("VantaEngine.Screen::get_width", &ScreenWidth);
        objrt::icalls::Add("VantaEngine.Screen::get_height", &ScreenHeight);
        // Registered just when nothing answers to the name yet, so a binding that already exists
        // stays in place.
        if (objrt::icalls::Resolve("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)") == nullptr)
            objrt::icalls::Add("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)", &KeepAcrossLoads);
        auto* mapper = player_test::CreateManagerFromCode<ScriptMapper>(kScriptMapperSlot);
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScriptText(ShaderText(), false);
        // The shader is entered into the map directly, without a load, so the name index is
        // rebuilt before Shader::Find looks it up. The name here and the one passed to Find must
        // be the same string.
        mapper->GetShaders().objectToName[PPtr<Shader>(shader)] = "Unlit/Transparent Colored";
        mapper->RebuildNameIndex();

        scene->material =
            objrt::New<VE::Material>(VE::Shader::Find(System::String::NewUtf8("Unlit/Transparent Colored")));
        scene->material->set_name(System::String::NewUtf8("Atlas"));
        scene->material->set_mainTexture(objrt::New<VE::Texture2D>(256, 256));
        Ref<game::UIAtlas> atlas = objrt::New<VE::GameObject>(System::String::NewUtf8("Atlas"))->AddComponent<game::UIAtlas>();
        atlas->material = scene->material;
        Ref<game::UIAtlas::Sprite> sprite = objrt::New<game::UIAtlas::Sprite>();
        sprite->name = System::String::NewUtf8("cell");
        // Outer and inner are the same rectangle, so the cell has no border.
        sprite->outer = VE::Rect(0, 0, 32, 32);
        sprite->inner = VE::Rect(0, 0, 32, 32);
        atlas->sprites->Add(sprite);

        Ref<VE::GameObject> root = objrt::New<VE::GameObject>(System::String::NewUtf8("Root"));
        Ref<VE::GameObject> panelObject = objrt::New<VE::GameObject>(System::String::NewUtf8("Panel"));
        panelObject->get_transform()->set_parent(root->get_transform());
        scene->panel = panelObject->AddComponent<game::UIPanel>();
        // The sprites hang from this object and not from the panel itself. Moving it shifts them
        // relative to the panel, which is what makes the panel transform their geometry again.
        scene->parent = objrt::New<VE::GameObject>(System::String::NewUtf8("Parent"));
        scene->parent->get_transform()->set_parent(panelObject->get_transform());
        for (int i = 0; i < kSprites; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Sprite"));
            go->get_transform()->set_parent(scene->parent->get_transform());
            // Forty to a row, 12 units apart: sprite 85 is in column 5 of row 2, at (60, 24). At a
            // size of 10 neighbours stay 2 units apart.
            go->get_transform()->set_localPosition(VE::Vector3(float(i % 40) * 12.0f, float(i / 40) * 12.0f, 0));
            go->get_transform()->set_localScale(VE::Vector3(10, 10, 1));
            Ref<game::UISprite> s = go->AddComponent<game::UISprite>();
            s->set_atlas(atlas);
        }
        // First-time work, such as the panel's first build, happens in these frames and not in a
        // timed pass.
        for (int i = 0; i < 3; ++i)
            scene->player->Frame();
        if (!scene->material->get_mainTexture())
            std::fprintf(stderr, "bench_widgets: the atlas material has no texture\n");
        // Scratch mesh for the baselines of the panel and of the filled sprites; the panels do not
        // draw it.
        scene->mesh = objrt::New<VE::Mesh>();
        return scene;
    }();
    return *s_Scene;
}

void BM_PanelRebuild(benchmark::State& state)
{
    Scene& scene = TheScene();
    Ref<VE::Transform> parent = scene.parent->get_transform();
    float x = 0;
    for (auto _ : state)
    {
        // The position flips between 1 and 0, so every pass really moves the parent. Setting the
        // same position again could leave the change scan with nothing to do.
        x = x == 0 ? 1.0f : 0.0f;
        parent->set_localPosition(VE::Vector3(x, 0, 0));
        // Called directly, so the pass times this panel alone and not a whole player frame.
        scene.panel->LateUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_Baseline_PlainFill(benchmark::State& state)
{
    Scene& scene = TheScene();
    using VE::Vector2;
    using VE::Vector3;
    // The corners in the parent's space, worked out once outside the timing. With the centre on
    // the grid point and a size of 10, p is the top left corner; sprite 0 gets (5, 5), (5, -5),
    // (-5, -5) and (-5, 5), in the order top right, bottom right, bottom left, top left.
    Ref<objrt::Array<Vector3>> local = objrt::Array<Vector3>::New(kVertices);
    for (int i = 0; i < kSprites; ++i)
    {
        const Vector3 p(float(i % 40) * 12.0f - 5.0f, float(i / 40) * 12.0f + 5.0f, 0);
        local->Data()[4 * i + 0] = p + Vector3(10, 0, 0);
        local->Data()[4 * i + 1] = p + Vector3(10, -10, 0);
        local->Data()[4 * i + 2] = p + Vector3(0, -10, 0);
        local->Data()[4 * i + 3] = p;
    }
    Ref<objrt::Array<Vector3>> verts = objrt::Array<Vector3>::New(kVertices);
    Ref<objrt::Array<Vector2>> uvs = objrt::Array<Vector2>::New(kVertices);
    Ref<objrt::Array<VE::Color32>> cols = objrt::Array<VE::Color32>::New(kVertices);
    // Six indices for every four vertices, so 4000 vertices need 6000. The quad that starts at
    // vertex 4 gets 4, 5, 6, 6, 7, 4.
    Ref<objrt::Array<int32_t>> indices = objrt::Array<int32_t>::New(kVertices / 2 * 3);
    for (int v = 0, at = 0; v < kVertices; v += 4)
        for (int d : {0, 1, 2, 2, 3, 0})
            indices->Data()[at++] = v + d;
    Ref<VE::Transform> parent = scene.parent->get_transform();
    float x = 0;
    for (auto _ : state)
    {
        x = x == 0 ? 1.0f : 0.0f;
        parent->set_localPosition(VE::Vector3(x, 0, 0));
        // Read after the move, so it carries this pass's position, and read once for all the
        // vertices.
        const VE::Matrix4x4 m = parent->get_localToWorldMatrix();
        for (int i = 0; i < kVertices; ++i)
        {
            verts->Data()[i] = m.MultiplyPoint3x4(local->Data()[i]);
            // The two low bits of the index give (0, 0), (1, 0), (0, 1) and (1, 1) over a quad.
            // What counts here is the cost of writing them.
            uvs->Data()[i] = Vector2(float(i & 1), float((i >> 1) & 1));
            cols->Data()[i] = VE::Color32(255, 255, 255, 255);
        }
        // The vertices go in before the triangles, whose indices refer to them.
        scene.mesh->set_vertices(verts);
        scene.mesh->set_uv(uvs);
        scene.mesh->set_colors32(cols);
        scene.mesh->set_triangles(indices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
// ---------------------------------------------------------------------------
// The event camera over 200 buttons

constexpr int kButtons = 200;
// A size of 60 at a spacing of 70 leaves 10 units between buttons, so a ray straight along z meets
// at most one box.
constexpr float kButtonSize = 60.0f;
constexpr float kButtonSpacing = 70.0f;

// The held touch, as the shell would report it: began, then moving by a pixel each frame.
struct HeldTouch
{
    VE::Vector2 position{0, 0};
    VE::TouchPhase phase = VE::TouchPhase::Began;
};
// Shared by the scene setup and the timed loop, which write it, and by GetHeldTouch, which the
// input system reads it through.
HeldTouch g_Touch;

int32_t TouchCount()
{
    return 1;
}
// Gives the same touch whatever index is asked for, which fits the constant count of one above.
// Fields not set here keep the value the cleared Touch gives them.
void GetHeldTouch(int32_t, VE::Touch* touch)
{
    *touch = VE::Touch{};
    touch->m_Position = g_Touch.position;
    touch->m_RawPosition = g_Touch.position;
    touch->m_TapCount = 1;
    touch->m_Phase = g_Touch.phase;
}

// The first button's world box; the camera maps world units to screen pixels with the
// screen's centre at the origin.
VE::Vector3 ButtonCenter(int i)
{
    // Twenty to a row, ten rows: button 0 is at (-300, -300) and button 21 at (-230, -230). From
    // column 10 on (x = 400) the buttons lie outside the 720 wide clip range, but their boxes
    // still belong to the ray cast.
    return VE::Vector3(float(i % 20) * kButtonSpacing - 300.0f, float(i / 20) * kButtonSpacing - 300.0f, 0);
}

struct EventScene
{
    Ref<game::UICamera> camera;
    Ref<VE::GameObject> receiver;
};

EventScene& TheEventScene()
{
    static EventScene* s_Scene = [] {
        // The player, the registry and the atlas scene have to exist before objects are added
        // here.
        TheScene();
        auto* scene = new EventScene();
        objrt::icalls::Add("VantaEngine.Input::get_touchCount", &TouchCount);
        objrt::icalls::Add("VantaEngine.Input::GetTouch", &GetHeldTouch);
        SetCameraWindowRect(Rectf(0, 0, 720, 1280));
        Ref<VE::GameObject> cameraObject = objrt::New<VE::GameObject>(System::String::NewUtf8("EventCamera"));
        cameraObject->get_transform()->set_position(VE::Vector3(0, 0, -100));
        Ref<VE::Camera> camera = cameraObject->AddComponent<VE::Camera>();
        camera->set_orthographic(true);
        // Half of the 1280 pixel height, so one world unit covers one pixel. A world point p is
        // then at screen position (p.x + 360, p.y + 640).
        camera->set_orthographicSize(640.0f);
        scene->camera = cameraObject->AddComponent<game::UICamera>();

        Ref<VE::GameObject> panelObject = objrt::New<VE::GameObject>(System::String::NewUtf8("ButtonPanel"));
        Ref<game::UIPanel> panel = panelObject->AddComponent<game::UIPanel>();
        panel->set_clipping(game::UIPanel::Clipping::HardClip);
        // Centred on the origin and as large as the screen, so the clip test runs for the first
        // button and lets it through.
        panel->set_clipRange(VE::Vector4(0, 0, 720, 1280));
        for (int i = 0; i < kButtons; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Button"));
            go->get_transform()->set_parent(panelObject->get_transform());
            go->get_transform()->set_position(ButtonCenter(i));
            // The sprite's scale is its size; the box is one local unit across, flat.
            go->get_transform()->set_localScale(VE::Vector3(kButtonSize, kButtonSize, 1));
            Ref<VE::BoxCollider> box = go->AddComponent<VE::BoxCollider>();
            // The transform's scale of 60 makes this a world box of 60 x 60 with no depth, the
            // same box the baseline builds. The centred pivot below puts the sprite over it.
            box->set_size(VE::Vector3(1, 1, 0));
            Ref<game::UISprite> sprite = go->AddComponent<game::UISprite>();
            sprite->set_pivot(game::UIWidget::Pivot::Center);
            if (i == 0)
                scene->receiver = go;
        }
        // The press, then a travel past the drag threshold: from here on every frame drags.
        const VE::Vector3 first = ButtonCenter(0);
        // Button 0 is at (-300, -300), which is (60, 340) on the screen, and it spans x from 30 to
        // 90. The press lands at x = 35, and the move of 50 ends at 85, still over the button.
        g_Touch.position = VE::Vector2(first.x + 360.0f - 25.0f, first.y + 640.0f);
        g_Touch.phase = VE::TouchPhase::Began;
        // The press needs an update of its own before the move: the first one records what was
        // pressed, and the second sees the travel and starts the drag.
        scene->camera->Update();
        g_Touch.position.x += 50.0f;
        g_Touch.phase = VE::TouchPhase::Moved;
        scene->camera->Update();
        if (game::UICamera::S().mTouches->get_Count() != 1)
            std::fprintf(stderr, "bench_widgets: the held touch has no record\n");
        return scene;
    }();
    return *s_Scene;
}

void BM_EventCamera(benchmark::State& state)
{
    EventScene& scene = TheEventScene();
    float step = 1.0f;
    for (auto _ : state)
    {
        // One pixel forward, then one back: x goes 85, 86, 85. The touch moves on every pass, yet
        // stays on the button however many passes run.
        g_Touch.position.x += step;
        step = -step;
        scene.camera->Update();
    }
    Ref<game::UICamera::MouseOrTouch> touch;
    // Checked after the loop, so it adds nothing to the timing. If the touch has lost its record,
    // holds another button or is not dragging, the passes measured something else and the result
    // is marked as an error.
    if (!game::UICamera::S().mTouches->TryGetValue(1, touch) || touch->pressed.Raw() != scene.receiver.Raw() ||
        !touch->dragStarted)
        state.SkipWithError("the held touch does not drag the first button");
    state.SetItemsProcessed(state.iterations() * kButtons);
}

// A box as the baseline keeps it: its centre, the inverse of its transform's linear part
// (rows) and its half size in its own units.
struct PlainBox
{
    Vector3f center;
    // For a button scaled by 60 the diagonal is 1/60, 1/60, 1, which takes a world offset of 30 to
    // 0.5, the half size.
    float inverse[3][3];
    Vector3f halfSize;
};

// The ray taken into the box's frame, then the slab test; the distance where it enters.
bool PlainRayBox(const Vector3f& origin, const Vector3f& direction, const PlainBox& box, float maxDistance,
                 float& distance)
{
    const Vector3f rel = origin - box.center;
    float o[3], d[3];
    for (int i = 0; i < 3; ++i)
    {
        o[i] = box.inverse[i][0] * rel.x + box.inverse[i][1] * rel.y + box.inverse[i][2] * rel.z;
        // The direction is not normalised after the change of frame. That keeps the ray's
        // parameter the same in both frames, so the distances found below are world distances and
        // can be compared between boxes of different scale.
        d[i] = box.inverse[i][0] * direction.x + box.inverse[i][1] * direction.y + box.inverse[i][2] * direction.z;
    }
    const float e[3] = {box.halfSize.x, box.halfSize.y, box.halfSize.z};
    float tNear = -3.4e38f, tFar = 3.4e38f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to a pair of faces would divide by zero. It misses if it starts outside
        // them, and otherwise this axis sets no limit. The buttons' rays run along z, so x and y
        // are both settled here.
        if (d[axis] == 0.0f)
        {
            if (o[axis] < -e[axis] || o[axis] > e[axis])
                return false;
            continue;
        }
        // The ray is between the two faces from t0 to t1, swapped when it runs towards the
        // negative side. The box is hit while the intervals of all axes still overlap.
        float t0 = (-e[axis] - o[axis]) / d[axis];
        float t1 = (e[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        // Strictly greater, so a flat box can be hit: with a half depth of 0 and a start at z =
        // -99.7, both ends come out as 99.7 and the interval is a single point.
        if (tNear > tFar)
            return false;
    }
    // The box lies wholly behind the start, or begins beyond the reach of the ray.
    if (tFar < 0.0f || tNear > maxDistance)
        return false;
    // A start inside the box has a negative entry, which becomes a distance of 0.
    distance = std::max(tNear, 0.0f);
    return true;
}

int g_Delivered = 0;
// Kept out of line so that the baseline pays for a real call, and the sum is kept alive so that
// the call has an effect.
[[gnu::noinline]] void Deliver(int button, float delta)
{
    g_Delivered += button + (delta > 0.0f ? 1 : 0);
    benchmark::DoNotOptimize(g_Delivered);
}

void BM_Baseline_PlainRayBoxes(benchmark::State& state)
{
    TheEventScene();
    // The buttons' boxes: scale 60 x 60 x 1, one local unit across and flat.
    std::vector<PlainBox> boxes;
    for (int i = 0; i < kButtons; ++i)
    {
        const VE::Vector3 c = ButtonCenter(i);
        PlainBox box{Vector3f(c.x, c.y, c.z), {{1.0f / kButtonSize, 0, 0}, {0, 1.0f / kButtonSize, 0}, {0, 0, 1}},
                     Vector3f(0.5f, 0.5f, 0)};
        boxes.push_back(box);
    }
    Vector3f origin(ButtonCenter(0).x, ButtonCenter(0).y, -99.7f);
    const Vector3f direction(0, 0, 1);
    float step = 1.0f;
    for (auto _ : state)
    {
        // The ray moves between x = -300 and -299, inside button 0, which reaches from -330 to
        // -270.
        origin.x += step;
        step = -step;
        int nearest = -1;
        float best = 3.4e38f;
        for (int i = 0; i < kButtons; ++i)
        {
            float distance;
            // The distance is written just on a hit, so the comparison has to come second.
            if (PlainRayBox(origin, direction, boxes[static_cast<size_t>(i)], 999.7f, distance) && distance < best)
            {
                best = distance;
                nearest = i;
            }
        }
        Deliver(nearest, step);
    }
    state.SetItemsProcessed(state.iterations() * kButtons);
}

// The scenes below live in native memory: what they hold is kept by a handle.
template <class T> void Keep(const Ref<T>& object)
{
    // The handle is dropped and never freed, so the object stays alive until the process ends.
    objrt::gc::NewHandle(object.Raw());
}

// A monospace glyph table: codes 32 to 126, 8 x 16 pixels, advance 10 (space 5).
struct LabelScene
{
    // The label with the two texts it switches between; BM_LabelPrint drives these, while the
    // baseline reads the plain string.
    Ref<game::UILabel> label;
    Ref<System::String> texts[2];
    std::string plain; // the printed characters of the processed text, line breaks kept
};

LabelScene& TheLabel()
{
    static LabelScene* s_Label = [] {
        Scene& scene = TheScene();
        auto* ls = new LabelScene();
        Ref<game::UIFont> font = objrt::New<VE::GameObject>(System::String::NewUtf8("Font"))->AddComponent<game::UIFont>();
        font->set_material(scene.material);
        Ref<game::BMFont> table = font->get_bmFont();
        table->set_charSize(20);
        table->set_texWidth(256);
        table->set_texHeight(256);
        // Cells of 16 x 16 pixels, sixteen to a row: 'A' (65) is number 33, so it sits at x = 16,
        // y = 32. BM_Baseline_GlyphQuads builds the same table by hand, so a change here has to be
        // made there too.
        for (int32_t c = 32; c <= 126; ++c)
        {
            Ref<game::BMGlyph> g = table->GetGlyph(c, true);
            g->x = ((c - 32) % 16) * 16;
            g->y = ((c - 32) / 16) * 16;
            g->width = 8;
            g->height = 16;
            g->advance = c == ' ' ? 5 : 10;
        }
        std::string text;
        // The phrase is 41 characters long, so five copies make 205 and the last is cut at 200.
        // The length counts the colour tags; without them about 90 characters are printed.
        while (text.size() < 200)
            text += "[ff8000]Gold[-] and [40c0ff]ice[-] words ";
        text.resize(200);
        ls->texts[0] = System::String::NewUtf8(text);
        // The second text differs from the first in its last character alone. Switching between
        // them gives the label a changed text of the same length, tags and word count.
        text[199] = '.';
        ls->texts[1] = System::String::NewUtf8(text);
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Label"));
        go->get_transform()->set_parent(scene.panel->get_transform());
        // The scale equals the font's character size, so one glyph pixel is one unit in the
        // parent's space.
        go->get_transform()->set_localScale(VE::Vector3(20, 20, 1));
        ls->label = go->AddComponent<game::UILabel>();
        ls->label->set_pivot(game::UIWidget::Pivot::TopLeft);
        ls->label->set_font(font);
        ls->label->set_lineWidth(300);
        ls->label->set_text(ls->texts[0]);
        // The baseline prints what the label prints: its processed text without the tags.
        ls->plain = game::WidgetTools::StripSymbols(ls->label->get_processedText())->ToUtf8();
        Keep(ls->label);
        Keep(ls->texts[0]);
        Keep(ls->texts[1]);
        return ls;
    }();
    return *s_Label;
}

void BM_LabelPrint(benchmark::State& state)
{
    LabelScene& ls = TheLabel();
    auto verts = objrt::New<game::BetterList<VE::Vector3>>();
    auto uvs = objrt::New<game::BetterList<VE::Vector2>>();
    auto cols = objrt::New<game::BetterList<VE::Color32>>();
    int which = 0;
    for (auto _ : state)
    {
        // The index goes 1, 0, 1, so each pass sets the text that the previous one did not. An
        // unchanged text could be skipped without being processed.
        which ^= 1;
        ls.label->set_text(ls.texts[which]);
        verts->Clear();
        uvs->Clear();
        cols->Clear();
        // Called directly on lists made outside the loop, so neither a panel nor a mesh takes part
        // in the timing.
        ls.label->OnFill(verts.Get(), uvs.Get(), cols.Get());
        benchmark::DoNotOptimize(verts->size());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

void BM_Baseline_GlyphQuads(benchmark::State& state)
{
    LabelScene& ls = TheLabel();
    struct Glyph
    {
        int x, y, w, h, advance;
    };
    Glyph table[128] = {};
    for (int c = 32; c <= 126; ++c)
        table[c] = {((c - 32) % 16) * 16, ((c - 32) / 16) * 16, 8, 16, c == ' ' ? 5 : 10};
    auto verts = objrt::New<game::BetterList<VE::Vector3>>();
    auto uvs = objrt::New<game::BetterList<VE::Vector2>>();
    auto cols = objrt::New<game::BetterList<VE::Color32>>();
    // The first factor turns glyph pixels into label units (20 pixels to 1), the second into
    // texture coordinates.
    const float scale = 1.0f / 20.0f, inv = 1.0f / 256.0f;
    for (auto _ : state)
    {
        verts->Clear();
        uvs->Clear();
        cols->Clear();
        int x = 0, y = 0;
        for (char ch : ls.plain)
        {
            if (ch == '\n')
            {
                x = 0;
                y += 20;
                continue;
            }
            // The mask keeps the index inside the 128 entries. Codes without a glyph have an
            // all-zero entry, which gives a quad without size and no advance.
            const Glyph& g = table[static_cast<unsigned char>(ch) & 127];
            // A space moves the pen but gets no quad.
            if (ch != ' ')
            {
                // Text runs downwards while y points up, hence the minus. An 'A' at the start of
                // the first line spans 0 to 0.4 across and 0 to -0.8 down.
                const float left = scale * x, top = -scale * y, right = left + scale * g.w, bottom = top - scale * g.h;
                // Glyph rows count from the top of the texture and v from the bottom, so v is
                // flipped. For 'A' at (16, 32), u runs from 0.0625 to 0.09375 and v from 0.875
                // down to 0.8125.
                const float u0 = inv * g.x, v0 = 1.0f - inv * g.y, u1 = u0 + inv * g.w, v1 = v0 - inv * g.h;
                verts->Add(VE::Vector3(right, top, 0));
                verts->Add(VE::Vector3(right, bottom, 0));
                verts->Add(VE::Vector3(left, bottom, 0));
                verts->Add(VE::Vector3(left, top, 0));
                uvs->Add(VE::Vector2(u1, v0));
                uvs->Add(VE::Vector2(u1, v1));
                uvs->Add(VE::Vector2(u0, v1));
                uvs->Add(VE::Vector2(u0, v0));
                cols->AddCopies(VE::Color32(255, 128, 0, 255), 4);
            }
            x += g.advance;
        }
        benchmark::DoNotOptimize(verts->size());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

constexpr int kTweens = 1000;

// Two parallel arrays: entry i of each belongs to the same object. BM_Tweeners goes through the
// tweens, the baseline writes to the transforms.
struct TweenScene
{
    Ref<objrt::Array<Ref<game::TweenPosition>>> tweens;
    Ref<objrt::Array<Ref<VE::Transform>>> transforms;
};

TweenScene& TheTweens()
{
    static TweenScene* s_Tweens = [] {
        TheScene();
        auto* ts = new TweenScene();
        ts->tweens = objrt::Array<Ref<game::TweenPosition>>::New(kTweens);
        ts->transforms = objrt::Array<Ref<VE::Transform>>::New(kTweens);
        // Both arrays get their handles before the loop fills them. The loop allocates, and a
        // collection during it must find them, and through them the tweens already made.
        Keep(ts->tweens);
        Keep(ts->transforms);
        for (int i = 0; i < kTweens; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Mover"));
            // Tween i runs from the new object's position, the origin, to (i, 100, 0) in 2
            // seconds. The baseline repeats both end points, so they have to stay the same in the
            // two places.
            Ref<game::TweenPosition> tw = game::TweenPosition::Begin(go, game::UITweener::Style::PingPong, 2.0f,
                                                                     VE::Vector3(float(i), 100, 0));
            tw->method = game::UITweener::Method::EaseInOut;
            // Driven by the benchmark's own calls, not by the engine's frames.
            tw->set_enabled(false);
            tw->mStartTime = 0.0f;
            (*ts->tweens)[i] = tw;
            (*ts->transforms)[i] = go->get_transform();
        }
        return ts;
    }();
    return *s_Tweens;
}

void BM_Tweeners(benchmark::State& state)
{
    TweenScene& ts = TheTweens();
    for (auto _ : state)
        for (int i = 0; i < kTweens; ++i)
            (*ts.tweens)[i]->Update();
    state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_Baseline_EasedPositions(benchmark::State& state)
{
    TweenScene& ts = TheTweens();
    float factor = 0.0f;
    for (auto _ : state)
    {
        // Steps of 0.008 cross the whole range in about 125 passes and then wrap, so each pass
        // writes new positions.
        factor += 0.008f;
        if (factor > 1.0f)
            factor -= 1.0f;
        for (int i = 0; i < kTweens; ++i)
        {
            // The ease-in-out curve: 0.25 becomes about 0.091, and 0.5 stays 0.5. It is computed
            // for every transform, although the factor is common to all, because each tween also
            // works out its own.
            const float f = factor - std::sin(factor * 6.2831855f) / 6.2831855f;
            const VE::Vector3 from(0, 0, 0), to(float(i), 100, 0);
            (*ts.transforms)[i]->set_localPosition(from * (1.0f - f) + to * f);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
// ---------------------------------------------------------------------------
// A grid laying out 500 children in lines of 10, beside a plain loop over the same
// children setting the same 500 local positions through their transforms.

constexpr int kGridChildren = 500;

struct GridScene
{
    Ref<game::UIGrid> grid;
    Ref<VE::Transform> root;
};

GridScene& TheGrid()
{
    static GridScene* s_Grid = [] {
        TheScene();
        auto* gs = new GridScene();
        Ref<VE::GameObject> root = objrt::New<VE::GameObject>(System::String::NewUtf8("Grid"));
        gs->grid = root->AddComponent<game::UIGrid>();
        // Ten to a line makes 50 lines of the 500 children. The baseline repeats these three
        // settings as plain numbers.
        gs->grid->maxPerLine = 10;
        gs->grid->cellWidth = 50.0f;
        gs->grid->cellHeight = 30.0f;
        // No frame is run here, so the flag is set by hand before the benchmark calls Reposition
        // directly.
        gs->grid->mStarted = true;
        gs->root = root->get_transform();
        for (int i = 0; i < kGridChildren; ++i)
        {
            Ref<VE::GameObject> child = objrt::New<VE::GameObject>(System::String::NewUtf8("Cell"));
            child->get_transform()->set_parent(gs->root);
        }
        return gs;
    }();
    return *s_Grid;
}

void BM_GridReposition(benchmark::State& state)
{
    GridScene& gs = TheGrid();
    for (auto _ : state)
        gs.grid->Reposition();
    state.SetItemsProcessed(state.iterations() * kGridChildren);
}

void BM_Baseline_PlainPositions(benchmark::State& state)
{
    GridScene& gs = TheGrid();
    for (auto _ : state)
        for (int i = 0; i < kGridChildren; ++i)
            gs.root->GetChild(i)->set_localPosition(VE::Vector3(50.0f * (i % 10), -30.0f * (i / 10), 0.0f));
    state.SetItemsProcessed(state.iterations() * kGridChildren);
}

// ---------------------------------------------------------------------------
// A frame of 1000 full-circle filled sprites of one panel whose fill changes,
// beside a plain loop that cuts the same quadrants into a mesh.

struct FilledScene
{
    Ref<game::UIPanel> panel;
    Ref<objrt::Array<Ref<game::UIFilledSprite>>> sprites;
};

FilledScene& TheFilled()
{
    static FilledScene* s_Filled = [] {
        Scene& scene = TheScene();
        auto* fs = new FilledScene();
        Ref<game::UIAtlas> atlas =
            objrt::New<VE::GameObject>(System::String::NewUtf8("FilledAtlas"))->AddComponent<game::UIAtlas>();
        atlas->material = scene.material;
        Ref<game::UIAtlas::Sprite> cell = objrt::New<game::UIAtlas::Sprite>();
        cell->name = System::String::NewUtf8("disc");
        cell->outer = VE::Rect(0, 0, 32, 32);
        cell->inner = VE::Rect(0, 0, 32, 32);
        atlas->sprites->Add(cell);
        Ref<VE::GameObject> root = objrt::New<VE::GameObject>(System::String::NewUtf8("FilledRoot"));
        Ref<VE::GameObject> panelObject = objrt::New<VE::GameObject>(System::String::NewUtf8("FilledPanel"));
        panelObject->get_transform()->set_parent(root->get_transform());
        fs->panel = panelObject->AddComponent<game::UIPanel>();
        fs->sprites = objrt::Array<Ref<game::UIFilledSprite>>::New(kSprites);
        // Held before the loop below allocates the sprites, for the same reason as the tween
        // arrays.
        Keep(fs->panel);
        Keep(fs->sprites);
        for (int i = 0; i < kSprites; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Filled"));
            go->get_transform()->set_parent(panelObject->get_transform());
            go->get_transform()->set_localPosition(VE::Vector3(float(i % 40) * 12.0f, float(i / 40) * 12.0f, 0));
            go->get_transform()->set_localScale(VE::Vector3(10, 10, 1));
            Ref<game::UIFilledSprite> s = go->AddComponent<game::UIFilledSprite>();
            s->set_atlas(atlas);
            s->set_spriteName(System::String::NewUtf8("disc"));
            // A full-circle fill cuts each sprite by quadrants, so a sprite gives up to four
            // quads.
            s->set_fillDirection(game::UIFilledSprite::FillDirection::Radial360);
            (*fs->sprites)[i] = s;
        }
        // Runs the shared player, so the new panel's first build is done before the timing starts.
        for (int i = 0; i < 3; ++i)
            scene.player->Frame();
        return fs;
    }();
    return *s_Filled;
}

void BM_FilledSprites(benchmark::State& state)
{
    FilledScene& fs = TheFilled();
    bool high = false;
    for (auto _ : state)
    {
        // The fill switches between 0.7 and 0.3, so every sprite changes on every pass. The amount
        // of geometry changes too: in the baseline's count, three quadrants against two.
        high = !high;
        const float fill = high ? 0.7f : 0.3f;
        for (int i = 0; i < kSprites; ++i)
            (*fs.sprites)[i]->set_fillAmount(fill);
        // All the fills are set first, so a single update of the panel takes in the thousand
        // changes.
        fs.panel->LateUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

// One quadrant of the sprite's box cut by the sweep: whole, or its far corner
// moved along the edge the hand crosses.
int PlainQuadrant(int q, float amount, VE::Vector3 origin, VE::Vector3* out)
{
    // The sweep has not reached this quadrant: nothing is written, and the caller's position stays
    // where it is.
    if (amount < 0.001f)
        return 0;
    // The box is 10 x 10 with its top left corner at the origin. Quadrants 0 to 3 are top left,
    // bottom left, bottom right and top right, each 5 x 5.
    const float x0 = q < 2 ? 0.0f : 5.0f, y0 = (q == 0 || q == 3) ? 0.0f : -5.0f;
    VE::Vector3 c[4] = {origin + VE::Vector3(x0 + 5, y0, 0), origin + VE::Vector3(x0 + 5, y0 - 5, 0),
                        origin + VE::Vector3(x0, y0 - 5, 0), origin + VE::Vector3(x0, y0, 0)};
    if (amount < 0.999f)
    {
        // The amount becomes an angle up to 90 degrees, and the larger of sine and cosine decides
        // which edge the corner slides along. At 0.2 the ratio is about 0.325, so the corner sits
        // 1.62 units from the left on the top edge.
        const float angle = amount * 1.5707964f;
        const float sx = std::sin(angle), cy = std::cos(angle);
        if (sx > cy)
            c[0].y = c[2].y + (c[0].y - c[2].y) * (cy / sx);
        else
            c[0].x = c[2].x + (c[0].x - c[2].x) * (sx / cy);
        // Two corners now coincide, which leaves the triangle 0, 1, 2 without area. The quadrant
        // still has four vertices, so the ready-made index pattern fits cut and whole ones alike.
        c[1] = c[0];
    }
    for (int k = 0; k < 4; ++k)
        out[k] = c[k];
    return 4;
}

void BM_Baseline_PlainQuadrants(benchmark::State& state)
{
    Scene& scene = TheScene();
    using VE::Vector2;
    using VE::Vector3;
    // Per fill, the mesh's arrays at their size (0.3: two quadrants, 0.7: three).
    struct Arrays
    {
        Ref<objrt::Array<Vector3>> verts;
        Ref<objrt::Array<Vector2>> uvs;
        Ref<objrt::Array<VE::Color32>> cols;
        Ref<objrt::Array<int32_t>> indices;
    } arrays[2];
    for (int h = 0; h < 2; ++h)
    {
        // A fill of 0.3 is 1.2 quadrants, which touches two, and 0.7 is 2.8, which touches three:
        // 8000 and 12000 vertices. The arrays have exactly this length, so other fill values need
        // other counts, or the loop below would write past the end or leave old vertices behind.
        const int n = kSprites * 4 * (h ? 3 : 2);
        arrays[h].verts = objrt::Array<Vector3>::New(n);
        arrays[h].uvs = objrt::Array<Vector2>::New(n);
        arrays[h].cols = objrt::Array<VE::Color32>::New(n);
        arrays[h].indices = objrt::Array<int32_t>::New(n / 2 * 3);
        for (int v = 0, at = 0; v < n; v += 4)
            for (int d : {0, 1, 2, 2, 3, 0})
                arrays[h].indices->Data()[at++] = v + d;
    }
    bool high = false;
    for (auto _ : state)
    {
        high = !high;
        const float fill = high ? 0.7f : 0.3f;
        Arrays& a = arrays[high ? 1 : 0];
        int at = 0;
        for (int i = 0; i < kSprites; ++i)
        {
            const Vector3 origin(float(i % 40) * 12.0f, float(i / 40) * 12.0f, 0);
            for (int q = 0; q < 4; ++q)
            {
                // The share left for this quadrant: at 0.7 the four calls get 2.8, 1.8, 0.8 and
                // -0.2, which give whole, whole, cut and none. The quads are packed one after
                // another, with no gap for an empty quadrant.
                const int n = PlainQuadrant(q, fill * 4.0f - float(q), origin, a.verts->Data() + at);
                for (int k = 0; k < n; ++k)
                {
                    a.uvs->Data()[at + k] = Vector2(a.verts->Data()[at + k].x, a.verts->Data()[at + k].y);
                    a.cols->Data()[at + k] = VE::Color32(255, 255, 255, 255);
                }
                at += n;
            }
        }
        // The vertex count changes from pass to pass. Without the clear, the triangles left from a
        // pass of 12000 vertices would point past the end of the next 8000.
        scene.mesh->Clear();
        scene.mesh->set_vertices(a.verts);
        scene.mesh->set_uv(a.uvs);
        scene.mesh->set_colors32(a.cols);
        scene.mesh->set_triangles(a.indices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
} // namespace

// These names are what main pairs up, so each must match its entry in the table there character
// for character.
BENCHMARK(BM_PanelRebuild)->Name("PanelRebuild/1000");
BENCHMARK(BM_EventCamera)->Name("EventCamera/200");
BENCHMARK(BM_Baseline_PlainRayBoxes)->Name("Baseline/EventCamera/plain_200_ray_box_tests_and_a_call");
BENCHMARK(BM_LabelPrint)->Name("LabelPrint/200");
BENCHMARK(BM_Baseline_GlyphQuads)->Name("Baseline/LabelPrint/plain_glyph_table_quads_200_characters");
BENCHMARK(BM_Tweeners)->Name("Tweeners/1000");
BENCHMARK(BM_Baseline_EasedPositions)->Name("Baseline/Tweeners/plain_eased_positions_1000_transforms");
BENCHMARK(BM_Baseline_PlainFill)->Name("Baseline/PanelRebuild/plain_transform_and_mesh_set_4000_vertices");
BENCHMARK(BM_FilledSprites)->Name("FilledSprite/1000");
BENCHMARK(BM_GridReposition)->Name("GridReposition/500");
BENCHMARK(BM_Baseline_PlainPositions)->Name("Baseline/GridReposition/plain_local_positions_500_transforms");
BENCHMARK(BM_Baseline_PlainQuadrants)->Name("Baseline/FilledSprite/plain_radial_quadrants_into_a_mesh_1000_sprites");

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    // The registrations come before any scene exists: the object model starts in TheScene, which
    // the first benchmark to run calls.
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    InstallScriptingHooks();
    InitScriptingRuntime();
    // Static, because the current device is kept as a pointer and the scenes that use it are never
    // destroyed.
    static gfx_test::RecordingGfxDevice device;
    // Just its address is used, as the object the device answers with.
    static int combinersObject;
    device.combinersAnswer.object = &combinersObject;
    SetCurrentGfxDevice(&device);
    // Ignores the shader's source and returns the empty program, so no GLSL compiler is needed to
    // load the widget shader.
    GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
        return new StandInProgram();
    };
    ShaderLang::InitializeGlobals();
    // In each pair the benchmark comes first and the baseline it is measured against second.
    vanta::bench::RunWithBaselines(
        argc, argv, "Widgets relative to their baselines:",
        {{"PanelRebuild/1000", "Baseline/PanelRebuild/plain_transform_and_mesh_set_4000_vertices"},
         {"EventCamera/200", "Baseline/EventCamera/plain_200_ray_box_tests_and_a_call"},
         {"LabelPrint/200", "Baseline/LabelPrint/plain_glyph_table_quads_200_characters"},
         {"Tweeners/1000", "Baseline/Tweeners/plain_eased_positions_1000_transforms"},
         {"FilledSprite/1000", "Baseline/FilledSprite/plain_radial_quadrants_into_a_mesh_1000_sprites"},
         {"GridReposition/500", "Baseline/GridReposition/plain_local_positions_500_transforms"}});
    return 0;
}

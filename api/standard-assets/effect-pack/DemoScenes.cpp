/*
 * Runs four effect browsers that pick an example from a list, spawn copies on the ground and
 * control the view. Keys, buttons or clicks change exampleIndex or call spawnParticle, which
 * copies the selected example and leaves it at x and z zero with its own height, so that
 * SpawnAtPointer or the timed coroutine can add the final position. Three controllers build a row
 * of controls with DrawRows and act on the presses only after drawing; EFX_Demo_New writes to UI
 * labels instead. Two controllers take their examples from their child objects in Awake and track
 * spawned copies in a list, which a coroutine prunes. Time scale and the camera's rotating flag
 * are global to the scene.
 */
#include "api/standard-assets/effect-pack/DemoScenes.h"

#include "api/Camera.h"
#include "api/GUI.h"
#include "api/GUILayout.h"
#include "api/GUIStyle.h"
#include "api/ParticleSystem.h"
#include "api/Screen.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Input.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "api/standard-assets/effect-pack/DemoControls.h"
#include "api/standard-assets/effect-pack/EffectLifetime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace effect_pack
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
constexpr int32_t kLeftArrow = 276, kRightArrow = 275, kDelete = 127;

// A missing list counts as empty, so the index helpers and Selected need no null test of their
// own.
int32_t CountOf(const Ref<GameObjects>& list)
{
    return list ? list->Length() : 0;
}

// Wraps at the end: with five entries, 4 is followed by 0. An empty list gives 0.
int32_t Next(int32_t index, int32_t count)
{
    return index + 1 >= count ? 0 : index + 1;
}

// Wraps at the start: with five entries, 0 is preceded by 4. With no entries, 0 gives -1, which
// Selected rejects with its index error.
int32_t Previous(int32_t index, int32_t count)
{
    return index - 1 < 0 ? count - 1 : index - 1;
}

// The selected prefab; a selection outside the list is an index error, as the engine's
// array access would report.
Ref<GameObject> Selected(const Ref<GameObjects>& list, int32_t index)
{
    if (index < 0 || index >= CountOf(list))
        objrt::ThrowArgumentOutOfRange("index");
    return (*list)[index];
}

// The list's entry serves only as a template and stays untouched; callers move and activate the
// copy.
Ref<GameObject> CopyOf(const Ref<GameObjects>& list, int32_t index)
{
    Ref<GameObject> p = Object::Instantiate(Selected(list, index)).As<GameObject>();
    if (!Object::op_Implicit(p))
        objrt::ThrowNullReference();
    return p;
}

void PlaceAt(Ref<GameObject> p, Vector3 position)
{
    p->get_transform()->set_position(position);
}

// Reaches the object and its direct children only. Deeper descendants keep their own active
// setting.
void ActivateWithChildren(Ref<GameObject> p)
{
    p->SetActive(true);
    Ref<Transform> t = p->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        t->GetChild(i)->get_gameObject()->SetActive(true);
}

// A looping effect stops after its time and goes when its particles are gone.
void StopWhenLooping(Ref<GameObject> p)
{
    Ref<ParticleSystem> system = p->GetComponent<ParticleSystem>();
    // Only a particle system on the object itself is considered, not one on a child. Effects that
    // do not loop are left as they are.
    if (Object::op_Implicit(system) && system->get_loop())
    {
        system->get_gameObject()->AddComponent<EFX_AutoStopLoopedEffect>();
        system->get_gameObject()->AddComponent<EFX_AutoDestructParticles>();
    }
}

// The effect spawned at the pointer's point on the ground, its own height kept above it.
template <class Spawn> void SpawnAtPointer(Ref<Collider> ground, Spawn&& spawn)
{
    Ref<Camera> camera = Camera::get_main();
    if (!Object::op_Implicit(camera) || !Object::op_Implicit(ground))
        objrt::ThrowNullReference();
    const Ray ray = camera->ScreenPointToRay(Input::get_mousePosition());
    RaycastHit hit{};
    // Tests this one collider, so objects standing in front of the ground do not block the click.
    // The spawn comes after the test, so a click that misses creates nothing.
    if (!ground->Raycast(ray, hit, 9999.0f))
        return;
    Ref<GameObject> p = spawn();
    // Relies on spawn() leaving x and z at zero. A hit at (3, 0, -2) and an own height of 1.5 put
    // the effect at (3, 1.5, -2).
    PlaceAt(p, hit.get_point() + p->get_transform()->get_position());
}

void DestroyAll(Ref<GameObjectList> list)
{
    // Walks backwards because RemoveAt shifts the later entries down; going forwards would skip
    // the one after each removal. Entries whose object is already gone are dropped without a
    // second Destroy.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
    {
        Ref<GameObject> entry = list->get_Item(i);
        if (Object::op_Implicit(entry))
            Object::Destroy(entry);
        list->RemoveAt(i);
    }
}

// An object that has been destroyed tests false while its entry still sits in the list; such
// entries are removed, again from the end so that the remaining indices stay valid.
void PruneDestroyed(Ref<GameObjectList> list)
{
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
        if (!Object::op_Implicit(list->get_Item(i)))
            list->RemoveAt(i);
}

// Lists direct children in their order under t, which becomes the browsing order. It is a
// snapshot: children added later do not appear in it.
Ref<GameObjects> ChildrenOf(Ref<Transform> t)
{
    const int32_t n = t->get_childCount();
    Ref<GameObjects> list = GameObjects::New(n);
    for (int32_t i = 0; i < n; ++i)
        (*list)[i] = t->GetChild(i)->get_gameObject();
    return list;
}

void ToggleSlowMotion(objrt::Bool& slowMo)
{
    slowMo = !slowMo;
    // The time scale belongs to the whole scene, while the flag belongs to one controller and only
    // decides which value is set next.
    Time::set_timeScale(slowMo ? 0.33f : 1.0f);
}

void ToggleRenderer(Ref<Renderer> renderer)
{
    if (!Object::op_Implicit(renderer))
        objrt::ThrowNullReference();
    // Affects drawing only. The collider is separate, so hidden ground can still be clicked to
    // spawn effects.
    renderer->set_enabled(!renderer->get_enabled());
}

GUILayout::Options Width(float width)
{
    GUILayout::Options options = objrt::Array<Ref<GUILayoutOption>>::New(1);
    (*options)[0] = GUILayout::Width(width);
    return options;
}

// The next ordered spawn's x: −range … range stepping down by step, wrapping to range.
float AdvanceOrder(float& order, float step, float range)
{
    const float x = order;
    order -= step;
    // With step 1, range 5 and a starting order of -5, the first call returns -5 and wraps; the
    // following ones return 5, 4, 3 and so on down to -5, eleven positions per sweep.
    if (order < -range)
        order = range;
    return x;
}

// The demos' immediate-mode rows. The widths written for their controls suit a smaller
// font than the built-in one: each control is made at least as wide as its caption on one
// line (a label written narrower than its text wraps within its width instead), and a
// control that would pass the area's right edge starts a new line below, so that every
// caption is whole and every control lies on the screen.
struct RowItem
{
    enum Kind
    {
        kLabel,
        kButton,
        kField,
        kSpace,
    };
    Kind kind = kSpace;
    Ref<String> text;
    float width = 0.0f; // as written
    bool wraps = false; // a label written narrower than its text: wraps within its width
};

// Capacity of the fixed arrays here and in DrawRows. Whoever builds a row must stay within it; the
// longest rows in use have nine items.
constexpr int kMaxRowItems = 12;

struct RowItems
{
    RowItem items[kMaxRowItems];
    int count = 0;
    // Returns the item's index, which is also its place in RowResult::pressed, so callers keep it
    // to find their button again.
    int Add(RowItem::Kind kind, Ref<String> text, float width, bool wraps = false)
    {
        RowItem& item = items[count];
        item.kind = kind;
        item.text = text;
        item.width = width;
        item.wraps = wraps;
        return count++;
    }
};

struct RowResult
{
    bool pressed[kMaxRowItems] = {};
    // Text after this pass of the field; null when the row has no field.
    Ref<String> field;
    // Sum of the measured line heights, without the minimum height applied to the area, so callers
    // can place the next row below it.
    float height = 0.0f;
};

// Gives the style the control will be drawn with, so measuring and drawing agree. Spaces, and
// everything when no skin is present, get null and then count with their written width, no margin
// and no height.
Ref<GUIStyle> RowStyle(RowItem::Kind kind)
{
    Ref<GUISkin> skin = GUI::get_skin();
    if (!skin)
        return nullptr;
    switch (kind)
    {
    case RowItem::kLabel:
        return skin->get_label();
    case RowItem::kButton:
        return skin->get_button();
    case RowItem::kField:
        return skin->get_textField();
    default:
        return nullptr;
    }
}

// Draws the items in an area at (left, top), `width` wide and at least `minHeight` high,
// on as many lines as they need; answers the buttons pressed, the field's text and the
// height the lines took.
RowResult DrawRows(RowItems& row, float left, float top, float width, float minHeight)
{
    float widths[kMaxRowItems] = {};
    int lineOf[kMaxRowItems] = {};
    float lineHeight[kMaxRowItems] = {};
    int line = 0, onLine = 0;
    float x = 0.0f, previousMargin = 0.0f;
    // The first pass only measures: it settles each item's width and line. The total height must
    // be known before BeginArea, so nothing can be drawn yet.
    for (int i = 0; i < row.count; ++i)
    {
        const RowItem& item = row.items[i];
        Ref<GUIStyle> style = RowStyle(item.kind);
        Ref<RectOffset> margin = style ? style->get_margin() : nullptr;
        const float marginLeft = margin ? static_cast<float>(margin->get_left()) : 0.0f;
        const float marginRight = margin ? static_cast<float>(margin->get_right()) : 0.0f;
        float w = item.width;
        // Rounded up so that a fractional text width does not leave the control slightly too
        // narrow for its caption. Wrapping labels skip this and keep their written width.
        if (style && !item.wraps)
            w = std::ceil(std::max(w, style->CalcSize(GUIContent::Temp(item.text)).x));
        // Neighbouring margins overlap instead of adding up: the larger of the two is the gap. The
        // first item on a line has only its own left margin.
        float gap = onLine ? std::max(previousMargin, marginLeft) : marginLeft;
        // In an area 200 wide with margins of 4, a 50 wide label ends at 54; a 140 wide button
        // would need 54 + 4 + 140 + 4 = 202, so it moves to the next line and ends there at 144.
        // The onLine test keeps an item wider than the area on its line instead of breaking before
        // it again, which also limits lines to the number of items.
        if (onLine && x + gap + w + marginRight > width)
        {
            ++line;
            onLine = 0;
            x = 0.0f;
            gap = marginLeft;
            if (item.kind == RowItem::kSpace)
            {
                lineOf[i] = -1; // no space at the start of a line
                // The new line has already been opened and is still empty, so the next item starts
                // it without another break.
                continue;
            }
        }
        x += gap + w;
        previousMargin = marginRight;
        ++onLine;
        widths[i] = w;
        lineOf[i] = line;
        if (style)
        {
            // Height depends on the final width, since a wrapping label grows taller as it gets
            // narrower. The tallest item, margins included, sets the height of its line.
            const float h = style->CalcHeight(GUIContent::Temp(item.text), w) +
                            static_cast<float>(margin->get_top() + margin->get_bottom());
            lineHeight[line] = std::max(lineHeight[line], h);
        }
    }
    RowResult result;
    for (int l = 0; l <= line; ++l)
        result.height += lineHeight[l];
    // Extra lines enlarge the area beyond the minimum, otherwise they would be cut off at its
    // bottom edge.
    GUILayout::BeginArea(Rect(left, top, width, std::max(minHeight, result.height)));
    for (int l = 0; l <= line; ++l)
    {
        GUILayout::BeginHorizontal(nullptr);
        for (int i = 0; i < row.count; ++i)
        {
            // Scanning all items for each line keeps their original order; a dropped space has
            // line -1 and never matches.
            if (lineOf[i] != l)
                continue;
            const RowItem& item = row.items[i];
            switch (item.kind)
            {
            case RowItem::kLabel:
                GUILayout::Label(item.text, Width(widths[i]));
                break;
            case RowItem::kButton:
                // Stored under the item's own index, not its place on the line, so wrapping does
                // not change which button the caller sees.
                result.pressed[i] = GUILayout::Button(item.text, Width(widths[i]));
                break;
            case RowItem::kField:
                // The field accepts at most 10 characters.
                result.field = GUILayout::TextField(item.text, 10, Width(widths[i]));
                break;
            case RowItem::kSpace:
                GUILayout::Space(widths[i]);
                break;
            }
        }
        GUILayout::EndHorizontal();
    }
    GUILayout::EndArea();
    return result;
}

// The controls the three drawing controllers share after the effect name: random
// spawns with their delay, the ground and slow motion; `AddSpawnAndSpeedButtons` puts
// them on the row and `SpawnAndSpeedActions` carries out what was pressed.
struct SpawnAndSpeedItems
{
    // Indices into the row, with -1 for not added yet. They must come from AddSpawnAndSpeedButtons
    // before SpawnAndSpeedActions uses them to read the pressed array.
    int spawns = -1, delay = -1, ground = -1, speed = -1;
};

// A template because the controllers have no common base for these fields; Demo must offer
// randomSpawns, randomSpawnsDelay and slowMo. Captions name what a press will do next, not the
// current state.
template <class Demo> SpawnAndSpeedItems AddSpawnAndSpeedButtons(RowItems& row, Demo& demo, Ref<Renderer> ground)
{
    if (!Object::op_Implicit(ground))
        objrt::ThrowNullReference();
    SpawnAndSpeedItems at;
    at.spawns = row.Add(RowItem::kButton,
                        String::NewUtf8(demo.randomSpawns ? "Stop Random Spawns" : "Start Random Spawns"), 140);
    at.delay = row.Add(RowItem::kField, demo.randomSpawnsDelay, 42);
    at.ground = row.Add(RowItem::kButton, String::NewUtf8(ground->get_enabled() ? "Hide Ground" : "Show Ground"), 90);
    at.speed = row.Add(RowItem::kButton, String::NewUtf8(demo.slowMo ? "Normal Speed" : "Slow Motion"), 100);
    return at;
}

// Called after the whole row is drawn, so changes to captions or ground show from the next drawing
// on and never alter a row halfway.
template <class Demo>
void SpawnAndSpeedActions(const RowResult& result, const SpawnAndSpeedItems& at, Demo& demo, Ref<Renderer> ground)
{
    if (result.pressed[at.spawns])
    {
        demo.randomSpawns = !demo.randomSpawns;
        // The flag has just been flipped, so true means start. Starting and stopping both go by
        // name, and that string must equal the name under which the method is registered below.
        if (demo.randomSpawns)
            demo.StartCoroutine(String::NewUtf8("RandomSpawnsCoroutine"));
        else
            demo.StopCoroutine(String::NewUtf8("RandomSpawnsCoroutine"));
    }
    if (result.field)
        demo.randomSpawnsDelay = FilterDelayText(result.field);
    if (result.pressed[at.ground])
        ToggleRenderer(ground);
    if (result.pressed[at.speed])
        ToggleSlowMotion(demo.slowMo);
}

// When both arrows go down in the same frame, the left one wins and the selection moves one step
// only.
template <class Demo> void SelectByKeys(Demo& demo)
{
    if (Input::GetKeyDownInt(kLeftArrow))
        demo.prevParticle();
    else if (Input::GetKeyDownInt(kRightArrow))
        demo.nextParticle();
}

// Spawns at once and then waits, without end, until the coroutine is stopped. Position, range and
// mode are read again on each round, so changes apply from the next spawn.
template <class Demo> objrt::Coro RandomSpawns(Demo* demo)
{
    for (;;)
    {
        Ref<GameObject> p = demo->spawnParticle();
        // The effect's own height must be read before PlaceAt overwrites it; both branches add it
        // to the controller's position.
        const Vector3 own = p->get_transform()->get_position();
        const Vector3 at = demo->get_transform()->get_position();
        // Ordered spawns form a line along x at the controller's z. Otherwise the point is random
        // within a square reaching range to each side, 10 by 10 for the default 5.
        if (demo->orderedSpawns)
            PlaceAt(p, at + Vector3(AdvanceOrder(demo->order, demo->step, demo->range), own.y, 0));
        else
        {
            const float x = Random::Range(-demo->range, demo->range);
            const float z = Random::Range(-demo->range, demo->range);
            PlaceAt(p, at + Vector3(x, 0, z) + Vector3(0, own.y, 0));
        }
        // The text is parsed afresh for each wait, so an edited delay takes effect after the wait
        // already running.
        co_yield objrt::New<WaitForSeconds>(ParseDelay(demo->randomSpawnsDelay));
    }
}

// Any name containing "Splash" gets water. Beyond that, skim selects the rule: a name containing
// "Skim" when set, otherwise exactly "EFX_Ripple" or "EFX_Fountain".
Ref<Material> GroundMaterialFor(Ref<String> name, Ref<Material> ground, Ref<Material> water, bool skim)
{
    const std::string n = objrt::ToUtf8(name);
    const bool wet = n.find("Splash") != std::string::npos ||
                     (skim ? n.find("Skim") != std::string::npos : (n == "EFX_Ripple" || n == "EFX_Fountain"));
    return wet ? water : ground;
}
} // namespace

// Turns "1a.5s" into "1.5" and null into an empty string. Bytes of non-ASCII characters match
// neither test and drop out. Several points may remain; ParseDelay deals with those.
Ref<String> FilterDelayText(Ref<String> text)
{
    const std::string in = text ? objrt::ToUtf8(text) : std::string();
    std::string out;
    for (char c : in)
        if ((c >= '0' && c <= '9') || c == '.')
            out += c;
    return String::NewUtf8(out);
}

// Returns the delay in seconds, or 0.5 for text that is no plain number: "2.5" gives 2.5 and "1."
// gives 1, while "", "." and "1.2.3" give 0.5. Zero is accepted as it stands.
float ParseDelay(Ref<String> text)
{
    const std::string s = text ? objrt::ToUtf8(text) : std::string();
    // Digits with at most one point and at least one digit; anything else is no number.
    int points = 0, digits = 0;
    // The whole text is checked first because sscanf stops at the first character that does not
    // fit and would read "1.2.3" as 1.2.
    for (char c : s)
    {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return 0.5f;
    }
    if (digits == 0 || points > 1 || s.size() > 32)
        return 0.5f;
    float value = 0.5f;
    if (std::sscanf(s.c_str(), "%f", &value) != 1)
        return 0.5f;
    return value;
}

// ---- EFX3_Demo ----

void EFX3_Demo::ctor()
{
    RiziBehaviour::ctor();
    orderedSpawns = true;
    step = 1.0f;
    range = 5.0f;
    // Starts at the low end of the default range, so the first ordered spawn is at -5 and the next
    // one at 5.
    order = -5.0f;
    randomSpawnsDelay = String::NewUtf8("0.5");
    onScreenParticles = objrt::New<GameObjectList>();
}

void EFX3_Demo::Awake()
{
    // The child objects are the catalogue of examples. The list is fixed here and must be filled
    // before OnGUI or a spawn selects from it.
    ParticleExamples = ChildrenOf(get_transform());
    StartCoroutine(String::NewUtf8("CheckForDeletedParticles"));
}

void EFX3_Demo::Update()
{
    SelectByKeys(*this);
    // Delete acts only if neither arrow went down in the same frame, so a key change and a clear
    // never happen together.
    if (!Input::GetKeyDownInt(kLeftArrow) && !Input::GetKeyDownInt(kRightArrow) && Input::GetKeyDownInt(kDelete))
        destroyParticles();
    // Any of the three buttons spawns, and at most one effect appears per frame even if several go
    // down together.
    if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2))
        SpawnAtPointer(groundCollider, [&] { return spawnParticle(); });
}

void EFX3_Demo::OnGUI()
{
    // Leaves 5 free at the left and right edges.
    const float width = static_cast<float>(Screen::get_width() - 10);
    RowItems row;
    row.Add(RowItem::kLabel, String::NewUtf8("Effect"), 50);
    const int previous = row.Add(RowItem::kButton, String::NewUtf8("<"), 25);
    row.Add(RowItem::kLabel, Selected(ParticleExamples, exampleIndex)->get_name(), 265);
    const int next = row.Add(RowItem::kButton, String::NewUtf8(">"), 25);
    row.Add(RowItem::kSpace, nullptr, 80);
    const SpawnAndSpeedItems shared = AddSpawnAndSpeedButtons(row, *this, groundRenderer);
    const RowResult result = DrawRows(row, 5, 20, width, 60);
    // Index 2, the name label, was read before drawing, so a new selection appears in the row at
    // the next OnGUI.
    if (result.pressed[previous])
        prevParticle();
    if (result.pressed[next])
        nextParticle();
    SpawnAndSpeedActions(result, shared, *this, groundRenderer);
    // The hints' row 30 below the first, or below all of its lines when it needed more.
    GUILayout::BeginArea(Rect(5, 20 + std::max(30.0f, result.height), width, 60));
    GUILayout::BeginHorizontal(nullptr);
    GUILayout::Label(String::NewUtf8("Click on the ground to spawn selected particles"), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::Label(String::NewUtf8("Use the LEFT and RIGHT keys to switch effects; Press DEL to delete all effects on screen"),
                     nullptr);
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
}

Ref<GameObject> EFX3_Demo::spawnParticle()
{
    Ref<GameObject> p = CopyOf(ParticleExamples, exampleIndex);
    // Clears x and z but keeps the example's height, as both callers add their own position to
    // this one. It is placed before activation so that it does not become active at the example's
    // spot.
    PlaceAt(p, Vector3(0, p->get_transform()->get_position().y, 0));
    ActivateWithChildren(p);
    StopWhenLooping(p);
    // Tracked so that destroyParticles can clear it; the entry remains until that or the next
    // pruning after the effect has gone.
    onScreenParticles->Add(p);
    return p;
}

void EFX3_Demo::prevParticle()
{
    exampleIndex = Previous(exampleIndex, CountOf(ParticleExamples));
}

void EFX3_Demo::nextParticle()
{
    exampleIndex = Next(exampleIndex, CountOf(ParticleExamples));
}

void EFX3_Demo::destroyParticles()
{
    DestroyAll(onScreenParticles);
}

objrt::Coro EFX3_Demo::RandomSpawnsCoroutine()
{
    return RandomSpawns(this);
}

objrt::Coro EFX3_Demo::CheckForDeletedParticles()
{
    for (;;)
    {
        // Waits before each pass, so an entry for a vanished effect can stay for about 5 seconds.
        // DestroyAll tolerates such entries in the meantime.
        co_yield objrt::New<WaitForSeconds>(5.0f);
        PruneDestroyed(onScreenParticles);
    }
}

// ---- EFX_Demo_New ----

void EFX_Demo_New::ctor()
{
    RiziBehaviour::ctor();
    onScreenParticles = objrt::New<GameObjectList>();
}

void EFX_Demo_New::Awake()
{
    ParticleExamples = ChildrenOf(get_transform());
    StartCoroutine(String::NewUtf8("CheckForDeletedParticles"));
    Ref<Camera> camera = Camera::get_main();
    if (!Object::op_Implicit(camera))
        objrt::ThrowNullReference();
    // Remembers the starting view so that the middle mouse button can restore it after zooming.
    defaultCamPosition = camera->get_transform()->get_position();
    defaultCamRotation = camera->get_transform()->get_rotation();
    // Comes last because the labels are built from ParticleExamples.
    UpdateUI();
}

void EFX_Demo_New::Update()
{
    SelectByKeys(*this);
    if (!Input::GetKeyDownInt(kLeftArrow) && !Input::GetKeyDownInt(kRightArrow) && Input::GetKeyDownInt(kDelete))
        destroyParticles();
    // Only the left button spawns here, since the middle one resets the camera.
    if (Input::GetMouseButtonDown(0))
        SpawnAtPointer(groundCollider, [&] { return spawnParticle(); });
    const float wheel = Input::GetAxis(String::NewUtf8("Mouse ScrollWheel"));
    // Only the sign of the wheel counts: each frame with movement shifts the camera one unit along
    // its own z axis, however fast the wheel turns.
    if (wheel != 0.0f)
        Camera::get_main()->get_transform()->Translate(Vector3(0, 0, wheel > 0 ? 1.0f : -1.0f), Space::Self);
    if (Input::GetMouseButtonDown(2))
    {
        Ref<Transform> camera = Camera::get_main()->get_transform();
        camera->set_position(defaultCamPosition);
        camera->set_rotation(defaultCamRotation);
    }
}

void EFX_Demo_New::UpdateUI()
{
    const int32_t count = CountOf(ParticleExamples);
    // With no examples there is nothing to show, and returning here also avoids the index error
    // from Selected. The labels are required only once there is an example.
    if (count == 0)
        return;
    if (!Object::op_Implicit(EffectLabel) || !Object::op_Implicit(EffectIndexLabel))
        objrt::ThrowNullReference();
    EffectLabel->set_text(Selected(ParticleExamples, exampleIndex)->get_name());
    char index[32];
    // Shown counting from 1 with at least two digits: index 4 of 25 reads "05/25". Two full-size
    // integers and the slash still fit the buffer.
    std::snprintf(index, sizeof index, "%02d/%02d", exampleIndex + 1, count);
    EffectIndexLabel->set_text(String::NewUtf8(index));
}

Ref<GameObject> EFX_Demo_New::spawnParticle()
{
    Ref<GameObject> p = CopyOf(ParticleExamples, exampleIndex);
    PlaceAt(p, Vector3(0, p->get_transform()->get_position().y, 0));
    // Only the copy itself is switched on; its children keep the active setting they had in the
    // example.
    p->SetActive(true);
    StopWhenLooping(p);
    onScreenParticles->Add(p);
    return p;
}

void EFX_Demo_New::prevParticle()
{
    exampleIndex = Previous(exampleIndex, CountOf(ParticleExamples));
    // The labels are written only on change, not every frame, so each change of exampleIndex has
    // to be followed by this call.
    UpdateUI();
}

void EFX_Demo_New::nextParticle()
{
    exampleIndex = Next(exampleIndex, CountOf(ParticleExamples));
    UpdateUI();
}

void EFX_Demo_New::destroyParticles()
{
    DestroyAll(onScreenParticles);
}

objrt::Coro EFX_Demo_New::CheckForDeletedParticles()
{
    for (;;)
    {
        co_yield objrt::New<WaitForSeconds>(5.0f);
        PruneDestroyed(onScreenParticles);
    }
}

void EFX_Demo_New::OnToggleGround()
{
    ToggleRenderer(groundRenderer);
}

void EFX_Demo_New::OnToggleCamera()
{
    // Flips the flag shared by all orbiting cameras, so no reference to one is needed.
    EFX_Demo_RotateCamera::S().rotating = !EFX_Demo_RotateCamera::S().rotating;
}

void EFX_Demo_New::OnToggleSlowMo()
{
    ToggleSlowMotion(slowMo);
}

// ---- EFX_Demo ----

void EFX_Demo::ctor()
{
    RiziBehaviour::ctor();
    orderedSpawns = true;
    step = 1.0f;
    range = 5.0f;
    order = -5.0f;
    randomSpawnsDelay = String::NewUtf8("0.5");
    // Starts as an empty array rather than null; the examples are a public setting here and are
    // not collected from children.
    ParticleExamples = GameObjects::New(0);
    ParticlesYOffsetD = objrt::New<System::Collections::Generic::Dictionary<Ref<String>, float>>();
    // Heights above the ground by effect name. Keys must be unique, as Add throws on a duplicate,
    // and each one also has to be in kOrder in HeightFor, which decides what is looked up.
    const std::pair<const char*, float> heights[] = {
        {"EFX_ElectricGround", 0.15f}, {"EFX_ElectricityBall", 1.0f}, {"EFX_ElectricityBolt", 1.0f},
        {"EFX_Explosion", 2.0f},       {"EFX_SmallExplosion", 1.5f},  {"EFX_SmokeExplosion", 2.5f},
        {"EFX_Flame", 1.0f},           {"EFX_DoubleFlame", 1.0f},     {"EFX_Hit", 1.0f},
        {"EFX_CircularLightWall", 0.05f}, {"EFX_LightWall", 0.05f},   {"EFX_Flash", 2.0f},
        {"EFX_Poof", 1.5f},            {"EFX_Virus", 1.0f},           {"EFX_SmokePuffs", 2.0f},
        {"EFX_Slash", 1.0f},           {"EFX_Splash", 0.05f},         {"EFX_Fountain", 0.05f},
        {"EFX_Ripple", 0.05f},         {"EFX_Magic", 2.0f},           {"EFX_SoftStar", 1.0f},
        {"EFX_SpikyAura_Sphere", 1.0f}, {"EFX_Firework", 2.4f},       {"EFX_GroundA", 0.05f},
    };
    for (const auto& [key, height] : heights)
        ParticlesYOffsetD->Add(String::NewUtf8(key), height);
}

// Finds the height for a copy by how its name begins, so a suffix does no harm: "EFX_Hit(Clone)"
// matches "EFX_Hit" and gives 1.0. A name that matches no key gives 0, which is ground level.
float EFX_Demo::HeightFor(Ref<String> name)
{
    const std::string n = objrt::ToUtf8(name);
    // The table is small and its keys are no prefixes of one another: the first match.
    static const char* const kOrder[] = {
        "EFX_ElectricGround", "EFX_ElectricityBall", "EFX_ElectricityBolt", "EFX_Explosion", "EFX_SmallExplosion",
        "EFX_SmokeExplosion", "EFX_Flame", "EFX_DoubleFlame", "EFX_Hit", "EFX_CircularLightWall", "EFX_LightWall",
        "EFX_Flash", "EFX_Poof", "EFX_Virus", "EFX_SmokePuffs", "EFX_Slash", "EFX_Splash", "EFX_Fountain",
        "EFX_Ripple", "EFX_Magic", "EFX_SoftStar", "EFX_SpikyAura_Sphere", "EFX_Firework", "EFX_GroundA"};
    for (const char* key : kOrder)
    {
        float height = 0.0f;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for a prefix. The table lookup runs only for a key that passes it.
        if (n.rfind(key, 0) == 0 && ParticlesYOffsetD->TryGetValue(String::NewUtf8(key), height))
            return height;
    }
    return 0.0f;
}

void EFX_Demo::Update()
{
    SelectByKeys(*this);
}

void EFX_Demo::OnMouseDown()
{
    // The controller sits on the ground object itself, so its own collider supplies the exact
    // point under the pointer.
    SpawnAtPointer(get_collider(), [&] { return spawnParticle(); });
}

void EFX_Demo::OnGUI()
{
    RowItems row;
    row.Add(RowItem::kLabel, String::NewUtf8("Effect"), 50);
    const int previous = row.Add(RowItem::kButton, String::NewUtf8("<"), 20);
    row.Add(RowItem::kLabel, Selected(ParticleExamples, exampleIndex)->get_name(), 190);
    const int next = row.Add(RowItem::kButton, String::NewUtf8(">"), 20);
    const int camera = row.Add(
        RowItem::kButton, String::NewUtf8(EFX_Demo_RotateCamera::S().rotating ? "Pause Camera" : "Rotate Camera"), 140);
    // The ground is this object's own renderer; hiding it does not stop the controller.
    Ref<Renderer> ground = get_renderer();
    const SpawnAndSpeedItems shared = AddSpawnAndSpeedButtons(row, *this, ground);
    const RowResult result = DrawRows(row, 5, 20, static_cast<float>(Screen::get_width() - 10), 30);
    if (result.pressed[previous])
        prevParticle();
    if (result.pressed[next])
        nextParticle();
    if (result.pressed[camera])
        EFX_Demo_RotateCamera::S().rotating = !EFX_Demo_RotateCamera::S().rotating;
    SpawnAndSpeedActions(result, shared, *this, ground);
}

Ref<GameObject> EFX_Demo::spawnParticle()
{
    Ref<GameObject> p = CopyOf(ParticleExamples, exampleIndex);
    ActivateWithChildren(p);
    // The height comes from the table, not from the example's own position as in the other
    // controllers. Callers read it back from the copy's y.
    PlaceAt(p, Vector3(0, HeightFor(p->get_name()), 0));
    return p;
}

void EFX_Demo::prevParticle()
{
    exampleIndex = Previous(exampleIndex, CountOf(ParticleExamples));
    // The ground follows the selection: the index must move first, so that the name tested is that
    // of the new example.
    get_renderer()->set_material(
        GroundMaterialFor(Selected(ParticleExamples, exampleIndex)->get_name(), groundMat, waterMat, false));
}

void EFX_Demo::nextParticle()
{
    exampleIndex = Next(exampleIndex, CountOf(ParticleExamples));
    get_renderer()->set_material(
        GroundMaterialFor(Selected(ParticleExamples, exampleIndex)->get_name(), groundMat, waterMat, false));
}

objrt::Coro EFX_Demo::RandomSpawnsCoroutine()
{
    return RandomSpawns(this);
}

// ---- EFX2_Demo ----

void EFX2_Demo::ctor()
{
    RiziBehaviour::ctor();
    orderedSpawns = true;
    step = 1.0f;
    range = 5.0f;
    order = -5.0f;
    randomSpawnsDelay = String::NewUtf8("0.5");
    ParticleExamples = GameObjects::New(0);
}

void EFX2_Demo::Update()
{
    SelectByKeys(*this);
}

void EFX2_Demo::OnMouseDown()
{
    SpawnAtPointer(get_collider(), [&] { return spawnParticle(); });
}

void EFX2_Demo::OnGUI()
{
    RowItems row;
    // This row has no buttons for changing the effect; the arrow keys handled in Update do that.
    row.Add(RowItem::kLabel, Selected(ParticleExamples, exampleIndex)->get_name(), 210);
    // Written narrower than its text: it wraps within its width.
    row.Add(RowItem::kLabel, String::NewUtf8("Click on the ground to spawn selected particles"), 150, true);
    Ref<Renderer> ground = get_renderer();
    const SpawnAndSpeedItems shared = AddSpawnAndSpeedButtons(row, *this, ground);
    const RowResult result = DrawRows(row, 5, 20, static_cast<float>(Screen::get_width() - 10), 60);
    SpawnAndSpeedActions(result, shared, *this, ground);
}

Ref<GameObject> EFX2_Demo::spawnParticle()
{
    Ref<GameObject> p = CopyOf(ParticleExamples, exampleIndex);
    // Height is taken from the example itself, so no table by name is needed, and x and z are
    // cleared for the caller's offset.
    PlaceAt(p, Vector3(0, p->get_transform()->get_position().y, 0));
    ActivateWithChildren(p);
    return p;
}

void EFX2_Demo::prevParticle()
{
    exampleIndex = Previous(exampleIndex, CountOf(ParticleExamples));
    // Passes true for skim, so in this set names containing "Skim" or "Splash" bring up the water
    // material.
    get_renderer()->set_material(
        GroundMaterialFor(Selected(ParticleExamples, exampleIndex)->get_name(), groundMat, waterMat, true));
}

void EFX2_Demo::nextParticle()
{
    exampleIndex = Next(exampleIndex, CountOf(ParticleExamples));
    get_renderer()->set_material(
        GroundMaterialFor(Selected(ParticleExamples, exampleIndex)->get_name(), groundMat, waterMat, true));
}

objrt::Coro EFX2_Demo::RandomSpawnsCoroutine()
{
    return RandomSpawns(this);
}
} // namespace effect_pack

using namespace objrt::attrs;

// Expects an alias T and the registration object c in the block that uses it. The last line has no
// semicolon because each use supplies one.
#define EFX_SHARED_DEMO_METHODS()                                                                                      \
    c.Method("spawnParticle", &T::spawnParticle, Private);                                                             \
    c.Method("prevParticle", &T::prevParticle, Private);                                                               \
    c.Method("nextParticle", &T::nextParticle, Private)

OBJRT_REGISTER(effect_pack::EFX3_Demo, "", "EFX3_Demo")
{
    using T = effect_pack::EFX3_Demo;
    c.Field("orderedSpawns", &T::orderedSpawns, Public);
    c.Field("step", &T::step, Public);
    c.Field("range", &T::range, Public);
    c.Field("order", &T::order, Private | NotSerialized);
    c.Field("groundRenderer", &T::groundRenderer, Public);
    c.Field("groundCollider", &T::groundCollider, Public);
    // Filled from the children in Awake, so it is not a saved setting, unlike in the two
    // controllers that register it as Public.
    c.Field("ParticleExamples", &T::ParticleExamples, Private | NotSerialized);
    c.Field("exampleIndex", &T::exampleIndex, Private | NotSerialized);
    c.Field("randomSpawnsDelay", &T::randomSpawnsDelay, Private | NotSerialized);
    c.Field("randomSpawns", &T::randomSpawns, Private | NotSerialized);
    c.Field("slowMo", &T::slowMo, Private | NotSerialized);
    c.Field("onScreenParticles", &T::onScreenParticles, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
    EFX_SHARED_DEMO_METHODS();
    c.Method("destroyParticles", &T::destroyParticles, Private);
    // StartCoroutine and StopCoroutine pass these names as strings, so renaming one here means
    // changing those calls as well.
    c.Method("RandomSpawnsCoroutine", &T::RandomSpawnsCoroutine, Private);
    c.Method("CheckForDeletedParticles", &T::CheckForDeletedParticles, Private);
}

OBJRT_REGISTER(effect_pack::EFX_Demo_New, "", "EFX_Demo_New")
{
    using T = effect_pack::EFX_Demo_New;
    c.Field("EffectLabel", &T::EffectLabel, Public);
    c.Field("EffectIndexLabel", &T::EffectIndexLabel, Public);
    c.Field("groundRenderer", &T::groundRenderer, Public);
    c.Field("groundCollider", &T::groundCollider, Public);
    c.Field("ParticleExamples", &T::ParticleExamples, Private | NotSerialized);
    c.Field("exampleIndex", &T::exampleIndex, Private | NotSerialized);
    c.Field("slowMo", &T::slowMo, Private | NotSerialized);
    c.Field("defaultCamPosition", &T::defaultCamPosition, Private | NotSerialized);
    c.Field("defaultCamRotation", &T::defaultCamRotation, Private | NotSerialized);
    c.Field("onScreenParticles", &T::onScreenParticles, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("UpdateUI", &T::UpdateUI, Private);
    EFX_SHARED_DEMO_METHODS();
    c.Method("destroyParticles", &T::destroyParticles, Private);
    c.Method("CheckForDeletedParticles", &T::CheckForDeletedParticles, Private);
    c.Method("OnToggleGround", &T::OnToggleGround, Public);
    c.Method("OnToggleCamera", &T::OnToggleCamera, Public);
    c.Method("OnToggleSlowMo", &T::OnToggleSlowMo, Public);
    c.Method("OnPreviousEffect", &T::OnPreviousEffect, Public);
    c.Method("OnNextEffect", &T::OnNextEffect, Public);
}

OBJRT_REGISTER(effect_pack::EFX_Demo, "", "EFX_Demo")
{
    using T = effect_pack::EFX_Demo;
    c.Field("orderedSpawns", &T::orderedSpawns, Public);
    c.Field("step", &T::step, Public);
    c.Field("range", &T::range, Public);
    c.Field("order", &T::order, Private | NotSerialized);
    c.Field("groundMat", &T::groundMat, Public);
    c.Field("waterMat", &T::waterMat, Public);
    c.Field("ParticleExamples", &T::ParticleExamples, Public);
    // Rebuilt by ctor() for every instance, so it needs no saved copy.
    c.Field("ParticlesYOffsetD", &T::ParticlesYOffsetD, Private | NotSerialized);
    c.Field("exampleIndex", &T::exampleIndex, Private | NotSerialized);
    c.Field("randomSpawnsDelay", &T::randomSpawnsDelay, Private | NotSerialized);
    c.Field("randomSpawns", &T::randomSpawns, Private | NotSerialized);
    c.Field("slowMo", &T::slowMo, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
    c.Method("OnMouseDown", &T::OnMouseDown, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
    EFX_SHARED_DEMO_METHODS();
    c.Method("RandomSpawnsCoroutine", &T::RandomSpawnsCoroutine, Private);
}

OBJRT_REGISTER(effect_pack::EFX2_Demo, "", "EFX2_Demo")
{
    using T = effect_pack::EFX2_Demo;
    c.Field("orderedSpawns", &T::orderedSpawns, Public);
    c.Field("step", &T::step, Public);
    c.Field("range", &T::range, Public);
    c.Field("order", &T::order, Private | NotSerialized);
    c.Field("groundMat", &T::groundMat, Public);
    c.Field("waterMat", &T::waterMat, Public);
    // A public setting: the order of the entries is the order in which the arrow keys step through
    // them.
    c.Field("ParticleExamples", &T::ParticleExamples, Public);
    c.Field("exampleIndex", &T::exampleIndex, Private | NotSerialized);
    c.Field("randomSpawnsDelay", &T::randomSpawnsDelay, Private | NotSerialized);
    c.Field("randomSpawns", &T::randomSpawns, Private | NotSerialized);
    c.Field("slowMo", &T::slowMo, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
    c.Method("OnMouseDown", &T::OnMouseDown, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
    EFX_SHARED_DEMO_METHODS();
    c.Method("RandomSpawnsCoroutine", &T::RandomSpawnsCoroutine, Private);
}
#undef EFX_SHARED_DEMO_METHODS

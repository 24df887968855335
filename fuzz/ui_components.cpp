// A level of the UI library's components whose stored fields come from hostile bytes,
// loaded as the player loads a level (the script components read their fields and
// repair them in OnAfterDeserialize), then run for two frames of the player loop on the
// recording device: the canvas's graphics rebuild, pass their vertex effects and mask
// materials and are batched and drawn; then the graphic raycaster casts a pointer at
// the canvas, through the images' alpha hit test. Everything the level made is
// destroyed again, and the shared stencil materials must all be gone with it.
//
// Input: a canvas byte (raycaster settings), two numbers (the pointer's position), then
// records until the bytes run out (at most kMaxElements): a family byte (which function
// of kFamilies writes the element), a parent byte (the canvas or an earlier element, so
// masks nest), a shape byte and the rect transform's values it selects, then the
// family's own bytes. A number is a tag byte and either four raw bytes (NaN, infinities
// and any float occur) or a small value from one more byte.
//
// Families are separate functions of one signature: a new UI component adds its own
// function to kFamilies (appending keeps the meaning of the existing corpus).
//
// The controls family (selectables, buttons, toggles with groups, sliders, scroll bars
// and scroll views over an image) links its navigation, graphics, rects, groups, scroll
// bars and persistent calls to earlier components, to objects of other classes or to
// nothing, and may have its control destroyed once the level is loaded. A level with a
// control also gets an event system with a touch input module: a finger goes down at
// the pointer, drags by the last control's delta and lifts, then every live selectable
// hears a move, a submit, a scroll, a select and a deselect, and the loop runs on.
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/ui/GraphicRaycaster.h"
#include "api/ui/Image.h"
#include "api/ui/Mask.h"
#include "api/ui/ScrollRect.h"
#include "api/ui/Selectable.h"
#include "api/ui/eventsystems/EventSystem.h"
#include "api/ui/eventsystems/ExecuteEvents.h"
#include "fuzz/support/ExactBlocks.h"
#include "fuzz/support/LevelObjects.h"
#include "fuzz/support/Silence.h"
#include "objrt/gc.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/RenderServices.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/Shader.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/UIModule.h"
#include "tools/serialized/SerializedFileWriter.h"
#include "plat/profile.h"
#include "plat/view.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;
using serialized::FieldWriter;

constexpr const char* kStreamName = "fuzz/ui_components.level";
constexpr int kMaxElements = 12;
constexpr int kScreenWidth = 320, kScreenHeight = 480;

// The input, read front to back; past its end every read answers 0.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_At >= m_Size; }
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    bool Flag() { return (Byte() & 1) != 0; }
    // Four raw bytes, or (tag bits 0-1 not 0) a small value from -0.5 to 1.5 or from
    // -64 to 191 (tag bit 2).
    float Number()
    {
        const uint8_t tag = Byte();
        if ((tag & 3) == 0)
        {
            uint8_t raw[4] = {Byte(), Byte(), Byte(), Byte()};
            float value;
            std::memcpy(&value, raw, sizeof(value));
            return value;
        }
        const uint8_t b = Byte();
        return (tag & 4) ? static_cast<float>(b) - 64.0f : static_cast<float>(b) / 127.5f - 0.5f;
    }
    // A whole number of any sign, mostly near the small enumerations' range.
    int32_t SmallInt() { return static_cast<int8_t>(Byte()); }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// The objects of the level file being written, by path id.
class Level
{
public:
    struct Element
    {
        int64_t gameObject = 0;
        int64_t rect = 0;
        int parent = -1; // -1: the canvas's root
        std::vector<std::pair<int, int64_t>> components;
        std::vector<int> children;
        float anchors[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        float anchoredPosition[2] = {0, 0};
        float sizeDelta[2] = {100, 100};
        float pivot[2] = {0.5f, 0.5f};
        float rotation[4] = {0, 0, 0, 1};
        bool active = true;
        bool doomed = false; // its control is destroyed once the level is loaded
    };

    int64_t Reserve() { return m_Next++; }
    void Add(int64_t pathID, int classID, const FieldWriter& fields) { m_Writer.AddObject(pathID, classID, fields.Bytes()); }

    // The script asset of the UI library's class (one per class).
    int64_t Script(const std::string& className, const char* ns = "VantaEngine.UI")
    {
        auto found = m_Scripts.find(className);
        if (found != m_Scripts.end())
            return found->second;
        const int64_t pathID = Reserve();
        FieldWriter f;
        f.String(className);
        f.String("");
        f.String("");
        f.Int32(0);
        f.UInt32(0);
        f.String(className);
        f.String(ns);
        f.String("VantaEngine.UI.dll");
        f.Bool(false);
        f.Align();
        Add(pathID, RiziScript::kClassID, f);
        m_Scripts.emplace(className, pathID);
        return pathID;
    }
    // The common head of a script component on the element; the caller appends its fields.
    FieldWriter Behaviour(int64_t gameObject, int64_t script, bool enabled = true)
    {
        FieldWriter f;
        f.PPtr(0, static_cast<int32_t>(gameObject));
        f.UInt8(enabled ? 1 : 0);
        f.Align();
        f.PPtr(0, static_cast<int32_t>(script));
        f.String("");
        return f;
    }
    // Adds a script component of the class with its fields to the element; answers its
    // path id.
    int64_t AddBehaviour(Element& element, const std::string& className, bool enabled,
                      const std::function<void(FieldWriter&)>& fields)
    {
        const bool events = className == "EventSystem" || className == "TouchInputModule";
        const int64_t script = Script(className, events ? "VantaEngine.EventSystems" : "VantaEngine.UI");
        const int64_t pathID = Reserve();
        FieldWriter f = Behaviour(element.gameObject, script, enabled);
        fields(f);
        Add(pathID, RiziBehaviour::kClassID, f);
        element.components.emplace_back(RiziBehaviour::kClassID, pathID);
        return pathID;
    }
    // A 4 × 4 RGBA32 texture (its texels from the bytes) and a sprite over it with a
    // border from the bytes; answers the sprite's path id.
    int64_t SpriteAsset(Bytes& in)
    {
        const int64_t texture = Reserve(), sprite = Reserve();
        const bool readable = in.Flag();
        const uint8_t texelSeed = in.Byte();
        FieldWriter t;
        t.String("texture");
        t.Int32(4);
        t.Int32(4);
        t.Int32(64);
        t.Int32(4); // RGBA32
        t.Bool(false);
        t.Bool(readable);
        t.Bool(readable);
        t.Align();
        t.Int32(1);
        t.Int32(2);
        t.Int32(0);
        t.Int32(1);
        t.Float(0);
        t.Int32(1);
        t.Int32(0);
        t.Int32(0);
        t.UInt32(64);
        for (int i = 0; i < 64; ++i)
            t.UInt8(static_cast<uint8_t>(texelSeed * (i + 1) + i * 37));
        t.Align();
        Add(texture, ::Texture2D::kClassID, t);

        FieldWriter s;
        s.String("sprite");
        const float rect[4] = {in.Number(), in.Number(), in.Number(), in.Number()};
        for (float v : rect)
            s.Float(v);
        s.Float(0);
        s.Float(0);
        for (int i = 0; i < 4; ++i)
            s.Float(in.Number()); // the border
        s.Float(in.Number());     // pixels per unit
        s.UInt32(0);
        s.PPtr(0, static_cast<int32_t>(texture));
        const float quad[4][3] = {{-0.02f, -0.02f, 0}, {0.02f, -0.02f, 0}, {-0.02f, 0.02f, 0}, {0.02f, 0.02f, 0}};
        s.Int32(4);
        for (const auto& p : quad)
            for (float v : p)
                s.Float(v);
        const uint16_t indices[6] = {0, 2, 1, 2, 3, 1};
        s.Int32(6);
        for (uint16_t i : indices)
            s.UInt16(i);
        s.Align();
        for (float v : rect)
            s.Float(v); // the texture rect
        s.Float(0);
        s.Float(0);
        s.UInt32(in.Flag() ? 130u : 0u); // rectangle-packed, or not
        s.Float(4);
        s.Float(2);
        s.Float(4);
        s.Float(2);
        Add(sprite, Sprite::kClassID, s);
        return sprite;
    }

    // A path id from the byte: none, one of the candidates, any object of the file
    // (of whatever class) or one the file does not have.
    int32_t Link(uint8_t b, const std::vector<int64_t>& candidates)
    {
        switch (b % 4)
        {
        case 1:
            if (!candidates.empty())
                return static_cast<int32_t>(candidates[(b / 4) % candidates.size()]);
            return 0;
        case 2: return static_cast<int32_t>(1 + (b / 4) % m_Next);
        case 3: return static_cast<int32_t>(m_Next + 1000 + b);
        default: return 0;
        }
    }

    std::vector<Element> elements;
    // What the controls family made, for later links and for the run.
    std::vector<int64_t> selectables, graphics, rects, groups, scrollbars;
    struct Gesture
    {
        float delta[2] = {0, 0};
        float scroll[2] = {0, 0};
        uint8_t moveDir = 4;
        int32_t firstSelected = 0;
        int32_t dragThreshold = 5;
    } gesture;
    bool controls = false;
    serialized::SerializedFileWriter& Writer() { return m_Writer; }

private:
    serialized::SerializedFileWriter m_Writer;
    std::map<std::string, int64_t> m_Scripts;
    int64_t m_Next = 1;
};

void Color(Bytes& in, FieldWriter& f)
{
    for (int i = 0; i < 4; ++i)
        f.Float(in.Number());
}

// The fields of Graphic: the material (none) and the colour.
void GraphicFields(Bytes& in, FieldWriter& f)
{
    f.PPtr(0, 0);
    Color(in, f);
}

// An image: type, sprite (or none), aspect, centre, fill method, amount, direction,
// origin and alpha threshold from the bytes.
void ImageFields(Bytes& in, Level& level, FieldWriter& f)
{
    const bool withSprite = in.Flag();
    const int64_t sprite = withSprite ? level.SpriteAsset(in) : 0;
    GraphicFields(in, f);
    f.PPtr(0, static_cast<int32_t>(sprite));
    f.Int32(in.SmallInt());
    f.Bool(in.Flag());
    f.Align();
    f.Bool(in.Flag());
    f.Align();
    f.Int32(in.SmallInt());
    f.Float(in.Number());
    f.Bool(in.Flag());
    f.Align();
    f.Int32(in.SmallInt());
    f.Float(in.Number());
}

void ImageElement(Bytes& in, Level& level, Level::Element& element)
{
    // The sprite asset's path ids are taken before the component's.
    FieldWriter fields;
    ImageFields(in, level, fields);
    level.AddBehaviour(element, "Image", true, [&](FieldWriter& f) { f.Raw(fields.Bytes().data(), fields.Bytes().size()); });
}

// A raw image: a texture (a sprite's, or none) and a UV rectangle from the bytes.
void RawImageElement(Bytes& in, Level& level, Level::Element& element)
{
    int64_t texture = 0;
    if (in.Flag())
        texture = level.SpriteAsset(in) - 1; // the texture is reserved just before its sprite
    FieldWriter fields;
    GraphicFields(in, fields);
    fields.PPtr(0, static_cast<int32_t>(texture));
    for (int i = 0; i < 4; ++i)
        fields.Float(in.Number());
    level.AddBehaviour(element, "RawImage", true,
                       [&](FieldWriter& f) { f.Raw(fields.Bytes().data(), fields.Bytes().size()); });
}

// An image with a mask over it (shown or not, enabled or not): children named later
// as its descendants are masked.
void MaskElement(Bytes& in, Level& level, Level::Element& element)
{
    ImageElement(in, level, element);
    const bool enabled = in.Flag();
    const bool show = in.Flag();
    level.AddBehaviour(element, "Mask", enabled, [&](FieldWriter& f) {
        f.Bool(show);
        f.Align();
    });
}

// An image with a vertex effect: shadow, outline or positions as the second UV set,
// with the effect colour, distance and alpha flag from the bytes.
void EffectElement(Bytes& in, Level& level, Level::Element& element)
{
    ImageElement(in, level, element);
    static const char* const kEffects[] = {"Shadow", "Outline", "PositionAsUV1"};
    const int count = 1 + in.Byte() % 2;
    for (int i = 0; i < count; ++i)
    {
        const std::string effect = kEffects[in.Byte() % 3];
        FieldWriter fields;
        if (effect != "PositionAsUV1")
        {
            Color(in, fields);
            fields.Float(in.Number());
            fields.Float(in.Number());
            fields.Bool(in.Flag());
            fields.Align();
        }
        level.AddBehaviour(element, effect, in.Flag(),
                           [&](FieldWriter& f) { f.Raw(fields.Bytes().data(), fields.Bytes().size()); });
    }
}

// A callback list: up to two persistent calls to linked objects, by name from a table of
// methods that do not call back into the control (so a list cannot call itself without
// end), with any mode, arguments and call state.
void EventFields(Bytes& in, Level& level, const std::vector<int64_t>& targets, FieldWriter& f)
{
    static const char* const kMethods[] = {"set_interactable", "Select",  "set_enabled", "SetAllTogglesOff",
                                           "set_size",         "set_text", "",            "NoSuchMethod"};
    static const char* const kTypes[] = {"", "VantaEngine.Object, VantaEngine", "VantaEngine.UI.Selectable, VantaEngine.UI",
                                         "No.Such.Type, Nowhere"};
    const int count = in.Byte() % 3;
    f.Int32(count);
    for (int i = 0; i < count; ++i)
    {
        f.PPtr(0, level.Link(in.Byte(), targets));
        f.String(kMethods[in.Byte() % 8]);
        f.Int32(in.SmallInt());
        f.PPtr(0, level.Link(in.Byte(), targets));
        f.String(kTypes[in.Byte() % 4]);
        f.Int32(in.SmallInt());
        f.Float(in.Number());
        f.String(in.Flag() ? "text" : "");
        f.Bool(in.Flag());
        f.Align();
        f.Int32(in.SmallInt());
    }
    f.String("");
}

// The stored fields of Selectable: navigation (mode and four links), transition,
// colours with multiplier and fade, sprites, trigger names, interactable and the
// target graphic (the element's image, or a link).
void SelectableFields(Bytes& in, Level& level, int64_t image, FieldWriter& f)
{
    f.Int32(in.SmallInt());
    for (int i = 0; i < 4; ++i)
        f.PPtr(0, level.Link(in.Byte(), level.selectables));
    f.Int32(in.SmallInt());
    for (int i = 0; i < 4; ++i)
        Color(in, f);
    f.Float(in.Number());
    f.Float(in.Number());
    for (int i = 0; i < 3; ++i)
        f.PPtr(0, level.Link(in.Byte(), {}));
    static const char* const kTriggers[] = {"Normal", "Highlighted", "Pressed", "Disabled"};
    for (const char* trigger : kTriggers)
        f.String(in.Flag() ? trigger : "");
    f.Bool(in.Flag());
    f.Align();
    f.PPtr(0, in.Flag() ? static_cast<int32_t>(image) : level.Link(in.Byte(), level.graphics));
}

// A control over an image: a selectable, button, toggle (with a group of its own or a
// link to one), slider, scroll bar or scroll view, from the bytes; the last control's
// gesture bytes drive the run's pointer.
void ControlElement(Bytes& in, Level& level, Level::Element& element)
{
    ImageElement(in, level, element);
    const int64_t image = element.components.back().second;
    level.graphics.push_back(image);
    level.controls = true;
    const uint8_t kind = in.Byte() % 6;
    std::vector<int64_t> anything = level.selectables;
    anything.insert(anything.end(), level.graphics.begin(), level.graphics.end());
    anything.insert(anything.end(), level.groups.begin(), level.groups.end());
    FieldWriter fields;
    const char* className = "Selectable";
    if (kind == 5)
    {
        className = "ScrollRect";
        fields.PPtr(0, level.Link(in.Byte(), level.rects));
        fields.Bool(in.Flag());
        fields.Align();
        fields.Bool(in.Flag());
        fields.Align();
        fields.Int32(in.SmallInt());
        fields.Float(in.Number());
        fields.Bool(in.Flag());
        fields.Align();
        fields.Float(in.Number());
        fields.Float(in.Number());
        fields.PPtr(0, level.Link(in.Byte(), level.scrollbars));
        fields.PPtr(0, level.Link(in.Byte(), level.scrollbars));
        EventFields(in, level, anything, fields);
    }
    else
    {
        if (kind == 2 && in.Flag())
        {
            const bool allowSwitchOff = in.Flag();
            const int64_t group = level.AddBehaviour(element, "ToggleGroup", in.Flag(), [&](FieldWriter& f) {
                f.Bool(allowSwitchOff);
                f.Align();
            });
            level.groups.push_back(group);
        }
        SelectableFields(in, level, image, fields);
        switch (kind)
        {
        case 1:
            className = "Button";
            EventFields(in, level, anything, fields);
            break;
        case 2:
            className = "Toggle";
            fields.Int32(in.SmallInt());
            fields.PPtr(0, level.Link(in.Byte(), level.graphics));
            fields.PPtr(0, level.Link(in.Byte(), level.groups));
            EventFields(in, level, anything, fields);
            fields.Bool(in.Flag());
            fields.Align();
            break;
        case 3:
            className = "Slider";
            fields.PPtr(0, level.Link(in.Byte(), level.rects));
            fields.PPtr(0, level.Link(in.Byte(), level.rects));
            fields.Int32(in.SmallInt());
            fields.Float(in.Number());
            fields.Float(in.Number());
            fields.Bool(in.Flag());
            fields.Align();
            fields.Float(in.Number());
            EventFields(in, level, anything, fields);
            break;
        case 4:
            className = "Scrollbar";
            fields.PPtr(0, level.Link(in.Byte(), level.rects));
            fields.Int32(in.SmallInt());
            fields.Float(in.Number());
            fields.Float(in.Number());
            fields.Int32(in.SmallInt());
            EventFields(in, level, anything, fields);
            break;
        default: break;
        }
    }
    const int64_t control = level.AddBehaviour(element, className, (in.Byte() & 3) != 0,
                       [&](FieldWriter& f) { f.Raw(fields.Bytes().data(), fields.Bytes().size()); });
    if (kind != 5)
        level.selectables.push_back(control);
    if (kind == 4)
        level.scrollbars.push_back(control);
    level.rects.push_back(element.rect);
    element.doomed = in.Flag();
    level.gesture.delta[0] = in.Number();
    level.gesture.delta[1] = in.Number();
    level.gesture.scroll[0] = in.Number();
    level.gesture.scroll[1] = in.Number();
    level.gesture.moveDir = in.Byte() % 5;
    level.gesture.firstSelected = level.Link(in.Byte(), level.selectables);
    level.gesture.dragThreshold = in.SmallInt();
}

using FamilyWriter = void (*)(Bytes&, Level&, Level::Element&);
const FamilyWriter kFamilies[] = {&ImageElement, &RawImageElement, &MaskElement, &EffectElement, &ControlElement};
constexpr size_t kFamilyCount = sizeof(kFamilies) / sizeof(kFamilies[0]);

void WriteRect(Level& level, const Level::Element& e, int64_t parentRect, const std::vector<int64_t>& childRects)
{
    FieldWriter r;
    r.PPtr(0, static_cast<int32_t>(e.gameObject));
    for (float v : e.rotation)
        r.Float(v);
    r.Float(0);
    r.Float(0);
    r.Float(0);
    r.Float(1);
    r.Float(1);
    r.Float(1);
    r.Int32(static_cast<int32_t>(childRects.size()));
    for (int64_t child : childRects)
        r.PPtr(0, static_cast<int32_t>(child));
    r.PPtr(0, static_cast<int32_t>(parentRect));
    for (float v : e.anchors)
        r.Float(v);
    for (float v : e.anchoredPosition)
        r.Float(v);
    for (float v : e.sizeDelta)
        r.Float(v);
    for (float v : e.pivot)
        r.Float(v);
    level.Add(e.rect, kClassRectTransform, r);
}

void WriteGameObject(Level& level, const Level::Element& e, const char* name)
{
    FieldWriter g;
    g.Int32(static_cast<int32_t>(e.components.size()));
    for (const auto& [classID, pathID] : e.components)
    {
        g.Int32(classID);
        g.PPtr(0, static_cast<int32_t>(pathID));
    }
    g.UInt32(5);
    g.String(name);
    g.UInt16(0);
    g.Bool(e.active);
    level.Add(e.gameObject, kClassGameObject, g);
}

// What the run does with a level of controls: the pointer's gesture.
struct ControlsRun
{
    bool controls = false;
    Level::Gesture gesture;
};

// The level file of the input; the pointer position comes back through `pointer`.
std::vector<uint8_t> BuildLevel(Bytes& in, float pointer[2], ControlsRun& run)
{
    Level level;
    // The canvas: an overlay canvas filling the screen, with a graphic raycaster.
    Level::Element root;
    root.gameObject = level.Reserve();
    root.rect = level.Reserve();
    root.sizeDelta[0] = kScreenWidth;
    root.sizeDelta[1] = kScreenHeight;
    root.components.emplace_back(kClassRectTransform, root.rect);
    const int64_t canvas = level.Reserve();
    root.components.emplace_back(::Canvas::kClassID, canvas);
    {
        FieldWriter c;
        c.PPtr(0, static_cast<int32_t>(root.gameObject));
        c.UInt8(1);
        c.Align();
        c.Int32(0);
        c.PPtr(0, 0);
        c.Float(100);
        c.Bool(false);
        c.Bool(true);
        c.Bool(false);
        c.Bool(false);
        c.Align();
        c.UInt32(0);
        c.Int16(0);
        level.Add(canvas, ::Canvas::kClassID, c);
    }
    const uint8_t raycasterByte = in.Byte();
    pointer[0] = in.Number();
    pointer[1] = in.Number();
    level.AddBehaviour(root, "GraphicRaycaster", true, [&](FieldWriter& f) {
        f.Bool((raycasterByte & 1) != 0);
        f.Align();
        f.Int32((raycasterByte >> 1) % 5);
        f.Int32(-1);
    });

    std::vector<Level::Element>& elements = level.elements;
    while (!in.Empty() && static_cast<int>(elements.size()) < kMaxElements)
    {
        const uint8_t family = in.Byte();
        Level::Element e;
        const int parent = static_cast<int>(in.Byte() % (elements.size() + 1)) - 1;
        e.parent = parent;
        e.gameObject = level.Reserve();
        e.rect = level.Reserve();
        e.components.emplace_back(kClassRectTransform, e.rect);
        const int64_t renderer = level.Reserve();
        e.components.emplace_back(::CanvasRenderer::kClassID, renderer);
        FieldWriter cr;
        cr.PPtr(0, static_cast<int32_t>(e.gameObject));
        level.Add(renderer, ::CanvasRenderer::kClassID, cr);
        const uint8_t shape = in.Byte();
        if (shape & 1)
            for (float& v : e.anchors)
                v = in.Number();
        if (shape & 2)
            for (float& v : e.anchoredPosition)
                v = in.Number();
        if (shape & 4)
            for (float& v : e.sizeDelta)
                v = in.Number();
        if (shape & 8)
            for (float& v : e.pivot)
                v = in.Number();
        if (shape & 16)
            for (float& v : e.rotation)
                v = in.Number();
        e.active = (shape & 32) == 0;
        kFamilies[family % kFamilyCount](in, level, e);
        elements.push_back(e);
        if (parent >= 0)
            elements[static_cast<size_t>(parent)].children.push_back(static_cast<int>(elements.size()) - 1);
    }

    // Controls hear the shell's touches through an event system on the canvas.
    if (level.controls)
    {
        const Level::Gesture& g = level.gesture;
        level.AddBehaviour(root, "EventSystem", true, [&](FieldWriter& f) {
            f.PPtr(0, g.firstSelected);
            f.Bool(true);
            f.Align();
            f.Int32(g.dragThreshold);
        });
        level.AddBehaviour(root, "TouchInputModule", true, [&](FieldWriter& f) {
            f.Bool(true);
            f.Align();
        });
        run.controls = true;
        run.gesture = g;
    }

    std::vector<int64_t> rootChildren;
    for (const Level::Element& e : elements)
        if (e.parent < 0)
            rootChildren.push_back(e.rect);
    WriteGameObject(level, root, "Canvas");
    WriteRect(level, root, 0, rootChildren);
    for (const Level::Element& e : elements)
    {
        std::vector<int64_t> children;
        for (int child : e.children)
            children.push_back(elements[static_cast<size_t>(child)].rect);
        WriteGameObject(level, e, e.doomed ? "doomed" : "element");
        WriteRect(level, e, e.parent < 0 ? root.rect : elements[static_cast<size_t>(e.parent)].rect, children);
    }
    return level.Writer().Write();
}

class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// The shader text of a row of the built-in resource file, unescaped.
std::string BuiltinShaderText(const std::string& rowName)
{
    std::ifstream file(VANTA_CONTENT_SOURCE_DIR "/builtin/default_resources.txt", std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    const std::string text = all.str();
    const size_t row = text.find("string m_Name \"" + rowName + "\"");
    if (row == std::string::npos)
        return {};
    const std::string key = "string m_Script \"";
    size_t at = text.find(key, row) + key.size();
    std::string out;
    for (; at < text.size() && text[at] != '"'; ++at)
    {
        if (text[at] == '\\' && at + 1 < text.size())
        {
            const char next = text[++at];
            out += next == 'n' ? '\n' : next;
        }
        else
            out += text[at];
    }
    return out;
}

// The canvas's default material: "UI/Default" over stand-in programs, so that batches
// set their passes (stencil copies among them) on the recording device.
Vanta::Material* MakeDefaultMaterial()
{
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const std::string text = BuiltinShaderText("UI-Default.shader");
    if (text.empty() || !shader->SetScriptText(text, false))
    {
        std::fprintf(stderr, "ui_components: no UI/Default shader\n");
        std::abort();
    }
    auto* material =
        static_cast<Vanta::Material*>(Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    material->Reset();
    material->SetShader(shader);
    material->SetName("Default UI Material");
    // Kept through the level loads' unloading of unused assets.
    shader->SetHideFlags(kHideAndDontSave);
    material->SetHideFlags(kHideAndDontSave);
    return material;
}

struct World
{
    player_test::PlayerFixture* player = nullptr;
    Vanta::Material* material = nullptr;
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<VantaView> view;
};

World& TheWorld()
{
    static World* s_World = [] {
        auto* world = new World();
        Thread::SetCurrentThreadAsMainThread();
        InstallScriptingHooks();
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterAssetClasses);
        AddClassRegistration(&RegisterCanvasUIClasses);
        InstallRenderServices();
        auto* device = new gfx_test::RecordingGfxDevice();
        static int combinersObject;
        device->combinersAnswer.object = &combinersObject;
        static_cast<gfx_test::RecordingDynamicVBO&>(device->GetDynamicVBO()).keepDrawn = false;
        SetCurrentGfxDevice(device);
        GetGraphicsCaps().shaderLevel = 30;
        GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
            return new StandInProgram();
        };
        InitScriptingRuntime();
        // The shell's screen (320 × 480 points at scale 1) answers the script API's Screen.
        plat::DeviceProfile profile = plat::CurrentProfile();
        profile.mainScreen = {kScreenWidth, kScreenHeight, 1.0f, 1.0f};
        profile.orientation = 1;
        plat::SetCurrentProfile(profile);
        plat::Screen::Reset();
        world->window = std::make_unique<plat::Window>(&plat::Screen::Main());
        world->view = std::make_unique<VantaView>(plat::Size{kScreenWidth, kScreenHeight}, 1.0f);
        world->window->AddSubview(world->view.get());
        world->window->MakeKeyAndVisible();
        world->player = new player_test::PlayerFixture();
        // The fixture starts with an empty loop: the render step and the canvas hooks go in again.
        InstallRenderServices();
        CanvasRegistry::Create();
        vanta::fuzz::SilenceConsole(); // damaged-field messages are expected
        SetShellSystemResolution(kScreenWidth, kScreenHeight, 1);
        RegisterShellDisplayAndTouchBindings();
        if (!GetScreenManagerPtr())
            SetScreenManager(std::make_unique<ScreenManager>());
        GetScreenManager().SetScreenSize(kScreenWidth, kScreenHeight);
        SetCameraWindowRect(Rectf(0, 0, kScreenWidth, kScreenHeight));
        InitBuiltinTextures();
        vanta::fuzz::InstallManagers();
        if (RiziManager* scripts = GetRiziManagerPtr())
        {
            scripts->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll"});
            scripts->PostLoad(0);
        }
        world->material = MakeDefaultMaterial();
        return world;
    }();
    // Graphics without a material of their own draw with it.
    VE::UI::Graphic::S().s_DefaultUI = Ref<VE::Material>::FromRaw(GetScriptingWrapper(s_World->material));
    return *s_World;
}

// The level's graphic raycasters cast the pointer (each raycast walks the graphics'
// hit filters, the images' alpha test among them).
void CastPointer(const float pointer[2])
{
    std::vector<Object*> behaviours;
    Object::FindObjectsOfClass(RiziBehaviour::kClassID, &behaviours, 0);
    for (Object* object : behaviours)
    {
        ScriptingObject* instance = static_cast<RiziBehaviour*>(object)->GetInstance();
        if (!instance)
            continue;
        Ref<VE::UI::GraphicRaycaster> raycaster = Ref<System::Object>::FromRaw(instance).As<VE::UI::GraphicRaycaster>();
        if (!raycaster || !raycaster->get_isActiveAndEnabled())
            continue;
        Ref<VE::EventSystems::PointerEventData> data = objrt::New<VE::EventSystems::PointerEventData>(nullptr);
        data->set_position(VE::Vector2{pointer[0], pointer[1]});
        auto results = objrt::New<VE::EventSystems::BaseRaycaster::ResultList>();
        raycaster->Raycast(data, results);
    }
}
// A finite value in [low, high] (the middle for NaN).
float Clamped(float value, float low, float high)
{
    if (!(value == value))
        return 0.5f * (low + high);
    return value < low ? low : value > high ? high : value;
}

// The controls' run: the doomed controls destroyed, a finger down at the pointer,
// dragged by the gesture's delta over two frames and lifted, then the navigation,
// submit, scroll and selection events sent to every live selectable, and two more
// frames for fades, the submit flash and the scroll views' movement.
void RunControls(World& world, const ControlsRun& run, const float pointer[2])
{
    // A loaded level's objects keep no file identity: the doomed controls are found by
    // their game objects' name.
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfClass(kClassGameObject, &gameObjects, 0);
    std::vector<Object*> doomed;
    for (Object* object : gameObjects)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        if (std::strcmp(gameObject->GetName(), "doomed") != 0)
            continue;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentAtIndex(i);
            if (!component || component->GetStoredClassID() != RiziBehaviour::kClassID)
                continue;
            Ref<System::Object> instance =
                Ref<System::Object>::FromRaw(static_cast<RiziBehaviour*>(component)->GetInstance());
            if (instance.As<VE::UI::Selectable>() || instance.As<VE::UI::ScrollRect>())
                doomed.push_back(component);
        }
    }
    for (Object* control : doomed)
        DestroyObjectImmediate(control);

    // The shell reports touches in the view's points, inside it.
    const float x = Clamped(pointer[0], 0, kScreenWidth), y = Clamped(kScreenHeight - pointer[1], 0, kScreenHeight);
    const float dx = Clamped(run.gesture.delta[0], -kScreenWidth, kScreenWidth);
    const float dy = Clamped(-run.gesture.delta[1], -kScreenHeight, kScreenHeight);
    plat::TouchInjector& touch = plat::TouchInjector::Get();
    auto frame = [&] {
        ProcessInputForFrame();
        world.player->Frame();
    };
    touch.Down(0, plat::Point{x, y});
    frame();
    touch.Move(0, plat::Point{Clamped(x + dx / 2, 0, kScreenWidth), Clamped(y + dy / 2, 0, kScreenHeight)});
    frame();
    const plat::Point end{Clamped(x + dx, 0, kScreenWidth), Clamped(y + dy, 0, kScreenHeight)};
    touch.Move(0, end);
    frame();
    touch.Up(0, end);
    frame();
    touch.Reset();

    namespace ES = VE::EventSystems;
    Ref<ES::EventSystem> system = ES::EventSystem::get_current();
    std::vector<Ref<VE::UI::Selectable>> live;
    Ref<VE::UI::Selectable::SelectableList> list = VE::UI::Selectable::S().s_List;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        live.push_back(list->get_Item(i));
    for (const Ref<VE::UI::Selectable>& selectable : live)
    {
        if (!selectable || !VE::Object::ObjrtIsAlive(selectable.Raw()))
            continue;
        Ref<VE::GameObject> target = selectable->get_gameObject();
        Ref<ES::AxisEventData> move = objrt::New<ES::AxisEventData>(system);
        move->set_moveDir(static_cast<ES::MoveDirection>(run.gesture.moveDir));
        ES::ExecuteEvents::Execute(target, move, ES::ExecuteEvents::get_moveHandler());
        Ref<ES::BaseEventData> base = objrt::New<ES::BaseEventData>(system);
        ES::ExecuteEvents::Execute(target, base, ES::ExecuteEvents::get_submitHandler());
        Ref<ES::PointerEventData> scroll = objrt::New<ES::PointerEventData>(system);
        scroll->set_scrollDelta(VE::Vector2{run.gesture.scroll[0], run.gesture.scroll[1]});
        ES::ExecuteEvents::ExecuteHierarchy(target, scroll, ES::ExecuteEvents::get_scrollHandler());
        ES::ExecuteEvents::Execute(target, base, ES::ExecuteEvents::get_selectHandler());
        ES::ExecuteEvents::Execute(target, base, ES::ExecuteEvents::get_deselectHandler());
    }
    frame();
    frame();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    static std::set<InstanceID> s_Baseline = vanta::fuzz::LiveObjectIDsBesideLevelManagers();

    Bytes in(data, size);
    float pointer[2];
    ControlsRun controls;
    const std::vector<uint8_t> file = BuildLevel(in, pointer, controls);
    vanta::fuzz::ExactBlocks blocks(file.data(), file.size());

    PersistentManager& manager = GetPersistentManager();
    if (manager.AddStreamFromMemory(kStreamName, blocks.Data(), 0, file.size()))
    {
        GetLoadedLevelState().Reset(1);
        LoadLevelBlocking(kStreamName, 1);
        for (int frame = 0; frame < 2; ++frame)
            world.player->Frame();
        if (controls.controls)
            RunControls(world, controls, pointer);
        CastPointer(pointer);
    }

    auto& device = static_cast<gfx_test::RecordingGfxDevice&>(CurrentGfxDevice());
    device.calls.clear();
    device.GetFrameStats().ResetCounters();
    vanta::fuzz::DestroyObjectsNotIn(s_Baseline);
    // The controls' colour fades and flashes ran as coroutines whose script handles
    // hold native records until their finalisers run.
    if (controls.controls)
        for (int pass = 0; pass < 2; ++pass)
        {
            objrt::gc::Collect();
            RunScriptFinalizers();
        }
    manager.UnloadStream(kStreamName);
    manager.RemoveInstanceIDsOfPath(kStreamName);
    vanta::fuzz::InstallManagers();
    SetManagerInSlot(kInputManagerSlot, world.player->input);
    SetManagerInSlot(kTimeManagerSlot, world.player->time);
    SetManagerInSlot(kDelayedCallManagerSlot, world.player->delayedCalls);
    // The shared stencil materials go with the last graphic that held them.
    if (VE::UI::StencilMaterial::S().m_List->get_Count() != 0)
    {
        std::fprintf(stderr, "ui_components: stencil materials outlived their graphics\n");
        std::abort();
    }
    if (vanta::fuzz::LiveObjectIDsBesideLevelManagers() != s_Baseline)
    {
        std::fprintf(stderr, "ui_components: objects outlived their level\n");
        std::abort();
    }
    return 0;
}

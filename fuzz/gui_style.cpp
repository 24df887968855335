// A GUI style and a content from damaged or hostile values, measured and drawn on the
// recording device with the built-in clip shaders and font: any offsets, fixed sizes,
// alignments, image positions, content offsets, font sizes (NaN and infinities
// included), references to textures, fonts, other objects and ids that name nothing,
// and text that is not valid UTF-8, through every measure, the style's drawing, the
// label, the button and the toggle over one event.
//
// Input, in the style record's stored order: name length byte and bytes; eight looks,
// each a reference pick byte and four colour floats; border, margin, padding and
// overflow, four int32 each; a font pick byte; font size, font style, alignment
// (int32 each); word wrap and rich text (bytes); text clipping and image position
// (int32); content offset x and y, fixed width and height (floats); stretch bytes. Then
// the content: text length (uint16) and UTF-8 bytes, an image pick byte; the event:
// type, key byte, mouse x and y (floats), flag bits; a rectangle (four floats) and a
// width (float). Missing bytes read as zero.
#include "fuzz/support/BuiltinResources.h"
#include "fuzz/support/ByteInput.h"
#include "fuzz/support/Silence.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/serialize/PersistentManager.h"
#include "tools/serialized/SerializedFileWriter.h"
#include "runtime/core/files/Log.h"
#include "runtime/imgui/GUIClip.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextTestSupport.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
struct World
{
    text_test::TextScene* scene = nullptr;
    int combiners = 0;
    InstanceID picks[6] = {};
};

World& TheWorld()
{
    static World* s_World = [] {
        auto* world = new World();
        world->scene = new text_test::TextScene();
        world->scene->device.SetRendererForTests(kGfxRendererAny);
        world->scene->device.combinersAnswer.object = &world->combiners;
        world->scene->device.keepSubDataBytes = false;
        vanta::fuzz::SilenceConsole();
        const std::string folder = text_test::MakeTempFolder("fuzz-gui-style");
        vanta::fuzz::InstallBuiltinResourcesAt(folder + "/vanta default resources");
        InitGUIDispatcher();
        Texture2D* small = world->scene->Make<Texture2D>();
        small->InitTexture(4, 4, 4, 0, 1);
        Texture2D* wide = world->scene->Make<Texture2D>();
        wide->InitTexture(64, 2, 4, 0, 1);
        Font* font = world->scene->MakeStaticFont();
        Font* dynamic = world->scene->MakeDynamicFont(13);
        // None, two textures, two fonts, an object of another class, and an id of nothing.
        world->picks[0] = 0;
        world->picks[1] = small->GetInstanceID();
        world->picks[2] = wide->GetInstanceID();
        world->picks[3] = font->GetInstanceID();
        world->picks[4] = dynamic->GetInstanceID();
        world->picks[5] = 987654321;
        return world;
    }();
    return *s_World;
}

using Input = vanta::fuzz::ByteInput;

InstanceID Pick(World& world, Input& in)
{
    return world.picks[in.Get<uint8_t>() % 6];
}

RectOffset ReadOffset(Input& in)
{
    RectOffset r;
    r.m_Left = in.Get<int32_t>();
    r.m_Right = in.Get<int32_t>();
    r.m_Top = in.Get<int32_t>();
    r.m_Bottom = in.Get<int32_t>();
    return r;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    Input in(data, size);
    GUIStyle style;
    style.m_Name = in.Bytes(in.Get<uint8_t>());
    for (int i = 0; i < 8; ++i)
    {
        GUIStyleState& look = *style.GetStyleState(i);
        look.m_Background.instanceID = Pick(world, in);
        look.m_TextColor = {in.Get<float>(), in.Get<float>(), in.Get<float>(), in.Get<float>()};
    }
    for (int i = 0; i < 4; ++i)
        *style.GetRectOffset(i) = ReadOffset(in);
    style.m_Font.instanceID = Pick(world, in);
    style.m_FontSize = in.Get<int32_t>();
    style.m_FontStyle = in.Get<int32_t>();
    style.m_Alignment = in.Get<int32_t>();
    style.m_WordWrap = in.Get<uint8_t>() & 1;
    style.m_RichText = in.Get<uint8_t>() & 1;
    style.m_TextClipping = in.Get<int32_t>();
    style.m_ImagePosition = in.Get<int32_t>();
    style.m_ContentOffset = Vector2f(in.Get<float>(), in.Get<float>());
    style.m_FixedWidth = in.Get<float>();
    style.m_FixedHeight = in.Get<float>();
    style.m_StretchWidth = in.Get<uint8_t>() & 1;
    style.m_StretchHeight = in.Get<uint8_t>() & 1;

    GUIContent content;
    content.m_Text = UTF16String(in.Bytes(in.Get<uint16_t>()));
    content.m_Image = Pick(world, in);

    IMGUIState& state = GetIMGUIState();
    InputEvent& event = state.CurrentEvent();
    event = InputEvent();
    event.type = in.Get<uint8_t>() % 17;
    event.character = event.keyCode = in.Get<uint8_t>();
    event.mousePositionX = in.Get<float>();
    event.mousePositionY = in.Get<float>();
    const uint8_t flags = in.Get<uint8_t>();
    state.enabled = flags & 1;
    state.keyboardControl = (flags & 2) ? 1 : 0;
    state.global->hotControl = (flags & 4) ? 1 : 0;
    const Rectf rect(in.Get<float>(), in.Get<float>(), in.Get<float>(), in.Get<float>());
    const float width = in.Get<float>();

    GUIIDList list;
    state.clip.BeginOnGUI(event);
    state.BeginOnGUI(list);
    state.clip.Push(event, Rectf(0, 0, 320, 240), Vector2f(0, 0), Vector2f(0, 0), false);

    style.CalcSize(state, content);
    style.CalcHeight(state, content, width);
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(content, minWidth, maxWidth);
    style.GetLineHeight();
    style.GetCursorPixelPosition(state, rect, content, static_cast<int>(flags) - 8);
    style.Draw(state, rect, content, flags & 8, flags & 16, flags & 32, flags & 64);
    GUI::DoLabel(state, rect, content, style);
    GUI::DoButton(state, rect, content, style);
    GUI::DoToggle(state, rect, 1, flags & 128, content, style);

    state.clip.Pop(event);
    state.EndOnGUI();
    state.clip.EndOnGUI(event);
    state.global->hotControl = 0;
    TextGeneratorCache::FlushAll();
    // The recording device's logs would grow with every input.
    gfx_test::RecordingGfxDevice& device = world.scene->device;
    device.calls.clear();
    device.setTextureCalls.clear();
    device.transformCalls.clear();
    device.subDataUploads.clear();
    static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()).drawn.clear();
    return 0;
}

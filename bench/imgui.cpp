// One Repaint of 100 labels and 100 buttons drawn through their GUI styles on the
// recording device (state choice, snapping, content layout from the text generator
// cache, clip matrices, the background and text materials) beside the same
// DrawGUITexture and CachedTextLayout::Draw calls made directly with their rectangles,
// layouts and materials worked out beforehand. And one Layout and one Repaint of 100
// buttons through the script GUI (VantaEngine.GUI.Button with a script content and
// style) beside the native DoButton on the same rectangles, contents and style. And one
// Layout and one Repaint of 100 VantaEngine.GUILayout buttons in a vertical group
// (GUILayout.Button's work with the script button style: recording, solving,
// replaying) beside a plain loop that measures the same contents
// with the style's CalcSize, stacks their rectangles by hand and runs GUI.Button in them.
#include "api/GUI.h"
#include "api/GUILayout.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIStyle.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/imgui/GUIClip.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/render/GUITexture.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kControls = 200;

text_test::TextScene* g_Scene = nullptr;
GUIStyle g_Label, g_Button;
std::vector<GUIContent> g_Contents;
std::vector<Rectf> g_Rects;

struct DirectDraw
{
    Rectf background;
    Texture* texture;
    CachedTextLayout* layout;
    Vector2f offset;
};
std::vector<DirectDraw> g_Direct;

Rectf RectOf(int i)
{
    return Rectf(float(i % 4) * 80.0f, float(i / 4) * 6.0f, 76.0f, 20.0f);
}

void RepaintEvent()
{
    IMGUIState& state = GetIMGUIState();
    InputEvent& event = state.CurrentEvent();
    event = InputEvent();
    event.type = InputEvent::kRepaint;
    event.mousePositionX = event.mousePositionY = -100;
}

// The recording device keeps every call it gets; each pass starts from empty logs, so
// that no row pays for logs grown by all the passes before it (their reallocations
// and fresh pages), only for recording its own calls.
void ForgetRecordedCalls()
{
    g_Scene->device.calls.clear();
    g_Scene->device.setTextureCalls.clear();
    g_Scene->device.transformCalls.clear();
    g_Scene->device.bufferLog.clear();
}

void BM_StyleDraw(benchmark::State& state)
{
    IMGUIState& gui = GetIMGUIState();
    GUIIDList list;
    for (auto _ : state)
    {
        ForgetRecordedCalls();
        RepaintEvent();
        gui.clip.BeginOnGUI(gui.CurrentEvent());
        gui.BeginOnGUI(list);
        for (int i = 0; i < kControls; ++i)
            if (i % 2)
                GUI::DoButton(gui, g_Rects[size_t(i)], g_Contents[size_t(i)], g_Button);
            else
                GUI::DoLabel(gui, g_Rects[size_t(i)], g_Contents[size_t(i)], g_Label);
        gui.EndOnGUI();
        gui.clip.EndOnGUI(gui.CurrentEvent());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}

void BM_DirectDraw(benchmark::State& state)
{
    GfxDevice& device = CurrentGfxDevice();
    Vanta::Material* background = GetGUIStyleBackgroundMaterial();
    Vanta::Material* text = GetGUIStyleTextMaterial();
    for (auto _ : state)
    {
        ForgetRecordedCalls();
        for (const DirectDraw& d : g_Direct)
        {
            if (d.texture)
                DrawGUITexture(d.background, d.texture, Rectf(0, 0, 1, 1), 2, 2, 2, 2, ColorRGBA32(255, 255, 255, 255),
                               background);
            Matrix4x4f view;
            view.SetTranslate(Vector3f(d.offset.x, d.offset.y, 0));
            device.SetViewMatrix(view.GetPtr());
            for (int pass = 0; pass < text->GetPassCount(); ++pass)
                if (const VertexChannelMap* channels = text->SetPass(pass, 0))
                    d.layout->Draw(*channels);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}

// ---- the script GUI's buttons ----

constexpr int kButtons = 100;
objrt::Ref<VantaEngine::GUIStyle> g_ScriptButton;
objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::GUIContent>>> g_ScriptContents;

void Pass(int type, const std::function<void()>& controls)
{
    IMGUIState& gui = GetIMGUIState();
    static GUIIDList s_List;
    InputEvent& event = gui.CurrentEvent();
    event = InputEvent();
    event.type = type;
    event.mousePositionX = event.mousePositionY = -100;
    gui.clip.BeginOnGUI(event);
    gui.BeginOnGUI(s_List);
    controls();
    gui.EndOnGUI();
    gui.clip.EndOnGUI(gui.CurrentEvent());
}

void BM_ScriptButtons(benchmark::State& state)
{
    auto buttons = []
    {
        for (int i = 0; i < kButtons; ++i)
        {
            const Rectf& r = g_Rects[size_t(i)];
            VantaEngine::GUI::Button(VantaEngine::Rect(r.x, r.y, r.width, r.height), (*g_ScriptContents)[i],
                                     g_ScriptButton);
        }
    };
    for (auto _ : state)
    {
        ForgetRecordedCalls();
        Pass(InputEvent::kLayout, buttons);
        Pass(InputEvent::kRepaint, buttons);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kButtons * 2);
}

void BM_NativeButtons(benchmark::State& state)
{
    auto buttons = []
    {
        IMGUIState& gui = GetIMGUIState();
        for (int i = 0; i < kButtons; ++i)
            GUI::DoButton(gui, g_Rects[size_t(i)], g_Contents[size_t(i)], g_Button);
    };
    for (auto _ : state)
    {
        ForgetRecordedCalls();
        Pass(InputEvent::kLayout, buttons);
        Pass(InputEvent::kRepaint, buttons);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kButtons * 2);
}

// ---- automatic layout ----

// An owner's pass as the GUI framing runs it: its layout cache selected and begun, the
// controls, and on Layout the solving.
void LayoutPass(int type, const std::function<void()>& controls)
{
    Pass(type,
         [&]
         {
             VantaEngine::GUILayoutUtility::SelectIDList(1, false);
             VantaEngine::GUILayoutUtility::Begin(1);
             controls();
             if (type == InputEvent::kLayout)
                 VantaEngine::GUILayoutUtility::Layout();
         });
}

void BM_LayoutButtons(benchmark::State& state)
{
    auto buttons = []
    {
        VantaEngine::GUILayout::BeginVertical(nullptr);
        for (int i = 0; i < kButtons; ++i)
            VantaEngine::GUILayout::DoButton((*g_ScriptContents)[i], g_ScriptButton, nullptr);
        VantaEngine::GUILayout::EndVertical();
    };
    for (auto _ : state)
    {
        ForgetRecordedCalls();
        LayoutPass(InputEvent::kLayout, buttons);
        LayoutPass(InputEvent::kRepaint, buttons);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kButtons * 2);
}

void BM_HandStackedButtons(benchmark::State& state)
{
    static std::vector<VantaEngine::Rect> s_Rects(kButtons);
    // The column the vertical group makes: every button as wide as the widest, each
    // below the last with the collapsed margin between them.
    auto measure = []
    {
        objrt::Ref<VantaEngine::RectOffset> margin = g_ScriptButton->get_margin();
        const float gap = float(std::max(margin->get_top(), margin->get_bottom()));
        float y = 0, width = 0;
        for (int i = 0; i < kButtons; ++i)
        {
            const VantaEngine::Vector2 size = g_ScriptButton->CalcSize((*g_ScriptContents)[i]);
            s_Rects[size_t(i)] = VantaEngine::Rect(0, y, size.x, size.y);
            width = std::max(width, size.x);
            y += size.y + gap;
        }
        for (VantaEngine::Rect& r : s_Rects)
            r.m_Width = width;
    };
    auto buttons = []
    {
        for (int i = 0; i < kButtons; ++i)
            VantaEngine::GUI::Button(s_Rects[size_t(i)], (*g_ScriptContents)[i], g_ScriptButton);
    };
    for (auto _ : state)
    {
        ForgetRecordedCalls();
        Pass(InputEvent::kLayout,
             [&]
             {
                 measure();
                 buttons();
             });
        Pass(InputEvent::kRepaint, buttons);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kButtons * 2);
}

void InstallBuiltinResources(const std::string& path)
{
    std::ifstream source(VANTA_CONTENT_SOURCE_DIR "/builtin/default_resources.txt");
    std::stringstream contents;
    contents << source.rdbuf();
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(contents.str(), writer, error) || !writer.WriteToFile(path))
        std::abort();
    GetPersistentManager().SetPathRemap("library/vanta default resources", path);
    InitializeBuiltinResources();
}
} // namespace

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    static text_test::TextScene scene;
    g_Scene = &scene;
    static int combiners = 0;
    scene.device.SetRendererForTests(kGfxRendererAny);
    scene.device.combinersAnswer.object = &combiners;
    static_cast<gfx_test::RecordingDynamicVBO&>(scene.device.GetDynamicVBO()).keepDrawn = false;
    InstallBuiltinResources(text_test::MakeTempFolder("bench-imgui") + "/vanta default resources");
    InitGUIDispatcher();

    Texture2D* background = scene.Make<Texture2D>();
    background->InitTexture(8, 8, 4, 0, 1);
    Font* font = scene.MakeStaticFont();
    g_Label.m_Font.instanceID = g_Button.m_Font.instanceID = font->GetInstanceID();
    g_Label.m_Padding = g_Button.m_Padding = {2, 2, 2, 2};
    g_Button.m_Normal.m_Background.instanceID = background->GetInstanceID();
    g_Button.m_Border = {2, 2, 2, 2};
    g_Button.m_Alignment = 4;
    for (int i = 0; i < kControls; ++i)
    {
        GUIContent content;
        content.m_Text = UTF16String("Item " + std::to_string(i));
        g_Contents.push_back(content);
        g_Rects.push_back(RectOf(i));
    }
    // The direct calls: what the styles draw, found once.
    IMGUIState& gui = GetIMGUIState();
    RepaintEvent();
    gui.clip.BeginOnGUI(gui.CurrentEvent());
    for (int i = 0; i < kControls; ++i)
    {
        const GUIStyle& style = i % 2 ? g_Button : g_Label;
        const Rectf& r = g_Rects[size_t(i)];
        CachedTextLayout* layout = style.GetGenerator(r, g_Contents[size_t(i)], ColorRGBA32(0, 0, 0, 255));
        const Rectf inner = style.m_Padding.Remove(r);
        const GUIContentRects rects = CalcContentRects(inner, 0, 0, layout->bounds.width, layout->bounds.height,
                                                       style.m_ImagePosition, style.m_Alignment, style.m_ContentOffset);
        g_Direct.push_back(DirectDraw{r, i % 2 ? static_cast<Texture*>(background) : nullptr, layout,
                                      layout->GetTextOffset(rects.textRect)});
    }
    gui.clip.EndOnGUI(gui.CurrentEvent());

    // The script button style holds the native button style; the contents the same texts.
    g_ScriptButton = objrt::New<VantaEngine::GUIStyle>();
    *static_cast<GUIStyle*>(g_ScriptButton->m_Ptr) = g_Button;
    g_ScriptContents = objrt::Array<objrt::Ref<VantaEngine::GUIContent>>::New(kButtons);
    for (int i = 0; i < kButtons; ++i)
        (*g_ScriptContents)[i] =
            objrt::New<VantaEngine::GUIContent>(System::String::NewUtf8("Item " + std::to_string(i)));

    // The script GUI's current event is the master event, whose native event the passes
    // fill. The screen that bounds an owner's layout is the shell's; here a fixed size.
    VantaEngine::Event::Internal_MakeMasterEventCurrent();
    RegisterInternalCall(
        "VantaEngine.Screen::get_width", +[]() -> int32_t { return 1024; });
    RegisterInternalCall(
        "VantaEngine.Screen::get_height", +[]() -> int32_t { return 768; });

    benchmark::RegisterBenchmark("StyleDraw/200", &BM_StyleDraw);
    benchmark::RegisterBenchmark("GUIControls/ScriptButtons/100", &BM_ScriptButtons);
    benchmark::RegisterBenchmark("GUIControls/NativeButtons/100", &BM_NativeButtons);
    benchmark::RegisterBenchmark("DirectDraw/200", &BM_DirectDraw);
    benchmark::RegisterBenchmark("GUILayout/Buttons/100", &BM_LayoutButtons);
    benchmark::RegisterBenchmark("GUILayout/HandStacked/100", &BM_HandStackedButtons);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Throughput relative to the same texture and text draws made directly in the same run (higher is faster; "
        "target: StyleDraw >= 0.5x):",
        {
            {"StyleDraw/200", "DirectDraw/200"},
            {"GUIControls/ScriptButtons/100", "GUIControls/NativeButtons/100"},
            {"GUILayout/Buttons/100", "GUILayout/HandStacked/100"},
        });
}

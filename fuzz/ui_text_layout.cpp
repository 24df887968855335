// The UI library's texts, layout groups, fitters and canvas scaler driven by hostile
// bytes through the player loop: a canvas with a scaler of any mode, match and
// reference resolution (0 and NaN included) holds a layout group (horizontal, vertical
// or a grid with any cell size, spacing, corner and constraint count) whose children
// carry layout elements, texts in the built-in font (any size, alignment, overflow,
// best-fit range and line spacing, with markup from the bytes), content size fitters
// and aspect ratio fitters of any mode and ratio. Two frames rebuild the layout and the
// graphics; then the tree goes. Managed exceptions end a step as they would a script's;
// anything else (a crash, a sanitizer report, a native exception) is a finding.
//
// Input: a scaler block, a group block, a child count (at most 8), then per child a flag
// byte and its values; floats are read as 4 raw bytes, so NaN and infinities occur.
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/ui/CanvasScaler.h"
#include "api/ui/Fitters.h"
#include "api/ui/LayoutGroups.h"
#include "api/ui/Text.h"
#include "fuzz/support/CanvasWorld.h"
#include "fuzz/support/Silence.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/view.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextTestSupport.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/objects/Transform.h"
#include "runtime/ui/UIModule.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
namespace VE = VantaEngine;
namespace UI = VantaEngine::UI;
using objrt::Ref;

class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_At >= m_Size; }
    template <class T> T Get()
    {
        T value{};
        const size_t n = std::min(sizeof(T), m_Size - m_At);
        std::memcpy(&value, m_Data + m_At, n);
        m_At += n;
        return value;
    }
    std::string Text(size_t max)
    {
        const size_t n = std::min<size_t>(Get<uint8_t>() % (max + 1), m_Size - m_At);
        std::string text(reinterpret_cast<const char*>(m_Data + m_At), n);
        m_At += n;
        return text;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

using World = vanta::fuzz::CanvasWorld;
using vanta::fuzz::AddScript;
using vanta::fuzz::UIObject;

World& TheWorld()
{
    static World* s_World = vanta::fuzz::MakeCanvasWorld("fuzz-ui-text-layout");
    return *s_World;
}

void AddNative(::GameObject* gameObject, int classID)
{
    std::string error;
    AddComponentWithRequirements(*gameObject, classID, nullptr, &error);
}

// Runs one step; a managed exception ends it, as it would a script's.
template <class F> void Step(F&& step)
{
    try
    {
        step();
    }
    catch (const objrt::ManagedException&)
    {
    }
}

Ref<VE::Font> BuiltinFont()
{
    Object* font = GetBuiltinResourceStore().GetResource(::Font::kClassID, "Arial.ttf");
    return font ? Ref<VE::Font>::FromRaw(GetScriptingWrapper(font)) : nullptr;
}

// A string with markup pieces the generator reads, mixed with the bytes' own text.
Ref<System::String> MarkupText(Input& in)
{
    static const char* const kPieces[] = {"<b>", "</b>", "<i>", "</i>", "<size=", "<color=#ff0000>", "</color>",
                                          "</size>", "\n", " ", "<material=2>", "<quad size=9>", ">", "W"};
    std::string text;
    const int pieces = in.Get<uint8_t>() % 12;
    for (int i = 0; i < pieces && !in.AtEnd(); ++i)
    {
        const uint8_t pick = in.Get<uint8_t>();
        if (pick < 128)
            text += kPieces[pick % (sizeof(kPieces) / sizeof(kPieces[0]))];
        else
            text += in.Text(12);
    }
    return System::String::NewUtf8(text);
}
} // namespace

void FuzzUiTextAndLayout(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    Input in(data, size);
    ::GameObject* canvasObject = UIObject("Canvas", nullptr, 320.0f, 480.0f);
    AddNative(canvasObject, ::Canvas::kClassID);
    const InstanceID root = canvasObject->GetInstanceID();

    // The scaler.
    Step([&] {
        Ref<UI::CanvasScaler> scaler = AddScript<UI::CanvasScaler>(world, canvasObject);
        if (!scaler)
            return;
        scaler->set_uiScaleMode(static_cast<UI::CanvasScaler::ScaleMode>(in.Get<uint8_t>() % 4));
        scaler->set_screenMatchMode(static_cast<UI::CanvasScaler::ScreenMatchMode>(in.Get<uint8_t>() % 4));
        scaler->set_matchWidthOrHeight(in.Get<float>());
        scaler->set_referenceResolution(VE::Vector2{in.Get<float>(), in.Get<float>()});
        scaler->set_scaleFactor(in.Get<float>());
        scaler->set_physicalUnit(static_cast<UI::CanvasScaler::Unit>(in.Get<uint8_t>() % 6));
        scaler->set_fallbackScreenDPI(in.Get<float>());
        scaler->set_defaultSpriteDPI(in.Get<float>());
        scaler->Handle();
    });

    // The group.
    ::GameObject* groupObject = UIObject("Group", canvasObject, 300.0f, 400.0f);
    Step([&] {
        const uint8_t kind = in.Get<uint8_t>();
        Ref<UI::LayoutGroup> group;
        if (kind % 3 == 2)
        {
            Ref<UI::GridLayoutGroup> grid = AddScript<UI::GridLayoutGroup>(world, groupObject);
            if (!grid)
                return;
            grid->set_cellSize(VE::Vector2{in.Get<float>(), in.Get<float>()});
            grid->set_spacing(VE::Vector2{in.Get<float>(), in.Get<float>()});
            grid->set_startCorner(static_cast<UI::GridLayoutGroup::Corner>(in.Get<uint8_t>() % 5));
            grid->set_startAxis(static_cast<UI::GridLayoutGroup::Axis>(in.Get<uint8_t>() % 3));
            grid->set_constraint(static_cast<UI::GridLayoutGroup::Constraint>(in.Get<uint8_t>() % 4));
            grid->set_constraintCount(in.Get<int32_t>());
            group = grid;
        }
        else
        {
            Ref<UI::HorizontalOrVerticalLayoutGroup> row =
                kind % 3 == 0 ? Ref<UI::HorizontalOrVerticalLayoutGroup>(AddScript<UI::HorizontalLayoutGroup>(world, groupObject))
                              : Ref<UI::HorizontalOrVerticalLayoutGroup>(AddScript<UI::VerticalLayoutGroup>(world, groupObject));
            if (!row)
                return;
            row->set_spacing(in.Get<float>());
            const uint8_t flags = in.Get<uint8_t>();
            row->set_childForceExpandWidth(flags & 1);
            row->set_childForceExpandHeight(flags & 2);
            group = row;
        }
        group->set_padding(objrt::New<VE::RectOffset>(in.Get<int8_t>(), in.Get<int8_t>(), in.Get<int8_t>(),
                                                      in.Get<int8_t>()));
        group->set_childAlignment(static_cast<VE::TextAnchor>(in.Get<uint8_t>() % 10));
    });

    // The children.
    const int children = in.Get<uint8_t>() % 9;
    for (int i = 0; i < children && !in.AtEnd(); ++i)
    {
        const uint8_t flags = in.Get<uint8_t>();
        ::GameObject* child = UIObject("Child", groupObject, in.Get<float>(), in.Get<float>());
        if (flags & 1)
            Step([&] {
                Ref<UI::LayoutElement> element = AddScript<UI::LayoutElement>(world, child);
                if (!element)
                    return;
                element->set_minWidth(in.Get<float>());
                element->set_preferredWidth(in.Get<float>());
                element->set_flexibleWidth(in.Get<float>());
                element->set_minHeight(in.Get<float>());
                element->set_preferredHeight(in.Get<float>());
                element->set_flexibleHeight(in.Get<float>());
                element->set_ignoreLayout(in.Get<uint8_t>() % 4 == 0);
            });
        if (flags & 2)
            Step([&] {
                AddNative(child, ::CanvasRenderer::kClassID);
                Ref<UI::Text> text = AddScript<UI::Text>(world, child);
                if (!text)
                    return;
                text->set_font(BuiltinFont());
                text->set_text(MarkupText(in));
                text->set_fontSize(in.Get<int16_t>());
                text->set_alignment(static_cast<VE::TextAnchor>(in.Get<uint8_t>() % 10));
                const uint8_t modes = in.Get<uint8_t>();
                text->set_supportRichText(modes & 1);
                text->set_resizeTextForBestFit(modes & 2);
                text->set_horizontalOverflow(static_cast<VE::HorizontalWrapMode>((modes >> 2) & 1));
                text->set_verticalOverflow(static_cast<VE::VerticalWrapMode>((modes >> 3) & 1));
                text->set_fontStyle(static_cast<VE::FontStyle>((modes >> 4) % 5));
                text->set_resizeTextMinSize(in.Get<int16_t>());
                text->set_resizeTextMaxSize(in.Get<int16_t>());
                text->set_lineSpacing(in.Get<float>());
            });
        if (flags & 4)
            Step([&] {
                Ref<UI::ContentSizeFitter> fitter = AddScript<UI::ContentSizeFitter>(world, child);
                if (!fitter)
                    return;
                fitter->set_horizontalFit(static_cast<UI::ContentSizeFitter::FitMode>(in.Get<uint8_t>() % 4));
                fitter->set_verticalFit(static_cast<UI::ContentSizeFitter::FitMode>(in.Get<uint8_t>() % 4));
            });
        if (flags & 8)
            Step([&] {
                Ref<UI::AspectRatioFitter> fitter = AddScript<UI::AspectRatioFitter>(world, child);
                if (!fitter)
                    return;
                fitter->set_aspectMode(static_cast<UI::AspectRatioFitter::AspectMode>(in.Get<uint8_t>() % 6));
                fitter->set_aspectRatio(in.Get<float>());
            });
        if (flags & 16)
            child->Deactivate(0);
    }

    world.player->Frame(1);
    Step([&] {
        // A second pass after a resize of the group.
        Ref<VE::RectTransform>::FromRaw(GetScriptingWrapper(groupObject->GetTransformComponent()))
            ->set_sizeDelta(VE::Vector2{in.Get<float>(), in.Get<float>()});
    });
    world.player->Frame(1);
    plat::MainQueue::Get().Drain();
    if (Object* object = Object::FindByInstanceID(root))
        DestroyObjectImmediate(object);
    world.player->Frame(1);
    TextGeneratorCache::FlushAll();
    // The texts' generators hold native records until their finalisers run.
    for (int pass = 0; pass < 2; ++pass)
    {
        objrt::gc::Collect();
        RunScriptFinalizers();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzUiTextAndLayout(data, size);
    return 0;
}

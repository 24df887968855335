// Hostile text through the on-screen keyboard into an input field: a field of any
// content type and line type with a character limit from the bytes is focused (the
// shell's keyboard opens), the keyboard's text becomes the bytes' UTF-16 units (lone
// surrogates, line feeds, control characters and NUL included), and one late update
// rebuilds the field's text through its validation and limit. What the field kept must
// be within the limit, and typed again into a fresh edit of the same field it must come
// back unchanged: validation and the limit keep what they once kept. The field's label
// uses the built-in font and its caret draws, so the label layout, the draw range and
// the caret quads run over the same texts.
//
// Input: a content type byte, a line type byte, a limit (int16, 0 or less: none), a
// flags byte (1: the label is multi-line sized, 2: the caret object draws), then the
// keyboard's text as UTF-16 units until the bytes run out (at most kMaxUnits).
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/KeyboardBindings.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/ui/InputField.h"
#include "api/ui/Text.h"
#include "fuzz/support/ByteInput.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/CanvasWorld.h"
#include "fuzz/support/Silence.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "plat/queue.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextTestSupport.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasRegistry.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/UIModule.h"

#include <cstdint>
#include <set>
#include <string>

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::UI::InputField;

constexpr size_t kMaxUnits = 512;

using World = vanta::fuzz::CanvasWorld;
using vanta::fuzz::AddScript;
using vanta::fuzz::UIObject;

World& TheWorld()
{
    static World* s_World = vanta::fuzz::MakeCanvasWorld("fuzz-input-field", &RegisterKeyboardBindings);
    return *s_World;
}

void AddNative(::GameObject* gameObject, int classID)
{
    std::string error;
    vanta::fuzz::Check(AddComponentWithRequirements(*gameObject, classID, nullptr, &error) != nullptr);
}

// One frame of the player, then the shell's queued work (the keyboard shows itself there).
void Frame(World& world)
{
    world.player->Frame(1);
    plat::MainQueue::Get().Drain();
    plat::MainQueue::Get().Drain();
}

std::u16string Units(Ref<System::String> text) { return text ? std::u16string(text->View()) : std::u16string(); }

// A fresh edit of the field whose keyboard then holds the units; the field's text
// after one late update.
std::u16string TypeThroughKeyboard(World& world, Ref<InputField> field, const std::u16string& units)
{
    field->DeactivateInputField();
    field->set_text(System::String::Empty());
    field->ActivateInputField();
    Frame(world);
    Ref<VE::TouchScreenKeyboard> keyboard = InputField::S().m_Keyboard;
    vanta::fuzz::Check(field->get_isFocused() && keyboard);
    keyboard->set_text(System::String::NewUtf16(units.data(), static_cast<int32_t>(units.size())));
    Frame(world);
    return Units(field->m_Text);
}

void FuzzInputField(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    vanta::fuzz::ByteInput in(data, size);
    const auto contentType = static_cast<InputField::ContentType>(in.Get<uint8_t>() % 10);
    const auto lineType = static_cast<InputField::LineType>(in.Get<uint8_t>() % 3);
    const int32_t limit = in.Get<int16_t>();
    const uint8_t flags = in.Get<uint8_t>();
    std::u16string units;
    while (!in.AtEnd() && units.size() < kMaxUnits)
        units.push_back(in.Get<char16_t>());

    ::GameObject* canvas = UIObject("Canvas", nullptr, 640, 960);
    AddNative(canvas, ::Canvas::kClassID);
    ::GameObject* fieldObject = UIObject("field", canvas, 200, (flags & 1) ? 120 : 40);
    AddNative(fieldObject, ::CanvasRenderer::kClassID);
    Ref<InputField> field = AddScript<InputField>(world, fieldObject);
    ::GameObject* labelObject = UIObject("label", fieldObject, 200, (flags & 1) ? 120 : 40);
    AddNative(labelObject, ::CanvasRenderer::kClassID);
    Ref<VE::UI::Text> label = AddScript<VE::UI::Text>(world, labelObject);
    vanta::fuzz::Check(field.Get() != nullptr && label.Get() != nullptr);
    Object* font = GetBuiltinResourceStore().GetResource(::Font::kClassID, "Arial.ttf");
    vanta::fuzz::Check(font != nullptr);
    label->set_font(Ref<VE::Font>::FromRaw(GetScriptingWrapper(font)));
    field->set_textComponent(label);
    field->set_enabled(false);
    field->set_enabled(true);
    field->set_contentType(contentType);
    field->set_lineType(lineType);
    field->set_characterLimit(limit);
    field->set_shouldHideMobileInput((flags & 2) != 0);

    const std::u16string kept = TypeThroughKeyboard(world, field, units);
    if (limit > 0)
        vanta::fuzz::Check(kept.size() <= static_cast<size_t>(limit));
    const std::u16string again = TypeThroughKeyboard(world, field, kept);
    vanta::fuzz::Check(again == kept);
    // The keyboard holds what the field kept, unless the edit already ended.
    if (Ref<VE::TouchScreenKeyboard> keyboard = InputField::S().m_Keyboard)
        vanta::fuzz::Check(Units(keyboard->get_text()) == kept);

    field->DeactivateInputField();
    DestroyObjectImmediate(canvas);
    Frame(world);
    vanta::fuzz::Check(!InputField::S().m_Keyboard);
    TextGeneratorCache::FlushAll();
    for (int pass = 0; pass < 2; ++pass)
    {
        objrt::gc::Collect();
        RunScriptFinalizers();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputField(data, size);
    return 0;
}

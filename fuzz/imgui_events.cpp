// GUI events and on-screen keyboard texts from hostile bytes, sent through the player
// loop to a script component whose OnGUI runs every basic control with the built-in
// skin on the recording device: labels, boxes, buttons, repeat buttons, toggles, the
// multi-line and the masked single-line text field, and a selection grid whose element
// and column counts come from the bytes (zero and negative included). Nothing may
// crash, and each pass of an event hands out the same control ids in its Layout and in
// the event itself while the event is not used (checked for every Repaint).
//
// Input, repeated until the bytes run out (missing bytes read as zero): an event type
// byte, mouse x and y (floats, NaN and infinities included), a character (uint16), a
// key code (uint16), a modifiers byte, a command byte (1: type the next text into the
// keyboard, 2: press its done button, 3: its cancel button), a text length byte and its
// bytes (the keyboard's text, else the controls' text), a grid count byte and a column
// count byte (signed).
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/KeyboardBindings.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/Behaviours.h"
#include "api/GUI.h"
#include "api/GUIStyle.h"
#include "fuzz/support/ByteInput.h"
#include "fuzz/support/GuiWorld.h"
#include "objrt/exceptions.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "plat/view.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/imgui/GUIDispatcher.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/GUIBehaviours.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/TextTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz_imgui
{
namespace VE = VantaEngine;

// What the current input asks the controls to show, and the ids each pass handed out.
struct Round
{
    std::string text;
    int gridCount = 0;
    int xCount = 1;
    bool toggle = false;
    int selected = 0;
    std::vector<int> layoutIds;
    bool layoutComplete = false;
    std::vector<int> ids;
};
Round& TheRound()
{
    static Round s_Round;
    return s_Round;
}

class ControlsProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(ControlsProbe, VE::RiziBehaviour)

public:
    void OnGUI()
    {
        Round& round = TheRound();
        objrt::Ref<VE::Event> current = VE::Event::get_current();
        const VE::EventType type = current->get_type();
        const bool used = type == VE::EventType::Used;
        round.ids.clear();
        if (type == VE::EventType::Layout)
            round.layoutComplete = false;
        auto mark = [&] { round.ids.push_back(VE::GUIUtility::GetControlID(VE::FocusType::Passive)); };
        objrt::Ref<System::String> text = System::String::NewUtf8(round.text);
        objrt::Ref<VE::GUISkin> skin = VE::GUI::get_skin();
        VE::GUI::Label(VE::Rect(0, 0, 100, 20), text);
        mark();
        VE::GUI::Box(VE::Rect(0, 20, 200, 100), text);
        mark();
        VE::GUI::Button(VE::Rect(10, 30, 80, 30), text);
        mark();
        VE::GUI::DoRepeatButton(VE::Rect(100, 30, 80, 30), VE::GUIContent::Temp(text), skin->get_button(),
                                VE::FocusType::Native);
        mark();
        round.toggle = VE::GUI::Toggle(VE::Rect(10, 70, 80, 30), round.toggle, VE::GUIContent::Temp(text),
                                       skin->get_toggle());
        mark();
        VE::GUI::TextArea(VE::Rect(0, 120, 200, 80), text, skin->get_textArea());
        mark();
        objrt::Ref<VE::GUIContent> field = VE::GUIContent::Temp(text);
        const int32_t fieldId = VE::GUIUtility::GetControlID(VE::FocusType::Keyboard, VE::Rect(0, 200, 200, 30));
        VE::GUI::DoTextField(VE::Rect(0, 200, 200, 30), fieldId, field, false, 8, skin->get_textField(), text, u'*');
        mark();
        auto texts = objrt::Array<objrt::Ref<System::String>>::New(round.gridCount);
        for (int i = 0; i < round.gridCount; ++i)
            (*texts)[i] = text;
        round.selected =
            VE::GUI::SelectionGrid(VE::Rect(0, 240, 300, 90), round.selected, VE::GUIContent::Temp(texts),
                                   round.xCount, nullptr);
        mark();
        if (type == VE::EventType::Layout)
        {
            round.layoutIds = round.ids;
            round.layoutComplete = true;
        }
        else if (type == VE::EventType::Repaint && !used && round.layoutComplete && round.ids != round.layoutIds)
            std::abort(); // the controls asked for ids in another order than in the layout pass
    }
};
} // namespace fuzz_imgui

OBJRT_REGISTER(fuzz_imgui::ControlsProbe, "FuzzIMGUI", "ControlsProbe")
{
    c.Method("OnGUI", &fuzz_imgui::ControlsProbe::OnGUI, objrt::attrs::Private);
}

namespace
{
using Input = vanta::fuzz::ByteInput;

vanta::fuzz::GuiWorld& TheWorld()
{
    static vanta::fuzz::GuiWorld* s_World =
        vanta::fuzz::MakeGuiWorld("fuzz-imgui-events.dll", fuzz_imgui::ControlsProbe::StaticClass,
                                  "fuzz-imgui-events", &RegisterKeyboardBindings);
    return *s_World;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::GuiWorld& world = TheWorld();
    VantaEngine::GUIUtility::set_hotControl(0);
    VantaEngine::GUIUtility::set_keyboardControl(0);
    fuzz_imgui::Round& round = fuzz_imgui::TheRound();
    round = fuzz_imgui::Round();
    Input in(data, size);
    for (int frames = 0; !in.AtEnd() && frames < 16; ++frames)
    {
        InputEvent event;
        event.type = in.Get<uint8_t>() % 17;
        event.mousePositionX = in.Get<float>();
        event.mousePositionY = in.Get<float>();
        event.character = in.Get<uint16_t>();
        event.keyCode = in.Get<uint16_t>();
        event.modifiers = in.Get<uint8_t>();
        const uint8_t command = in.Get<uint8_t>();
        const std::string text = in.Bytes(in.Get<uint8_t>());
        round.gridCount = in.Get<uint8_t>() % 12;
        round.xCount = in.Get<int8_t>();
        if (command == 1)
            plat::SystemKeyboard::Get().TypeText(text);
        else if (command == 2)
            plat::SystemKeyboard::Get().PressDone();
        else if (command == 3)
            plat::SystemKeyboard::Get().PressCancel();
        else
            round.text = text;
        GetInputEventQueue().Post(event);
        world.player->Frame(1);
        plat::MainQueue::Get().Drain();
    }
    GetInputEventQueue().Clear();
    // The player frees unused text layouts as frames go by; random texts would pile up.
    TextGeneratorCache::FlushAll();
    return 0;
}

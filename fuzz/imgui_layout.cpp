// Automatic layout and the GUI controls that move values or change the coordinate
// space, driven by hostile bytes through the player loop: a script component's OnGUI
// runs a program read from the bytes in every pass of every frame (Layout, the frame's
// event, Repaint): layout entries with options of any kind and value (NaN, infinities,
// negative sizes and spacing, options boxed with the wrong type), nested layout groups
// and areas, sliders, scrollers and scrollbars, groups, scroll views and windows whose
// functions record entries of their own and drag. Managed exceptions (a mismatched
// replay, an invalid cast, an empty stack) end the pass as they would a script's;
// anything else (a crash, a sanitizer report, a native exception) is a finding.
//
// Input: a count byte of operations (at most 48), then for each an operation byte and
// its arguments (floats read as 4 raw bytes, so NaN and infinities occur); then, until
// the bytes run out, events: a type byte, mouse x and y, wheel delta x and y (floats).
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "api/Behaviours.h"
#include "api/GUI.h"
#include "api/GUILayout.h"
#include "api/GUILayoutEntries.h"
#include "api/GUILayoutUtility.h"
#include "api/GUIStyle.h"
#include "fuzz/support/ByteInput.h"
#include "fuzz/support/GuiWorld.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/type.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/view.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/surface/ScreenManager.h"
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

namespace fuzz_imgui_layout
{
namespace VE = VantaEngine;
using objrt::Ref;

// Decodes the input bytes once into a shared program of GUI operations, then posts events one by
// one and steps the player so that the script component's OnGUI interprets that program in each
// pass. Run keeps a stack of opened scopes so that Begin and End calls stay paired, while the
// functions of its windows replay part of the same program. Results of value controls and window
// rectangles are stored beside the operations and fed back in the next pass, so state builds up
// over the frames of one input. The program must be reset and filled before the first player
// frame, and must keep its length until the last.
struct OptionSpec
{
    uint8_t kind;    // the option's kind (any value, unknown kinds included)
    uint8_t boxing;  // 0: the boxed type its kind wants, 1: float, 2: int, 3: none
    float value;
};

// The decoder maps a byte to an operation by its remainder modulo kOpCount, so kOpCount has to
// stay last and the values have to stay contiguous. With 22 operations, byte 35 gives 13,
// kLayoutControl. Adding or moving an entry changes what saved inputs mean.
enum Op : uint8_t
{
    kContentRect,
    kSizedRect,
    kBeginGroup,
    kEndGroup,
    kBeginArea,
    kSlider,
    kScroller,
    kScrollbar,
    kBeginClipGroup,
    kEndClipGroup,
    kBeginScrollView,
    kEndScrollView,
    kWindow,
    // The laid-out controls and groups of GUILayout.
    kLayoutControl,
    kLayoutSpace,
    kLayoutBeginGroup,
    kLayoutEndGroup,
    kLayoutBeginArea,
    kLayoutEndArea,
    kLayoutBeginScrollView,
    kLayoutEndScrollView,
    kLayoutWindow,
    kOpCount
};

// One decoded step. Operations with a rectangle take it from f[0] to f[3], and the value controls
// take further arguments from f[4] on. The flags byte has no fixed layout: each case in Run splits
// it in its own way, often with the low bits as switches and the rest as a style choice.
struct Operation
{
    Op op = kContentRect;
    float f[8] = {};
    uint8_t flags = 0;
    std::vector<OptionSpec> options;
};

struct Program
{
    std::vector<Operation> operations;
    std::vector<float> values; // what the value controls returned, one per operation
    // Indexed by window id: 0 to 3 belong to kWindow and 4 to 7 to kLayoutWindow. It stays empty
    // until the first window operation runs.
    std::vector<VE::Rect> windows;
};
// A single shared instance, because OnGUI and the window functions have no parameter through which
// a program could reach them.
Program& TheProgram()
{
    static Program s_Program;
    return s_Program;
}

// Builds a fresh managed array on each call, keeping the order of the specs.
Ref<VE::GUILayoutOptionArray> MakeOptions(const std::vector<OptionSpec>& specs)
{
    // No specs means a null array, not an array of length zero.
    if (specs.empty())
        return nullptr;
    auto options = VE::GUILayoutOptionArray::New(static_cast<int32_t>(specs.size()));
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const OptionSpec& spec = specs[i];
        const auto kind = static_cast<VE::GUILayoutOption::Type>(spec.kind % 16);
        // Kinds 6 to 15 count as wanting an int, the lower ones a float. It matters only for
        // boxing 0; the other choices ignore it, which is how wrongly typed options arise.
        const bool wantsInt = spec.kind % 16 >= 6;
        Ref<System::Object> value = nullptr;
        const int boxing = spec.boxing % 4;
        // An int is made only from a value that equals itself (not NaN) and lies within a billion
        // of zero, since casting a float that int32 can't hold is undefined; other values become
        // 0. Example: kind 22, boxing 4, value 3.7 reduce to kind 6 and boxing 0, so a boxed int 3
        // is stored. With boxing 1 the same option would hold the float 3.7.
        if (boxing == 3)
            value = nullptr;
        else if (boxing == 2 || (boxing == 0 && wantsInt))
            value = objrt::Box(static_cast<int32_t>(spec.value == spec.value && spec.value > -1e9f && spec.value < 1e9f
                                                        ? spec.value
                                                        : 0.0f));
        else
            value = objrt::Box(spec.value);
        (*options)[static_cast<int32_t>(i)] = objrt::New<VE::GUILayoutOption>(kind, value);
    }
    return options;
}

// Picks by remainder, so any byte gives a style: 7 gives 2, the box style. Callers that already
// use bit 0 as a switch pass flags >> 1 to keep the two choices apart.
Ref<VE::GUIStyle> StyleFor(uint8_t flags)
{
    Ref<VE::GUISkin> skin = VE::GUI::get_skin();
    switch (flags % 5)
    {
    case 0:
        return VE::GUIStyle::get_none();
    case 1:
        return skin->get_button();
    case 2:
        return skin->get_box();
    case 3:
        return skin->get_horizontalScrollbar();
    default:
        return skin->get_label();
    }
}

// A float from the bytes as a small integer: 0 when it is not finite or out of range.
int32_t SmallInt(float f, int32_t modulus)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also ends up as
    // 0.
    if (!(f > -1e6f && f < 1e6f))
        return 0;
    // The cast drops the fraction and the remainder keeps the sign, so results run from -(modulus
    // - 1) to modulus - 1: -70.9 with modulus 64 gives -6. Callers must expect negative numbers.
    return static_cast<int32_t>(f) % modulus;
}

// Reads four floats from f, unchecked: x, y, width and height, with NaN and negative sizes passed
// on as they are.
VE::Rect RectOf(const float* f)
{
    return VE::Rect(f[0], f[1], f[2], f[3]);
}

void WindowBody(int32_t id);

// One run of the program; the opened groups, clips and scroll views are closed again
// in reverse order whatever happened.
void Run()
{
    Program& program = TheProgram();
    // The first pass creates the slots as zeros. Later passes ask for the same size, which changes
    // nothing, so the values from the previous pass survive.
    program.values.resize(program.operations.size());
    // The scopes now open, innermost last. An entry is pushed only after its Begin call has
    // returned, so a Begin that throws is not closed later.
    std::vector<Op> open;
    auto closeAll = [&] {
        while (!open.empty())
        {
            const Op top = open.back();
            // Popped before the End call, so an End that throws can't be tried again and the loop
            // is sure to finish.
            open.pop_back();
            // Each close has its own try: a managed exception from one scope must not keep the
            // outer ones from being closed.
            try
            {
                // The opening operation decides the closing call. The two low-level layout scopes
                // and the GUILayout groups share EndLayoutGroup; what reaches the last branch is
                // kBeginScrollView.
                if (top == kBeginGroup || top == kBeginArea || top == kLayoutBeginGroup)
                    VE::GUILayoutUtility::EndLayoutGroup();
                else if (top == kBeginClipGroup)
                    VE::GUI::EndGroup();
                else if (top == kLayoutBeginArea)
                    VE::GUILayout::EndArea();
                else if (top == kLayoutBeginScrollView)
                    VE::GUILayout::EndScrollView(true);
                else
                    VE::GUI::EndScrollView(true);
            }
            catch (const objrt::ManagedException&)
            {
            }
        }
    };
    // A managed exception drops the remaining operations of this pass but still leads to closeAll.
    // Other exceptions aren't caught here and leave Run without it.
    try
    {
        for (size_t i = 0; i < program.operations.size(); ++i)
        {
            const Operation& o = program.operations[i];
            // A reference into the vector, so nothing may resize values while the operations run.
            // The slot belongs to the position in the program, which keeps two sliders apart.
            float& value = program.values[i];
            switch (o.op)
            {
            case kContentRect:
                VE::GUILayoutUtility::GetRect(VE::GUIContent::Temp(System::String::NewUtf8("fuzz text")),
                                              StyleFor(o.flags), MakeOptions(o.options));
                break;
            case kSizedRect:
                VE::GUILayoutUtility::GetRect(o.f[0], o.f[1], StyleFor(o.flags), MakeOptions(o.options));
                break;
            case kBeginGroup:
            {
                Ref<VE::GUILayoutGroup> g = VE::GUILayoutUtility::BeginLayoutGroup(
                    StyleFor(o.flags), MakeOptions(o.options), objrt::TypeOf<VE::GUILayoutGroup>());
                // Pushed before the group is touched, so the scope is already recorded if a later
                // step throws.
                open.push_back(kBeginGroup);
                // The top bit sets the direction, while StyleFor takes the whole byte, so the two
                // choices are not independent.
                g->isVertical = (o.flags & 0x80) != 0;
                break;
            }
            case kBeginArea:
            {
                Ref<VE::GUILayoutGroup> g =
                    VE::GUILayoutUtility::BeginLayoutArea(StyleFor(o.flags), objrt::TypeOf<VE::GUILayoutGroup>());
                open.push_back(kBeginArea);
                // Sizes are set only in the pass that computes the layout. Equal minimum and
                // maximum ask for a fixed size: f starting with 10, 20, 300, 100 requests 300 by
                // 100 at (10, 20).
                if (VE::Event::get_current()->get_type() == VE::EventType::Layout)
                {
                    g->rect = RectOf(o.f);
                    g->minWidth = g->maxWidth = o.f[2];
                    g->minHeight = g->maxHeight = o.f[3];
                }
                break;
            }
            case kEndGroup:
            case kEndClipGroup:
            case kEndScrollView:
            {
                const Op wanted = o.op == kEndGroup ? kBeginGroup : o.op == kEndClipGroup ? kBeginClipGroup
                                                                                          : kBeginScrollView;
                // A close counts only if it matches the innermost open scope; otherwise it is
                // skipped, which keeps nesting proper. With a group and then a clip group open,
                // kEndGroup does nothing until kEndClipGroup has run. kEndGroup also accepts an
                // area from kBeginArea, as both end with EndLayoutGroup.
                if (!open.empty() && (open.back() == wanted || (wanted == kBeginGroup && open.back() == kBeginArea)))
                {
                    // Popped first, so that closeAll doesn't close this scope a second time if the
                    // End call throws.
                    open.pop_back();
                    if (o.op == kEndGroup)
                        VE::GUILayoutUtility::EndLayoutGroup();
                    else if (o.op == kEndClipGroup)
                        VE::GUI::EndGroup();
                    else
                        VE::GUI::EndScrollView((o.flags & 1) != 0);
                }
                break;
            }
            case kSlider:
            {
                Ref<VE::GUISkin> skin = VE::GUI::get_skin();
                const bool horiz = (o.flags & 1) != 0;
                const int32_t id = VE::GUIUtility::GetControlID(VE::FocusType::Passive);
                // The result of the last pass goes in as the current value. Bit 0 turns the slider
                // but the horizontal styles stay, and bit 1 passes a null thumb style.
                value = VE::GUI::Slider(RectOf(o.f), value, o.f[4], o.f[5], o.f[6], skin->get_horizontalSlider(),
                                        (o.flags & 2) ? nullptr : skin->get_horizontalSliderThumb(), horiz, id);
                break;
            }
            case kScroller:
            {
                Ref<VE::GUISkin> skin = VE::GUI::get_skin();
                // Bit 0 changes only the direction; the vertical form is run with the horizontal
                // styles too.
                value = VE::GUI::Scroller(RectOf(o.f), value, o.f[4], o.f[5], o.f[6], skin->get_horizontalScrollbar(),
                                          skin->get_horizontalScrollbarThumb(), skin->get_button(), skin->get_box(),
                                          (o.flags & 1) != 0);
                break;
            }
            case kScrollbar:
            {
                Ref<VE::GUISkin> skin = VE::GUI::get_skin();
                // Bit 0 chooses the direction and here the matching styles as well. Bit 1 is read
                // only for the horizontal bar, where it puts the button style in place of the
                // scrollbar style.
                if (o.flags & 1)
                    value = VE::GUI::HorizontalScrollbar(RectOf(o.f), value, o.f[4], o.f[5], o.f[6],
                                                         (o.flags & 2) ? skin->get_button() : skin->get_horizontalScrollbar());
                else
                    value = VE::GUI::VerticalScrollbar(RectOf(o.f), value, o.f[4], o.f[5], o.f[6],
                                                       skin->get_verticalScrollbar());
                break;
            }
            case kBeginClipGroup:
                // Bit 0 chooses between a text and no content, the other bits the style: flags 5
                // give the text "g" and, from 5 >> 1 = 2, the box style.
                VE::GUI::BeginGroup(RectOf(o.f), (o.flags & 1) ? VE::GUIContent::Temp(System::String::NewUtf8("g"))
                                                               : VE::GUIContent::S().none,
                                    StyleFor(o.flags >> 1));
                open.push_back(kBeginClipGroup);
                break;
            case kBeginScrollView:
            {
                Ref<VE::GUISkin> skin = VE::GUI::get_skin();
                // Only the x offset is remembered between passes; y starts from f[7] each time.
                // The content rectangle sits at the origin with size f[4] by f[5], and five flag
                // bits choose the two forced bars and the three styles.
                const VE::Vector2 scroll = VE::GUI::BeginScrollView(
                    RectOf(o.f), VE::Vector2(value, o.f[7]), VE::Rect(0, 0, o.f[4], o.f[5]), (o.flags & 1) != 0,
                    (o.flags & 2) != 0, (o.flags & 4) ? VE::GUIStyle::get_none() : skin->get_horizontalScrollbar(),
                    (o.flags & 8) ? VE::GUIStyle::get_none() : skin->get_verticalScrollbar(),
                    (o.flags & 16) ? skin->get_box() : VE::GUIStyle::get_none());
                value = scroll.x;
                open.push_back(kBeginScrollView);
                break;
            }
            case kWindow:
            {
                const int32_t id = o.flags % 4;
                // Grows only, so the eight entries made by a kLayoutWindow are never cut back to
                // four. It has to happen before the reference below is taken, as a resize would
                // invalidate it.
                if (program.windows.size() < 4)
                    program.windows.resize(4, VE::Rect(0, 0, 0, 0));
                VE::Rect& rect = program.windows[static_cast<size_t>(id)];
                // Zero width and height mark a window not placed yet. After that the rectangle
                // returned by the window call is kept, so moves last from frame to frame;
                // operations with the same id share one rectangle, and the first one places it.
                if (rect.m_Width == 0 && rect.m_Height == 0)
                    rect = RectOf(o.f);
                auto function = objrt::NewDelegate<VE::GUI::WindowFunction>(&WindowBody);
                // Bit 0x40 makes the window modal and leaves the id alone: flags 0x41 give modal
                // window 1.
                if (o.flags & 0x40)
                    rect = VE::GUI::ModalWindow(id, rect, function, System::String::NewUtf8("modal"));
                else
                    rect = VE::GUI::Window(id, rect, function, System::String::NewUtf8("window"));
                break;
            }
            case kLayoutControl:
            {
                Ref<VE::GUILayoutOptionArray> options = MakeOptions(o.options);
                Ref<System::String> text = System::String::NewUtf8((o.flags & 0x80) ? "" : "fuzz");
                // Bits 1 and up choose the control and bit 0x80 also empties its text. Flags 6
                // give 3, a toggle with text; flags 0x86 give 67 % 6 = 1, a box with empty text.
                switch ((o.flags >> 1) % 6)
                {
                case 0:
                    VE::GUILayout::Label(text, options);
                    break;
                case 1:
                    VE::GUILayout::Box(text, options);
                    break;
                case 2:
                    VE::GUILayout::Button(text, options);
                    break;
                case 3:
                    // The float slot holds the state as 1 or 0; any nonzero value, NaN included,
                    // reads as on.
                    value = VE::GUILayout::Toggle(value != 0, text, options) ? 1.0f : 0.0f;
                    break;
                case 4:
                    // The length limit runs from -63 to 63. The returned text is dropped, so each
                    // pass starts from the same string.
                    VE::GUILayout::TextField(text, SmallInt(o.f[0], 64), options);
                    break;
                default:
                {
                    // One to five texts, so this grid is never empty: flags 11 select this case
                    // (11 >> 1 = 5) and give 1 + 11 % 5 = 2 texts.
                    auto texts = objrt::Array<Ref<System::String>>::New(1 + o.flags % 5);
                    for (int32_t k = 0; k < texts->Length(); ++k)
                        (*texts)[k] = text;
                    // The selected index can be negative or beyond the texts, and the column count
                    // runs from -7 to 7, so f[1] = 9.5 means one column.
                    value = static_cast<float>(
                        VE::GUILayout::SelectionGrid(SmallInt(value, 16), texts, SmallInt(o.f[1], 8), options));
                    break;
                }
                }
                break;
            }
            case kLayoutSpace:
                if (o.flags & 1)
                    VE::GUILayout::FlexibleSpace();
                else
                    VE::GUILayout::Space(o.f[0]);
                break;
            case kLayoutBeginGroup:
                if (o.flags & 1)
                    VE::GUILayout::BeginVertical(VE::GUIContent::S().none, StyleFor(o.flags >> 1), MakeOptions(o.options));
                else
                    VE::GUILayout::BeginHorizontal(StyleFor(o.flags >> 1), MakeOptions(o.options));
                // Vertical and horizontal groups share one marker because the same call ends both.
                open.push_back(kLayoutBeginGroup);
                break;
            case kLayoutBeginArea:
                VE::GUILayout::BeginArea(RectOf(o.f), VE::GUIContent::S().none, StyleFor(o.flags));
                open.push_back(kLayoutBeginArea);
                break;
            case kLayoutBeginScrollView:
            {
                // There is no rectangle here, so f[4] serves as the y offset; as with the other
                // scroll view, only x is carried over.
                const VE::Vector2 scroll =
                    VE::GUILayout::BeginScrollView(VE::Vector2(value, o.f[4]), MakeOptions(o.options));
                value = scroll.x;
                open.push_back(kLayoutBeginScrollView);
                break;
            }
            case kLayoutEndGroup:
            case kLayoutEndArea:
            case kLayoutEndScrollView:
            {
                const Op wanted = o.op == kLayoutEndGroup ? kLayoutBeginGroup
                                  : o.op == kLayoutEndArea ? kLayoutBeginArea
                                                           : kLayoutBeginScrollView;
                // Stricter than the low-level closes: each of these three accepts only its own
                // opening operation. kLayoutEndGroup doesn't close a kBeginGroup, although both
                // end with EndLayoutGroup.
                if (!open.empty() && open.back() == wanted)
                {
                    open.pop_back();
                    if (o.op == kLayoutEndGroup)
                        VE::GUILayoutUtility::EndLayoutGroup();
                    else if (o.op == kLayoutEndArea)
                        VE::GUILayout::EndArea();
                    else
                        VE::GUILayout::EndScrollView((o.flags & 1) != 0);
                }
                break;
            }
            case kLayoutWindow:
            {
                // Ids 4 to 7 keep these windows and their stored rectangles apart from those of
                // kWindow; flags 6 give id 6.
                const int32_t id = 4 + o.flags % 4;
                if (program.windows.size() < 8)
                    program.windows.resize(8, VE::Rect(0, 0, 0, 0));
                VE::Rect& rect = program.windows[static_cast<size_t>(id)];
                if (rect.m_Width == 0 && rect.m_Height == 0)
                    rect = RectOf(o.f);
                rect = VE::GUILayout::Window(id, rect, objrt::NewDelegate<VE::GUI::WindowFunction>(&WindowBody),
                                             System::String::NewUtf8("laid out"), MakeOptions(o.options));
                break;
            }
            default:
                break;
            }
        }
    }
    catch (const objrt::ManagedException&)
    {
    }
    // Reached after a full run and after a managed exception alike, so scopes the program never
    // closed don't stay open into the next pass.
    closeAll();
}

// The body of both window kinds. It only reads the program, so it can't invalidate the references
// Run holds into values and windows. It opens no scopes and so has none to close, and it lets
// exceptions pass to its caller.
void WindowBody(int32_t id)
{
    const Program& program = TheProgram();
    // The window's own entries: the options of the first entry operations.
    int made = 0;
    for (const Operation& o : program.operations)
    {
        if (o.op != kContentRect && o.op != kSizedRect)
            continue;
        // At most four entries are made, but the counter reaches 5 when a fifth is found, and the
        // parity test below depends on that.
        if (++made > 4)
            break;
        if (o.op == kSizedRect)
            VE::GUILayoutUtility::GetRect(o.f[0], o.f[1], StyleFor(o.flags), MakeOptions(o.options));
        else
            VE::GUILayoutUtility::GetRect(VE::GUIContent::Temp(System::String::NewUtf8("in")), StyleFor(o.flags),
                                          MakeOptions(o.options));
    }
    // True for 0, 2 or 4 entry operations in the program and false for 1, 3 or more than 4, so the
    // program's content decides whether the top-level group is marked as a window.
    if (made % 2 == 0 && VE::Event::get_current()->get_type() == VE::EventType::Layout)
        VE::GUILayoutUtility::S().current->topLevel->isWindow = true;
    // The drag strip covers the top of the window, and its height depends on the id: 20 for window
    // 0, 27 for window 7.
    VE::GUI::DragWindow(VE::Rect(0, 0, 10000, 20 + static_cast<float>(id)));
}

// Holds no state of its own; whatever lasts between passes lives in TheProgram.
class LayoutProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(LayoutProbe, VE::RiziBehaviour)

public:
    void OnGUI() { Run(); }
};
} // namespace fuzz_imgui_layout

OBJRT_REGISTER(fuzz_imgui_layout::LayoutProbe, "FuzzIMGUILayout", "LayoutProbe")
{
    c.Method("OnGUI", &fuzz_imgui_layout::LayoutProbe::OnGUI, objrt::attrs::Private);
}

namespace
{
using Input = vanta::fuzz::ByteInput;

// Built on the first input and kept for the life of the process, so setup is paid for once. State
// left in the world therefore carries over, which is why the entry point resets what it can before
// each input.
vanta::fuzz::GuiWorld& TheWorld()
{
    static vanta::fuzz::GuiWorld* s_World =
        vanta::fuzz::MakeGuiWorld("fuzz-imgui-layout.dll", fuzz_imgui_layout::LayoutProbe::StaticClass,
                                  "fuzz-imgui-layout");
    return *s_World;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::GuiWorld& world = TheWorld();
    namespace VE = VantaEngine;
    using fuzz_imgui_layout::Operation;
    // Control id 0 means none: no control starts out holding the mouse or the keyboard from the
    // previous input.
    VE::GUIUtility::set_hotControl(0);
    VE::GUIUtility::set_keyboardControl(0);
    VE::GUI::S().scrollControlID = 0;
    // A scroll view whose bars threw keeps its state on the stack; inputs start afresh.
    VE::GUI::S().s_ScrollViewStates->Clear();
    fuzz_imgui_layout::Program& program = fuzz_imgui_layout::TheProgram();
    // Clears the stored values and window rectangles too, so a result doesn't depend on the inputs
    // run before it.
    program = fuzz_imgui_layout::Program();
    Input in(data, size);
    // Gives 0 to 48 operations; a count byte of 50 means 1.
    const int count = in.Get<uint8_t>() % 49;
    for (int i = 0; i < count && !in.AtEnd(); ++i)
    {
        Operation o;
        o.op = static_cast<fuzz_imgui_layout::Op>(in.Get<uint8_t>() % fuzz_imgui_layout::kOpCount);
        o.flags = in.Get<uint8_t>();
        // All eight floats are read even if the operation uses none, so the bytes before the
        // options always number 35 (1 + 1 + 32 + 1). Each option adds 6, and an operation has at
        // most four.
        for (float& f : o.f)
            f = in.Get<float>();
        const int options = in.Get<uint8_t>() % 5;
        for (int k = 0; k < options; ++k)
            o.options.push_back({in.Get<uint8_t>(), in.Get<uint8_t>(), in.Get<float>()});
        program.operations.push_back(std::move(o));
    }
    // The first frame has no event of its own: Layout, then Repaint.
    world.player->Frame(1);
    // At most 12 events of 17 bytes each are used; the cap bounds the time spent on a long input.
    for (int frames = 0; !in.AtEnd() && frames < 12; ++frames)
    {
        InputEvent event;
        const uint8_t type = in.Get<uint8_t>() % 7; // mouse, key and wheel events
        // Types 4 and 5 are turned into mouse moves and the others pass unchanged: byte 11 gives 4
        // and so a move, byte 13 gives 6 and stays 6.
        event.type = type == 4 || type == 5 ? static_cast<int>(InputEvent::kMouseMove) : type;
        event.mousePositionX = in.Get<float>();
        event.mousePositionY = in.Get<float>();
        event.deltaX = in.Get<float>();
        event.deltaY = in.Get<float>();
        // Posted before the frame is stepped, so that this frame can handle it.
        GetInputEventQueue().Post(event);
        world.player->Frame(1);
        // Runs work queued for the main thread before the next event is read, so it doesn't pile
        // up over the frames.
        plat::MainQueue::Get().Drain();
    }
    // Events still waiting would otherwise be delivered during the next input.
    GetInputEventQueue().Clear();
    // Drops cached text layouts, which would otherwise outlive this input and add up over a long
    // session.
    TextGeneratorCache::FlushAll();
    return 0;
}

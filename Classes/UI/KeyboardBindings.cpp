/*
 * Connects the internal calls of the script class to the C functions of the on-screen keyboard. A
 * script object owns a heap record of the options it was constructed with, and the constructor
 * helper and set_active show the keyboard from that record. Text and flags are not kept per
 * object: they come from the one shared keyboard, so two script objects read the same state. An
 * object without a record gets empty text and false flags, and its setters do nothing.
 */
#include "Classes/UI/KeyboardBindings.h"

#include "Classes/UI/Keyboard.h"
#include "api/services/TouchScreenKeyboard.h"
#include "objrt/object.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace
{
// The script value type of the constructor's options: five unsigned words.
struct KeyboardArguments
{
    // The field order has to match the script's value type as well as the size, since the
    // static_assert in the constructor helper compares sizes only.
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
};

// Keeps the options so that set_active(true) can show the keyboard again; the initial text is not
// among them.
struct KeyboardRecord
{
    int keyboardType;
    bool autocorrection, multiline, secure, alert;
    std::string placeholder;
};

// The script object's m_Ptr, right after the object header.
KeyboardRecord*& RecordOf(ScriptingObject* self)
{
    // Returned by reference so that callers can replace or clear the slot as well as read it. The
    // object must not be null; Record() is the form that accepts null.
    return *reinterpret_cast<KeyboardRecord**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

// The records of live script keyboards. A script keyboard frees its own in its
// finaliser, but the collector does not finalise what is still alive at exit (a text
// field's editor keeps its keyboard): whatever is left then is freed here.
struct LiveRecords
{
    std::unordered_set<KeyboardRecord*> live;
    bool gone = false;
    ~LiveRecords()
    {
        for (KeyboardRecord* record : live)
            delete record;
        live.clear();
        gone = true;
    }
};
LiveRecords& Live()
{
    static LiveRecords s_Live;
    return s_Live;
}
void FreeRecord(KeyboardRecord* record)
{
    LiveRecords& records = Live();
    if (!record || records.gone)
        return;
    // Taken out of the set before deletion, otherwise the destructor at exit would delete the
    // record a second time.
    records.live.erase(record);
    delete record;
}

KeyboardRecord* Record(ScriptingObject* self)
{
    return self ? RecordOf(self) : nullptr;
}

// Null becomes an empty string. The result is a temporary, so a c_str() taken from it in an
// argument list is valid until that call returns.
std::string Text(ScriptingString* text)
{
    return text ? ScriptingStringToUTF8(text) : std::string();
}

// Registered with the script API's own value type (the stub's declared signature).
void TouchScreenKeyboard_InternalConstructorHelper(ScriptingObject* self,
                                                   VantaEngine::TouchScreenKeyboard_InternalConstructorHelperArguments* given,
                                                   ScriptingString* text, ScriptingString* placeholder)
{
    static_assert(sizeof(VantaEngine::TouchScreenKeyboard_InternalConstructorHelperArguments) ==
                  sizeof(KeyboardArguments));
    auto* arguments = reinterpret_cast<KeyboardArguments*>(given);
    if (!self || !arguments)
        return;
    // Any nonzero word counts as true. The placeholder is copied, so it outlives the script string
    // it came from.
    auto* record = new KeyboardRecord{static_cast<int>(arguments->keyboardType), arguments->autocorrection != 0,
                                      arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0,
                                      Text(placeholder)};
    FreeRecord(RecordOf(self)); // a constructor run twice keeps one record
    RecordOf(self) = record;
    if (!Live().gone)
        Live().live.insert(record);
    ShowKeyboard(record->keyboardType, record->autocorrection, record->multiline, record->secure, record->alert,
                 Text(text).c_str(), record->placeholder.c_str());
}

// Clearing the slot makes a second call do nothing and turns later queries into false or empty
// answers. A keyboard that is on the screen is not hidden by this.
void TouchScreenKeyboard_Destroy(ScriptingObject* self)
{
    if (KeyboardRecord* record = Record(self))
    {
        FreeRecord(record);
        RecordOf(self) = nullptr;
    }
}

ScriptingString* TouchScreenKeyboard_get_text(ScriptingObject* self)
{
    if (!Record(self))
        return ScriptingStringNew("");
    const std::string text = GetKeyboardText();
    return ScriptingStringNewWithLength(text.data(), text.size());
}

void TouchScreenKeyboard_set_text(ScriptingObject* self, ScriptingString* text)
{
    if (Record(self))
        SetKeyboardText(Text(text).c_str());
}

// Takes no object: the setting belongs to the shared keyboard and holds for whichever script
// object shows it.
void TouchScreenKeyboard_set_hideInput(bool hidden)
{
    SetKeyboardInputHidden(hidden);
}

bool TouchScreenKeyboard_get_active(ScriptingObject* self)
{
    return Record(self) && IsKeyboardActive();
}

// Showing again starts from empty text with the constructor's options. Hiding acts on the shared
// keyboard, even when another object opened it.
void TouchScreenKeyboard_set_active(ScriptingObject* self, bool active)
{
    KeyboardRecord* record = Record(self);
    if (!record)
        return;
    if (active)
        ShowKeyboard(record->keyboardType, record->autocorrection, record->multiline, record->secure, record->alert,
                     "", record->placeholder.c_str());
    else
        HideKeyboard();
}

// Also true after a cancel, so a script needs wasCanceled to tell the two endings apart.
bool TouchScreenKeyboard_get_done(ScriptingObject* self)
{
    return Record(self) && IsKeyboardDone();
}

bool TouchScreenKeyboard_get_wasCanceled(ScriptingObject* self)
{
    return Record(self) && IsKeyboardCanceled();
}
} // namespace

// The strings pair each function with the method name declared in the script class; renaming one
// side needs the same change on the other.
void RegisterKeyboardBindings()
{
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                         &TouchScreenKeyboard_InternalConstructorHelper);
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::Destroy", &TouchScreenKeyboard_Destroy);
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::get_text", &TouchScreenKeyboard_get_text);
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::set_text", &TouchScreenKeyboard_set_text);
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::set_hideInput", &TouchScreenKeyboard_set_hideInput);
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::get_active", &TouchScreenKeyboard_get_active);
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::set_active", &TouchScreenKeyboard_set_active);
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::get_done", &TouchScreenKeyboard_get_done);
    RegisterInternalCall("VantaEngine.TouchScreenKeyboard::get_wasCanceled", &TouchScreenKeyboard_get_wasCanceled);
}

#pragma once
// VantaEngine.TouchScreenKeyboard: the on-screen keyboard as scripts open and poll it.
// The native record (type, flags, placeholder) sits in m_Ptr; the text is the shell's.
#include "objrt/core_types.h"
#include "objrt/register.h"

namespace VantaEngine
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
};

class TouchScreenKeyboard : public System::Object
{
    OBJRT_CLASS(TouchScreenKeyboard, System::Object)

public:
    void* m_Ptr;

    void ctor(objrt::Ref<System::String> text, TouchScreenKeyboardType keyboardType, bool autocorrection,
              bool multiline, bool secure, bool alert, objrt::Ref<System::String> textPlaceholder);
    static objrt::Ref<TouchScreenKeyboard> Open(objrt::Ref<System::String> text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection, bool multiline, bool secure, bool alert,
                                                objrt::Ref<System::String> textPlaceholder);
    static objrt::Ref<TouchScreenKeyboard> Open(objrt::Ref<System::String> text)
    {
        return Open(text, TouchScreenKeyboardType::Default, true, false, false, false, nullptr);
    }
    // The shorter forms: single-line, not secure, no alert look, an empty placeholder.
    static objrt::Ref<TouchScreenKeyboard> Open(objrt::Ref<System::String> text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection);
    static objrt::Ref<TouchScreenKeyboard> Open(objrt::Ref<System::String> text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection, bool multiline);
    static objrt::Ref<TouchScreenKeyboard> Open(objrt::Ref<System::String> text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection, bool multiline, bool secure);
    static objrt::Ref<TouchScreenKeyboard> Open(objrt::Ref<System::String> text, TouchScreenKeyboardType keyboardType,
                                                bool autocorrection, bool multiline, bool secure, bool alert);
    // True on the phone and tablet platforms (Application.platform 8, 11, 21, 22, 23).
    static bool get_isSupported();
    static bool IsSupportedOn(int32_t platform);

    objrt::Ref<System::String> get_text();
    void set_text(objrt::Ref<System::String> value);
    static void set_hideInput(bool hidden);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    void Destroy();
    void Finalize() override;
};
} // namespace VantaEngine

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

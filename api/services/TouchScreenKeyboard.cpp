#include "api/services/TouchScreenKeyboard.h"

#include "api/services/Application.h"
#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

void TouchScreenKeyboard::ctor(Ref<String> text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                               bool multiline, bool secure, bool alert, Ref<String> textPlaceholder)
{
    System::Object::ctor();
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{
        static_cast<uint32_t>(keyboardType), autocorrection ? 1u : 0u, multiline ? 1u : 0u, secure ? 1u : 0u,
        alert ? 1u : 0u};
    static auto call = OBJRT_ICALL(
        void(System::Object*, TouchScreenKeyboard_InternalConstructorHelperArguments*, String*, String*),
        "VantaEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper()");
    call(this, &arguments, text.Get(), textPlaceholder.Get());
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<String> text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline, bool secure, bool alert,
                                                   Ref<String> textPlaceholder)
{
    return objrt::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                           textPlaceholder);
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<String> text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection)
{
    return Open(text, keyboardType, autocorrection, false, false, false, OBJRT_STR(""));
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<String> text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline)
{
    return Open(text, keyboardType, autocorrection, multiline, false, false, OBJRT_STR(""));
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<String> text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline, bool secure)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, false, OBJRT_STR(""));
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(Ref<String> text, TouchScreenKeyboardType keyboardType,
                                                   bool autocorrection, bool multiline, bool secure, bool alert)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, alert, OBJRT_STR(""));
}

bool TouchScreenKeyboard::IsSupportedOn(int32_t platform)
{
    using P = RuntimePlatform;
    switch (static_cast<P>(platform))
    {
    case P::IPhonePlayer:
    case P::Android:
    case P::WP8Player:
    case P::BB10Player:
    case P::TizenPlayer: return true;
    default: return false;
    }
}

bool TouchScreenKeyboard::get_isSupported()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Application::get_platform()");
    return IsSupportedOn(call());
}

Ref<String> TouchScreenKeyboard::get_text()
{
    static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.TouchScreenKeyboard::get_text()");
    return call(this);
}

void TouchScreenKeyboard::set_text(Ref<String> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.TouchScreenKeyboard::set_text()");
    call(this, value.Get());
}

void TouchScreenKeyboard::set_hideInput(bool hidden)
{
    static auto call = OBJRT_ICALL(void(bool), "VantaEngine.TouchScreenKeyboard::set_hideInput()");
    call(hidden);
}

bool TouchScreenKeyboard::get_active()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.TouchScreenKeyboard::get_active()");
    return call(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.TouchScreenKeyboard::set_active()");
    call(this, value);
}

bool TouchScreenKeyboard::get_done()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.TouchScreenKeyboard::get_done()");
    return call(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.TouchScreenKeyboard::get_wasCanceled()");
    return call(this);
}

void TouchScreenKeyboard::Destroy()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.TouchScreenKeyboard::Destroy()");
    call(this);
}

void TouchScreenKeyboard::Finalize()
{
    Destroy();
    System::Object::Finalize();
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::TouchScreenKeyboardType, "VantaEngine", "TouchScreenKeyboardType")
{
    c.Enum({{"Default", 0}, {"ASCIICapable", 1}, {"NumbersAndPunctuation", 2}, {"URL", 3}, {"NumberPad", 4},
            {"PhonePad", 5}, {"NamePhonePad", 6}, {"EmailAddress", 7}});
}

OBJRT_REGISTER(VantaEngine::TouchScreenKeyboard_InternalConstructorHelperArguments, "VantaEngine",
               "TouchScreenKeyboard_InternalConstructorHelperArguments")
{
    using T = VantaEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;
    c.Field("keyboardType", &T::keyboardType);
    c.Field("autocorrection", &T::autocorrection);
    c.Field("multiline", &T::multiline);
    c.Field("secure", &T::secure);
    c.Field("alert", &T::alert);
}

OBJRT_REGISTER(VantaEngine::TouchScreenKeyboard, "VantaEngine", "TouchScreenKeyboard")
{
    using T = VantaEngine::TouchScreenKeyboard;
    c.Sealed();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Ctor(&T::ctor);
    c.Finalizer();
    c.Method<objrt::Ref<T>(objrt::Ref<System::String>)>("Open", &T::Open, Public);
    c.Method<objrt::Ref<T>(objrt::Ref<System::String>, VantaEngine::TouchScreenKeyboardType, bool, bool, bool, bool,
                           objrt::Ref<System::String>)>("Open", &T::Open, Public);
    using objrt::Ref;
    using System::String;
    using VantaEngine::TouchScreenKeyboardType;
    c.Method<Ref<T>(Ref<String>, TouchScreenKeyboardType, bool)>("Open", &T::Open, Public);
    c.Method<Ref<T>(Ref<String>, TouchScreenKeyboardType, bool, bool)>("Open", &T::Open, Public);
    c.Method<Ref<T>(Ref<String>, TouchScreenKeyboardType, bool, bool, bool)>("Open", &T::Open, Public);
    c.Method<Ref<T>(Ref<String>, TouchScreenKeyboardType, bool, bool, bool, bool)>("Open", &T::Open, Public);
    c.Property("isSupported", &T::get_isSupported, nullptr, Public);
    c.Property("text", &T::get_text, &T::set_text, Public);
    c.Property("hideInput", nullptr, &T::set_hideInput, Public);
    c.Property("active", &T::get_active, &T::set_active, Public);
    c.Property("done", &T::get_done, nullptr, Public);
    c.Property("wasCanceled", &T::get_wasCanceled, nullptr, Public);
}

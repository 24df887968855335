#pragma once
// A text input field over a label: edited while its object is the event
// camera's selection, fed by the touch-screen keyboard it opens on platforms
// that have one or by the typed text the event camera sends as "OnInput",
// every character through an optional validator. Return (or the keyboard's
// done) submits. An empty field shows its default text in its default colour,
// a password field one "*" per character, and a single-line label that
// overflows is shifted so that its end stays visible. UIInputSaved keeps its
// text in the player preferences.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/services/TouchScreenKeyboard.h"
#include "api/values/Color.h"
#include "game/widgets/UIWidget.h"
#include "objrt/delegate.h"

namespace game
{
class UILabel;

class UIInputValidatorDelegate : public objrt::DelegateOf<char16_t(objrt::Ref<System::String>, char16_t)>
{
    OBJRT_CLASS(UIInputValidatorDelegate, objrt::DelegateOf<char16_t(objrt::Ref<System::String>, char16_t)>)
};
class UIInputOnSubmit : public objrt::DelegateOf<void(objrt::Ref<System::String>)>
{
    OBJRT_CLASS(UIInputOnSubmit, objrt::DelegateOf<void(objrt::Ref<System::String>)>)
};
class UIInputOnSelected : public objrt::DelegateOf<void(bool)>
{
    OBJRT_CLASS(UIInputOnSelected, objrt::DelegateOf<void(bool)>)
};

class UIInput : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIInput, VantaEngine::RiziBehaviour)

public:
    using Validator = UIInputValidatorDelegate;
    using OnSubmit = UIInputOnSubmit;
    using OnSelected = UIInputOnSelected;
    using Color = VantaEngine::Color;
    enum class KeyboardType : int32_t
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

    struct Statics
    {
        objrt::Ref<UIInput> current;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIInput>(); }

    objrt::Ref<UILabel> label;
    int32_t maxChars;
    objrt::Ref<System::String> caratChar;
    objrt::Ref<Validator> validator;
    KeyboardType type;
    objrt::Bool isPassword;
    objrt::Bool autoCorrect;
    objrt::Bool useLabelTextAtStart;
    Color activeColor;
    objrt::Ref<VantaEngine::GameObject> eventReceiver;
    objrt::Ref<System::String> functionName;
    objrt::Ref<OnSubmit> onSubmit;
    objrt::Ref<OnSelected> onSelected;
    objrt::Ref<System::String> mText;
    objrt::Ref<System::String> mDefaultText;
    Color mDefaultColor;
    UIWidget::Pivot mPivot;
    float mPosition;
    objrt::Ref<VantaEngine::TouchScreenKeyboard> mKeyboard;
    objrt::Bool mDoInit;

    void ctor();

    objrt::Ref<System::String> get_text();
    void set_text(objrt::Ref<System::String> value);
    bool get_selected();
    void set_selected(bool value);
    objrt::Ref<System::String> get_defaultText() { return mDefaultText; }
    void set_defaultText(objrt::Ref<System::String> value);
    void closeKeyboard();

    void Init();
    void OnEnable();
    void OnDisable();
    void OnSelect(bool isSelected);
    void OnInput(objrt::Ref<System::String> input);
    void Update();
    void UpdateLabel();
    void RestoreLabel();

    // Whether fields take their text from the touch-screen keyboard: the
    // platform's answer unless a test chose (-1 platform, 0 no, 1 yes).
    static bool UsesTouchKeyboard();
    static void SetTouchKeyboardForTests(int32_t uses);

private:
    void Submit();
};

class UIInputSaved : public UIInput
{
    OBJRT_CLASS(UIInputSaved, UIInput)

public:
    objrt::Ref<System::String> playerPrefsField;

    void ctor() { UIInput::ctor(); }
    void Awake();
    void OnApplicationQuit();
    void SaveToPlayerPrefs(objrt::Ref<System::String> value);
};
}

#pragma once
// Puts the translation of a key into the widget beside it: a label's text, the
// default text of the input field the label belongs to, or a sprite's name;
// again whenever the dictionary announces another language.
#include "api/Behaviours.h"

namespace game
{
class UILocalize : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UILocalize, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<System::String> key;
    objrt::Ref<System::String> mLanguage;
    objrt::Bool mStarted;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void OnEnable();
    void OnLocalize(objrt::Ref<System::Object> dictionary);
    void Localize();
};
}

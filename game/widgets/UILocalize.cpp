/*
 * Looks up a key in the shared dictionary and writes the result to the widget on the same object.
 * Start, OnEnable and OnLocalize only decide whether Localize runs, going by mStarted and by
 * mLanguage, the language of the last pass. Localize finds the key, picks the target and records
 * the language.
 */
#include "game/widgets/UILocalize.h"

#include "api/GameObject.h"
#include "game/widgets/Localization.h"
#include "game/widgets/UIInput.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Two nulls are equal, but null differs from an empty string.
bool Same(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}
}

void UILocalize::Start()
{
    mStarted = true;
    if (Alive(Localization::get_instance()))
        Localize();
}

void UILocalize::OnEnable()
{
    // Does nothing until Start has run, which leaves the first pass to Start.
    if (mStarted && Alive(Localization::get_instance()))
        Localize();
}

void UILocalize::OnLocalize(Ref<System::Object>)
{
    if (!Same(mLanguage, Localization::get_instance()->get_currentLanguage()))
        Localize();
}

void UILocalize::Localize()
{
    Ref<Localization> loc = Localization::get_instance();
    Ref<UIWidget> w = GetComponent<UIWidget>();
    Ref<UILabel> lbl = w.As<UILabel>();
    Ref<UISprite> sp = w.As<UISprite>();
    // Only a first pass may take the label's text as key; later that text is a translation.
    if (objrt::text::IsNullOrEmpty(mLanguage) && objrt::text::IsNullOrEmpty(key) && Alive(lbl))
        key = lbl->get_text();
    // Without a key, the object's name is the key (with a widget or without).
    Ref<String> val = loc->Get(objrt::text::IsNullOrEmpty(key) ? get_gameObject()->get_name() : key);
    if (Alive(lbl))
    {
        Ref<UIInput> input = WidgetTools::FindInParents<UIInput>(lbl->get_gameObject());
        if (Alive(input) && input->label.Get() == lbl.Get())
            input->set_defaultText(val);
        else
            lbl->set_text(val);
    }
    else if (Alive(sp))
    {
        // The name goes first, so the sizing works on the new sprite.
        sp->set_spriteName(val);
        sp->MakePixelPerfect();
    }
    // Ends the key adoption above and lets OnLocalize skip this language.
    mLanguage = loc->get_currentLanguage();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UILocalize, "", "UILocalize")
{
    using T = game::UILocalize;
    c.Field("key", &T::key, Public);
    c.Field("mLanguage", &T::mLanguage, Private | NotSerialized);
    c.Field("mStarted", &T::mStarted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnLocalize", &T::OnLocalize, Private);
    c.Method("Localize", &T::Localize, Public);
}

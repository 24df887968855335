#pragma once
// The localization service: the game's localized texts. The host registers it
// right after the scene service. Until the localized-text database is read, a
// text is its key. It holds the two generic fonts that the label styles draw
// with; a language's font loader redirects them (their replacements) to the
// language's own fonts.
#include "game/base/Service.h"

namespace game
{
class UIFont;

class LocalizationService : public UlviBase::CSingleton
{
    OBJRT_CLASS(LocalizationService, UlviBase::CSingleton)

public:
    objrt::Ref<UIFont> m_generic_berlin_regular;
    objrt::Ref<UIFont> m_generic_berlin_demibold;

    void ctor() { UlviBase::CSingleton::ctor(); }
    void Awake() { FindGenericFonts(); }
    // Fills a generic font that is not set from the loaded fonts: the one whose
    // object is named "GenericRegular" or "GenericDemibold", else the first.
    void FindGenericFonts();

    // The text of the key in the current language (the key itself for now).
    static objrt::Ref<System::String> GetLocalizedText(objrt::Ref<System::String> enumKey,
                                                       objrt::Ref<System::Object> gameObjRef);
};
}

#pragma once
// The basic text table: one key-to-text map per language (named by the language's
// member name, "ENGLISH"), filled from a "^"-delimited table resource whose header
// names the languages from its fourth column on. Until a table is loaded, a key
// stands for its own text.
#include "api/TextAsset.h"
#include "game/content/FontManager.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class Text : public System::Object
{
    OBJRT_CLASS(Text, System::Object)

public:
    using Map = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    using Languages = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Map>>;
    struct Statics
    {
        objrt::Ref<Map> m_currentText;
        objrt::Ref<Languages> s_allTexts;
        Language s_language;
        objrt::Ref<System::String> s_languageIOSFormat;
        int32_t m_textLength;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Text>(); }

    // The key's text in the current language, else the key.
    static objrt::Ref<System::String> Get(objrt::Ref<System::String> key);
    // The number of consecutive keys key01, key02, ... present, plus one.
    static int32_t SizeByKey(objrt::Ref<System::String> key);
    // The language of the member name (unknown names: English) and its table.
    static void ChangeLanguage(objrt::Ref<System::String> language);
    // Loads the resource "Text_Datasheet_Basic" of the resource root.
    static void LoadBasicLocalizedTextFromDisk();
    // Reads the table: the first text of a key in each language wins.
    static void LoadLocalizedTextFromDisk(objrt::Ref<VantaEngine::TextAsset> textDatasheet);
    static void LoadLocalizedText(objrt::Ref<System::String> table);
    static Language get_Language() { return S().s_language; }
    static objrt::Ref<System::String> get_LanguageISOFormat() { return S().s_languageIOSFormat; }
    static int32_t Size() { return S().m_textLength; }

private:
    static void SelectCurrent();
};
}

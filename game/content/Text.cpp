/*
 * Parses text sheets into one key-to-text map per language and answers lookups from the map of the
 * current language. All state is static: loading fills the language maps, and both loading and
 * changing the language end by selecting the current map again. Loads add up, with the first text
 * stored for a key kept. A key without a text is returned as its own text.
 */
#include "game/content/Text.h"

#include "game/base/ManagedText.h"
#include "game/base/Service.h"
#include "game/content/AssetService.h"
#include "game/plugins/GeneralExtensions.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Strips blanks, tabs and line ends from both ends: in "  a b\r" the kept range is 2 to 4, giving
// "a b". Text of nothing but such characters has no start and becomes empty.
Ref<String> Trimmed(const Ref<String>& text)
{
    std::string s = game_text::Utf8(text);
    size_t start = s.find_first_not_of(" \t\r\n");
    size_t end = s.find_last_not_of(" \t\r\n");
    return String::NewUtf8(start == std::string::npos ? std::string() : s.substr(start, end - start + 1));
}
}

// Starts in English with an empty map, so until a sheet is loaded Get returns the keys themselves.
void Text::Statics::Init(Statics& s)
{
    s.s_allTexts = objrt::New<Languages>();
    s.m_currentText = objrt::New<Map>();
    s.s_language = Language::ENGLISH;
    s.s_languageIOSFormat = String::NewUtf8("en");
    s.m_textLength = 0;
}

// A null key comes back as null. SizeByKey relies on the fallback to the key to recognise a
// missing text.
Ref<String> Text::Get(Ref<String> key)
{
    Ref<String> text = nullptr;
    if (key && S().m_currentText && S().m_currentText->TryGetValue(key, text))
        return text;
    return key;
}

// Returns the first number from 1 up whose key has no text: with "tip01" and "tip02" present,
// "tip" gives 3. Numbers are padded to two digits, so 9 is looked up as "09".
int32_t Text::SizeByKey(Ref<String> key)
{
    for (int32_t n = 1;; ++n)
    {
        Ref<String> numbered = objrt::fmt::Format("{0}{1:D2}", key, n);
        // Compares contents, so a stored text identical to its own key also ends the search.
        if (Get(numbered)->View() == numbered->View())
            return n;
    }
}

// The current map is the same object as the one in s_allTexts, not a copy. The empty substitute is
// not stored there, so a language whose table arrives later must be selected again.
void Text::SelectCurrent()
{
    // A language without a table of its own reads an empty one.
    Ref<Map> map = nullptr;
    if (!S().s_allTexts->TryGetValue(String::NewUtf8(LanguageName(S().s_language)), map))
        map = objrt::New<Map>();
    S().m_currentText = map;
}

// Names match exactly, capitals included: "RUSSIAN" selects "ru", while "Russian" falls back to
// English.
void Text::ChangeLanguage(Ref<String> language)
{
    static constexpr std::pair<const char*, std::pair<Language, const char*>> kFormats[] = {
        {"ENGLISH", {Language::ENGLISH, "en"}},
        {"TRADITIONALCHINESE", {Language::TRADITIONALCHINESE, "zh-HANT"}},
        {"SIMPLIFIEDCHINESE", {Language::SIMPLIFIEDCHINESE, "zh-HANS"}},
        {"RUSSIAN", {Language::RUSSIAN, "ru"}},
        {"ITALIAN", {Language::ITALIAN, "it"}},
        {"SPANISH", {Language::SPANISH, "es"}}};
    std::string name = game_text::Utf8(language);
    // English is set first so that an unknown name doesn't leave the previous language in force.
    S().s_language = Language::ENGLISH;
    S().s_languageIOSFormat = String::NewUtf8("en");
    for (const auto& [known, format] : kFormats)
        if (name == known)
        {
            S().s_language = format.first;
            S().s_languageIOSFormat = String::NewUtf8(format.second);
        }
    SelectCurrent();
}

void Text::LoadBasicLocalizedTextFromDisk()
{
    Ref<VantaEngine::TextAsset> sheet = UlviBase::Service::Get<AssetService>()
                                            ->LoadFromResource(String::Empty(), String::NewUtf8("Text_Datasheet_Basic"))
                                            .As<VantaEngine::TextAsset>();
    LoadLocalizedTextFromDisk(sheet);
}

// A missing sheet is read as empty text, so the maps already loaded stay as they are.
void Text::LoadLocalizedTextFromDisk(Ref<VantaEngine::TextAsset> textDatasheet)
{
    LoadLocalizedText(textDatasheet ? textDatasheet->get_text() : String::Empty());
}

// Row 0 names the languages. In the other rows column 1 holds the key and columns from 3 on hold
// the texts; columns 0 and 2 are not read.
void Text::LoadLocalizedText(Ref<String> table)
{
    Ref<VantaExtensions::GeneralExtensions::Table> rows = VantaExtensions::GeneralExtensions::Parse(table);
    // Counts all parsed rows, header and skipped ones included, and is replaced by each load
    // rather than added up.
    S().m_textLength = rows->get_Count();
    if (rows->get_Count() > 0)
    {
        Ref<VantaExtensions::GeneralExtensions::Row> header = rows->get_Item(0);
        for (int32_t i = 1; i < rows->get_Count(); ++i)
        {
            Ref<VantaExtensions::GeneralExtensions::Row> row = rows->get_Item(i);
            // A row of one cell has no key column.
            if (row->get_Count() < 2)
                continue;
            Ref<String> key = Trimmed(row->get_Item(1));
            // Stops at the shorter of row and header: with 6 header cells and 5 row cells, only
            // columns 3 and 4 are read.
            for (int32_t j = 3; j < row->get_Count() && j < header->get_Count(); ++j)
            {
                Ref<String> language = Trimmed(header->get_Item(j));
                Ref<Map> map = nullptr;
                if (!S().s_allTexts->TryGetValue(language, map))
                {
                    map = objrt::New<Map>();
                    S().s_allTexts->Add(language, map);
                }
                // The earlier text wins, within a sheet and across loads. An empty cell is stored
                // too, so Get then returns empty text rather than the key.
                if (!map->ContainsKey(key))
                    map->Add(key, Trimmed(row->get_Item(j)));
            }
        }
    }
    // Needed after every load, since this one may have created the current language's map.
    SelectCurrent();
}
}

using namespace objrt::attrs;

// The property is registered with "ISO" and the field with "IOS"; lookups by name must use each
// spelling as it stands.
OBJRT_REGISTER(game::Text, "", "Text")
{
    using T = game::Text;
    c.StaticField("m_currentText", &T::Statics::m_currentText, Private);
    c.StaticField("s_allTexts", &T::Statics::s_allTexts, Private);
    c.StaticField("s_language", &T::Statics::s_language, Private);
    c.StaticField("s_languageIOSFormat", &T::Statics::s_languageIOSFormat, Private);
    c.StaticField("m_textLength", &T::Statics::m_textLength, Private);
    c.Method("Get", &T::Get, Public);
    c.Method("SizeByKey", &T::SizeByKey, Public);
    c.Method("ChangeLanguage", &T::ChangeLanguage, Public);
    c.Method("LoadBasicLocalizedTextFromDisk", &T::LoadBasicLocalizedTextFromDisk, Public);
    c.Method("LoadLocalizedTextFromDisk", &T::LoadLocalizedTextFromDisk, Public);
    c.Property("Language", &T::get_Language, nullptr, Public);
    c.Property("LanguageISOFormat", &T::get_LanguageISOFormat, nullptr, Public);
    c.Method("Size", &T::Size, Public);
}

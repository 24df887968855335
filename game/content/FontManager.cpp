/*
 * Builds font resource paths and names by joining strings, and gives the Language values their
 * names. The path and name lookups that take a language pass Japanese requests through the same
 * substitution, so both answers point to the same font. Every other language, DEFAULT included,
 * gets the English variant. Nothing here checks that a resource exists.
 */
#include "game/content/FontManager.h"

#include "objrt/register.h"
#include "objrt/text.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Null becomes an empty string, so a null font name gives "Fonts/" from GetRootFontPath instead of
// failing.
std::string Text(const Ref<String>& text)
{
    return text ? objrt::ToUtf8(text) : std::string();
}

// The Japanese font that draws the name: the orange bold font stands in for four styles.
std::string JapaneseFont(const std::string& name)
{
    for (const char* shared : {FontManager::BERLIN_SANS_DEMIBOLD_QUEST, FontManager::BERLIN_SANS_DEMIBOLD_YELLOW,
                               FontManager::BERLIN_SANS_DEMIBOLD_ORANGE, FontManager::BERLIN_BOLD_ORANGE_THIN_HEIGHT})
        if (name == shared)
            return FontManager::BERLIN_BOLD_ORANGE;
    return name;
}
}

const char* LanguageName(Language language)
{
    switch (language)
    {
    case Language::ENGLISH: return "ENGLISH";
    case Language::JAPANESE: return "JAPANESE";
    case Language::FRENCH: return "FRENCH";
    case Language::PORTUGUESE: return "PORTUGUESE";
    case Language::TRADITIONALCHINESE: return "TRADITIONALCHINESE";
    case Language::SIMPLIFIEDCHINESE: return "SIMPLIFIEDCHINESE";
    case Language::RUSSIAN: return "RUSSIAN";
    case Language::ITALIAN: return "ITALIAN";
    case Language::SPANISH: return "SPANISH";
    case Language::GERMAN: return "GERMAN";
    case Language::KOREAN: return "KOREAN";
    case Language::DEFAULT: return "DEFAULT";
    }
    // Reached by a number cast to Language that matches no member, such as 11.
    return "";
}

Ref<String> FontManager::GetRootFontPath(Ref<String> nameOfFont)
{
    return String::NewUtf8(FONT_DIRECTORY + Text(nameOfFont));
}

Ref<String> FontManager::GetGenericFontPath(Ref<String>)
{
    return String::NewUtf8(std::string(FONT_DIRECTORY) + "English");
}

// For "Berlin_Orange_Thin", JAPANESE gives "Fonts/Berlin_Orange_Bold/Japanese" and KOREAN gives
// "Fonts/Berlin_Orange_Thin/English".
Ref<String> FontManager::GetFontPath(Ref<String> nameOfFont, Language fontLanguage)
{
    if (fontLanguage == Language::JAPANESE)
        return String::NewUtf8(FONT_DIRECTORY + JapaneseFont(Text(nameOfFont)) + "/Japanese");
    return String::NewUtf8(FONT_DIRECTORY + Text(nameOfFont) + "/English");
}

Ref<String> FontManager::GetFontName(Ref<String> nameOfFont, Language fontLanguage)
{
    if (fontLanguage == Language::JAPANESE)
        return String::NewUtf8(JapaneseFont(Text(nameOfFont)) + "_JP");
    return String::NewUtf8(Text(nameOfFont) + "_EN");
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Language, "", "Language")
{
    // These numbers repeat the enum's values in the header and must change with them; DEFAULT is
    // 99, outside the run from 0 to 10.
    c.Enum({{"ENGLISH", 0}, {"JAPANESE", 1}, {"FRENCH", 2}, {"PORTUGUESE", 3}, {"TRADITIONALCHINESE", 4},
            {"SIMPLIFIEDCHINESE", 5}, {"RUSSIAN", 6}, {"ITALIAN", 7}, {"SPANISH", 8}, {"GERMAN", 9}, {"KOREAN", 10},
            {"DEFAULT", 99}});
}

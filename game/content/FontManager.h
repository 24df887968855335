#pragma once
// The names of the interface fonts and the resource folders and names under which
// a font is kept for a language. The Japanese set has no quest, yellow, orange or
// thin-orange font: those four styles share the orange bold font in Japanese.
#include "objrt/prelude.h"

#include <cstdint>

namespace game
{
// The languages of the game; the text service reads five of them (SqlText).
enum class Language : int32_t
{
    ENGLISH = 0,
    JAPANESE = 1,
    FRENCH = 2,
    PORTUGUESE = 3,
    TRADITIONALCHINESE = 4,
    SIMPLIFIEDCHINESE = 5,
    RUSSIAN = 6,
    ITALIAN = 7,
    SPANISH = 8,
    GERMAN = 9,
    KOREAN = 10,
    DEFAULT = 99,
};

// The member name of a language ("ENGLISH", ...); empty for a value without one.
const char* LanguageName(Language language);

struct FontManager
{
    static constexpr const char* BERLIN_BOLD = "Berlin_Bold";
    static constexpr const char* BERLIN_BOLD_ORANGE = "Berlin_Orange_Bold";
    static constexpr const char* BERLIN_BOLD_ORANGE_THIN_HEIGHT = "Berlin_Orange_Thin";
    static constexpr const char* BERLIN_NO_OUTLINE = "Berlin_No_Outline";
    static constexpr const char* BERLIN_SANS_DEMIBOLD = "Berlin_Sans_FB_DemiBold";
    static constexpr const char* BERLIN_REGULAR_WHITE = "Berlin_Reg_White";
    static constexpr const char* VERDANA_NUMBER = "Verdana";
    static constexpr const char* BERLIN_SANS_DEMIBOLD_QUEST = "Berlin_Sans_FB_DemiBold_Quest";
    static constexpr const char* BERLIN_SANS_DEMIBOLD_YELLOW = "Berlin_Sans_FB_DemiBold_Yellow";
    static constexpr const char* BERLIN_SANS_DEMIBOLD_ORANGE = "Berlin_Sans_FB_DemiBold_Orange";
    static constexpr const char* BERLIN_SANS_FB_DEMI_SHADOW = "berlin_sans_FB_demi_shadow";
    static constexpr const char* BERLIN_SANS_FB_DEMI_TRANSPARENT = "berlin_sans_FB_demi_transparent";
    static constexpr const char* BERLIN_BUTTON_RED_NORMAL = "Berlin_Button_Red_Normal";
    static constexpr const char* BERLIN_BUTTON_RED_PRESSED = "Berlin_Button_Red_Pressed";
    static constexpr const char* BERLIN_BUTTON_TITLE_FONT = "berlin_sans_FB_demi_outline";
    static constexpr const char* BERLIN_SANS_FB = "berlin_sans_FB";
    static constexpr const char* BERLIN_SANS_DEMI = "berlin_sans_FB_demi";
    static constexpr const char* BERLIN_LIGHTBROWN = "Berlin_Lightbrown";
    static constexpr const char* BERLIN_DARKBROWN = "Berlin_Darkbrown";
    static constexpr const char* Berlin_Sans_Demi_Bold = "Berlin_Sans_Demi_Bold";
    static constexpr const char* Berlin_Sans_Regular = "Berlin_Sans_Regular";
    static constexpr const char* Berlin_Sans_Regular_Orange = "Berlin_Sans_Regular_Orange";
    // The resource folder of the fonts.
    static constexpr const char* FONT_DIRECTORY = "Fonts/";

    // "Fonts/" + the name: a font with one version for all languages.
    static objrt::Ref<System::String> GetRootFontPath(objrt::Ref<System::String> nameOfFont);
    // "Fonts/English" whatever the argument: the generic fonts' folder.
    static objrt::Ref<System::String> GetGenericFontPath(objrt::Ref<System::String> fontFolderName);
    // Japanese: "Fonts/<N>/Japanese" (N the orange bold font for the four styles it
    // stands in for, else the name); any other language: "Fonts/<name>/English".
    static objrt::Ref<System::String> GetFontPath(objrt::Ref<System::String> nameOfFont, Language fontLanguage);
    // N + "_JP" in Japanese, the name + "_EN" otherwise.
    static objrt::Ref<System::String> GetFontName(objrt::Ref<System::String> nameOfFont, Language fontLanguage);
};
}

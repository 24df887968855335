#include "game/content/SqlText.h"

#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/base/ManagedText.h"
#include "game/plugins/PXUtilServiceBinding.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Language ids and the database columns they read.
const char* CodeOf(int32_t id)
{
    switch (id)
    {
    case 0:
    case 99:
        return "EN";
    case 1:
        return "JP";
    case 2:
        return "FR";
    case 3:
        return "PR";
    case 8:
        return "ES";
    default:
        return nullptr;
    }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
}

void SqlText::Statics::Init(Statics& s)
{
    s.s_langEnum = String::NewUtf8("EN");
    s.s_languageID = 0;
}

int32_t SqlText::GetLanguageId(Ref<String> locale)
{
    std::string text = game_text::Utf8(locale);
    static constexpr std::pair<const char*, int32_t> kIds[] = {{"EN", 0}, {"JP", 1}, {"FR", 2}, {"PR", 3}, {"ES", 8}};
    for (const auto& [code, id] : kIds)
        if (text.find(code) != std::string::npos)
            return id;
    return 0;
}

void SqlText::ChangeLanguage(int32_t selectedLanguage)
{
    S().s_languageID = selectedLanguage;
    if (const char* code = CodeOf(selectedLanguage))
        S().s_langEnum = String::NewUtf8(code);
}

void SqlText::LoadLanguageSetting()
{
    int32_t id = VantaEngine::PlayerPrefs::GetInt(String::NewUtf8("language"), -1);
    if (id == -1)
    {
        D::Warn(String::NewUtf8("Language is NOT set, using phone settings!"), false);
        std::string code = game_text::Utf8(PXUtilServiceBinding::getCurrentLanguage());
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        ReplaceAll(code, "JA", "JP");
        ReplaceAll(code, "PT", "PR");
        std::string enabled = game_text::Utf8(VantaEngine::PlayerPrefs::GetString(String::NewUtf8("language_enable")));
        if (enabled.find(code) == std::string::npos)
            return;
        S().s_langEnum = String::NewUtf8(code);
        id = GetLanguageId(S().s_langEnum);
    }
    ChangeLanguage(id);
    m_bInit = true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SqlText, "", "SqlText")
{
    using T = game::SqlText;
    c.StaticField("s_langEnum", &T::Statics::s_langEnum, Private);
    c.StaticField("s_languageID", &T::Statics::s_languageID, Private);
    c.Field("m_bInit", &T::m_bInit, Private);
    c.Method("IsInit", &T::IsInit, Public);
    c.Method("LoadLanguageSetting", &T::LoadLanguageSetting, Public);
    c.Method("ChangeLanguage", &T::ChangeLanguage, Public);
    c.Method("GetLanguageId", &T::GetLanguageId, Public);
    c.Property("GetSelectedLanguage", &T::get_GetSelectedLanguage, nullptr, Public);
}

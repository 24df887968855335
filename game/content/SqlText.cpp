#include "game/content/SqlText.h"

#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/base/ManagedText.h"
#include "game/content/FontManager.h"
#include "game/content/LocalizationService.h"
#include "game/plugins/PXUtilServiceBinding.h"
#include "game/plugins/SqliteDatabase.h"
#include "game/ui/Extensions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;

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

// The column of the current code: one of the five, never other text.
const char* Column(const Ref<String>& code)
{
    std::string text = game_text::Utf8(code);
    for (const char* known : {"EN", "JP", "FR", "PR", "ES"})
        if (text == known)
            return known;
    return "EN";
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The lookup statement of the current language, the key bound as its parameter.
Ref<String> Statement()
{
    return String::NewUtf8(std::string("SELECT ") + Column(SqlText::S().s_langEnum) +
                           " FROM localized_texts WHERE TOKEN = ?");
}

Ref<SqliteDatabase::Values> KeyValues(const Ref<String>& key)
{
    Ref<SqliteDatabase::Values> values = SqliteDatabase::Values::New(1);
    (*values)[0] = key.As<System::Object>();
    return values;
}

Ref<DataTable> Query(const Ref<String>& key)
{
    return SqlText::S().s_sqlDb->ExecuteLookup(Statement(), KeyValues(key));
}
}

void SqlString::ctor(Ref<String> str, Ref<GameObject> refGo)
{
    System::Object::ctor();
    m_str = str;
    m_dropAt = 0;
    m_refGoList = objrt::New<Holders>();
    m_refGoList->Add(refGo);
}

Ref<String> SqlString::getStr(Ref<GameObject> refGo)
{
    // Holders are told apart by reference (an object has one wrapper), newest first:
    // a label asking again is usually the last one that asked. The engine's equality
    // would also take a destroyed holder for a null one, which changes no count: both
    // are dead.
    const int32_t count = m_refGoList->get_Count();
    const Ref<GameObject>* holders = m_refGoList->Data();
    for (int32_t i = count - 1; i >= 0; --i)
        if (holders[i].Raw() == refGo.Raw())
            return m_str;
    // The text service sweeps the dead holders once a frame; labels made and destroyed
    // many times within one frame would grow the list (and this search) without end.
    // So the dead ones also go whenever the list has doubled since they last went: one
    // pass per doubling, and the list stays within twice its live holders.
    constexpr int32_t kFewestToDrop = 16;
    if (count >= std::max(m_dropAt, kFewestToDrop))
        UpdateReferenceCount();
    m_refGoList->Add(refGo);
    return m_str;
}

int32_t SqlString::get_getRefCount()
{
    UpdateReferenceCount();
    return m_refGoList->get_Count();
}

void SqlString::UpdateReferenceCount()
{
    // One compacting pass, the live holders kept in their order.
    m_refGoList->Object()->RemoveAllRaw(
        [](void*, const void* holder) { return !Alive(*static_cast<const Ref<GameObject>*>(holder)); }, nullptr);
    // The next drop in getStr comes once the list has doubled since this one (the
    // frame's sweep included).
    m_dropAt = 2 * m_refGoList->get_Count();
}

void SqlText::Statics::Init(Statics& s)
{
    s.s_langEnum = String::NewUtf8("EN");
    s.s_languageID = 0;
    s.s_currentText = objrt::New<Cache>();
}

void SqlText::ConfigureDb(Ref<String> dbName)
{
    S().s_dbName = dbName;
    S().s_currentText = objrt::New<Cache>();
    SqliteDatabase::CloseKeptLookups();
    S().s_sqlDb = objrt::New<SqliteDatabase>(dbName);
}

bool SqlText::CheckDBConnection(Ref<String> key)
{
    if (!S().s_sqlDb)
        return false;
    return static_cast<bool>(Query(key));
}

Ref<String> SqlText::LoadSqlText(Ref<String> key, Ref<GameObject> refGo)
{
    Ref<SqlString> cached = nullptr;
    if (key && S().s_currentText->TryGetValue(key, cached))
        return cached->getStr(refGo);
    if (!S().s_sqlDb)
    {
        // Every text a screen asks for passes here while the database is missing: the
        // line is built only when the logger prints it.
        if (D::Prints(LogLevel::Error))
            D::Error(String::NewUtf8("SQL DB IS NULL RETURNING EMPTY STRING"), false);
        return String::Empty();
    }
    if (!key)
        return key;
    // Only the first row's text is wanted: the lookup builds no table for it.
    Ref<System::Object> cell;
    if (S().s_sqlDb->LookupFirstCell(Statement(), KeyValues(key), cell))
    {
        Ref<String> value = objrt::fmt::ToString(cell);
        if (D::Prints(LogLevel::Warning))
            D::Warn(String::NewUtf8("queried value for key " + game_text::Utf8(key) + " is " + game_text::Utf8(value)),
                    false);
        Ref<SqlString> entry = objrt::New<SqlString>(value, refGo);
        S().s_currentText->set_Item(key, entry);
        return entry->getStr(refGo);
    }
    if (D::Prints(LogLevel::Warning))
        D::Warn(String::NewUtf8(" the text that you are trying to load is not in SqlDB"), false);
    return key;
}

void SqlText::CheckRefCount()
{
    Ref<Cache> cache = S().s_currentText;
    if (!cache || cache->get_Count() == 0)
        return;
    Ref<System::Collections::Generic::List<Ref<String>>> dead = objrt::New<System::Collections::Generic::List<Ref<String>>>();
    for (auto entry : *cache)
        if (entry.value->get_getRefCount() == 0)
            dead->Add(entry.key);
    for (int32_t i = 0; i < dead->get_Count(); ++i)
        cache->Remove(dead->get_Item(i));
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
    // The language's fonts load on after this call returns.
    Ref<LocalizationService> fonts = UlviBase::Service::Get<LocalizationService>();
    VantaExtensions::CoroutineExtensions::StartTask(fonts, fonts->LoadFont(static_cast<Language>(id)));
    m_bInit = true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SqlString, "", "SqlString")
{
    using T = game::SqlString;
    c.Field("m_str", &T::m_str, Private);
    c.Field("m_refGoList", &T::m_refGoList, Private);
    c.Ctor(&T::ctor);
    c.Method("getStr", &T::getStr, Public);
    c.Property("str", &T::get_str, &T::set_str, Public);
    c.Property("getRefCount", &T::get_getRefCount, nullptr, Public);
    c.Method("UpdateReferenceCount", &T::UpdateReferenceCount, Public);
}

OBJRT_REGISTER(game::SqlText, "", "SqlText")
{
    using T = game::SqlText;
    c.StaticField("s_sqlDb", &T::Statics::s_sqlDb, Private);
    c.StaticField("s_dbName", &T::Statics::s_dbName, Private);
    c.StaticField("s_langEnum", &T::Statics::s_langEnum, Private);
    c.StaticField("s_languageID", &T::Statics::s_languageID, Private);
    c.StaticField("s_currentText", &T::Statics::s_currentText, Private);
    c.Field("m_bInit", &T::m_bInit, Private);
    c.Method("ConfigureDb", &T::ConfigureDb, Public);
    c.Method("CheckDBConnection", &T::CheckDBConnection, Public);
    c.Method("IsInit", &T::IsInit, Public);
    c.Method("LoadLanguageSetting", &T::LoadLanguageSetting, Public);
    c.Method("ChangeLanguage", &T::ChangeLanguage, Public);
    c.Method("GetLanguageId", &T::GetLanguageId, Public);
    c.Method("LoadSqlText", &T::LoadSqlText, Public);
    c.Method("LateUpdate", &T::LateUpdate, Private);
    c.Method("CheckRefCount", &T::CheckRefCount, Private);
    c.Property("GetSelectedLanguage", &T::get_GetSelectedLanguage, nullptr, Public);
    c.Property("getDbName", &T::get_getDbName, nullptr, Public);
}

#pragma once
// The localized-text service: the connection to the database "localized.sq" (one
// table localized_texts, a TOKEN column and one column per language code), the
// current language, and a cache of every answer with the game objects that show
// it, so that a text stays in memory exactly as long as some live object displays
// it (swept every frame). The language is the one the player chose, or the phone's
// when the server enabled it; until one is applied, English is in force.
#include "api/GameObject.h"
#include "game/base/Service.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class SqliteDatabase;

// One cached answer and its holders (entries whose object has been destroyed are
// dropped when counted).
class SqlString : public System::Object
{
    OBJRT_CLASS(SqlString, System::Object)

public:
    using Holders = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    objrt::Ref<System::String> m_str;
    objrt::Ref<Holders> m_refGoList;
    // The holder count at which the dead holders are next dropped between sweeps.
    int32_t m_dropAt;

    void ctor(objrt::Ref<System::String> str, objrt::Ref<VantaEngine::GameObject> refGo);
    // The text; the object becomes a holder unless it is one already.
    objrt::Ref<System::String> getStr(objrt::Ref<VantaEngine::GameObject> refGo);
    objrt::Ref<System::String> get_str() { return m_str; }
    void set_str(objrt::Ref<System::String> value) { m_str = value; }
    // The holders still alive.
    int32_t get_getRefCount();
    void UpdateReferenceCount();
};

class SqlText : public UlviBase::CSingleton
{
    OBJRT_CLASS(SqlText, UlviBase::CSingleton)

public:
    using Cache = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<SqlString>>;
    struct Statics
    {
        objrt::Ref<SqliteDatabase> s_sqlDb;
        objrt::Ref<System::String> s_dbName;
        objrt::Ref<System::String> s_langEnum;
        int32_t s_languageID;
        objrt::Ref<Cache> s_currentText;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<SqlText>(); }

    objrt::Bool m_bInit;

    // Opens the database of that file name (copied from the shipped one when the
    // working copy is missing) and drops every cached answer; the language stays.
    static void ConfigureDb(objrt::Ref<System::String> dbName);
    // Whether a lookup of the key in the current language reaches a database file
    // (not cached); false before ConfigureDb.
    static bool CheckDBConnection(objrt::Ref<System::String> key);
    // Whether a language has been applied.
    bool IsInit() { return m_bInit; }
    // Applies the stored language choice ("language"), else the phone's language
    // when "language_enable" lists it, and starts loading its fonts; otherwise
    // applies nothing.
    void LoadLanguageSetting();
    // Makes the language id current with its column code (unknown ids keep the code).
    static void ChangeLanguage(int32_t selectedLanguage);
    // The language id of a code: the first of EN, JP, FR, PR, ES it contains; else 0.
    static int32_t GetLanguageId(objrt::Ref<System::String> locale);
    // The key's text in the current language, held by the object: the key itself
    // when the database lacks it (not cached), empty before ConfigureDb.
    static objrt::Ref<System::String> LoadSqlText(objrt::Ref<System::String> key,
                                                  objrt::Ref<VantaEngine::GameObject> refGo);
    static int32_t get_GetSelectedLanguage() { return S().s_languageID; }
    static objrt::Ref<System::String> get_getDbName() { return S().s_dbName; }
    static objrt::Ref<System::String> get_LangEnum() { return S().s_langEnum; }
    // Drops the answers no live object holds.
    void LateUpdate() { CheckRefCount(); }
    static void CheckRefCount();
};
}

#pragma once
// The localized-text service's language: the language chosen by the player, or
// the phone's when it is among the languages the server enabled. Until a language
// is applied the service is not initialised and English is in force.
#include "game/base/Service.h"

namespace game
{
class SqlText : public UlviBase::CSingleton
{
    OBJRT_CLASS(SqlText, UlviBase::CSingleton)

public:
    struct Statics
    {
        objrt::Ref<System::String> s_langEnum;
        int32_t s_languageID;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<SqlText>(); }

    objrt::Bool m_bInit;

    // Whether a language has been applied.
    bool IsInit() { return m_bInit; }
    // Applies the stored language choice ("language"), else the phone's language
    // when "language_enable" lists it; otherwise applies nothing.
    void LoadLanguageSetting();
    // Makes the language id current with its column code (unknown ids keep the code).
    static void ChangeLanguage(int32_t selectedLanguage);
    // The language id of a code: the first of EN, JP, FR, PR, ES it contains; else 0.
    static int32_t GetLanguageId(objrt::Ref<System::String> locale);
    static int32_t get_GetSelectedLanguage() { return S().s_languageID; }
    static objrt::Ref<System::String> get_LangEnum() { return S().s_langEnum; }
};
}

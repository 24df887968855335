// The localized-text database: lookups in the current language with a cache whose
// entries live as long as the objects that show them, the language choice, and the
// basic text table.
#include "tests/text/TextTestSupport.h"

#include "api/services/PlayerPrefs.h"
#include "game/base/DeploymentSettings.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/Text.h"
#include "objrt/box.h"
#include "objrt/reflection.h"
#include "plat/profile.h"

namespace text_test
{
namespace
{
// After the key come the texts for EN, JP, FR, PR and ES, in that order. TWICE is there two times
// on purpose, to show which row answers for a repeated key.
const std::vector<Row> kDatabaseRows = {
    {"HOME_TEXT", "Home", "Hoomu", "Accueil", "Inicio", "Casa"},
    {"OK_TEXT", "OK", "OK-jp", "OK-fr", "OK-pr", "OK-es"},
    {"TWICE", "first", "first-jp", "", "", ""},
    {"TWICE", "second", "second-jp", "", "", ""},
};

class TextDatabaseTest : public TextFixture
{
};

// Follows one cache entry through its life: two holders share it, each destroyed holder leaves it,
// and the entry goes with the last one. The log line of the query shows when the database was
// really asked.
TEST_F(TextDatabaseTest, ATextLivesInTheCacheAsLongAsAnObjectShowsIt)
{
    UseDatabase(kDatabaseRows);
    vanta::test::LogCapture log;
    Ref<VE::GameObject> a = Make("A");
    Ref<VE::GameObject> b = Make("B");
    EXPECT_EQ(Text(game::SqlText::LoadSqlText(S("HOME_TEXT"), a)), "Home");
    EXPECT_EQ(Text(game::SqlText::LoadSqlText(S("HOME_TEXT"), b)), "Home");
    EXPECT_EQ(Text(game::SqlText::LoadSqlText(S("HOME_TEXT"), a)), "Home");
    EXPECT_EQ(Count(log, "queried value for key HOME_TEXT is Home"), 1) << "one query for both holders";
    ASSERT_TRUE(Cached("HOME_TEXT"));
    EXPECT_EQ(Cached("HOME_TEXT")->get_getRefCount(), 2) << "the same object asking twice is one holder";

    // Destroy does not take effect at once, so frames are stepped before the count is read. They
    // also give the sweep of dead holders its turn.
    VE::Object::Destroy(a);
    Frames(2);
    ASSERT_TRUE(Cached("HOME_TEXT")) << "one holder is still alive";
    EXPECT_EQ(Cached("HOME_TEXT")->get_getRefCount(), 1);
    VE::Object::Destroy(b);
    Frames(2);
    EXPECT_FALSE(Cached("HOME_TEXT")) << "dropped at the sweep after the last holder went";
    // The entry is gone, so this lookup with a new holder has to reach the database, which raises
    // the number of logged queries from 1 to 2.
    game::SqlText::LoadSqlText(S("HOME_TEXT"), Make("C"));
    EXPECT_EQ(Count(log, "queried value for key HOME_TEXT is Home"), 2) << "asked again";

    // A text without a holder is answered and kept until the end of the frame.
    EXPECT_EQ(Text(game::SqlText::LoadSqlText(S("OK_TEXT"), nullptr)), "OK");
    // With a null holder there is nothing to keep the entry alive, so a single frame is enough to
    // remove it.
    EXPECT_TRUE(Cached("OK_TEXT"));
    Frames(1);
    EXPECT_FALSE(Cached("OK_TEXT"));
}

// No frame is stepped inside the rounds, so the sweep at the frame's end cannot help: 20 * 500 =
// 10000 short-lived holders must be cleared away by the lookups themselves.
TEST_F(TextDatabaseTest, LabelsMadeAndDestroyedWithinOneFrameDoNotGrowATextsHolders)
{
    UseDatabase(kDatabaseRows);
    // The vector is rooted so that the hundred managed references stay reachable for the collector
    // during the long loop.
    objrt::RootedVector<Ref<VE::GameObject>> live;
    for (int i = 0; i < 100; ++i)
        live.push_back(Make("Live"));
    for (int round = 0; round < 20; ++round)
    {
        // The living objects ask again in every round and must not be entered a second time, or
        // the count of 100 below would not hold.
        for (const Ref<VE::GameObject>& object : live)
            game::SqlText::LoadSqlText(S("HOME_TEXT"), object);
        for (int i = 0; i < 500; ++i)
        {
            Ref<VE::GameObject> passing = Make("Passing");
            EXPECT_EQ(Text(game::SqlText::LoadSqlText(S("HOME_TEXT"), passing)), "Home");
            VE::Object::DestroyImmediate(passing);
        }
    }
    ASSERT_TRUE(Cached("HOME_TEXT"));
    // The list may still contain some dead holders, up to 2 * 100 + 1 = 201 entries for 100 living
    // ones. The reference count on the next line is exact, as it leaves the dead ones out.
    EXPECT_LE(Cached("HOME_TEXT")->m_refGoList->get_Count(), 2 * 100 + 1) << "no sweep ran, yet the dead holders went";
    EXPECT_EQ(Cached("HOME_TEXT")->get_getRefCount(), 100) << "every live holder kept";
    for (const Ref<VE::GameObject>& object : live)
        VE::Object::DestroyImmediate(object);
    Frames(1);
    EXPECT_FALSE(Cached("HOME_TEXT"));
}

TEST_F(TextDatabaseTest, AMissingKeyIsItsOwnTextAndABoundKeyFindsNothingElse)
{
    // The capture starts before the database is configured, so that the message of the very first
    // lookup is counted as well.
    vanta::test::LogCapture log;
    Ref<VE::GameObject> holder = Make("Holder");
    // Without a database the answer is an empty string. Once there is one, a key that is not found
    // comes back as its own text.
    EXPECT_EQ(Text(game::SqlText::LoadSqlText(S("HOME_TEXT"), holder)), "") << "before the database is configured";
    EXPECT_EQ(Count(log, "SQL DB IS NULL RETURNING EMPTY STRING"), 1);
    EXPECT_FALSE(game::SqlText::CheckDBConnection(S("HOME_TEXT")));
    UseDatabase(kDatabaseRows);
    // START_TEXT stands for ENTER_TEXT, which is not among these rows, so the check tells whether
    // a database is connected and not whether the key exists.
    EXPECT_TRUE(game::SqlText::CheckDBConnection(S(game::LocalizationConstant::START_TEXT)));
    struct Case
    {
        const char* key;
        const char* text;
        bool cached;
    };
    // The two keys with quotes would alter the condition if they were spliced into the query text.
    // As bound values they are plain strings that match no row. TWICE is answered by its first row
    // and cached.
    for (Case c : {Case{"MISSING_TEXT", "MISSING_TEXT", false}, {"x' OR '1'='1", "x' OR '1'='1", false},
                   {"HOME_TEXT\" OR \"1\"=\"1", "HOME_TEXT\" OR \"1\"=\"1", false}, {"TWICE", "first", true}})
    {
        EXPECT_EQ(Text(game::SqlText::LoadSqlText(S(c.key), holder)), c.text) << c.key;
        EXPECT_EQ(static_cast<bool>(Cached(c.key)), c.cached) << c.key;
    }
    // Three of the four cases are missing keys. They are not cached, so the repeated lookup below
    // logs a fourth message.
    EXPECT_EQ(Count(log, " the text that you are trying to load is not in SqlDB"), 3);
    game::SqlText::LoadSqlText(S("MISSING_TEXT"), holder);
    EXPECT_EQ(Count(log, " the text that you are trying to load is not in SqlDB"), 4) << "a missing key asks again";
}

// The phone's language is taken only if its code is in the language_enable list; otherwise the
// game stays with English and IsInit remains false.
TEST_F(TextDatabaseTest, ThePhonesLanguageAppliesWhenTheServerEnablesIt)
{
    UseDatabase(kDatabaseRows);
    plat::DeviceProfile profile = plat::CurrentProfile();
    struct Case
    {
        const char* phone;
        const char* enabled;
        bool applied;
        const char* code;
        int32_t id;
        const char* home;
    };
    // The ids are not column positions: ES is the fifth text column but has id 8. German is
    // missing from the list and Japanese meets an empty list, so both end up as EN with id 0.
    const Case cases[] = {
        {"ja", "EN;JP", true, "JP", 1, "Hoomu"},          {"ja", "", false, "EN", 0, "Home"},
        {"pt", "EN;JP;FR;PR;ES", true, "PR", 3, "Inicio"}, {"es", "EN;JP;FR;PR;ES", true, "ES", 8, "Casa"},
        {"de", "EN;JP;FR;PR;ES", false, "EN", 0, "Home"},
    };
    Ref<game::SqlText> texts = UlviBase::Service::Get<game::SqlText>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.phone);
        // The choice is held in statics and in m_bInit. Both are reset so that a case does not
        // start with the language of the one before it.
        game::SqlText::Statics::Init(game::SqlText::S());
        texts->m_bInit = false;
        plat::DeviceProfile phone = profile;
        phone.languages = {c.phone};
        plat::SetCurrentProfile(phone);
        // The phone profile and the list of enabled languages have to be in place before
        // LoadLanguageSetting reads them.
        VE::PlayerPrefs::SetString(S("language_enable"), S(c.enabled));
        texts->LoadLanguageSetting();
        EXPECT_EQ(texts->IsInit(), c.applied);
        EXPECT_EQ(Text(game::SqlText::get_LangEnum()), c.code);
        EXPECT_EQ(game::SqlText::get_GetSelectedLanguage(), c.id);
        // The statics are fresh, so the database is configured again before the lookup. A new
        // label is the holder each time.
        game::SqlText::ConfigureDb(S("localized.sq"));
        EXPECT_EQ(Text(game::SqlText::LoadSqlText(S("HOME_TEXT"), Make("Label"))), c.home);
    }
    // The profile and the preferences outlive the test, so the phone is put back and the key
    // removed.
    plat::SetCurrentProfile(profile);
    VE::PlayerPrefs::DeleteKey(S("language_enable"));

    // The stored choice wins over the phone; 99 reads English; an id without a column
    // is stored but keeps the code.
    VE::PlayerPrefs::SetInt(S("language"), 2);
    texts->LoadLanguageSetting();
    EXPECT_EQ(Text(game::SqlText::get_LangEnum()), "FR");
    // With 99 the code turns to EN although the id is stored as 99, so code and id need not agree.
    // The next call, with 5, finds EN as the current code and leaves it.
    game::SqlText::ChangeLanguage(99);
    EXPECT_EQ(Text(game::SqlText::get_LangEnum()), "EN");
    EXPECT_EQ(game::SqlText::get_GetSelectedLanguage(), 99);
    game::SqlText::ChangeLanguage(5);
    EXPECT_EQ(Text(game::SqlText::get_LangEnum()), "EN");
    EXPECT_EQ(game::SqlText::get_GetSelectedLanguage(), 5);
    VE::PlayerPrefs::DeleteKey(S("language"));
}

TEST_F(TextDatabaseTest, TheBasicTableCountsItsNumberedKeysAndKeepsAKeysFirstText)
{
    // SizeByKey is one more than the number of matching keys: 1 for an empty table and 13 for
    // twelve tips. It can therefore serve as the exclusive upper bound when a number is drawn from
    // 1.
    EXPECT_EQ(game::Text::SizeByKey(S("LOADING_TIP_")), 1) << "nothing loaded";
    EXPECT_EQ(Text(game::Text::Get(S("HOME_TEXT"))), "HOME_TEXT");
    // The first line names the columns, and the languages follow the note. Fields are separated by
    // ^ and rows by line breaks.
    std::string table = "id^key^note^ENGLISH^SPANISH\n";
    // The tip numbers are padded to two digits, LOADING_TIP_01 to LOADING_TIP_12. The blanks
    // around the English tips are intended: Get returns "tip 3" without them.
    for (int i = 1; i <= 12; ++i)
        table += std::to_string(i) + "^LOADING_TIP_" + (i < 10 ? "0" : "") + std::to_string(i) + "^-^ tip " +
                 std::to_string(i) + " ^consejo\n";
    table += "13^HOME_TEXT^-^Home^Casa\n14^HOME_TEXT^-^Again^Otra\n";
    game::Text::LoadLocalizedText(S(table));
    // Twelve tips and two HOME_TEXT rows make 14 data rows, and Size reports one more. The
    // repeated key is counted here although Get only answers with its first row.
    EXPECT_EQ(game::Text::Size(), 15);
    EXPECT_EQ(game::Text::SizeByKey(S("LOADING_TIP_")), 13);
    EXPECT_EQ(Text(game::Text::Get(S("LOADING_TIP_03"))), "tip 3");
    EXPECT_EQ(Text(game::Text::Get(S("HOME_TEXT"))), "Home") << "the first text of a key";
    // The table is not loaded again: changing the language is enough for Get to read the other
    // column.
    game::Text::ChangeLanguage(S("SPANISH"));
    EXPECT_EQ(Text(game::Text::get_LanguageISOFormat()), "es");
    EXPECT_EQ(Text(game::Text::Get(S("HOME_TEXT"))), "Casa");
    // An unknown language name goes back to English and does not keep the Spanish that was
    // selected before.
    game::Text::ChangeLanguage(S("KLINGON"));
    EXPECT_EQ(Text(game::Text::get_LanguageISOFormat()), "en");
    EXPECT_EQ(Text(game::Text::Get(S("HOME_TEXT"))), "Home");
}

// The localization versions are written whole into the data folder and read back; a
// file that does not decrypt fails the read and stays.
TEST_F(TextDatabaseTest, TheLocalizationVersionsReadBackWhatWasWritten)
{
    // The key setting must be there before the service writes its file or reads it back.
    UlviBase::DeploymentSettings::S().s_values = UlviBase::DeploymentSettings::Parse(
        "SecurityKey=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n");
    Ref<game::LocalizationService> service = UlviBase::Service::Get<game::LocalizationService>();
    service->LoadLocalizationVersionFromDisk();
    EXPECT_EQ(service->m_localizationVersionInfo->get_Count(), 0) << "no file: the table stays";
    service->m_localizationVersionInfo->set_Item(S("SPANISH"), S("3"));
    service->m_localizationVersionInfo->set_Item(S("RUSSIAN"), S("12"));
    service->SaveLocalizationVersionToDisk();
    // A new, empty map takes the place of the filled one, so the two entries found after the load
    // can only have come from the file.
    service->m_localizationVersionInfo = objrt::New<game::LocalizationService::VersionMap>();
    service->LoadLocalizationVersionFromDisk();
    ASSERT_EQ(service->m_localizationVersionInfo->get_Count(), 2);
    EXPECT_EQ(Text(service->m_localizationVersionInfo->get_Item(S("RUSSIAN"))), "12");
    const std::string file = objrt::ToUtf8(UlviBase::LocalPath::get_DataPath()) + "localizationVer.sss";
    // The file is overwritten with plain JSON, and the temporary stream closes it before the next
    // read. Its version 9 must not reach the table, which still holds 3 after the exception.
    std::ofstream(file, std::ios::trunc) << "{\"SPANISH\": \"9\"}";
    EXPECT_THROW(service->LoadLocalizationVersionFromDisk(), objrt::ManagedException);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Text(service->m_localizationVersionInfo->get_Item(S("SPANISH"))), "3");
}

// Every text key, in declaration order; the patterns fill their ids.
TEST(TextKeys, TheConstantsNameTheDatabasesKeys)
{
    // This has to be an ASSERT, because index 676 below is valid only with 677 entries.
    ASSERT_EQ(game::LocalizationConstant::kCount, 677u);
    EXPECT_STREQ(game::LocalizationConstant::kAll[0].name, "HOME_TEXT");
    EXPECT_STREQ(game::LocalizationConstant::kAll[676].name, "TOOLTIP_VALUE_TEXT");
    // Counts the constants whose value is their own name. 643 of 677 are, which leaves 34 that
    // differ, such as START_TEXT.
    int own = 0;
    for (const auto& entry : game::LocalizationConstant::kAll)
        own += std::string(entry.name) == entry.value;
    EXPECT_EQ(own, 643);
    EXPECT_STREQ(game::LocalizationConstant::START_TEXT, "ENTER_TEXT");
    EXPECT_STREQ(game::LocalizationConstant::ARE_YOU_SURE_TEXT, "CONFIM_TEXT");
    // A constant may also be a pattern with a placeholder, and its blanks, including the last one,
    // are part of the value.
    EXPECT_STREQ(game::LocalizationConstant::CHOOSE_CONFIRM_MSG_TEXT, "CHOOSE_CONFIRM_MSG {0} ? ");
}
}
}

namespace text_test
{
namespace
{
class TextPropertiesTest : public TextFixture
{
};

// Script code reads the basic table's language, its ISO code and its size by name.
TEST_F(TextPropertiesTest, LanguageCodeAndSizeAreReadByName)
{
    // Spanish is chosen because it differs from the English fallback, so a getter that ignored the
    // current language would be noticed.
    game::Text::LoadLocalizedText(S("id^key^note^ENGLISH^SPANISH\n1^HOME_TEXT^-^Home^Casa\n"));
    game::Text::ChangeLanguage(S("SPANISH"));
    const objrt::ClassInfo* klass = objrt::ClassOf<game::Text>();
    const objrt::PropertyInfo* language = objrt::reflection::FindPropertyInHierarchy(klass, "Language");
    const objrt::PropertyInfo* iso = objrt::reflection::FindPropertyInHierarchy(klass, "LanguageISOFormat");
    const objrt::MethodInfo* size = objrt::reflection::FindMethod(klass, "Size", 0);
    // Both properties are read-only to script code: a getter has to exist and a setter must not.
    ASSERT_TRUE(language && language->getter && !language->setter);
    ASSERT_TRUE(iso && iso->getter && !iso->setter);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(language->getter->ret.klass, objrt::ClassOf<game::Language>());
    // The getter is static, so it is invoked with neither a target nor arguments. The enum comes
    // back boxed and is unboxed, while the ISO code below is already an object and only needs a
    // cast.
    EXPECT_EQ(objrt::Unbox<game::Language>(Ref<System::Object>(objrt::reflection::Invoke(language->getter, nullptr, nullptr))),
              game::Language::SPANISH);
    EXPECT_EQ(Text(Ref<System::Object>(objrt::reflection::Invoke(iso->getter, nullptr, nullptr)).As<System::String>()),
              "es");
    // The result is compared with a direct call, so the check does not depend on how many rows the
    // table has.
    EXPECT_EQ(objrt::Unbox<int32_t>(Ref<System::Object>(objrt::reflection::Invoke(size, nullptr, nullptr))),
              game::Text::Size());
    // The basic table's language is static state, so it is set back to English for the tests that
    // follow.
    game::Text::ChangeLanguage(S("ENGLISH"));
}
}
}

// Constants kept exactly (misspelt names and odd values included), and the keys
// and the store page that come from the deployment settings.
#include "game/base/DeploymentSettings.h"
#include "game/data/meta/GameConstant.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/reflection.h"
#include "objrt/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
using game::GameConstant;
using System::String;

// Adds nothing of its own; the set-up and the Home() folder used below come from GameFixture.
class GameConstantTest : public game_test::GameFixture
{
};

// Compares each constant with a literal written out a second time, so an accidental edit in the
// header fails here.
TEST_F(GameConstantTest, ValuesAreKeptVerbatim)
{
    EXPECT_STREQ(GameConstant::TABLE_MOB_SPECIAL_COMPARISION, "mob_special_comparison");
    // EXPECT_STREQ compares the characters, not the pointers, so this proves equal text under two
    // names.
    EXPECT_STREQ(GameConstant::TABLE_SKILL_DATA, GameConstant::TABLE_UNIT_SKILL_DATA);
    EXPECT_STREQ(GameConstant::KEY_PURHCASED_GEMS, "purchased-gems");
    EXPECT_STREQ(GameConstant::KEY_ZONE_PREFEB, "dp");
    EXPECT_STREQ(GameConstant::APP_URL, "-----------");
    EXPECT_STREQ(GameConstant::KEY_TUTORIAL_TRIGGER, "tutorial_trigger_point_");
    EXPECT_STREQ(GameConstant::SQLITE_DB_FILE_NAME, "localized.sq");
    EXPECT_EQ(GameConstant::UNITS_INVENTORY_DEFAULT_LIMIT, 9999);
    EXPECT_EQ(GameConstant::UNITS_INVENTORY_MAX_LIMIT, 300);
    EXPECT_EQ(GameConstant::HP_REQUIRED_FOR_3_STAR, 75.0f);
    EXPECT_EQ(GameConstant::MONTH_IN_SECONDS, 2628000);
    EXPECT_EQ(GameConstant::PLAYER_RESOURCE_MAX_VALUE, 999999999u);
    EXPECT_EQ(GameConstant::TOTORIAL_START_BOSS_TERRAIN_ID, 11111u);
    // Two names for row 10, while COMBO_MODIFIER on the next line has to stay at 18.
    EXPECT_EQ(GameConstant::CUSTOM_VARIABLE_COMBO_MODIFIER, GameConstant::ELEMENT_DAMAGE);
    EXPECT_EQ(GameConstant::COMBO_MODIFIER, 18u);
    EXPECT_EQ(GameConstant::FIRST_ELITE_DUNGEON_ID, 83000101u);
    // Checked while compiling. A constexpr member is const, so the expected type has to say const
    // as well, or is_same_v would be false.
    static_assert(std::is_same_v<decltype(GameConstant::DLC_PARALLEL_TASK_COUNT), const int32_t>);
    static_assert(std::is_same_v<decltype(GameConstant::EXP_POTION_1), const uint32_t>);
    static_assert(std::is_same_v<decltype(GameConstant::YEAR_IN_SECONDS), const int64_t>);
    // ASSERT ends the test on a wrong length, before index 3 is read from a shorter array.
    ASSERT_EQ(GameConstant::S().UNIT_LEVEL_JUMP->Length(), 4);
    EXPECT_EQ((*GameConstant::S().UNIT_LEVEL_JUMP)[3], 120);
    EXPECT_EQ((*GameConstant::S().PVP_REWARD_POINT)[1], 12);
    EXPECT_EQ((*GameConstant::S().INIT_CHRACTER_UNIT_ID_LIST)[0], 5001181u);
    EXPECT_EQ(objrt::ToUtf8(GameConstant::get_MORVA_CLIENT_KEY()), "morva");
}

TEST_F(GameConstantTest, KeysAndTheStorePageComeFromTheSettings)
{
    std::string path = Home() + "/settings.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFrom reads it.
    std::ofstream(path) << "SecuritySalt=salt-value\nEncryptionSalt=token-value\nAppUrl=itms-apps://example/app\n";
    UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(path));
    EXPECT_EQ(objrt::ToUtf8(GameConstant::get_SECURITY_SALT()), "salt-value");
    EXPECT_EQ(objrt::ToUtf8(GameConstant::get_ENCRYPTION_SALT()), "token-value");
    EXPECT_EQ(objrt::ToUtf8(GameConstant::get_AppUrl()), "itms-apps://example/app");

    // The test deployment's own file carries all three.
    UlviBase::DeploymentSettings::LoadFrom(String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
    // The first file's values have 10 and 11 characters, so lengths of 75 and 48 show that the
    // second load replaced them.
    EXPECT_EQ(GameConstant::get_SECURITY_SALT()->Length(), 75);
    EXPECT_EQ(GameConstant::get_ENCRYPTION_SALT()->Length(), 48);
    // Checks the beginning alone. The address from the first file starts with the same seven
    // characters, so this line does not tell the two loads apart.
    EXPECT_EQ(objrt::ToUtf8(objrt::text::Substring(GameConstant::get_AppUrl(), 0, 7)), "itms-ap");
}
}

namespace
{
class GameConstantRegistrationTest : public game_test::GameFixture
{
};

// The whole-number constants and values are found by name with their values.
TEST_F(GameConstantRegistrationTest, WholeNumberValuesAreRegisteredByName)
{
    const objrt::ClassInfo* klass = objrt::ClassOf<GameConstant>();
    const struct
    {
        const char* name;
        // int64_t holds the int32_t, uint32_t and int64_t constants alike, so one table serves all
        // three types.
        int64_t value;
    } cases[] = {{"MAX_FRIENDS_AS_ALLIES", 20},          {"UNITS_INVENTORY_DEFAULT_LIMIT", 9999},
                 {"YEAR_IN_SECONDS", 31536000},          {"PLAYER_RESOURCE_MAX_VALUE", 999999999},
                 {"CUSTOM_VARIABLE_COMBO_MODIFIER", 10}, {"COMBO_MODIFIER", 18},
                 {"VORTEX_UNLOCK_LEVEL", 12},            {"FIRST_ELITE_DUNGEON_ID", 83000101},
                 {"DLC_PARALLEL_TASK_COUNT", 10}};
    for (const auto& c : cases)
    {
        const objrt::FieldInfo* field = objrt::reflection::FindFieldInHierarchy(klass, c.name);
        // A missing name ends the whole test here, before the null pointer is used below, and
        // c.name in the message tells which one it was.
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(field->literal, c.value) << c.name;
    }
}
}

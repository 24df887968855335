// The game's shared services and formulas: start-up of the services, the combo-hit
// damage, VIP discounts, recipe and special-unit look-ups.
#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/data/player/services/ServicesTestSupport.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "objrt/icalls.h"
#include "runtime/objects/GameObject.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/PlayerStartup.h"

namespace
{
using namespace services_test;
using game::GameUtility;

// The platform's game service: whether the local player is signed in, and how
// often signing in was asked for.
bool g_SignedIn = false;
// Counts the requests, so a test can tell a repeated sign-in from a single one.
int g_SignIns = 0;
bool SignedIn() { return g_SignedIn; }
void SignIn() { ++g_SignIns; }

class GameServicesTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        // Signing in makes the platform's local user, whose photo is an engine texture.
        AddClassRegistration(&RegisterGraphicsClasses);
        ServicesFixture::SetUp();
        // These globals outlive a single test, so they are put back before the hooks that use them
        // are installed. Otherwise the sign-in counts would depend on the order of the tests.
        g_SignedIn = false;
        g_SignIns = 0;
        objrt::icalls::Add("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()",
                           &SignedIn);
        objrt::icalls::Add("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()",
                           &SignIn);
    }
};

// Counts by exact name, which shows whether a second start made a second object.
int CountGameObjects(const std::string& name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(GameObject::kClassID, &objects, 0);
    int count = 0;
    for (Object* object : objects)
        if (static_cast<GameObject*>(object)->GetName() == name)
            ++count;
    return count;
}

TEST_F(GameServicesTest, ServicesStartOnceWhateverCallsFirst)
{
    GameUtility::InitializeGameServices();
    // The second call is the point of the test: the counts below must still be one of each.
    GameUtility::InitializeGameServices();
    EXPECT_EQ(CountGameObjects("Service"), 1);
    EXPECT_EQ(CountGameObjects("AppstoreManager"), 1);
    EXPECT_TRUE(UlviBase::Service::get_isAlive());
    EXPECT_TRUE(VantaEngine::Object::FindObjectOfType<game::PXUtilServiceManager>());
    // Signing in is asked for by the manager's first use and by each start.
    EXPECT_EQ(g_SignIns, 3);
    // Once the player is signed in, a further start asks for nothing, so the count stays at 3.
    g_SignedIn = true;
    GameUtility::InitializeGameServices();
    EXPECT_EQ(g_SignIns, 3);
}

TEST_F(GameServicesTest, ComboHitDamageClimbsThroughTheLevelTiers)
{
    struct Case
    {
        bool single;
        int32_t hit, level, damage;
    };
    // For a single first hit, levels 8 to 10 add 10 a level (85, 95, 105), and levels 11 and 12
    // add 20 (125, 145). At level 12 the multi hit gives 81 against 145. Hit numbers 0, -1 and 11
    // give no damage.
    const Case cases[] = {
        {true, 1, 12, 145}, {false, 1, 12, 81}, {true, 3, 1, 40}, {false, 0, 0, 0},  {true, 1, 8, 85},
        {true, 1, 9, 95},   {true, 1, 10, 105}, {true, 1, 11, 125}, {true, 11, 12, 0}, {false, 11, 40, 0},
        {true, -1, 12, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.single ? GameUtility::CalculateSingleHitDemage(c.hit, c.level)
                           : GameUtility::CalculateMultiHitDemage(c.hit, c.level),
                  c.damage)
            << (c.single ? "single " : "multi ") << c.hit << " at " << c.level;
    // Four cases give 0, yet a single "Result  0" line is expected, so a zero result alone doesn't
    // decide whether something is logged.
    EXPECT_EQ(Logged("CalculateSingleHitDemage Result  145"), 1);
    // A hit number past the table logs nothing.
    EXPECT_EQ(Logged("Result  0"), 1);
}

TEST_F(GameServicesTest, VipDiscountsTruncateAndARankWithoutRecordHasNone)
{
    // Rank 0 reads record 1. Its 15 percent turns 99 into 84.15, cut to 84, and its 50 percent
    // turns 7 into 3.5, cut to 3.
    Populate("vip_info", Rows({{1, R"("evc": 15, "enc": 50)"}, {2, R"("evc": 100, "enc": 0)"}}));
    Player()->vip_rank = 0;
    EXPECT_EQ(GameUtility::GetDiscountedAmountForEvolution(99), 84);
    EXPECT_EQ(GameUtility::GetDiscountedAmountForEnhance(7), 3);
    // Rank 1 reads record 2 and covers both ends: 100 percent leaves 0 to pay, and 0 percent
    // leaves the full 99.
    Player()->vip_rank = 1;
    EXPECT_EQ(GameUtility::GetDiscountedAmountForEvolution(99), 0);
    EXPECT_EQ(GameUtility::GetDiscountedAmountForEnhance(99), 99);
    // Rank 5 would need record 6. Without it the full amount is due.
    Player()->vip_rank = 5;
    EXPECT_EQ(GameUtility::GetDiscountedAmountForEvolution(99), 99);
}

TEST_F(GameServicesTest, RecipesForAMaterialAreListedOnceInTableOrder)
{
    // Without a recipe table the answer is null. With a table but no match, as for material 9
    // below, it is an empty list.
    EXPECT_FALSE(GameUtility::GetAllRecipeForItem(3001));
    // Recipe 1 names the material twice, recipe 4 as its second ingredient, recipe 2 not at all,
    // and recipe 3 has no ingredients. The expected ids are therefore 1 and 4.
    Populate("recipe_list_data", Rows({{1, R"("ii": 501, "mr": {"a": {"i": 3001, "v": 2}, "b": {"i": 3001, "v": 1}})"},
                                       {2, R"("ii": 502, "mr": {"a": {"i": 3002, "v": 1}})"},
                                       {3, R"("ii": 503)"},
                                       {4, R"("ii": 504, "mr": {"a": {"i": 3002, "v": 1}, "b": {"i": 3001, "v": 4}})"}}));
    auto found = GameUtility::GetAllRecipeForItem(3001);
    ASSERT_TRUE(found);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < found->get_Count(); ++i)
        ids.push_back(found->get_Item(i)->get_ID());
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(GameUtility::GetAllRecipeForItem(9)->get_Count(), 0);
}

TEST_F(GameServicesTest, SpecialUnitsByTheUnitsId)
{
    Populate("special_unit_xp", Rows({{7, R"("mt": 1, "mx": 500, "gv": 20)"}}));
    EXPECT_FALSE(GameUtility::GetSpecialUnit(nullptr));
    Ref<game::MUnit> unit = objrt::New<game::MUnit>();
    // The unit's own id is the key into the table, so 7 finds its record and 8, set further down,
    // finds none.
    unit->_id = 7;
    ASSERT_TRUE(GameUtility::GetSpecialUnit(unit));
    EXPECT_EQ(GameUtility::GetSpecialUnit(unit)->get_MaterialXP(), 500);
    unit->_id = 8;
    EXPECT_FALSE(GameUtility::GetSpecialUnit(unit));
}
}

// Operations of the unit screens that layouts and the engine reach by name: the empty
// start and frame hooks of a star slot, the unit details popup's enable hooks, the ally
// touch of the squad-editing popup and the star rows' building steps.
#include "game/screens/party/UnitDetailsLayerHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/screens/units/StarHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(UnitScreenNamesTest, EachOperationIsFoundOnItsClass)
{
    struct Case
    {
        const objrt::ClassInfo* klass;
        std::vector<const char*> methods;
    } cases[] = {
        {objrt::ClassOf<game::StarHandler>(), {"Start", "Update", "enableNormalStar", "enableEliteStar"}},
        {objrt::ClassOf<game::UnitDetailsLayerHandler>(), {"OnEnable", "OnDisable", "InitData"}},
        {objrt::ClassOf<game::UnitSelectPopupHandler>(), {"OnAllyUnitClicked"}},
        {objrt::ClassOf<game::UnitRarityControlNew>(), {"SetRarity", "CreateStarts", "CreateStar", "DarkenStars"}},
        {objrt::ClassOf<game::UnitRarityControl>(), {"SetRarity", "CreateOddStars", "CreateEvenStars", "CreateStar"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> missing;
        for (const char* method : c.methods)
            if (!objrt::reflection::FindMethod(c.klass, method))
                missing.push_back(method);
        EXPECT_TRUE(missing.empty()) << c.methods.front() << ": " << ::testing::PrintToString(missing);
    }
}
}

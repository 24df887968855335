// The village's operations that prefabs, animation events and coroutines reach by name are
// registered on the class that declares them.
#include "game/screens/village/ItemHouseLayerHandler.h"
#include "game/screens/village/ResourcePopupHandler.h"
#include "game/screens/village/VillageUIHandler.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using objrt::reflection::FindMethod;
using objrt::reflection::kDeclaredOnly;

// One expected registration. The parameter count belongs to the look-up, since a name alone does
// not tell overloads apart.
struct Declared
{
    const objrt::ClassInfo* klass;
    const char* name;
    int params;
};

// The look-up is limited to methods the class declares itself, so an operation registered only on
// a base class counts as not found. Property accessors are listed by their method names, with 0
// parameters for the getter and 1 for the setter.
TEST(VillageNamesTest, OperationsAreRegisteredOnTheirOwnClass)
{
    const Declared cases[] = {
        {objrt::ClassOf<game::ItemHouseLayerHandler>(), "Init", 1},
        {objrt::ClassOf<game::ItemHouseInvenItemListHandler>(), "RefreshListContent", 1},
        {objrt::ClassOf<game::ItemHouseInvenItemListHandler>(), "get_lastChoice", 0},
        {objrt::ClassOf<game::ItemHouseInvenItemListHandler>(), "set_lastChoice", 1},
        {objrt::ClassOf<game::VillageUIHandler>(), "DoUpgradeAnimation", 2},
        {objrt::ClassOf<game::ResourceUpgradeItemHandler>(), "InitItem", 7},
        {objrt::ClassOf<game::ResourceUpgradeItemHandler>(), "DoUpgradeAnimation", 2},
        {objrt::ClassOf<game::ResourceUpgradeListHandler>(), "CreateList", 4},
    };
    // Gathers every miss as text such as "InitItem/7" before it checks, so that one run shows them
    // all.
    std::vector<std::string> missing;
    for (const Declared& c : cases)
        if (!FindMethod(c.klass, c.name, c.params, kDeclaredOnly))
            missing.push_back(std::string(c.name) + "/" + std::to_string(c.params));
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}
} // namespace

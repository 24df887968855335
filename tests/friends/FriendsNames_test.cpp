// The friend screens' coroutines and steps that callbacks and the hub reach by name are
// registered on the class that declares them.
#include "game/screens/social/SocialAddFriendListHandler.h"
#include "game/screens/social/SocialFriendLayerHandler.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Six methods are looked up by class, name and parameter count in the reflection data. The names
// that are not found gather in a list, so a single failure message shows them together.
TEST(FriendsNamesTest, TheSearchAndRequestStepsAreRegistered)
{
    struct Declared
    {
        const objrt::ClassInfo* klass;
        const char* name;
        int params;
    };
    const Declared cases[] = {
        {objrt::ClassOf<game::SocialAddFriendListHandler>(), "LoadFriendData", 1},
        {objrt::ClassOf<game::SocialAddFriendListHandler>(), "LoadPlayerThumbNail", 1},
        {objrt::ClassOf<game::SocialAddFriendListHandler>(), "DisplayFriendData", 1},
        {objrt::ClassOf<game::SocialFriendLayerHandler>(), "PopulateRequestFromServer", 0},
        {objrt::ClassOf<game::SocialFriendLayerHandler>(), "AcceptRejectFriendRequest", 1},
        {objrt::ClassOf<game::SocialFriendLayerHandler>(), "InitRequestList", 0},
    };
    std::vector<std::string> missing;
    // With kDeclaredOnly a method inherited from a base class does not count, and the parameter
    // count must match as well: LoadFriendData with no parameter in place of one would be reported
    // missing.
    for (const Declared& c : cases)
        if (!objrt::reflection::FindMethod(c.klass, c.name, c.params, objrt::reflection::kDeclaredOnly))
            missing.push_back(c.name);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}
} // namespace

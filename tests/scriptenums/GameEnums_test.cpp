// Every enumeration the game's scripts declare is registered with the object runtime under
// its C++ type, as an enum, with each of its values' names: the test reads the declarations
// from the game's sources (game/), so an enumeration added later without its registration
// fails here. A script enumeration declares its underlying type (`enum class E : int32_t`);
// one without it, or in an unnamed namespace, is a helper of the C++ implementation (a
// step's mode, one source's table) and no script type, and is left out. The enumerations of
// a class template are registered by each instance (the draggable panels register
// DragPanelKinds' two as their own) and are read by the panels' tests.
#include "EnumDeclarations.h"

#include <gtest/gtest.h>

namespace
{
using namespace enum_walk;

TEST(GameEnumTest, EveryEnumerationOfTheGameIsRegisteredWithItsValueNames)
{
    const std::vector<DeclaredEnum> declared = SourceEnumerations(fs::path(VANTA_SOURCE_DIR) / "game",
                                                                  {"TUTORIAL_TRIGGER_CHECKPOINT"});
    // The game declares well over a hundred; far fewer means the reader lost its way.
    EXPECT_GT(declared.size(), 150u);
    std::set<std::string> seen;
    std::size_t walked = 0;
    for (const DeclaredEnum& e : declared)
    {
        if (!e.typed || e.cppName.find("(anonymous namespace)") != std::string::npos ||
            e.cppName.rfind("game::DragPanelKinds::", 0) == 0)
            continue;
        ++walked;
        // One name may be declared in two sources only as the same type (never, here).
        EXPECT_TRUE(seen.insert(e.cppName).second) << e.cppName << " declared twice";
        ExpectRegistered(e);
    }
    EXPECT_GT(walked, 150u);
}
} // namespace

#include "runtime/gfx/glue/ScriptingGlue.h"

#include <gtest/gtest.h>

TEST(ScriptingGlueTest, StringMapLivesBetweenStartAndShutdown)
{
    const bool wasCreated = GetScriptingStringMap() != nullptr;
    // Shut down without (or after) a start: nothing to destroy, the pointer stays null.
    DestroyScriptingStringMap();
    EXPECT_EQ(GetScriptingStringMap(), nullptr);
    DestroyScriptingStringMap();
    EXPECT_EQ(GetScriptingStringMap(), nullptr);

    CreateScriptingStringMap();
    ASSERT_NE(GetScriptingStringMap(), nullptr);
    EXPECT_TRUE(GetScriptingStringMap()->empty());
    (*GetScriptingStringMap())["key"] = nullptr;
    DestroyScriptingStringMap();
    EXPECT_EQ(GetScriptingStringMap(), nullptr);

    if (wasCreated)
        CreateScriptingStringMap();
}

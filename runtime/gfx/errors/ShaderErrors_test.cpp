/*
 * Checks the collection of shader compile problems through its public interface: duplicates
 * collapse, iteration follows the sort order whatever the insertion order, and only real errors
 * make HasErrors true.
 */
#include "runtime/gfx/errors/ShaderErrors.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Copies the entries in iteration order, so comparing two results checks the order as well as the
// content.
std::vector<ShaderError> Entries(const ShaderErrors& errors)
{
    return std::vector<ShaderError>(errors.begin(), errors.end());
}

TEST(ShaderErrors, EqualEntriesAreKeptOnce)
{
    ShaderErrors errors;
    errors.AddShaderError("syntax error", 3, false);
    errors.AddShaderError("syntax error", 3, false);
    EXPECT_EQ(errors.size(), 1u);
    errors.AddShaderError("syntax error", 4, false); // another line
    errors.AddShaderError("syntax error", 3, true);  // a warning of the same text
    EXPECT_EQ(errors.size(), 3u);
}

TEST(ShaderErrors, ErrorsComeFirstThenLineThenMessage)
{
    ShaderErrors errors;
    errors.AddShaderError("No subshaders can run on this graphics card", -1, true);
    errors.AddShaderError("b", 7, false);
    errors.AddShaderError("can't fallback to the same shader name 'X'", 0, true);
    errors.AddShaderError("a", 7, false);
    errors.AddShaderError("Z", 7, false); // byte-wise: upper case before lower case
    errors.AddShaderError("UsePass: unable to separate shader/passname part in 'x'", -1, false);
    const std::vector<ShaderError> expected = {
        {"UsePass: unable to separate shader/passname part in 'x'", -1, false},
        {"Z", 7, false},
        {"a", 7, false},
        {"b", 7, false},
        {"No subshaders can run on this graphics card", -1, true},
        {"can't fallback to the same shader name 'X'", 0, true},
    };
    EXPECT_EQ(Entries(errors), expected);
}

TEST(ShaderErrors, OnlyErrorsFailACompile)
{
    ShaderErrors errors;
    EXPECT_FALSE(errors.HasErrors());
    errors.AddShaderError("w1", 1, true);
    errors.AddShaderError("w2", -1, true);
    EXPECT_FALSE(errors.HasErrors());
    errors.AddShaderError("e", 99, false);
    EXPECT_TRUE(errors.HasErrors());
    errors.Clear();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(errors.HasErrors());
}

TEST(ShaderErrors, AssignmentReplacesAllEntries)
{
    ShaderErrors a, b;
    a.AddShaderError("a", 1, false);
    b.AddShaderError("b", 2, true);
    b.AddShaderError("c", 3, true);
    // The error held by a must be gone afterwards; a merge would leave three entries and HasErrors
    // true.
    a = b;
    EXPECT_EQ(Entries(a), Entries(b));
    EXPECT_FALSE(a.HasErrors());
}
} // namespace

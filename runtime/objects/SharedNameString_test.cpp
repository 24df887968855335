#include "runtime/objects/SharedNameString.h"

#include <gtest/gtest.h>

#include <string>

TEST(SharedNameString, CommonNamesAreSharedAndOthersAreCountedCopies)
{
    SharedNameString common;
    common.Set("TextMesh", kMemBaseObject);
    EXPECT_FALSE(common.IsHeapCopy());
    EXPECT_EQ(common.c_str(), GetCommonNameTable().Find("TextMesh"));

    SharedNameString empty;
    EXPECT_STREQ(empty.c_str(), "");
    empty.SetEmpty();
    EXPECT_EQ(empty.c_str(), GetCommonNameTable().EmptyName());

    // A copy shares the block; the block lives until its last holder lets go.
    auto* first = new SharedNameString();
    first->Set("Hero (Clone)", kMemBaseObject);
    EXPECT_TRUE(first->IsHeapCopy());
    SharedNameString second(*first);
    SharedNameString third;
    third = second;
    EXPECT_EQ(second.GetWord(), first->GetWord());
    delete first;
    second.Release();
    EXPECT_STREQ(third.c_str(), "Hero (Clone)");
    third = third; // self-assignment keeps the name
    EXPECT_STREQ(third.c_str(), "Hero (Clone)");

    // Setting replaces the old value; a null text is the empty name.
    third.Set("Other", kMemDefault);
    EXPECT_STREQ(third.c_str(), "Other");
    third.Set(nullptr, kMemDefault);
    EXPECT_STREQ(third.c_str(), "");
    EXPECT_FALSE(third.IsHeapCopy());
}

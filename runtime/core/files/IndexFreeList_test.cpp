/*
 * Checks that ids count up from 1 and that released ones are reused, last first, before any fresh
 * id.
 */
#include "runtime/core/files/IndexFreeList.h"

#include <gtest/gtest.h>

TEST(IndexFreeList, HandsOutFreshIdsFromOneAndReusesTheLastReleased)
{
    IndexFreeList ids;
    EXPECT_EQ(ids.Allocate(), 1);
    EXPECT_EQ(ids.Allocate(), 2);
    EXPECT_EQ(ids.Allocate(), 3);
    ids.Release(2);
    EXPECT_EQ(ids.Allocate(), 2);
    EXPECT_EQ(ids.Allocate(), 4);

    // Released ids come back last released first, then fresh ids continue.
    ids.Release(1);
    // The chain is now 3, 1, 5: each release links to the previous head, and 5 was the next fresh
    // id.
    ids.Release(3);
    EXPECT_EQ(ids.Allocate(), 3);
    EXPECT_EQ(ids.Allocate(), 1);
    EXPECT_EQ(ids.Allocate(), 5);
    for (int expected = 6; expected < 200; ++expected)
        ASSERT_EQ(ids.Allocate(), expected);
}

#include "runtime/objects/SharedNameString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

    // Setting replaces the old value; the same text again keeps the block, also when
    // the text is the name's own (the block it points into stays); a null text is the
    // empty name.
    third.Set("Other", kMemDefault);
    EXPECT_STREQ(third.c_str(), "Other");
    const uintptr_t block = third.GetWord();
    third.Set(std::string("Other").c_str(), kMemDefault);
    third.Set(third.c_str(), kMemDefault);
    EXPECT_EQ(third.GetWord(), block);
    EXPECT_STREQ(third.c_str(), "Other");
    third.Set(nullptr, kMemDefault);
    EXPECT_STREQ(third.c_str(), "");
    EXPECT_FALSE(third.IsHeapCopy());

    // A block held once takes a text no longer than its own in place, also a part of
    // its own text; a shared block keeps the old name for its other holders, and a
    // longer text or another label get a block of their own (overruns: the ASan build).
    SharedNameString cell;
    cell.Set("12. UNITID 1043", kMemBaseObject);
    const uintptr_t cellBlock = cell.GetWord();
    cell.Set("3. UNITID 1001", kMemBaseObject);
    EXPECT_EQ(cell.GetWord(), cellBlock);
    EXPECT_STREQ(cell.c_str(), "3. UNITID 1001");
    cell.Set(cell.c_str() + 3, kMemBaseObject);
    EXPECT_EQ(cell.GetWord(), cellBlock);
    EXPECT_STREQ(cell.c_str(), "UNITID 1001");
    cell.Set("TextMesh", kMemBaseObject);
    EXPECT_FALSE(cell.IsHeapCopy());
    cell.Set("4. UNITID 1002", kMemBaseObject);
    SharedNameString holder(cell);
    cell.Set("5. UNITID 1003", kMemBaseObject);
    EXPECT_NE(cell.GetWord(), holder.GetWord());
    EXPECT_STREQ(holder.c_str(), "4. UNITID 1002");
    EXPECT_STREQ(cell.c_str(), "5. UNITID 1003");
    cell.Set("5. UNITID 1003 (Clone)", kMemBaseObject);
    EXPECT_STREQ(cell.c_str(), "5. UNITID 1003 (Clone)");
    cell.Set("6", kMemDefault);
    EXPECT_STREQ(cell.c_str(), "6");

    // A block has some room beyond its first text: a recycled cell named by its index,
    // then by its index and contents, at every refill keeps one block; a text beyond
    // the room gets a new one.
    SharedNameString recycled;
    recycled.Set("3", kMemBaseObject);
    const uintptr_t recycledBlock = recycled.GetWord();
    for (const char* name : {"3. UNITID 1003", "3", "13. UNITID 10031", "3. UNITID 1003"})
    {
        recycled.Set(name, kMemBaseObject);
        EXPECT_EQ(recycled.GetWord(), recycledBlock) << name;
        EXPECT_STREQ(recycled.c_str(), name);
    }
    const std::string longer(100, 'x');
    recycled.Set(longer.c_str(), kMemBaseObject);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The old block is freed before the new one is taken: under the sanitizers the heap may
    // hand the same address straight back for the larger request, so only the other
    // builds tell the two apart by address (the address sanitizer catches a copy past the
    // old room itself).
    EXPECT_NE(recycled.GetWord(), recycledBlock);
#endif
    EXPECT_EQ(recycled.c_str(), longer);
    recycled.Set("3", kMemBaseObject);
    EXPECT_STREQ(recycled.c_str(), "3");
}

// The count has 16 bits: past 65,535 holders a copy gets a block of its own, and
// letting go of everything in any order frees each block once (checked under ASan).
TEST(SharedNameString, CopiesPastTheCountLimitGetTheirOwnBlock)
{
    SharedNameString original;
    original.Set("Soldier", kMemBaseObject);
    const uintptr_t shared = original.GetWord();
    std::vector<SharedNameString> copies(SharedNameString::kMaxReferences + 2);
    for (SharedNameString& copy : copies)
        copy = original;
    // 65,535 holders of the shared block: the original and 65,534 copies.
    EXPECT_EQ(copies[SharedNameString::kMaxReferences - 2].GetWord(), shared);
    for (size_t i = SharedNameString::kMaxReferences - 1; i < copies.size(); ++i)
    {
        EXPECT_NE(copies[i].GetWord(), shared) << i;
        EXPECT_TRUE(copies[i].IsHeapCopy());
        EXPECT_STREQ(copies[i].c_str(), "Soldier");
    }
    // A copy of a private block shares that one.
    SharedNameString ofPrivate(copies.back());
    EXPECT_EQ(ofPrivate.GetWord(), copies.back().GetWord());

    original.Release();
    copies.erase(copies.begin(), copies.begin() + 100);
    EXPECT_STREQ(copies.front().c_str(), "Soldier");
    // Once holders have let go, copying shares the block again.
    SharedNameString again(copies.front());
    EXPECT_EQ(again.GetWord(), shared);
    copies.clear();
    EXPECT_STREQ(again.c_str(), "Soldier");
    EXPECT_STREQ(ofPrivate.c_str(), "Soldier");
}

// The bundle object's record and name lookups, without a download.
#include "runtime/assets/AssetBundle.h"

#include "runtime/assets/AssetBundleLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/AssetsTestBytes.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/core/webstream/FileStream.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using assets_test::MakeObject;

// Objects taken from Make belong to the fixture and are destroyed after the test, so a test must
// not destroy them itself. The engine stays up between tests, so an object left behind would still
// be registered when the next one runs.
class AssetBundleTest : public ::testing::Test
{
protected:
    void SetUp() override { assets_test::StartAssetsEngine(); }
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroyObjectNow(object);
    }
    template <class T>
    T* Make()
    {
        T* object = MakeObject<T>();
        m_Made.push_back(object);
        return object;
    }
    std::vector<Object*> m_Made;
};

// References are written as instance ids (no file conversion): {id, 0}.
TEST_F(AssetBundleTest, TheRecordMatchesHandWrittenBytesAndKeepsTheOrderOfEqualKeys)
{
    serialized::FieldWriter bytes;
    bytes.String("bundle");
    bytes.UInt32(2); // m_PreloadTable
    bytes.PPtr(10, 0);
    bytes.PPtr(12, 0);
    // "b" is written ahead of both "a/second" entries, so the read has to sort by key. The two
    // equal keys differ in asset (16, then 18), which lets the checks below tell their order.
    bytes.UInt32(3); // m_Container, in key order; equal keys as stored
    bytes.String("b");
    bytes.Int32(0);
    bytes.Int32(1);
    bytes.PPtr(14, 0);
    bytes.String("a/second");
    bytes.Int32(1);
    bytes.Int32(1);
    bytes.PPtr(16, 0);
    bytes.String("a/second");
    bytes.Int32(0);
    bytes.Int32(0);
    bytes.PPtr(18, 0);
    bytes.Int32(0); // m_MainAsset
    bytes.Int32(2);
    bytes.PPtr(14, 0);
    bytes.UInt32(1); // m_ScriptCompatibility
    bytes.String("Hero");
    bytes.String("Game");
    bytes.String("Assembly-CSharp.dll");
    bytes.UInt32(0xdeadbeef);
    bytes.UInt32(1); // m_ClassCompatibility
    bytes.Int32(28);
    bytes.UInt32(0x1234);
    bytes.UInt32(7); // m_RuntimeCompatibility

    auto* bundle = Make<AssetBundle>();
    // The read reports the bytes it consumed; equality with the record's size shows that no field
    // was skipped or left over.
    EXPECT_EQ(assets_test::ReadObjectBytes(*bundle, bytes.Bytes()), bytes.Bytes().size());
    ASSERT_EQ(bundle->m_Container.size(), 3u);
    // "b" came first in the bytes but comes last here. The "a/second" entries stay as stored, 16
    // before 18, although the second has the smaller numbers in front of its reference.
    auto it = bundle->m_Container.begin();
    EXPECT_EQ(it->first, "a/second");
    EXPECT_EQ(it->second.asset.GetInstanceID(), 16);
    ++it;
    EXPECT_EQ(it->first, "a/second");
    EXPECT_EQ(it->second.asset.GetInstanceID(), 18);
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 7u);
    EXPECT_EQ(bundle->m_ScriptCompatibility.at(0).assemblyName, "Assembly-CSharp.dll");

    // Written in container order, equal keys as stored.
    serialized::FieldWriter sorted;
    sorted.String("bundle");
    sorted.UInt32(2);
    sorted.PPtr(10, 0);
    sorted.PPtr(12, 0);
    sorted.UInt32(3);
    sorted.String("a/second");
    sorted.Int32(1);
    sorted.Int32(1);
    sorted.PPtr(16, 0);
    sorted.String("a/second");
    sorted.Int32(0);
    sorted.Int32(0);
    sorted.PPtr(18, 0);
    sorted.String("b");
    sorted.Int32(0);
    sorted.Int32(1);
    sorted.PPtr(14, 0);
    // The offset below is counted back from the end of the record: 16 bytes for m_MainAsset (two
    // integers and an 8 byte reference), 4 for the script count, 8 + 8 + 24 for the three strings,
    // 4 for the hash, 4 for the class count, 8 for the class pair and 4 for the last number, 80 in
    // all. The assembly name has 19 characters and is padded to 20. Adding a field after the
    // container changes this sum.
    const std::vector<uint8_t>& tail = bytes.Bytes();
    std::vector<uint8_t> expected = sorted.Bytes();
    // From m_MainAsset on, the bytes are those read.
    const size_t mainAssetOffset = tail.size() - (4 * 3 + 4 + (4 + 4) + (4 + 4) + (4 + 20) + 4 + 4 + 4 + 8 + 4);
    expected.insert(expected.end(), tail.begin() + static_cast<std::ptrdiff_t>(mainAssetOffset), tail.end());
    EXPECT_EQ(assets_test::WriteObjectBytes(*bundle), expected);

    // Lookups lower the request only; the first of equal keys comes first.
    AssetBundle::Range range = bundle->GetPathRange("A/Second");
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second.asset.GetInstanceID(), 16);
}

TEST_F(AssetBundleTest, ANewBundleMustNotBeSavedAndReadingClearsTheRunTimeFlag)
{
    auto* bundle = Make<AssetBundle>();
    EXPECT_EQ(bundle->GetHideFlags(), static_cast<int>(kDontSave));
    // A new bundle starts at 1, so the 0 expected further down can only come from the read.
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    serialized::FieldWriter empty;
    empty.String("");
    // The two zero counts stand for an empty m_PreloadTable and an empty m_Container.
    for (int i = 0; i < 2; ++i)
        empty.UInt32(0);
    empty.Int32(0);
    empty.Int32(0);
    empty.PPtr(0, 0);
    // The script and class compatibility lists are empty too, so the refusal below does not depend
    // on a script or class entry.
    empty.UInt32(0);
    empty.UInt32(0);
    // The record ends before m_RuntimeCompatibility: the field stays 0.
    assets_test::ReadObjectBytes(*bundle, empty.Bytes());
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
    std::string error;
    EXPECT_FALSE(CheckAssetBundleCompatibility(*bundle, "b", error));
    EXPECT_NE(error.find("newer version"), std::string::npos);
}

TEST_F(AssetBundleTest, UnloadWithoutFilesIsRefusedAndChangesNothing)
{
    auto* bundle = Make<AssetBundle>();
    // The capture has to exist before Unload is called, or the message would not be recorded in
    // it.
    objects_test::LogCapture log;
    bundle->Unload(true);
    // Exactly one message is required before it is indexed; a failed ASSERT leaves the test here.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Resource file has already been unloaded.");
    EXPECT_EQ(log.Messages()[0].mode, kLogError);
    // The id still resolves to the same object, so the refused call did not destroy the bundle
    // even though true was passed.
    EXPECT_EQ(Object::FindByInstanceID(bundle->GetInstanceID()), bundle);
    // The engine is shared by the whole process, so no preload queue is left for the tests that
    // follow.
    DestroyPreloadQueue();
}

TEST_F(AssetBundleTest, PreloadDataRecordIsANameAndAListOfReferences)
{
    serialized::FieldWriter bytes;
    bytes.String("sharedassets0");
    bytes.UInt32(3);
    bytes.PPtr(20, 0);
    // A null reference in the middle must keep its slot: the list still has three elements, and
    // -14 is found at index 2.
    bytes.PPtr(0, 0);
    bytes.PPtr(-14, 0);
    auto* data = Make<PreloadData>();
    EXPECT_EQ(assets_test::ReadObjectBytes(*data, bytes.Bytes()), bytes.Bytes().size());
    ASSERT_EQ(data->m_Assets.size(), 3u);
    EXPECT_EQ(data->m_Assets[0].GetInstanceID(), 20);
    EXPECT_EQ(data->m_Assets[2].GetInstanceID(), -14);
    EXPECT_EQ(assets_test::WriteObjectBytes(*data), bytes.Bytes());
    EXPECT_EQ(std::string(data->GetName()), "sharedassets0");
    EXPECT_EQ(Object::ClassIDToName(PreloadData::kClassID), "PreloadData");
}

// A plain TEST without the fixture: the check looks at file names and needs no engine objects.
TEST(AssetBundleFiles, RecognisedNamesAreCaseSensitivePrefixes)
{
    struct Case
    {
        std::vector<std::string> names;
        bool bundle;
    };
    // One matching name anywhere in the list is enough, as the fourth case shows. "CAB" alone is
    // too short to match, other letter case does not count, and an empty list is no bundle.
    const Case cases[] = {
        {{"CAB-0123"}, true},
        {{"CustomAssetBundle-1"}, true},
        {{"BuildPlayer-Level"}, true},
        {{"sharedassets0.assets", "BuildPlayer-Level"}, true},
        {{"sharedassets0.assets"}, false},
        {{"cab-0123"}, false},
        {{"buildplayer-x", "CAB"}, false},
        {{}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<DirectoryEntry> files;
        for (const std::string& name : c.names)
            files.push_back(DirectoryEntry{name});
        // The failure message shows the first name of the case; the empty list gets its own text
        // because it has no element 0.
        EXPECT_EQ(IsAssetBundleFileList(files), c.bundle) << (c.names.empty() ? "(none)" : c.names[0]);
    }
}
} // namespace

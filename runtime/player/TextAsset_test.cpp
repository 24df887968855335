// The stored form of text assets: byte counts (not terminators), padding to 4 bytes.
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/TextAsset.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

namespace
{
// The cast is unchecked, so T::kClassID must be the id T is registered under; the caller destroys
// the object.
template <class T>
T* Produce()
{
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// The count comes from size(), so a NUL inside the bytes does not cut them short.
void RawString(serialized::FieldWriter& out, const std::string& bytes)
{
    out.Int32(static_cast<int32_t>(bytes.size()));
    out.Raw(bytes.data(), bytes.size());
    out.Align();
}
}

TEST(TextAssetTest, ContentsAreCountedBytesPaddedToFour)
{
    struct Case
    {
        std::string text;
        size_t padding;
    };
    // The explicit length 5 matters: built from the literal alone, the string would stop at the
    // first NUL and hold one byte.
    const Case cases[] = {
        {std::string("a\0b\0c", 5), 3}, // NUL bytes are kept; 5 bytes, then 3 of padding
        {"", 0},                        // a count of 0, no bytes, no padding
        {"four", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        auto* asset = Produce<TextAsset>();
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(Object::ClassIDToName(TextAsset::kClassID), "TextAsset");
        asset->SetName("notes");
        asset->SetScript(c.text);
        asset->SetPathName("Assets/notes.txt");

        // Fields follow the order of Transfer: the base's name, the script, then the path.
        serialized::FieldWriter expected;
        expected.String("notes");
        RawString(expected, c.text);
        expected.String("Assets/notes.txt");
        std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*asset);
        EXPECT_EQ(bytes, expected.Bytes());
        // "notes" takes a 4-byte count and 5 bytes padded to 8; the path's 16 bytes need no
        // padding. The first case gives 4 + 8 + 4 + 5 + 3 + 4 + 16 = 44.
        EXPECT_EQ(bytes.size(), 4 + 8 + 4 + c.text.size() + c.padding + 4 + 16);

        // A second, fresh object, so the values checked can only come from the bytes.
        auto* read = Produce<TextAsset>();
        serialize_test::ReadFromBytes(*read, bytes);
        EXPECT_EQ(read->GetScript(), c.text);
        EXPECT_EQ(read->GetPathName(), "Assets/notes.txt");
        EXPECT_EQ(read->GetContentName(), "");
        DestroyObjectNow(read);
        DestroyObjectNow(asset);
    }
}

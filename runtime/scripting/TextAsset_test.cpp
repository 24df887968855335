// The stored forms of text assets and script assets: byte counts (not terminators),
// padding to 4 bytes, and the script's identity fields after the text.
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

namespace
{
// Checks stored forms by building the expected bytes field by field, comparing them with what an
// asset writes, then reading those bytes into a second, fresh asset. Produce starts the object
// model and makes the object by class id, so a test needs no other set-up. Objects that reach the
// end of a test are destroyed there by hand.
template <class T>
T* Produce()
{
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Writes the count before the padding, so the count covers the text alone: 5 bytes take 4 + 5 + 3
// = 12, and "four" takes 4 + 4 = 8.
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

        serialized::FieldWriter expected;
        expected.String("notes");
        RawString(expected, c.text);
        expected.String("Assets/notes.txt");
        std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*asset);
        EXPECT_EQ(bytes, expected.Bytes());
        // The size is added up by hand, so a padding mistake shared by the writer and the asset
        // still shows. "notes" takes 4 + 8 and the 16-character path 4 + 16, giving 44 bytes for
        // the first text, 36 for the empty one and 40 for "four".
        EXPECT_EQ(bytes.size(), 4 + 8 + 4 + c.text.size() + c.padding + 4 + 16);

        auto* read = Produce<TextAsset>();
        serialize_test::ReadFromBytes(*read, bytes);
        EXPECT_EQ(read->GetScript(), c.text);
        EXPECT_EQ(read->GetPathName(), "Assets/notes.txt");
        // A plain text asset has no content name even though its name is "notes"; a script asset
        // answers with its class name.
        EXPECT_EQ(read->GetContentName(), "");
        DestroyObjectNow(read);
        DestroyObjectNow(asset);
    }
}

TEST(TextAssetTest, ScriptAssetStoresItsIdentityAfterTheText)
{
    auto* script = Produce<RiziScript>();
    ASSERT_NE(script, nullptr);
    // The text asset is the base class, which is why its three strings come first in the bytes
    // below.
    EXPECT_EQ(Object::GetBaseClassID(RiziScript::kClassID), TextAsset::kClassID);
    script->Init("", "Player", "Morva.Battle", "Morva.dll", false);
    script->SetExecutionOrder(-20);

    serialized::FieldWriter expected;
    expected.String(""); // m_Name
    expected.String(""); // m_Script
    expected.String(""); // m_PathName
    // A negative order shows that the value is stored signed and survives the reading back.
    expected.Int32(-20);
    expected.UInt32(0);
    expected.String("Player");
    expected.String("Morva.Battle");
    expected.String("Morva.dll");
    expected.Bool(false);
    // The flag is followed by padding up to the 4-byte boundary, which belongs to the compared
    // bytes.
    expected.Align();
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*script);
    EXPECT_EQ(bytes, expected.Bytes());

    auto* read = Produce<RiziScript>();
    serialize_test::ReadFromBytes(*read, bytes);
    // The full name is not stored; it is joined from the namespace and the class name, which are
    // separate fields.
    EXPECT_EQ(read->GetFullClassName(), "Morva.Battle.Player");
    EXPECT_EQ(read->GetContentName(), "Player");
    EXPECT_EQ(read->GetExecutionOrder(), -20);
    EXPECT_EQ(read->GetAssemblyName(), "Morva.dll");
    // No script registry and no such class: no kind yet.
    EXPECT_EQ(read->GetKind(), kScriptKindNotInitialized);
    DestroyObjectNow(read);
    DestroyObjectNow(script);
}

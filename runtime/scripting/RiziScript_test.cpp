// The stored form of script assets: the text asset's fields, then the script's identity.
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

namespace
{
// Starts the object model with the builtin classes before each creation, so a test can call this
// first without other setup. The unchecked cast relies on T::kClassID being the ID under which T
// is registered.
template <class T>
T* Produce()
{
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
}

TEST(RiziScriptTest, ScriptAssetStoresItsIdentityAfterTheText)
{
    auto* script = Produce<RiziScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(Object::GetBaseClassID(RiziScript::kClassID), TextAsset::kClassID);
    // The text is empty, so the identity fields are the only ones with distinctive values in the
    // stored bytes.
    script->Init("", "Player", "Morva.Battle", "Morva.dll", false);
    script->SetExecutionOrder(-20);

    serialized::FieldWriter expected;
    expected.String(""); // m_Name
    expected.String(""); // m_Script
    expected.String(""); // m_PathName
    // From here the order must follow RiziScript::Transfer exactly: execution order, properties
    // hash, the three names, then the editor flag. The hash is 0 because nothing in this test sets
    // it.
    expected.Int32(-20);
    expected.UInt32(0);
    expected.String("Player");
    expected.String("Morva.Battle");
    expected.String("Morva.dll");
    expected.Bool(false);
    // Transfer aligns after the one-byte flag, so the expected bytes need the same padding.
    expected.Align();
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*script);
    EXPECT_EQ(bytes, expected.Bytes());

    // A second, fresh script is used so that the values checked below can only have come from the
    // bytes.
    auto* read = Produce<RiziScript>();
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_EQ(read->GetFullClassName(), "Morva.Battle.Player");
    EXPECT_EQ(read->GetContentName(), "Player");
    EXPECT_EQ(read->GetExecutionOrder(), -20);
    EXPECT_EQ(read->GetAssemblyName(), "Morva.dll");
    // No script registry and no such class: no kind yet.
    EXPECT_EQ(read->GetKind(), kScriptKindNotInitialized);
    DestroyObjectNow(read);
    DestroyObjectNow(script);
}

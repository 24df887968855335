// A program text asset loads in the text asset's stored form and answers the text
// asset's operations as its own class.
#include "runtime/shaders/ProgramTextAsset.h"

#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

TEST(ProgramTextAssetTest, LoadsFromTheTextAssetFormAndAnswersAsItsOwnClass)
{
    // As the process entry does: the player registers the text asset, then these.
    AddClassRegistration(&RegisterShaderClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    ASSERT_EQ(Object::ClassIDToName(CGProgram::kClassID), "CGProgram");
    EXPECT_TRUE(Object::IsDerivedFrom(CGProgram::kClassID, TextAsset::kClassID));

    const std::string source("!!GLES\n#ifdef VERTEX\nvoid main() {}\n#endif\0", 42);
    serialized::FieldWriter stored;
    stored.String("Hidden/Blit");
    stored.Int32(static_cast<int32_t>(source.size()));
    stored.Raw(source.data(), source.size());
    stored.Align();
    stored.String("");

    auto* program = static_cast<CGProgram*>(
        Object::Produce(CGProgram::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(program, nullptr);
    serialize_test::ReadFromBytes(*program, stored.Bytes());
    EXPECT_EQ(program->GetClassID(), 109);
    EXPECT_EQ(program->GetName(), std::string("Hidden/Blit"));
    EXPECT_EQ(program->GetScript(), source);
    EXPECT_EQ(program->GetContentName(), "");
    // Nothing is added to the stored form.
    EXPECT_EQ(serialize_test::WriteToBytes(*program), stored.Bytes());
    DestroyObjectNow(program);
}

// The built-in resource table over the resource file our content tool writes.
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/assets/AssetsTestSupport.h"

#include "runtime/player/InputEvent.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/BuiltinResourceRows.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
class BuiltinResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
    }
    void TearDown() override
    {
        assets_test::UnloadBuiltinResources();
    }
    static InstanceID RowID(int localIdentifier)
    {
        return GetPersistentManager().InstanceIDForPathAndLocalID(BuiltinResourceStore::kResourceFilePath,
                                                                  localIdentifier);
    }

    vanta::test::TempDir m_Dir;
};
} // namespace

TEST_F(BuiltinResourcesTest, LookupsByNameAndClassFindTheirRows)
{
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    // Nothing before the fill.
    EXPECT_EQ(store.GetResource(Object::CStringToClassID("Font"), "Arial.ttf"), nullptr);
    InitializeBuiltinResources();
    ASSERT_EQ(store.GetEntries().size(), 70u);
    for (size_t i = 1; i < store.GetEntries().size(); ++i)
    {
        const BuiltinResourceEntry& a = store.GetEntries()[i - 1];
        const BuiltinResourceEntry& b = store.GetEntries()[i];
        int order = std::strcmp(a.name, b.name);
        EXPECT_TRUE(order < 0 || (order == 0 && a.classID < b.classID)) << a.name << " / " << b.name;
    }

    vanta::test::LogCapture log;
    struct Case
    {
        const char* className;
        const char* name;
        int row; // 0: not found
    } cases[] = {
        {"Texture2D", "Arial.ttf", 10103}, {"Font", "Arial.ttf", 10102},     {"Texture2D", "GameSkin/box.png", 11001},
        {"Mesh", "Sphere.fbx", 10200},     {"Mesh", "icosphere.fbx", 10211}, {"Shader", "Arial.ttf", 0},
        {"Material", "Font.mat", 0},       {"Mesh", "sphere.fbx", 0},
        // The canvas shaders are in the file but not named in the table: the script
        // mapper reaches them by reference.
        {"Shader", "UI-Default.shader", 0},
        {"Shader", "UI-DefaultFont.shader", 0},
    };
    for (const Case& c : cases)
    {
        Object* object = store.GetResource(Object::CStringToClassID(c.className), c.name);
        if (c.row == 0)
        {
            EXPECT_EQ(object, nullptr) << c.className << " " << c.name;
            continue;
        }
        ASSERT_NE(object, nullptr) << c.className << " " << c.name;
        EXPECT_EQ(object->GetInstanceID(), RowID(c.row));
        EXPECT_STREQ(object->GetName(), c.name);
    }
    // The default font's and the meshes' rows hold whole records, which this program's
    // stand-ins for Font and Mesh (their layers sit above this one) and Texture2D
    // (TextureStandIn) cannot read whole; the text and render layers' tests load them
    // with the real classes.
    for (const char* name : {"Font", "Mesh"})
    {
        const Object::ClassRecord* record = Object::ClassIDToRecord(Object::CStringToClassID(name));
        ASSERT_TRUE(record && record->isPlaceholder) << name;
    }
    ASSERT_EQ(Object::ClassIDToRecord(28)->size, static_cast<int>(sizeof(assets_test::TextureStandIn)));
    for (const auto& message : log.Messages())
        EXPECT_TRUE(message.text.rfind("Mismatched serialization in the builtin class 'Font'", 0) == 0 ||
                    message.text.rfind("Mismatched serialization in the builtin class 'Mesh'", 0) == 0 ||
                    message.text.rfind("Mismatched serialization in the builtin class 'Texture2D'", 0) == 0)
            << message.text;
}

TEST_F(BuiltinResourcesTest, AKnownRowThatCannotBeLoadedSaysSo)
{
    // A resource file without the row's object.
    serialized::SerializedFileWriter writer;
    std::string error;
    ASSERT_TRUE(serialized::ParseContentText("version 9\nengine \"4.6.4p4\"\n", writer, error)) << error;
    ASSERT_TRUE(writer.WriteToFile(m_Dir / "empty"));
    assets_test::PointBuiltinResourcesAt(m_Dir / "empty");
    InitializeBuiltinResources();
    vanta::test::LogCapture log;
    EXPECT_EQ(GetBuiltinResourceStore().GetResource(Object::CStringToClassID("Font"), "Arial.ttf"), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "The resource Arial.ttf could not be loaded from the resource file!");
}

TEST(BuiltinResourceText, TheGeneratedRowsAreTheGeneratorsOwn)
{
    std::ifstream source(VANTA_CONTENT_SOURCE_DIR "/builtin/default_resources.txt", std::ios::binary);
    ASSERT_TRUE(source.good());
    std::stringstream text;
    text << source.rdbuf();
    std::string regenerated, error;
    ASSERT_TRUE(serialized::ReplaceBuiltinGeneratedRows(text.str(), regenerated, error)) << error;
    EXPECT_TRUE(regenerated == text.str()) << "run vanta-builtin-rows on content/builtin/default_resources.txt";

    // A row of another class under a generated id is refused; missing rows are appended.
    EXPECT_FALSE(serialized::ReplaceBuiltinGeneratedRows("object 10202 Texture2D\n", regenerated, error));
    EXPECT_EQ(error, "object 10202 is a Texture2D, not a Mesh");
    ASSERT_TRUE(serialized::ReplaceBuiltinGeneratedRows("# nothing\n", regenerated, error)) << error;
    EXPECT_EQ(regenerated, "# nothing\n" + serialized::BuiltinGeneratedRows());
}

// The store and the input queue are made by start-up steps (or their first use) and
// destroyed by the matching clean-up steps.
TEST(EngineStaticsLifetimeTest, TheStoreAndTheInputQueueGoWithTheirCleanUp)
{
    CreateBuiltinResourceStore();
    BuiltinResourceStore& store = GetBuiltinResourceStore();
    CreateBuiltinResourceStore(); // a second start-up step keeps the store
    EXPECT_EQ(&GetBuiltinResourceStore(), &store);
    const size_t rows = store.GetEntries().size();
    DestroyBuiltinResourceStore();
    EXPECT_TRUE(GetBuiltinResourceStore().GetEntries().empty());
    if (rows > 0)
        GetBuiltinResourceStore().RegisterDefaultResources();

    CreateInputEventQueue();
    InputEvent event;
    event.type = InputEvent::kKeyDown;
    GetInputEventQueue().Post(event);
    EXPECT_EQ(GetInputEventQueue().GetCount(), 1);
    DestroyInputEventQueue();
    EXPECT_TRUE(GetInputEventQueue().Empty());
}

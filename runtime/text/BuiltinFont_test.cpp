// The engine's default font "Arial.ttf" as the content tool writes it into the
// built-in resource file: a dynamic font over DejaVu Sans, and the last resort of
// every font's character search.
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/text/FontEngine.h"
#include "runtime/text/TextTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
using namespace text_test;

// Each test gets a freshly written built-in resource file, so nothing it asserts depends on fonts
// or resources left behind by another test.
class BuiltinFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file has to exist before InitializeBuiltinResources runs. ASSERT_TRUE leaves SetUp
        // at once on failure, so the store is not initialised over a file that was not written.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
    }
    void TearDown() override
    {
        assets_test::UnloadBuiltinResources();
    }
    static Font* DefaultFont()
    {
        // The lookup goes by class and name together, and the class is checked again before the
        // cast, so a missing or mistyped resource gives null and not a bad pointer.
        Object* object = GetBuiltinResourceStore().GetResource(Font::kClassID, "Arial.ttf");
        return object && object->GetStoredClassID() == Font::kClassID ? static_cast<Font*>(object) : nullptr;
    }

    TextScene scene; // before the temp folder: the objects go first
    vanta::test::TempDir m_Dir;
};

TEST_F(BuiltinFontTest, TheDefaultFontIsDynamicOverDejaVuSans)
{
    // Capture starts before the font is first requested in this test, so messages logged while it
    // loads are seen by the loop below.
    vanta::test::LogCapture log;
    Font* font = DefaultFont();
    ASSERT_NE(font, nullptr);
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text; // both rows read whole
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->m_FontSize, 16);
    EXPECT_EQ(font->m_FontNames, (std::vector<std::string>{"DejaVu Sans", "Arial"}));
    EXPECT_EQ(font->m_FaceTable.count(FontFaceKey{"DejaVu Sans", 0}), 1u);
    Texture2D* texture = font->GetTexture2D();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->GetName()), "Arial.ttf");
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), 1);
    const uint16_t text[] = {'H', 'i'};
    // Size 0 stands for the font's own size, here 16, and so matches the size 0 in the two queries
    // that follow.
    ASSERT_TRUE(font->RequestCharacters(text, 2, 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('H', 0, 0));
    EXPECT_GT(font->GetCharacterWidth('H'), 5.0f);
}

TEST_F(BuiltinFontTest, FontsWithoutAFaceDrawFromTheDefaultFont)
{
    // The font has no data of its own and names an unknown family, which leaves the fallback
    // families and the default font's face table to supply the glyph.
    Font* font = scene.MakeDynamicFont(16, "", {"No Such Family"});
    unsigned width = 0, rows = 0;
    int pitch = 0;
    Rectf vert;
    float advance = 0;
    EXPECT_NE(GetCharacterBitmap(*font, width, rows, pitch, vert, advance, 'A', 16, 0), nullptr);
    EXPECT_GT(width * rows, 0u);
    // The face search accepts a face only when its glyph index for the code is not 0, so it ends
    // with null here.
    EXPECT_EQ(GetCharacterBitmap(*font, width, rows, pitch, vert, advance, 0xE000, 16, 0), nullptr)
        << "a code no face has";
}
} // namespace

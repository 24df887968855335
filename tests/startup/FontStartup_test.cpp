// The font engine inside the player's start-up and shutdown: it starts with the
// engine (the Font class's initialisation) and stops with it.
#include "runtime/player/PlayerStartup.h"

#include "plat/sandbox.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/text/Font.h"
#include "runtime/text/FontEngine.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
bool WriteMainData(const std::string& path)
{
    std::ifstream source(VANTA_DEMO_MAIN_DATA_TEXT);
    std::stringstream text;
    text << source.rdbuf();
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text.str(), writer, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    return writer.WriteToFile(path);
}

// Runs in one test: the engine starts once per process.
TEST(FontStartupTest, TheFontEngineStartsAndStopsWithTheEngine)
{
    vanta::test::TempDir data, home;
    plat::SetHomeDirectory(home.Path());
    InitEngineStatics();
    InstallLevelLoader();
    InstallTextEngine();
    ASSERT_TRUE(WriteMainData(data / "mainData"));
    EXPECT_FALSE(IsFontEngineInitialized());
    ASSERT_TRUE(PlayerInitEngineNoGraphics(data.Path(), data.Path()));
    EXPECT_TRUE(IsFontEngineInitialized());
    const Object::ClassRecord* record = Object::ClassIDToRecord(Font::kClassID);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->isPlaceholder);
    EXPECT_EQ(record->name, "Font");

    // A font made now draws through the running engine; it is still alive at shutdown,
    // which destroys it before the engine stops.
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    font->m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    font->PostLoad(1);
    unsigned width = 0, rows = 0;
    int pitch = 0;
    Rectf vert;
    float advance = 0;
    EXPECT_NE(GetCharacterBitmap(*font, width, rows, pitch, vert, advance, 'A', 0, 0), nullptr);

    EXPECT_TRUE(ShutdownPlayer(1, true));
    EXPECT_FALSE(IsFontEngineInitialized());
}
} // namespace

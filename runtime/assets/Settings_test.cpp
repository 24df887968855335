// The build and quality settings managers: level file names and lookups, built-in
// quality levels, the preference that picks the level, repairs and the record.
#include "runtime/assets/QualitySettings.h"

#include "plat/sandbox.h"
#include "runtime/assets/AssetsTestBytes.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/core/files/PlayerPrefs.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/BuildSettings.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using assets_test::MakeObject;

// Each test runs with a temporary home directory and gets the old one back at the end. Objects put
// in m_Made are destroyed in TearDown, so every test that makes one must add it there.
class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        m_OldHome = plat::GetHomeDirectory();
        plat::SetHomeDirectory(m_Home.Path());
    }
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroyObjectNow(object);
        plat::SetHomeDirectory(m_OldHome);
    }
    // Made from code as the manager installation does: reset, then post-load.
    QualitySettings* MadeFromCode()
    {
        auto* settings = MakeObject<QualitySettings>();
        m_Made.push_back(settings);
        // Reset comes first because PostLoad picks a level out of the list that Reset fills.
        settings->Reset();
        settings->PostLoad(0);
        return settings;
    }

    vanta::test::TempDir m_Home;
    std::string m_OldHome;
    std::vector<Object*> m_Made;
};

TEST_F(QualitySettingsTest, MadeFromCodeHasTheSixBuiltInLevelsWithGoodCurrent)
{
    QualitySettings* settings = MadeFromCode();
    EXPECT_EQ(settings->GetLevelNames(),
              (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
    // With no preference stored, the built-in choice stays: index 3 of the names above, "Good".
    EXPECT_EQ(settings->GetQualityLevel(), 3);
    EXPECT_EQ(settings->GetCurrentShadowDistance(), 40.0f);
    EXPECT_EQ(settings->m_QualitySettings[0].textureQuality, 1);
    EXPECT_EQ(settings->m_QualitySettings[5].particleRaycastBudget, 4096);
    EXPECT_EQ(settings->m_QualitySettings[4].antiAliasing, 2);
    // The current level's texture settings reached the texture system.
    EXPECT_EQ(GetAnisotropicFilteringMode(), 1);
    // "Good" asks for texture quality 0, while the default of a QualitySetting is 1, so a level
    // left at its defaults would fail here.
    EXPECT_EQ(GetTextureQualityLevel(), 0);
}

TEST_F(QualitySettingsTest, ThePreferenceChoosesTheLevelWithinTheList)
{
    struct Case
    {
        bool stored;
        int preference;
        int expected;
    };
    // The stored number is clamped to the six levels: -1 becomes 0 and 100 becomes 5. Without a
    // stored key the built-in 3 stays; the 0 in that last row only shows up in the failure
    // message.
    const Case cases[] = {{true, -1, 0}, {true, 100, 5}, {true, 1, 1}, {false, 0, 3}};
    for (const Case& c : cases)
    {
        // The key outlives one pass of the loop, so the row without a preference has to delete
        // what the row before it stored.
        if (c.stored)
            PlayerPrefs::SetInt(kGraphicsQualityPreference, c.preference);
        else
            PlayerPrefs::DeleteKey(kGraphicsQualityPreference);
        EXPECT_EQ(MadeFromCode()->GetQualityLevel(), c.expected) << c.preference;
    }
    PlayerPrefs::DeleteKey(kGraphicsQualityPreference);
    // Level 0 ("Fastest") asks for the first texture quality level.
    PlayerPrefs::SetInt(kGraphicsQualityPreference, 0);
    MadeFromCode();
    EXPECT_EQ(GetTextureQualityLevel(), 1);
    PlayerPrefs::DeleteKey(kGraphicsQualityPreference);
    // A second manager without the key goes back to "Good". This shows that applying a level also
    // lowers the shared texture quality from 1 to 0, and it leaves that value behind for later
    // tests.
    MadeFromCode();
    EXPECT_EQ(GetTextureQualityLevel(), 0);
}

TEST_F(QualitySettingsTest, CheckConsistencyRepairsOutOfRangeFields)
{
    // Reset is not called here, so the list is empty and index 4 points at nothing. The repair
    // must add one level, since GetCurrent indexes the list without a check, and bring the index
    // to 0.
    auto* settings = MakeObject<QualitySettings>();
    m_Made.push_back(settings);
    settings->m_CurrentQuality = 4;
    settings->CheckConsistency();
    ASSERT_EQ(settings->GetLevelNames(), std::vector<std::string>{"Good"});
    EXPECT_EQ(settings->GetQualityLevel(), 0);

    struct Case
    {
        const char* what;
        // A pointer to member lets one loop store and check a different integer field in each row.
        int32_t QualitySetting::*field;
        int32_t stored;
        int32_t repaired;
    };
    // Two kinds of repair are covered. Cascades, blend weights and antialiasing drop to the
    // nearest allowed value below, so 7 cascades become 4 and antialiasing 6 becomes 4; values
    // under the smallest allowed one rise to it, as 0 cascades become 1. The other fields are
    // clamped to the end of their range, as texture quality 12 becomes 10. The particle budget is
    // the exception: -3 is kept.
    const Case cases[] = {
        {"cascades 3", &QualitySetting::shadowCascades, 3, 2},
        {"cascades 7", &QualitySetting::shadowCascades, 7, 4},
        {"cascades 0", &QualitySetting::shadowCascades, 0, 1},
        {"weights 3", &QualitySetting::blendWeights, 3, 2},
        {"weights 0", &QualitySetting::blendWeights, 0, 1},
        {"aa 1", &QualitySetting::antiAliasing, 1, 0},
        {"aa 3", &QualitySetting::antiAliasing, 3, 2},
        {"aa 6", &QualitySetting::antiAliasing, 6, 4},
        {"aa 16", &QualitySetting::antiAliasing, 16, 8},
        {"texture 12", &QualitySetting::textureQuality, 12, 10},
        {"lod level 9", &QualitySetting::maximumLODLevel, 9, 7},
        {"lights -2", &QualitySetting::pixelLightCount, -2, 0},
        {"shadows 5", &QualitySetting::shadows, 5, 2},
        {"resolution 4", &QualitySetting::shadowResolution, 4, 3},
        {"projection -1", &QualitySetting::shadowProjection, -1, 0},
        {"aniso 9", &QualitySetting::anisotropicTextures, 9, 3},
        {"vsync 3", &QualitySetting::vSyncCount, 3, 2},
        {"budget -3", &QualitySetting::particleRaycastBudget, -3, -3},
    };
    for (const Case& c : cases)
    {
        // A fresh default level for each row keeps a field repaired in one row from affecting the
        // next.
        settings->m_QualitySettings.assign(1, QualitySetting());
        settings->m_QualitySettings[0].*c.field = c.stored;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_QualitySettings[0].*c.field, c.repaired) << c.what;
    }
    // Negative floats are raised to zero, and a negative index is repaired just as one past the
    // end is.
    settings->m_QualitySettings[0].lodBias = -1.0f;
    settings->m_QualitySettings[0].shadowDistance = -5.0f;
    settings->m_CurrentQuality = -3;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_QualitySettings[0].lodBias, 0.0f);
    EXPECT_EQ(settings->m_QualitySettings[0].shadowDistance, 0.0f);
    EXPECT_EQ(settings->GetQualityLevel(), 0);
}

TEST_F(QualitySettingsTest, TheRecordMatchesHandWrittenBytesAndRoundTrips)
{
    auto* settings = MakeObject<QualitySettings>();
    m_Made.push_back(settings);
    // Apart from textureQuality and softVegetation, each value differs from the field's default,
    // so a field left out of the record shows up. 12.5 and 0.75 are exact in binary, which allows
    // comparing bytes.
    QualitySetting level;
    level.name = "Mine";
    level.pixelLightCount = 2;
    level.shadows = 1;
    level.shadowResolution = 3;
    level.shadowProjection = 0;
    level.shadowCascades = 4;
    level.shadowDistance = 12.5f;
    level.blendWeights = 2;
    level.textureQuality = 1;
    level.anisotropicTextures = 2;
    level.antiAliasing = 4;
    level.vSyncCount = 2;
    level.softParticles = true;
    level.softVegetation = false;
    level.lodBias = 0.75f;
    level.maximumLODLevel = 5;
    level.particleRaycastBudget = 99;
    settings->m_QualitySettings = {level};
    settings->m_CurrentQuality = 0;
    settings->m_StrippedMaximumLODLevel = 6;

    // The expected record is built field by field without calling Transfer, so a wrong order can't
    // cancel itself out between writing and reading. The record's order is not that of the
    // declarations: the current index comes first, though the class declares it last.
    serialized::FieldWriter expected;
    expected.Int32(0); // m_CurrentQuality
    // The number of levels, followed by the fields of the only one.
    expected.UInt32(1);
    expected.String("Mine");
    // Pixel lights, shadows, shadow resolution, shadow projection and shadow cascades.
    for (int32_t value : {2, 1, 3, 0, 4})
        expected.Int32(value);
    expected.Float(12.5f);
    // Blend weights, texture quality, anisotropic textures and antialiasing; vSyncCount does not
    // follow here, although it is declared next.
    for (int32_t value : {2, 1, 2, 4})
        expected.Int32(value);
    expected.Bool(true);
    expected.Bool(false);
    expected.Align();
    expected.Int32(2); // vSyncCount: after the two bools and their padding
    expected.Float(0.75f);
    expected.Int32(5);
    expected.Int32(99);
    expected.Int32(6); // m_StrippedMaximumLODLevel

    const std::vector<uint8_t> bytes = assets_test::WriteObjectBytes(*settings);
    EXPECT_EQ(bytes, expected.Bytes());

    auto* copy = MakeObject<QualitySettings>();
    m_Made.push_back(copy);
    // Reading must consume exactly the bytes written. Writing the copy again then compares all
    // fields at once, and the two checks after it name the fields most easily misplaced.
    EXPECT_EQ(assets_test::ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(assets_test::WriteObjectBytes(*copy), bytes);
    EXPECT_EQ(copy->m_QualitySettings[0].vSyncCount, 2);
    EXPECT_EQ(copy->m_QualitySettings[0].name, "Mine");
}

// Both accessors give the manager kept in slot 11, and null when the slot holds none
// (or holds an object of another class).
class QualitySettingsSlotTest : public QualitySettingsTest
{
};

TEST_F(QualitySettingsSlotTest, BothAccessorsGiveTheManagerInItsSlot)
{
    // Manager slots are shared by the whole process. The old occupant is put back at the end
    // because TearDown destroys the objects made here, and the slot would otherwise point at a
    // dead one.
    Object* const before = GetManagerInSlot(kQualitySettingsSlot);
    QualitySettings* settings = MadeFromCode();
    SetManagerInSlot(kQualitySettingsSlot, settings);
    EXPECT_EQ(GetQualitySettings(), settings);
    EXPECT_EQ(GetQualitySettingsPtr(), settings);
    // A live manager of another class in the slot must give null, not a pointer cast to the wrong
    // type.
    auto* other = MakeObject<BuildSettings>();
    m_Made.push_back(other);
    SetManagerInSlot(kQualitySettingsSlot, other);
    EXPECT_EQ(GetQualitySettings(), nullptr);
    EXPECT_EQ(GetQualitySettingsPtr(), nullptr);
    SetManagerInSlot(kQualitySettingsSlot, nullptr);
    EXPECT_EQ(GetQualitySettingsPtr(), nullptr);
    SetManagerInSlot(kQualitySettingsSlot, before);
}

class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { assets_test::StartAssetsEngine(); }
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroyObjectNow(object);
    }
    // Writes a build settings record by hand, reads it into a new object and runs PostLoad, so the
    // lookups are tested on data that took both steps. The order is fixed: level paths, fifteen
    // bools, padding, two strings, then pairs of class id and hash. A field written out of place
    // would shift everything after it.
    BuildSettings* Loaded(const std::vector<std::string>& levels,
                          const std::vector<std::pair<int32_t, uint32_t>>& hashes = {})
    {
        serialized::FieldWriter record;
        record.UInt32(static_cast<uint32_t>(levels.size()));
        for (const std::string& level : levels)
            record.String(level);
        for (int i = 0; i < 15; ++i)
            record.Bool(false);
        record.Align();
        record.String("4.6.4p4");
        record.String("");
        record.UInt32(static_cast<uint32_t>(hashes.size()));
        for (auto [classID, hash] : hashes)
        {
            record.Int32(classID);
            record.UInt32(hash);
        }
        auto* settings = MakeObject<BuildSettings>();
        m_Made.push_back(settings);
        assets_test::ReadObjectBytes(*settings, record.Bytes());
        settings->PostLoad(1);
        return settings;
    }
    std::vector<Object*> m_Made;
};

TEST_F(BuildSettingsTest, LevelFileNamesAndLookups)
{
    BuildSettings* three = Loaded({"Assets/Scenes/Boot.scene", "Assets/Title.scene", "Assets/Scenes/boot.scene"},
                                  {{4, 0x1234u}, {28, 0xbeefu}});
    // File names run one behind the level index, since the first level lives in "mainData": index
    // 1 is "level0" and index 2 is "level1". An index outside the list gives an empty name.
    EXPECT_EQ(three->GetLevelFileName(0), "mainData");
    EXPECT_EQ(three->GetLevelFileName(1), "level0");
    EXPECT_EQ(three->GetLevelFileName(2), "level1");
    EXPECT_EQ(three->GetLevelFileName(3), "");
    EXPECT_EQ(three->GetLevelFileName(-1), "");
    EXPECT_EQ(three->GetLevelIndexByName("boot"), 0); // the first of two that differ in case
    // A level's name is its file name without folder or extension, compared without case.
    // "Assets/Title.scene" answers to "TITLE", but a name with part of the folder, such as
    // "Scenes/Boot", finds nothing.
    EXPECT_EQ(three->GetLevelIndexByName("TITLE"), 1);
    EXPECT_EQ(three->GetLevelIndexByName("Scenes/Boot"), -1);
    EXPECT_EQ(three->GetLevelIndexByName("missing"), -1);
    EXPECT_EQ(three->GetRuntimeClassHash(28), 0xbeefu);
    EXPECT_EQ(three->GetRuntimeClassHash(4), 0x1234u);
    // A class without a stored hash gives 0.
    EXPECT_EQ(three->GetRuntimeClassHash(5), 0u);

    // A record without levels still yields one level with an empty path, so index 0 maps to
    // "mainData" even then.
    BuildSettings* none = Loaded({});
    EXPECT_EQ(none->GetLevelCount(), 1);
    EXPECT_EQ(none->GetLevels(), std::vector<std::string>{""});
    EXPECT_EQ(none->GetLevelFileName(0), "mainData");
}
} // namespace

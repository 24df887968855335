/*
 * Checks the reverb zone at three levels: the field values of a new object, the correction and
 * preset handling on load, and the life of the FMOD reverb behind an active zone. The load test
 * passes objects through serialized bytes, while the last test reads the sound kit's call log.
 * Each reading of that log empties it, so the order of those readings decides which calls a check
 * covers.
 */
#include "runtime/audio/AudioReverbZone.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/objects/Transform.h"

#include <cstring>

namespace
{
using namespace audio_test;

class AudioReverbZoneTest : public AudioFixture
{
};

// Compares raw bytes, so floats must agree to the last bit. That holds because preset rows are
// copied and never recalculated on their way to the reverb.
bool SameProperties(const FMOD_REVERB_PROPERTIES& a, const FMOD_REVERB_PROPERTIES& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(AudioReverbZoneTest, ANewZoneIsTenToFifteenWithTheGenericValues)
{
    auto* zone = MakeObject<AudioReverbZone>();
    EXPECT_EQ(zone->m_MinDistance, 10.0f);
    EXPECT_EQ(zone->m_MaxDistance, 15.0f);
    EXPECT_EQ(zone->m_ReverbPreset, 1);
    // From here on the expected numbers are those of row 1, put in place by the constructor.
    EXPECT_EQ(zone->m_Room, -1000);
    EXPECT_EQ(zone->m_RoomHF, -100);
    EXPECT_EQ(zone->m_RoomLF, 0);
    EXPECT_FLOAT_EQ(zone->m_DecayTime, 1.49f);
    EXPECT_FLOAT_EQ(zone->m_DecayHFRatio, 0.83f);
    EXPECT_EQ(zone->m_Reflections, -2602);
    EXPECT_FLOAT_EQ(zone->m_ReflectionsDelay, 0.007f);
    EXPECT_EQ(zone->m_Reverb, 200);
    EXPECT_FLOAT_EQ(zone->m_ReverbDelay, 0.011f);
    EXPECT_EQ(zone->m_HFReference, 5000.0f);
    EXPECT_EQ(zone->m_LFReference, 250.0f);
    EXPECT_EQ(zone->m_Diffusion, 100.0f);
    EXPECT_EQ(zone->m_Density, 100.0f);
    EXPECT_EQ(zone->m_RoomRolloffFactor, 0.0f);
    // Rows as the kit publishes them: a few spot checks across the table.
    EXPECT_EQ(GetReverbZonePreset(0).Flags, 0x33fu);
    EXPECT_EQ(GetReverbZonePreset(9).Flags, 0x1fu);
    EXPECT_FLOAT_EQ(GetReverbZonePreset(23).ModulationTime, 1.18f);
    EXPECT_FLOAT_EQ(GetReverbZonePreset(25).DecayTime, 17.23f);
    // Environments run one behind the row index: row 0 holds -1, so the last row, 26, holds 25.
    EXPECT_EQ(GetReverbZonePreset(26).Environment, 25);
}

TEST_F(AudioReverbZoneTest, LoadingClampsTheFieldsAndAPresetOverwritesThem)
{
    auto* stored = MakeObject<AudioReverbZone>();
    // The first index past the 27 rows, which selects the zone's own fields.
    stored->m_ReverbPreset = 27;
    stored->m_MinDistance = 20.0f;
    stored->m_MaxDistance = 5.0f;
    stored->m_DecayTime = 0.0f;
    stored->m_Reflections = 5000;
    stored->m_Room = -500;
    stored->m_RoomRolloffFactor = 4.0f;
    const std::vector<uint8_t> bytes = assets_test::WriteObjectBytes(*stored);

    auto* user = MakeObject<AudioReverbZone>();
    assets_test::ReadObjectBytes(*user, bytes);
    // Called by hand in loading order: values are corrected first, then PostLoad works with the
    // corrected ones.
    user->CheckConsistency();
    user->PostLoad(0);
    // The stored 5 lies below the minimum of 20 and is raised to it.
    EXPECT_EQ(user->m_MaxDistance, 20.0f);
    EXPECT_FLOAT_EQ(user->m_DecayTime, 0.1f);
    EXPECT_EQ(user->m_Reflections, 1000);
    EXPECT_EQ(user->m_Room, -500); // the user's own values stay
    // The stored 4 is within its range and passes the clamp; it is ApplyPreset, run by PostLoad,
    // that sets it to 0.
    EXPECT_EQ(user->m_RoomRolloffFactor, 0.0f);
    const FMOD_REVERB_PROPERTIES own = user->GetProperties(27);
    EXPECT_EQ(own.Environment, -1);
    EXPECT_EQ(own.EnvDiffusion, 1.0f);
    EXPECT_EQ(own.DecayLFRatio, 1.0f);
    EXPECT_EQ(own.ModulationTime, 0.25f);
    EXPECT_EQ(own.ModulationDepth, 0.0f);
    EXPECT_EQ(own.Flags, 0x33fu);
    EXPECT_EQ(own.Room, -500);
    EXPECT_EQ(own.Reflections, 1000);

    // A preset index brings the row's values back.
    auto* preset = MakeObject<AudioReverbZone>();
    // Only the index changes, so the bytes still carry Room -500. The -1000 expected below must
    // therefore come from row 4.
    stored->m_ReverbPreset = 4;
    assets_test::ReadObjectBytes(*preset, assets_test::WriteObjectBytes(*stored));
    preset->CheckConsistency();
    preset->PostLoad(0);
    EXPECT_EQ(preset->m_Room, -1000);
    EXPECT_EQ(preset->m_Reverb, 1030);
    EXPECT_EQ(preset->m_Density, 60.0f);
}

TEST_F(AudioReverbZoneTest, AnActiveZoneOwnsOneReverbThatFollowsItAndSurvivesReEnabling)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("hall");
    auto* zone = AddComponent<AudioReverbZone>(*gameObject);
    zone->m_ReverbPreset = 8;
    zone->ApplyPreset();
    // Moved before activation, so the very first placement sent must already be at x = 3.
    gameObject->GetTransformComponent()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    audiokit::SetCallLog(true);
    gameObject->Activate();
    FMOD::Reverb* reverb = zone->GetReverb();
    ASSERT_NE(reverb, nullptr);
    EXPECT_EQ(manager->GetReverbZoneCount(), 1);
    FMOD_REVERB_PROPERTIES sent{};
    ASSERT_EQ(reverb->getProperties(&sent), FMOD_OK);
    EXPECT_TRUE(SameProperties(sent, GetReverbZonePreset(8)));
    std::vector<std::string> log = audiokit::TakeCallLog();
    std::vector<std::string> placed = CallsOf(log, "Reverb::set3DAttributes");
    // Activation may place the reverb more than once; only the last placement is checked.
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(ArgumentsOf(placed.back()), "(3,0,0) 10 15");

    // The frame moves the zone without resending its properties.
    gameObject->GetTransformComponent()->SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    manager->Update();
    log = audiokit::TakeCallLog();
    placed = CallsOf(log, "Reverb::set3DAttributes");
    // Exactly one placement for one frame, and the new position shows that it was read again from
    // the transform.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(ArgumentsOf(placed[0]), "(0,2,0) 10 15");
    EXPECT_TRUE(CallsOf(log, "Reverb::setProperties").empty());

    zone->SetEnabled(false);
    EXPECT_EQ(manager->GetReverbZoneCount(), 0);
    // Disabling takes the zone off the manager's list but leaves its reverb in existence.
    EXPECT_EQ(zone->GetReverb(), reverb);
    zone->SetEnabled(true);
    EXPECT_EQ(zone->GetReverb(), reverb);
    EXPECT_EQ(manager->GetReverbZoneCount(), 1);
    // Covers the calls since the manager's update, thus both the disabling and the enabling.
    EXPECT_TRUE(CallsOf(audiokit::TakeCallLog(), "System::createReverb").empty());

    // A restart of the sound system releases the reverb and makes a new one.
    manager->speakerMode = 3;
    manager->PostLoad(0);
    // Not compared with the old pointer, since a new reverb could land at the same address. The
    // single createReverb call in the log is what proves the replacement.
    EXPECT_NE(zone->GetReverb(), nullptr);
    EXPECT_EQ(CallsOf(audiokit::TakeCallLog(), "System::createReverb").size(), 1u);
}
} // namespace

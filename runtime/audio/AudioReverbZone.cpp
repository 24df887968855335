/*
 * Keeps one FMOD 3D reverb in step with a zone component. The values come from a preset table or,
 * for an index outside it, from the zone's own fields; GetProperties makes that choice for both
 * ApplyPreset, which fills the fields, and UpdateReverb, which sends them to FMOD. Entering the
 * active state creates or re-enables the reverb and joins the manager's list, and leaving it only
 * switches the reverb off. The reverb is given up in ReleaseReverb, after which the next Activate
 * makes a new one. The per-frame Update resends placement only, not properties.
 */
#include "runtime/audio/AudioReverbZone.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
// Instance, Environment, EnvDiffusion, Room, RoomHF, RoomLF, DecayTime, DecayHFRatio,
// DecayLFRatio, Reflections, ReflectionsDelay, Reverb, ReverbDelay, ModulationTime,
// ModulationDepth, HFReference, LFReference, Diffusion, Density, Flags.
const FMOD_REVERB_PROPERTIES kPresets[AudioReverbZone::kPresetCount] = {
    {0, -1, 1.0f, -10000, -10000, 0, 1.0f, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 0.0f, 0.0f, 0x33f},     // off
    {0, 0, 1.0f, -1000, -100, 0, 1.49f, 0.83f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},    // generic
    {0, 1, 1.0f, -1000, -6000, 0, 0.17f, 0.1f, 1.0f, -1204, 0.001f, 207, 0.002f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},    // padded cell
    {0, 2, 1.0f, -1000, -454, 0, 0.4f, 0.83f, 1.0f, -1646, 0.002f, 53, 0.003f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},      // room
    {0, 3, 1.0f, -1000, -1200, 0, 1.49f, 0.54f, 1.0f, -370, 0.007f, 1030, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 60.0f, 0x3f},    // bathroom
    {0, 4, 1.0f, -1000, -6000, 0, 0.5f, 0.1f, 1.0f, -1376, 0.003f, -1104, 0.004f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},   // living room
    {0, 5, 1.0f, -1000, -300, 0, 2.31f, 0.64f, 1.0f, -711, 0.012f, 83, 0.017f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},      // stone room
    {0, 6, 1.0f, -1000, -476, 0, 4.32f, 0.59f, 1.0f, -789, 0.02f, -289, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},      // auditorium
    {0, 7, 1.0f, -1000, -500, 0, 3.92f, 0.7f, 1.0f, -1230, 0.02f, -2, 0.029f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},       // concert hall
    {0, 8, 1.0f, -1000, 0, 0, 2.91f, 1.3f, 1.0f, -602, 0.015f, -302, 0.022f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},        // cave
    {0, 9, 1.0f, -1000, -698, 0, 7.24f, 0.33f, 1.0f, -1166, 0.02f, 16, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},       // arena
    {0, 10, 1.0f, -1000, -1000, 0, 10.05f, 0.23f, 1.0f, -602, 0.02f, 198, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},    // hangar
    {0, 11, 1.0f, -1000, -4000, 0, 0.3f, 0.1f, 1.0f, -1831, 0.002f, -1630, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},   // carpetted hallway
    {0, 12, 1.0f, -1000, -300, 0, 1.49f, 0.59f, 1.0f, -1219, 0.007f, 441, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},   // hallway
    {0, 13, 1.0f, -1000, -237, 0, 2.7f, 0.79f, 1.0f, -1214, 0.013f, 395, 0.02f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},     // stone corridor
    {0, 14, 0.3f, -1000, -270, 0, 1.49f, 0.86f, 1.0f, -1204, 0.007f, -4, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},    // alley
    {0, 15, 0.3f, -1000, -3300, 0, 1.49f, 0.54f, 1.0f, -2560, 0.162f, -229, 0.088f, 0.25f, 0.0f, 5000.0f, 250.0f, 79.0f, 100.0f, 0x3f},  // forest
    {0, 16, 0.5f, -1000, -800, 0, 1.49f, 0.67f, 1.0f, -2273, 0.007f, -1691, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 50.0f, 100.0f, 0x3f},  // city
    {0, 17, 0.27f, -1000, -2500, 0, 1.49f, 0.21f, 1.0f, -2780, 0.3f, -1434, 0.1f, 0.25f, 0.0f, 5000.0f, 250.0f, 27.0f, 100.0f, 0x1f},    // mountains
    {0, 18, 1.0f, -1000, -1000, 0, 1.49f, 0.83f, 1.0f, -10000, 0.061f, 500, 0.025f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f}, // quarry
    {0, 19, 0.21f, -1000, -2000, 0, 1.49f, 0.5f, 1.0f, -2466, 0.179f, -1926, 0.1f, 0.25f, 0.0f, 5000.0f, 250.0f, 21.0f, 100.0f, 0x3f},   // plain
    {0, 20, 1.0f, -1000, 0, 0, 1.65f, 1.5f, 1.0f, -1363, 0.008f, -1153, 0.012f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},     // parking lot
    {0, 21, 0.8f, -1000, -1000, 0, 2.81f, 0.14f, 1.0f, 429, 0.014f, 1023, 0.021f, 0.25f, 0.0f, 5000.0f, 250.0f, 80.0f, 60.0f, 0x3f},     // sewer pipe
    {0, 22, 1.0f, -1000, -4000, 0, 1.49f, 0.1f, 1.0f, -449, 0.007f, 1700, 0.011f, 1.18f, 0.348f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f}, // underwater
    {0, 23, 0.5f, -1000, 0, 0, 8.39f, 1.39f, 1.0f, -115, 0.002f, 985, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},        // drugged
    {0, 24, 0.6f, -1000, -400, 0, 17.23f, 0.56f, 1.0f, -1713, 0.02f, -613, 0.03f, 0.25f, 0.31f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},  // dizzy
    {0, 25, 0.5f, -1000, -151, 0, 7.56f, 0.91f, 1.0f, -626, 0.02f, 774, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},      // psychotic
};

// NaN needs its own test because comparisons with it are false, so std::clamp would hand it back
// unchanged; here it becomes the low bound. Integer types skip that test at compile time. Example:
// 5000 held to -10000..1000 gives 1000.
template <class T>
T Clamped(T value, T low, T high)
{
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(value))
            return low;
    return std::clamp(value, low, high);
}

// A zone without a game object or transform is placed at the origin.
FMOD_VECTOR PositionOf(const AudioReverbZone& zone)
{
    GameObject* gameObject = zone.GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    const Vector3f p = transform ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return FMOD_VECTOR{p.x, p.y, p.z};
}
} // namespace

// Out-of-range indexes go to the nearest row: -1 gives row 0 and 40 gives row 26. GetProperties
// treats the same indexes differently, as a request for the zone's own fields. A row's Environment
// is its index minus one.
const FMOD_REVERB_PROPERTIES& GetReverbZonePreset(int index)
{
    return kPresets[std::clamp(index, 0, AudioReverbZone::kPresetCount - 1)];
}

// The member defaults leave the reverb fields at zero; applying the default preset 1 gives a new
// zone the generic row before anything reads it.
AudioReverbZone::AudioReverbZone(MemoryLabel label, int mode) : Behaviour(label, mode), m_Node(this)
{
    ApplyPreset();
}

// The zone leaves the manager's list before its reverb is released, so the list never holds a zone
// that is already being torn down.
AudioReverbZone::~AudioReverbZone()
{
    m_Node.Unlink();
    ReleaseReverb();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

void AudioReverbZone::RegisterClass()
{
    RegisterClassRecordOf<AudioReverbZone>("AudioReverbZone", false);
}

FMOD_REVERB_PROPERTIES AudioReverbZone::GetProperties(int preset) const
{
    if (preset >= 0 && preset < kPresetCount)
        return kPresets[preset];
    // The values are positional and must follow the member order of the FMOD struct, as the preset
    // rows do. Members with no field in the zone get constants, the same ones row 0 holds. The
    // rolloff factor has no place in this struct and so never reaches the reverb through it.
    return FMOD_REVERB_PROPERTIES{0,
                                  -1,
                                  1.0f,
                                  m_Room,
                                  m_RoomHF,
                                  m_RoomLF,
                                  m_DecayTime,
                                  m_DecayHFRatio,
                                  1.0f,
                                  m_Reflections,
                                  m_ReflectionsDelay,
                                  m_Reverb,
                                  m_ReverbDelay,
                                  0.25f,
                                  0.0f,
                                  m_HFReference,
                                  m_LFReference,
                                  m_Diffusion,
                                  m_Density,
                                  0x33f};
}

// With a preset index the row overwrites the fields. With any other index GetProperties returns
// the fields themselves, so they are copied back unchanged and only the rolloff factor is altered,
// to 0. Going from preset 4 to index 27 therefore keeps Reverb at 1030 as the starting point for
// custom values.
void AudioReverbZone::ApplyPreset()
{
    const FMOD_REVERB_PROPERTIES r = GetProperties(m_ReverbPreset);
    m_Room = r.Room;
    m_RoomHF = r.RoomHF;
    m_RoomLF = r.RoomLF;
    m_DecayTime = r.DecayTime;
    m_DecayHFRatio = r.DecayHFRatio;
    m_Reflections = r.Reflections;
    m_ReflectionsDelay = r.ReflectionsDelay;
    m_Reverb = r.Reverb;
    m_ReverbDelay = r.ReverbDelay;
    m_HFReference = r.HFReference;
    m_LFReference = r.LFReference;
    m_Diffusion = r.Diffusion;
    m_Density = r.Density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    // Must be set before ApplyPreset, which reads it to pick the row.
    m_ReverbPreset = 1;
    ApplyPreset();
}

// The preset index is left alone because a value outside 0..26 has a meaning. Each preset row
// already lies within the ranges below; a new or edited row should too, or the fields would be
// clamped while the reverb still received the raw row.
void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinDistance = std::isnan(m_MinDistance) ? 0.0f : std::max(0.0f, m_MinDistance);
    // Needs the corrected minimum from the line above, as the outer distance may not be smaller
    // than the inner one: a stored 20 and 5 become 20 and 20.
    m_MaxDistance = std::isnan(m_MaxDistance) ? m_MinDistance : std::max(m_MinDistance, m_MaxDistance);
    m_Room = Clamped(m_Room, -10000, 0);
    m_RoomHF = Clamped(m_RoomHF, -10000, 0);
    m_RoomLF = Clamped(m_RoomLF, -10000, 0);
    m_DecayTime = Clamped(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = Clamped(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = Clamped(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = Clamped(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = Clamped(m_Reverb, -10000, 2000);
    m_ReverbDelay = Clamped(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = Clamped(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = Clamped(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = Clamped(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = Clamped(m_Diffusion, 0.0f, 100.0f);
    m_Density = Clamped(m_Density, 0.0f, 100.0f);
}

// For a preset index the row wins over whatever field values were stored: preset 4 saved with Room
// -500 loads as -1000. A zone that has not been activated has no reverb yet, and UpdateReverb then
// does nothing.
void AudioReverbZone::PostLoad(int mode)
{
    Super::PostLoad(mode);
    ApplyPreset();
    UpdateReverb();
}

// The full push of placement and properties. Call it after changing a reverb field or the preset
// index on a live zone, since the per-frame Update does not send those.
void AudioReverbZone::UpdateReverb()
{
    if (!reverb)
        return;
    const FMOD_VECTOR position = PositionOf(*this);
    reverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
    const FMOD_REVERB_PROPERTIES properties = GetProperties(m_ReverbPreset);
    reverb->setProperties(&properties);
}

// Without a running sound system this returns quietly and the reverb stays null. A reverb kept
// from an earlier activation is reused, so repeated enabling does not create more of them.
void AudioReverbZone::Activate()
{
    AudioManager* manager = GetAudioManager();
    FMOD::System* system = manager ? manager->GetSystem() : nullptr;
    if (!system)
        return;
    if (!reverb)
    {
        FMOD_RESULT result = system->createReverb(&reverb);
        if (result != FMOD_OK)
        {
            // Keeps the null checks here and in the other methods reliable after a failed
            // creation.
            reverb = nullptr;
            ErrorString(FMODResultDescription(result));
        }
    }
    if (reverb)
        reverb->setActive(true);
    UpdateReverb();
    // FMOD handles 3D changes in its system update, so the new placement takes effect now and not
    // at the next frame.
    system->update();
}

void AudioReverbZone::ReleaseReverb()
{
    if (reverb)
        reverb->release();
    // Lets the method be called again without a second release, and tells Activate to create a
    // fresh reverb.
    reverb = nullptr;
}

void AudioReverbZone::EnterActiveState()
{
    Activate();
    // The zone joins the list even if no reverb could be created; its Update then returns early.
    if (AudioManager* manager = GetAudioManager())
        manager->AddReverbZone(*this);
}

void AudioReverbZone::LeaveActiveState()
{
    // Switched off but not released, so enabling the zone again gets the same reverb back.
    if (reverb)
        reverb->setActive(false);
    // Either branch takes the node out of its list; with no manager to do it, the zone unlinks
    // itself.
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveReverbZone(*this);
    else
        m_Node.Unlink();
}

// Runs each frame, so it sends just what can change by movement, plus the two distances.
void AudioReverbZone::Update()
{
    if (!reverb)
        return;
    const FMOD_VECTOR position = PositionOf(*this);
    reverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

#pragma once
// A spherical reverb zone at its game object's position. While active it owns one
// 3D reverb of the kit whose position, inner and outer distances and properties
// follow the component: one of the 27 preset rows, or (any other preset index) the
// zone's own fields. The manager moves every active zone each frame. Main thread.
#include "runtime/audio/AudioManager.h"
#include "runtime/player/Behaviour.h"

#include <cstdint>

class AudioReverbZone : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 167;
    static constexpr int kPresetCount = 27;

    AudioReverbZone(MemoryLabel label, int mode);
    ~AudioReverbZone() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_MinDistance, "m_MinDistance");
        transfer.Transfer(m_MaxDistance, "m_MaxDistance");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_Reflections, "m_Reflections");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_Reverb, "m_Reverb");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
    }

    void Update() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    static void RegisterClass();

    // The preset row for 0..26; any other index: the zone's own fields.
    FMOD_REVERB_PROPERTIES GetProperties(int preset) const;
    void ApplyPreset();
    void UpdateReverb();
    void Activate();
    void ReleaseReverb();

    FMOD::Reverb* GetReverb() const { return reverb; }
    AudioListNode<AudioReverbZone>& GetListNode() { return m_Node; }

    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int32_t m_ReverbPreset = 1;
    int32_t m_Room = 0;
    int32_t m_RoomHF = 0;
    int32_t m_RoomLF = 0;
    float m_DecayTime = 0.0f;
    float m_DecayHFRatio = 0.0f;
    int32_t m_Reflections = 0;
    float m_ReflectionsDelay = 0.0f;
    int32_t m_Reverb = 0;
    float m_ReverbDelay = 0.0f;
    float m_HFReference = 0.0f;
    float m_LFReference = 0.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 0.0f;
    float m_Density = 0.0f;

private:
    AudioListNode<AudioReverbZone> m_Node;
    FMOD::Reverb* reverb = nullptr;
};

// The kit's published reverb presets, rows 0..26.
const FMOD_REVERB_PROPERTIES& GetReverbZonePreset(int index);

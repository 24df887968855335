#pragma once
// The component that hears. While active it is in the audio manager's listener list
// (the most recently activated one is in force), hands its position, velocity and
// orientation to the kit in the frame or fixed step that suits its game object, and
// puts the filters of its game object on the mix of every source that does not
// bypass listener effects (the "FX_IgnoreVol" group). Main thread only.
#include "runtime/audio/AudioFilters.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/core/math/Vector.h"

class AudioListener : public AudioBehaviour
{
public:
    using Super = AudioBehaviour;
    static constexpr int kClassID = 81;

    AudioListener(MemoryLabel label, int mode);
    ~AudioListener() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void Update() override;
    void FixedUpdate() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    void UpdateAttributes();
    // Moves the filter DSPs of the game object onto the "FX_IgnoreVol" group, in
    // component order.
    void ApplyFilters();
    // Releases the DSPs of the game object's built-in filters.
    void ReleaseFilters();

    int GetUpdatePhase() const { return updatePhase; }
    AudioListNode<AudioListener>& GetListNode() { return m_Node; }

    static void RegisterClass();
    static void InitClass();

private:
    Vector3f lastPosition{0.0f, 0.0f, 0.0f};
    int32_t updatePhase = 0;
    AudioListNode<AudioListener> m_Node;
};

#pragma once
// A canvas group fades the UI elements below it (its alpha multiplies theirs) and
// tells the UI library whether they may be interacted with and catch raycasts.
// Every change that can alter those values is announced to the subtree with
// "OnCanvasGroupChanged".
#include "runtime/player/Behaviour.h"

class Transform;

class CanvasGroup : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 225;

    CanvasGroup(MemoryLabel label, int mode);
    ~CanvasGroup() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    // Keeps the alpha in 0..1 (NaN reads as 1).
    void CheckConsistency() override;
    void EnterActiveState() override { NotifyChanged(); }
    void LeaveActiveState() override { NotifyChanged(); }

    float GetAlpha() const { return m_Alpha != m_Alpha ? 1.0f : m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }

    // "OnCanvasGroupChanged" to the game object and every descendant, while active.
    void NotifyChanged();

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Alpha, "m_Alpha");
        transfer.Transfer(m_Interactable, "m_Interactable");
        transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
        transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
        transfer.Align();
    }

    static void RegisterClass();
    static void InitializeClass();

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled canvas groups' alphas from `start` up to (not including)
// `stop`, times `startValue`; a group that ignores parent groups ends the walk and
// drops the start value.
float GetGroupAlpha(Transform* start, Transform* stop, float startValue);

#pragma once
// The tree component: on a tree game object it feeds the wind at the tree's renderer
// into the renderer's "_Wind" property (in the tree's local frame) just before the
// renderer is drawn. Only a MeshRenderer gets it.
#include "runtime/objects/Component.h"

class Tree : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 193;

    Tree(MemoryLabel label, int mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // The game object answers "OnWillRenderObject".
    uint32_t GetMessageInterest() override { return 16; }

    void OnWillRenderObject();

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
    static void InitializeClass();
};

#pragma once
// The cloth renderer: draws its game object's interactive cloth from the simulated
// vertices, in world space.
#include "runtime/render/Renderer.h"

class ClothRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 161;

    ClothRenderer(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};

#pragma once
// The cloth renderer: draws its game object's interactive cloth from the simulated
// vertices, already in world space, with an identity world matrix, out of a device
// vertex buffer of its own. The buffer is refilled only when the simulation produced new
// vertices, a pass asks for channels it lacks or the device lost it; the renderer pauses
// the cloth while invisible (optionally) and keeps its bounds on the cloth's current shape.
#include "runtime/core/math/Bounds.h"
#include "runtime/render/Renderer.h"

#include <vector>

class InteractiveCloth;
class VBO;

class ClothRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 161;

    ClothRenderer(MemoryLabel label, int mode);
    // Deletes the vertex buffer through the graphics device.
    ~ClothRenderer() override;
    int GetClassID() const override { return kClassID; }
    // Creates the vertex buffer (stream 0 dynamic, dynamic indices) through the device.
    void PostLoad(int mode) override;
    void Reset() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    void UpdateTransformInfo() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    // The cloth's new vertices taken (the drawing buffers brought up to date), then the
    // bounds.
    void UpdateClothData();
    void UpdateBounds();
    // The channels both the cloth has and the pass asks for, interleaved in channel order
    // in stream 0 (position 12 bytes, normal 12, colour 4, two texture coordinates 8 each,
    // tangent 16); a cloth without colours gets opaque white ones. A buffer whose stream
    // cannot be mapped keeps its previous contents and channel mask.
    void FillVertexBuffer(uint32_t requested);

    uint32_t GetBufferChannels() const { return m_BufferChannels; }
    uint32_t GetBufferStride() const { return m_Stride; }
    // The interleaved bytes of the last fill that reached the buffer (also without a device).
    const std::vector<uint8_t>& GetBufferData() const { return m_Vertices; }
    VBO* GetVertexBuffer() const { return m_VertexBuffer; }
    const AABB& GetClothBounds() const { return m_ClothBounds; }
    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
    }

    static void RegisterClass();

private:
    InteractiveCloth* GetCloth() const;

    VBO* m_VertexBuffer = nullptr;
    std::vector<uint8_t> m_Vertices;
    uint32_t m_BufferChannels = 0;
    uint32_t m_Stride = 0;
    AABB m_ClothBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    bool m_PauseWhenNotVisible = true;
    bool m_PausedWhileInvisible = false;
    bool m_ClothBoundsDirty = true;
};

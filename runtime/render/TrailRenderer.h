#pragma once
// The renderer that leaves a fading ribbon behind a moving game object: at most one
// world position a flush while the object moves far enough, each with the game time it
// was recorded at, dropped from the old end once older than the trail's lifetime, and
// drawn newest first as a camera-facing strip with a five-colour table from head to
// tail. It can destroy its game object once it has run out. Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/render/LineRenderer.h"

#include <deque>

// Five colours evenly spaced along a trail, head (0) to tail (4).
struct Gradient
{
    ColorRGBA32 m_Color[5];

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(m_Color[i], kNames[i]);
    }
};

class TrailRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 96;

    TrailRenderer(MemoryLabel label, int mode);
    ~TrailRenderer() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();
    // The "OnTransformChanged" handler of class 96.
    static void InitClass();

    void Reset() override;

    void UpdateTransformInfo() override;
    // The per-flush update: expiry, recording, autodestruction; re-queues itself.
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    // Transform changes of any kind.
    void OnTransformChanged();

    float GetTime() const { return m_Time; }
    void SetTime(float value) { m_Time = value; }
    float GetStartWidth() const { return m_Parameters.startWidth; }
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetWidths(float start, float end)
    {
        m_Parameters.startWidth = start;
        m_Parameters.endWidth = end;
    }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float value) { m_MinVertexDistance = value; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool value) { m_Autodestruct = value; }
    Gradient& GetColors() { return m_Colors; }
    bool HasTrailed() const { return m_HasTrailed; }
    const std::deque<Vector3f>& GetPointPositions() const { return m_Positions; }
    const std::deque<float>& GetPointTimes() const { return m_Times; }
    const MinMaxBox& GetStoredBounds() const { return m_Bounds; }

private:
    float HalfWidth() const;

    bool m_Moved = false;
    bool m_HasTrailed = false;
    std::deque<Vector3f> m_Positions; // newest first
    std::deque<float> m_Times;        // paired with m_Positions
    MinMaxBox m_Bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Gradient m_Colors;
    LineParameters m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
};

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", 0x800);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", 0x800);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", 0x800);
    transfer.Transfer(m_Colors, "m_Colors", 0x800);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    if constexpr (TransferFunction::IsReading())
        if (!m_Autodestruct)
            m_HasTrailed = false;
}

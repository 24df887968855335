#pragma once
// Halos: soft glowing discs around points of the scene, from halo components and from
// lights with their halo on. The level's halo manager (manager slot 19) keeps one record
// per halo and, as the render-queue hook at queue 3000, draws every halo the camera sees
// in one dynamic-buffer draw with "Hidden/Internal-Halo". Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/GameManager.h"
#include "runtime/player/Behaviour.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <vector>

namespace Vanta
{
class Material;
}

struct HaloInstance
{
    Vector3f position{0, 0, 0};
    ColorRGBA32 color{0, 0, 0, 255};
    float size = 1.0f;
    int handle = 0;
    uint32_t layerMask = 1;
};

class HaloManager : public LevelGameManager, public RenderQueueHook
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 127;
    static constexpr int kRenderQueue = 3000;
    // Records drawn in one frame at most (21 vertices each, 65520 in all).
    static constexpr int kMaxHalos = 3120;

    HaloManager(MemoryLabel label, int mode);
    // Leaves the camera registry's hooks.
    ~HaloManager() override;
    int GetClassID() const override { return kClassID; }
    // Joins the camera registry's hooks at queue 3000.
    void PostLoad(int mode) override;

    static void RegisterClass();

    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);
    void DeleteHalo(int handle);
    const std::vector<HaloInstance>& GetHalos() const { return m_Halos; }

    // Draws every halo for the camera being rendered.
    void RenderQueueHookCallback(const CameraCullOutput& cullOutput) override;

private:
    std::vector<HaloInstance> m_Halos;
    bool m_Hooked = false;
};

struct StripVertex;
class Matrix4x4f;
// Writes 21 vertices for each of the first n halos in front of the camera (at least one
// radius) on a layer of the culling mask; answers the vertices written.
uint32_t WriteHaloVertices(const HaloInstance* halos, size_t n, const Matrix4x4f& worldToCamera, uint32_t cullingMask,
                           StripVertex* out);

// The level's halo manager; null when there is none.
HaloManager* GetHaloManager();
// The halo material (made on first need); null without the halo shader.
Vanta::Material* GetHaloMaterial();
// Destroys the halo material (clean-up and tests that unload the built-in resources).
void ForgetHaloMaterial();

class Halo : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 122;

    Halo(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();
    // The transform-changed handler.
    static void InitClass();

    void Reset() override;
    void PostLoad(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    // Writes position, colour, size and layer into the record.
    void Refill();
    int GetHandle() const { return m_Handle; }

    ColorRGBA32 m_Color{128, 128, 128, 255};
    float m_Size = 5.0f;

private:
    int m_Handle = 0;
};

template <class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_Size, "m_Size", 0x800);
}

// A behaviour with no fields whose enabling does nothing in this engine.
class HaloLayer : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 125;
    HaloLayer(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void EnterActiveState() override {}
    void LeaveActiveState() override {}
    static void RegisterClass();
};

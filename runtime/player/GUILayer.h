#pragma once
// The legacy screen-space GUI: GUI elements (GUIText and GUITexture derive from
// GUIElement) register themselves by instance id in one process-wide registry while
// they are enabled in an active game object; a GUILayer on a camera's game object
// draws the registered elements whose layer the camera renders, in order of depth
// (the z of the element's local position), and answers which element lies under a
// screen point. Main thread only.
#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Object.h"
#include "runtime/player/Behaviour.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <set>

class GameObject;

// A rectangle in pixels (x, y, width, height).
struct GUIRect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

class GUIElement : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 133;

    GUIElement(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // Queue the element's addition to (removal from) the registry.
    void EnterActiveState() override;
    void LeaveActiveState() override;

    // Operations added after Behaviour's: draw the element for a camera of that
    // pixel rectangle, and the element's screen rectangle for it.
    virtual void Render(const GUIRect& cameraRect) = 0;
    virtual GUIRect GetScreenRect(const GUIRect& cameraRect) = 0;

    // Whether the point lies inside the screen rectangle (the right and top edges and
    // NaN coordinates are outside).
    bool HitTest(float x, float y, const GUIRect& cameraRect);

    static void RegisterClass();
};

class GUILayer : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 92;

    GUILayer(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void EnterActiveState() override {}
    void LeaveActiveState() override {}

    // Applies the registry's queued changes, then draws the registered elements on
    // the layers the camera renders, smaller depth first. Nothing without a camera.
    void Render();
    // The registered element under the screen point with the greatest depth (of equal
    // depths the lower instance id), never one on layer 2 ("Ignore Raycast"); null
    // when none, when the point is outside the camera's viewport or without a camera.
    // Queued changes are not applied here.
    GUIElement* HitTest(float x, float y);

    static void RegisterClass();
};

// a's depth below b's.
bool CompareGUIElementDepth(GUIElement* a, GUIElement* b);
float GetGUIElementDepth(GUIElement& element);
// The live element with that id, else one loaded through the persistent manager; null
// when neither is a GUI element.
GUIElement* ResolveGUIElement(InstanceID instanceID);

// Allocator of the id set's tree nodes: blocks of the shared pool of int-set nodes
// (GetTreeNodePool20: "mempoolalloc", label PoolAlloc); a node larger than the pool's
// blocks comes from the heap under that label.
template <class T>
struct GUIElementNodeAllocator
{
    using value_type = T;
    FixedBlockPool* pool = nullptr;

    explicit GUIElementNodeAllocator(FixedBlockPool* p) : pool(p) {}
    template <class U>
    GUIElementNodeAllocator(const GUIElementNodeAllocator<U>& other) : pool(other.pool)
    {
    }
    T* allocate(size_t n)
    {
        size_t size = n * sizeof(T);
        void* block = size <= static_cast<size_t>(pool->GetBlockSize()) ? pool->Allocate(size)
                                                                           : AllocateWithLabel(size, alignof(T), kMemPoolAlloc);
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n)
    {
        if (n * sizeof(T) <= static_cast<size_t>(pool->GetBlockSize()))
            pool->Deallocate(p);
        else
            FreeWithLabel(p, kMemPoolAlloc);
    }
    template <class U>
    bool operator==(const GUIElementNodeAllocator<U>& other) const
    {
        return pool == other.pool;
    }
};

// The one registry of GUI elements: the ids of the registered elements, ascending,
// and the changes queued since the last render.
class GUIElementRegistry
{
public:
    using IDSet = std::set<InstanceID, std::less<InstanceID>, GUIElementNodeAllocator<InstanceID>>;

    GUIElementRegistry();
    ~GUIElementRegistry();
    GUIElementRegistry(const GUIElementRegistry&) = delete;
    GUIElementRegistry& operator=(const GUIElementRegistry&) = delete;

    void QueueChange(bool add, InstanceID instanceID);
    // Applies the queue in order (add inserts, remove erases), then empties it.
    void ApplyPendingChanges();
    const IDSet& GetIDs() const { return m_IDs; }
    uint32_t GetPendingCount() const { return m_Pending.Size(); }

private:
    struct PendingChange
    {
        uint8_t add;
        InstanceID instanceID;
    };
    IDSet m_IDs;
    DynamicArray<PendingChange> m_Pending;
};

// Null before GUILayer's class initialisation and after its clean-up.
GUIElementRegistry* GetGUIElementRegistry();
// GUILayer's class initialisation and clean-up callbacks.
void CreateGUIElementRegistry();
void DestroyGUIElementRegistry();

// What the layer needs of its camera, which the camera subsystem provides at start-up.
struct GUILayerCamera
{
    uint32_t cullingMask = 0; // bit n: layer n is rendered
    GUIRect pixelRect;        // the camera's pixel rectangle, window origin left out
};
struct GUILayerHooks
{
    // The Camera component (exact class 20) of the game object; false when it has none.
    bool (*getCamera)(GameObject& gameObject, GUILayerCamera& out) = nullptr;
    // The size of the camera registry's window rectangle.
    void (*getWindowSize)(float& width, float& height) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetGUILayerHooks(const GUILayerHooks* hooks);

// Enters GUIElement's and GUILayer's class callbacks (RegisterBuiltinClasses).
void RegisterGUILayerClassCallbacks();

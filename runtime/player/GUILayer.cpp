/*
 * Keeps the set of active GUI elements and uses it to draw them and to find the one under a point.
 * Elements queue additions and removals by instance id as they become active or inactive; the
 * queue reaches the id set only in ApplyPendingChanges, which GUILayer::Render calls first.
 * Drawing and hit testing both resolve the ids afresh, ask the installed hooks for the camera and
 * filter by layer mask. The registry pointer and the hooks are shared by the whole file, and while
 * there is no registry, elements queue nothing and layers draw and hit nothing.
 */
#include "runtime/player/GUILayer.h"

#include "runtime/core/files/PoolNodeAllocator.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Taken out of the mask in hit testing only, so elements on layer 2 are still drawn.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

GUIElementRegistry* s_Registry = nullptr;
GUILayerHooks s_Hooks;

bool LayerIsInMask(GUIElement& element, uint32_t mask)
{
    GameObject* gameObject = element.GetGameObjectPtr();
    if (!gameObject)
        return false;
    uint32_t layer = gameObject->GetLayer();
    // The range test must come first, because shifting a 32-bit value by 32 or more is undefined.
    // Layer 5 tests bit 0x20.
    return layer < 32 && (mask & (1u << layer)) != 0;
}

bool GetLayerCamera(GUILayer& layer, GUILayerCamera& camera)
{
    GameObject* gameObject = layer.GetGameObjectPtr();
    // A missing hook gives the same answer as a missing camera, so callers have one case to
    // handle.
    return gameObject && s_Hooks.getCamera && s_Hooks.getCamera(*gameObject, camera);
}
}

// ---------------------------------------------------------------------------
// GUIElement

void GUIElement::EnterActiveState()
{
    // With no registry the change is dropped, not kept for a registry created later.
    if (s_Registry)
        s_Registry->QueueChange(true, GetInstanceID());
}

void GUIElement::LeaveActiveState()
{
    if (s_Registry)
        s_Registry->QueueChange(false, GetInstanceID());
}

bool GUIElement::HitTest(float x, float y, const GUIRect& cameraRect)
{
    GUIRect rect = GetScreenRect(cameraRect);
    // Written so that a NaN on either side is outside.
    return rect.x <= x && x < rect.x + rect.width && rect.y <= y && y < rect.y + rect.height;
}

namespace
{
// An object of class GUIElement itself, made when produced by class id: it draws nothing
// and covers no part of the screen.
class PlainGUIElement final : public GUIElement
{
public:
    using GUIElement::GUIElement;
    void Render(const GUIRect&) override {}
    GUIRect GetScreenRect(const GUIRect&) override { return GUIRect{}; }
};
} // namespace

void GUIElement::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    // The recorded size is GUIElement's own, but the factory has to build PlainGUIElement because
    // GUIElement has pure virtual methods.
    Object::RegisterClassRecord(kClassID, Super::kClassID, "GUIElement", static_cast<int>(sizeof(GUIElement)),
                                &CreateObjectOfClass<PlainGUIElement>, true);
}

float GetGUIElementDepth(GUIElement& element)
{
    GameObject* gameObject = element.GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    // An element without a transform sorts together with those at z 0.
    return transform ? transform->GetLocalPosition().z : 0.0f;
}

bool CompareGUIElementDepth(GUIElement* a, GUIElement* b)
{
    return GetGUIElementDepth(*a) < GetGUIElementDepth(*b);
}

GUIElement* ResolveGUIElement(InstanceID instanceID)
{
    Object* object = Object::FindByInstanceID(instanceID);
    if (!object)
        object = LoadObjectByInstanceID(instanceID);
    // Stand-in objects of element classes whose subsystem the program did not register
    // are plain behaviours, not elements.
    return dynamic_cast<GUIElement*>(object);
}

// ---------------------------------------------------------------------------
// GUILayer

void GUILayer::Render()
{
    if (!s_Registry)
        return;
    // This has to precede the reading of the ids, or elements enabled since the last render would
    // be left out. Elements that change state during the loops below only join the queue, so the
    // set is not altered while it is walked.
    s_Registry->ApplyPendingChanges();
    const GUIElementRegistry::IDSet& ids = s_Registry->GetIDs();
    if (ids.empty())
        return;
    GUILayerCamera camera;
    if (!GetLayerCamera(*this, camera))
        return;

    DynamicArray<GUIElement*> elements(kMemTempAlloc);
    elements.Reserve(static_cast<uint32_t>(ids.size()));
    for (InstanceID id : ids)
        if (GUIElement* element = ResolveGUIElement(id))
            elements.PushBack(element);
    // The ids arrive ascending and the sort is stable, so elements of equal depth are drawn lower
    // id first.
    std::stable_sort(elements.begin(), elements.end(), &CompareGUIElementDepth);
    for (GUIElement* element : elements)
        if (LayerIsInMask(*element, camera.cullingMask))
            element->Render(camera.pixelRect);
}

GUIElement* GUILayer::HitTest(float x, float y)
{
    if (!s_Registry)
        return nullptr;
    GUILayerCamera camera;
    if (!GetLayerCamera(*this, camera))
        return nullptr;
    const GUIRect& rect = camera.pixelRect;
    float vx = (x - rect.x) / rect.width;
    float vy = (y - rect.y) / rect.height;
    // Written as a negated range test so that the NaN of 0 / 0, from a camera rectangle without
    // width or height, also ends here.
    if (!(vx >= 0.0f && vx < 1.0f && vy >= 0.0f && vy < 1.0f))
        return nullptr;
    float windowWidth = 0, windowHeight = 0;
    if (s_Hooks.getWindowSize)
        s_Hooks.getWindowSize(windowWidth, windowHeight);
    // With a camera rectangle of y 50 and height 50 in a window 100 high, y = 75 gives vy 0.5 and
    // py 50. Without the window hook both coordinates are 0.
    float px = vx * windowWidth;
    float py = vy * windowHeight;

    uint32_t mask = camera.cullingMask & ~kIgnoreRaycastLayerBit;
    GUIElement* best = nullptr;
    float bestDepth = -INFINITY;
    for (InstanceID id : s_Registry->GetIDs())
    {
        GUIElement* element = ResolveGUIElement(id);
        if (!element || !LayerIsInMask(*element, mask))
            continue;
        // Strictly greater: of equal depths the lower id, met first, stays.
        if (element->HitTest(px, py, rect))
        {
            float depth = GetGUIElementDepth(*element);
            if (depth > bestDepth)
            {
                best = element;
                bestDepth = depth;
            }
        }
    }
    return best;
}

void GUILayer::RegisterClass()
{
    RegisterClassRecordOf<GUILayer>("GUILayer", false);
}

// ---------------------------------------------------------------------------
// GUIElementRegistry

GUIElementRegistry::GUIElementRegistry()
    : m_IDs(std::less<InstanceID>(), GUIElementNodeAllocator<InstanceID>(&GetTreeNodePool20()))
{
}

GUIElementRegistry::~GUIElementRegistry() = default;

void GUIElementRegistry::QueueChange(bool add, InstanceID instanceID)
{
    m_Pending.PushBack(PendingChange{static_cast<uint8_t>(add ? 1 : 0), instanceID});
}

void GUIElementRegistry::ApplyPendingChanges()
{
    // Queue order matters: the last change of an id decides. Inserting an id already present or
    // erasing an absent one has no effect.
    for (const PendingChange& change : m_Pending)
    {
        if (change.add)
            m_IDs.insert(change.instanceID);
        else
            m_IDs.erase(change.instanceID);
    }
    m_Pending.Clear();
}

GUIElementRegistry* GetGUIElementRegistry()
{
    return s_Registry;
}

void CreateGUIElementRegistry()
{
    if (!s_Registry)
        s_Registry = new GUIElementRegistry();
}

void DestroyGUIElementRegistry()
{
    delete s_Registry;
    // Elements that leave their active state after the clean-up find null here and queue nothing.
    s_Registry = nullptr;
}

void SetGUILayerHooks(const GUILayerHooks* hooks)
{
    s_Hooks = hooks ? *hooks : GUILayerHooks{};
}

void RegisterGUILayerClassCallbacks()
{
    RegisterClassCallbacks(GUIElement::kClassID, &GUIElement::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(GUILayer::kClassID, &GUILayer::RegisterClass, &CreateGUIElementRegistry, nullptr,
                           &DestroyGUIElementRegistry);
}

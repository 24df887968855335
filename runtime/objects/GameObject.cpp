// Game objects, components, activation of hierarchies and message delivery.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ComponentSetVersion.h"
#include "runtime/objects/HierarchyVersion.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/PostLoadQueue.h"
#include "runtime/serialize/TransferUtility.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
ActiveGameObjectLists* g_ActiveLists = nullptr;

constexpr int kNestedActivationLine = 184;
constexpr int kNoTransformLine = 814;
constexpr int kLayerRangeLine = 915;
constexpr int kComponentUnavailableLine = 843;
constexpr int kBrokenGameObjectReferenceLine = 877;
constexpr int kForeignComponentLine = 882;
constexpr int kUnresolvedComponentLine = 888;
constexpr int kUnreferencedComponentLine = 1345;

void InitSentinel(ActiveGameObjectNode& sentinel)
{
    sentinel.next = &sentinel;
    sentinel.prev = &sentinel;
    sentinel.owner = nullptr;
}

void LinkAtFront(ActiveGameObjectNode& sentinel, ActiveGameObjectNode& node)
{
    node.prev = &sentinel;
    node.next = sentinel.next;
    sentinel.next->prev = &node;
    sentinel.next = &node;
}

void Unlink(ActiveGameObjectNode& node)
{
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.next = nullptr;
    node.prev = nullptr;
}

void UnlinkAll(ActiveGameObjectNode& sentinel)
{
    while (sentinel.next != &sentinel)
        Unlink(*sentinel.next);
}

bool IsTransformClass(int classID)
{
    return classID == kClassTransform || classID == kClassRectTransform;
}

// A component taken for a transform by its list entry, when it really is one (the
// entries of a list not yet repaired after loading may name another class).
Transform* AsTransform(Component* component)
{
    if (!component || !Object::IsDerivedFrom(component->GetStoredClassID(), kClassTransform))
        return nullptr;
    return static_cast<Transform*>(component);
}

MessageHandlerTable* SendableTable()
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    return table && table->classCount > 0 ? table : nullptr;
}
}

ActiveGameObjectLists* GetActiveGameObjectLists()
{
    return g_ActiveLists;
}

void CreateActiveGameObjectLists()
{
    if (g_ActiveLists)
        return;
    void* memory = AllocateWithLabel(sizeof(ActiveGameObjectLists), alignof(ActiveGameObjectLists), kMemBaseObject, 0,
                                     __FILE__, __LINE__);
    g_ActiveLists = ::new (memory) ActiveGameObjectLists();
    InitSentinel(g_ActiveLists->tagged);
    InitSentinel(g_ActiveLists->untagged);
}

void DestroyActiveGameObjectLists()
{
    if (!g_ActiveLists)
        return;
    UnlinkAll(g_ActiveLists->tagged);
    UnlinkAll(g_ActiveLists->untagged);
    g_ActiveLists->~ActiveGameObjectLists();
    FreeWithLabel(g_ActiveLists, kMemBaseObject);
    g_ActiveLists = nullptr;
}

GameObject* ResolveGameObjectPPtr(InstanceID instanceID)
{
    return LazyObjectRef<GameObject>::FromInstanceID(instanceID).Get();
}

GameObject* CastToGameObject(Object* object)
{
    if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), kClassGameObject))
        return nullptr;
    return static_cast<GameObject*>(object);
}

// ---------------------------------------------------------------------------
// Component

Component::Component(MemoryLabel label, int mode) : EditorExtension(label, mode)
{
}

void Component::PostLoad(int)
{
    m_GameObject.Get();
}

const char* Component::GetName() const
{
    if (GameObject* gameObject = m_GameObject.Get())
        return gameObject->GetName();
    return GetClassName().c_str();
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = m_GameObject.Get())
        gameObject->SetName(name);
}

uint32_t Component::GetMessageInterest()
{
    return 0;
}

void Component::MessageInterestChanged(uint32_t)
{
}

void Component::WillDestroyGameObject()
{
}

void Component::Deactivate(int)
{
}

GameObject* Component::ResolveGameObjectPtr() const
{
    return m_GameObject.Get();
}

void Component::SetGameObjectInternal(GameObject* gameObject)
{
    m_GameObject.Set(gameObject);
}

void Component::DeliverMessageToSelf(const ComponentMessage& message, MessageData& data)
{
    MessageHandlerTable* table = SendableTable();
    int classID = GetStoredClassID();
    if (table && table->HasReceiveBit(classID, message.messageID))
        table->classTables[classID].Dispatch(this, message.messageID, data);
}

void Component::BroadcastToGameObject(const ComponentMessage& message, MessageData& data)
{
    if (GameObject* gameObject = m_GameObject.Get())
        gameObject->BroadcastToComponents(message, data);
}

void Component::RegisterClass()
{
    RegisterClassRecordOf<Component>("Component", false);
}

IMPLEMENT_OBJECT_SERIALIZE(Component)

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = m_GameObject.Get();
    if (!gameObject)
        return;
    GameObject::Container& components = gameObject->GetComponentContainer();
    for (uint32_t i = 0; i < components.Size(); ++i)
        if (components[i].component.Get() == this)
            return;
    LogEngineMessage(
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName().c_str())
            .c_str(),
        0, "", kUnreferencedComponentLine, kLogError, gameObject);
    gameObject->AddComponentInternal(this);
}

// ---------------------------------------------------------------------------
// GameObject: record

GameObject::GameObject(MemoryLabel label, int mode) : EditorExtension(label, mode), m_Components(kMemBaseObject)
{
    m_Name.SetEmpty();
    m_ActiveNode.owner = this;
}

GameObject::~GameObject()
{
    // The components themselves are not touched.
    UnlinkActiveNode();
}

void GameObject::PostLoad(int)
{
    ComponentSetVersion::Bump();
    UpdateMessageInterest();
    RelinkActiveList();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    const char* current = m_Name.c_str();
    if (!name || !current || std::strcmp(current, name) != 0)
        GameObjectNameVersion::Bump();
    m_Name.Set(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        if (Component* component = m_Components[i].component.Get())
            component->SetHideFlags(flags);
}

void GameObject::RegisterClass()
{
    RegisterClassRecordOf<GameObject>("GameObject", false);
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    // The list was just read or is about to be repaired.
    ComponentSetVersion::Bump();

    // Entries whose component no file or live object can supply.
    for (uint32_t i = 0; i < m_Components.Size();)
    {
        if (IsInstanceIDAvailable(m_Components[i].component.GetInstanceID()))
        {
            ++i;
            continue;
        }
        LogEngineMessage(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                      ClassIDToName(m_Components[i].classID).c_str())
                             .c_str(),
                         0, "", kComponentUnavailableLine, kLogError, this);
        m_Components.Erase(m_Components.begin() + i);
    }

    // Resolving may load the components.
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        m_Components[i].component.Get();

    // Every remaining component must belong to this game object.
    for (uint32_t i = 0; i < m_Components.Size();)
    {
        Component* component = m_Components[i].component.Get();
        if (!component)
        {
            LogEngineMessage(
                ("Failed to load component (" + ClassIDToName(m_Components[i].classID) + ")! Removing it!").c_str(), 0,
                "", kUnresolvedComponentLine, kLogError, this);
            m_Components.Erase(m_Components.begin() + i);
            continue;
        }
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner)
        {
            // It belongs to another game object: hidden and dropped here, not destroyed.
            LogEngineMessage(("Failed to load component (" + component->GetClassName() + ")! Removing it!").c_str(), 0,
                             "", kForeignComponentLine, kLogError, this);
            component->SetHideFlags(kHideAndDontSave);
            m_Components.Erase(m_Components.begin() + i);
            continue;
        }
        component->SetGameObjectInternal(this);
        LogEngineMessage(
            ("Component (" + component->GetClassName() + ") has a broken GameObject reference. Fixing!").c_str(), 0, "",
            kBrokenGameObjectReferenceLine, kLogError, this);
        ++i;
    }

    // The stored class ids decide how the components are treated (transform lookup,
    // message dispatch): they must be the components' own. A component listed twice
    // would be destroyed twice.
    for (uint32_t i = 0; i < m_Components.Size();)
    {
        Component* component = m_Components[i].component.Get();
        bool duplicate = false;
        for (uint32_t j = 0; j < i && !duplicate; ++j)
            duplicate = m_Components[j].component.Get() == component;
        if (duplicate)
        {
            LogEngineMessage(("Component (" + component->GetClassName() +
                              ") is listed more than once on the game object. Removing the duplicate!")
                                 .c_str(),
                             0, "", kForeignComponentLine, kLogError, this);
            m_Components.Erase(m_Components.begin() + i);
            continue;
        }
        int actual = component->GetStoredClassID();
        if (m_Components[i].classID != actual)
        {
            LogEngineMessage(FormatString("Component list names class %s for a component of class %s. Fixing!",
                                          ClassIDToName(m_Components[i].classID).c_str(),
                                          component->GetClassName().c_str())
                                 .c_str(),
                             0, "", kForeignComponentLine, kLogError, this);
            m_Components[i].classID = actual;
        }
        ++i;
    }

    if (m_Layer >= kLayerCount)
    {
        LogEngineMessage("A game object can only be in one layer. The layer needs to be in the range [0...31]", 0, "",
                         kLayerRangeLine, kLogError, this);
        m_Layer = 0;
    }

    // Loaded data is merged to one transform also for stored game objects.
    EnsureTransformFirst(false, true);
}

// ---------------------------------------------------------------------------
// GameObject: component list

Component* GameObject::GetComponentAtIndex(int index)
{
    return m_Components[static_cast<uint32_t>(index)].component.Get();
}

int GameObject::IndexOfComponent(Component* component)
{
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        if (m_Components[i].component.Get() == component)
            return static_cast<int>(i);
    return -1;
}

Component* GameObject::FindComponentOfExactClass(int classID)
{
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        if (m_Components[i].classID == classID)
            return m_Components[i].component.Get();
    return nullptr;
}

Component* GameObject::FindComponentDerivedFrom(int classID)
{
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        if (IsDerivedFrom(m_Components[i].classID, classID))
            return m_Components[i].component.Get();
    return nullptr;
}

Transform* GameObject::GetTransformComponent()
{
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        if (IsTransformClass(m_Components[i].classID))
            return AsTransform(m_Components[i].component.Get());
    return nullptr;
}

int GameObject::CountComponentsDerivedFrom(int classID) const
{
    int count = 0;
    for (const ComponentPair& pair : m_Components)
        if (IsDerivedFrom(pair.classID, classID))
            ++count;
    return count;
}

void GameObject::AddComponentInternal(Component* component)
{
    ComponentSetVersion::Bump();
    // A game object mostly holds a few components: room for four at the first one saves
    // growing the list at the second and the third.
    if (m_Components.Capacity() == 0)
        m_Components.Reserve(4);
    m_Components.PushBack(ComponentPair{component->GetStoredClassID(), LazyObjectRef<Component>(component)});
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    // When no component hears of the addition, nothing runs between the component's
    // post-load and the recomputation below: a post-load that only recomputes the
    // interest may leave that to it (see RecomputesInterestAfterPostLoadOf).
    // The list is read once: while no component is added or removed anywhere during
    // the post-load, the answer holds for the broadcast too.
    const uint64_t componentSet = ComponentSetVersion::Get();
    const bool heard = AnyComponentReceives(kOnDidAddComponent);
    const Component* recomputedBefore = m_InterestRecomputedAfter;
    m_InterestRecomputedAfter = heard ? nullptr : component;
    component->PostLoad(IsActiveInHierarchy() ? 8 : 0);
    m_InterestRecomputedAfter = recomputedBefore;
    if (heard || ComponentSetVersion::Get() != componentSet)
    {
        MessageData data = MessageData::Pointer(kClassComponent, component);
        BroadcastToComponents(kOnDidAddComponent, data);
    }
    UpdateMessageInterest();
}

void GameObject::AttachComponentRaw(Component* component)
{
    ComponentSetVersion::Bump();
    m_Components.PushBack(ComponentPair{component->GetStoredClassID(), LazyObjectRef<Component>(component)});
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    ComponentSetVersion::Bump();
    Component* component = m_Components[static_cast<uint32_t>(index)].component.Get();
    m_Components.Erase(m_Components.begin() + index);
    if (component)
        component->SetGameObjectInternal(nullptr);
    UpdateMessageInterest();
}

// A game object always has a transform: a new one is produced, reset and attached
// as a component added without rule checks would be.
void GameObject::AddMissingTransform()
{
    LogEngineMessage("Transform component could not be found on game object. Adding one!", 0, "", kNoTransformLine,
                     kLogError, this);
    Object* produced = Object::Produce(kClassTransform, 0, kMemBaseObject, kCreateObjectDefault);
    if (!produced)
        return;
    auto* transform = static_cast<Transform*>(produced);
    transform->Reset();
    AddComponentInternal(transform);
    transform->Reset();
    transform->ResetWithContext();
    transform->PostLoad(4);
}

void GameObject::EnsureTransformFirst(bool laterWins, bool alsoWhenPersistent)
{
    if (m_Components.Empty())
    {
        AddMissingTransform();
    }
    else
    {
        int keptIndex = -1;
        Transform* kept = nullptr;
        bool mismatchHandled = false;
        for (int i = 0; i < static_cast<int>(m_Components.Size()); ++i)
        {
            if (!IsTransformClass(m_Components[static_cast<uint32_t>(i)].classID))
                continue;
            Transform* transform = AsTransform(GetComponentAtIndex(i));
            if (!transform)
                continue;
            if (!kept)
            {
                kept = transform;
                keptIndex = i;
                continue;
            }
            if (!alsoWhenPersistent && IsPersistent())
                return; // stored game objects are merged only on request
            if (transform->GetClassID() == kept->GetClassID() || mismatchHandled)
            {
                MoveTransformState(*transform, *kept, false);
                RemoveComponentAtIndex(i);
                DestroyObjectNow(transform);
                --i;
                continue;
            }
            mismatchHandled = true;
            if (kept->GetClassID() == kClassRectTransform && !laterWins)
            {
                MoveTransformState(*transform, *kept, true);
                RemoveComponentAtIndex(i);
                DestroyObjectNow(transform);
                --i;
            }
            else
            {
                MoveTransformState(*kept, *transform, true);
                RemoveComponentAtIndex(keptIndex);
                DestroyObjectNow(kept);
                --i;
                kept = transform;
                keptIndex = i;
            }
        }
        if (!kept)
        {
            AddMissingTransform();
        }
    }

    // The transform goes to index 0.
    for (uint32_t i = 1; i < m_Components.Size(); ++i)
    {
        if (IsTransformClass(m_Components[i].classID) && AsTransform(m_Components[i].component.Get()))
        {
            std::swap(m_Components[0], m_Components[i]);
            break;
        }
    }
}

void GameObject::MoveTransformState(Transform& from, Transform& to, bool copyLocalState)
{
    HierarchyVersion::Bump();
    Quaternionf rotation = from.GetLocalRotation();
    Vector3f position = from.GetLocalPosition();
    Vector3f scale = from.GetLocalScale();

    // A rect transform always hears its own changes: it answers its own transform-changed
    // message to keep its rectangle and local position in step, and a plain transform's
    // cleared flag copied into it would leave it deaf to scripted moves until the game
    // object's message interest next changed.
    to.SetChangeMessageInterest(to.GetClassID() == kClassRectTransform
                                    ? static_cast<uint8_t>(kSupportsTransformChanged)
                                    : from.GetChangeMessageInterest());

    // When one of the two lies below the other (loaded data can put both transforms
    // of a game object into one chain), it leaves its parent first, so that no
    // transform becomes its own ancestor and nothing keeps pointing at `from`.
    Transform* detach = nullptr;
    if (to.GetParent() && to.GetParent()->IsChildOf(from))
        detach = &to;
    else if (from.GetParent() && from.GetParent()->IsChildOf(to))
        detach = &from;
    if (detach)
    {
        detach->GetParent()->RemoveChild(detach);
        detach->GetParentRef().Set(nullptr);
    }

    if (Transform* parent = from.GetParent())
    {
        from.GetParentRef().Set(nullptr);
        int index = parent->FindChildIndex(&from);
        if (index >= 0)
        {
            if (to.GetParent())
                parent->RemoveChild(&from);
            else
            {
                parent->GetChildrenInternal()[static_cast<uint32_t>(index)].Set(&to);
                to.GetParentRef().Set(parent);
            }
        }
    }

    DynamicArray<LazyObjectRef<Transform>>& fromChildren = from.GetChildrenInternal();
    for (uint32_t i = 0; i < fromChildren.Size(); ++i)
    {
        Transform* child = fromChildren[i].Get();
        if (!child || to.FindChildIndex(child) >= 0)
            continue;
        child->GetParentRef().Set(&to);
        to.GetChildrenInternal().PushBack(LazyObjectRef<Transform>(child));
    }
    fromChildren.Clear();

    if (copyLocalState)
    {
        to.SetLocalPositionRaw(position);
        to.AddPendingChanges(kTransformChangedPosition);
        if (to.GetClassID() == kClassRectTransform)
            static_cast<RectTransform&>(to).SetAnchoredPositionRaw(position.x, position.y);
        to.SetLocalRotationRaw(rotation);
        to.SetLocalScaleRaw(scale);
        to.AddPendingChanges(kTransformChangedRotation | kTransformChangedScale);
        to.UpdateScaleKind();
    }
}

// ---------------------------------------------------------------------------
// GameObject: activation

bool GameObject::ComputeActiveInHierarchy()
{
    bool active = m_IsActive && !IsPersistent();
    // Damaged data can lead the way up back to this game object (a second transform
    // of its own above its transform); met again, it counts as inactive.
    m_ActiveCache = 0;
    if (active)
    {
        if (Transform* transform = GetTransformComponent())
            if (Transform* parent = transform->GetParent())
                if (GameObject* parentObject = parent->GetGameObjectPtr())
                    active = parentObject->IsActiveInHierarchy();
    }
    m_ActiveCache = active ? 1 : 0;
    return active;
}

void GameObject::SetActive(int value)
{
    if (value == 1)
        Activate();
    else
        Deactivate(0);
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    HierarchyVersion::Bump();
    m_IsActive = 1;
    ActivateHierarchy(0);
}

void GameObject::Deactivate(int mode)
{
    if (IsActiveInHierarchy())
    {
        HierarchyVersion::Bump();
        m_IsActive = 0;
        ActivateHierarchy(mode);
        return;
    }
    // Only the flag changes; switching off an object already switched off changes nothing
    // a hierarchy cache holds (screens hide parts at every refill).
    if (m_IsActive == 0)
        return;
    HierarchyVersion::Bump();
    m_IsActive = 0;
}

void GameObject::RefreshActivation()
{
    if (m_ActiveCache != kActiveNotComputed)
        ActivateHierarchy(0);
}

void GameObject::ActivateHierarchy(int mode)
{
    // The walk runs enable and disable code of scripts, which may destroy other objects.
    ObjectDeletionDeferral deferral;
    PostLoadQueue queue(kMemTempAlloc);
    ActivateRecursively(mode, queue);
    queue.RunPostLoad(8);
    queue.ClearAll();
}

void GameObject::ActivateRecursively(int mode, PostLoadQueue& queue)
{
    if (m_IsActivating)
    {
        LogEngineMessage("GameObject is already being activated or deactivated.", 0, "", kNestedActivationLine,
                         kLogError, this);
        return;
    }
    m_IsActivating = 1;

    bool now;
    bool changed;
    if (m_ActiveCache == kActiveNotComputed)
    {
        now = IsActiveInHierarchy();
        changed = true;
    }
    else
    {
        bool was = m_ActiveCache != 0;
        m_ActiveCache = kActiveNotComputed;
        now = IsActiveInHierarchy();
        changed = was != now;
    }

    // Children before the game object's own components.
    if (Transform* transform = GetTransformComponent())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childObject = child->GetGameObjectPtr())
                    childObject->ActivateRecursively(mode, queue);
    }

    if (changed)
    {
        for (uint32_t i = 0; i < m_Components.Size(); ++i)
        {
            Component* component = m_Components[i].component.Get();
            if (!component)
                continue;
            if (now)
            {
                component->SetGameObjectInternal(this);
                queue.Add(component);
            }
            else
                component->Deactivate(mode);
        }
        if (now)
            RelinkActiveList();
        else
            UnlinkActiveNode();
    }

    m_IsActivating = 0;
}

namespace
{
std::atomic<GameObject::WillDestroyHook> g_WillDestroyHook{nullptr};
}

void GameObject::SetWillDestroyHook(WillDestroyHook hook)
{
    g_WillDestroyHook.store(hook, std::memory_order_release);
}

void GameObject::InvokeWillDestroyHook()
{
    if (WillDestroyHook hook = g_WillDestroyHook.load(std::memory_order_acquire))
        hook(*this);
}

void GameObject::BeginDestruction()
{
    m_IsDestroying = 1;
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        if (Component* component = m_Components[i].component.Get())
            component->WillDestroyGameObject();
}

// ---------------------------------------------------------------------------
// GameObject: layer, tag, active lists

void GameObject::SetLayer(int layer)
{
    if (static_cast<uint32_t>(layer) >= kLayerCount)
    {
        LogEngineMessage("A game object can only be in one layer. The layer needs to be in the range [0...31]", 0, "",
                         kLayerRangeLine, kLogError);
        return;
    }
    m_Layer = static_cast<uint32_t>(layer);
    MessageData data;
    BroadcastToComponents(kOnLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    if (m_ActiveNode.IsLinked())
        RelinkActiveList();
}

void GameObject::UnlinkActiveNode()
{
    if (m_ActiveNode.IsLinked())
        Unlink(m_ActiveNode);
}

void GameObject::RelinkActiveList()
{
    UnlinkActiveNode();
    if (!g_ActiveLists || !IsActiveInHierarchy())
        return;
    LinkAtFront(m_Tag != 0 ? g_ActiveLists->tagged : g_ActiveLists->untagged, m_ActiveNode);
}

// ---------------------------------------------------------------------------
// GameObject: messages

void GameObject::UpdateMessageInterest()
{
    uint32_t old = m_MessageInterest;
    m_MessageInterest = 0;
    if (m_IsDestroying)
        return;
    uint32_t mask = 0;
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        if (Component* component = m_Components[i].component.Get())
            mask |= component->GetMessageInterest();
    m_MessageInterest = mask;
    if (mask == old)
        return;
    for (uint32_t i = 0; i < m_Components.Size(); ++i)
        if (Component* component = m_Components[i].component.Get())
            component->MessageInterestChanged(mask);
}

bool GameObject::AnyComponentReceives(const ComponentMessage& message) const
{
    const MessageHandlerTable* table = GetMessageHandlerTable();
    if (!table || table->classCount <= 0)
        return false;
    const uint32_t count = m_Components.Size();
    for (uint32_t i = 0; i < count; ++i)
        if (table->HasReceiveBit(m_Components[i].classID, message.messageID))
            return true;
    return false;
}

void GameObject::BroadcastToComponents(const ComponentMessage& message, MessageData& data)
{
    MessageHandlerTable* table = SendableTable();
    if (!table)
        return;
    // Components whose class has no handler are passed over without running anything:
    // a message nobody on the object hears costs no deferral.
    uint32_t first = 0;
    const uint32_t count = m_Components.Size();
    while (first < count && !table->HasReceiveBit(m_Components[first].classID, message.messageID))
        ++first;
    if (first == count)
        return;
    // A handler may destroy this game object or its components: they stay readable
    // until the deferral ends, and the walk stops once this object is gone.
    ObjectDeletionDeferral deferral;
    InstanceID self = GetInstanceID();
    // The list may change during a delivery: its length is read again each time.
    for (uint32_t i = first; i < m_Components.Size(); ++i)
    {
        int classID = m_Components[i].classID;
        if (!table->HasReceiveBit(classID, message.messageID))
            continue;
        Component* component = m_Components[i].component.Get();
        // The handlers of a class take the component for one of that class.
        if (component && component->GetStoredClassID() == classID)
        {
            table->classTables[classID].Dispatch(component, message.messageID, data);
            if (GetInstanceID() != self)
                return;
        }
    }
}

bool GameObject::AnyComponentHandles(Container& components, const ComponentMessage& message)
{
    MessageHandlerTable* table = SendableTable();
    if (!table)
        return false;
    for (uint32_t i = 0; i < components.Size(); ++i)
    {
        int classID = components[i].classID;
        if (!table->HasReceiveBit(classID, message.messageID))
            continue;
        Component* component = components[i].component.Get();
        if (component && component->GetStoredClassID() == classID &&
            table->CanHandleObject(component, classID, message.messageID))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Load repair of a batch

void CheckConsistencyOfLoadedObjects(const InstanceID* instanceIDs, size_t count)
{
    // Objects are found again by id at every step: a repair may destroy one (a
    // second transform merged into the first).
    auto forEach = [&](auto&& visit) {
        for (size_t i = 0; i < count; ++i)
            if (Object* object = Object::FindByInstanceID(instanceIDs[i]))
                visit(*object);
    };
    forEach([](Object& object) {
        if (Object::IsDerivedFrom(object.GetStoredClassID(), kClassTransform))
            static_cast<Transform&>(object).RepairHierarchy();
    });
    forEach([](Object& object) {
        if (object.GetStoredClassID() == kClassGameObject)
            object.CheckConsistency();
    });
    forEach([](Object& object) {
        if (object.GetStoredClassID() != kClassGameObject)
            object.CheckConsistency();
    });
    forEach([](Object& object) {
        if (object.GetStoredClassID() == kClassGameObject)
            static_cast<GameObject&>(object).EnsureTransformFirst(false, true);
    });
}

#pragma once
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Component.h"
#include "runtime/objects/GameObjectNameVersion.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/NameTransfer.h"
#include "runtime/objects/SharedNameString.h"

#include <cstddef>
#include <cstdint>

class Transform;
class PostLoadQueue;

// Bits of the message-interest mask: the OR of every component's GetMessageInterest.
enum SupportedMessageBits : uint32_t
{
    kInterestCollisionStay = 0x1,      // a script handles "OnCollisionStay"
    kInterestCollisionEnterExit = 0x2, // a script handles "OnCollisionEnter" or "OnCollisionExit"
    kSupportsTransformChanged = 8,     // some component answers "OnTransformChanged"
    kInterestWillRenderObject = 0x10,  // "OnWillRenderObject" is wanted
    kInterestDidVelocityChange = 0x20, // a component wants "OnDidVelocityChange"
};

// Link of a game object in one of the two lists of active game objects.
struct ActiveGameObjectNode
{
    ActiveGameObjectNode* next = nullptr;
    ActiveGameObjectNode* prev = nullptr;
    GameObject* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

// Circular lists with sentinel heads: game objects active in the hierarchy, those
// with a tag other than 0 in the first, those with tag 0 in the second. New
// entries go to the front.
struct ActiveGameObjectLists
{
    ActiveGameObjectNode tagged;
    ActiveGameObjectNode untagged;
};
// Null before GameObject's class initialisation and after its clean-up.
ActiveGameObjectLists* GetActiveGameObjectLists();
void CreateActiveGameObjectLists();
// Unlinks every game object, then frees the lists.
void DestroyActiveGameObjectLists();

// A named container with a layer, a tag and an active flag, holding its components.
class GameObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = kClassGameObject;

    // One entry of the component list; serialized as "pair" of the class id ("first")
    // and the component reference ("second").
    struct ComponentPair
    {
        int classID;
        LazyObjectRef<Component> component;

        static const char* GetTypeString() { return "pair"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(classID, "first");
            transfer.Transfer(component, "second");
        }
    };
    using Container = DynamicArray<ComponentPair>;

    static constexpr uint8_t kActiveNotComputed = 255;
    static constexpr uint32_t kLayerCount = 32;

    GameObject(MemoryLabel label, int mode);
    ~GameObject() override;

    void PostLoad(int mode) override;
    // After loading: drops entries whose component cannot be loaded or belongs to
    // another game object, repairs broken back references and makes sure a
    // transform comes first.
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;
    int GetClassID() const override { return kClassID; }

    // Component list. Queries by class read the stored class ids and resolve only what they return.
    int GetComponentCount() const { return static_cast<int>(m_Components.Size()); }
    int GetComponentClassIDAtIndex(int index) const { return m_Components[static_cast<uint32_t>(index)].classID; }
    Component* GetComponentAtIndex(int index);
    int IndexOfComponent(Component* component);
    Component* FindComponentOfExactClass(int classID);
    Component* FindComponentDerivedFrom(int classID);
    Transform* GetTransformComponent();
    int CountComponentsDerivedFrom(int classID) const;
    void AddComponentInternal(Component* component);
    void AttachComponentRaw(Component* component);
    void RemoveComponentAtIndex(int index);
    void EnsureTransformFirst(bool laterWins, bool alsoWhenPersistent);
    static void MoveTransformState(Transform& from, Transform& to, bool copyLocalState);
    Container& GetComponentContainer() { return m_Components; }

    // Activation.
    bool IsActiveInHierarchy()
    {
        if (m_ActiveCache != kActiveNotComputed)
            return m_ActiveCache != 0;
        return ComputeActiveInHierarchy();
    }
    bool IsSelfActive() const { return m_IsActive != 0; }
    void SetActive(int value);
    void Activate();
    void Deactivate(int mode);
    void RefreshActivation();
    void ActivateHierarchy(int mode);
    bool IsActivating() const { return m_IsActivating != 0; }
    bool IsBeingDestroyed() const { return m_IsDestroying != 0; }
    void BeginDestruction();
    // The game-object destruction hook, installed at start-up by a layer above (null:
    // none); called for each game object of a hierarchy being destroyed, before it is
    // marked.
    using WillDestroyHook = void (*)(GameObject& gameObject);
    static void SetWillDestroyHook(WillDestroyHook hook);
    void InvokeWillDestroyHook();

    // Layer, tag and the active lists.
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    uint16_t GetTag() const { return m_Tag; }
    // Moves the game object to the list of its new tag when it is active.
    void SetTag(uint16_t tag);
    void RelinkActiveList();
    const ActiveGameObjectNode& GetActiveListNode() const { return m_ActiveNode; }
    void SetStaticFlag(int) {} // no effect in this system

    // Messages.
    uint32_t GetMessageInterest() const { return m_MessageInterest; }
    void UpdateMessageInterest();
    // True while AddComponentInternal runs the post-load of `component` and will
    // recompute the interest right after it with nothing run in between (no component
    // hears of the addition): a post-load that would only recompute it may leave it.
    bool RecomputesInterestAfterPostLoadOf(const Component* component) const
    {
        return component && m_InterestRecomputedAfter == component;
    }
    void BroadcastToComponents(const ComponentMessage& message, MessageData& data);
    // Whether the class of any component has a handler for the message.
    bool AnyComponentReceives(const ComponentMessage& message) const;
    static bool AnyComponentHandles(Container& components, const ComponentMessage& message);

    static void RegisterClass();

    static constexpr int kSerializedVersion = 4;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    // m_Component (left out when one object's state is copied onto another), m_Layer,
    // m_Name, m_Tag, m_IsActive; nothing is padded after the active flag.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(kSerializedVersion);
        if ((transfer.GetFlags() & kTransferCopyThroughMemory) == 0)
            transfer.Transfer(m_Components, "m_Component", Component::kMetaHierarchyReference);
        transfer.Transfer(m_Layer, "m_Layer");
        SharedNameField name{m_Name, GetMemoryLabel()};
        transfer.Transfer(name, "m_Name");
        if constexpr (TransferFunction::IsReading())
            GameObjectNameVersion::Bump();
        transfer.Transfer(m_Tag, "m_Tag");
        bool active = m_IsActive != 0;
        transfer.Transfer(active, "m_IsActive");
        if constexpr (TransferFunction::IsReading())
            m_IsActive = active ? 1 : 0;
    }

private:
    bool ComputeActiveInHierarchy();
    void ActivateRecursively(int mode, PostLoadQueue& queue);
    void AddMissingTransform();
    void UnlinkActiveNode();

    Container m_Components;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    uint8_t m_IsActive = 0;
    uint8_t m_ActiveCache = kActiveNotComputed;
    uint8_t m_IsDestroying = 0;
    uint8_t m_IsActivating = 0;
    uint32_t m_MessageInterest = 0;
    // See RecomputesInterestAfterPostLoadOf.
    const Component* m_InterestRecomputedAfter = nullptr;
    SharedNameString m_Name;
    ActiveGameObjectNode m_ActiveNode;
};

// The resolve operation of components' game-object references.
GameObject* ResolveGameObjectPPtr(InstanceID instanceID);
// The object when its class derives from GameObject (class id 1), else null.
GameObject* CastToGameObject(Object* object);

// The load repair of a batch of objects just read and registered, before their
// post-load: first the hierarchy links of every transform (so that no walk up or
// down a hierarchy can loop), then the game objects' component lists, then every
// other object's own CheckConsistency, and last the one-transform rule again for
// transforms that attached themselves. Ids whose object is gone are skipped.
void CheckConsistencyOfLoadedObjects(const InstanceID* instanceIDs, size_t count);

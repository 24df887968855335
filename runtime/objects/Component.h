#pragma once
#include "runtime/objects/GameManager.h"
#include "runtime/objects/LazyObjectRef.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"

#include <cstdint>

class GameObject;
struct ComponentMessage;
struct MessageData;

// Base class of everything that can be attached to a game object; knows its one game object.
class Component : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = kClassComponent;

    Component(MemoryLabel label, int mode);

    void PostLoad(int mode) override;
    // After loading: a component whose game object does not list it attaches itself again.
    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    int GetClassID() const override { return kClassID; }

    // Operations added after Object's, in this order.
    // Bits this component contributes to its game object's message-interest mask (0 here).
    virtual uint32_t GetMessageInterest();
    // Told the game object's new mask when it changed (nothing here).
    virtual void MessageInterestChanged(uint32_t mask);
    // The destruction of the game object has begun.
    virtual void WillDestroyGameObject();
    // The game object stopped being active in the hierarchy.
    virtual void Deactivate(int mode);

    // The owning game object (resolved on first use), or null when not attached.
    GameObject* GetGameObjectPtr() const
    {
        if (GameObject* resolved = m_GameObject.GetResolvedOrNull())
            return resolved;
        return ResolveGameObjectPtr();
    }
    // The owning game object when the reference is resolved already (no loading); else null.
    GameObject* GetGameObjectIfResolved() const { return m_GameObject.GetResolvedOrNull(); }
    GameObject& GetGameObject() const { return *GetGameObjectPtr(); }
    LazyObjectRef<GameObject>& GetGameObjectRef() { return m_GameObject; }
    void SetGameObjectInternal(GameObject* gameObject);

    // Delivers a message to this component only, when its class receives it.
    void DeliverMessageToSelf(const ComponentMessage& message, MessageData& data);
    // Delivers a message to every component of its game object; nothing without one.
    void BroadcastToGameObject(const ComponentMessage& message, MessageData& data);

    static void RegisterClass();

    // Meta flags of the hierarchy references (m_GameObject, GameObject's m_Component).
    static constexpr uint32_t kMetaHierarchyReference = 0x10041;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    // The component part; every component class transfers it before its own fields.
    // Copying one object's state onto another leaves the game object out.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kTransferCopyThroughMemory) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject", kMetaHierarchyReference);
    }

private:
    GameObject* ResolveGameObjectPtr() const;

    mutable LazyObjectRef<GameObject> m_GameObject;
};

#pragma once
// The component that makes a game object addressable over the network: its view id,
// the component whose state it synchronises (a transform, a legacy animation or a script
// that packs its own), and
// per player whether the initial state went out and whether the player is in scope.
// The owner sends the observed state at the manager's send rate: a full initial state
// to each player the first time, delta updates afterwards (only changed values in the
// reliable delta-compressed mode).
#include "runtime/network/NetworkViewID.h"
#include "runtime/network/StatePacker.h"
#include "runtime/network/transport/Transport.h"
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"

#include <cstdint>
#include <vector>

// A view's stored id: "m_ID" and "m_Type" (the level prefix is set at load).
template <>
struct SerializeTraits<NetworkViewID>
{
    using Type = NetworkViewID;
    static const char* GetTypeString(const Type*) { return "NetworkViewID"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(Type& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_ID, "m_ID");
        transfer.Transfer(data.m_Type, "m_Type");
    }
};

// Who sent a state or call, when, and to which view.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int sender = -1;
    NetworkViewID viewID;
};

// Writes or reads the state of a script component through its OnSerializeNetworkView,
// answering the packer's written flag; installed by the scripting bridge (without it a
// script observed by a view is of no supported kind).
using ScriptStateSerializer = bool (*)(Behaviour& script, StatePacker& packer, const NetworkMessageInfo& info);
void SetScriptStateSerializer(ScriptStateSerializer serializer);

enum StateSyncMode
{
    kSyncOff = 0,
    kSyncReliableDeltaCompressed = 1,
    kSyncUnreliable = 2,
};

class NetworkView : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 148;
    // Epsilons of position and scale floats, of rotation floats and of animation floats.
    static constexpr float kPositionEpsilon = 0.00001f;
    static constexpr float kRotationEpsilon = 0.0001f;
    static constexpr float kAnimationEpsilon = 0.01f;

    NetworkView(MemoryLabel label, int mode);
    ~NetworkView() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void PostLoad(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
        transfer.Transfer(m_Observed, "m_Observed");
        transfer.Transfer(m_ViewID, "m_ViewID", 16);
    }

    static void RegisterClass();

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Stores the id and the owner's address: this peer's own when the id is its own, on
    // the server the owning player's, else unknown (IP 0).
    void SetViewID(const NetworkViewID& id);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode);
    bool IsDeltaCompressed() const { return m_StateSynchronization == kSyncReliableDeltaCompressed; }
    Component* GetObserved() const;
    void SetObserved(Component* observed);
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group) { m_Group = group; }
    const vnet::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const vnet::SystemAddress& address) { m_OwnerAddress = address; }
    // The owner is known when its IP part is set.
    bool HasOwner() const { return m_OwnerAddress.binaryAddress != 0; }
    bool IsSyncing() const { return m_StateSynchronization != kSyncOff; }

    bool IsInScope(uint32_t initIndex);
    void SetScope(uint32_t initIndex, bool inScope);
    bool IsInitialStateSent(uint32_t initIndex) const
    {
        return initIndex < m_InitialStateSent.size() && m_InitialStateSent[initIndex];
    }
    void SetInitialStateSent(uint32_t initIndex, bool sent);
    // What the manager's disconnection resets: no initial state sent, the owner unknown.
    void ResetAfterDisconnect();
    bool HasReceivedInitialState() const { return m_InitialStateReceived; }

    // Sends the observed state to the players it concerns: with broadcast every one but
    // the address, else the one at the address.
    void SendViewState(const vnet::SystemAddress& address, bool broadcast);
    // Writes the whole message into the stream; whether any value went out as a value.
    bool WriteStateMessage(vnet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference,
                           int referenceSize, uint8_t identifier);
    // Applies a received state; the stream stands after the view id.
    void ReceiveViewState(vnet::BitStream& stream, const NetworkMessageInfo& info, uint8_t identifier);

private:
    // Packs the observed component's values; false when its kind is not supported
    // (logged) or it does not exist.
    bool SerializeObserved(StatePacker& packer, bool reading, const NetworkMessageInfo& info);

    NetworkViewID m_ViewID;
    PPtr<Component> m_Observed;
    vnet::SystemAddress m_OwnerAddress{0, 0};
    uint32_t m_Group = 0;
    int m_StateSynchronization = kSyncReliableDeltaCompressed;
    std::vector<uint8_t> m_LastSentState;
    // The buffer the next sent state is built in (the one before the last, reused).
    std::vector<uint8_t> m_NextSentState;
    std::vector<uint8_t> m_LastReceivedState;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    bool m_InitialStateReceived = false;
};

void RegisterNetworkViewClass();

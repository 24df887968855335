/*
 * Sends the state of a view's observed component to the players concerned and applies the state
 * that arrives from others. SendViewState sorts the players into those who need a full state and
 * those who take an update, WriteStateMessage puts a header before the values, and
 * ReceiveViewState reads them back. Both directions run through SerializeObserved, so the order of
 * its pack calls is the message layout. In the delta-compressed mode, the last sent and last
 * received states are the baselines that the two ends must keep in step. Loading, activation and
 * destruction keep the manager's view lists current.
 */
#include "runtime/network/NetworkView.h"

#include "runtime/animation/legacy/AnimationNetwork.h"
#include "runtime/core/files/Log.h"
#include "runtime/network/NetworkLog.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/EngineModules.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>

using vnet::BitStream;
using vnet::SystemAddress;

namespace
{
// One serializer for all views. While it is null, a view that observes a script ends in the
// unsupported branch of SerializeObserved.
ScriptStateSerializer g_ScriptStateSerializer = nullptr;

// A received rotation made unit length in double precision: components whose squares
// overflow a float would otherwise normalise to zero. Not finite, or shorter than
// 0.00001: the identity.
Quaternionf UnitRotation(const Quaternionf& q)
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // A component of 1e30 squares to 1e60, beyond a float's largest value of about 3.4e38 but well
    // within a double.
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    // Also keeps the division below away from zero: an all-zero rotation has length 0 and becomes
    // the identity.
    if (!std::isfinite(length) || !(length >= 0.00001))
        return Quaternionf::identity();
    return Quaternionf{static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length),
                       static_cast<float>(w / length)};
}
} // namespace

void SetScriptStateSerializer(ScriptStateSerializer serializer)
{
    g_ScriptStateSerializer = serializer;
}

NetworkView::NetworkView(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

NetworkView::~NetworkView()
{
    // The manager's lists hold plain pointers to views, so the view has to be taken out before its
    // memory goes. The manager may already be gone at this point.
    if (NetworkManager* manager = GetNetworkManager())
        manager->RemoveView(this);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

void NetworkView::RegisterClass()
{
    RegisterClassRecordOf<NetworkView>("NetworkView", false);
}

namespace
{
void InitNetworkViewClass()
{
    // The hook is optional; without it no registration function is handed over and script calls
    // are simply not registered from here.
    if (const auto install = GetNetworkScriptHooks().installRpcRegistration)
        install(&RegisterScriptRpc);
}

// The registration hook stays with the bridge, and the remote-call names stay registered
// for the peer's lifetime: nothing to undo at clean-up.
void CleanupNetworkViewClass() {}
} // namespace

void RegisterNetworkViewClass()
{
    RegisterClassCallbacks(NetworkView::kClassID, &NetworkView::RegisterClass, &InitNetworkViewClass, nullptr,
                           &CleanupNetworkViewClass);
}

void NetworkView::Reset()
{
    Super::Reset();
    // The default is the object's own transform. A component that is already observed is kept, and
    // a view without a game object stays without one.
    if (!GetObserved() && GetGameObjectPtr())
        m_Observed = PPtr<Component>(GetGameObjectPtr()->GetTransformComponent());
}

void NetworkView::PostLoad(int mode)
{
    Super::PostLoad(mode);
    NetworkManager* manager = GetNetworkManager();
    if (!manager)
        return;
    manager->AddToAllViews(this);
    // Outside play mode an active view's stored scene id is checked: none gets the next
    // free one, a bad or taken one is replaced.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && gameObject->IsActiveInHierarchy() && !IsPlayModeActive())
    {
        if (m_ViewID.IsNone())
        {
            if (NetLogWrites(1))
                NetLogInfo(this, "Allocating scene view ID to new object");
            // Goes through SetViewID rather than a plain assignment, so the owner's address and
            // the scope list are brought up to date with the new id.
            SetViewID(manager->NextSceneViewID());
        }
        else
            manager->ValidateSceneViewID(*this);
    }
    // A scene view loaded with its level takes the level prefix in force.
    if ((mode & 1) && m_ViewID.m_Type == 1)
        m_ViewID.levelPrefix = static_cast<uint32_t>(manager->GetLevelPrefix());
}

void NetworkView::EnterActiveState()
{
    NetworkManager* manager = GetNetworkManager();
    if (!manager)
        return;
    // The mode at this moment decides which list the view joins. Changing the mode of an active
    // view therefore has to go through SetStateSynchronization, which files it again.
    if (IsSyncing())
        manager->AddSyncView(this);
    else
        manager->AddNonSyncView(this);
    // PostLoad makes the same call, so the manager can be handed a view it already has.
    manager->AddToAllViews(this);
}

void NetworkView::LeaveActiveState()
{
    // Takes the view out of the active lists only; dropping it altogether is left to the
    // destructor's RemoveView.
    if (NetworkManager* manager = GetNetworkManager())
        manager->RemoveFromActiveViews(this);
}

// Moves an active view between the manager's lists: it leaves under the old mode and enters under
// the new one. Going from kSyncOff to kSyncUnreliable, for example, takes it from the non-syncing
// list to the syncing one. An inactive view just stores the mode and is filed when it becomes
// active.
void NetworkView::SetStateSynchronization(int mode)
{
    const bool active = IsAddedToManager();
    if (active)
        LeaveActiveState();
    m_StateSynchronization = mode;
    if (active)
        EnterActiveState();
}

Component* NetworkView::GetObserved() const
{
    // Looked up by instance id on each call, so a destroyed component gives null instead of a
    // stale pointer. The class check comes before the cast because the id may belong to an object
    // that is no component.
    Object* object = Object::FindByInstanceID(m_Observed.GetInstanceID());
    return object && Object::IsDerivedFrom(object->GetClassID(), kClassComponent) ? static_cast<Component*>(object)
                                                                                  : nullptr;
}

void NetworkView::SetObserved(Component* observed)
{
    m_Observed = PPtr<Component>(observed);
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = GetNetworkManager();
    // The level is tested first so that the id strings are not built when nothing would be
    // written.
    if (NetLogWrites(2))
        NetLogFull(this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n", ViewIDToString(m_ViewID).c_str(),
                   ViewIDToString(id).c_str());
    if (manager)
    {
        // Ownership is tried in this order: an id of this peer's own wins even on the server, the
        // server can look up the owner of others, and a client cannot. In the last case only the
        // IP part is cleared, which is the part HasOwner tests.
        if (manager->IsMine(id))
            m_OwnerAddress = manager->GetPeer().GetInternalID();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetPlayerAddress(manager->GetViewIDAllocator().FindOwner(id));
        else
            m_OwnerAddress.binaryAddress = 0;
        // Players not yet in the list start in scope, and existing entries keep their value: with
        // 2 entries and 5 used indices, entries 2 to 4 are added as true.
        const size_t players = manager->GetUsedInitIndices().size();
        if (m_Scope.size() < players)
            m_Scope.resize(players, true);
    }
    // Stored even without a manager; the owner and the scope then stay as they were.
    m_ViewID = id;
}

bool NetworkView::IsInScope(uint32_t initIndex)
{
    if (initIndex < m_Scope.size())
        return m_Scope[initIndex];
    // A player not yet listed counts as in scope, and the answer is recorded, which is why this
    // query is not const.
    SetScope(initIndex, true);
    return true;
}

void NetworkView::SetScope(uint32_t initIndex, bool inScope)
{
    if (initIndex < m_Scope.size())
    {
        m_Scope[initIndex] = inScope;
        if (NetLogWrites(1))
            NetLogInfo(this, "Scope index %d is now %s scope for %s", static_cast<int>(initIndex),
                   inScope ? "in" : "out of", ViewIDToString(m_ViewID).c_str());
        return;
    }
    // Widened before 1 is added, so that where size_t has 64 bits the largest index does not wrap
    // to 0.
    m_Scope.resize(static_cast<size_t>(initIndex) + 1, false);
    m_Scope[initIndex] = inScope;
    if (NetLogWrites(1))
        NetLogInfo(this, "New scope index %d is now %s scope for %s", static_cast<int>(initIndex),
               inScope ? "in" : "out of", ViewIDToString(m_ViewID).c_str());
}

void NetworkView::SetInitialStateSent(uint32_t initIndex, bool sent)
{
    if (initIndex < m_InitialStateSent.size())
    {
        m_InitialStateSent[initIndex] = sent;
        NetLogInfo(this, "Initial state being sent to index %d", static_cast<int>(initIndex));
        return;
    }
    // An index past the end already reads as not sent, so there is nothing to store for false.
    if (!sent)
        return;
    // The indices in between are filled with false, so those players still get their initial
    // state.
    m_InitialStateSent.resize(static_cast<size_t>(initIndex) + 1, false);
    m_InitialStateSent[initIndex] = true;
}

void NetworkView::ResetAfterDisconnect()
{
    // With the flags gone, the next SendViewState treats each player as new and sends a full
    // state. The scope list is kept.
    m_InitialStateSent.clear();
    m_InitialStateSent.shrink_to_fit();
    m_OwnerAddress.binaryAddress = 0;
}

// Works the same way in both directions: the current values are fetched, the packer writes them or
// replaces them from the stream, and only a read puts them back into the component. Adding,
// removing or reordering a pack call changes the message, so both peers must agree on it.
bool NetworkView::SerializeObserved(StatePacker& packer, bool reading, const NetworkMessageInfo& info)
{
    Component* observed = GetObserved();
    if (!observed)
    {
        if (reading)
            LogStringObject("Receiving state for an object whose network view exists but the observed object no "
                            "longer exists",
                            this);
        return false;
    }
    const int classID = observed->GetClassID();
    if (Object::IsDerivedFrom(classID, kClassRigidbody))
    {
        // Without the physics module the body's state reads as at rest at the origin and
        // a received one is dropped.
        IPhysics* physics = GetIPhysics();
        RigidbodyState state{Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        if (physics)
            physics->GetRigidbodyState(observed, state);
        // The packs take a pointer to x and go on to the following floats, so the members must lie
        // next to each other in order. They also run without physics, so the fields are consumed
        // from the stream all the same.
        packer.PackVector3(&state.position.x, kPositionEpsilon);
        packer.PackQuaternion(&state.rotation.x, kRotationEpsilon);
        packer.PackVector3(&state.velocity.x, kPositionEpsilon);
        packer.PackVector3(&state.angularVelocity.x, kPositionEpsilon);
        if (reading && physics)
        {
            // Nothing in the stream holds the four components to unit length, so they are
            // normalised before the body gets them.
            state.rotation = UnitRotation(state.rotation);
            physics->SetRigidbodyState(observed, state);
        }
        return packer.written();
    }
    if (Object::IsDerivedFrom(classID, kClassTransform))
    {
        auto* transform = static_cast<Transform*>(observed);
        // Local values, relative to the parent: the object only ends up at the same world position
        // on both peers if its parents match there too.
        Vector3f position = transform->GetLocalPosition();
        Quaternionf rotation = transform->GetLocalRotation();
        Vector3f scale = transform->GetLocalScale();
        packer.PackVector3(&position.x, kPositionEpsilon);
        packer.PackQuaternion(&rotation.x, kRotationEpsilon);
        packer.PackVector3(&scale.x, kPositionEpsilon);
        if (reading)
            transform->SetLocalTRS(position, UnitRotation(rotation), scale);
        return packer.written();
    }
    if (Object::IsDerivedFrom(classID, Animation::kClassID))
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (!provider)
            return packer.written();
        auto& animation = *static_cast<Animation*>(observed);
        // The count is taken from the local component and is not part of the message. Both peers
        // must have the same states in the same order, or a reader would take one state's values
        // for another's.
        const int count = provider->GetStateCount(animation);
        // A negative count is treated as none, which also skips the provider calls below.
        std::vector<AnimationStateRecord> states(static_cast<size_t>(count > 0 ? count : 0));
        if (!states.empty())
            provider->GetStates(animation, states.data(), count);
        for (AnimationStateRecord& state : states)
        {
            // PackBool works on a bool, so the flag passes through a local and comes back as
            // exactly 0 or 1.
            bool enabled = state.enabled != 0;
            packer.PackBool(enabled);
            state.enabled = enabled ? 1 : 0;
            packer.PackFloat(state.weight, kAnimationEpsilon);
            packer.PackFloat(state.time, kAnimationEpsilon);
        }
        if (reading && !states.empty())
            provider->SetStates(animation, states.data(), count);
        return packer.written();
    }
    // Without an installed serializer a script falls through to the error below, like any other
    // unsupported kind.
    if (Object::IsDerivedFrom(classID, kClassRiziBehaviour) && g_ScriptStateSerializer)
        return g_ScriptStateSerializer(*static_cast<Behaviour*>(observed), packer, info);
    if (reading)
        ErrorStringObject("Network View synchronization error. Received packet but the observed class is not supported "
                          "as a synchronization type",
                          this);
    else
        NetLogError(this, "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                    Object::ClassIDToName(classID).c_str());
    // False tells SendViewState that nothing changed, so no update message goes out for this
    // component.
    return false;
}

bool NetworkView::WriteStateMessage(BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference,
                                    int referenceSize, uint8_t identifier)
{
    // The caller reuses one stream, so the previous message is cleared first. The proxy header, if
    // needed, must come before the state header.
    stream.Reset();
    NetworkManager* manager = GetNetworkManager();
    // A client behind the proxy marks its messages for the server.
    if (manager && manager->GetUseProxy() && manager->IsClient())
        WriteProxyClientHeader(stream);
    StateMessageHeader header;
    // The manager's clock when there is one, else the transport's own.
    header.time = manager ? manager->GetTime() : vnet::GetTimeMS();
    header.identifier = identifier;
    header.viewID = m_ViewID;
    header.Write(stream);
    // Only the view id is filled in when writing; sender and timestamp keep their defaults of -1.
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    // With a newState buffer the packer compares against the reference and collects the new
    // baseline; a null reference of size 0 means there is nothing to compare with. Without the
    // buffer the values are written with no baseline at all.
    if (newState)
    {
        StatePacker packer(stream, newState, reference, referenceSize, false);
        return SerializeObserved(packer, false, info);
    }
    StatePacker packer(stream, false);
    return SerializeObserved(packer, false, info);
}

void NetworkView::SendViewState(const SystemAddress& address, bool broadcast)
{
    NetworkManager* manager = GetNetworkManager();
    if (!manager)
        return;
    // Main thread only, and a send does not send again: one scratch stream serves all.
    static BitStream s_Stream;
    BitStream& stream = s_Stream;
    const std::vector<NetworkPlayerEntry>& players = manager->GetPlayers();
    // Kept between calls to save allocations. They hold pointers into the manager's player list,
    // so they are cleared at the start and mean nothing after the call.
    static std::vector<const NetworkPlayerEntry*> s_Deltas, s_Initials;
    std::vector<const NetworkPlayerEntry*>& deltas = s_Deltas;
    std::vector<const NetworkPlayerEntry*>& initials = s_Initials;
    deltas.clear();
    initials.clear();
    for (const NetworkPlayerEntry& player : players)
    {
        const bool targeted = broadcast ? player.address != address : player.address == address;
        // A client sends without a group check; on the server, sending to this player must be
        // enabled for the view's group.
        const bool eligible = targeted && (manager->IsClient() || manager->IsSendingEnabled(player.address, m_Group));
        if (!eligible || !IsInScope(player.initIndex))
            continue;
        // Must be read before the flag is set below, otherwise a new player would be sorted among
        // those who take updates and never get a full state.
        if (IsInitialStateSent(player.initIndex))
            deltas.push_back(&player);
        else
            initials.push_back(&player);
        SetInitialStateSent(player.initIndex, true);
    }
    vnet::Peer& peer = manager->GetPeer();
    const char* broadcastText = broadcast ? "on" : "off";
    // Updates go before initial states because both use m_LastSentState. Were the initial state
    // sent first, the swap would make the current values the baseline, the comparison would find
    // no change, and the older players would miss it.
    if (!deltas.empty())
    {
        std::vector<uint8_t>& newState = m_NextSentState;
        newState.clear();
        bool changed;
        if (IsDeltaCompressed())
            changed = WriteStateMessage(stream, &newState, m_LastSentState.data(),
                                        static_cast<int>(m_LastSentState.size()), ID_STATE_UPDATE);
        else
            changed = WriteStateMessage(stream, nullptr, nullptr, 0, ID_STATE_UPDATE);
        // Without a change nothing is sent and the baseline stays, so it still matches what the
        // receivers hold.
        if (changed)
        {
            // Each delta builds on the one before it, so none may be lost or overtaken. An
            // unreliable update carries no baseline, so a lost one is made up for by the next.
            const vnet::PacketReliability reliability =
                IsDeltaCompressed() ? vnet::RELIABLE_ORDERED : vnet::UNRELIABLE_SEQUENCED;
            for (const NetworkPlayerEntry* player : deltas)
            {
                if (player->relayed)
                {
                    NetLogFull(this, "Sending state update relay message through proxy, destination is %s",
                               player->address.ToString().c_str());
                    if (!manager->SendThroughProxy(stream, reliability, player->address))
                        NetLogError(this, "Failed to send relayed state update");
                }
                else if (!peer.Send(stream, vnet::HIGH_PRIORITY, reliability, 0, player->address, false))
                    NetLogError(this, "Failed to send state update");
            }
            if (NetLogWrites(2))
                NetLogFull(this, "Sending generic state update, broadcast %s, view ID '%s'\n", broadcastText,
                           ViewIDToString(m_ViewID).c_str());
            // Swapping makes the new state the baseline without a copy and leaves the old storage
            // for the next message. In the unreliable mode the buffer is empty, and so is the
            // baseline afterwards.
            m_LastSentState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t>& newState = m_NextSentState;
        newState.clear();
        // No reference is passed even if a baseline exists, since the new players have none. The
        // result is not used: the message goes out in any case, because a delta-compressed
        // receiver refuses updates until it has had an initial state.
        if (IsDeltaCompressed())
            WriteStateMessage(stream, &newState, nullptr, 0, ID_STATE_INITIAL);
        else
            WriteStateMessage(stream, nullptr, nullptr, 0, ID_STATE_INITIAL);
        for (const NetworkPlayerEntry* player : initials)
        {
            if (player->relayed)
            {
                NetLogFull(this, "Sending initial state relay message through proxy, destination is %s",
                           player->address.ToString().c_str());
                // Reliable in both modes, unlike the updates, since the initial state is sent to a
                // player just once per connection.
                if (!manager->SendThroughProxy(stream, vnet::RELIABLE_ORDERED, player->address))
                    NetLogError(this, "Failed to send relayed initial update");
            }
            else if (!peer.Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE_ORDERED, 0, player->address, false))
                NetLogError(this, "Failed to send initial update");
        }
        if (NetLogWrites(2))
            NetLogFull(this, "Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcastText,
                       ViewIDToString(m_ViewID).c_str());
        // There is one baseline per view, not per player, so from here on new and older players
        // are compared against the same state.
        m_LastSentState.swap(newState);
    }
}

void NetworkView::ReceiveViewState(BitStream& stream, const NetworkMessageInfo& info, uint8_t identifier)
{
    if (identifier == ID_STATE_INITIAL)
    {
        m_InitialStateReceived = true;
        // The sender wrote this message without a reference, so the old baseline must not be used
        // to read it.
        m_LastReceivedState.clear();
    }
    else if (!m_InitialStateReceived && IsDeltaCompressed())
    {
        // A delta cannot be read without the baseline it was made from, so it is dropped before
        // any value is read. The unreliable mode has no such need and accepts an update that
        // arrives first.
        NetLogError(this, "Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                          "message.\n",
                    ViewIDToString(m_ViewID).c_str());
        return;
    }
    std::vector<uint8_t> newState;
    if (IsDeltaCompressed())
    {
        // Starts at the size of the baseline, filled with zeros, for the packer to fill in while
        // it reads.
        newState.assign(m_LastReceivedState.size(), 0);
        StatePacker packer(stream, &newState, m_LastReceivedState.data(), static_cast<int>(m_LastReceivedState.size()),
                           true);
        SerializeObserved(packer, true, info);
    }
    else
    {
        StatePacker packer(stream, true);
        SerializeObserved(packer, true, info);
    }
    if (NetLogWrites(2))
        NetLogFull(this, "Received state update for view ID %s\n", ViewIDToString(m_ViewID).c_str());
    // Becomes the reference for the next delta, the counterpart of the sender's swap. In the
    // unreliable mode it is empty.
    m_LastReceivedState = std::move(newState);
}

// Bytes as the payloads of state messages, remote calls, network instantiations and
// destructions into a network manager with views, as a server (from the player that
// owns the views) and as a client (from its server): transforms in the delta-compressed
// and the unreliable form, a simulated rigid body (stepped once the records are in) and
// an observed component of no supported kind, initial
// states and updates in any order; call payloads whose arguments are read as every
// argument kind; instantiations of a listed prefab and of unknown ones. Packets and
// calls are handed to the manager directly; the server's loopback socket sees no
// traffic.
//
// Input: byte 0 chooses server (even) or client (odd); then records of a length byte,
// a selector byte (bits 0-1 the view, bit 2 initial or update, bit 3 a sender that is
// not the owner, bits 4-5: a state, a call, an instantiation or a destruction) and that
// many payload bytes.
#include "fuzz/support/NetworkWorld.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkView.h"
#include "runtime/network/RpcArguments.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kViews = 4;

vnet::Packet MakePacket(const vnet::BitStream& stream, uint16_t port)
{
    vnet::Packet packet;
    packet.systemAddress = vnet::SystemAddress::Loopback(port);
    packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return packet;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static PhysicsManager* s_Physics = nullptr;
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterPhysicsClasses);
        return true;
    }();
    (void)s_Started;
    NetworkManager* manager = vanta::fuzz::NewNetworkManager();
    if (!s_Physics)
    {
        s_Physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        s_Physics->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, s_Physics);
        s_Physics->PostLoad(0);
    }
    const bool server = data[0] % 2 == 0;
    const uint16_t owner = 40000;
    if (server)
    {
        if (manager->InitializeServer(4, 0) != 0)
            std::abort();
        vnet::BitStream request;
        RequestClientInitMessage().Write(request);
        vnet::Packet packet = MakePacket(request, owner);
        manager->HandlePacket(packet);
    }
    else
    {
        vnet::BitStream accepted;
        accepted.WriteU8(vnet::ID_CONNECTION_REQUEST_ACCEPTED);
        vnet::Packet packet = MakePacket(accepted, owner);
        manager->HandlePacket(packet);
        ClientInitMessage init;
        init.clientPlayerIndex = 1;
        init.batchSize = 50;
        init.batches = {2, 3};
        vnet::BitStream stream;
        init.Write(stream);
        packet = MakePacket(stream, owner);
        manager->HandlePacket(packet);
    }

    // A listed prefab with two views, one on a child.
    GameObject* prefab = objects_test::NewGameObjectWithTransform("prefab");
    GameObject* prefabChild = objects_test::NewGameObjectWithTransform("child");
    prefabChild->GetTransformComponent()->SetParent(prefab->GetTransformComponent());
    for (GameObject* part : {prefab, prefabChild})
    {
        auto* view = static_cast<NetworkView*>(
            Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        view->Reset();
        part->AddComponentInternal(view);
    }
    manager->GetAssetToPrefabForEditing()[VantaGUID{{1, 2, 3, 4}}] = PPtr<GameObject>(prefab);
    manager->BuildPrefabToAsset();
    const InstanceID prefabID = prefab->GetInstanceID();

    // Views: the server's come from the player's batch (owned by the sender), the
    // client's are scene views (owned by the server).
    GameObject* objects[kViews];
    InstanceID ids[kViews];
    for (int i = 0; i < kViews; ++i)
    {
        objects[i] = objects_test::NewGameObjectWithTransform("view");
        auto* view = static_cast<NetworkView*>(
            Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        view->Reset();
        objects[i]->AddComponentInternal(view);
        Component* observed = objects[i]->GetTransformComponent();
        if (i == 2)
        {
            auto* body = static_cast<Rigidbody*>(
                Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            body->Reset();
            objects[i]->AddComponentInternal(body);
            auto* box = static_cast<BoxCollider*>(
                Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            box->Reset();
            objects[i]->AddComponentInternal(box);
            observed = body;
        }
        else if (i == 3)
            observed = view;
        view->SetObserved(observed);
        view->SetStateSynchronization(i == 1 ? kSyncUnreliable : kSyncReliableDeltaCompressed);
        view->SetViewID(server ? NetworkViewID::Allocated(100 + i) : NetworkViewID::Scene(1 + i, 0));
        objects[i]->Activate();
        ids[i] = objects[i]->GetInstanceID();
    }

    size_t at = 1;
    while (at + 2 <= size)
    {
        const size_t length = data[at];
        const uint8_t selector = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        const int kind = (selector >> 4) & 3;
        if (kind != 0)
        {
            vnet::RPCParameters parameters;
            parameters.input = data + at;
            parameters.numberOfBitsOfData = take * 8;
            parameters.sender = vnet::SystemAddress::Loopback((selector & 8) ? owner + 1 : owner);
            parameters.remoteTimestamp = 1000;
            if (kind == 1)
            {
                manager->ScriptRpcHandler("Call", parameters);
                // The arguments after the view id and the mode, read as the kinds in turn.
                vnet::BitStream arguments;
                arguments.SetDataBits(data + at, take * 8);
                NetworkViewID id;
                ReadViewID(arguments, id);
                arguments.IgnoreBits(3);
                static const int kElementSizes[] = {1, 4, 12, 16};
                RpcArgument argument;
                for (int i = 0; ReadRpcArgument(arguments, static_cast<RpcArgumentKind>((selector + i) % 10),
                                                kElementSizes[(selector + i) & 3], argument);
                     ++i)
                    if (argument.bytes.size() > kMaxRpcArrayBytes || argument.text.size() > 4095)
                        std::abort();
            }
            else if (kind == 2)
                manager->InstantiateRpcHandler(parameters);
            else
                manager->DestroyRpcHandler(parameters);
            at += take;
            continue;
        }
        StateMessageHeader header;
        header.identifier = (selector & 4) ? ID_STATE_INITIAL : ID_STATE_UPDATE;
        header.viewID = server ? NetworkViewID::Allocated(100 + (selector & 3)) : NetworkViewID::Scene(1 + (selector & 3), 0);
        header.time = 1000;
        vnet::BitStream stream;
        header.Write(stream);
        stream.WriteBytes(data + at, take);
        vnet::Packet packet = MakePacket(stream, (selector & 8) ? owner + 1 : owner);
        manager->HandlePacket(packet);
        at += take;
    }
    // The body simulated from whatever state it took.
    s_Physics->FixedStep(0.02f);
    // Whatever arrived, a transform's rotation stays a unit quaternion (or the identity).
    for (int i = 0; i < 3; ++i)
    {
        auto* object = static_cast<GameObject*>(Object::FindByInstanceID(ids[i]));
        if (!object)
            continue;
        const Quaternionf& q = object->GetTransformComponent()->GetLocalRotation();
        const float length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        if (std::isfinite(length) && std::fabs(length - 1.0f) > 0.01f)
            std::abort();
    }
    // The views' objects (a destruction may have taken some), the clones and the prefab.
    std::vector<InstanceID> roots(ids, ids + kViews);
    for (NetworkView* view : manager->GetAllViews())
        if (GameObject* gameObject = view->GetGameObjectPtr())
        {
            Transform* transform = gameObject->GetTransformComponent();
            while (transform && transform->GetParent())
                transform = transform->GetParent();
            if (transform)
                roots.push_back(transform->GetGameObject().GetInstanceID());
        }
    roots.push_back(prefabID);
    for (InstanceID id : roots)
        if (auto* object = dynamic_cast<GameObject*>(Object::FindByInstanceID(id)))
            objects_test::DestroyHierarchy(object);
    if (!manager->GetAllViews().empty())
        std::abort();
    DestroyObjectNow(manager);
    return 0;
}

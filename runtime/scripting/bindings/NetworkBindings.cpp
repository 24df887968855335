// Network: starting a server, connecting and disconnecting through the network manager
// of slot 13; without one the calls refuse (the bundle has no manager). BitStream: a
// script's OnSerializeNetworkView packing its state through the view's state packer,
// which the script object points at only while the call lasts.
#include "objrt/object.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/network/NetworkLog.h"
#include "runtime/network/RpcArguments.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectCloning.h"
#include "runtime/scripting/ObjectSearch.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/network/MasterServer.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkUtility.h"
#include "runtime/network/NetworkView.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>
#include <memory>

namespace
{
// Result of the calls that start or join a game when there is no network manager. With a manager,
// its own result code is passed through unchanged.
constexpr int32_t kNoManager = -2;

int32_t Network_InitializeServer(int32_t connections, int32_t port)
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->InitializeServer(connections, port) : kNoManager;
}

int32_t Network_Connect(ScriptingString* ip, int32_t port)
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->Connect(ScriptingStringToUTF8(ip), port, std::string()) : kNoManager;
}

void Network_Disconnect(int32_t timeout)
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->Disconnect(timeout, true);
}

// Without a manager both this and Network_get_isClient answer false, so a script cannot take "not
// a server" to mean "a client".
bool Network_get_isServer()
{
    NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsServer();
}

bool Network_get_isClient()
{
    NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsClient();
}

// The script NetworkViewID: level prefix, id, type.
struct ScriptViewID
{
    // The field order is a contract. Script memory is cast to this struct, and ToViewID rebuilds
    // the engine's id from it by position, so reordering the fields would silently swap parts of
    // an id.
    int32_t a, b, c;
};

// The script's struct is written in both cases: without a manager it receives the fields of a
// default-constructed id, so the caller does not read stale memory.
void Network_CUSTOM_AllocateViewID(int32_t* fields)
{
    NetworkViewID id;
    if (NetworkManager* manager = GetNetworkManager())
        manager->AllocateViewID(id);
    *reinterpret_cast<ScriptViewID*>(fields) = ScriptViewID{static_cast<int32_t>(id.levelPrefix), static_cast<int32_t>(id.m_ID),
                        static_cast<int32_t>(id.m_Type)};
}

int32_t Network_get_player()
{
    NetworkManager* manager = GetNetworkManager();
    return manager ? manager->GetPlayerID() : -1;
}

// The script BitStream's first field: the packer during OnSerializeNetworkView.
StatePacker*& PackerSlot(ScriptingObject* self)
{
    // The pointer lies directly behind the object header, so the script class must keep it as its
    // first field. A reference is returned because SerializeScriptState both sets and clears the
    // slot through it. The object must not be null here; Packer adds that check.
    return *reinterpret_cast<StatePacker**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

// Null for a null object and for a stream used outside its callback, since the slot is cleared
// after the call. The Serialize functions below then do nothing and leave the script's variable as
// it was.
StatePacker* Packer(ScriptingObject* self)
{
    return self ? PackerSlot(self) : nullptr;
}

bool BitStream_get_isReading(ScriptingObject* self)
{
    StatePacker* packer = Packer(self);
    return packer && packer->IsReading();
}

// Not the plain opposite of isReading: a stream without a packer answers false to both, so script
// code with an else branch should not treat "not reading" as "writing".
bool BitStream_get_isWriting(ScriptingObject* self)
{
    StatePacker* packer = Packer(self);
    return packer && !packer->IsReading();
}

// The value comes by address because the script passes its own variable. The same holds for the
// other Serialize calls, and the packer, not the binding, knows the direction of the transfer.
void BitStream_Serializeb(ScriptingObject* self, bool* value)
{
    if (StatePacker* packer = Packer(self))
        packer->PackBool(*value);
}

void BitStream_Serializei(ScriptingObject* self, int32_t* value)
{
    if (StatePacker* packer = Packer(self))
        packer->PackInt(*value);
}

// maxDelta goes to the packer untouched, here and in the vector and quaternion forms; no threshold
// is applied in the binding.
void BitStream_Serializef(ScriptingObject* self, float* value, float maxDelta)
{
    if (StatePacker* packer = Packer(self))
        packer->PackFloat(*value, maxDelta);
}

// The address must lead to three consecutive floats; the quaternion form below needs four. No
// length travels with the pointer.
void BitStream_CUSTOM_Serializev(ScriptingObject* self, float* value, float maxDelta)
{
    if (StatePacker* packer = Packer(self))
        packer->PackVector3(value, maxDelta);
}

void BitStream_CUSTOM_Serializeq(ScriptingObject* self, float* value, float maxDelta)
{
    if (StatePacker* packer = Packer(self))
        packer->PackQuaternion(value, maxDelta);
}

// The script NetworkViewID's three ints are the engine id's fields, in the same order.
void BitStream_CUSTOM_Serializen(ScriptingObject* self, int32_t* fields)
{
    // The cast below treats script memory as an engine id, so this guards the size, 3 * 4 = 12
    // bytes. It cannot notice two fields that changed places; the order has to be kept by hand.
    static_assert(sizeof(NetworkViewID) == 3 * sizeof(int32_t), "a view id is three 32-bit fields");
    if (StatePacker* packer = Packer(self))
        packer->PackViewID(*reinterpret_cast<NetworkViewID*>(fields));
}

// The script NetworkMessageInfo.
struct ScriptMessageInfo
{
    // Scripts receive this struct by address and read it with their own layout, so field order and
    // widths must stay as they are. With the double first, the ints follow at offsets 8 and 12
    // without padding.
    double timestamp;
    int32_t sender;
    ScriptViewID viewID;
};
// 8 bytes for the double, 4 for the sender and 12 for the view id make 24, a multiple of the
// double's alignment, so no padding is added at the end either.
static_assert(sizeof(ScriptMessageInfo) == 24, "the script NetworkMessageInfo is a double and four ints");

// Runs one script's OnSerializeNetworkView over the given packer. Every path returns
// packer.written(), so a script that is skipped adds nothing and the result is whatever the packer
// already reported. The packer stays the caller's; it is lent to the script object for the length
// of the call.
bool SerializeScriptState(Behaviour& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    auto* behaviour = dynamic_cast<RiziBehaviour*>(&script);
    GameObject* gameObject = behaviour ? behaviour->GetGameObjectPtr() : nullptr;
    ScriptingObject* instance = behaviour ? behaviour->GetInstance() : nullptr;
    // An inactive game object, or a script without an instance, gets no callback. In that case the
    // packer is not touched, neither for reading nor for writing.
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !instance)
        return packer.written();
    ScriptingMethodHandle method = behaviour->GetMethod(kSlotOnSerializeNetworkView);
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* streamClass = manager ? manager->GetCommonClasses().bitStream : nullptr;
    // A script that does not implement the callback ends here, before a stream object is allocated
    // for it.
    if (!method || !streamClass)
        return packer.written();
    ScriptingObject* stream = ScriptingObjectNew(streamClass);
    // From here to the reset below the script object holds the raw address of the caller's packer.
    // No return may be added in between, or a stream kept by the script would point at a dead
    // packer.
    PackerSlot(stream) = &packer;
    // A local is enough: the invocation receives its address, and Invoke has finished before the
    // function returns.
    ScriptMessageInfo scriptInfo{info.timestamp, info.sender,
                                 ScriptViewID{static_cast<int32_t>(info.viewID.levelPrefix),
                                              static_cast<int32_t>(info.viewID.m_ID),
                                              static_cast<int32_t>(info.viewID.m_Type)}};
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.contextInstanceID = behaviour->GetInstanceID();
    invocation.arguments.PushObject(stream);
    // The callback may be declared with the stream alone or with the stream and the message info.
    // The second argument is pushed just when the method has room for it.
    if (ScriptingMethodGetParamCount(method) > 1)
        invocation.arguments.PushValueAddress(&scriptInfo);
    // Collected but not acted on: the slot below must be cleared whether or not the script threw,
    // and what it packed before throwing still counts in the result.
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception); // an exception is logged with the behaviour as context
    // The script may keep the object; the packer is gone after this call.
    PackerSlot(stream) = nullptr;
    return packer.written();
}

// ---------------------------------------------------------------------------
// Remote calls into scripts

// Scratch store for the decoded argument values of one invocation: blocks of at least
// 1,024 bytes from the temporary-data label, all freed when the invocation ends.
class RpcArgumentArena
{
public:
    // Copying is ruled out because the arena owns its blocks through raw pointers; two copies
    // would free the same blocks twice.
    RpcArgumentArena() = default;
    RpcArgumentArena(const RpcArgumentArena&) = delete;
    RpcArgumentArena& operator=(const RpcArgumentArena&) = delete;
    // Ends the life of every value handed out. No destructors run for the values themselves, so
    // just plain data may be stored here.
    ~RpcArgumentArena()
    {
        for (uint8_t* block : m_Blocks)
            FreeWithLabel(block, kMemTempAlloc);
    }

    // Takes the next aligned piece of the newest block, or opens a new block when it does not fit.
    // Memory comes back uninitialised. Blocks are not moved or resized, so earlier addresses stay
    // valid while the arena lives, even when the vector of block pointers grows.
    void* Allocate(size_t bytes, size_t alignment)
    {
        if (!m_Blocks.empty())
        {
            // Rounds the used size up to the next multiple of the alignment, which must not be
            // zero. With 5 bytes used and an alignment of 4 this gives (5 + 3) / 4 * 4 = 8. Since
            // a block starts on a 16-byte boundary, the aligned offset gives an aligned address
            // for alignments of 1, 2, 4, 8 and 16.
            const size_t at = (m_Used + alignment - 1) / alignment * alignment;
            // A request that ends exactly at the capacity still fits. After 1,012 used bytes, a
            // 12-byte vector takes the last piece of a 1,024-byte block, and the next request
            // opens a new one.
            if (at + bytes <= m_Capacity)
            {
                m_Used = at + bytes;
                return m_Blocks.back() + at;
            }
        }
        // A larger request gets a block of exactly its own size, so 3,000 bytes make a 3,000-byte
        // block that is full at once. The unused tail of the previous block is given up, because
        // just the newest block is looked at.
        const size_t capacity = bytes > kBlockSize ? bytes : kBlockSize;
        auto* block = static_cast<uint8_t*>(AllocateWithLabel(capacity, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        m_Blocks.push_back(block);
        m_Capacity = capacity;
        // The request takes the start of the new block, which needs no rounding.
        m_Used = bytes;
        return block;
    }

private:
    static constexpr size_t kBlockSize = 1024;
    std::vector<uint8_t*> m_Blocks;
    // Capacity and used size describe the last block of m_Blocks, not the total. Both must be
    // replaced whenever a block is added.
    size_t m_Capacity = 0;
    size_t m_Used = 0;
};

// ECMA element type codes of parameter types.
constexpr int kKindBoolean = 2;
constexpr int kKindInt32 = 8;
constexpr int kKindSingle = 12;
constexpr int kKindString = 14;
// Shared by all structs, so this code alone does not identify a parameter; InvokeRpcMethod also
// compares the class with the registered ones.
constexpr int kKindValueType = 17;
// One-dimensional arrays starting at zero. Arrays of more dimensions have a different code and are
// treated as a mismatch.
constexpr int kKindArray = 29;

template <class T>
T* ArenaValue(RpcArgumentArena& arena)
{
    // Uninitialised room for one T, aligned to at least four bytes. The caller must assign the
    // whole value before pushing its address.
    return static_cast<T*>(arena.Allocate(sizeof(T), alignof(T) < 4 ? 4 : alignof(T)));
}

// Decodes the arguments of the method's parameters and invokes it on the behaviour's
// script instance; false (logged) when the parameters do not match or it threw.
bool InvokeRpcMethod(RiziBehaviour& behaviour, ScriptingMethodHandle method, vnet::BitStream& stream, int sender,
                     const NetworkViewID& viewID, uint64_t timestamp, Object& context)
{
    ScriptingObject* instance = behaviour.GetInstance();
    RiziManager* registry = GetRiziManagerPtr();
    if (!instance || !registry)
        return false;
    const CommonScriptingClasses& common = registry->GetCommonClasses();
    const int count = ScriptingMethodGetParamCount(method);
    // Declared before the invocation, so it is destroyed after it: the addresses pushed as
    // arguments stay valid for as long as the invocation exists.
    RpcArgumentArena arena;
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.contextInstanceID = behaviour.GetInstanceID();
    // A method with more parameters than an invocation can carry counts as a mismatch. The loop is
    // then skipped, nothing is read from the stream, and the error below is logged.
    bool matched = count <= InvocationArguments::kMaxArguments;
    bool ok = true;
    // EncodeRpcArguments writes plain values without type tags, so the declared parameters alone
    // decide how the next bits are read. They must be taken strictly in order, and the first
    // failure ends the loop because the position of the next value is then unknown.
    for (int i = 0; i < count && matched && ok; ++i)
    {
        const ScriptingType* type = ScriptingMethodGetParamType(method, i);
        // A missing type becomes -1, which equals none of the codes and so ends in the mismatch
        // branch.
        const int typeKind = type ? ScriptingTypeGetKind(type) : -1;
        ScriptingClass* klass = type ? ScriptingTypeGetClass(type) : nullptr;
        // Set by the array test alone, inside its condition. For the other kinds it stays null,
        // and the element size below is then zero.
        ScriptingClass* element = nullptr;
        RpcArgumentKind kind = kRpcArgumentBool;
        // Classes are compared by identity with the registry's. The null check on klass matters: a
        // class missing from the registry would otherwise equal a parameter whose class could not
        // be found.
        if (typeKind == kKindBoolean)
            kind = kRpcArgumentBool;
        else if (typeKind == kKindInt32)
            kind = kRpcArgumentInt;
        else if (typeKind == kKindSingle)
            kind = kRpcArgumentFloat;
        else if (typeKind == kKindString)
            kind = kRpcArgumentString;
        else if (typeKind == kKindValueType && klass && klass == common.networkPlayer)
            kind = kRpcArgumentPlayer;
        else if (typeKind == kKindValueType && klass && klass == common.networkViewID)
            kind = kRpcArgumentViewID;
        else if (typeKind == kKindValueType && klass && klass == common.vector3)
            kind = kRpcArgumentVector3;
        else if (typeKind == kKindValueType && klass && klass == common.quaternion)
            kind = kRpcArgumentQuaternion;
        else if (typeKind == kKindValueType && klass && klass == common.networkMessageInfo)
            kind = kRpcArgumentMessageInfo;
        else if (typeKind == kKindArray && (element = ScriptingTypeGetElementClass(type)) &&
                 (element == common.systemBoolean || element == common.systemByte || element == common.systemInt32 ||
                  element == common.systemSingle || element == common.networkPlayer ||
                  element == common.networkViewID || element == common.vector3 || element == common.quaternion))
            kind = kRpcArgumentArray;
        else
        {
            matched = false;
            break;
        }
        const int elementSize = element ? ScriptingClassGetValueSize(element) : 0;
        RpcArgument argument;
        // The array's element size comes from this side's class, not from the stream, so sender
        // and receiver must agree on the element's layout.
        ok = ReadRpcArgument(stream, kind, elementSize, argument);
        if (!ok)
            break;
        switch (kind)
        {
        case kRpcArgumentBool:
            invocation.arguments.PushBoolean(argument.boolean);
            break;
        case kRpcArgumentInt:
            invocation.arguments.PushInt(argument.integer);
            break;
        case kRpcArgumentFloat:
            invocation.arguments.PushFloat(argument.floats[0]);
            break;
        // A text that was not present becomes a null reference, kept apart from an empty string,
        // which is a real object of length zero.
        case kRpcArgumentString:
            invocation.arguments.PushObject(
                argument.hasText ? ScriptingStringNewWithLength(argument.text.data(), argument.text.size()) : nullptr);
            break;
        // A network player is a struct of one int, so it is passed by address like the other
        // structs. The arena holds it because a local would be gone before Invoke runs after the
        // loop.
        case kRpcArgumentPlayer:
        {
            auto* value = ArenaValue<int32_t>(arena);
            *value = argument.integer;
            invocation.arguments.PushValueAddress(value);
            break;
        }
        case kRpcArgumentViewID:
        {
            auto* value = ArenaValue<NetworkViewID>(arena);
            *value = argument.viewID;
            invocation.arguments.PushValueAddress(value);
            break;
        }
        case kRpcArgumentVector3:
        case kRpcArgumentQuaternion:
        {
            // Three floats are 12 bytes and four are 16. Both kinds share this path because their
            // values arrive in the same float array.
            const size_t floats = kind == kRpcArgumentVector3 ? 3 : 4;
            auto* value = static_cast<float*>(arena.Allocate(floats * sizeof(float), 4));
            std::memcpy(value, argument.floats, floats * sizeof(float));
            invocation.arguments.PushValueAddress(value);
            break;
        }
        // The sender cannot encode this type. The value is built from the call's own data: who
        // sent it, through which view and when. The time is divided by 1,000 for the script, so
        // 2500 becomes 2.5.
        case kRpcArgumentMessageInfo:
        {
            auto* value = ArenaValue<ScriptMessageInfo>(arena);
            *value = ScriptMessageInfo{static_cast<double>(timestamp) / 1000.0, sender,
                                       ScriptViewID{static_cast<int32_t>(viewID.levelPrefix),
                                                    static_cast<int32_t>(viewID.m_ID),
                                                    static_cast<int32_t>(viewID.m_Type)}};
            invocation.arguments.PushValueAddress(value);
            break;
        }
        case kRpcArgumentArray:
        {
            ScriptingArray* array = ScriptingArrayNew(element, elementSize, static_cast<int>(argument.count));
            // An empty array has no element zero whose address could be taken, so the copy is
            // skipped; the script still receives an array of length zero, not null.
            if (!argument.bytes.empty())
                std::memcpy(ScriptingArrayElementAddress(array, 0, elementSize), argument.bytes.data(),
                            argument.bytes.size());
            invocation.arguments.PushArray(array);
            break;
        }
        }
    }
    // Reached before the method has run, so a mismatch has no side effects in the script.
    // Arguments already decoded are simply dropped with the invocation and the arena.
    if (!matched || !ok)
    {
        NetLogError(&context,
                    "Failed to invoke arriving RPC method because the parameters didn't match the function "
                    "declaration. '%s' of '%s'.",
                    ScriptingMethodGetName(method), ScriptingClassGetName(ScriptingObjectGetClass(instance)));
        return false;
    }
    ScriptingObject* exception = nullptr;
    ScriptingObject* returned = invocation.Invoke(&exception);
    // A throw counts as "not accepted", which lets InvokeRpcOnScripts offer the call to the next
    // script.
    if (exception)
        return false;
    // Lets a remote method be written as a coroutine: the returned enumerator is started on the
    // same behaviour. The script may have destroyed that behaviour during Invoke; its memory is
    // still there because both callers in this code hold an ObjectDeletionDeferral.
    if (returned)
        behaviour.StartCoroutineIfEnumerator(method, returned);
    return true;
}

// The call reaches the first script of the game object that accepts it.
bool InvokeRpcOnScripts(GameObject& gameObject, const char* name, vnet::BitStream& stream, int sender,
                        const NetworkViewID& viewID, uint64_t timestamp, NetworkView& view)
{
    RiziManager* registry = GetRiziManagerPtr();
    // Null without a registry, in which case the attribute test below turns down every method.
    ScriptingClass* rpcAttribute = registry ? registry->GetCommonClasses().rpc : nullptr;
    // The arguments begin here. An attempt that fails may have consumed some of them, so each new
    // attempt goes back to this offset.
    const size_t start = stream.GetReadOffset();
    bool found = false;
    // A script that throws may have destroyed the object (or the view) before the next
    // script is tried: their memory is kept until the walk ends, and each turn re-checks.
    ObjectDeletionDeferral deferral;
    // The count is read again on each turn, because a script that ran and threw may have added or
    // removed components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!IsObjectAlive(&gameObject) || !IsObjectAlive(&view))
            return false;
        Component* component = gameObject.GetComponentAtIndex(i);
        if (!component || component->GetClassID() != kClassRiziBehaviour)
            continue;
        auto* behaviour = dynamic_cast<RiziBehaviour*>(component);
        if (!behaviour)
        {
            NetLogError(&view, "RPC call failed because the observed object is not a script.");
            return false;
        }
        ScriptingMethodHandle method = behaviour->FindMethod(name);
        if (!method)
        {
            // A loaded script without the function is passed over. One without an instance cannot
            // tell whether it had the function, so the call ends with an error, even if a later
            // script could have taken it.
            if (behaviour->GetInstance())
                continue;
            NetLogError(&view, "RPC call failed because the script couldn't be loaded. The function was '%s'.", name);
            return false;
        }
        // Just methods marked for remote calls may be reached from the network. An unmarked method
        // of the right name ends the walk; later scripts on the object are not tried.
        if (!rpcAttribute || !ScriptingMethodHasAttribute(method, rpcAttribute))
        {
            NetLogError(&view,
                        "RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need "
                        "to add the RPC attribute in front of the function declaration",
                        name, ScriptingClassGetName(ScriptingObjectGetClass(behaviour->GetInstance())));
            return false;
        }
        // Set before the attempt, so a call that was found but mismatched or threw does not also
        // produce the "does not exist" message below.
        found = true;
        // Example: the first script reads an int and then throws. Without the rewind, the second
        // would start four bytes late and decode its first parameter from the wrong place.
        stream.SetReadOffset(start);
        if (InvokeRpcMethod(*behaviour, method, stream, sender, viewID, timestamp, view))
            return true;
    }
    if (!found)
        NetLogError(&view, "RPC call failed because the function '%s' does not exist in any script attached to'%s'",
                    name, gameObject.GetName());
    return false;
}

// Tells the scripts of an instantiated hierarchy, parents before children.
void SendOnNetworkInstantiate(Transform& transform, uint64_t timestamp, int sender)
{
    // A script may destroy its object, or the hierarchy, from its message: the walk
    // keeps their memory and stops at what is gone.
    ObjectDeletionDeferral deferral;
    // The reference stays usable even if a script destroys the object, since the deferral keeps
    // its memory. It still has to be checked with IsObjectAlive before each use that follows a
    // script call.
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Leaving here also skips the children: once the object is gone, nothing below it is told.
        if (!IsObjectAlive(&gameObject))
            return;
        Component* component = gameObject.GetComponentAtIndex(i);
        auto* behaviour = component && component->GetClassID() == kClassRiziBehaviour
                              ? dynamic_cast<RiziBehaviour*>(component)
                              : nullptr;
        if (!behaviour)
            continue;
        // A script that could not be loaded is reported and passed over, and the remaining
        // components still get their message. This differs from a remote call, which stops at such
        // a script.
        if (!behaviour->GetInstance())
        {
            NetLogError(&gameObject, "Network instantiated object, %s, has a missing script component attached",
                        gameObject.GetName());
            continue;
        }
        ScriptingMethodHandle method = behaviour->GetMethod(kSlotOnNetworkInstantiate);
        if (!method)
            continue;
        // Nothing was sent for this message, so the callback has no transmitted arguments to
        // decode. A NetworkMessageInfo parameter is still filled, from the timestamp and sender
        // passed along and a default view id.
        vnet::BitStream empty;
        // The result is ignored on purpose of the walk: a script that throws or declares
        // unsuitable parameters does not keep the others from being told.
        InvokeRpcMethod(*behaviour, method, empty, sender, NetworkViewID(), timestamp, gameObject);
    }
    // The life check comes first in the condition, so a destroyed transform is not asked for its
    // children. The count is taken anew each turn because a child's script may change the
    // hierarchy. Each level of the recursion holds its own deferral.
    for (int i = 0; IsObjectAlive(&transform) && i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            SendOnNetworkInstantiate(*child, timestamp, sender);
}

void DestroyFromNetwork(GameObject& gameObject)
{
    ScriptingDestroy(gameObject.GetInstanceID(), -1.0f);
}

// The script arguments of a call, encoded as the receiving side reads them.
bool EncodeRpcArguments(ScriptingArray* args, vnet::BitStream& out, NetworkView& view)
{
    RiziManager* registry = GetRiziManagerPtr();
    // Without the registry no class could be recognised, so the call is refused before anything is
    // written.
    if (!registry)
        return false;
    const CommonScriptingClasses& common = registry->GetCommonClasses();
    const int count = ScriptingArrayGetLength(args);
    for (int i = 0; i < count; ++i)
    {
        ScriptingObject* value = ScriptingArrayGetPtrElement(args, i);
        ScriptingClass* klass = value ? ScriptingObjectGetClass(value) : nullptr;
        // A boxed value keeps its data directly behind the object header. For strings and arrays
        // this address is not used; they go through their own accessors.
        const uint8_t* payload = value ? reinterpret_cast<const uint8_t*>(value) + objrt::kObjectHeaderSize : nullptr;
        // Null carries no class, and the class is what selects the encoding. As on each failure
        // here, values already written stay in the stream, so the caller must discard it when the
        // result is false.
        if (!klass)
        {
            NetLogError(&view, "A null RPC argument cannot be sent");
            return false;
        }
        // A single bit, which means that later values need not start on a byte boundary. Reader
        // and writer must therefore follow the same sequence of calls exactly.
        if (klass == common.systemBoolean)
            out.WriteBit(*payload != 0);
        else if (klass == common.systemInt32 || klass == common.networkPlayer)
        {
            int32_t v;
            // Copied bytewise, so the read does not depend on the payload's alignment or on what
            // type the memory was declared as.
            std::memcpy(&v, payload, sizeof v);
            out.WriteI32(v);
        }
        else if (klass == common.systemSingle)
        {
            float v;
            std::memcpy(&v, payload, sizeof v);
            out.WriteFloat(v);
        }
        else if (klass == common.systemString)
            vnet::EncodeString(ScriptingStringToUTF8(reinterpret_cast<ScriptingString*>(value)), out);
        else if (klass == common.networkViewID)
        {
            NetworkViewID id;
            // The boxed struct has the engine id's size and field order, the same assumption as in
            // BitStream_CUSTOM_Serializen, so it can be copied as a whole.
            std::memcpy(&id, payload, sizeof id);
            WriteViewID(id, out);
        }
        else if (klass == common.vector3 || klass == common.quaternion)
        {
            const int floats = klass == common.vector3 ? 3 : 4;
            // Components go out one by one in memory order; the third one of a vector is taken
            // from payload offset 2 * 4 = 8.
            for (int f = 0; f < floats; ++f)
            {
                float v;
                std::memcpy(&v, payload + f * sizeof(float), sizeof v);
                out.WriteFloat(v);
            }
        }
        else if (const ScriptingType* elementType = ScriptingClassGetElementType(klass))
        {
            // An array of plain values: its count, then its elements as they lie in memory.
            ScriptingClass* element = ScriptingTypeGetClass(elementType);
            // Must name the same classes as the array test in InvokeRpcMethod, or one side would
            // send what the other rejects. Strings are not among them: their elements are
            // references, and the bytes of a reference mean nothing in another process.
            if (element != common.systemBoolean && element != common.systemByte && element != common.systemInt32 &&
                element != common.systemSingle && element != common.networkPlayer &&
                element != common.networkViewID && element != common.vector3 && element != common.quaternion)
            {
                NetLogError(&view, "Unsupported type '%s' passed as an RPC argument", ScriptingClassGetName(klass));
                return false;
            }
            auto* array = reinterpret_cast<ScriptingArray*>(value);
            const int length = ScriptingArrayGetLength(array);
            const int elementSize = ScriptingClassGetValueSize(element);
            // Multiplied in 64 bits so that the limit sees the true size. In 32 bits, 357,913,942
            // vectors of 12 bytes would wrap from 4,294,967,304 to 8 and pass the test.
            const uint64_t bytes = static_cast<uint64_t>(length) * static_cast<uint64_t>(elementSize);
            // A negative length becomes a huge unsigned product, but is also tested by itself. The
            // limit is compared in bytes, so the permitted number of elements depends on their
            // size.
            if (length < 0 || elementSize <= 0 || bytes > kMaxRpcArrayBytes)
            {
                NetLogError(&view, "An RPC argument array of %d elements is too large to be sent", length);
                return false;
            }
            // The count goes first, since the reader needs it to know how many bytes belong to the
            // array. An empty array is the count zero and nothing more.
            out.WriteU32(static_cast<uint32_t>(length));
            if (bytes > 0)
                out.WriteBytes(static_cast<const uint8_t*>(ScriptingArrayElementAddress(array, 0, elementSize)),
                               static_cast<size_t>(bytes));
        }
        else
        {
            // Reached by each class that is neither listed above nor an array, so a script's own
            // structs and objects cannot be sent.
            NetLogError(&view, "Unsupported type '%s' passed as an RPC argument", ScriptingClassGetName(klass));
            return false;
        }
    }
    return true;
}

// Null when the script object has no live view behind it, after the raise; callers must test the
// result and return.
NetworkView* ViewOf(ScriptingObject* self)
{
    return ScriptingObjectToEngineObjectOrRaise<NetworkView>(self);
}

void NetworkView_Internal_RPC(ScriptingObject* self, ScriptingString* name, int32_t mode, int32_t target,
                              ScriptingArray* args)
{
    NetworkView* view = ViewOf(self);
    NetworkManager* manager = GetNetworkManager();
    if (!view || !manager)
        return;
    // All arguments are encoded into a separate stream before the manager is involved. One that
    // cannot be sent therefore cancels the whole call, and no partial message leaves.
    vnet::BitStream arguments;
    if (!EncodeRpcArguments(args, arguments, *view))
        return;
    manager->SendScriptRpc(*view, ScriptingStringToUTF8(name), mode, target, arguments);
}

// A script NetworkViewID travels as the address of its three ints.
ScriptViewID& AsViewID(int32_t* fields)
{
    return *reinterpret_cast<ScriptViewID*>(fields);
}

// Without a view the script's struct is left as it was, unlike AllocateViewID, which writes a
// default id.
void NetworkView_CUSTOM_get_viewID(ScriptingObject* self, int32_t* out)
{
    NetworkView* view = ViewOf(self);
    if (!view)
        return;
    const NetworkViewID& id = view->GetViewID();
    AsViewID(out) = ScriptViewID{static_cast<int32_t>(id.levelPrefix), static_cast<int32_t>(id.m_ID),
                                 static_cast<int32_t>(id.m_Type)};
}

ScriptingObject* Network_CUSTOM_Instantiate(ScriptingObject* prefab, Vector3f* position, Quaternionf* rotation,
                                            int32_t group)
{
    // Taken as any engine object, since scripts may pass the prefab's game object or one of its
    // components; the kind is sorted out below.
    Object* source = ScriptingObjectToEngineObjectOrRaise(prefab, kClassObject);
    NetworkManager* manager = GetNetworkManager();
    if (!source || !manager)
        return nullptr;
    // A game object is used directly and a component stands for the object it sits on. Anything
    // else, such as an asset, gives null, and so does a component that has no game object.
    GameObject* gameObject = source->GetClassID() == kClassGameObject ? static_cast<GameObject*>(source)
                             : CastToComponent(source)               ? CastToComponent(source)->GetGameObjectPtr()
                                                                     : nullptr;
    if (!gameObject)
    {
        NetLogError(source, "Network.Instantiate takes a prefab game object or one of its components");
        return nullptr;
    }
    GameObject* clone = manager->NetworkInstantiate(*gameObject, *position, *rotation, static_cast<uint32_t>(group));
    // The script gets the clone's game object, even when it passed a component as the prefab.
    return clone ? GetScriptingWrapper(clone) : nullptr;
}

// The inverse of the conversions to ScriptViewID. The casts between signed and unsigned keep the
// bits: a field of 4294967295 is seen as -1 by the script and returns here as 4294967295.
NetworkViewID ToViewID(const ScriptViewID& id)
{
    return NetworkViewID{static_cast<uint32_t>(id.a), static_cast<uint32_t>(id.b), static_cast<uint32_t>(id.c)};
}

void Network_CUSTOM_Destroy(int32_t* id)
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->NetworkDestroy(ToViewID(AsViewID(id)));
}

// The player and the group mask are passed on as given; matching the buffered calls against them
// is the manager's work. Without a manager nothing happens.
void Network_CUSTOM_RemoveRPCs(int32_t player, int32_t* id, uint32_t groupMask)
{
    if (NetworkManager* manager = GetNetworkManager())
        manager->RemoveBufferedRpcs(player, ToViewID(AsViewID(id)), groupMask);
}
} // namespace

namespace
{
// The master server and host records. A script HostData is read and written through its
// fields by name.
template <class T>
T* HostField(ScriptingObject* object, ScriptingClass* klass, const char* name)
{
    // The field's offset is added to the start of the object, with no header size on top, unlike
    // PackerSlot. T is not checked against the field's real type, so the caller must name the
    // right one. Null means that the class has no such field.
    const ScriptingField* field = ScriptingClassGetField(klass, name);
    return field ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + ScriptingFieldGetOffset(field)) : nullptr;
}

ScriptingString* NewString(const std::string& text)
{
    // The length is passed explicitly, so a text that contains a zero character keeps its tail.
    return ScriptingStringNewWithLength(text.data(), text.size());
}

// A null string from the script is sent as an empty one. Without a master server interface the
// call does nothing.
void MasterServer_RegisterHost(ScriptingString* gameType, ScriptingString* gameName, ScriptingString* comment)
{
    if (MasterServerInterface* master = GetMasterServerInterface())
        master->RegisterHost(gameType ? ScriptingStringToUTF8(gameType) : std::string(),
                             gameName ? ScriptingStringToUTF8(gameName) : std::string(),
                             comment ? ScriptingStringToUTF8(comment) : std::string());
}

void MasterServer_UnregisterHost()
{
    if (MasterServerInterface* master = GetMasterServerInterface())
        master->UnregisterHost();
}

void MasterServer_RequestHostList(ScriptingString* gameType)
{
    if (MasterServerInterface* master = GetMasterServerInterface())
        master->QueryHostList(gameType ? ScriptingStringToUTF8(gameType) : std::string());
}

void MasterServer_ClearHostList()
{
    if (MasterServerInterface* master = GetMasterServerInterface())
        master->ClearHostList();
}

// The size of the last received list, and so the upper bound for the index of
// MasterServer_FillHost. It can change between two calls, which is why that function checks its
// index again.
int32_t MasterServer_GetHostCount()
{
    MasterServerInterface* master = GetMasterServerInterface();
    return master ? static_cast<int32_t>(master->GetHostList().size()) : 0;
}

// Fills the script's record with the host of the last answer at the index; false when
// there is none or the record lacks a field.
bool MasterServer_FillHost(int32_t index, ScriptingObject* record)
{
    MasterServerInterface* master = GetMasterServerInterface();
    // The negative test precedes the cast to an unsigned type. Valid indices run from 0 to size -
    // 1: with three hosts, 2 is filled and 3 is refused.
    if (!master || !record || index < 0 || static_cast<size_t>(index) >= master->GetHostList().size())
        return false;
    ScriptingClass* klass = ScriptingObjectGetClass(record);
    // All nine names are tested before the first write. The HostField results below can then be
    // dereferenced without a check, and a record of the wrong class is not left half filled. A
    // field added below must be added here too.
    for (const char* name : {"m_Nat", "m_GameType", "m_GameName", "m_ConnectedPlayers", "m_PlayerLimit", "m_IP",
                             "m_Port", "m_PasswordProtected", "m_Comment"})
        if (!ScriptingClassGetField(klass, name))
            return false;
    // A copy: the allocations below may run a collection whose finalisers reach scripts.
    const HostData host = master->GetHostList()[static_cast<size_t>(index)];
    *HostField<int32_t>(record, klass, "m_Nat") = host.useNat;
    // Kept in a variable because its class is needed for the address array; the string exists even
    // when the text is empty.
    ScriptingString* gameType = NewString(host.gameType);
    *HostField<ScriptingString*>(record, klass, "m_GameType") = gameType;
    // The addresses' array is one of the strings' class.
    ScriptingClass* stringClass = ScriptingObjectGetClass(reinterpret_cast<ScriptingObject*>(gameType));
    *HostField<ScriptingString*>(record, klass, "m_GameName") = NewString(host.gameName);
    *HostField<int32_t>(record, klass, "m_ConnectedPlayers") = host.connectedPlayers;
    *HostField<int32_t>(record, klass, "m_PlayerLimit") = host.playerLimit;
    // Stored in the record before it is filled, so the array is reachable through the record while
    // the strings for its elements are being allocated.
    ScriptingArray* ips = ScriptingArrayNew(stringClass, sizeof(ScriptingObject*), static_cast<int>(host.ip.size()));
    *HostField<ScriptingArray*>(record, klass, "m_IP") = ips;
    for (size_t a = 0; a < host.ip.size(); ++a)
        ScriptingArraySetPtrElement(ips, static_cast<int>(a), NewString(host.ip[a]));
    *HostField<int32_t>(record, klass, "m_Port") = host.port;
    *HostField<bool>(record, klass, "m_PasswordProtected") = host.passwordProtected;
    *HostField<ScriptingString*>(record, klass, "m_Comment") = NewString(host.comment);
    return true;
}

int32_t Network_ConnectToHostData(ScriptingObject* record)
{
    NetworkManager* manager = GetNetworkManager();
    if (!manager)
        return kNoManager;
    // Starts from the defaults of HostData. Unlike the filling above, fields that the record lacks
    // are tolerated and simply leave their default, and a null record leaves them all.
    HostData host;
    if (ScriptingClass* klass = record ? ScriptingObjectGetClass(record) : nullptr)
    {
        if (const int32_t* nat = HostField<int32_t>(record, klass, "m_Nat"))
            host.useNat = *nat;
        if (const int32_t* port = HostField<int32_t>(record, klass, "m_Port"))
            host.port = *port;
        ScriptingArray* const* ips = HostField<ScriptingArray*>(record, klass, "m_IP");
        // Zero both when the class has no address field and when the field holds null; the host
        // then has an empty address list.
        const int count = ips && *ips ? ScriptingArrayGetLength(*ips) : 0;
        // Null entries are left out and the order of the others is kept, so the engine's list can
        // be shorter than the script's array.
        for (int i = 0; i < count; ++i)
            if (auto* ip = reinterpret_cast<ScriptingString*>(ScriptingArrayGetPtrElement(*ips, i)))
                host.ip.push_back(ScriptingStringToUTF8(ip));
    }
    return manager->Connect(host, std::string());
}

int32_t Network_TestConnection(bool forceTest)
{
    NetworkManager* manager = GetNetworkManager();
    // The same number as kNoManager, so scripts see one value for a missing manager.
    return manager ? manager->TestConnection(forceTest) : -2;
}

// Ping: the script object's first field holds one reference of the engine's record,
// taken by Init and dropped by DestroyPing (its finaliser).
PingTime*& PingSlot(ScriptingObject* self)
{
    return *reinterpret_cast<PingTime**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

void Ping_Init(ScriptingObject* self, ScriptingString* address)
{
    // A null script object raises here, before its memory is touched. The result is a reference to
    // the slot, so the assignments below change the script object itself.
    PingTime*& slot = PingSlot(ScriptingNotNull(self));
    // Init may run again on the same object. The earlier record's reference is given back first,
    // or it would be lost when the slot is overwritten.
    if (slot)
        slot->Release();
    const std::string ip = address ? ScriptingStringToUTF8(address) : std::string();
    NetworkManager* manager = GetNetworkManager();
    if (manager)
    {
        // The reference returned by the manager passes straight to the slot, so there is no
        // release on this path.
        slot = manager->QueuePing(ip);
        return;
    }
    // No manager, no ping thread: a measurement that has ended without a time.
    slot = new PingTime(ip);
    // Marked as done so that a script waiting in a loop for isDone gets out of it instead of
    // waiting for an answer that no thread will deliver.
    slot->isDone = 1;
}

void Ping_DestroyPing(ScriptingObject* self)
{
    PingTime*& slot = PingSlot(ScriptingNotNull(self));
    if (slot)
        slot->Release();
    // Clearing the slot makes a second call harmless: the reference is released once, whether the
    // script destroys the ping itself, the finaliser does, or both.
    slot = nullptr;
}

// False also before Init and after DestroyPing, so a loop that waits on a destroyed ping does not
// end by itself.
bool Ping_get_isDone(ScriptingObject* self)
{
    PingTime* record = PingSlot(ScriptingNotNull(self));
    return record && record->IsDone();
}

// -1 means that there is no record. With one, its own value is returned even while the measurement
// is still running; isDone tells the two states apart.
int32_t Ping_get_time(ScriptingObject* self)
{
    PingTime* record = PingSlot(ScriptingNotNull(self));
    return record ? record->GetTime() : -1;
}

ScriptingString* Ping_get_ip(ScriptingObject* self)
{
    PingTime* record = PingSlot(ScriptingNotNull(self));
    // Makes a new script string on each call, and an empty one rather than null when there is no
    // record.
    return ScriptingStringNew(record ? record->GetIP().c_str() : "");
}
} // namespace

void RegisterNetworkBindings()
{
    // The names must match the script declarations exactly, and each function's parameters must
    // match what the script side passes. Structs go by address, for instance as int32_t* for a
    // view id.
    RegisterInternalCall("VantaEngine.Ping::Init", &Ping_Init);
    RegisterInternalCall("VantaEngine.Ping::DestroyPing", &Ping_DestroyPing);
    RegisterInternalCall("VantaEngine.Ping::get_isDone", &Ping_get_isDone);
    RegisterInternalCall("VantaEngine.Ping::get_time", &Ping_get_time);
    RegisterInternalCall("VantaEngine.Ping::get_ip", &Ping_get_ip);
    RegisterInternalCall("VantaEngine.MasterServer::RegisterHost", &MasterServer_RegisterHost);
    RegisterInternalCall("VantaEngine.MasterServer::UnregisterHost", &MasterServer_UnregisterHost);
    RegisterInternalCall("VantaEngine.MasterServer::RequestHostList", &MasterServer_RequestHostList);
    RegisterInternalCall("VantaEngine.MasterServer::Internal_GetHostCount", &MasterServer_GetHostCount);
    RegisterInternalCall("VantaEngine.MasterServer::Internal_FillHost", &MasterServer_FillHost);
    RegisterInternalCall("VantaEngine.MasterServer::ClearHostList", &MasterServer_ClearHostList);
    RegisterInternalCall("VantaEngine.Network::Internal_ConnectToHostData", &Network_ConnectToHostData);
    RegisterInternalCall("VantaEngine.Network::TestConnection", &Network_TestConnection);
    RegisterInternalCall("VantaEngine.Network::InitializeServer", &Network_InitializeServer);
    RegisterInternalCall("VantaEngine.Network::Connect", &Network_Connect);
    RegisterInternalCall("VantaEngine.Network::Disconnect", &Network_Disconnect);
    RegisterInternalCall("VantaEngine.Network::get_isServer", &Network_get_isServer);
    RegisterInternalCall("VantaEngine.Network::get_isClient", &Network_get_isClient);
    RegisterInternalCall("VantaEngine.Network::INTERNAL_CALL_AllocateViewID", &Network_CUSTOM_AllocateViewID);
    RegisterInternalCall("VantaEngine.Network::get_player", &Network_get_player);
    RegisterInternalCall("VantaEngine.BitStream::get_isReading", &BitStream_get_isReading);
    RegisterInternalCall("VantaEngine.BitStream::get_isWriting", &BitStream_get_isWriting);
    RegisterInternalCall("VantaEngine.BitStream::Serializeb", &BitStream_Serializeb);
    RegisterInternalCall("VantaEngine.BitStream::Serializei", &BitStream_Serializei);
    RegisterInternalCall("VantaEngine.BitStream::Serializef", &BitStream_Serializef);
    RegisterInternalCall("VantaEngine.BitStream::INTERNAL_CALL_Serializev", &BitStream_CUSTOM_Serializev);
    RegisterInternalCall("VantaEngine.BitStream::INTERNAL_CALL_Serializeq", &BitStream_CUSTOM_Serializeq);
    RegisterInternalCall("VantaEngine.BitStream::INTERNAL_CALL_Serializen", &BitStream_CUSTOM_Serializen);
    RegisterInternalCall("VantaEngine.NetworkView::Internal_RPC", &NetworkView_Internal_RPC);
    RegisterInternalCall("VantaEngine.NetworkView::INTERNAL_get_viewID", &NetworkView_CUSTOM_get_viewID);
    RegisterInternalCall("VantaEngine.Network::INTERNAL_CALL_Instantiate", &Network_CUSTOM_Instantiate);
    RegisterInternalCall("VantaEngine.Network::INTERNAL_CALL_Destroy", &Network_CUSTOM_Destroy);
    RegisterInternalCall("VantaEngine.Network::INTERNAL_CALL_RemoveRPCs", &Network_CUSTOM_RemoveRPCs);
    // Scripts are reached from the network code through callbacks: this one for state, and the
    // hooks below for remote calls, instantiation and destruction. Until this function has run,
    // they are not installed.
    SetScriptStateSerializer(&SerializeScriptState);
    // Filled completely before being handed over, so the network code receives the four entries
    // together.
    NetworkScriptHooks hooks;
    hooks.invokeRpcOnScripts = &InvokeRpcOnScripts;
    hooks.sendOnNetworkInstantiate = &SendOnNetworkInstantiate;
    hooks.destroyGameObject = &DestroyFromNetwork;
    // The network view's class initialisation installs the remote-call registration.
    hooks.installRpcRegistration = &SetMethodNameHook;
    SetNetworkScriptHooks(hooks);
}

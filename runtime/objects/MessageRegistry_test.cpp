/*
 * Checks message numbering, handler registration and inheritance, script delivery, conflicting
 * declarations and the packing of message arguments. The registry tests share one process-wide
 * registry: the object model is started once for the suite, and a test that needs particular
 * handlers registers them in a callback to RebuildMessageRegistry, then reads the table. The
 * recording handlers append a text to a shared call list, which is cleared before each fixture
 * test, so the order and the choice of handler can be compared. Declared messages outlast the test
 * that declares them, so checks on the declaration list or the log must allow for extra entries.
 */
#include "runtime/objects/MessageRegistry.h"

#include "runtime/objects/ObjectModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace objects_test;

namespace
{
// Class ids index classTables directly. The inheritance test relies on 64, 65 and 143 taking
// handlers from 56, and on 54 not doing so; 56 is also the parameter class of OnTriggerEnter.
constexpr int kRigidbody = 54;
constexpr int kCollider = 56;
constexpr int kMeshCollider = 64;
constexpr int kBoxCollider = 65;
constexpr int kSphereCollider = 135;
constexpr int kCharacterController = 143;

// The numbered messages in id order.
const char* const kExpectedMessageOrder[] = {
    "ForceRecreateCollider", "OnAnimatorIK", "OnAnimatorMove", "OnAnimatorMoveBuiltin", "OnApplicationFocus",
    "OnApplicationPause", "OnApplicationQuit", "OnBecameInvisible", "OnBecameVisible",
    "OnBeforeTransformParentChanged", "OnCanvasGroupChanged", "OnCanvasHierarchyChanged", "OnCollisionEnter",
    "OnCollisionEnter2D", "OnCollisionExit", "OnCollisionExit2D", "OnCollisionStay", "OnCollisionStay2D",
    "OnConnectedToServer", "OnControllerColliderHit", "OnDidAddComponent", "OnDidModifyAnimatorController",
    "OnDidModifyAvatar", "OnDidModifyMesh", "OnDidModifyMeshBounds", "OnDidModifyMeshDelete",
    "OnDidModifyMeshValidity", "OnDidModifyMotion", "OnDidVelocityChange", "OnDisconnectedFromMasterServer",
    "OnDisconnectedFromServer", "OnFailedToConnect", "OnFailedToConnectToMasterServer", "OnJointBreak",
    "OnLayersChanged", "OnLevelWasLoaded", "OnMasterServerEvent", "OnParticleCollision", "OnPlayerConnected",
    "OnPlayerDisconnected", "OnPostRender", "OnPreCull", "OnPreRender", "OnRectTransformDimensionsChange",
    "OnRectTransformRemoved", "OnServerInitialized", "OnTerrainChanged", "OnTransformChanged",
    "OnTransformChildrenChanged", "OnTransformParentChanged", "OnTriggerEnter", "OnTriggerEnter2D", "OnTriggerExit",
    "OnTriggerExit2D", "OnTriggerStay", "OnTriggerStay2D", "OnWillRenderObject", "RecreateRigidBodyDependencies2D",
    "SetLightmapIndex", "ShiftLightmapIndex"
};

std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void ColliderHandler(Object*, int messageID, MessageData&)
{
    // Recording the name rather than the id keeps the expected texts independent of the numbering.
    Calls().push_back(std::string("collider:") + GetMessageHandlerTable()->GetMessageName(messageID));
}
void MeshColliderHandler(Object*, int messageID, MessageData&)
{
    Calls().push_back(std::string("meshcollider:") + GetMessageHandlerTable()->GetMessageName(messageID));
}
// For tests that look only at registration and receive bits; it records nothing, so a dispatch to
// it would leave no trace in Calls().
void AnyHandler(Object*, int, MessageData&)
{
}
void ScriptHandler(Object*, int messageID, MessageData&)
{
    Calls().push_back(std::string("script:") + GetMessageHandlerTable()->GetMessageName(messageID));
}
// Also requires an empty argument, so the expected answers hold only if the table asks the check
// with data of type 0. The id is read at call time because it is -1 until the messages are
// numbered.
bool ScriptAnswersQuitOnly(Object*, int messageID, MessageData& data)
{
    return data.type == 0 && messageID == kOnApplicationQuit.messageID;
}

// SetUpTestSuite runs once, so handlers registered by one test are still in the table when the
// next begins. Tests that depend on handlers therefore rebuild the registry first.
class MessageRegistryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(); }
    void SetUp() override { Calls().clear(); }

    static bool Bit(int classID, const ComponentMessage& message)
    {
        // A message without a number has id -1, which becomes a huge unsigned value in
        // HasReceiveBit and yields false instead of indexing the bits.
        return GetMessageHandlerTable()->HasReceiveBit(classID, message.messageID);
    }
};
}

// Order follows strcmp: "ForceRecreateCollider" gets 0 because 'F' sorts before 'O', and
// "OnTriggerEnter" (50) comes before "OnTriggerEnter2D" (51) because a prefix sorts first.
TEST_F(MessageRegistryTest, MessagesAreNumberedInByteWiseNameOrder)
{
    const MessageHandlerTable* table = GetMessageHandlerTable();
    ASSERT_NE(table, nullptr);
    // Must stop the test on failure: the loop below indexes the 60 expected names, and
    // GetMessageName does no range check.
    ASSERT_EQ(table->messageCount, 60);
    for (int id = 0; id < 60; ++id)
    {
        EXPECT_STREQ(table->GetMessageName(id), kExpectedMessageOrder[id]) << id;
        EXPECT_EQ(table->FindMessageID(kExpectedMessageOrder[id]), id);
        // The table holds copies of the declared records, so the id has to be present in the copy
        // as well as in the declared global.
        EXPECT_EQ(table->GetMessage(id).messageID, id);
    }
    // The declared records carry their ids; a message left out of the registry keeps -1.
    EXPECT_EQ(kOnTriggerEnter.messageID, table->FindMessageID("OnTriggerEnter"));
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kShiftLightmapIndex.messageID, 59);
    EXPECT_EQ(kOnDestroyedComponent.messageID, -1);
    EXPECT_EQ(table->FindMessageID("OnDestroyedComponent"), -1);
    ASSERT_NE(GetDeclaredMessages(), nullptr);
    // 60 numbered messages plus OnDestroyedComponent make 61. It is a lower bound because test
    // code can declare more messages in the same process.
    EXPECT_GE(GetDeclaredMessages()->count, 61);
    // Ids start at 0 and are used as indexes, so the highest id needs one more slot than its
    // value: id 143 needs at least 144.
    EXPECT_EQ(table->classCount, Object::GetHighestRegisteredClassID() + 1);

    struct Case
    {
        const ComponentMessage& message;
        int parameterClass;
        uint32_t options;
        const char* scriptParameter;
    };
    // Parameter values from 100000 up are MessageParameterType values; smaller nonzero ones are
    // engine class ids. Options are bit sums: OnAnimatorIK has 5 = 1 + 4, sent to scripts but
    // skipping disabled ones.
    const Case cases[] = {
        {kOnTriggerEnter, 56, 1, nullptr},
        {kOnCollisionStay2D, 100007, 1, nullptr},
        {kOnServerInitialized, 100000, 1, "NetworkPlayer"},
        {kOnTerrainChanged, 100000, 1, "TerrainChangedFlags"},
        {kOnAnimatorIK, 100000, 5, nullptr},
        {kOnDidVelocityChange, 100005, 4, nullptr},
        {kOnTransformChanged, 100000, 0, nullptr},
        {kOnDidAddComponent, 2, 0, nullptr},
        {kOnLayersChanged, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        const ComponentMessage& numbered = table->GetMessage(c.message.messageID);
        EXPECT_STREQ(numbered.name, c.message.name);
        EXPECT_EQ(numbered.parameterClassID, c.parameterClass) << c.message.name;
        EXPECT_EQ(numbered.options, c.options) << c.message.name;
        EXPECT_STREQ(numbered.scriptParameterName ? numbered.scriptParameterName : "",
                     c.scriptParameter ? c.scriptParameter : "")
            << c.message.name;
    }
}

// OnTriggerEnter is declared with parameter class 56. A handler given 56 matches, one given 0 opts
// out of the check, and one given 54 is reported and gets no receive bit.
TEST_F(MessageRegistryTest, ParameterTypeRulesDecideTheReceiveBits)
{
    // Created before the rebuild, because the mismatch is reported while the registry is being
    // built.
    LogCapture log;
    RebuildMessageRegistry([] {
        RegisterMessageHandler(kBoxCollider, kOnTriggerEnter, &AnyHandler, 56);
        RegisterMessageHandler(kSphereCollider, kOnTriggerEnter, &AnyHandler, 0);
        RegisterMessageHandler(kRigidbody, kOnTriggerEnter, &AnyHandler, 54);
    });
    EXPECT_TRUE(Bit(kBoxCollider, kOnTriggerEnter));
    EXPECT_TRUE(Bit(kSphereCollider, kOnTriggerEnter));
    EXPECT_FALSE(Bit(kRigidbody, kOnTriggerEnter));
    EXPECT_FALSE(Bit(kBoxCollider, kOnTriggerExit));

    const std::string mismatch = "The message: OnTriggerEnter in the class with classID: 54 uses a parameter type "
                                 "that is different from the message's parameter type: 54 != 56.";
    EXPECT_EQ(log.CountMessages(mismatch), 1);
    // Find returns a pointer that the next two checks dereference, so a missing entry has to end
    // the test here.
    ASSERT_NE(log.Find(mismatch), nullptr);
    EXPECT_EQ(log.Find(mismatch)->line, 150);
    EXPECT_EQ(log.Find(mismatch)->mode, kLogError);
    EXPECT_EQ(log.CountMessages("The message: OnTriggerEnter in the class with classID: 135 uses a parameter type that is "
                        "different from the message's parameter type: 0 != 56."),
              0);
}

TEST_F(MessageRegistryTest, HandlersAreInheritedAndANearerOneWins)
{
    RebuildMessageRegistry([] {
        RegisterMessageHandler(kCollider, kOnCollisionEnter, &ColliderHandler, 100004);
        // Registered with 0, so the float parameter that OnJointBreak is declared with is not
        // compared.
        RegisterMessageHandler(kCollider, kOnJointBreak, &ColliderHandler, 0);
        RegisterMessageHandler(kMeshCollider, kOnCollisionEnter, &MeshColliderHandler, 100004);
    });
    for (int classID : {kCollider, kMeshCollider, kBoxCollider, kCharacterController})
    {
        EXPECT_TRUE(Bit(classID, kOnCollisionEnter)) << classID;
        EXPECT_TRUE(Bit(classID, kOnJointBreak)) << classID;
    }
    EXPECT_FALSE(Bit(kRigidbody, kOnCollisionEnter));
    EXPECT_FALSE(Bit(kClassComponent, kOnCollisionEnter)); // bases do not take handlers from subclasses

    const MessageHandlerTable* table = GetMessageHandlerTable();
    MessageData data;
    // Null is acceptable as receiver because the recording handlers ignore it; only the choice of
    // handler matters here.
    table->classTables[kBoxCollider].Dispatch(nullptr, kOnCollisionEnter.messageID, data);
    table->classTables[kMeshCollider].Dispatch(nullptr, kOnCollisionEnter.messageID, data);
    table->classTables[kMeshCollider].Dispatch(nullptr, kOnJointBreak.messageID, data);
    // Three dispatches give exactly three entries: class 64 runs its own handler for
    // OnCollisionEnter without also running the one from 56, yet still uses the one from 56 for
    // OnJointBreak.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"collider:OnCollisionEnter", "meshcollider:OnCollisionEnter",
                                                 "collider:OnJointBreak"}));
}

TEST_F(MessageRegistryTest, ScriptHandlerStandsForEveryMessageSentToScripts)
{
    LogCapture log;
    RebuildMessageRegistry([] {
        RegisterScriptMessageHandler(kClassRiziBehaviour, &ScriptHandler, &ScriptAnswersQuitOnly);
        // A native handler with the wrong parameter class closes the script path for that message too.
        RegisterMessageHandler(kClassRiziBehaviour, kOnTriggerStay, &AnyHandler, kRigidbody);
    });
    const MessageHandlerTable* table = GetMessageHandlerTable();
    int sentToScripts = 0;
    for (int id = 0; id < table->messageCount; ++id)
    {
        const ComponentMessage& message = table->GetMessage(id);
        // One script handler sets the bit for each message with option 1, without registering them
        // singly. OnTriggerStay is the exception, because its rejected native handler leaves the
        // class with no receive bit for it.
        bool expected = (message.options & kMessageSendsToScripts) != 0 && message.messageID != kOnTriggerStay.messageID;
        EXPECT_EQ(table->HasReceiveBit(kClassRiziBehaviour, id), expected) << message.name;
        sentToScripts += expected ? 1 : 0;
    }
    // Without a lower bound the loop would also pass if hardly any message carried the script
    // option.
    EXPECT_GT(sentToScripts, 40);
    EXPECT_FALSE(Bit(kClassRiziBehaviour, kOnTransformChanged));
    EXPECT_FALSE(Bit(kClassRiziBehaviour, kOnDidVelocityChange)); // option 4 alone does not send to scripts
    EXPECT_EQ(log.CountMessages("The message: OnTriggerStay in the class with classID: 114 uses a parameter type that is "
                        "different from the message's parameter type: 54 != 56."),
              1);

    // Whether one receiver answers is the script check's decision.
    const ClassMessageHandlers& scripts = table->classTables[kClassRiziBehaviour];
    // Handles answers for the class and does not ask the script check; HandlesFor does, so the
    // same message gives true here and false on the next line.
    EXPECT_TRUE(scripts.Handles(kOnApplicationPause));
    EXPECT_FALSE(scripts.HandlesFor(nullptr, kOnApplicationPause));
    EXPECT_TRUE(scripts.HandlesFor(nullptr, kOnApplicationQuit));
    EXPECT_TRUE(table->CanHandleObject(nullptr, kClassRiziBehaviour, kOnApplicationQuit.messageID));
    EXPECT_FALSE(table->CanHandleObject(nullptr, kClassRiziBehaviour, kOnApplicationFocus.messageID));

    MessageData data;
    scripts.Dispatch(nullptr, kOnApplicationQuit.messageID, data);
    EXPECT_EQ(Calls(), std::vector<std::string>{"script:OnApplicationQuit"});
}

// The extra records are static because the declaration list keeps pointers to them after the test
// ends. Conflicts are found when the messages are collected for numbering, not when they are
// declared, so the log capture can start after the declarations.
TEST_F(MessageRegistryTest, ConflictingDeclarationsAreLoggedAndTheFirstOneIsUsed)
{
    // Declared here (after the built-in ones, which come from static initialisation).
    static ComponentMessage s_OtherOptions("OnLayersChanged", kMessageSendsToScripts, 0);
    static ComponentMessage s_OtherParameter("OnJointBreak", kMessageSendsToScripts, kMessageParameterInt);
    // Options and parameter type agree with the built-in declaration; only the script class
    // differs ("Other" against "NetworkPlayer"), which alone counts as a conflict.
    static ComponentMessage s_OtherScriptType("OnServerInitialized", kMessageSendsToScripts, kMessageParameterInt,
                                              "Other");
    static ComponentMessage s_Unregistered("OnUnnumberedTestMessage", kMessageNotRegistered, 0);

    LogCapture log;
    // Registers a handler for a message whose id stays -1; the registration must not give it a
    // number or a table entry.
    RebuildMessageRegistry([] { RegisterMessageHandler(kBoxCollider, s_Unregistered, &AnyHandler, 0); });
    EXPECT_EQ(log.CountMessages("There are conflicting options of the message: OnLayersChanged"), 1);
    const std::string parameterText = ". The parameter of one message has to be the same across all definitions of "
                                      "that message.";
    EXPECT_EQ(log.CountMessages("There are conflicting definitions of the message: OnJointBreak" + parameterText), 1);
    EXPECT_EQ(log.CountMessages("There are conflicting definitions of the message: OnServerInitialized" + parameterText), 1);
    for (const LoggedMessage& m : log.All())
        EXPECT_EQ(m.mode, kLogError);

    const MessageHandlerTable* table = GetMessageHandlerTable();
    // Still 60: the three repeated names share the existing numbers, and the unregistered message
    // is left out.
    EXPECT_EQ(table->messageCount, 60);
    // A repeated declaration receives the id of its name, so either record can be used for
    // sending.
    EXPECT_EQ(s_OtherOptions.messageID, kOnLayersChanged.messageID);
    // The first declaration has options 0; the later one asked for 1 and is ignored.
    EXPECT_EQ(table->GetMessage(kOnLayersChanged.messageID).options, 0u);
    EXPECT_EQ(table->GetMessage(kOnJointBreak.messageID).parameterClassID, kMessageParameterFloat);
    EXPECT_EQ(s_Unregistered.messageID, -1);
    EXPECT_EQ(table->FindMessageID("OnUnnumberedTestMessage"), -1);
}

TEST(MessageDataTest, ValuesRoundTrip)
{
    EXPECT_EQ(MessageData::Int(-7).GetInt(), -7);
    EXPECT_EQ(MessageData::Int(-7).type, kMessageParameterInt);
    EXPECT_TRUE(MessageData::Bool(true).GetBool());
    EXPECT_FALSE(MessageData::Bool(false).GetBool());
    // The float travels as its 32-bit pattern, not as a converted number: -1.5f is stored as
    // 0xBFC00000 and copied back bit for bit, so exact comparison is right.
    EXPECT_EQ(MessageData::Float(-1.5f).GetFloat(), -1.5f);
    int value = 3;
    // GetPointer does not compare the type tag with T, so an int pointer under the Vector3 tag
    // comes back unchanged. Matching the two is up to the caller.
    EXPECT_EQ(MessageData::Pointer(kMessageParameterVector3, &value).GetPointer<int>(), &value);
    MessageData none;
    EXPECT_EQ(none.type, 0);
    EXPECT_EQ(none.data, 0);
    EXPECT_EQ(none.extra, nullptr);
}

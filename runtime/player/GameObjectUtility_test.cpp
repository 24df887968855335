/*
 * Exercises the rules for adding, removing, destroying, cloning and querying components of game
 * objects, and checks the exact refusal texts as well as the resulting component lists. A shared
 * fixture registers the class table once, captures log output and remembers created objects by id
 * so that teardown can destroy whatever a case left alive. Small probe types and callbacks record
 * what they see during post-load, deletion and message delivery into lists that the assertions
 * read afterwards. Several of these lists and the script hooks are global or static, so a case
 * clears or resets them before the step it measures.
 */
#include "runtime/player/GameObjectUtility.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/ComponentRequirements.h"
#include "runtime/player/ObjectCloning.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace objects_test;

namespace
{
// These ids have to agree with the registered class table: the expected messages below contain the
// names the table gives them, for instance 'Rigidbody' for kRigidbody.
constexpr int kCamera = 20;
constexpr int kMaterial = 21;
constexpr int kMeshFilter = 33;
constexpr int kRigidbody = 54;
constexpr int kCollider = 56;
constexpr int kHingeJoint = 59;
constexpr int kFixedJoint = 138;
constexpr int kBoxCollider = 65;
constexpr int kRigidbody2D = 50;
constexpr int kLight = 108;
constexpr int kAudioLowPassFilter = 169;
constexpr int kCanvas = 223;
constexpr int kLinkComponentID = 16; // not used by the engine's class table

// A component with a reference field and a value, for copying tests.
class LinkComponent : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = kLinkComponentID;
    LinkComponent(MemoryLabel label, int mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Notes the owner's name and world x position as they stand at this moment, for example
    // "Unit(Clone)@5.000000". This lets a case prove that naming and placing happened before the
    // callback, which the final state of the object could not show. Without an owner the entry is
    // "@-", and an owner without a transform gives its name followed by "@-".
    void PostLoad(int mode) override
    {
        // The base class runs first, so the owner and its transform are read after the component's
        // own post-load work is done.
        Component::PostLoad(mode);
        GameObject* owner = GetGameObjectPtr();
        std::string name = owner ? owner->GetName() : "";
        Transform* transform = owner ? owner->GetTransformComponent() : nullptr;
        seenAtPostLoad.push_back(name + "@" + (transform ? std::to_string(transform->GetPosition().x) : "-"));
    }

    DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> target;
    int32_t value = 0;
    // Left out of Transfer, so it is not part of the copied state and a clone's list holds what
    // the clone itself saw.
    std::vector<std::string> seenAtPostLoad;
};

// The base state goes first and the two own fields follow in a fixed order. The PPtr passes
// through the same function as the plain value, which is what gives cloning the chance to redirect
// it.
template <class TransferFunction>
void LinkComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(target, "m_Target");
    transfer.Transfer(value, "m_Value");
}
IMPLEMENT_OBJECT_SERIALIZE(LinkComponent)

void RegisterTestClasses()
{
    // The initialiser of a function-local static runs once per process. Each test suite built on
    // the fixture calls this function again through SetUpTestSuite, and the guard keeps the object
    // model from being started and LinkComponent from being registered a second time. The order
    // inside matters too: the built-in classes come first, then the extra record, and the registry
    // is built when both are present.
    static const bool s_Done = [] {
        StartObjectModel(&RegisterBuiltinClasses);
        RegisterClassRecordOf<LinkComponent>("LinkComponent", false);
        Object::BuildClassRegistry();
        return true;
    }();
    (void)s_Done;
}

// Lists the class ids in attachment order with repeats kept, so comparing two results checks order
// and count as well as membership.
std::vector<int> ClassesOf(GameObject& gameObject)
{
    std::vector<int> out;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        out.push_back(gameObject.GetComponentClassIDAtIndex(i));
    return out;
}

// Shared base of all suites here; the aliases further down give it other suite names without
// changing its behaviour. Objects are remembered by instance id and not by pointer, because many
// cases destroy them and a stored pointer would then dangle.
class GameObjectRulesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTestClasses(); }
    // The event list outlives a single test, so entries from an earlier one are dropped before the
    // body runs.
    void SetUp() override { ComponentEvents().clear(); }
    void TearDown() override
    {
        // Each id is looked up again right before use, since destroying a parent also takes its
        // children and a later id in the list may already be gone. The flag skips the dependency
        // check, so a component that others depend on does not block the cleanup.
        for (InstanceID id : m_Created)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectImmediate(object, true);
    }

    // Creates an active game object and enters it for teardown. Cases that obtain objects in
    // another way, such as clones, have to push the id themselves.
    GameObject* Make(const char* name)
    {
        GameObject* gameObject = CreateNewGameObject(name);
        m_Created.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    player_test::PlayerFixture m_Player;
    LogCapture m_Log;
    std::vector<InstanceID> m_Created;
};

TEST_F(GameObjectRulesTest, NewGameObjectIsActiveAndHoldsOnlyATransform)
{
    // Calls the factory directly to pass a null name, which must yield the default name checked
    // below.
    GameObject* gameObject = CreateNewGameObject(nullptr);
    m_Created.push_back(gameObject->GetInstanceID());
    EXPECT_STREQ(gameObject->GetName(), "New Game Object");
    EXPECT_TRUE(gameObject->IsActiveInHierarchy());
    EXPECT_EQ(ClassesOf(*gameObject), std::vector<int>{kClassTransform});
}

TEST_F(GameObjectRulesTest, RuleTableExpandsOverDerivedClasses)
{
    // Joint's requirement reaches HingeJoint; RectTransform satisfies Transform requirements by derivation.
    EXPECT_EQ(LookupRequiredComponentClasses(kHingeJoint), std::vector<int>{kRigidbody});
    // The box collider gets this requirement through the expanded table, and a fresh game object
    // already meets it with its Transform.
    EXPECT_EQ(LookupRequiredComponentClasses(kBoxCollider), std::vector<int>{kClassTransform});
    // The script base class has no built-in requirements; those of a script come from the hooks
    // further down.
    EXPECT_TRUE(LookupRequiredComponentClasses(kClassRiziBehaviour).empty());
    EXPECT_TRUE(ComponentClassAllowsMultiple(kBoxCollider));
    EXPECT_FALSE(ComponentClassAllowsMultiple(kCollider)); // derived classes are not included upwards
    EXPECT_FALSE(ComponentClassAllowsMultiple(kRigidbody));
    // The list for one class is sorted by id and holds expanded entries, so Rigidbody2D must show
    // up here although the conflict may be met from either side. The refusal case below starts
    // from the box collider and adds the 2D body.
    const std::vector<int>& conflicts = LookupConflictingComponentClasses(kBoxCollider);
    EXPECT_TRUE(std::is_sorted(conflicts.begin(), conflicts.end()));
    EXPECT_NE(std::find(conflicts.begin(), conflicts.end(), kRigidbody2D), conflicts.end());
}

// Adding one component may add others before it. For the joint the list grows from {Transform} to
// {Transform, Rigidbody, HingeJoint}: the requirement is produced first, so it is already attached
// when the dependent component arrives.
TEST_F(GameObjectRulesTest, RequiredComponentsAreAddedFirst)
{
    struct Case
    {
        const char* what;
        int add;
        std::vector<int> expected; // component list afterwards
    };
    const Case cases[] = {
        {"a joint brings the rigidbody its base requires", kHingeJoint, {kClassTransform, kRigidbody, kHingeJoint}},
        {"a canvas brings a RectTransform that replaces the Transform", kCanvas, {kClassRectTransform, kCanvas}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* gameObject = Make("Holder");
        std::string error;
        Component* added = AddComponentWithRequirements(*gameObject, c.add, nullptr, &error);
        ASSERT_NE(added, nullptr) << error;
        EXPECT_EQ(added->GetStoredClassID(), c.add);
        EXPECT_EQ(added->GetGameObjectPtr(), gameObject);
        EXPECT_EQ(ClassesOf(*gameObject), c.expected);
        // A successful add leaves the error text empty, so a caller may pass the string without
        // testing it against the return value.
        EXPECT_EQ(error, "");
    }
}

// A refusal must return null, give the exact text and leave the component list as it was. That
// last part matters because requirements are added before the component itself, so a late refusal
// could otherwise leave half of the work behind.
TEST_F(GameObjectRulesTest, RefusalsNameTheRuleAndChangeNothing)
{
    struct Case
    {
        const char* what;
        std::vector<int> present; // added first (after the Transform)
        int add;
        std::string message;
    };
    // The rows also pin the order of the checks. With a BoxCollider present, adding the abstract
    // Collider reports the duplicate and not the abstractness, because the derived component
    // already counts as "such a component". The audio filter shows that a requirement with several
    // possible classes is not resolved by picking one; the caller is told the candidates.
    const Case cases[] = {
        {"second unique component", {kRigidbody}, kRigidbody,
         "Can't add component 'Rigidbody' to Holder because such a component is already added to the game object!"},
        {"existing conflict", {kBoxCollider}, kRigidbody2D,
         "Can't add component 'Rigidbody2D' to Holder because it conflicts with the existing 'BoxCollider' derived "
         "component!"},
        {"abstract class", {}, kCollider,
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {"duplicate is checked before abstractness", {kBoxCollider}, kCollider,
         "Can't add component 'Collider' to Holder because such a component is already added to the game object!"},
        {"abstract requirement", {}, kAudioLowPassFilter,
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game "
         "object 'Holder' first."},
        {"not a component", {}, kMaterial, "Can't add component because 'Material' is not derived from Component."},
        {"a second Transform", {}, kClassTransform,
         "Can't add component 'Transform' to Holder because such a component is already added to the game object!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* gameObject = Make("Holder");
        // The setup must succeed, otherwise a refusal further down could come from a wrong
        // starting state and still look right.
        for (int present : c.present)
            ASSERT_NE(AddComponentWithRequirements(*gameObject, present, nullptr, nullptr), nullptr);
        // Taken after the setup, so the comparison covers just the refused call. In the conflict
        // row this is {Transform, BoxCollider} both before and after.
        std::vector<int> before = ClassesOf(*gameObject);
        std::string error;
        EXPECT_EQ(AddComponentWithRequirements(*gameObject, c.add, nullptr, &error), nullptr);
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(ClassesOf(*gameObject), before);
        // Without an error text the refusal is silent.
        EXPECT_EQ(AddComponentWithRequirements(*gameObject, c.add, nullptr, nullptr), nullptr);
    }
}

TEST_F(GameObjectRulesTest, AllowMultipleClassesMayRepeat)
{
    GameObject* gameObject = Make("Holder");
    ASSERT_NE(AddComponentWithRequirements(*gameObject, kBoxCollider, nullptr, nullptr), nullptr);
    ASSERT_NE(AddComponentWithRequirements(*gameObject, kBoxCollider, nullptr, nullptr), nullptr);
    // The second collider is appended and does not replace the first; compare the second
    // Rigidbody, which is refused.
    EXPECT_EQ(ClassesOf(*gameObject), (std::vector<int>{kClassTransform, kBoxCollider, kBoxCollider}));
}

TEST_F(GameObjectRulesTest, AddByName)
{
    GameObject* gameObject = Make("Holder");
    std::string error;
    // The lookup accepts a name with a namespace prefix here and bare class names in the calls
    // below.
    Component* light = AddComponentByName(*gameObject, "VantaEngine.Light", &error);
    ASSERT_NE(light, nullptr) << error;
    EXPECT_EQ(light->GetStoredClassID(), kLight);
    EXPECT_EQ(AddComponentByName(*gameObject, "NoSuchThing", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'NoSuchThing' doesn't exist!");
    // A known class that is no component gets its own text, different from the one for an unknown
    // name. The same string is passed again, so the new message has to replace the previous one.
    EXPECT_EQ(AddComponentByName(*gameObject, "Material", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");

    // The list form logs each refusal as an error and goes on.
    AddComponentsByName(*gameObject, {"NoSuchThing", "MeshFilter"});
    EXPECT_EQ(m_Log.CountMessages("Can't add component because class 'NoSuchThing' doesn't exist!"), 1);
    // The valid name stands after the refused one in the list, so finding its component proves the
    // loop did not stop at the error.
    EXPECT_NE(gameObject->FindComponentOfExactClass(kMeshFilter), nullptr);
}

// CanRemoveComponent answers 1 or 0 and explains a 0 in the error text. It only answers the
// question: the rigidbody is asked about twice and is still attached both times.
TEST_F(GameObjectRulesTest, CanRemoveComponentHonoursDependents)
{
    GameObject* gameObject = Make("Holder");
    Component* joint = AddComponentWithRequirements(*gameObject, kHingeJoint, nullptr, nullptr);
    ASSERT_NE(joint, nullptr);
    auto* rigidbody = gameObject->FindComponentOfExactClass(kRigidbody);
    std::string error;
    EXPECT_EQ(CanRemoveComponent(*rigidbody, &error), 0);
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint depends on it");

    // The new joint finds the rigidbody already there, so none is added. Two components now depend
    // on the same one, and the message names both in component order.
    ASSERT_NE(AddComponentWithRequirements(*gameObject, kFixedJoint, nullptr, nullptr), nullptr);
    EXPECT_EQ(CanRemoveComponent(*rigidbody, &error), 0);
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint, FixedJoint depends on it");

    // A leftover text shows that a positive answer also clears the string and does not merely
    // leave it alone.
    error = "stale";
    EXPECT_EQ(CanRemoveComponent(*joint, &error), 1);
    EXPECT_EQ(error, "");

    // The Transform is refused by a rule of its own, with a text that points to destroying the
    // game object.
    EXPECT_EQ(CanRemoveComponent(*gameObject->GetTransformComponent(), &error), 0);
    EXPECT_EQ(error, "Can't destroy Transform component of 'Holder'. If you want to destroy the game object, please "
                     "call 'Destroy' on the game object instead. Destroying the transform component is not allowed.");
}

TEST_F(GameObjectRulesTest, ToStringAndDisplayName)
{
    GameObject* gameObject = Make("Hero");
    // Null has a defined text. A component is shown under the name of its game object followed by
    // its own class, while the display name is the class alone.
    EXPECT_EQ(ObjectToString(nullptr), "null");
    EXPECT_EQ(ObjectToString(gameObject), "Hero (VantaEngine.GameObject)");
    EXPECT_EQ(ObjectToString(gameObject->GetTransformComponent()), "Hero (VantaEngine.Transform)");
    EXPECT_EQ(GetComponentDisplayName(*gameObject->GetTransformComponent()), "Transform");
}

// ---------------------------------------------------------------------------
// Destruction

std::vector<InstanceID>& DeletionOrder()
{
    // Function-local storage that lives as long as the process. A case clears it right before the
    // destruction it measures, because callbacks from earlier destructions may have written to it.
    static std::vector<InstanceID> s_Order;
    return s_Order;
}

// Object callback that notes each destroyed sender. The id is copied while the sender can still be
// read; storing the pointer would leave nothing usable for the later comparison.
void RecordDeletion(void*, Object* sender, int eventCode)
{
    if (eventCode == kObjectEventDestroyed)
        DeletionOrder().push_back(sender->GetInstanceID());
}

using DestructionTest = GameObjectRulesTest;

// DestroyObjectImmediate has no result to test, so a refusal shows in two ways: one logged error
// with the exact text, and a component list that has not changed.
TEST_F(DestructionTest, ComponentRefusals)
{
    GameObject* gameObject = Make("Holder");
    ASSERT_NE(AddComponentWithRequirements(*gameObject, kHingeJoint, nullptr, nullptr), nullptr);
    Component* rigidbody = gameObject->FindComponentOfExactClass(kRigidbody);

    DestroyObjectImmediate(gameObject->GetTransformComponent());
    EXPECT_EQ(m_Log.CountMessages("Can't destroy Transform component of 'Holder'. If you want to destroy the game object, "
                          "please call 'Destroy' on the game object instead. Destroying the transform component is "
                          "not allowed."),
              1);
    // The joint added above brought this rigidbody with it and still needs it, so the same rule as
    // in CanRemoveComponent blocks the destruction.
    DestroyObjectImmediate(rigidbody);
    EXPECT_EQ(m_Log.CountMessages("Can't remove Rigidbody because HingeJoint depends on it"), 1);
    EXPECT_EQ(ClassesOf(*gameObject), (std::vector<int>{kClassTransform, kRigidbody, kHingeJoint}));

    // The ban is raised around a single call and dropped at once, so that the later destruction in
    // this case and the teardown run under normal conditions.
    SetImmediateDestroyForbidden(1);
    DestroyObjectImmediate(gameObject);
    SetImmediateDestroyForbidden(0);
    EXPECT_EQ(m_Log.CountMessages("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead."),
              1);
    // The lookup must still return the same object, which shows that the refused call changed
    // nothing.
    EXPECT_EQ(Object::FindByInstanceID(gameObject->GetInstanceID()), gameObject);

    // Skipping the dependency check destroys it (a broken joint).
    InstanceID id = rigidbody->GetInstanceID();
    // The id was read beforehand because the pointer is no longer valid after this call. What
    // remains is {Transform, HingeJoint}: the joint stays although its requirement is gone.
    DestroyObjectImmediate(rigidbody, true);
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    EXPECT_EQ(ClassesOf(*gameObject), (std::vector<int>{kClassTransform, kHingeJoint}));
}

// Two separate rules protect the RectTransform. The canvas blocks the first call; the second call
// skips the dependency check and then meets the rule that a transform never goes without its game
// object, so the flag does not override that one.
TEST_F(DestructionTest, RectTransformIsNeverDestroyedAlone)
{
    GameObject* gameObject = Make("Panel");
    ASSERT_NE(AddComponentWithRequirements(*gameObject, kCanvas, nullptr, nullptr), nullptr);
    Component* rect = gameObject->GetTransformComponent();
    // A dependent blocks it first.
    DestroyObjectImmediate(rect);
    EXPECT_EQ(m_Log.CountMessages("Can't remove RectTransform because Canvas depends on it"), 1);
    DestroyObjectImmediate(rect, true);
    EXPECT_EQ(m_Log.CountMessages("Can't destroy RectTransform component of 'Panel'. If you want to destroy the game object, "
                          "please call 'Destroy' on the game object instead. Destroying the RectTransform component "
                          "is not allowed."),
              1);
    EXPECT_EQ(gameObject->GetTransformComponent(), rect);
}

// Destruction works in two passes with opposite orders. The announcement goes from the root down,
// while the deletion goes from the deepest object up, so a child is gone before its parent.
TEST_F(DestructionTest, HierarchyIsAnnouncedTopDownAndDeletedBottomUp)
{
    // Builds Parent > Root > Child > Grandchild, with recorders on Root and Grandchild. Root hangs
    // under Parent so that the case can also check that a surviving parent loses its entry.
    GameObject* root = NewGameObjectWithTransform("Root");
    GameObject* child = NewGameObjectWithTransform("Child", root);
    GameObject* grandchild = NewGameObjectWithTransform("Grandchild", child);
    GameObject* parent = NewGameObjectWithTransform("Parent");
    root->GetTransformComponent()->SetParent(parent->GetTransformComponent());
    // Parent alone needs teardown: the destruction under test removes the rest, and if it failed
    // they would still hang below Parent.
    m_Created.push_back(parent->GetInstanceID());
    RecordingComponent* rootRecorder = RecordingComponent::Create(kMeshFilter, "root");
    RecordingComponent* leafRecorder = RecordingComponent::Create(kMeshFilter, "leaf");
    root->AddComponentInternal(rootRecorder);
    grandchild->AddComponentInternal(leafRecorder);
    // Activation waits until the tree and its recorders are complete. Its events are of no
    // interest and are cleared before the destruction.
    parent->Activate();

    // Filled per game object with the components first and the object after them. That gives 0 and
    // 1 for the root's transform and recorder, 2 for the root, 3 and 4 for the child's transform
    // and the child, and 5, 6 and 7 for the grandchild's transform, recorder and object.
    std::vector<InstanceID> ids;
    for (GameObject* g : {root, child, grandchild})
    {
        for (int i = 0; i < g->GetComponentCount(); ++i)
        {
            ids.push_back(g->GetComponentAtIndex(i)->GetInstanceID());
            g->GetComponentAtIndex(i)->AddEventCallback(&RecordDeletion, nullptr);
        }
        ids.push_back(g->GetInstanceID());
        g->AddEventCallback(&RecordDeletion, nullptr);
    }
    ComponentEvents().clear();
    DeletionOrder().clear();

    DestroyObjectImmediate(root);

    std::vector<std::string> willDestroy;
    // Recorders also report other events during the destruction, such as deactivation of an active
    // object, so the list is filtered before its order is compared.
    for (const ComponentEvent& e : ComponentEvents())
        if (e.what == "WillDestroy")
            willDestroy.push_back(e.owner);
    EXPECT_EQ(willDestroy, (std::vector<std::string>{"root", "leaf"}));
    // Eight senders: three of the root, two of the child and three of the grandchild. A ninth
    // entry would mean a double deletion, and a wrong size must stop the case before the order is
    // compared.
    ASSERT_EQ(DeletionOrder().size(), 8u);
    // Grandchild's transform and recorder, the grandchild, then the child's, ... the root last.
    std::vector<InstanceID> expected = {ids[5], ids[6], ids[7], ids[3], ids[4], ids[0], ids[1], ids[2]};
    EXPECT_EQ(DeletionOrder(), expected);
    for (InstanceID id : ids)
        EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    // Root was detached from its surviving parent, which would otherwise keep a reference to a
    // destroyed transform.
    EXPECT_EQ(parent->GetTransformComponent()->GetChildrenCount(), 0);
    EXPECT_EQ(m_Log.All().size(), 0u);
}

TEST_F(DestructionTest, ComponentOfInactiveGameObjectSkipsDeactivation)
{
    // This factory leaves the object inactive until Activate is called, unlike the one behind
    // Make. That is the state this case needs.
    GameObject* gameObject = NewGameObjectWithTransform("Idle");
    m_Created.push_back(gameObject->GetInstanceID());
    RecordingComponent* recorder = RecordingComponent::Create(kMeshFilter, "idle");
    gameObject->AddComponentInternal(recorder);
    ComponentEvents().clear();
    DestroyObjectImmediate(recorder);
    // Exactly one event: an object that was not active has nothing to deactivate, so the
    // announcement of the destruction stands alone.
    ASSERT_EQ(ComponentEvents().size(), 1u);
    EXPECT_EQ(ComponentEvents()[0].what, "WillDestroy");
    EXPECT_EQ(ClassesOf(*gameObject), std::vector<int>{kClassTransform});
}

TEST_F(DestructionTest, ByInstanceIDSkipsAbsentIds)
{
    GameObject* a = NewGameObject("A");
    GameObject* b = NewGameObject("B");
    // The middle entry belongs to no object. It sits between two valid ones, so stopping at it
    // would leave the second object alive and fail the last check.
    InstanceID ids[] = {a->GetInstanceID(), 123456, b->GetInstanceID()};
    DestroyObjectsByInstanceID(ids, 3);
    EXPECT_EQ(Object::FindByInstanceID(ids[0]), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(ids[2]), nullptr);
}

// ---------------------------------------------------------------------------
// Cloning

using CloneTest = GameObjectRulesTest;

// A clone redirects references that point inside the copied tree to the copies and keeps
// references that point out of it. The two links cover one case each: the root's link aims at the
// child's transform, the child's link at an unrelated game object.
TEST_F(CloneTest, HierarchyIsCopiedWithInternalReferencesRedirected)
{
    GameObject* outside = Make("Outside");
    GameObject* root = Make("Root");
    GameObject* child = Make("Child");
    ASSERT_TRUE(child->GetTransformComponent()->SetParent(root->GetTransformComponent()));
    child->GetTransformComponent()->SetLocalPosition(Vector3f(1, 2, 3));
    auto* rootLink = static_cast<LinkComponent*>(AddComponentWithRequirements(*root, kLinkComponentID, nullptr, nullptr));
    auto* childLink =
        static_cast<LinkComponent*>(AddComponentWithRequirements(*child, kLinkComponentID, nullptr, nullptr));
    ASSERT_TRUE(rootLink && childLink);
    rootLink->target = PPtr<Object>(child->GetTransformComponent()); // inside the hierarchy
    rootLink->value = 7;
    childLink->target = PPtr<Object>(outside); // outside it
    // Set so that the check for zero flags on the clone means something: the flags of the source
    // must not be carried over.
    root->SetHideFlags(kHideInHierarchy);

    auto* clone = static_cast<GameObject*>(CloneObject(*root));
    ASSERT_NE(clone, nullptr);
    // One entry is enough for the copied tree, since destroying the clone's root takes its child
    // with it.
    m_Created.push_back(clone->GetInstanceID());
    // Only the cloned root gets the suffix. The copied child below keeps the plain name "Child".
    EXPECT_STREQ(clone->GetName(), "Root(Clone)");
    EXPECT_NE(clone, root);
    EXPECT_EQ(clone->GetHideFlags(), 0);
    EXPECT_EQ(clone->GetTransformComponent()->GetParent(), nullptr);
    ASSERT_EQ(clone->GetTransformComponent()->GetChildrenCount(), 1);
    Transform* childCloneTransform = clone->GetTransformComponent()->GetChild(0);
    GameObject* childClone = childCloneTransform->GetGameObjectPtr();
    ASSERT_NE(childClone, child);
    EXPECT_STREQ(childClone->GetName(), "Child");
    EXPECT_EQ(childCloneTransform->GetLocalPosition(), Vector3f(1, 2, 3));

    auto* rootLinkClone = static_cast<LinkComponent*>(clone->FindComponentOfExactClass(kLinkComponentID));
    auto* childLinkClone = static_cast<LinkComponent*>(childClone->FindComponentOfExactClass(kLinkComponentID));
    ASSERT_TRUE(rootLinkClone && childLinkClone);
    EXPECT_EQ(rootLinkClone->value, 7);
    // Compared by instance id against the copied child's transform. A plain field copy would still
    // hold the id of the source child and fail here.
    EXPECT_EQ(rootLinkClone->target.GetInstanceID(), childCloneTransform->GetInstanceID());
    EXPECT_EQ(childLinkClone->target.GetInstanceID(), outside->GetInstanceID());
    // The source is untouched.
    EXPECT_EQ(rootLink->target.GetInstanceID(), child->GetTransformComponent()->GetInstanceID());
    // Named before its post-load ran.
    ASSERT_FALSE(rootLinkClone->seenAtPostLoad.empty());
    // "Root(Clone)" has 11 characters, 4 for the name and 7 for the suffix, so the substring cuts
    // off the "@" and the position that PostLoad appended.
    EXPECT_EQ(rootLinkClone->seenAtPostLoad.back().substr(0, 11), "Root(Clone)");

    // The suffix is appended without looking for an existing one, so a clone of a clone carries it
    // twice.
    auto* again = static_cast<GameObject*>(CloneObject(*clone));
    m_Created.push_back(again->GetInstanceID());
    EXPECT_STREQ(again->GetName(), "Root(Clone)(Clone)");
}

TEST_F(CloneTest, StatesOfEverySizeGoThroughTheSharedBlockWriter)
{
    // Objects are copied in source-id order through one block writer: long states span
    // several 256-byte blocks, and a short state after them reads only its own bytes.
    struct Case
    {
        size_t nameLength;
        int32_t value;
    };
    // The lengths lie around the block size: 250 stays just below 256, a name of 256 bytes fills a
    // whole block by itself, and 700 needs at least three. Short names stand at both ends of the
    // table, so a short state follows long ones whichever way the ids run.
    const Case cases[] = {{1, 1}, {250, 2}, {256, 3}, {700, 4}, {3, 5}};
    GameObject* root = Make("Root");
    std::vector<std::string> names;
    for (const Case& c : cases)
    {
        // Each name repeats a letter of its own, from 'b' for value 1 to 'f' for value 5. Bytes
        // that leaked in from another object's state would therefore show up in the comparison.
        std::string name(c.nameLength, static_cast<char>('a' + c.value));
        names.push_back(name);
        GameObject* child = Make(name.c_str());
        ASSERT_TRUE(child->GetTransformComponent()->SetParent(root->GetTransformComponent()));
        auto* link = static_cast<LinkComponent*>(AddComponentWithRequirements(*child, kLinkComponentID, nullptr, nullptr));
        link->value = c.value;
    }
    auto* clone = static_cast<GameObject*>(CloneObject(*root));
    ASSERT_NE(clone, nullptr);
    m_Created.push_back(clone->GetInstanceID());
    Transform* cloneTransform = clone->GetTransformComponent();
    ASSERT_EQ(cloneTransform->GetChildrenCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        GameObject* childClone = cloneTransform->GetChild(i)->GetGameObjectPtr();
        // Children must come back in their original order, which is why the index alone is enough
        // to pair a copy with its row.
        EXPECT_EQ(std::string(childClone->GetName()), names[i]) << i;
        auto* link = static_cast<LinkComponent*>(childClone->FindComponentOfExactClass(kLinkComponentID));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->value, cases[i].value);
    }
    // Reading a state past its end or leaving part of it unread might be reported rather than show
    // in a value, so the log has to stay empty as well.
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(CloneTest, ChildAndComponentClones)
{
    GameObject* root = Make("Root");
    GameObject* child = Make("Child");
    ASSERT_TRUE(child->GetTransformComponent()->SetParent(root->GetTransformComponent()));
    auto* link = static_cast<LinkComponent*>(AddComponentWithRequirements(*child, kLinkComponentID, nullptr, nullptr));

    auto* childClone = static_cast<GameObject*>(CloneObject(*child));
    m_Created.push_back(childClone->GetInstanceID());
    // The clone of a child becomes a root of its own. The source's parent still counts one child,
    // so the copy was not attached beside the original.
    EXPECT_EQ(childClone->GetTransformComponent()->GetParent(), nullptr);
    EXPECT_EQ(root->GetTransformComponent()->GetChildrenCount(), 1);

    // A component cannot stand alone, so cloning one copies its whole game object. The call
    // returns the matching component of the copy, not the game object.
    Object* linkClone = CloneObject(*link);
    ASSERT_NE(linkClone, nullptr);
    EXPECT_EQ(linkClone->GetStoredClassID(), kLinkComponentID);
    GameObject* owner = static_cast<Component*>(linkClone)->GetGameObjectPtr();
    ASSERT_NE(owner, nullptr);
    // The owner has to be entered for teardown, because the result of the call is just one of its
    // components.
    m_Created.push_back(owner->GetInstanceID());
    EXPECT_STREQ(owner->GetName(), "Child(Clone)");
}

// InstantiateObject names and places the copy before post-load runs. Scripts and components that
// read their position in that callback rely on this order, so a final position that is right is
// not sufficient.
TEST_F(CloneTest, InstantiatePlacesTheCloneBeforeItsFirstCallback)
{
    GameObject* source = Make("Unit");
    ASSERT_NE(AddComponentWithRequirements(*source, kLinkComponentID, nullptr, nullptr), nullptr);
    // The squares of the two nonzero parts add up to one, so this is a unit rotation.
    Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    auto* clone = static_cast<GameObject*>(InstantiateObject(*source, Vector3f(5, 6, 7), rotation));
    ASSERT_NE(clone, nullptr);
    m_Created.push_back(clone->GetInstanceID());
    EXPECT_EQ(clone->GetTransformComponent()->GetPosition(), Vector3f(5, 6, 7));
    auto* link = static_cast<LinkComponent*>(clone->FindComponentOfExactClass(kLinkComponentID));
    ASSERT_FALSE(link->seenAtPostLoad.empty());
    // The first entry is compared, because a later post-load could see the right position even if
    // the first did not. The expected text goes through std::to_string just as in PostLoad, giving
    // "Unit(Clone)@5.000000" on both sides.
    EXPECT_EQ(link->seenAtPostLoad.front(), "Unit(Clone)@" + std::to_string(5.0f));
}

// ---------------------------------------------------------------------------
// Queries and broadcasts

std::vector<InstanceID>& PauseDeliveries()
{
    // Shared by both message handlers below; a case clears it right before it sends.
    static std::vector<InstanceID> s_Deliveries;
    return s_Deliveries;
}
// Object to deactivate at the next delivery, or null for none. The handler resets it, so it acts
// once.
GameObject* g_DeactivateOnDelivery = nullptr;

// Message handler that notes the owner's id for each delivery. The first delivery may also
// deactivate another object, which changes the set of active objects while the broadcast is under
// way.
void OnPause(Object* receiver, int, MessageData&)
{
    PauseDeliveries().push_back(static_cast<Component*>(receiver)->GetGameObjectPtr()->GetInstanceID());
    if (g_DeactivateOnDelivery)
    {
        // Only the receiver that comes first reaches this branch, as the pointer is cleared
        // afterwards.
        g_DeactivateOnDelivery->Deactivate(0);
        g_DeactivateOnDelivery = nullptr;
    }
}

using QueryTest = GameObjectRulesTest;

// The order of visits is fixed when the broadcast starts, but whether an object is active is
// checked when its turn comes. "Low" is visited first and switches "High" off, so "High" gets
// nothing even though it was active at the start.
TEST_F(QueryTest, BroadcastVisitsActiveObjectsInIdOrderFixedAtTheStart)
{
    RebuildMessageRegistry([] { RegisterMessageHandler(kMeshFilter, kOnApplicationPause, &OnPause, 0); });
    // Run-time ids count down: the later game object has the lower id.
    GameObject* high = Make("High");
    GameObject* low = Make("Low");
    GameObject* inactive = Make("Inactive");
    for (GameObject* g : {high, low, inactive})
        g->AddComponentInternal(RecordingComponent::Create(kMeshFilter, g->GetName()));
    // Covers the simpler half of the rule: an object that is inactive before the broadcast gets no
    // delivery either.
    inactive->Deactivate(0);
    PauseDeliveries().clear();
    g_DeactivateOnDelivery = high; // the first receiver deactivates the object still to come
    MessageData data = MessageData::Bool(true);
    SendMessageToAllActiveGameObjects(kOnApplicationPause, data);
    EXPECT_EQ(PauseDeliveries(), std::vector<InstanceID>{low->GetInstanceID()});
}

// Message handler that destroys the object it is running for. The id is recorded first, and
// nothing is read from the receiver after the destruction, since the receiver goes away together
// with its game object.
void DestroyOwnGameObject(Object* receiver, int, MessageData&)
{
    GameObject* gameObject = static_cast<Component*>(receiver)->GetGameObjectPtr();
    PauseDeliveries().push_back(gameObject->GetInstanceID());
    DestroyObjectImmediate(gameObject, false);
}

// Receivers of the application and level messages may destroy their own game object
// (DestroyImmediate from a script): its other receivers and the children destroyed with
// it get nothing, and the pass goes on with the next game object.
TEST_F(QueryTest, BroadcastReceiversMayDestroyTheirOwnGameObject)
{
    struct Case
    {
        const ComponentMessage* message;
        MessageData data;
    };
    const Case cases[] = {
        {&kOnApplicationPause, MessageData::Bool(true)},
        {&kOnApplicationFocus, MessageData::Bool(false)},
        {&kOnApplicationQuit, MessageData()},
        {&kOnLevelWasLoaded, MessageData::Int(3)},
    };
    for (const Case& c : cases)
    {
        const ComponentMessage& message = *c.message;
        // The registry is rebuilt for each row, so the handler listens to the one message under
        // test and to none of the earlier ones.
        RebuildMessageRegistry([&] { RegisterMessageHandler(kMeshFilter, message, &DestroyOwnGameObject, 0); });
        const std::string name = GetMessageHandlerTable()->GetMessageName(message.messageID);
        // Ids count down: "Other" is visited first, then "Parent", then "Child".
        GameObject* child = Make("Child");
        GameObject* parent = Make("Parent");
        child->GetTransformComponent()->SetParent(parent->GetTransformComponent());
        GameObject* other = Make("Other");
        // Two receivers per game object: the first destroys the object, and the second must then
        // get no delivery. A second entry for the same id in the list would reveal it.
        for (GameObject* g : {child, parent, other})
            for (int i = 0; i < 2; ++i)
                g->AddComponentInternal(RecordingComponent::Create(kMeshFilter, g->GetName()));
        // Ids are read before the broadcast because all three objects are destroyed during it. The
        // child is missing from the expected list: it goes with its parent before its own turn
        // comes.
        const std::vector<InstanceID> expected{other->GetInstanceID(), parent->GetInstanceID()};
        const InstanceID childID = child->GetInstanceID();
        PauseDeliveries().clear();

        MessageData data = c.data;
        SendMessageToAllActiveGameObjects(message, data);

        EXPECT_EQ(PauseDeliveries(), expected) << name;
        for (InstanceID id : {expected[0], expected[1], childID})
            EXPECT_EQ(Object::FindByInstanceID(id), nullptr) << name;
        // Nothing may stay queued after the broadcast returns; deletions put off while it ran must
        // have been carried out by then.
        EXPECT_EQ(GetDeferredDeletionCount(), 0u) << name;
    }
    // An empty registration removes the destroying handler, which would otherwise still be in the
    // table when later cases send messages.
    RebuildMessageRegistry([] {});
}

TEST_F(QueryTest, MainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    GameObject* disabled = Make("Disabled");
    GameObject* enabled = Make("Enabled");
    GameObject* hidden = Make("Hidden");
    auto* disabledCamera = static_cast<Behaviour*>(AddComponentWithRequirements(*disabled, kCamera, nullptr, nullptr));
    auto* enabledCamera = static_cast<Behaviour*>(AddComponentWithRequirements(*enabled, kCamera, nullptr, nullptr));
    auto* hiddenCamera = static_cast<Behaviour*>(AddComponentWithRequirements(*hidden, kCamera, nullptr, nullptr));
    ASSERT_TRUE(disabledCamera && enabledCamera && hiddenCamera);
    // Three cameras exist but none has the tag yet, so a camera alone does not qualify.
    EXPECT_EQ(FindMainCamera(), nullptr);
    // With the tag on all three, the remaining conditions decide: one has its camera disabled, one
    // sits on an inactive object, and the third meets both.
    for (GameObject* g : {disabled, enabled, hidden})
        g->SetTag(kMainCameraTag);
    hidden->Deactivate(0);
    disabledCamera->SetEnabled(false);
    enabledCamera->SetEnabled(true);
    EXPECT_EQ(FindMainCamera(), enabledCamera);
    // With the last candidate switched off the answer is null; there is no fallback to a tagged
    // camera that is disabled or hidden.
    enabledCamera->SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), nullptr);
}

TEST_F(QueryTest, HierarchyWalks)
{
    GameObject* root = Make("Root");
    GameObject* child = Make("Child");
    GameObject* grandchild = Make("Grandchild");
    ASSERT_TRUE(child->GetTransformComponent()->SetParent(root->GetTransformComponent()));
    ASSERT_TRUE(grandchild->GetTransformComponent()->SetParent(child->GetTransformComponent()));
    Component* rootBox = AddComponentWithRequirements(*root, kBoxCollider, nullptr, nullptr);
    Component* childBox = AddComponentWithRequirements(*child, kBoxCollider, nullptr, nullptr);
    Component* grandBox = AddComponentWithRequirements(*grandchild, kBoxCollider, nullptr, nullptr);

    // The search starts at the given object itself, so its own collider wins over those of its
    // parents.
    EXPECT_EQ(FindAncestorComponent(*grandchild, kBoxCollider), grandBox);
    EXPECT_EQ(FindAncestorComponent(*grandchild, kCanvas), nullptr);
    // Exact class only: a plain Transform is no RectTransform.
    EXPECT_EQ(FindAncestorComponent(*grandchild, kClassRectTransform), nullptr);
    // Unlike the ancestor search, this lookup accepts derived classes: asking for Collider finds
    // the BoxCollider.
    EXPECT_EQ(FindComponentOfClassOrScript(*child, kCollider, nullptr), childBox);

    DynamicArray<Component*> found;
    // The result comes in depth-first order from the root down, and the abstract Collider matches
    // its derived classes.
    CollectComponentsInChildren(*root, false, kCollider, found);
    EXPECT_EQ(std::vector<Component*>(found.begin(), found.end()),
              (std::vector<Component*>{rootBox, childBox, grandBox}));
    // An inactive parent makes its subtree contribute nothing, though it is still walked.
    child->Deactivate(0);
    // The collecting functions append to the array, so it has to be emptied between the calls.
    found.Clear();
    CollectComponentsInChildren(*root, false, kCollider, found);
    EXPECT_EQ(std::vector<Component*>(found.begin(), found.end()), std::vector<Component*>{rootBox});
    found.Clear();
    // With the flag set, inactive objects count as well, and the child and grandchild appear
    // again.
    CollectComponentsInChildren(*root, true, kCollider, found);
    EXPECT_EQ(found.Size(), 3u);
    found.Clear();
    // The exact-class walk does not match derived classes, so Collider finds nothing. The array is
    // still empty afterwards and the next call can use it as it is. That call finds all three
    // although the child is inactive, so this walk ignores the active state.
    CollectComponentsOfExactClassInHierarchy(*root, kCollider, found);
    EXPECT_EQ(found.Size(), 0u);
    CollectComponentsOfExactClassInHierarchy(*root, kBoxCollider, found);
    EXPECT_EQ(found.Size(), 3u);
}
}

// ---------------------------------------------------------------------------
// Script components, through hooks standing in for the scripting bridge.

namespace script_fake
{
// Script classes are small integers in disguise.
ScriptingClassPtr Class(uintptr_t n)
{
    // The result serves purely as an identity to compare. It points to no real object and must not
    // be dereferenced.
    return reinterpret_cast<ScriptingClassPtr>(n);
}
const ScriptingClassPtr kMover = Class(8);
const ScriptingClassPtr kLightType = Class(16);     // VantaEngine.Light
const ScriptingClassPtr kUnknownScript = Class(24); // a script type without script object
// What the fake lookup returns for the Mover class. A case sets it before installing the hooks and
// destroys the object itself at the end.
Object* g_MoverScript = nullptr;
// Answer for every script type query: the cases below add a script successfully with 0, and get
// the refusal for abstract script classes with -4.
int g_ScriptType = 0;
// Script class given to each component, keyed by pointer. Cases that use it clear it first, since
// a new component may be placed at the address of an earlier one.
std::map<Component*, ScriptingClassPtr> g_Assigned;

// Builds a complete set of fake answers that a case may adjust before installing it. The lambdas
// capture nothing and work on the globals above, so a case steers them by changing those values.
ComponentScriptHooks MakeHooks()
{
    // Value-initialised, so a hook that is not assigned below, such as hasScriptInstance, does not
    // hold garbage.
    ComponentScriptHooks hooks{};
    hooks.findScriptForClass = [](ScriptingClassPtr c) { return c == kMover ? g_MoverScript : nullptr; };
    hooks.getScriptType = [](Object*) { return g_ScriptType; };
    hooks.isEditorScript = [](Object*) { return false; };
    hooks.getScriptName = [](Object*) { return std::string("Mover"); };
    hooks.getScriptClass = [](Object*) { return kMover; };
    // Plain equality is enough, because the fake classes have no inheritance among them.
    hooks.isSubclassOf = [](ScriptingClassPtr a, ScriptingClassPtr b) { return a == b; };
    hooks.getClassName = [](ScriptingClassPtr c) {
        return std::string(c == kLightType ? "Light" : c == kMover ? "Mover" : "Unknown");
    };
    hooks.getClassNamespace = [](ScriptingClassPtr c) { return std::string(c == kLightType ? "vantaengine" : ""); };
    hooks.getRequiredComponentTypes = [](ScriptingClassPtr c) {
        // The null and the class without a script object come before the light on purpose: the
        // light must still be added after two entries that lead to nothing.
        return c == kMover ? std::vector<ScriptingClassPtr>{nullptr, kUnknownScript, kLightType}
                           : std::vector<ScriptingClassPtr>{};
    };
    hooks.getComponentScriptClass = [](Component* k) {
        auto it = g_Assigned.find(k);
        return it == g_Assigned.end() ? nullptr : it->second;
    };
    hooks.setComponentScript = [](Component* k, Object* script, ScriptingClassPtr c) {
        // Stores null when the script object is not the expected one, so a later match on the
        // class also proves that the right script was handed over.
        g_Assigned[k] = script == g_MoverScript ? c : nullptr;
    };
    return hooks;
}
}

TEST_F(GameObjectRulesTest, ScriptDeclaredRequirementsComeFirst)
{
    using namespace script_fake;
    GameObject* scriptAsset = NewGameObject("MoverScript"); // stands for the script object
    g_MoverScript = scriptAsset;
    g_ScriptType = 0;
    g_Assigned.clear();
    ComponentScriptHooks hooks = MakeHooks();
    SetComponentScriptHooks(&hooks);

    GameObject* gameObject = Make("Holder");
    std::string error;
    // The engine class is the same for all scripts; the fourth argument's neighbour, the script
    // class, decides which script it becomes and which requirements apply.
    Component* mover = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour, kMover, &error);
    ASSERT_NE(mover, nullptr) << error;
    // The engine type of the declared list is added first; the type without script is ignored.
    EXPECT_EQ(ClassesOf(*gameObject), (std::vector<int>{kClassTransform, kLight, kClassRiziBehaviour}));
    EXPECT_EQ(g_Assigned[mover], kMover);
    // Removing a script component is never refused by the built-in rules.
    EXPECT_EQ(CanRemoveComponent(*gameObject->FindComponentOfExactClass(kLight), &error), 1);

    // The script type is changed after one successful add, so the refusal below can only come from
    // the new value and not from the setup.
    g_ScriptType = -4;
    EXPECT_EQ(AddComponentWithRequirements(*gameObject, kClassRiziBehaviour, kMover, &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour Mover. The script class can't be abstract!");

    // The hooks are taken out before the script object is destroyed, so no lookup can return it
    // afterwards.
    SetComponentScriptHooks(nullptr);
    DestroyObjectNow(scriptAsset);
}

class ScriptComponentLookupTest : public GameObjectRulesTest
{
};

TEST_F(ScriptComponentLookupTest, TheFirstScriptComponentWithAnInstanceOfTheClassIsFound)
{
    using namespace script_fake;
    // Static, so the capture-free hook lambda below can read it. Null means that every component
    // has an instance.
    static Component* s_WithoutInstance = nullptr;
    GameObject* scriptAsset = NewGameObject("MoverScript");
    g_MoverScript = scriptAsset;
    g_ScriptType = 0;
    g_Assigned.clear();
    ComponentScriptHooks hooks = MakeHooks();
    // Drops the declared requirements, so the two script components are the only additions to the
    // object.
    hooks.getRequiredComponentTypes = [](ScriptingClassPtr) { return std::vector<ScriptingClassPtr>{}; };
    hooks.hasScriptInstance = [](Component* component) { return component != s_WithoutInstance; };
    SetComponentScriptHooks(&hooks);

    GameObject* gameObject = Make("Holder");
    std::string error;
    Component* first = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour, kMover, &error);
    Component* second = AddComponentWithRequirements(*gameObject, kClassRiziBehaviour, kMover, &error);
    ASSERT_NE(first, nullptr) << error;
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(FindComponentOfClassOrScript(*gameObject, kClassRiziBehaviour, scriptAsset), first);
    // With the first component reported as lacking an instance, the search must go on to the
    // second instead of stopping at the first match by class.
    s_WithoutInstance = first;
    EXPECT_EQ(FindComponentOfClassOrScript(*gameObject, kClassRiziBehaviour, scriptAsset), second);
    s_WithoutInstance = nullptr;

    SetComponentScriptHooks(nullptr);
    DestroyObjectNow(scriptAsset);
}

TEST_F(GameObjectRulesTest, AScriptIsLookedUpOnceUnlessOtherComponentsComeBeforeIt)
{
    using namespace script_fake;
    // These are static so the capture-free hooks can count calls and change their answers between
    // rows.
    static int s_Lookups = 0;
    static Object* s_Answer = nullptr;       // what a lookup finds now
    static Object* s_GivenToComponent = nullptr;
    static bool s_MoverRequiresLight = false;
    GameObject* first = NewGameObject("FirstScript");
    GameObject* second = NewGameObject("SecondScript");
    g_ScriptType = 0;
    ComponentScriptHooks hooks = MakeHooks();
    hooks.findScriptForClass = [](ScriptingClassPtr c) -> Object* {
        ++s_Lookups;
        return c == kMover ? s_Answer : nullptr;
    };
    hooks.getRequiredComponentTypes = [](ScriptingClassPtr) {
        return s_MoverRequiresLight ? std::vector<ScriptingClassPtr>{kLightType} : std::vector<ScriptingClassPtr>{};
    };
    hooks.setComponentScript = [](Component*, Object* script, ScriptingClassPtr) { s_GivenToComponent = script; };
    SetComponentScriptHooks(&hooks);

    struct Case
    {
        const char* what;
        bool requiresLight;
        bool callerFound; // the caller looked the script up and hands it over
        int lookups;
    };
    // The counts follow from when a script found earlier may be reused. Alone, one lookup serves
    // both the checks and the production, and none is needed if the caller supplies the script.
    // When the light is added in between, the earlier answer is dropped and one more lookup is
    // made, giving 2 and 1.
    const Case cases[] = {
        {"alone", false, false, 1},                 // the checks' lookup serves the production
        {"alone, handed over", false, true, 0},     // the caller's serves both
        {"after a requirement", true, false, 2},    // produced after the light: looked up again
        {"after a requirement, handed over", true, true, 1},
    };
    for (const Case& c : cases)
    {
        s_MoverRequiresLight = c.requiresLight;
        GameObject* gameObject = Make("Holder");
        // Set again for each row, so the counter and the recorded script belong to that row's add
        // alone.
        s_Answer = first;
        s_Lookups = 0;
        s_GivenToComponent = nullptr;
        std::string error;
        // Both entry points must lead to the same result; they differ in who looks the script up
        // first.
        Component* added = c.callerFound
                               ? AddScriptComponentWithRequirements(*gameObject, kMover, first, &error)
                               : AddComponentWithRequirements(*gameObject, kClassRiziBehaviour, kMover, &error);
        ASSERT_NE(added, nullptr) << c.what << ": " << error;
        EXPECT_EQ(s_Lookups, c.lookups) << c.what;
        EXPECT_EQ(s_GivenToComponent, first) << c.what;
        EXPECT_EQ(ClassesOf(*gameObject).back(), kClassRiziBehaviour) << c.what;
    }

    // The light is produced between the checks and the script component: the script the
    // lookup answers then (another one here) is what the component gets.
    s_MoverRequiresLight = true;
    // The caller hands over the first script while a lookup now answers with the second. Since the
    // required light forces a new lookup, the component must receive the second one.
    s_Answer = second;
    std::string error;
    Component* added = AddScriptComponentWithRequirements(*Make("Other"), kMover, first, &error);
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(s_GivenToComponent, second);

    SetComponentScriptHooks(nullptr);
    s_MoverRequiresLight = false;
    DestroyObjectNow(first);
    DestroyObjectNow(second);
}

TEST_F(GameObjectRulesTest, DestroyingAGameObjectWithASecondTransformTakesThatTransformsChildren)
{
    // Damaged data can leave a game object with two transforms (a component's own
    // consistency check attaches one after the load's merge). The children of the
    // second one go with the game object; none keeps a destroyed parent.
    GameObject* parent = Make("two transforms");
    auto* second = static_cast<Transform*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
    second->Reset();
    // Attached without the usual checks, because the normal way of adding a component refuses a
    // second Transform.
    parent->AttachComponentRaw(second);
    GameObject* child = Make("child of the second");
    // The child is parented to the second transform, so a walk through the main transform alone
    // would miss it.
    ASSERT_TRUE(child->GetTransformComponent()->SetParent(second));
    GameObject* outside = Make("outside");
    GameObject* sibling = Make("sibling under the outside");
    ASSERT_TRUE(sibling->GetTransformComponent()->SetParent(outside->GetTransformComponent()));
    // The second transform also sits under a game object that stays.
    ASSERT_TRUE(second->SetParent(outside->GetTransformComponent()));
    const InstanceID childID = child->GetInstanceID();
    ASSERT_EQ(parent->GetComponentCount(), 2);

    DestroyObjectImmediate(parent);
    EXPECT_EQ(Object::FindByInstanceID(childID), nullptr);
    // The game object that stays no longer lists the destroyed transform.
    Transform* outsideTransform = outside->GetTransformComponent();
    // The outside object had two children, the sibling and the second transform. One entry must
    // remain, and it must be the sibling.
    ASSERT_EQ(outsideTransform->GetChildrenCount(), 1);
    EXPECT_EQ(outsideTransform->GetChild(0), sibling->GetTransformComponent());
}

// Each child must be deleted once, at the place of its first listing. For "a few" the list reads
// 0, 1, 2, 3, 4, 2, 0, and the two repeats at the end must have no effect.
TEST_F(DestructionTest, AChildListedTwiceIsDestroyedOnceWhereItIsFirstListed)
{
    // Damaged data can list a child twice (in one transform's children or in a second
    // transform's); a few children and many take different ways to find the repeats.
    struct Case
    {
        const char* name;
        int children;
        std::vector<int> listedAgain;     // indices of children appended to the list once more
        std::vector<int> underSecond;     // indices also listed by a second transform
    };
    const std::vector<Case> cases = {
        {"a few", 5, {2, 0}, {}},
        {"a few and a second transform", 3, {}, {1}},
        {"many", 40, {3, 39, 3}, {}},
        {"many and a second transform", 24, {23}, {0, 17}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* parent = NewGameObjectWithTransform("Parent");
        Transform* second = nullptr;
        if (!c.underSecond.empty())
        {
            second = static_cast<Transform*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
            second->Reset();
            parent->AttachComponentRaw(second);
        }
        std::vector<GameObject*> kids;
        for (int i = 0; i < c.children; ++i)
            kids.push_back(NewGameObjectWithTransform("Kid", parent));
        Transform* first = parent->GetTransformComponent();
        // Written straight into the child list, since SetParent would not create a repeat. The
        // child's own parent link is left as it is.
        for (int i : c.listedAgain)
            first->GetChildrenInternal().PushBack(LazyObjectRef<Transform>(kids[i]->GetTransformComponent()));
        for (int i : c.underSecond)
            second->GetChildrenInternal().PushBack(LazyObjectRef<Transform>(kids[i]->GetTransformComponent()));

        // Built in the expected order: each child's transform and then the child, followed by the
        // parent's components and the parent. For "a few and a second transform" that makes 3 x 2
        // + 2 + 1 = 9 entries, and a repeated deletion would make the list longer.
        std::vector<InstanceID> expected;
        for (GameObject* kid : kids)
        {
            kid->GetTransformComponent()->AddEventCallback(&RecordDeletion, nullptr);
            kid->AddEventCallback(&RecordDeletion, nullptr);
            expected.push_back(kid->GetTransformComponent()->GetInstanceID());
            expected.push_back(kid->GetInstanceID());
        }
        for (int i = 0; i < parent->GetComponentCount(); ++i)
        {
            parent->GetComponentAtIndex(i)->AddEventCallback(&RecordDeletion, nullptr);
            expected.push_back(parent->GetComponentAtIndex(i)->GetInstanceID());
        }
        parent->AddEventCallback(&RecordDeletion, nullptr);
        expected.push_back(parent->GetInstanceID());
        parent->Activate();
        // Cleared directly before the destruction, because the recorded order of the previous row
        // is still in the list.
        DeletionOrder().clear();

        DestroyObjectImmediate(parent);

        EXPECT_EQ(DeletionOrder(), expected);
        for (InstanceID id : expected)
            EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
        // The repeats are to be handled silently, so neither a warning nor an error may appear.
        EXPECT_EQ(m_Log.All().size(), 0u);
    }
}

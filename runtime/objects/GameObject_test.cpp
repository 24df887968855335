/*
 * Tests GameObject against the running object model: activation, the component list, transform
 * merging, layers, message sending and reference resolving. The fixture starts the model once per
 * suite, and before each test it registers the message handlers afresh and empties two shared
 * logs, one of component events and one of delivered messages. A test builds objects, clears the
 * logs of what the setup itself caused, makes the call under test and compares what was logged,
 * usually with its order. The model and the logs outlive a test, so tests destroy what they
 * create.
 */
#include "runtime/objects/GameObject.h"

#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/HierarchyVersion.h"
#include "runtime/objects/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace objects_test;

namespace
{
// The tests use these two class ids as a pair. Only the mesh filter gets message handlers in the
// fixture, so a renderer beside it shows whether a message was sent by class or to everything on
// the object.
constexpr int kMeshRenderer = 23;
constexpr int kMeshFilter = 33;

// One handled message. The data is copied, so it can be inspected after the send has returned; the
// receiver is a plain pointer that the log does not own.
struct Delivery
{
    Object* receiver;
    std::string message;
    MessageData data;
};

// The handler is a free function with no access to the fixture, so the log is a function-local
// static, built on first use and shared by all tests in the process.
std::vector<Delivery>& Deliveries()
{
    static std::vector<Delivery> s_Deliveries;
    return s_Deliveries;
}

// Handler registered for both messages. It stores the name looked up from the id, which lets a
// test tell the two messages apart by text.
void RecordDelivery(Object* receiver, int messageID, MessageData& data)
{
    Deliveries().push_back({receiver, GetMessageHandlerTable()->GetMessageName(messageID), data});
}

// Picks the events of one kind, in the order they were recorded, and writes each as "owner:value".
// A post-load of "child" with mode 8 becomes "child:8", so one vector comparison checks the
// receivers, the arguments and the order.
std::vector<std::string> Events(const char* what)
{
    std::vector<std::string> out;
    for (const ComponentEvent& e : ComponentEvents())
        if (e.what == what)
            out.push_back(e.owner + ":" + std::to_string(e.value));
    return out;
}

class GameObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(); }
    void SetUp() override
    {
        // Mesh filters answer two messages; mesh renderers none.
        RebuildMessageRegistry([] {
            RegisterMessageHandler(kMeshFilter, kOnLayersChanged, &RecordDelivery, 0);
            RegisterMessageHandler(kMeshFilter, kOnDidAddComponent, &RecordDelivery, kClassComponent);
        });
        // Without this, exact counts such as one delivery would include entries from earlier
        // tests.
        ComponentEvents().clear();
        Deliveries().clear();
    }

    // Walks the ring from the node after the sentinel until it is back at the sentinel. An empty
    // list is a sentinel linked to itself, so the loop body does not run. Only addresses are
    // compared; the game object is not read.
    static bool InList(const ActiveGameObjectNode& sentinel, GameObject* gameObject)
    {
        for (const ActiveGameObjectNode* n = sentinel.next; n != &sentinel; n = n->next)
            if (n->owner == gameObject)
                return true;
        return false;
    }
    // The sentinel stands for no game object, so an empty list gives null instead of the
    // sentinel's owner.
    static GameObject* Front(const ActiveGameObjectNode& sentinel)
    {
        return sentinel.next == &sentinel ? nullptr : sentinel.next->owner;
    }
};
}

TEST_F(GameObjectTest, ActivationLinksIntoTheListOfItsTag)
{
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    ASSERT_NE(lists, nullptr);
    GameObject* first = NewGameObject("first");
    GameObject* second = NewGameObject("second");
    GameObject* tagged = NewGameObject("tagged");
    // The tag is set while the object is inactive, so the later activation has to choose the list
    // by tag.
    tagged->SetTag(5);

    EXPECT_FALSE(first->IsActiveInHierarchy());
    EXPECT_FALSE(first->GetActiveListNode().IsLinked());

    first->SetActive(1);
    second->SetActive(1);
    tagged->SetActive(1);
    EXPECT_TRUE(first->IsActiveInHierarchy());
    // The second object was activated after the first, so the untagged list now runs second,
    // first.
    EXPECT_EQ(Front(lists->untagged), second); // insertion at the front
    EXPECT_TRUE(InList(lists->untagged, first));
    EXPECT_EQ(Front(lists->tagged), tagged);
    EXPECT_FALSE(InList(lists->untagged, tagged));

    // Only 1 activates; any other value deactivates.
    second->SetActive(2);
    EXPECT_FALSE(second->IsActiveInHierarchy());
    EXPECT_FALSE(InList(lists->untagged, second));

    // A stored game object (an asset) is never active, whatever its own flag says.
    GameObject* asset = NewGameObject("asset");
    asset->SetPersistent(true);
    asset->Activate();
    EXPECT_FALSE(asset->IsActiveInHierarchy());
    EXPECT_FALSE(asset->GetActiveListNode().IsLinked());

    for (GameObject* g : {first, second, tagged, asset})
        DestroyHierarchy(g);
    // The object no longer exists here; its old address is only compared with the owners still in
    // the list.
    EXPECT_FALSE(InList(lists->untagged, first)); // destruction unlinks
}

TEST_F(GameObjectTest, ActivatingAHierarchyPostLoadsChildrenFirstAndDeactivatesDeepestFirst)
{
    GameObject* root = NewGameObjectWithTransform("root");
    GameObject* child = NewGameObjectWithTransform("child", root);
    GameObject* grandchild = NewGameObjectWithTransform("grandchild", child);
    GameObject* sleeper = NewGameObjectWithTransform("sleeper", root); // its own flag stays off
    for (GameObject* g : {root, child, grandchild, sleeper})
        g->AddComponentInternal(RecordingComponent::Create(kMeshFilter, g->GetName()));
    // Attaching to an inactive object has already logged a post-load with mode 0 for each
    // recorder. Dropping those leaves only what activation causes.
    ComponentEvents().clear();

    // Under an inactive parent only the own flag changes.
    grandchild->Activate();
    child->Activate();
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_FALSE(child->GetActiveListNode().IsLinked());
    EXPECT_TRUE(Events("PostLoad").empty());

    // Three own flags are now on in an unbroken chain from the root, so one call activates three
    // objects. The sleeper's own flag is off, which keeps it out of both the list of post-loads
    // and the active state.
    root->Activate();
    EXPECT_EQ(Events("PostLoad"), (std::vector<std::string>{"grandchild:8", "child:8", "root:8"}));
    EXPECT_TRUE(grandchild->IsActiveInHierarchy());
    EXPECT_FALSE(sleeper->IsActiveInHierarchy());
    EXPECT_TRUE(grandchild->GetActiveListNode().IsLinked());

    // Deactivating an inactive game object only clears its flag; one already off changes
    // nothing, so caches of the hierarchy's shape stay valid.
    sleeper->Deactivate(0);
    EXPECT_TRUE(Events("Deactivate").empty());
    // The version is a counter to compare for equality. A call that changes no flag must leave it
    // alone, or every cache keyed on it would be rebuilt for nothing.
    const uint64_t shape = HierarchyVersion::Get();
    sleeper->Deactivate(0);
    EXPECT_EQ(HierarchyVersion::Get(), shape);

    // The argument travels down the whole hierarchy: each recorder logs the same 3, the grandchild
    // before the child and the root last.
    root->Deactivate(3);
    EXPECT_NE(HierarchyVersion::Get(), shape);
    EXPECT_EQ(Events("Deactivate"), (std::vector<std::string>{"grandchild:3", "child:3", "root:3"}));
    for (GameObject* g : {root, child, grandchild})
        EXPECT_FALSE(g->GetActiveListNode().IsLinked());
    // Deactivating the root leaves the own flags of its descendants on. The re-parenting below
    // depends on this: it activates the child without any call to Activate.
    EXPECT_TRUE(child->IsSelfActive());

    // Re-parenting under an active parent activates the moved hierarchy.
    GameObject* other = NewGameObjectWithTransform("other");
    other->Activate();
    ComponentEvents().clear();
    // The new parent has no recorder, so it adds nothing to the log. The child and grandchild
    // become active because their own flags survived, again children first.
    child->GetTransformComponent()->SetParent(other->GetTransformComponent());
    EXPECT_EQ(Events("PostLoad"), (std::vector<std::string>{"grandchild:8", "child:8"}));

    // The child and grandchild now belong to the other root, so destroying the first root no
    // longer reaches them and both roots must be destroyed.
    DestroyHierarchy(root);
    DestroyHierarchy(other);
}

TEST_F(GameObjectTest, NestedActivationIsRefusedButPostLoadMayActivate)
{
    LogCapture log;
    GameObject* gameObject = NewGameObjectWithTransform("nested");
    auto* component = RecordingComponent::Create(kMeshFilter, "nested");
    // Calls Activate from inside the deactivation that is still running, which is the nesting the
    // game object must refuse.
    component->onDeactivate = [](RecordingComponent& c, int) { c.GetGameObject().Activate(); };
    gameObject->AddComponentInternal(component);
    gameObject->Activate();
    // The activation above logged a post-load. With the log emptied, a later "PostLoad" entry
    // could only come from the nested call.
    ComponentEvents().clear();

    gameObject->Deactivate(0);
    const LoggedMessage* nested = log.Find("GameObject is already being activated or deactivated.");
    ASSERT_NE(nested, nullptr);
    // The refusal is reported once and the outer deactivation still completes: the object ends
    // inactive and unlinked, as if the nested call had not been made.
    EXPECT_EQ(log.CountMessages("GameObject is already being activated or deactivated."), 1);
    EXPECT_EQ(nested->line, 184);
    EXPECT_EQ(nested->context, gameObject);
    EXPECT_FALSE(gameObject->IsActiveInHierarchy());
    EXPECT_FALSE(gameObject->GetActiveListNode().IsLinked());
    EXPECT_TRUE(Events("PostLoad").empty());

    // From a post-load the walk is over: the call takes effect.
    GameObject* other = NewGameObjectWithTransform("other");
    auto* closer = RecordingComponent::Create(kMeshFilter, "closer");
    closer->onPostLoad = [](RecordingComponent& c, int mode) {
        // Attaching to the inactive object runs this hook with mode 0. The test on 8 ignores that
        // call, so the hook acts only when the object is activated.
        if (mode == 8)
            c.GetGameObject().Deactivate(0);
    };
    other->AddComponentInternal(closer);
    log.Clear();
    ComponentEvents().clear();
    // Activate post-loads the component with mode 8, the hook calls Deactivate(0), and that logs
    // "closer:0". The object is therefore inactive when Activate returns, with nothing reported.
    other->Activate();
    EXPECT_TRUE(log.All().empty());
    EXPECT_FALSE(other->IsActiveInHierarchy());
    EXPECT_EQ(Events("Deactivate"), std::vector<std::string>{"closer:0"});

    DestroyHierarchy(gameObject);
    DestroyHierarchy(other);
}

TEST_F(GameObjectTest, TransformIsMovedFirstAndAddedWhenMissing)
{
    LogCapture log;
    GameObject* gameObject = NewGameObject("reorder");
    Component* a = RecordingComponent::Create(kMeshFilter, "a");
    Component* b = RecordingComponent::Create(kMeshRenderer, "b");
    Component* transform = static_cast<Component*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
    for (Component* c : {a, b, transform})
        gameObject->AddComponentInternal(c);

    // The transform swaps places with the component in slot 0 and the others are not shifted: a,
    // b, transform becomes transform, b, a. Code holding component indices across this call would
    // find both ends changed.
    gameObject->EnsureTransformFirst(false, false);
    EXPECT_EQ(gameObject->GetComponentAtIndex(0), transform);
    EXPECT_EQ(gameObject->GetComponentAtIndex(1), b);
    EXPECT_EQ(gameObject->GetComponentAtIndex(2), a);
    EXPECT_TRUE(log.All().empty());

    const std::string missing = "Transform component could not be found on game object. Adding one!";
    GameObject* empty = NewGameObject("empty");
    empty->EnsureTransformFirst(false, false);
    ASSERT_EQ(empty->GetComponentCount(), 1);
    EXPECT_EQ(empty->GetComponentClassIDAtIndex(0), kClassTransform);

    GameObject* noTransform = NewGameObject("noTransform");
    Component* c = RecordingComponent::Create(kMeshFilter, "c");
    noTransform->AddComponentInternal(c);
    // A transform that has to be created also ends up in slot 0, with the existing component
    // behind it in slot 1.
    noTransform->EnsureTransformFirst(false, false);
    ASSERT_EQ(noTransform->GetComponentCount(), 2);
    EXPECT_EQ(noTransform->GetComponentClassIDAtIndex(0), kClassTransform);
    EXPECT_EQ(noTransform->GetComponentAtIndex(1), c);

    // One message each for the two objects that lacked a transform; the object that was only
    // reordered logs nothing.
    EXPECT_EQ(log.CountMessages(missing), 2);
    for (const LoggedMessage& m : log.All())
    {
        EXPECT_EQ(m.line, 814);
        EXPECT_TRUE(m.context == empty || m.context == noTransform);
    }

    for (GameObject* g : {gameObject, empty, noTransform})
        DestroyHierarchy(g);
}

TEST_F(GameObjectTest, TwoTransformsMergeIntoTheOneThatSurvives)
{
    struct Case
    {
        int firstClass;
        int secondClass;
        // Passed as the first argument of EnsureTransformFirst.
        bool laterWins;
        int survivor; // 0 = the first, 1 = the second
    };
    // The table holds this rule: with different classes the rect transform survives, unless
    // laterWins is set, and then the later one does. With equal classes the first stays even when
    // laterWins is set. So rect then plain keeps the first without the flag and the second with
    // it.
    const Case cases[] = {
        {kClassTransform, kClassRectTransform, false, 1}, {kClassTransform, kClassRectTransform, true, 1},
        {kClassRectTransform, kClassTransform, false, 0}, {kClassRectTransform, kClassTransform, true, 1},
        {kClassTransform, kClassTransform, true, 0},      {kClassRectTransform, kClassRectTransform, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstClass << " then " << c.secondClass << " laterWins " << c.laterWins);
        GameObject* parent = NewGameObjectWithTransform("parent");
        // Created before the merged object, while sibling2 comes after it. The merged object thus
        // sits in the middle, at index 1, where a survivor appended at the end would be noticed.
        GameObject* sibling = NewGameObjectWithTransform("sibling", parent);
        GameObject* gameObject = NewGameObject("merged");
        auto* first = static_cast<Transform*>(Object::Produce(c.firstClass, 0, kMemBaseObject, 0));
        auto* second = static_cast<Transform*>(Object::Produce(c.secondClass, 0, kMemBaseObject, 0));
        first->Reset();
        second->Reset();
        // Only the first transform gets values of its own; the second keeps those of Reset. The x
        // position, 1 or 0, then tells whose values the survivor ended up with.
        first->SetLocalPositionRaw({1.0f, 2.0f, 3.0f});
        first->SetLocalScaleRaw({2.0f, 2.0f, 2.0f});
        first->UpdateScaleKind();
        first->SetChangeMessageInterest(8);
        // A rect transform derives its local x and y from the anchored position.
        if (c.firstClass == kClassRectTransform)
            static_cast<RectTransform*>(first)->SetAnchoredPositionRaw(1.0f, 2.0f);
        Component* other = RecordingComponent::Create(kMeshFilter, "other");
        gameObject->AddComponentInternal(other);
        gameObject->AddComponentInternal(first);
        first->SetParent(parent->GetTransformComponent());
        // The kid is created while the object has just its first transform, so it hangs below that
        // one. When the second survives, it can hold the kid only if the merge moved it.
        GameObject* kid = NewGameObjectWithTransform("kid", gameObject);
        Transform* sibling2 = NewGameObjectWithTransform("sibling2", parent)->GetTransformComponent();
        // The second transform arrives without a parent or children, and the check after it
        // confirms that adding it did not disturb the parent's slot of the first.
        gameObject->AddComponentInternal(second);
        ASSERT_EQ(parent->GetTransformComponent()->FindChildIndex(first), 1);

        Transform* survivor = c.survivor == 0 ? first : second;
        Transform* loser = c.survivor == 0 ? second : first;
        // Read before the merge, because the loser is destroyed by it and can afterwards only be
        // looked up by id.
        InstanceID loserID = loser->GetInstanceID();
        gameObject->EnsureTransformFirst(c.laterWins, false);

        ASSERT_EQ(gameObject->GetComponentCount(), 2);
        EXPECT_EQ(gameObject->GetComponentAtIndex(0), survivor);
        EXPECT_EQ(gameObject->GetComponentAtIndex(1), other);
        EXPECT_EQ(Object::FindByInstanceID(loserID), nullptr);

        // The survivor holds the parent slot, the children and the interest flag.
        Transform* parentTransform = parent->GetTransformComponent();
        EXPECT_EQ(survivor->GetParent(), parentTransform);
        // Still three children: the survivor takes over the loser's slot, so the parent neither
        // gains an entry nor loses one.
        EXPECT_EQ(parentTransform->GetChildrenCount(), 3);
        EXPECT_EQ(parentTransform->FindChildIndex(survivor), 1);
        EXPECT_EQ(parentTransform->FindChildIndex(sibling2), 2);
        ASSERT_EQ(survivor->GetChildrenCount(), 1);
        EXPECT_EQ(survivor->GetChild(0), kid->GetTransformComponent());
        EXPECT_EQ(kid->GetTransformComponent()->GetParent(), survivor);
        // The merged transform's interest flag (a rect transform always hears its own
        // changes; removing one that lost recomputes the game object's interest) and,
        // when the classes differ, its local values.
        int survivorClass = c.survivor == 0 ? c.firstClass : c.secondClass;
        int loserClass = c.survivor == 0 ? c.secondClass : c.firstClass;
        // For two plain transforms the first survives. It was given 8 above, but it takes the flag
        // of the merged second, which is 0. For rect then plain with laterWins, the loser is the
        // rect, so the recomputation on its removal gives 0.
        int interest = survivorClass == kClassRectTransform ? 8
                       : loserClass == kClassRectTransform  ? 0
                       : loser == first                     ? 8
                                                            : 0;
        EXPECT_EQ(survivor->GetChangeMessageInterest(), interest);
        bool copied = c.firstClass != c.secondClass;
        // The transform whose values the survivor should now show. For rect then plain without
        // laterWins the first survives but takes the second's values, so x is 0 and the scale kind
        // is none. The loser is gone by now, so source is only compared by address.
        Transform* source = copied ? loser : survivor;
        float expectedX = source == first ? 1.0f : 0.0f;
        EXPECT_EQ(survivor->GetLocalPosition().x, expectedX);
        EXPECT_EQ(survivor->GetLocalScaleKind(), source == first ? kScaleUniform : kScaleNone);
        // A surviving rect transform must also receive the copied values as its anchored position,
        // since its local x and y are derived from it.
        if (copied && survivor->GetClassID() == kClassRectTransform)
        {
            EXPECT_EQ(static_cast<RectTransform*>(survivor)->GetAnchoredPosition().x, expectedX);
            EXPECT_EQ(static_cast<RectTransform*>(survivor)->GetAnchoredPosition().y, source == first ? 2.0f : 0.0f);
        }
        // The siblings, the merged object and the kid are all below the parent, so this one call
        // removes everything the case created.
        DestroyHierarchy(parent);
        (void)sibling;
    }
}

TEST_F(GameObjectTest, StoredGameObjectsKeepTheirTransformsUnlessAsked)
{
    GameObject* gameObject = NewGameObject("stored");
    Component* other = RecordingComponent::Create(kMeshFilter, "other");
    Component* first = static_cast<Component*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
    Component* second = static_cast<Component*>(Object::Produce(kClassRectTransform, 0, kMemBaseObject, 0));
    for (Component* c : {other, first, second})
        gameObject->AddComponentInternal(c);
    gameObject->SetPersistent(true);

    gameObject->EnsureTransformFirst(false, false);
    ASSERT_EQ(gameObject->GetComponentCount(), 3);
    EXPECT_EQ(gameObject->GetComponentAtIndex(0), other); // not even reordered

    // The second argument allows the merge on a stored object. The rect transform wins although it
    // came later and laterWins is false, as in the class rule of the previous test.
    gameObject->EnsureTransformFirst(false, true);
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_EQ(gameObject->GetComponentAtIndex(0), second);
    gameObject->SetPersistent(false);
    DestroyHierarchy(gameObject);
}

TEST_F(GameObjectTest, SetLayerChecksTheRangeAndTellsTheComponents)
{
    LogCapture log;
    GameObject* gameObject = NewGameObject("layered");
    Component* filter = RecordingComponent::Create(kMeshFilter, "filter");
    Component* renderer = RecordingComponent::Create(kMeshRenderer, "renderer");
    gameObject->AddComponentInternal(filter);
    gameObject->AddComponentInternal(renderer);
    Deliveries().clear();

    const std::string rangeError =
        "A game object can only be in one layer. The layer needs to be in the range [0...31]";
    struct Case
    {
        int layer;
        bool accepted;
    };
    // Both ends of the range, the values just outside them and one far outside. The final 7 shows
    // that layers can still be set after three refusals.
    const Case cases[] = {{31, true}, {0, true}, {32, false}, {-1, false}, {1000, false}, {7, true}};
    // Carried from case to case: after 0 is accepted, the three refused values must each leave the
    // layer at 0.
    uint32_t expectedLayer = gameObject->GetLayer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layer);
        log.Clear();
        Deliveries().clear();
        gameObject->SetLayer(c.layer);
        if (c.accepted)
        {
            expectedLayer = static_cast<uint32_t>(c.layer);
            EXPECT_TRUE(log.All().empty());
            ASSERT_EQ(Deliveries().size(), 1u); // only the class with a handler
            EXPECT_EQ(Deliveries()[0].receiver, filter);
            EXPECT_EQ(Deliveries()[0].message, "OnLayersChanged");
        }
        else
        {
            ASSERT_EQ(log.CountMessages(rangeError), 1);
            EXPECT_EQ(log.Find(rangeError)->line, 915);
            // A refused layer must be rejected before anything is sent, so components do not hear
            // of a change that did not happen.
            EXPECT_TRUE(Deliveries().empty());
        }
        EXPECT_EQ(gameObject->GetLayer(), expectedLayer);
    }
    DestroyHierarchy(gameObject);
}

TEST_F(GameObjectTest, ComponentListQueriesAndAttachment)
{
    GameObject* gameObject = NewGameObject("holder");
    // Set before the components are added, because attachment is the step that copies the flags to
    // them.
    gameObject->SetHideFlags(kHideInHierarchy);
    auto* rect = static_cast<Component*>(Object::Produce(kClassRectTransform, 0, kMemBaseObject, 0));
    // The last argument is the interest mask this component asks for.
    auto* filter = RecordingComponent::Create(kMeshFilter, "filter", 0x20);
    gameObject->AddComponentInternal(rect);
    gameObject->AddComponentInternal(filter);

    // Attachment: hide flags, game object, post-load mode 0 while inactive, the added notice, the mask.
    EXPECT_EQ(filter->GetHideFlags(), kHideInHierarchy);
    EXPECT_EQ(filter->GetGameObjectPtr(), gameObject);
    EXPECT_EQ(Events("PostLoad"), std::vector<std::string>{"filter:0"});
    // The rect transform was added first, when nothing on the object handled the added notice, so
    // only the filter's own addition was delivered.
    ASSERT_EQ(Deliveries().size(), 1u); // the new component hears of itself
    EXPECT_EQ(Deliveries()[0].receiver, filter);
    EXPECT_EQ(Deliveries()[0].message, "OnDidAddComponent");
    EXPECT_EQ(Deliveries()[0].data.GetPointer<Component>(), filter);
    EXPECT_EQ(Deliveries()[0].data.type, kClassComponent);
    // The rect transform handles "OnTransformChanged" (8) itself.
    EXPECT_EQ(gameObject->GetMessageInterest(), 0x28u);
    EXPECT_EQ(Events("MaskChanged"), std::vector<std::string>{"filter:40"});

    // The exact search does not accept a rect transform as a transform, while the derived search
    // does. Code looking for any kind of transform needs the derived one.
    EXPECT_EQ(gameObject->FindComponentOfExactClass(kClassTransform), nullptr);
    EXPECT_EQ(gameObject->FindComponentDerivedFrom(kClassTransform), rect);
    EXPECT_EQ(static_cast<Component*>(gameObject->GetTransformComponent()), rect);
    EXPECT_EQ(gameObject->FindComponentOfExactClass(kMeshFilter), filter);
    EXPECT_EQ(gameObject->CountComponentsDerivedFrom(kClassComponent), 2);
    EXPECT_EQ(gameObject->CountComponentsDerivedFrom(kClassTransform), 1);
    EXPECT_EQ(gameObject->IndexOfComponent(filter), 1);

    // A component answers with its game object's name and renames it.
    EXPECT_STREQ(filter->GetName(), "holder");
    filter->SetName("renamed");
    EXPECT_STREQ(gameObject->GetName(), "renamed");

    // Active game objects post-load new components with mode 8.
    gameObject->Activate();
    ComponentEvents().clear();
    auto* late = RecordingComponent::Create(kMeshRenderer, "late");
    gameObject->AddComponentInternal(late);
    EXPECT_EQ(Events("PostLoad"), std::vector<std::string>{"late:8"});

    // Removed components stay alive, without a game object, named by their class.
    ComponentEvents().clear();
    // The later component moves down from index 2 to 1. The mask drops from 0x28 to 8, and only
    // components still on the object are told, so the removed filter logs nothing.
    gameObject->RemoveComponentAtIndex(1);
    EXPECT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_EQ(gameObject->GetComponentAtIndex(1), late);
    EXPECT_EQ(filter->GetGameObjectPtr(), nullptr);
    EXPECT_STREQ(filter->GetName(), "MeshFilter");
    EXPECT_EQ(Object::FindByInstanceID(filter->GetInstanceID()), filter);
    EXPECT_EQ(gameObject->GetMessageInterest(), 8u);
    EXPECT_EQ(Events("MaskChanged"), (std::vector<std::string>{"late:8"}));

    // The filter belongs to no game object any more, so destroying the hierarchy would not reach
    // it.
    DestroyObjectNow(filter);
    DestroyHierarchy(gameObject);
}

TEST_F(GameObjectTest, MessagesResolveOnlyComponentsWhoseClassReceivesThem)
{
    GameObject* gameObject = NewGameObject("lazy");
    auto* filter = RecordingComponent::Create(kMeshFilter, "filter");
    auto* renderer = RecordingComponent::Create(kMeshRenderer, "renderer");
    // This way of attaching sends no added notice; the delivery log is expected to be empty
    // further down without having been cleared.
    gameObject->AttachComponentRaw(filter);
    gameObject->AttachComponentRaw(renderer);
    // As after loading: the list holds unresolved ids.
    GameObject::Container& list = gameObject->GetComponentContainer();
    list[0].component.SetInstanceID(filter->GetInstanceID());
    list[1].component.SetInstanceID(renderer->GetInstanceID());

    MessageData none;
    // Both references stay unresolved, so whether a class receives the message must be decided
    // without fetching the component. Sending a message nobody handles therefore loads no objects.
    gameObject->BroadcastToComponents(kOnTransformChanged, none); // no class of the list receives it
    EXPECT_FALSE(list[0].component.IsResolved());
    EXPECT_FALSE(list[1].component.IsResolved());
    EXPECT_TRUE(Deliveries().empty());
    EXPECT_FALSE(GameObject::AnyComponentHandles(list, kOnTransformChanged));

    // The decision is made for each entry: the filter is resolved to receive the message, and the
    // renderer beside it remains a bare id.
    gameObject->BroadcastToComponents(kOnLayersChanged, none);
    EXPECT_TRUE(list[0].component.IsResolved());
    EXPECT_FALSE(list[1].component.IsResolved());
    ASSERT_EQ(Deliveries().size(), 1u);
    EXPECT_EQ(Deliveries()[0].receiver, filter);
    EXPECT_TRUE(GameObject::AnyComponentHandles(list, kOnLayersChanged));

    // Delivery to one component and broadcast from a component.
    Deliveries().clear();
    renderer->DeliverMessageToSelf(kOnLayersChanged, none);
    EXPECT_TRUE(Deliveries().empty());
    filter->DeliverMessageToSelf(kOnLayersChanged, none);
    // The renderer handles nothing itself, but its broadcast goes to the whole object and reaches
    // the filter. With the filter's direct delivery that makes two.
    renderer->BroadcastToGameObject(kOnLayersChanged, none);
    EXPECT_EQ(Deliveries().size(), 2u);

    // An id that no longer names an object resolves to null and is skipped.
    list[1].component.SetInstanceID(-424242);
    EXPECT_EQ(gameObject->GetComponentAtIndex(1), nullptr);
    EXPECT_EQ(gameObject->IndexOfComponent(renderer), -1);
    // Puts the real renderer back in its slot, so that destroying the object finds it there.
    list[1].component.Set(renderer);
    DestroyHierarchy(gameObject);
}

TEST_F(GameObjectTest, BeginDestructionTellsComponentsAndStopsMaskUpdates)
{
    GameObject* gameObject = NewGameObject("doomed");
    gameObject->AddComponentInternal(RecordingComponent::Create(kMeshFilter, "one", 0x4));
    gameObject->AddComponentInternal(RecordingComponent::Create(kMeshRenderer, "two"));
    ComponentEvents().clear();

    gameObject->BeginDestruction();
    EXPECT_TRUE(gameObject->IsBeingDestroyed());
    EXPECT_EQ(Events("WillDestroy"), (std::vector<std::string>{"one:0", "two:0"}));
    // Recomputing now would bring back the 0x4 that the first component asked for. During
    // destruction the call leaves the mask at 0 and notifies nobody.
    gameObject->UpdateMessageInterest();
    EXPECT_EQ(gameObject->GetMessageInterest(), 0u);
    EXPECT_TRUE(Events("MaskChanged").empty());
    DestroyHierarchy(gameObject);
}

TEST_F(GameObjectTest, ResolvingAGameObjectReferenceChecksTheClass)
{
    GameObject* gameObject = NewGameObject("target");
    Object* notAGameObject = Object::Produce(kMeshFilter, 0, kMemBaseObject, 0);
    EXPECT_EQ(ResolveGameObjectPPtr(gameObject->GetInstanceID()), gameObject);
    // A live object of another class resolves to null, just as id 0 does, so a caller gets either
    // a game object or null.
    EXPECT_EQ(ResolveGameObjectPPtr(notAGameObject->GetInstanceID()), nullptr);
    EXPECT_EQ(ResolveGameObjectPPtr(0), nullptr);

    // Starts as a bare id. Reading the id does not resolve it; Get looks the object up and keeps
    // the result, and the id reads the same before and after.
    LazyObjectRef<GameObject> reference = LazyObjectRef<GameObject>::FromInstanceID(gameObject->GetInstanceID());
    EXPECT_EQ(reference.GetInstanceID(), gameObject->GetInstanceID());
    EXPECT_FALSE(reference.IsResolved());
    EXPECT_EQ(reference.Get(), gameObject);
    EXPECT_TRUE(reference.IsResolved());
    EXPECT_EQ(reference.GetInstanceID(), gameObject->GetInstanceID());
    EXPECT_TRUE(LazyObjectRef<GameObject>::FromInstanceID(0).IsNull());

    DestroyObjectNow(notAGameObject);
    DestroyHierarchy(gameObject);
}

namespace
{
// What the post-loads of added components saw: the tag and whether the game object
// said it recomputes the interest right after that post-load.
std::vector<std::string>& MarkersSeen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

// Runs inside a post-load, the only time the mark can be observed. It records the component's tag
// because GetName would answer with the game object's name, the same for every component here.
void RecordMarker(RecordingComponent& component, int)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    bool marked = gameObject && gameObject->RecomputesInterestAfterPostLoadOf(&component);
    MarkersSeen().push_back(component.Tag() + (marked ? ":marked" : ":unmarked"));
}

// Adds a mesh filter (which hears of additions) during its own post-load.
void AddListenerDuringPostLoad(RecordingComponent& component, int mode)
{
    RecordMarker(component, mode);
    auto* filter = RecordingComponent::Create(kMeshFilter, "listener");
    filter->onPostLoad = &RecordMarker;
    // Relies on the component's game object being set before its post-load runs. The inner
    // addition finishes completely, its own post-load included, before this call returns.
    component.GetGameObjectPtr()->AddComponentInternal(filter);
    // Back in the outer post-load: its mark is its own again.
    RecordMarker(component, mode);
}
}

TEST_F(GameObjectTest, AnAdditionNobodyHearsOfIsNotBroadcastAndOnlyItsOwnPostLoadIsTold)
{
    struct Case
    {
        const char* name;
        bool listenerFirst;      // a mesh filter on the object before the addition
        bool addsListener;       // the added component adds a mesh filter in its post-load
        // In the order the post-loads reported; a component that records twice appears twice.
        std::vector<std::string> markers;
        size_t deliveries;       // of the addition under test
    };
    // A mark means that nobody on the object hears of the addition. The third case starts marked,
    // but its post-load adds a listener, so the decision to broadcast must be made again
    // afterwards: one delivery for the listener and one for the outer component.
    const Case cases[] = {
        {"nobody hears", false, false, {"added:marked"}, 0},
        {"a listener on the object", true, false, {"added:unmarked"}, 1},
        // The filter hears of itself, and then of the outer addition, whose list changed
        // during its post-load.
        {"a listener added during the post-load", false, true,
         {"added:marked", "listener:unmarked", "added:marked"}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* gameObject = NewGameObject("holder");
        if (c.listenerFirst)
            gameObject->AddComponentInternal(RecordingComponent::Create(kMeshFilter, "first"));
        // The first filter has already received the notice of its own addition, which must not
        // count towards the case.
        Deliveries().clear();
        MarkersSeen().clear();

        auto* added = RecordingComponent::Create(kMeshRenderer, "added", 0x10);
        // The hook must be in place before the component is added, since its post-load runs within
        // AddComponentInternal.
        added->onPostLoad = c.addsListener ? &AddListenerDuringPostLoad : &RecordMarker;
        gameObject->AddComponentInternal(added);

        EXPECT_EQ(MarkersSeen(), c.markers);
        EXPECT_EQ(Deliveries().size(), c.deliveries);
        for (const Delivery& delivery : Deliveries())
            EXPECT_EQ(delivery.message, "OnDidAddComponent");
        if (c.addsListener)
        {
            ASSERT_EQ(Deliveries().size(), 2u);
            // The inner addition is announced first because it completes during the outer one's
            // post-load; the outer notice follows once that post-load has returned.
            EXPECT_NE(Deliveries()[0].data.GetPointer<Component>(), added);
            EXPECT_EQ(Deliveries()[1].data.GetPointer<Component>(), added);
        }
        // The mark ends with the addition; the interest is the added component's.
        EXPECT_FALSE(gameObject->RecomputesInterestAfterPostLoadOf(added));
        EXPECT_EQ(gameObject->GetMessageInterest(), 0x10u);
        DestroyHierarchy(gameObject);
    }
}

namespace
{
using CastToGameObjectTest = GameObjectTest;
// The alias gives the same fixture a second suite name, so the suite setup, and with it
// StartObjectModel, runs again for this test in a full run.
TEST_F(CastToGameObjectTest, OnlyGameObjectsPass)
{
    GameObject* gameObject = NewGameObjectWithTransform("cast");
    Object* transform = gameObject->GetTransformComponent();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(CastToGameObject(gameObject), gameObject);
    // The transform is a valid object that belongs to the game object, but the cast goes by the
    // object's own class and gives null. A null input also gives null, so callers need no check
    // beforehand.
    EXPECT_EQ(CastToGameObject(transform), nullptr);
    EXPECT_EQ(CastToGameObject(nullptr), nullptr);
    DestroyObjectNow(gameObject);
}
} // namespace

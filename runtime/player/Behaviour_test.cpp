#include "runtime/player/Behaviour.h"

#include "runtime/player/PlayerTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace player_test;

namespace
{
class BehaviourTest : public ::testing::Test, public PlayerFixture
{
protected:
    ~BehaviourTest() override
    {
        for (RecordingBehaviour* behaviour : made)
            DestroyBehaviourAndGameObject(behaviour);
    }

    RecordingBehaviour* Add(const std::string& tag, int order = 0, bool active = true)
    {
        made.push_back(AddRecordingBehaviour(&record, tag, order, active));
        return made.back();
    }

    // The Update calls of one pass.
    std::vector<std::string> UpdatePass()
    {
        record.clear();
        GetBehaviourManager().Update();
        return record;
    }

    std::vector<std::string> record;
    std::vector<RecordingBehaviour*> made;
};

TEST_F(BehaviourTest, PassesRunBucketsInAscendingOrderAndRegistrationOrderWithinOne)
{
    Add("five", 5);
    Add("minus", -1);
    Add("zeroA", 0);
    Add("zeroB", 0);
    EXPECT_EQ(UpdatePass(),
              (std::vector<std::string>{"minus.Update", "zeroA.Update", "zeroB.Update", "five.Update"}));

    record.clear();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(record, (std::vector<std::string>{"minus.FixedUpdate", "zeroA.FixedUpdate", "zeroB.FixedUpdate",
                                                "five.FixedUpdate", "minus.LateUpdate", "zeroA.LateUpdate",
                                                "zeroB.LateUpdate", "five.LateUpdate"}));
}

TEST_F(BehaviourTest, ChangesDuringAPassTakeEffectAtTheRightTime)
{
    RecordingBehaviour* first = Add("first");
    RecordingBehaviour* second = Add("second");
    RecordingBehaviour* late = Add("late", 3, false);
    late->SetEnabled(false);
    late->GetGameObjectPtr()->Activate();

    // The first disables the second before its turn and enables another: neither runs in this pass.
    first->onUpdate = [&](RecordingBehaviour&) {
        second->SetEnabled(false);
        late->SetEnabled(true);
    };
    EXPECT_EQ(UpdatePass(), std::vector<std::string>{"first.Update"});

    // The newly enabled behaviour gets its LateUpdate in the same frame, its Update in the next.
    record.clear();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(record, (std::vector<std::string>{"first.LateUpdate", "late.LateUpdate"}));
    first->onUpdate = nullptr;
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"first.Update", "late.Update"}));
}

TEST_F(BehaviourTest, ABehaviourReEnablingItselfMovesToTheEndOfItsBucket)
{
    RecordingBehaviour* a = Add("a");
    Add("b");
    a->onUpdate = [](RecordingBehaviour& self) {
        self.onUpdate = nullptr;
        self.SetEnabled(false);
        self.SetEnabled(true);
    };
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"a.Update", "b.Update"}));
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"b.Update", "a.Update"}));
}

TEST_F(BehaviourTest, GapsLeftDuringAPassCloseWithoutChangingTheOrder)
{
    std::vector<RecordingBehaviour*> b;
    for (int i = 0; i < 12; ++i)
        b.push_back(Add("b" + std::to_string(i)));
    // The first leaves gaps ahead of the pass and sends one of them to the end.
    b[0]->onUpdate = [&](RecordingBehaviour& self) {
        self.onUpdate = nullptr;
        for (int i = 2; i < 12; i += 2)
            b[static_cast<size_t>(i)]->SetEnabled(false);
        b[4]->SetEnabled(true);
    };
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"b0.Update", "b1.Update", "b3.Update", "b5.Update", "b7.Update",
                                                      "b9.Update", "b11.Update"}));
    EXPECT_EQ(GetBehaviourManager().CountRegistered(), 8);   // b4 waits in the pending list
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"b0.Update", "b1.Update", "b3.Update", "b5.Update", "b7.Update",
                                                      "b9.Update", "b11.Update", "b4.Update"}));
    for (int i : {10, 2, 8, 6})
        b[static_cast<size_t>(i)]->SetEnabled(true);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"b0.Update", "b1.Update", "b3.Update", "b5.Update", "b7.Update",
                                                      "b9.Update", "b11.Update", "b4.Update", "b10.Update", "b2.Update",
                                                      "b8.Update", "b6.Update"}));
    EXPECT_EQ(GetBehaviourManager().CountRegistered(), 12);
    // Leaving after the pass: gone from the next one, wherever it stood.
    b[11]->SetEnabled(false);
    b[10]->SetEnabled(false);
    b[0]->SetEnabled(false);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"b1.Update", "b3.Update", "b5.Update", "b7.Update", "b9.Update",
                                                      "b4.Update", "b2.Update", "b8.Update", "b6.Update"}));
    EXPECT_FALSE(b[0]->GetUpdateNode().IsInList());
}

TEST_F(BehaviourTest, RegistrationFollowsEnabledAndActiveInHierarchy)
{
    RecordingBehaviour* behaviour = Add("b", 0, false);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager()); // its game object is inactive

    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(UpdatePass().empty());

    behaviour->GetGameObjectPtr()->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(UpdatePass(), std::vector<std::string>{"b.Update"});

    behaviour->GetGameObjectPtr()->Deactivate(0);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(UpdatePass().empty());
    EXPECT_EQ(GetBehaviourManager().CountRegistered(), 0);
}

TEST_F(BehaviourTest, SettingTheCurrentValueCallsNothing)
{
    // Counts entries into and out of the active state.
    class CountingBehaviour : public Behaviour
    {
    public:
        CountingBehaviour() : Behaviour(kMemBaseObject, 0) {}
        int GetClassID() const override { return kClassRiziBehaviour; }
        void EnterActiveState() override { ++enters; }
        void LeaveActiveState() override { ++leaves; }
        int enters = 0;
        int leaves = 0;
    };
    auto* behaviour = new (AllocateForObject(sizeof(CountingBehaviour), kMemBaseObject, 16)) CountingBehaviour();
    Object::AssignNewInstanceID(behaviour);
    GameObject* gameObject = objects_test::NewGameObject("counting");
    gameObject->AddComponentInternal(behaviour);
    gameObject->Activate();
    EXPECT_EQ(behaviour->enters, 1);
    behaviour->SetEnabled(true);
    EXPECT_EQ(behaviour->enters, 1);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(false);
    EXPECT_EQ(behaviour->leaves, 1);
    objects_test::DestroyHierarchy(gameObject);
}

TEST_F(BehaviourTest, AnExceptionDetachesTheRestOfTheBucketAndLeavesOthersIntact)
{
    Add("a");
    RecordingBehaviour* b = Add("b");
    RecordingBehaviour* c = Add("c");
    Add("later", 1);
    b->onUpdate = [](RecordingBehaviour&) { throw std::runtime_error("update failed"); };
    EXPECT_THROW(UpdatePass(), std::runtime_error);
    EXPECT_FALSE(c->GetUpdateNode().IsInList());

    // a and b were visited and stay; c waits for a new registration.
    b->onUpdate = nullptr;
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"a.Update", "b.Update", "later.Update"}));
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "later.Update"}));
}

TEST_F(BehaviourTest, DestroyingARegisteredBehaviourLeavesTheLists)
{
    RecordingBehaviour* killer = Add("killer");
    RecordingBehaviour* doomed = AddRecordingBehaviour(&record, "doomed");
    Add("kept");
    // Destroyed by another behaviour during the pass, before its turn.
    killer->onUpdate = [&](RecordingBehaviour& self) {
        self.onUpdate = nullptr;
        DestroyBehaviourAndGameObject(doomed);
    };
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"killer.Update", "kept.Update"}));
    EXPECT_EQ(GetBehaviourManager().CountRegistered(), 2);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"killer.Update", "kept.Update"}));
}

// The target of a direct call: a word that points back to its behaviour, and what the
// call records or throws.
struct DirectTarget
{
    std::vector<std::string>* record = nullptr;
    std::string tag;
    Behaviour* owner = nullptr;
    bool throws = false;
    std::function<void()> then;

    static void Run(void* target)
    {
        auto* self = static_cast<DirectTarget*>(target);
        self->record->push_back(self->tag + ".direct");
        if (std::function<void()> action = std::exchange(self->then, nullptr))
            action();
        if (self->throws)
            throw std::runtime_error("direct call failed");
    }
};

std::vector<std::string>* g_Failures = nullptr;

class DirectCallTest : public BehaviourTest
{
protected:
    DirectCallTest()
    {
        g_Failures = &failures;
        DirectTarget probe;
        hooks.ownerWordOffset =
            static_cast<int32_t>(reinterpret_cast<char*>(&probe.owner) - reinterpret_cast<char*>(&probe));
        hooks.failed = [](void* target) { g_Failures->push_back(static_cast<DirectTarget*>(target)->tag); };
        SetBehaviourDirectCallHooks(&hooks);
    }
    ~DirectCallTest() override
    {
        SetBehaviourDirectCallHooks(nullptr);
        g_Failures = nullptr;
    }

    // A behaviour whose Update the pass replaces with a call to its target.
    RecordingBehaviour* AddDirect(const std::string& tag, DirectTarget& target)
    {
        RecordingBehaviour* behaviour = Add(tag);
        target.record = &record;
        target.tag = tag;
        target.owner = behaviour;
        behaviour->GetUpdateNode().SetDirectCall(BehaviourDirectCall{&target, &DirectTarget::Run});
        return behaviour;
    }

    const BehaviourUpdateList& UpdateList(RecordingBehaviour& behaviour)
    {
        return *behaviour.GetUpdateNode().list;
    }

    BehaviourDirectCallHooks hooks;
    std::vector<std::string> failures;
};

TEST_F(DirectCallTest, DirectCallsReplaceTheUpdateThroughMergesAndCompactionAndLeaveWithTheirSlot)
{
    DirectTarget targets[3];
    RecordingBehaviour* a = AddDirect("a", targets[0]);   // set while pending
    Add("plain");
    RecordingBehaviour* b = AddDirect("b", targets[1]);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"a.direct", "plain.Update", "b.direct"}));
    EXPECT_EQ(UpdateList(*a).CountDirectCalls(), 2);

    // A gap before b closes after the pass; b keeps its call in its new slot.
    a->SetEnabled(false);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"plain.Update", "b.direct"}));
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"plain.Update", "b.direct"}));
    EXPECT_EQ(UpdateList(*b).CountDirectCalls(), 1);
    EXPECT_EQ(UpdateList(*b).SlotAt(static_cast<size_t>(b->GetUpdateNode().index)).direct.target, &targets[1]);

    // Queued again, a behaviour runs its update until a call is set anew.
    a->SetEnabled(true);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"plain.Update", "b.direct", "a.Update"}));
    EXPECT_EQ(UpdateList(*b).CountDirectCalls(), 1);

    // A target whose word no longer points back gets no call: the behaviour's update runs.
    targets[1].owner = nullptr;
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"plain.Update", "b.Update", "a.Update"}));
    targets[1].owner = b;

    // What a call throws goes to the handler and the pass goes on; a call may destroy
    // a later behaviour with a call, which is then skipped.
    RecordingBehaviour* c = AddDirect("c", targets[2]);
    UpdatePass();
    targets[1].throws = true;
    targets[1].then = [&] {
        DestroyBehaviourAndGameObject(c);
        made.erase(std::find(made.begin(), made.end(), c));
    };
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"plain.Update", "b.direct", "a.Update"}));
    EXPECT_EQ(failures, std::vector<std::string>{"b"});
    EXPECT_EQ(UpdateList(*b).CountDirectCalls(), 1);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"plain.Update", "b.direct", "a.Update"}));
    EXPECT_EQ(failures, (std::vector<std::string>{"b", "b"}));

    // Without hooks the passes make no direct call.
    SetBehaviourDirectCallHooks(nullptr);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"plain.Update", "b.Update", "a.Update"}));
    SetBehaviourDirectCallHooks(&hooks);

    // Cleared, the call is gone; the update runs.
    b->GetUpdateNode().SetDirectCall({});
    EXPECT_EQ(UpdateList(*b).CountDirectCalls(), 0);
    EXPECT_EQ(UpdatePass(), (std::vector<std::string>{"plain.Update", "b.Update", "a.Update"}));
}

TEST_F(BehaviourTest, EnabledIsOneByteFollowedByAlignment)
{
    RecordingBehaviour* behaviour = Add("b");
    behaviour->SetEnabled(false);
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(static_cast<Behaviour&>(*behaviour));
    ASSERT_GE(bytes.size(), 4u);
    // The component part comes first; the enabled byte and its padding close the stream.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0, 0, 0, 0}));

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, behaviour, sizeof(RecordingBehaviour));
    behaviour->TransferTypeTree(transfer);
    const TypeTree* enabled = FindTypeTreeNodeByPath(tree, "m_Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "RiziBehaviour");
    EXPECT_EQ(enabled->m_Type, "UInt8");
    EXPECT_EQ(enabled->m_ByteSize, 1);
    EXPECT_EQ(enabled->m_MetaFlag & 0x101u, 0x101u);
    EXPECT_NE(enabled->m_MetaFlag & kMetaAlignBytes, 0u);
}
}

/*
 * Exercises links and mutual lists through retargeting, removal, clearing, destruction and
 * notification. After most changes ExpectConsistent walks the references from both ends, so a
 * wrong back-index fails even where the counts are right. The notification test gives its members
 * recording components as owners, and OnNotified logs their tags in order of delivery; the other
 * tests pass null owners because they send no message.
 */
#include "runtime/player/DependentLinks.h"

#include "runtime/objects/MessageRegistry.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace objects_test;

namespace
{
constexpr int kReceiverClass = 33; // MeshFilter: any registered component class

std::vector<std::string>& Notified()
{
    static std::vector<std::string> s_Notified;
    return s_Notified;
}

// Links that clear themselves when their owner is notified.
std::map<Object*, DependentLink*>& ClearOnNotify()
{
    static std::map<Object*, DependentLink*> s_Links;
    return s_Links;
}

// The cast relies on receivers of this class being made by Owner(). Clearing the link here changes
// the list while NotifyAll is still walking it.
void OnNotified(Object* receiver, int, MessageData& data)
{
    EXPECT_EQ(data.type, kMessageParameterNone);
    Notified().push_back(static_cast<RecordingComponent*>(receiver)->Tag());
    auto it = ClearOnNotify().find(receiver);
    if (it != ClearOnNotify().end())
        it->second->Clear();
}

// Checks both invariants over every list and link of a test.
void ExpectConsistent(const std::vector<DependentList*>& lists, const std::vector<DependentLink*>& links)
{
    // From the list's side: a link must name this list and index, and a twin entry must point back
    // to exactly this slot.
    for (DependentList* list : lists)
        for (int32_t i = 0; i < list->GetCount(); ++i)
        {
            const DependentList::Entry& entry = list->GetEntry(i);
            if (DependentLink* link = entry.GetLink())
            {
                EXPECT_EQ(link->GetTarget(), list);
                EXPECT_EQ(link->GetIndex(), i);
            }
            else
            {
                const DependentList::Entry& twin = entry.GetList()->GetEntry(entry.backIndex);
                EXPECT_EQ(twin.peer, list);
                EXPECT_EQ(twin.backIndex, i);
            }
        }
    // From the link's side: this catches a link that still names a target whose entry for it has
    // gone, which the loop above can't see.
    for (DependentLink* link : links)
        if (DependentList* target = link->GetTarget())
        {
            ASSERT_LT(link->GetIndex(), target->GetCount());
            EXPECT_EQ(target->GetEntry(link->GetIndex()).peer, link);
        }
        else
            EXPECT_EQ(link->GetIndex(), -1);
}

class DependentLinksTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(&RegisterBuiltinClasses); }
    void SetUp() override
    {
        // The handler is registered for the one class and message the notification test uses. The
        // log and the map are static, so they are emptied here; otherwise the map could keep
        // addresses of links from an earlier test.
        RebuildMessageRegistry([] { RegisterMessageHandler(kReceiverClass, kOnTransformChildrenChanged, &OnNotified, 0); });
        Notified().clear();
        ClearOnNotify().clear();
    }
    // The lists and links are locals of the test body and are gone by now, so no member outlives
    // its owner.
    void TearDown() override
    {
        for (Object* owner : m_Owners)
            DestroyObjectNow(owner);
    }

    Object* Owner(const std::string& tag)
    {
        m_Owners.push_back(RecordingComponent::Create(kReceiverClass, tag));
        return m_Owners.back();
    }

    std::vector<Object*> m_Owners;
};

TEST_F(DependentLinksTest, SettingATargetTwiceMovesTheLink)
{
    DependentList first(nullptr), second(nullptr);
    DependentLink link(nullptr), other(nullptr);
    other.SetTarget(first);
    link.SetTarget(first);
    // The link sits at index 1 of the first list, its last entry, so leaving moves nothing and the
    // other link keeps index 0.
    link.SetTarget(second);
    EXPECT_EQ(first.GetCount(), 1);
    EXPECT_EQ(first.GetEntry(0).peer, &other);
    ASSERT_EQ(second.GetCount(), 1);
    EXPECT_EQ(link.GetTarget(), &second);
    EXPECT_EQ(link.GetIndex(), 0);
    link.SetTarget(second); // the same target again: still one entry
    EXPECT_EQ(second.GetCount(), 1);
    ExpectConsistent({&first, &second}, {&link, &other});
}

TEST_F(DependentLinksTest, RemovalMovesTheLastEntryAndRepairsOneBackReference)
{
    struct Case
    {
        const char* what;
        int removed; // index of the link to clear in the target of four links
    };
    for (Case c : {Case{"last", 3}, Case{"first", 0}, Case{"middle", 1}})
    {
        DependentList target(nullptr);
        DependentLink a(nullptr), b(nullptr), d(nullptr), e(nullptr);
        DependentLink* links[] = {&a, &b, &d, &e};
        for (DependentLink* link : links)
            link->SetTarget(target);
        links[c.removed]->Clear();
        EXPECT_EQ(target.GetCount(), 3) << c.what;
        for (int i = 0; i < 4; ++i)
        {
            if (i == c.removed)
                continue;
            // Only the link that was last may change its index: clearing index 1 takes the fourth
            // link from 3 to 1, while the links at 0 and 2 stay put.
            EXPECT_EQ(links[i]->GetIndex(), i == 3 ? c.removed : i) << c.what << " " << i;
        }
        ExpectConsistent({&target}, {&a, &b, &d, &e});
    }
}

TEST_F(DependentLinksTest, MutualLinksGoFromBothSidesOnClear)
{
    DependentList a(nullptr), b(nullptr), c(nullptr);
    DependentLink link(nullptr);
    link.SetTarget(b);
    DependentList::LinkMutually(a, b);
    DependentList::LinkMutually(c, b);
    // The entries are now a: b, c; b: link, a, c; c: b, a. List b mixes a plain link with twin
    // entries, so both kinds of peer are covered.
    DependentList::LinkMutually(a, c);
    ExpectConsistent({&a, &b, &c}, {&link});

    a.Clear(); // b's entry for a is not its last: c's entry moves down and c's twin is repaired
    EXPECT_EQ(a.GetCount(), 0);
    ASSERT_EQ(b.GetCount(), 2);
    EXPECT_NE(b.GetEntry(0).peer, &a);
    EXPECT_NE(b.GetEntry(1).peer, &a);
    EXPECT_EQ(c.GetCount(), 1);
    ExpectConsistent({&a, &b, &c}, {&link});

    b.Clear(); // the link loses its target
    EXPECT_EQ(link.GetTarget(), nullptr);
    EXPECT_EQ(link.GetIndex(), -1);
    EXPECT_EQ(c.GetCount(), 0);
    ExpectConsistent({&a, &b, &c}, {&link});
}

TEST_F(DependentLinksTest, DestroyedMembersLeaveTheirPeers)
{
    DependentList target(nullptr);
    DependentLink kept(nullptr);
    kept.SetTarget(target);
    {
        DependentLink gone(nullptr);
        gone.SetTarget(target);
        DependentList peer(nullptr);
        // At the end of the scope the peer list goes first and then the link, each taking its own
        // entry out of the target; only the kept link remains.
        DependentList::LinkMutually(peer, target);
    }
    EXPECT_EQ(target.GetCount(), 1);
    {
        DependentList goneTarget(nullptr);
        // The reverse case: here the list dies before the link, which must end up without a target
        // instead of pointing at a dead list.
        kept.SetTarget(goneTarget);
    }
    EXPECT_EQ(kept.GetTarget(), nullptr);
    EXPECT_EQ(target.GetCount(), 0);
}

TEST_F(DependentLinksTest, NotifyAllWalksDownOnceEvenWhenReceiversUnlink)
{
    DependentList target(Owner("target"));
    DependentLink l0(Owner("l0")), l1(Owner("l1")), l2(Owner("l2")), l3(Owner("l3"));
    for (DependentLink* link : {&l0, &l1, &l2, &l3})
        link->SetTarget(target);
    DependentList mutualPeer(Owner("peer"));
    DependentList::LinkMutually(target, mutualPeer);
    DependentLink unowned(nullptr); // no owner: nothing is delivered
    unowned.SetTarget(target);

    // l3 and l1 unlink themselves while delivered: each time an entry that was already
    // delivered moves into the hole and is not delivered again, and the entries below
    // are still delivered. The mutual peer's owner gets the message too.
    ClearOnNotify()[l1.GetOwner()] = &l1;
    ClearOnNotify()[l3.GetOwner()] = &l3;
    // The walk starts at index 5, the unowned link. Clearing l3 at 3 moves the unowned link there,
    // and clearing l1 at 1 moves the mutual entry there; the walk goes on at 2 and 0, so the peer
    // is heard once.
    target.NotifyAll(kOnTransformChildrenChanged);
    EXPECT_EQ(Notified(), (std::vector<std::string>{"peer", "l3", "l2", "l1", "l0"}));
    EXPECT_EQ(target.GetCount(), 4);
    ExpectConsistent({&target, &mutualPeer}, {&l0, &l1, &l2, &l3, &unowned});
}
}

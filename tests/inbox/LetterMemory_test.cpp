// What a 10 MB letter costs the inbox's fetch from the development server on 127.0.0.1,
// and that nothing of it stays once the answer is read and a collection has run: the
// inbox keeps the letter's first 2,000 characters, the answer no second copy of its text.
#include "game/data/player/InboxRecords.h"
#include "game/base/ServerText.h"
#include "game/online/InboxService.h"
#include "objrt/gc.h"

#include <gc/gc.h>
#include "tests/popups/PopupsTestSupport.h"
#include "tests/support/PeakMemory.h"

namespace
{
using namespace popups_test;

class LetterMemoryTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
    }
};

TEST_F(LetterMemoryTest, ATenMegabyteLetterIsReadAndLetGo)
{
    Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
    // 10 << 20 is 10,485,760 characters, far past the 2,000 that are kept, so the length check
    // below can only pass on a cut text.
    const std::string body(10 << 20, 'M');
    // The body is spliced into the JSON unescaped, which works because a run of M needs no
    // escaping. The expiry time does not fit a signed 32-bit integer, whose largest value is
    // 2,147,483,647.
    ASSERT_TRUE(m_Server->SetFault("base/inbox/main/", R"({"call_data": {"broadcast_inbox": [{"message_id": 9, "title": "Long", "sender": "S", "expire_time": 4000000000, "message": ")" + body + R"("}], "player_inbox": []}})"));
    // Body and answer text exist before the baseline is taken, so their own memory does not count
    // towards the increases.
    objrt::gc::Collect();
    Step(2);
    objrt::gc::Collect();
    ASSERT_TRUE(vanta::test::ResetPeakResident());
    const long before = vanta::test::ResidentKilobytes();
    const long heapBefore = static_cast<long>(objrt::gc::HeapSize() / 1024);
    // Heap size less free bytes gives what is in use. Only this figure is asserted, because
    // resident memory can stay high while the collector holds on to freed blocks.
    const long liveBefore = static_cast<long>((GC_get_heap_size() - GC_get_free_bytes()) / 1024);
    bool done = false;
    inbox->GetInboxData(objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>>) { done = true; }));
    ASSERT_TRUE(StepUntil([&] { return done; }));
    const long peak = vanta::test::PeakResidentKilobytes() - before;
    const long after = vanta::test::ResidentKilobytes() - before;
    Step(5);
    objrt::gc::Collect();
    Step(2);
    objrt::gc::Collect();
    const long collected = vanta::test::ResidentKilobytes() - before;
    const long liveAfter = static_cast<long>((GC_get_heap_size() - GC_get_free_bytes()) / 1024);
    ASSERT_EQ(inbox->m_inboxBroadcastObjectList->get_Count(), 1);
    EXPECT_EQ(inbox->m_inboxBroadcastObjectList->get_Item(0)->get_Message()->Length(), UlviBase::ServerText::kBodyLength);
    // The limit is 8,192 kB and the body is 10,240 kB even at one byte a character, so a single
    // full copy still held fails here.
    EXPECT_LT(liveAfter - liveBefore, 8 * 1024) << "kB of the managed heap still in use after a collection";
    std::printf("10 MB letter: peak +%ld kB, after the read +%ld kB, after a collection +%ld kB; heap %ld -> %ld kB, "
                "cached large %ld kB, free in the heap %ld kB, in use +%ld kB\n",
                peak, after, collected, heapBefore, static_cast<long>(objrt::gc::HeapSize() / 1024),
                static_cast<long>(objrt::gc::CachedLargeBytes() / 1024), static_cast<long>(GC_get_free_bytes() / 1024), liveAfter - liveBefore);
}
}

// Collection: what stays reachable, GC handles, finalizers on demand,
// attached threads and the reachability scan.
#include <dlfcn.h>
#include <iconv.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "System/Collections/Generic/List.h"
#include "TestClasses.h"
#include "objrt/rooted.h"
#include "objrt/threads.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace objrt_test;
using objrt::ClassOf;
namespace gc = objrt::gc;

namespace
{
// Allocates garbage so that freed blocks get reused (a dangling object
// would then show foreign contents).
[[gnu::noinline]] void FillShelter()
{
    Ref<Shelter> s = objrt::New<Shelter>();
    s->m_Animals = Array<Ref<Animal>>::New(3);
    (*s->m_Animals)[0] = objrt::New<Animal>(String::NewUtf8("first"), int32_t(1));
    (*s->m_Animals)[2] = objrt::New<Dog>();
    s->m_Next = objrt::New<Shelter>();
    s->m_Next->m_Next = s;   // a cycle
    Shelter::S().s_main = s;
}

[[gnu::noinline]] uint32_t HandleToNewAnimal(objrt::gc::HandleKind kind, const char* name)
{
    return gc::NewHandle(objrt::New<Animal>(String::NewUtf8(name), int32_t(3)).Raw(), kind);
}

[[gnu::noinline]] void MakeFinalizables(int n)
{
    for (int i = 0; i < n; ++i)
        objrt::New<Finalizable>()->m_Id = Counters::kFirstCountedId + i;
}
}

namespace
{
constexpr int32_t kLargeLength = 1500;   // 12 KB of references, 6 KB of numbers

// Large arrays that become garbage at once.
[[gnu::noinline]] void DropLargeArrays(int n)
{
    for (int i = 0; i < n; ++i)
    {
        Ref<Array<int32_t>> numbers = Array<int32_t>::New(kLargeLength);
        std::fill(numbers->Data(), numbers->Data() + kLargeLength, -1);
        Ref<Array<Ref<Animal>>> animals = Array<Ref<Animal>>::New(kLargeLength);
        for (int32_t k = 0; k < kLargeLength; k += 97)
            (*animals)[k] = objrt::New<Animal>();
    }
}

// Large reference arrays holding the only references to their animals.
[[gnu::noinline]] uint32_t HandleToLargeShelters(int n)
{
    Ref<Array<Ref<System::Object>>> shelters = Array<Ref<System::Object>>::New(n);
    for (int i = 0; i < n; ++i)
    {
        Ref<Array<Ref<Animal>>> animals = Array<Ref<Animal>>::New(kLargeLength);
        // Written at the end as well, past what a smaller request of the same block
        // count would have covered.
        for (int32_t k = 0; k < kLargeLength; k += 101)
            (*animals)[k] = objrt::New<Animal>(String::NewUtf8("kept"), k);
        (*animals)[kLargeLength - 1] = objrt::New<Animal>(String::NewUtf8("last"), i);
        (*shelters)[i] = animals;
    }
    return gc::NewHandle(shelters.Raw(), gc::HandleKind::Strong);
}
}

TEST(Collection, LargeBlocksAreReusedClearedAndStillScanned)
{
    DropLargeArrays(8);
    ScrubStack();
    gc::Collect();
    // Some of the dead blocks went to the cache (a stale stack word may keep any one).
    EXPECT_GT(gc::CachedLargeBytes(), 0u);

    // Reused blocks come as New promises them: references null, numbers zero.
    for (int round = 0; round < 8; ++round)
    {
        Ref<Array<Ref<Animal>>> animals = Array<Ref<Animal>>::New(kLargeLength);
        Ref<Array<int32_t>> numbers = Array<int32_t>::New(kLargeLength);
        for (int32_t k = 0; k < kLargeLength; ++k)
        {
            ASSERT_FALSE((*animals)[k]) << "round " << round << " element " << k;
            ASSERT_EQ((*numbers)[k], 0) << "round " << round << " element " << k;
        }
    }

    // Objects reachable only through reused blocks survive collections, up to the last element.
    DropLargeArrays(8);
    ScrubStack();
    gc::Collect();
    const uint32_t handle = HandleToLargeShelters(8);
    for (int i = 0; i < 3; ++i)
    {
        Churn(200);
        DropLargeArrays(4);
        gc::Collect();
    }
    auto shelters = Ref<Array<Ref<System::Object>>>::FromRaw(gc::HandleTarget(handle));
    for (int i = 0; i < 8; ++i)
    {
        auto animals = Ref<Array<Ref<Animal>>>::FromRaw((*shelters)[i].Raw());
        for (int32_t k = 0; k < kLargeLength - 1; k += 101)
        {
            ASSERT_TRUE((*animals)[k]) << "shelter " << i << " element " << k;
            ASSERT_EQ((*animals)[k]->m_Name->ToUtf8(), "kept");
            ASSERT_EQ((*animals)[k]->m_Legs, k);
        }
        ASSERT_EQ((*animals)[kLargeLength - 1]->m_Name->ToUtf8(), "last");
        ASSERT_EQ((*animals)[kLargeLength - 1]->m_Legs, i);
    }
    gc::FreeHandle(handle);

    // Blocks nobody asked for during a whole collection are given back. The calls above
    // (with stress collections deep inside them) leave block addresses in the stack below
    // this frame, which every later collection would find again.
    ScrubStack();
    std::size_t cached = gc::CachedLargeBytes();
    for (int i = 0; i < 4 && cached != 0; ++i)
    {
        gc::Collect();
        gc::Collect();
        cached = gc::CachedLargeBytes();
    }
    EXPECT_EQ(cached, 0u);
}

namespace
{
// Large arrays of both kinds that die at once; their addresses kept as numbers, which
// the collector does not take for references.
[[gnu::noinline]] std::vector<uintptr_t> DropLargeArraysAt(int n)
{
    std::vector<uintptr_t> hidden;
    for (int i = 0; i < n; ++i)
    {
        hidden.push_back(~reinterpret_cast<uintptr_t>(Array<int32_t>::New(kLargeLength).Raw()));
        hidden.push_back(~reinterpret_cast<uintptr_t>(Array<Ref<Animal>>::New(kLargeLength).Raw()));
    }
    return hidden;
}

// Words that look like references to the given addresses, in scanned memory.
[[gnu::noinline]] uint32_t HandleToStrayWords(const std::vector<uintptr_t>& hidden)
{
    auto words = Array<Ref<System::Object>>::New(static_cast<int32_t>(hidden.size()));
    for (std::size_t i = 0; i < hidden.size(); ++i)
    {
        const uintptr_t address = ~hidden[i];
        std::memcpy(reinterpret_cast<char*>(words->Data()) + i * sizeof address, &address, sizeof address);
    }
    return gc::NewHandle(words.Raw(), gc::HandleKind::Strong);
}
}

TEST(Collection, ACachedLargeBlockThatAStrayWordKeepsIsHandedOutOnce)
{
    // Cached blocks that a collection finds reachable (a stray word on a stack or in a
    // scanned block) leave the cache; when they die again they come back to it once.
    // A block listed twice would be handed to two live arrays.
    constexpr int kArrays = 12;
    const std::vector<uintptr_t> hidden = DropLargeArraysAt(kArrays);
    ScrubStack();
    gc::Collect();
    const uint32_t strays = HandleToStrayWords(hidden);
    gc::Collect();
    gc::FreeHandle(strays);
    ScrubStack();
    gc::Collect();

    auto numbers = Array<Ref<System::Object>>::New(4 * kArrays);
    auto references = Array<Ref<System::Object>>::New(4 * kArrays);
    std::set<System::Object*> distinct;
    for (int32_t i = 0; i < 4 * kArrays; ++i)
    {
        Ref<Array<int32_t>> n = Array<int32_t>::New(kLargeLength);
        Ref<Array<Ref<Animal>>> r = Array<Ref<Animal>>::New(kLargeLength);
        for (int32_t k = 0; k < kLargeLength; ++k)
        {
            ASSERT_EQ((*n)[k], 0) << "array " << i << " element " << k;
            ASSERT_FALSE((*r)[k]) << "array " << i << " element " << k;
        }
        std::fill(n->Data(), n->Data() + kLargeLength, i);
        (*r)[kLargeLength - 1] = objrt::New<Animal>(String::NewUtf8("end"), i);
        (*numbers)[i] = n;
        (*references)[i] = r;
        distinct.insert(n.Raw());
        distinct.insert(r.Raw());
    }
    EXPECT_EQ(distinct.size(), std::size_t(8 * kArrays));
    gc::Collect();
    for (int32_t i = 0; i < 4 * kArrays; ++i)
    {
        auto n = Ref<Array<int32_t>>::FromRaw((*numbers)[i].Raw());
        auto r = Ref<Array<Ref<Animal>>>::FromRaw((*references)[i].Raw());
        ASSERT_EQ((*n)[0], i);
        ASSERT_EQ((*n)[kLargeLength - 1], i);
        ASSERT_EQ((*r)[kLargeLength - 1]->m_Legs, i);
    }
}

TEST(Collection, LargeBlocksAreSharedSafelyBetweenThreadsThatCollect)
{
    // Attached threads allocate large arrays of both kinds, collect and check what they
    // hold while the others take and give back cached blocks.
    constexpr int kThreads = 4;
    std::atomic<int> bad{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, &bad] {
            System::Threading::Thread* self = objrt::threads::Attach();
            for (int round = 0; round < 40; ++round)
            {
                const int32_t length = 600 + 700 * ((round + t) % 5);
                Ref<Array<Ref<Animal>>> animals = Array<Ref<Animal>>::New(length);
                Ref<Array<int32_t>> numbers = Array<int32_t>::New(length);
                for (int32_t k = 0; k < length; ++k)
                    if ((*animals)[k] || (*numbers)[k] != 0)
                        ++bad;
                (*animals)[length - 1] = objrt::New<Animal>(String::NewUtf8("end"), length);
                std::fill(numbers->Data(), numbers->Data() + length, t + 1);
                if (round % 8 == t)
                    gc::Collect();
                if ((*animals)[length - 1]->m_Legs != length || (*numbers)[length / 2] != t + 1)
                    ++bad;
            }
            objrt::threads::Detach(self);
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(Collection, LargeBlocksHaveOneOwnerWhileThreadsReplaceThemAndCollect)
{
    // Each thread keeps a ring of live large arrays of both kinds and several block
    // counts, replaces one at a time (the old one dies) and checks that every array it
    // still holds has kept its own pattern, while the threads collect in turn. A block
    // handed to two arrays at once, or freed while cached and handed out again by the
    // collector, shows another array's pattern.
    constexpr int kThreads = 4;
    constexpr int kRing = 6;
    constexpr int kRounds = 300;
    std::atomic<int> bad{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, &bad] {
            System::Threading::Thread* self = objrt::threads::Attach();
            auto numbers = Array<Ref<System::Object>>::New(kRing);
            auto references = Array<Ref<System::Object>>::New(kRing);
            const auto stamp = [t](int round) { return (t + 1) * 100000 + round; };
            const auto length = [](int round) { return 600 + 1300 * (round % 7); };   // 1 to 8 blocks
            for (int round = 0; round < kRounds; ++round)
            {
                const int slot = round % kRing;
                if (round >= kRing)
                {
                    const int old = round - kRing;
                    auto n = Ref<Array<int32_t>>::FromRaw((*numbers)[slot].Raw());
                    auto r = Ref<Array<Ref<Animal>>>::FromRaw((*references)[slot].Raw());
                    const int32_t len = length(old);
                    if (n->Length() != len || (*n)[0] != stamp(old) || (*n)[len - 1] != stamp(old) ||
                        (*n)[len / 2] != stamp(old) || !(*r)[len - 1] || (*r)[len - 1]->m_Legs != stamp(old))
                        ++bad;
                }
                const int32_t len = length(round);
                Ref<Array<int32_t>> n = Array<int32_t>::New(len);
                Ref<Array<Ref<Animal>>> r = Array<Ref<Animal>>::New(len);
                if ((*n)[len - 1] != 0 || (*r)[len - 1])
                    ++bad;
                std::fill(n->Data(), n->Data() + len, stamp(round));
                (*r)[len - 1] = objrt::New<Animal>(String::NewUtf8("ring"), stamp(round));
                (*numbers)[slot] = n;
                (*references)[slot] = r;
                if (round % 25 == 5 * t)
                    gc::Collect();
            }
            objrt::threads::Detach(self);
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(Collection, SmallNumberArraysHaveOneOwnerWhileThreadsGrowThemAndCollect)
{
    // Pointer-free arrays under the large-block size come from the collector's free
    // lists, which the threads share for the larger sizes; the allocator looks at the
    // next free object of a list as it hands one out. Each thread keeps a ring of live
    // arrays of many sizes, some made cleared and some grown by a list (uncleared, then
    // copied and filled), replaces one at a time and checks that every array it still
    // holds has kept its own pattern and that each new cleared array is zero, while
    // the threads collect in turn. An array handed to two owners, or written by the
    // allocator of another, shows a foreign pattern.
    constexpr int kThreads = 4;
    constexpr int kRing = 24;
    // Under GC stress every few allocations collect: fewer rounds see more collections.
    const int rounds = gc::Stress() != 0 ? 300 : 1500;
    std::atomic<int> bad{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, rounds, &bad] {
            System::Threading::Thread* self = objrt::threads::Attach();
            auto ring = Array<Ref<System::Object>>::New(kRing);
            const auto stamp = [t](int round) { return (t + 1) * 1000000 + round; };
            // 17 to 500 numbers: 100 to 2032 bytes with the header, tiny and shared lists.
            const auto length = [](int round) { return 17 + (round * 37) % 484; };
            const auto intact = [&](const Ref<Array<int32_t>>& a, int round) {
                const int32_t len = length(round);
                if (a->Length() < len)
                    return false;
                for (int32_t i = 0; i < len; ++i)
                    if ((*a)[i] != stamp(round))
                        return false;
                return true;
            };
            for (int round = 0; round < rounds; ++round)
            {
                const int slot = round % kRing;
                if (round >= kRing && !intact(Ref<Array<int32_t>>::FromRaw((*ring)[slot].Raw()), round - kRing))
                    ++bad;
                const int32_t len = length(round);
                Ref<Array<int32_t>> a;
                if (round % 2 == 0)
                {
                    a = Array<int32_t>::New(len);
                    for (int32_t i = 0; i < len; ++i)
                        if ((*a)[i] != 0)
                        {
                            ++bad;
                            break;
                        }
                    std::fill(a->Data(), a->Data() + len, stamp(round));
                }
                else
                {
                    auto list = objrt::New<System::Collections::Generic::List<int32_t>>();
                    for (int32_t i = 0; i < len; ++i)
                        list->Add(stamp(round));
                    a = list->ToArray();
                }
                (*ring)[slot] = a;
                if (round % 100 == 25 * t)
                    gc::Collect();
            }
            for (int round = rounds - kRing; round < rounds; ++round)
                if (!intact(Ref<Array<int32_t>>::FromRaw((*ring)[round % kRing].Raw()), round))
                    ++bad;
            objrt::threads::Detach(self);
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(Collection, SmallBoxesStayOwnedAcrossCollectionsOnThreadsThatComeAndGo)
{
    // Boxes of small values come from a per-thread list. Blocks still in a list
    // must survive collections as reserved: were they freed, the collector would
    // hand them out again (here to the plain objects of the same size made in
    // between), and a kept box would change under its owner. Workers attach and
    // detach each round, which gives their lists back.
    constexpr int kThreads = 3;
    constexpr int32_t kBoxes = 1500;
    std::atomic<int> bad{0};
    const auto fill = [&bad](int32_t seed) {
        Ref<Array<Ref<System::Object>>> boxes = Array<Ref<System::Object>>::New(kBoxes);
        Ref<Array<Ref<System::Object>>> others = Array<Ref<System::Object>>::New(kBoxes);
        for (int32_t k = 0; k < kBoxes; ++k)
        {
            (*boxes)[k] = objrt::Box(seed + k);
            (*others)[k] = objrt::New<System::Object>();
            if (k % 500 == 499)
                gc::Collect();
        }
        gc::Collect();
        std::set<System::Object*> distinct;
        for (int32_t k = 0; k < kBoxes; ++k)
        {
            System::Object* box = (*boxes)[k].Raw();
            distinct.insert(box);
            distinct.insert((*others)[k].Raw());
            if (box->klass() != ClassOf<int32_t>() || objrt::Unbox<int32_t>((*boxes)[k]) != seed + k)
                ++bad;
        }
        if (distinct.size() != size_t(2 * kBoxes))
            ++bad;
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, &fill] {
            for (int round = 0; round < 3; ++round)
            {
                System::Threading::Thread* self = objrt::threads::Attach();
                fill((t + 1) * 100000 + round * 10000);
                objrt::threads::Detach(self);
            }
        });
    fill(7);
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(Collection, SmallInstancesOfEverySizeComeClearedAndStayOwnedAcrossCollections)
{
    // Small scanned instances come from the thread's lists, one per size class. Each
    // kept object must keep what it references through collections (its block scanned,
    // never handed out again while in use), and a new one must come cleared.
    constexpr int32_t kCount = 1200;
    Ref<Array<Ref<Shelter>>> shelters = Array<Ref<Shelter>>::New(kCount);
    Ref<Array<Ref<Dog>>> dogs = Array<Ref<Dog>>::New(kCount);
    Ref<Array<Ref<System::Object>>> plain = Array<Ref<System::Object>>::New(kCount);
    int bad = 0;
    for (int32_t k = 0; k < kCount; ++k)
    {
        Ref<Shelter> shelter = objrt::New<Shelter>();
        if (shelter->m_Animals)
            ++bad;
        shelter->m_Animals = Array<Ref<Animal>>::New(1);
        Ref<Dog> dog = objrt::New<Dog>();
        dog->m_Breed = String::NewUtf8("breed " + std::to_string(k));
        (*shelter->m_Animals)[0] = dog;
        (*shelters)[k] = shelter;
        (*dogs)[k] = dog;
        (*plain)[k] = objrt::New<System::Object>();
        if (k % 400 == 399)
            Churn(200);
    }
    Churn(200);
    std::set<System::Object*> distinct;
    for (int32_t k = 0; k < kCount; ++k)
    {
        distinct.insert((*shelters)[k].Raw());
        distinct.insert((*dogs)[k].Raw());
        distinct.insert((*plain)[k].Raw());
        Ref<Dog> dog = (*dogs)[k];
        const System::Object* held = (*(*shelters)[k]->m_Animals)[0].Raw();
        if (held != static_cast<System::Object*>(dog.Raw()) || dog->klass() != ClassOf<Dog>() ||
            dog->m_Breed->ToUtf8() != "breed " + std::to_string(k))
            ++bad;
    }
    EXPECT_EQ(distinct.size(), size_t(3 * kCount));
    EXPECT_EQ(bad, 0);
}

TEST(Collection, SmallArraysAndStringsOfEverySizeHaveOneOwnerOnThreadsThatCollect)
{
    // Small arrays of both kinds and strings come from per-thread lists, one per size
    // class and kind. Each thread keeps a ring of them across every small size, replaces
    // one at a time and checks that every one it still holds has kept its own contents
    // (and its references' targets), while the threads collect in turn. A block listed
    // while in use, a list the collector frees behind its first block, or blocks of one
    // class that overlap, show another owner's contents.
    constexpr int kThreads = 4;
    // Enough live arrays of each class that a list refilled with blocks still in use
    // hands one of them out again while its owner holds it.
    constexpr int kRing = 1500;
    // Under GC stress every allocation collects: fewer rounds suffice.
    const int rounds = gc::Stress() != 0 ? 400 : 4500;
    std::atomic<int> bad{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, rounds, &bad] {
            System::Threading::Thread* self = objrt::threads::Attach();
            auto numbers = Array<Ref<System::Object>>::New(kRing);
            auto references = Array<Ref<System::Object>>::New(kRing);
            auto strings = Array<Ref<String>>::New(kRing);
            const auto stamp = [t](int round) { return (t + 1) * 1000000 + round; };
            // The smallest, middle and largest size classes of the lists, each made often
            // enough that lists are refilled many times between and after collections:
            // 32 + 8 * 59 = 504 bytes; strings of up to 236 units (about 500 bytes).
            const auto length = [](int round) {
                constexpr int32_t kLengths[] = {0, 1, 13, 29, 59};
                return kLengths[round % 5];
            };
            const auto text = [&](int round) { return std::string(std::size_t(length(round) * 4), char('a' + round % 26)); };
            const auto intact = [&](int slot, int round) {
                const int32_t len = length(round);
                auto n = Ref<Array<double>>::FromRaw((*numbers)[slot].Raw());
                auto r = Ref<Array<Ref<Animal>>>::FromRaw((*references)[slot].Raw());
                if (n->Length() != len || r->Length() != len || (*strings)[slot]->ToUtf8() != text(round))
                    return false;
                for (int32_t i = 0; i < len; ++i)
                    if ((*n)[i] != double(stamp(round)) || !(*r)[i] || (*r)[i]->m_Legs != stamp(round))
                        return false;
                return true;
            };
            for (int round = 0; round < rounds; ++round)
            {
                const int slot = round % kRing;
                if (round >= kRing && !intact(slot, round - kRing))
                    ++bad;
                const int32_t len = length(round);
                Ref<Array<double>> n = Array<double>::New(len);
                Ref<Array<Ref<Animal>>> r = Array<Ref<Animal>>::New(len);
                for (int32_t i = 0; i < len; ++i)
                    if ((*n)[i] != 0 || (*r)[i])
                    {
                        ++bad;
                        break;
                    }
                std::fill(n->Data(), n->Data() + len, double(stamp(round)));
                Ref<Animal> animal = objrt::New<Animal>(Ref<String>(), stamp(round));
                for (int32_t i = 0; i < len; ++i)
                    (*r)[i] = animal;
                (*numbers)[slot] = n;
                (*references)[slot] = r;
                (*strings)[slot] = String::NewUtf8(text(round));
                if (round % 200 == 50 * t)
                    gc::Collect();
            }
            for (int round = std::max(0, rounds - kRing); round < rounds; ++round)
                if (!intact(round % kRing, round))
                    ++bad;
            objrt::threads::Detach(self);
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(Collection, DeadSmallStringsBesideLiveOnesAreReused)
{
    // Strings are pointer-free blocks from the threads' lists. A block in which some
    // survive a collection must still be swept, its dead strings reused: were only
    // wholly dead blocks reused, keeping every tenth string (a few in each block) would
    // grow the heap by about everything made.
    const bool stress = gc::Stress() != 0;
    const int rounds = stress ? 6 : 100;
    const int32_t perRound = stress ? 400 : 4000;
    const std::string text(40, 'k');   // 20 + 2 * 41 + 4 bytes: one size class
    auto kept = Array<Ref<String>>::New(rounds * perRound / 10);
    int32_t keptCount = 0;
    gc::Collect();
    const std::size_t before = gc::HeapSize();
    for (int round = 0; round < rounds; ++round)
    {
        for (int32_t i = 0; i < perRound; ++i)
        {
            Ref<String> s = String::NewUtf8(text);
            if (i % 10 == 0)
                (*kept)[keptCount++] = s;
        }
        gc::Collect();
    }
    const std::size_t made = std::size_t(rounds) * std::size_t(perRound) * 112;
    const std::size_t after = gc::HeapSize();
    EXPECT_LT(after > before ? after - before : 0, made / 3) << "made " << made << " bytes of strings";
    for (int32_t i = 0; i < keptCount; ++i)
        ASSERT_EQ((*kept)[i]->ToUtf8(), text);
}

TEST(Collection, SmallPointerFreeArraysOfEverySizeComeCleared)
{
    // Pointer-free blocks are not cleared by the collector: blocks that held every bit
    // set die, and new arrays of each small size (made whole, copied with room, or
    // grown) must read zero wherever nothing was written.
    const int rounds = gc::Stress() != 0 ? 3 : 40;
    for (int32_t length = 0; length <= 120; ++length)
    {
        SCOPED_TRACE(length);
        for (int round = 0; round < rounds; ++round)
        {
            Ref<Array<int32_t>> dirty = Array<int32_t>::New(length);
            std::fill(dirty->Data(), dirty->Data() + length, -1);
        }
        gc::Collect();
        Ref<Array<int32_t>> seed = Array<int32_t>::New(1);
        (*seed)[0] = 7;
        for (int round = 0; round < rounds; ++round)
        {
            Ref<Array<int32_t>> whole = Array<int32_t>::New(length);
            ASSERT_EQ(whole->Length(), length);
            ASSERT_TRUE(std::all_of(whole->Data(), whole->Data() + length, [](int32_t v) { return v == 0; }));
            if (length == 0)
                continue;
            auto* copy = reinterpret_cast<Array<int32_t>*>(objrt::ArrayObject::NewCopy(ClassOf<int32_t>(), length, seed->Object(), 1));
            auto* grown = reinterpret_cast<Array<int32_t>*>(objrt::ArrayObject::NewGrown(seed->Object(), length, 1));
            for (auto* a : {copy, grown})
            {
                ASSERT_EQ(a->Length(), length);
                ASSERT_EQ((*a)[0], 7);
                ASSERT_TRUE(std::all_of(a->Data() + 1, a->Data() + length, [](int32_t v) { return v == 0; }));
            }
        }
    }
}

TEST(Collection, ObjectsReachableFromStaticsSurvive)
{
    FillShelter();
    Churn(200);
    Ref<Shelter> s = Shelter::S().s_main;
    ASSERT_TRUE(s);
    EXPECT_EQ((*s->m_Animals)[0]->m_Name->ToUtf8(), "first");
    EXPECT_EQ((*s->m_Animals)[2]->Speak()->ToUtf8(), "woof");
    EXPECT_EQ(s->m_Next->m_Next.Raw(), s.Raw());
    EXPECT_EQ(ClassOf<Shelter>()->FindField("s_main")->Address(nullptr), &Shelter::S().s_main);
}

TEST(Collection, StrongHandleKeepsItsTargetWeakHandleClears)
{
    uint32_t strong = HandleToNewAnimal(gc::HandleKind::Strong, "held");
    EXPECT_NE(strong, 0u);
    std::vector<uint32_t> weak;
    for (int i = 0; i < 32; ++i)
        weak.push_back(HandleToNewAnimal(gc::HandleKind::Weak, "weak"));
    Ref<Animal> alsoHeld = objrt::New<Animal>();
    uint32_t weakToHeld = gc::NewHandle(alsoHeld.Raw(), gc::HandleKind::Weak);

    // Conservative scanning may keep a few alive by chance; most must go.
    int cleared = 0;
    for (int attempt = 0; attempt < 5 && cleared < 16; ++attempt)
    {
        ScrubStack();
        Churn(200);
        cleared = static_cast<int>(std::count_if(weak.begin(), weak.end(),
                                                 [](uint32_t h) { return gc::HandleTarget(h) == nullptr; }));
    }
    EXPECT_GE(cleared, 16);
    auto* held = static_cast<Animal*>(gc::HandleTarget(strong));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->klass(), ClassOf<Animal>());
    EXPECT_EQ(held->m_Name->ToUtf8(), "held");
    EXPECT_EQ(gc::HandleTarget(weakToHeld), alsoHeld.Raw());

    std::size_t live = gc::LiveHandleCount();
    gc::FreeHandle(strong);
    gc::FreeHandle(weakToHeld);
    for (uint32_t h : weak)
        gc::FreeHandle(h);
    EXPECT_EQ(gc::LiveHandleCount(), live - 34);

    objrt::Handle<Animal> raii(objrt::New<Animal>());
    objrt::Handle<Animal> copy = raii;
    EXPECT_NE(copy.Value(), raii.Value());
    EXPECT_EQ(copy.Target().Raw(), raii.Target().Raw());
}

TEST(Collection, HandlesMadeAndFreedOnManyThreadsAtOnceStayDistinctAndReadTheirTargets)
{
    // Attached threads make strong and weak handles to objects of their own as fast as
    // they can, read every one back, free them and start over, while one of them collects
    // now and then. Two threads taking the same slot show up as a handle reading another
    // thread's object or a value handed out twice; a slot lost or given back twice shows
    // in the live count afterwards.
    constexpr int kThreads = 4;
    constexpr int kHandles = 500;
    const int rounds = gc::Stress() != 0 ? 4 : 20;
    const std::size_t liveBefore = gc::LiveHandleCount();
    std::atomic<int> bad{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, rounds, &bad] {
            System::Threading::Thread* self = objrt::threads::Attach();
            Ref<Array<Ref<Animal>>> animals = Array<Ref<Animal>>::New(kHandles);
            for (int32_t k = 0; k < kHandles; ++k)
                (*animals)[k] = objrt::New<Animal>(String::NewUtf8("mine"), (t + 1) * 10000 + k);
            std::vector<uint32_t> handles(kHandles);
            for (int round = 0; round < rounds; ++round)
            {
                for (int32_t k = 0; k < kHandles; ++k)
                    handles[k] = gc::NewHandle((*animals)[k].Raw(), k % 2 ? gc::HandleKind::Weak : gc::HandleKind::Strong);
                if (round % 5 == t)
                    gc::Collect();
                for (int32_t k = 0; k < kHandles; ++k)
                    if (gc::HandleTarget(handles[k]) != (*animals)[k].Raw())
                        ++bad;
                if (std::set<uint32_t>(handles.begin(), handles.end()).size() != handles.size())
                    ++bad;
                for (uint32_t handle : handles)
                    gc::FreeHandle(handle);
            }
            objrt::threads::Detach(self);
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(gc::LiveHandleCount(), liveBefore);
}

namespace
{
// A new animal whose only reference is written to a pointer-sized slot, behind a weak handle.
[[gnu::noinline]] uint32_t WeakHandleToAnimalIn(void** slot)
{
    Ref<Animal> animal = objrt::New<Animal>(String::NewUtf8("in a slot"), int32_t(4));
    *slot = animal.Raw();
    return gc::NewHandle(animal.Raw(), gc::HandleKind::Weak);
}

void* g_ProgramSlot = nullptr;
}

// The program's own data is a root; the static data of the shared libraries it loads is
// not (here a pointer variable of the C library, found by name so that the program has
// no copy of it).
TEST(Collection, TheProgramsDataIsARootTheSharedLibrariesDataIsNot)
{
    auto** librarySlot = static_cast<void**>(dlsym(RTLD_DEFAULT, "optarg"));
    ASSERT_NE(librarySlot, nullptr);
    Dl_info library{};
    Dl_info program{};
    ASSERT_NE(dladdr(librarySlot, &library), 0);
    ASSERT_NE(dladdr(&g_ProgramSlot, &program), 0);
    ASSERT_NE(library.dli_fbase, program.dli_fbase) << "the slot must lie in a shared library";

    void* saved = *librarySlot;
    int cleared = 0;
    int kept = 0;
    for (int round = 0; round < 8; ++round)
    {
        uint32_t inLibrary = WeakHandleToAnimalIn(librarySlot);
        uint32_t inProgram = WeakHandleToAnimalIn(&g_ProgramSlot);
        ScrubStack();
        Churn(200);
        cleared += gc::HandleTarget(inLibrary) == nullptr;
        kept += gc::HandleTarget(inProgram) == g_ProgramSlot;
        gc::FreeHandle(inLibrary);
        gc::FreeHandle(inProgram);
    }
    *librarySlot = saved;
    g_ProgramSlot = nullptr;
    EXPECT_EQ(kept, 8);
    // Conservative scanning may keep one by chance; most must go.
    EXPECT_GE(cleared, 6);
}

namespace
{
// A native object of a rooted class (as a test fixture is), and one of a plain class.
struct RootedSlots : objrt::Rooted
{
    int32_t before = 0;
    void* slot = nullptr;
    int32_t after = 0;
};
struct PlainSlots
{
    int32_t before = 0;
    void* slot = nullptr;
    int32_t after = 0;
};
}

// An object made with new of a class derived from Rooted is scanned while it lives; one of
// a plain class is not. A range registered by hand is scanned until it is removed.
// The collector reads each loaded module's name as the dynamic loader hands it over while
// another thread's C library loads modules of its own (character set converters, which it
// loads without dlopen): the loader's lock orders the two, and the thread sanitizer's
// build, which cannot see that lock, reports nothing.
TEST(Collection, CollectionsReadTheModulesWhileTheCLibraryLoadsOneOnAnotherThread)
{
    static const char* const kCharsets[] = {"CP1250",      "CP1251",      "CP1252",     "CP1253",     "CP1254",
                                            "CP1255",      "CP1256",      "CP1257",     "CP1258",     "ISO-8859-2",
                                            "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",
                                            "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "KOI8-R",    "KOI8-U",
                                            "IBM037",      "IBM500",      "EBCDIC-US",  "EBCDIC-UK",  "MAC-UK"};
    std::atomic<int> opened{0};
    std::atomic<bool> done{false};
    std::thread converter([&] {
        for (const char* charset : kCharsets)
        {
            iconv_t conversion = iconv_open(charset, "UTF-8");
            if (conversion != reinterpret_cast<iconv_t>(-1))
            {
                ++opened;
                iconv_close(conversion);
            }
        }
        // Relaxed: nothing but the loader's own lock orders the loads and the collections.
        done.store(true, std::memory_order_relaxed);
    });
    int collections = 0;
    while (!done.load(std::memory_order_relaxed) || collections == 0)
    {
        Churn(20);
        ++collections;
    }
    converter.join();
    EXPECT_GT(opened.load(), 0) << "no character set converter could be loaded";
    EXPECT_GT(collections, 0);
}

TEST(Collection, RootedNativeMemoryKeepsWhatItReferencesUntilItIsRemoved)
{
    int keptRooted = 0;
    int clearedPlain = 0;
    int keptInRange = 0;
    int clearedAfterRange = 0;
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round)
    {
        auto* rooted = new RootedSlots();
        auto* plain = new PlainSlots();
        auto* range = new void*[4]();
        uint32_t inRooted = WeakHandleToAnimalIn(&rooted->slot);
        uint32_t inPlain = WeakHandleToAnimalIn(&plain->slot);
        gc::AddRoots(range, range + 4);
        uint32_t inRange = WeakHandleToAnimalIn(&range[3]);
        ScrubStack();
        Churn(200);
        keptRooted += gc::HandleTarget(inRooted) == rooted->slot;
        clearedPlain += gc::HandleTarget(inPlain) == nullptr;
        keptInRange += gc::HandleTarget(inRange) == range[3];
        gc::RemoveRoots(range, range + 4);
        uint32_t afterRange = WeakHandleToAnimalIn(&range[3]);
        ScrubStack();
        Churn(200);
        clearedAfterRange += gc::HandleTarget(afterRange) == nullptr;
        for (uint32_t h : {inRooted, inPlain, inRange, afterRange})
            gc::FreeHandle(h);
        delete rooted;
        delete plain;
        delete[] range;
    }
    EXPECT_EQ(keptRooted, kRounds);
    EXPECT_EQ(keptInRange, kRounds);
    // Conservative scanning may keep one by chance; most must go.
    EXPECT_GE(clearedPlain, kRounds - 2);
    EXPECT_GE(clearedAfterRange, kRounds - 2);
}

#if defined(__SANITIZE_ADDRESS__)
namespace
{
// A native record from the C library whose address only a managed array (of integers)
// holds, the array behind a strong handle. The record's and the element's addresses are
// handed back hidden, so that no copy of them keeps anything alive.
[[gnu::noinline]] uint32_t NativeRecordHeldByArray(uintptr_t* hiddenRecord, uintptr_t* hiddenElement)
{
    Ref<Array<int64_t>> holder = Array<int64_t>::New(4);
    void* record = std::malloc(48);
    (*holder)[1] = static_cast<int64_t>(reinterpret_cast<intptr_t>(record));
    *hiddenRecord = ~reinterpret_cast<uintptr_t>(record);
    *hiddenElement = ~reinterpret_cast<uintptr_t>(&(*holder)[1]);
    return gc::NewHandle(holder.Raw(), gc::HandleKind::Strong);
}
}
#endif

// The leak checker scans the objects alive on the collector's heap, so a native record
// that a live managed object holds is not a leak; once the object is gone, its region is
// no longer scanned and a record only it held reads as leaked again.
TEST(Collection, TheLeakCheckerSeesWhatLiveObjectsHoldAndStopsSeeingADeadOne)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak checker runs in the address sanitizer's build";
#else
    uintptr_t hiddenRecord = 0, hiddenElement = 0;
    const uint32_t handle = NativeRecordHeldByArray(&hiddenRecord, &hiddenElement);
    ScrubStack();
    EXPECT_GT(gc::ShowHeapToLeakChecker(), 0u);
    EXPECT_TRUE(gc::LeakCheckerSees(reinterpret_cast<void*>(~hiddenElement)));
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the record is reached through the array";
    gc::FreeHandle(handle);
    // Conservative scanning may keep the array a while (bounded retries).
    bool seen = true;
    for (int attempt = 0; attempt < 8 && seen; ++attempt)
    {
        ScrubStack();
        Churn(200);
        gc::ShowHeapToLeakChecker();
        seen = gc::LeakCheckerSees(reinterpret_cast<void*>(~hiddenElement));
    }
    EXPECT_FALSE(seen);
    std::free(reinterpret_cast<void*>(~hiddenRecord));
#endif
}

// However many objects are alive, the leak checker is given one region of the heap: it
// reads the process's memory map again for each region it scans, and a region per run of
// live objects (tens of thousands after a long fuzzing run) made its check at exit take
// minutes. What the objects hold is still found through that region.
TEST(LeakCheckerRegions, LiveObjectsApartFromEachOtherAreShownAsOneRegion)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak checker runs in the address sanitizer's build";
#else
    // Arrays kept alive with a dead one between each two, so that no two are neighbours.
    constexpr int kLive = 1500;
    Ref<Array<Ref<Array<int64_t>>>> kept = Array<Ref<Array<int64_t>>>::New(kLive);
    for (int i = 0; i < kLive; ++i)
    {
        (void)Array<int64_t>::New(6);
        (*kept)[i] = Array<int64_t>::New(6);
    }
    uintptr_t hiddenRecord = 0, hiddenElement = 0;
    const uint32_t handle = NativeRecordHeldByArray(&hiddenRecord, &hiddenElement);
    ScrubStack();
    EXPECT_GT(gc::ShowHeapToLeakChecker(), static_cast<std::size_t>(kLive) * 6 * sizeof(int64_t));
    EXPECT_EQ(gc::LeakCheckerRegionCount(), 1u);
    for (int i = 0; i < kLive; i += 97)
        EXPECT_TRUE(gc::LeakCheckerSees(&(*(*kept)[i])[3])) << i;
    EXPECT_TRUE(gc::LeakCheckerSees(reinterpret_cast<void*>(~hiddenElement)));
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the record is reached through the array";
    // Shown again, the region replaces the one before.
    gc::ShowHeapToLeakChecker();
    EXPECT_EQ(gc::LeakCheckerRegionCount(), 1u);
    gc::FreeHandle(handle);
    std::free(reinterpret_cast<void*>(~hiddenRecord));
#endif
}

namespace
{
// Collects what objrt reports while alive.
class LogCapture
{
public:
    LogCapture()
    {
        s_Lines.clear();
        objrt::SetLogSink(&Sink);
    }
    ~LogCapture() { objrt::SetLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Lines logged since the last call.
    std::vector<std::string> Take() { return std::exchange(s_Lines, {}); }

private:
    static void Sink(objrt::LogLevel, const char* message) { s_Lines.emplace_back(message); }
    static inline std::vector<std::string> s_Lines;
};

// The part of a handle value that names its slot (the documented layout:
// generation << 24 | index << 2 | kind).
uint32_t SlotBits(uint32_t handle)
{
    return handle & 0x00FFFFFFu;
}
}

// Freed slots are handed out again oldest first, also once the free list has wrapped
// round and grown: a batch freed in order comes back in that order.
TEST(Collection, FreedHandleSlotsAreReusedInTheOrderTheyWereFreed)
{
    Ref<Animal> target = objrt::New<Animal>(String::NewUtf8("held"), int32_t(1));
    for (gc::HandleKind kind : {gc::HandleKind::Strong, gc::HandleKind::Weak})
        for (int count : {100, 300, 1500})
        {
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " " << count);
            std::vector<uint32_t> batch;
            for (int i = 0; i < count; ++i)
                batch.push_back(gc::NewHandle(target.Raw(), kind));
            // Freed in a shuffled order (a fixed stride through the batch).
            std::vector<uint32_t> freedSlots;
            for (int i = 0; i < count; ++i)
            {
                const uint32_t h = batch[static_cast<std::size_t>((i * 7) % count)];
                freedSlots.push_back(SlotBits(h) & ~3u);
                gc::FreeHandle(h);
            }
            std::set<uint32_t> ours(freedSlots.begin(), freedSlots.end());
            ASSERT_EQ(ours.size(), static_cast<std::size_t>(count)) << "7 and the count share no factor";
            // Slots freed before this batch come first; ours follow in their order.
            std::vector<uint32_t> seen, others;
            for (int i = 0; i < 4 * count + 100000 && seen.size() < freedSlots.size(); ++i)
            {
                const uint32_t h = gc::NewHandle(target.Raw(), kind);
                if (ours.count(SlotBits(h) & ~3u))
                {
                    seen.push_back(SlotBits(h) & ~3u);
                    batch[seen.size() - 1] = h;
                }
                else
                    others.push_back(h);
            }
            EXPECT_EQ(seen, freedSlots);
            for (uint32_t h : batch)
                gc::FreeHandle(h);
            for (uint32_t h : others)
                gc::FreeHandle(h);
        }
}

TEST(Collection, DoubleAndStaleHandleFreesAreReportedAndChangeNothing)
{
    LogCapture log;
    Ref<Animal> first = objrt::New<Animal>(String::NewUtf8("first"), int32_t(1));
    Ref<Animal> second = objrt::New<Animal>(String::NewUtf8("second"), int32_t(2));
    for (gc::HandleKind kind : {gc::HandleKind::Strong, gc::HandleKind::Weak})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        // Freed twice: the second free is reported and the slot is not
        // handed out twice, so two new handles hold two different objects.
        const std::size_t live = gc::LiveHandleCount();
        uint32_t twice = gc::NewHandle(first.Raw(), kind);
        gc::FreeHandle(twice);
        EXPECT_TRUE(log.Take().empty());
        gc::FreeHandle(twice);
        EXPECT_EQ(log.Take().size(), 1u);
        EXPECT_EQ(gc::LiveHandleCount(), live);
        uint32_t a = gc::NewHandle(first.Raw(), kind);
        uint32_t b = gc::NewHandle(second.Raw(), kind);
        EXPECT_NE(a, b);
        EXPECT_EQ(gc::HandleTarget(a), first.Raw());
        EXPECT_EQ(gc::HandleTarget(b), second.Raw());
        EXPECT_EQ(gc::LiveHandleCount(), live + 2);

        // Stale: a handle whose slot has been freed and handed out again
        // neither frees nor reads the new holder's target.
        uint32_t stale = gc::NewHandle(first.Raw(), kind);
        gc::FreeHandle(stale);
        std::vector<uint32_t> taken;
        uint32_t reused = 0;
        for (int i = 0; i < 1000000 && reused == 0; ++i)
        {
            uint32_t h = gc::NewHandle(second.Raw(), kind);
            if (SlotBits(h) == SlotBits(stale))
                reused = h;
            else
                taken.push_back(h);
        }
        ASSERT_NE(reused, 0u);
        EXPECT_NE(reused, stale);
        EXPECT_TRUE(log.Take().empty());
        EXPECT_EQ(gc::HandleTarget(stale), nullptr);
        gc::FreeHandle(stale);
        EXPECT_EQ(log.Take().size(), 2u);
        EXPECT_EQ(gc::HandleTarget(reused), second.Raw());
        gc::FreeHandle(reused);
        for (uint32_t h : taken)
            gc::FreeHandle(h);
        gc::FreeHandle(a);
        gc::FreeHandle(b);
        EXPECT_TRUE(log.Take().empty());
        EXPECT_EQ(gc::LiveHandleCount(), live);
    }
    // Values that were never handles.
    for (uint32_t bogus : {0x100u, 0x103u, 0x00FFFFFEu})
    {
        gc::FreeHandle(bogus);
        EXPECT_EQ(gc::HandleTarget(bogus), nullptr);
        EXPECT_EQ(log.Take().size(), 2u) << bogus;
    }
}

TEST(Collection, FinalizersRunOnlyWhenAskedOnTheCallingThread)
{
    Counters::finalized = 0;
    gc::RunPendingFinalizers();   // nothing from earlier tests counts
    Counters::finalized = 0;
    std::fill(std::begin(Counters::finalizedById), std::end(Counters::finalizedById), 0);
    MakeFinalizables(Counters::kCountedIds);
    for (int attempt = 0; attempt < 5 && !gc::HasPendingFinalizers(); ++attempt)
    {
        ScrubStack();
        Churn(200);
    }
    EXPECT_EQ(Counters::finalized, 0);   // collected, but not finalized yet
    EXPECT_TRUE(gc::HasPendingFinalizers());
    int ran = gc::RunPendingFinalizers();
    EXPECT_GT(ran, 0);
    EXPECT_EQ(Counters::finalized, ran);
    EXPECT_EQ(Counters::finalizerThread, static_cast<unsigned long>(pthread_self()));
    // Each object is finalized exactly once: once collected it runs once,
    // and later collections and drains never run it again. (Conservative
    // scanning may keep a few alive by chance; those never run.)
    std::vector<int> afterFirstDrain(std::begin(Counters::finalizedById), std::end(Counters::finalizedById));
    EXPECT_EQ(std::count(afterFirstDrain.begin(), afterFirstDrain.end(), 1), ran);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        ScrubStack();
        Churn(200);
        gc::RunPendingFinalizers();
    }
    int once = 0;
    for (int i = 0; i < Counters::kCountedIds; ++i)
    {
        EXPECT_LE(Counters::finalizedById[i], 1) << "id " << i;
        if (afterFirstDrain[static_cast<std::size_t>(i)] == 1)
        {
            EXPECT_EQ(Counters::finalizedById[i], 1) << "id " << i;
        }
        once += Counters::finalizedById[i] == 1;
    }
    EXPECT_EQ(Counters::finalized, once);
    EXPECT_GE(once, Counters::kCountedIds / 2);
}

TEST(Threads, AttachedWorkerAllocatesAndDetaches)
{
    EXPECT_TRUE(objrt::threads::IsMainThread());
    System::Threading::Thread* mainThread = objrt::threads::Current();
    ASSERT_NE(mainThread, nullptr);
    EXPECT_EQ(objrt::threads::Attach(), mainThread);

    bool ok = false;
    int32_t workerId = 0;
    bool currentAfterDetach = true;
    bool attachedBefore = true;
    bool attachedAfterDetach = true;
    std::thread worker([&] {
        attachedBefore = objrt::threads::IsAttached();
        System::Threading::Thread* t = objrt::threads::Attach();
        workerId = t->m_ManagedThreadId;
        Ref<Array<Ref<String>>> strings = Array<Ref<String>>::New(100);
        for (int32_t i = 0; i < 100; ++i)
            (*strings)[i] = String::NewUtf8(std::to_string(i));
        gc::Collect();
        ok = !objrt::threads::IsMainThread() && (*strings)[99]->ToUtf8() == "99" &&
             System::Threading::Thread::get_CurrentThread().Raw() == t;
        objrt::threads::Detach(t);
        currentAfterDetach = objrt::threads::Current() != nullptr;
        // The thread's registration, remembered once known, is forgotten again.
        attachedAfterDetach = objrt::threads::IsAttached();
    });
    // The main thread keeps allocating and collecting meanwhile.
    for (int i = 0; i < 50; ++i)
        objrt::New<Animal>();
    gc::Collect();
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_NE(workerId, mainThread->m_ManagedThreadId);
    EXPECT_FALSE(currentAfterDetach);
    EXPECT_FALSE(attachedBefore);
    EXPECT_FALSE(attachedAfterDetach);
}

TEST(Threads, NestedAttachesAreUndoneByTheLastDetach)
{
    std::thread([] {
        EXPECT_EQ(objrt::threads::AttachCount(), 0);
        System::Threading::Thread* first = objrt::threads::Attach();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(objrt::threads::Attach(), first);
        EXPECT_EQ(objrt::threads::AttachCount(), 2);
        objrt::threads::Detach(first);
        // Still registered: the thread allocates and survives a collection.
        EXPECT_TRUE(objrt::threads::IsAttached());
        EXPECT_EQ(objrt::threads::Current(), first);
        Ref<String> kept = String::NewUtf8("kept");
        gc::Collect();
        EXPECT_EQ(kept->ToUtf8(), "kept");
        objrt::threads::Detach(first);
        EXPECT_FALSE(objrt::threads::IsAttached());
        EXPECT_EQ(objrt::threads::Current(), nullptr);
        EXPECT_EQ(objrt::threads::AttachCount(), 0);
    }).join();
}

namespace
{
struct Reported
{
    std::set<System::Object*> objects;
    int batches = 0;
};

void Collect(System::Object** objects, int count, void* user)
{
    auto* r = static_cast<Reported*>(user);
    r->batches++;
    for (int i = 0; i < count; ++i)
        r->objects.insert(objects[i]);
}

struct Graph
{
    uint32_t dog, animal, cat, lonely, lonelyDog, rootOnly;
};

// Builds the graph and returns handles only, so that no reference to it
// stays in the test's own frame.
[[gnu::noinline]] Graph BuildGraph()
{
    FillShelter();
    Ref<Shelter> s = Shelter::S().s_main;
    Shelter::S().s_kennels = Array<Ref<Animal>>::New(1);
    Ref<Cat> cat = objrt::New<Cat>(int32_t(9));
    (*Shelter::S().s_kennels)[0] = cat;
    Ref<Shelter> root = objrt::New<Shelter>();
    root->m_Animals = Array<Ref<Animal>>::New(1);
    (*root->m_Animals)[0] = objrt::New<Puppy>();
    auto strong = [](System::Object* o) { return gc::NewHandle(o, gc::HandleKind::Strong); };
    Graph g;
    g.dog = strong((*s->m_Animals)[2].Raw());
    g.animal = strong((*s->m_Animals)[0].Raw());
    g.cat = strong(cat.Raw());
    g.lonely = strong(objrt::New<Animal>().Raw());   // held by a handle only
    g.lonelyDog = strong(objrt::New<Dog>().Raw());
    g.rootOnly = strong(root.Raw());
    return g;
}

struct ScanResult
{
    Reported reported;
    System::Object* stackLocal = nullptr;   // a Dog the scanning thread held in a local
};

[[gnu::noinline]] void ScanNow(objrt::ClassInfo* filter, int capacity, uint32_t rootHandle, bool holdLocal,
                               ScanResult& out)
{
    Ref<Dog> local = holdLocal ? objrt::New<Dog>() : Ref<Dog>(nullptr);
    out.stackLocal = local.Raw();
    objrt::liveness::State* state = objrt::liveness::Begin(filter, capacity, &Collect, &out.reported);
    if (rootHandle)
        objrt::liveness::FromRoot(gc::HandleTarget(rootHandle), state);
    else
        objrt::liveness::FromStatics(state);
    objrt::liveness::End(state);
    asm volatile("" : : "r"(local.Raw()) : "memory");   // the local stays live across the scan
}

// The scan covers the calling thread's stack, conservatively. It runs on a
// new thread, whose stack holds nothing but the scan, so that stale copies
// of pointers in this thread's frames cannot add objects (what is left below
// the thread's first frame is scrubbed).
ScanResult Scan(objrt::ClassInfo* filter, int capacity, uint32_t rootHandle, bool holdLocal = false)
{
    ScanResult result;
    std::thread([&]() {
        System::Threading::Thread* t = objrt::threads::Attach();
        ScrubStack();   // attaching may have run the collector on this stack
        ScanNow(filter, capacity, rootHandle, holdLocal, result);
        objrt::threads::Detach(t);
    }).join();
    return result;
}
}

TEST(Liveness, ReportsExactlyTheFilterClassReachableFromStatics)
{
    Graph g = BuildGraph();
    auto target = [](uint32_t h) { return gc::HandleTarget(h); };

    Reported animals = Scan(ClassOf<Animal>(), 100, 0).reported;
    std::set<System::Object*> expected = {target(g.dog), target(g.animal), target(g.cat)};
    EXPECT_EQ(animals.objects, expected);   // handles are not roots: lonely ones are absent

    Reported dogs = Scan(ClassOf<Dog>(), 100, 0).reported;
    EXPECT_EQ(dogs.objects, std::set<System::Object*>{target(g.dog)});

    Reported batched = Scan(ClassOf<Animal>(), 1, 0).reported;
    EXPECT_EQ(batched.objects, expected);
    EXPECT_EQ(batched.batches, 3);

    // A reference on the scanning thread's stack counts.
    ScanResult withLocal = Scan(ClassOf<Dog>(), 100, 0, true);
    EXPECT_EQ(withLocal.reported.objects, (std::set<System::Object*>{target(g.dog), withLocal.stackLocal}));

    // From one root: only what that object reaches.
    Reported fromRoot = Scan(ClassOf<Animal>(), 100, g.rootOnly).reported;
    ASSERT_EQ(fromRoot.objects.size(), 1u);
    EXPECT_EQ((*fromRoot.objects.begin())->klass(), ClassOf<Puppy>());

    for (uint32_t h : {g.dog, g.animal, g.cat, g.lonely, g.lonelyDog, g.rootOnly})
        gc::FreeHandle(h);
}

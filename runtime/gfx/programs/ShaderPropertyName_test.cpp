/*
 * Checks the ids given to shader property names: built-in names map to fixed table positions,
 * other names draw from a running counter, and ids lead back to names. The registry and its
 * counter are shared by the whole process, so the tests compare ids with each other instead of
 * expecting absolute values for ordinary names. Two tests clean the registry up midway, which
 * requires that no other thread is using names at that moment. The last test registers thousands
 * of names from two threads and then checks that both saw the same ids.
 */
#include "runtime/gfx/programs/ShaderPropertyName.h"

#include "runtime/gfx/programs/BuiltinShaderParams.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

TEST(BuiltinShaderParamsTest, BuiltinNamesGetTheirTableIds)
{
    struct
    {
        const char* name;
        // The top two bits choose the table and the rest is the index in it: 0x40000000 | 26 is
        // vector 26, reached here by both a glstate and a vanta name.
        uint32_t id;
    } const cases[] = {
        {"glstate_light2_attenuation", 0x40000000u | 26},
        {"vanta_LightAtten2", 0x40000000u | 26},
        {"glstate_light1_position", 0x40000000u | 9},
        {"glstate_light3_diffuse", 0x40000000u | 3},
        {"glstate_light0_spotDirection", 0x40000000u | 16},
        {"_glesFogParams", 0x40000000u | 117},
        {"white_TexelSize", 0x40000000u | 85},
        {"_World2Shadow", 0x80000000u | 5},
        {"vanta_World2Shadow", 0x80000000u | 5},
        {"vanta_World2Shadow0", 0x80000000u | 5},
        {"vanta_World2Shadow3", 0x80000000u | 8},
        {"_LightMatrix0", 0x80000000u | 14},
        {"white", 0xC0000000u | 0},
        {"vanta_RandomRotation16", 0xC0000000u | 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(FastPropertyName(c.name).index), c.id) << c.name;

    // Not property built-ins: ordinary ids.
    for (const char* name : {"White", "_Object2World", "vanta_Scale", "glstate_light4_diffuse", ""})
        EXPECT_LT(FastPropertyName(name).index, 0x40000000) << name;
    int index = -1;
    EXPECT_TRUE(FindBuiltinStateMatrix("_Object2World", index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(FindBuiltinScale("vanta_Scale", index));
    EXPECT_FALSE(FindBuiltinTexture("White", index));
}

TEST(BuiltinShaderParamsTest, NamesOfBuiltinIds)
{
    FastPropertyName id;
    id.index = static_cast<int32_t>(0x40000000u | 117);
    EXPECT_STREQ(id.NameOf(), "_glesFogParams");
    id.index = static_cast<int32_t>(0x80000000u | 5);
    EXPECT_STREQ(id.NameOf(), "_World2Shadow");
    id.index = static_cast<int32_t>(0xC0000000u | 4);
    EXPECT_STREQ(id.NameOf(), "grey");
    // Index 500 lies past the end of the vector table, so the name look-up gives null and NameOf
    // falls back to its marker text.
    id.index = static_cast<int32_t>(0x40000000u | 500);
    EXPECT_STREQ(id.NameOf(), "<noninit>");
    EXPECT_STREQ(GetBuiltinStateMatrixName(14), "_glesNormalMatrix");
    EXPECT_EQ(GetBuiltinVectorName(118), nullptr);

    // Every base name finds its own index.
    int index = -1;
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        // Stops at the first failure, since index would otherwise still hold the value of the
        // previous round.
        ASSERT_TRUE(FindBuiltinVector(GetBuiltinVectorName(i), index)) << i;
        EXPECT_EQ(index, i);
    }
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
        EXPECT_TRUE(FindBuiltinMatrixParam(GetBuiltinMatrixParamName(i), index) && index == i) << i;
    for (int i = 0; i < kBuiltinTextureCount; ++i)
        EXPECT_TRUE(FindBuiltinTexture(GetBuiltinTextureName(i), index) && index == i) << i;
}

TEST(ShaderPropertyNameTest, OtherNamesCountUpAndRoundTrip)
{
    const int32_t a = GetPropertyNameID("_PropertyNameTestA");
    const int32_t b = GetPropertyNameID("_PropertyNameTestB");
    // Holds because both names are new and nothing else registers a name between the two calls.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(GetPropertyNameID("_PropertyNameTestA"), a);
    EXPECT_STREQ(FastPropertyName("_PropertyNameTestA").NameOf(), "_PropertyNameTestA");
    FastPropertyName byID;
    byID.index = b;
    EXPECT_STREQ(byID.NameOf(), "_PropertyNameTestB");
    byID.index = -1;
    EXPECT_STREQ(byID.NameOf(), "<noninit>");
    // Both top bits are clear, so NameOf treats this as an ordinary id and searches the registry,
    // where no entry has it.
    byID.index = 0x3FFFFFF0; // never handed out
    EXPECT_STREQ(byID.NameOf(), "<noninit>");

    // After a clean-up the registry starts again but the counter goes on.
    CleanupPropertyNames();
    EXPECT_STREQ(FastPropertyName().NameOf(), "<noninit>");
    const int32_t c = GetPropertyNameID("_PropertyNameTestA");
    // The name is registered anew and takes the counter's next value, not its former id a.
    EXPECT_EQ(c, b + 1);
    // Built-in ids come from table positions, so a clean-up doesn't change them; the first
    // registration afterwards rebuilds the built-in look-up.
    EXPECT_EQ(static_cast<uint32_t>(GetPropertyNameID("vanta_LightAtten2")), 0x40000000u | 26);
}

// A name kept in a static follows the registry across a clean-up: the id it held names
// nothing afterwards.
TEST(ShaderPropertyNameTest, AKeptNameIsLookedUpAgainAfterACleanUp)
{
    static const CachedPropertyName kept("_PropertyNameTestKept");
    // The kept generation starts at 0 and the registry's at 1, so the first Get always does a
    // look-up.
    const int32_t before = kept.Get().index;
    EXPECT_EQ(before, GetPropertyNameID("_PropertyNameTestKept"));
    EXPECT_EQ(kept.Get().index, before);
    CleanupPropertyNames();
    // The clean-up moved the generation on, which makes Get look the name up again instead of
    // returning the stored id.
    const int32_t after = kept.Get().index;
    EXPECT_NE(after, before);
    EXPECT_EQ(after, GetPropertyNameID("_PropertyNameTestKept"));
    EXPECT_STREQ(kept.Get().NameOf(), "_PropertyNameTestKept");
}

TEST(ShaderPropertyNameTest, NameHash)
{
    // The CRC-32 of zero bytes is 0.
    EXPECT_EQ(PropertyNameHash(""), 0u);
    for (const char* name : {"_MainTex", "_Color", "a"})
    {
        // zlib's crc32 serves as an independent reference; the mask below keeps its low 28 bits.
        const uint32_t expected =
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name))));
        EXPECT_EQ(PropertyNameHash(name), expected & 0x0FFFFFFFu) << name;
    }
    const int32_t id = GetPropertyNameID("_HashedProperty");
    EXPECT_EQ(FindPropertyIdByHash(PropertyNameHash("_HashedProperty")), id);
    // Relies on no registered name sharing this 28-bit hash, as the search compares hashes and not
    // texts.
    EXPECT_EQ(FindPropertyIdByHash(PropertyNameHash("_NeverRegisteredPropertyName")), -1);
}

// The main thread and the render thread register names at once (programs made on the
// render thread register their parameters): each name gets one id whichever thread asks
// first, and names registered while the other thread looks its own up are all found.
TEST(ShaderPropertyNameTest, TwoThreadsRegisteringAtOnceAgreeOnEveryId)
{
    // Makes 4500 names in all. Starting from an empty registry, the index must grow from 256 slots
    // to 16384, as 8192 may hold no more than 4096 entries, so look-ups run while tables are being
    // replaced.
    constexpr int kShared = 1500, kOwn = 1500;
    auto shared = [](int i) { return "_ThreadedShared" + std::to_string(i); };
    auto own = [](int thread, int i) { return "_ThreadedOwn" + std::to_string(thread) + "_" + std::to_string(i); };
    // One vector per thread, so the pushes need no lock.
    std::vector<int32_t> sharedIds[2], ownIds[2];
    std::atomic<int> ready{0};
    auto work = [&](int thread) {
        ready.fetch_add(1);
        // Spins until both threads have arrived, so that their registrations overlap.
        while (ready.load() < 2)
        {
        }
        for (int i = 0; i < kShared; ++i)
        {
            // The two threads walk the shared names from opposite ends.
            const int n = thread == 0 ? i : kShared - 1 - i;
            // Near the middle both threads may ask for the same new name at once; past it, each
            // mostly looks up names that the other has registered.
            sharedIds[thread].push_back(GetPropertyNameID(shared(n).c_str()));
            if (i < kOwn)
                ownIds[thread].push_back(GetPropertyNameID(own(thread, i).c_str()));
            // Looks up an earlier name of the thread's own while the index may be growing: at i =
            // 14 it asks for name 7 again.
            if (i % 7 == 0 && i > 0)
            {
                EXPECT_EQ(GetPropertyNameID(own(thread, i / 2).c_str()), ownIds[thread][size_t(i / 2)]);
            }
        }
    };
    std::thread other(work, 1);
    work(0);
    // The join must come before the other thread's vectors are read.
    other.join();

    std::set<int32_t> distinct;
    for (int i = 0; i < kShared; ++i)
    {
        const int32_t id = sharedIds[0][size_t(i)];
        // Thread 1 walked backwards, so name i sits at position 1499 - i in its list: name 0 is
        // its last entry.
        EXPECT_EQ(sharedIds[1][size_t(kShared - 1 - i)], id) << shared(i);
        EXPECT_EQ(GetPropertyNameID(shared(i).c_str()), id);
        distinct.insert(id);
    }
    for (int thread = 0; thread < 2; ++thread)
        for (int i = 0; i < kOwn; ++i)
        {
            EXPECT_EQ(GetPropertyNameID(own(thread, i).c_str()), ownIds[thread][size_t(i)]);
            distinct.insert(ownIds[thread][size_t(i)]);
        }
    // Expects 1500 + 2 * 1500 = 4500 ids; fewer would mean that two names share one.
    EXPECT_EQ(distinct.size(), size_t(kShared + 2 * kOwn));
    // Thread 0 walked upwards, so its entry 7 belongs to shared name 7.
    EXPECT_STREQ(FastPropertyName::FromIndex(sharedIds[0][7]).NameOf(), shared(7).c_str());
}

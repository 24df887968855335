// Layer masks and the profiler through the script API and the internal calls behind them.
#include "api/Attributes.h"
#include "api/services/SystemInfo.h"
#include "objrt/exceptions.h"
#include "runtime/objects/TagManager.h"
#include "runtime/player/PlayerTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace
{
using objrt::Ref;
using System::String;
using VantaEngine::LayerMask;

Ref<objrt::Array<Ref<String>>> Names(std::initializer_list<const char*> names)
{
    auto array = objrt::Array<Ref<String>>::New(static_cast<int32_t>(names.size()));
    int32_t i = 0;
    for (const char* name : names)
        (*array)[i++] = String::NewUtf8(name);
    return array;
}

class LayerMaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        RegisterDefaultTagsAndLayers();
        RegisterLayer(8, "Ground");
        RegisterLayer(31, "Last");
    }
    void TearDown() override { m_Player.reset(); }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
};
} // namespace

TEST_F(LayerMaskTest, NamesAndNumbersOfLayers)
{
    vanta::test::LogCapture log;
    EXPECT_EQ(objrt::ToUtf8(LayerMask::LayerToName(31)), "Last");
    EXPECT_EQ(objrt::ToUtf8(LayerMask::LayerToName(0)), "Default");
    for (int32_t outside : {32, -1})
    {
        log.Clear();
        EXPECT_EQ(objrt::ToUtf8(LayerMask::LayerToName(outside)), "");
        EXPECT_EQ(log.Texts(kLogError), std::vector<std::string>{"Layer index out of bounds"}) << outside;
    }
    EXPECT_EQ(LayerMask::NameToLayer(String::NewUtf8("Ground")), 8);
    EXPECT_EQ(LayerMask::NameToLayer(String::NewUtf8("ground")), -1); // case matters
    EXPECT_EQ(LayerMask::NameToLayer(nullptr), -1);
}

TEST_F(LayerMaskTest, MasksOfNamedLayers)
{
    EXPECT_EQ(LayerMask::GetMask(Names({"Default"})), 1);
    EXPECT_EQ(LayerMask::GetMask(Names({"Ground", "Nope", "Ground"})), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask(Names({"Last", "Default"})), static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(LayerMask::GetMask(Names({"Nope"})), 0);
    EXPECT_EQ(LayerMask::GetMask(Names({})), 0);
    EXPECT_THROW(LayerMask::GetMask(nullptr), objrt::ManagedException);
    // Through an integer and back every bit stays, bit 31 included.
    const LayerMask mask = LayerMask::op_Implicit(INT_MIN | 5);
    EXPECT_EQ(LayerMask::op_Implicit(mask), INT_MIN | 5);
    EXPECT_EQ(VantaEngine::Profiler::get_usedHeapSize(), 0u);
}

TEST(AttributeHelpers, TrackedReferencesDefaultValuesAndRules)
{
    using VantaEngine::TrackedReference;
    auto a = objrt::New<TrackedReference>();
    auto b = objrt::New<TrackedReference>();
    a->m_Ptr = b->m_Ptr = 0x1234;
    EXPECT_TRUE(TrackedReference::op_Equality(a, b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(TrackedReference::op_Equality(a, nullptr));
    EXPECT_FALSE(a->Equals(String::NewUtf8("other class")));
    b->m_Ptr = 0; // its native object is gone: it equals null
    EXPECT_TRUE(TrackedReference::op_Equality(b, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, b));
    EXPECT_TRUE(b->Equals(String::NewUtf8("other class")));
    EXPECT_TRUE(TrackedReference::op_Inequality(a, b));

    using VantaEngine::Internal::DefaultValueAttribute;
    auto zero = objrt::New<DefaultValueAttribute>(String::NewUtf8("0"));
    auto alsoZero = objrt::New<DefaultValueAttribute>(String::NewUtf8("0"));
    auto none = objrt::New<DefaultValueAttribute>(Ref<String>());
    auto alsoNone = objrt::New<DefaultValueAttribute>(Ref<String>());
    EXPECT_TRUE(zero->Equals(alsoZero));
    EXPECT_EQ(zero->GetHashCode(), alsoZero->GetHashCode());
    EXPECT_FALSE(zero->Equals(none));
    EXPECT_TRUE(none->Equals(alsoNone));
    EXPECT_FALSE(none->Equals(zero));
    EXPECT_FALSE(zero->Equals(String::NewUtf8("0")));

    using VantaEngineInternal::TypeInferenceRuleAttribute;
    auto rule = objrt::New<TypeInferenceRuleAttribute>(
        VantaEngineInternal::TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument);
    EXPECT_EQ(objrt::ToUtf8(rule->ToString()), "ArrayOfTypeReferencedByFirstArgument");
    EXPECT_EQ(VantaEngine::Security::LoadAndVerifyAssembly(objrt::Array<uint8_t>::New(4), String::NewUtf8("k")),
              nullptr);
}

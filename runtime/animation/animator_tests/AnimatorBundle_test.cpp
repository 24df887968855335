// The Animator's assets of the built animation bundle's first level, read back.
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/serialize/SerializedFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using namespace kinetra;

namespace
{
// Reads single objects out of the built bundle's main data file and checks that the animation
// classes load them as expected. The serialized file reader supplies just the object table; the
// bytes are then cut from the raw file at the listed offset and size, and the test passes them to
// the binary visitors. A file that does not open, an id that is not listed and a range past the
// end all give an empty vector. The path ids in the test have to match those the bundle was built
// with.
std::vector<uint8_t> StoredObject(int32_t pathID)
{
    const std::string path = std::string(VANTA_ANIMATION_BUNDLE_DIR) + "/Data/mainData";
    SerializedFile file;
    ResourceImageGroup images;
    if (!file.OpenFromPath(path, images, 4096, 2, 0, 0))
        return {};
    for (const SerializedObjectInfo& info : file.GetObjects())
        if (info.pathID == pathID)
        {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The sign is tested before the cast, as a negative start would turn into a huge
            // size_t. The sum is also made in size_t, so the range check happens before any
            // iterator is moved.
            if (info.byteStart < 0 || static_cast<size_t>(info.byteStart) + info.byteSize > all.size())
                return {};
            return std::vector<uint8_t>(all.begin() + info.byteStart, all.begin() + info.byteStart + info.byteSize);
        }
    return {};
}

TEST(AnimatorBundle, KnightControllerAndHumanoidAvatarReadBack)
{
    AnimatorController* knight = animator_test::Produce<AnimatorController>();
    AnimatorController* humanoid = animator_test::Produce<AnimatorController>();
    Avatar* avatar = animator_test::Produce<Avatar>();
    // In place before the first read, so a complaint about any of the three objects fails the
    // test.
    LogCapture log;
    animator_test::Read(*knight, StoredObject(310));
    animator_test::Read(*humanoid, StoredObject(313));
    animator_test::Read(*avatar, StoredObject(312));
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();

    EXPECT_STREQ(knight->GetName(), "KnightController");
    const ControllerConstant* constant = knight->GetAsset();
    ASSERT_NE(constant, nullptr);
    const StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantArray.count, 2u);
    // States hold name ids, and the controller's own name table turns them back into text. This
    // checks the table as well as the order of the states.
    EXPECT_EQ(knight->StringFromID(machine.m_StateConstantArray[0]->m_NameID), "Idle");
    EXPECT_EQ(knight->StringFromID(machine.m_StateConstantArray[1]->m_NameID), "Attack");
    EXPECT_EQ(knight->GetAnimationClips().size(), 2u);
    ASSERT_EQ(constant->m_Values->m_ValueArray.count, 2u);
    EXPECT_EQ(constant->m_Values->m_ValueArray[0].m_Type, 9u); // attack: a trigger
    EXPECT_EQ(constant->m_Values->m_ValueArray[1].m_Type, 4u); // guard: a bool

    ASSERT_NE(humanoid->GetAsset(), nullptr);
    const StateConstant& walk = *humanoid->GetAsset()->m_StateMachineArray[0]->m_StateConstantArray[0];
    EXPECT_EQ(humanoid->StringFromID(walk.m_NameID), "Walk");
    EXPECT_TRUE(walk.m_IKOnFeet);

    EXPECT_STREQ(humanoid->GetName(), "HumanoidController");
    EXPECT_STREQ(avatar->GetName(), "HumanoidAvatar");
    EXPECT_TRUE(avatar->IsHuman());

    // The override names the knight's controller and replaces KnightAttack (304) by
    // KnightAttack2 (305): {file id, path id} pairs after its name.
    const std::vector<uint8_t> stored = StoredObject(311);
    AnimatorOverrideController* override = animator_test::Produce<AnimatorOverrideController>();
    animator_test::Read(*override, stored);
    EXPECT_STREQ(override->GetName(), "KnightOverride");
    ASSERT_EQ(override->m_Clips.size(), 1u);
    // The name has 14 characters, padded to 16 after its 4-byte length, so the references start at
    // byte 20.
    const size_t references = 4 + 16; // "KnightOverride", aligned
    // The controller pair takes 8 bytes, the count 4 and the two clip pairs 16. That is 28 bytes,
    // the seven words copied below, and 48 for the whole object.
    ASSERT_EQ(stored.size(), references + 8 + 4 + 16);
    int32_t words[7];
    // Copied instead of cast, so the bytes need no particular alignment. Words 0 and 1 are the
    // controller's pair, 2 is the count, 3 and 4 the original clip, 5 and 6 its replacement.
    std::memcpy(words, stored.data() + references, sizeof words);
    EXPECT_EQ(words[1], 310);
    EXPECT_EQ(words[2], 1);
    EXPECT_EQ(words[4], 304);
    EXPECT_EQ(words[6], 305);
    DestroyObjectNow(override);
    DestroyObjectNow(avatar);
    DestroyObjectNow(humanoid);
    DestroyObjectNow(knight);
}
}

// Avatars: produced, written, read, repaired and refused; their users told.
#include "runtime/animation/animator_tests/AnimatorAssetsTestSupport.h"
#include "runtime/animation/kinetra/ConstantDefaults.h"
#include "runtime/objects/MessageRegistry.h"

#include <gtest/gtest.h>

#include <map>

using namespace kinetra;

namespace
{
// Builds avatar streams field by field, reads them into Avatar objects and checks what is kept,
// filled in, rebuilt or refused. AvatarText holds the parts a test wants to vary; its Stream
// writes the rest as neutral values, using the skeleton and pose helpers. The order of the writes
// is the stored format, so a field added, dropped or moved shifts all that follows. A final group
// of tests covers the messages to an avatar's users, which pass through a global list and a global
// link because the handler is a plain function.
void WriteSkeleton(serialized::FieldWriter& fields, const std::vector<uint32_t>& ids, const std::vector<int>& parents)
{
    fields.UInt32(static_cast<uint32_t>(ids.size()));
    // The count comes from `ids` but the rows from `parents`, so both need the same length or the
    // reader would take later fields for nodes.
    for (int parent : parents)
        fields.Int32(parent), fields.Int32(-1);
    fields.UInt32(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids)
        fields.UInt32(id);
    fields.UInt32(0);
}

// Twelve floats per node: a zero translation, the rotation (0, 0, 0, 1), then four ones. The count
// has to equal that of the skeleton the pose belongs to.
void WritePose(serialized::FieldWriter& fields, size_t count)
{
    fields.UInt32(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i)
        for (float value : {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 1.f})
            fields.Float(value);
}

// Makes a flat skeleton with -1 for each parent, so the rule that a parent comes before its child
// cannot be broken by accident.
std::vector<int> Roots(size_t count)
{
    return std::vector<int>(count, -1);
}

// An avatar stream: its skeleton's ids (and parents), a human skeleton, the count and
// entries of m_HumanBoneIndex, the human skeleton index array and the name table.
struct AvatarText
{
    std::vector<uint32_t> avatarIDs;
    // May stay empty, and then all nodes are roots. If given, it needs one entry per avatar id.
    std::vector<int> avatarParents;
    std::vector<uint32_t> humanIDs;
    std::vector<int32_t> boneIndex;
    std::vector<int32_t> humanIndexArray;
    // A list of pairs and not a map, so a test can store repeated keys and keys out of order.
    std::vector<std::pair<uint32_t, std::string>> names;

    std::vector<uint8_t> Stream() const
    {
        serialized::FieldWriter fields;
        fields.String("Rig");
        fields.UInt32(0);
        WriteSkeleton(fields, avatarIDs, avatarParents.empty() ? Roots(avatarIDs.size()) : avatarParents);
        WritePose(fields, avatarIDs.size());
        WritePose(fields, avatarIDs.size());
        fields.UInt32(static_cast<uint32_t>(avatarIDs.size()));
        for (uint32_t id : avatarIDs)
            fields.UInt32(id);
        // m_Human
        for (float value : {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 1.f})
            fields.Float(value);
        WriteSkeleton(fields, humanIDs, Roots(humanIDs.size()));
        WritePose(fields, humanIDs.size());
        // Two hands of fifteen bone indices each, all -1 for no bone.
        for (int hand = 0; hand < 2; ++hand)
        {
            fields.UInt32(15);
            for (int i = 0; i < 15; ++i)
                fields.Int32(-1);
        }
        fields.UInt32(0), fields.UInt32(0);
        fields.UInt32(static_cast<uint32_t>(boneIndex.size()));
        for (int32_t index : boneIndex)
            fields.Int32(index);
        fields.UInt32(0); // masses: keep the defaults
        fields.UInt32(0);
        for (int i = 0; i < 8; ++i)
            fields.Float(1);
        fields.Bool(false), fields.Bool(false);
        // The two flags take one byte each, so the stream has to be padded before the next
        // four-byte count.
        fields.Align();
        fields.UInt32(static_cast<uint32_t>(humanIndexArray.size()));
        for (int32_t index : humanIndexArray)
            fields.Int32(index);
        fields.UInt32(0);
        fields.Int32(-1);
        for (float value : {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 1.f})
            fields.Float(value);
        fields.UInt32(0), fields.UInt32(0), fields.UInt32(0), fields.UInt32(0), fields.UInt32(0);
        fields.Align();
        fields.UInt32(static_cast<uint32_t>(names.size()));
        // Written in the order given, without sorting or dropping repeats; that is left to the
        // reader.
        for (const auto& [key, name] : names)
        {
            fields.UInt32(key);
            fields.String(name);
        }
        return fields.Bytes();
    }
};

TEST(Avatar, ProducedAvatarHasNoConstantAndWritesACompleteDefaultOne)
{
    Avatar* avatar = animator_test::Produce<Avatar>();
    EXPECT_EQ(avatar->GetAsset(), nullptr);
    EXPECT_FALSE(avatar->IsHuman());
    const std::vector<uint8_t> bytes = animator_test::Write(*avatar);
    // The name (empty), m_AvatarSize 0, then three empty skeleton and pose records.
    ASSERT_GE(bytes.size(), 8u + 12 + 8);
    // An empty name is just its four-byte length, so the avatar size sits in bytes 4 to 7.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8), std::vector<uint8_t>(4, 0));

    Avatar* copy = animator_test::Produce<Avatar>();
    LogCapture log;
    animator_test::Read(*copy, bytes);
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();
    const AvatarConstant* constant = copy->GetAsset();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(constant->m_RootMotionBoneX, xform());
    ASSERT_TRUE(constant->m_Human);
    const Human& human = *constant->m_Human;
    ASSERT_TRUE(human.m_LeftHand && human.m_RightHand);
    for (int32_t index : human.m_LeftHand->m_HandBoneIndex)
        EXPECT_EQ(index, -1);
    for (int32_t index : human.m_RightHand->m_HandBoneIndex)
        EXPECT_EQ(index, -1);
    // The default masses are stored divided by 82.5, so the hips' 12 becomes about 0.145 and the
    // chest's 24 about 0.291. The jaw's is exactly zero.
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kHips], 12 / 82.5f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kChest], 24 / 82.5f);
    EXPECT_EQ(human.m_HumanBoneMass[kJaw], 0.0f);
    EXPECT_EQ(human.m_ArmStretch, 0.05f);
    EXPECT_EQ(human.m_UpperLegTwist, 0.5f);
    // The m_Human record is there all the same, so a pointer that is set does not make an avatar
    // human.
    EXPECT_FALSE(copy->IsHuman());
    EXPECT_TRUE(copy->GetNameTable().empty());
    // Written again it is the same stream.
    EXPECT_EQ(animator_test::Write(*copy), bytes);
    DestroyObjectNow(copy);
    DestroyObjectNow(avatar);
}

TEST(Avatar, ConsistencyRebuildsAHumanIndexArrayOfTheWrongCount)
{
    AvatarText text;
    text.avatarIDs = {11, 7, 5};
    text.humanIDs = {7, 9, 11};
    Avatar* avatar = animator_test::Produce<Avatar>();
    animator_test::Read(*avatar, text.Stream());
    ASSERT_NE(avatar->GetAsset(), nullptr);
    EXPECT_TRUE(avatar->IsHuman());
    avatar->CheckConsistency();
    const BlobArray<int32_t>& indices = avatar->GetAsset()->m_HumanSkeletonIndexArray;
    // The stored array is empty while the human skeleton has three nodes, so it is rebuilt by
    // looking up each human id among the avatar's ids 11, 7, 5. Id 7 is at 1, 9 is missing and
    // gives -1, 11 is at 0.
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.end()), (std::vector<int32_t>{1, -1, 0}));

    // A stored array of the right count is kept as it is.
    text.humanIndexArray = {2, 2, 2};
    animator_test::Read(*avatar, text.Stream());
    avatar->CheckConsistency();
    const BlobArray<int32_t>& kept = avatar->GetAsset()->m_HumanSkeletonIndexArray;
    EXPECT_EQ(std::vector<int32_t>(kept.begin(), kept.end()), (std::vector<int32_t>{2, 2, 2}));
    DestroyObjectNow(avatar);
}

TEST(Avatar, FewerStoredBoneIndicesLeaveTheRestAtTheirDefaults)
{
    AvatarText text;
    text.avatarIDs = {1};
    text.humanIDs = {1};
    // Ten entries of 0, valid because the human skeleton has one node. The bones from 10 on must
    // then read -1 and not 0.
    text.boneIndex = std::vector<int32_t>(10, 0);
    Avatar* avatar = animator_test::Produce<Avatar>();
    animator_test::Read(*avatar, text.Stream());
    ASSERT_NE(avatar->GetAsset(), nullptr);
    const Human& human = *avatar->GetAsset()->m_Human;
    for (uint32_t i = 0; i < kHumanBoneCount; ++i)
        EXPECT_EQ(human.m_HumanBoneIndex[i], i < 10 ? 0 : -1) << i;
    DestroyObjectNow(avatar);
}

TEST(Avatar, NameTableKeepsTheFirstOfRepeatedKeysInKeyOrder)
{
    AvatarText text;
    text.names = {{5, "a"}, {3, "b"}, {5, "c"}};
    Avatar* avatar = animator_test::Produce<Avatar>();
    animator_test::Read(*avatar, text.Stream());
    // Key 5 comes twice and "a" wins over the later "c"; key 3 moves to the front.
    EXPECT_EQ(avatar->GetNameTable(), (AnimationNameTable{{3, "b"}, {5, "a"}}));
    EXPECT_EQ(avatar->StringFromID(3), "b");
    // An id that is not in the table gives an empty string.
    EXPECT_EQ(avatar->StringFromID(4), "");
    // Written back: count 2, key 3 first.
    const std::vector<uint8_t> bytes = animator_test::Write(*avatar);
    // Each entry takes 12 bytes: the key, the length and one character padded to four. With the
    // count that is 4 + 2 * 12 = 28 bytes at the end of the stream.
    const uint8_t tail[] = {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0};
    ASSERT_GE(bytes.size(), sizeof tail);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - sizeof tail, bytes.end()), std::vector<uint8_t>(tail, tail + sizeof tail));
    DestroyObjectNow(avatar);
}

TEST(Avatar, ConstantsThatDoNotHoldTogetherAreRefused)
{
    struct Case
    {
        const char* name;
        AvatarText text;
        const char* reason;
    };
    AvatarText cyclic;
    cyclic.avatarIDs = {1, 2, 3};
    cyclic.avatarParents = {-1, 2, 1}; // node 1's parent comes after it
    AvatarText tooManyBones;
    tooManyBones.avatarIDs = {1};
    tooManyBones.humanIDs = {1};
    tooManyBones.boneIndex = std::vector<int32_t>(25, 0); // above the capacity of 24
    AvatarText boneOutOfRange;
    boneOutOfRange.avatarIDs = {1};
    boneOutOfRange.humanIDs = {1};
    // The human skeleton has one node, so 3 points past it.
    boneOutOfRange.boneIndex = {3};
    AvatarText indexOutOfRange;
    indexOutOfRange.avatarIDs = {1};
    indexOutOfRange.humanIDs = {1};
    indexOutOfRange.humanIndexArray = {4};
    // Each avatar has one flaw, and the last column is a piece of the message expected for it. A
    // new case should also break a single rule, as exactly one log entry is allowed.
    const Case cases[] = {
        {"cyclic parent", cyclic, "parent does not come before it"},
        {"25 bone indices", tooManyBones, "capacity 24"},
        {"bone index past the human skeleton", boneOutOfRange, "human bone index"},
        {"index array past the avatar skeleton", indexOutOfRange, "human skeleton index"},
    };
    for (const Case& c : cases)
    {
        Avatar* avatar = animator_test::Produce<Avatar>();
        LogCapture log;
        animator_test::Read(*avatar, c.text.Stream());
        EXPECT_EQ(avatar->GetAsset(), nullptr) << c.name;
        ASSERT_EQ(log.All().size(), 1u) << c.name << log.ConsoleText();
        // The message carries the name from the stream, so the name is known even though the
        // constant is refused.
        EXPECT_NE(log.All()[0].text.find("Avatar Rig"), std::string::npos) << log.ConsoleText();
        EXPECT_NE(log.All()[0].text.find(c.reason), std::string::npos) << c.name << ": " << log.ConsoleText();
        DestroyObjectNow(avatar);
    }
}

constexpr int kReceiverClass = 33; // any registered component class

std::vector<std::string>& Told()
{
    static std::vector<std::string> s_Told;
    return s_Told;
}

// Null except while the test below runs. The handler tests it, so it can be called without a link
// to clear.
DependentLink* g_LeavingLink = nullptr;

void OnDidModifyAvatar(Object* receiver, int, MessageData&)
{
    auto* component = static_cast<objects_test::RecordingComponent*>(receiver);
    Told().push_back(component->Tag());
    // The tag is recorded before the link is cleared, so "b" still counts as told. Clearing it
    // here changes the avatar's user list in the middle of the round.
    if (component->Tag() == "b" && g_LeavingLink)
        g_LeavingLink->Clear();
}

TEST(Avatar, UsersAreToldOnceEachWhenOneLeavesWhileTold)
{
    Avatar* avatar = animator_test::Produce<Avatar>();
    objects_test::RebuildMessageRegistry(
        [] { RegisterMessageHandler(kReceiverClass, kOnDidModifyAvatar, &OnDidModifyAvatar, 0); });
    Told().clear();
    auto* a = objects_test::RecordingComponent::Create(kReceiverClass, "a");
    auto* b = objects_test::RecordingComponent::Create(kReceiverClass, "b");
    auto* c = objects_test::RecordingComponent::Create(kReceiverClass, "c");
    DependentLink linkA(a), linkB(b), linkC(c);
    linkA.SetTarget(avatar->GetUsers());
    linkB.SetTarget(avatar->GetUsers());
    linkC.SetTarget(avatar->GetUsers());
    g_LeavingLink = &linkB;
    avatar->PostLoad(0);
    // Users are told newest first, the reverse of the order they were linked in. "a" comes after
    // the one that leaves and must be neither skipped nor told twice.
    EXPECT_EQ(Told(), (std::vector<std::string>{"c", "b", "a"}));
    Told().clear();
    DestroyObjectNow(avatar); // destruction tells the users that remain
    EXPECT_EQ(Told(), (std::vector<std::string>{"c", "a"}));
    // Destroying the avatar also empties the links that still pointed at it, so they do not keep a
    // dead target.
    EXPECT_EQ(linkA.GetTarget(), nullptr);
    // linkB is local to this test, so the global pointer must not outlive it. The handler is taken
    // out of the registry next for the same reason: later tests should not reach it.
    g_LeavingLink = nullptr;
    objects_test::RebuildMessageRegistry([] {});
    DestroyObjectNow(a);
    DestroyObjectNow(b);
    DestroyObjectNow(c);
}

TEST(Avatar, GeneratedHumanoidReadsBack)
{
    Avatar* avatar = animator_test::Produce<Avatar>();
    LogCapture log;
    animator_test::Read(*avatar, animator_test::HumanoidAvatarStream("Humanoid"));
    EXPECT_TRUE(log.All().empty()) << log.ConsoleText();
    ASSERT_TRUE(avatar->IsHuman());
    const AvatarConstant& constant = *avatar->GetAsset();
    EXPECT_EQ(constant.m_AvatarSkeleton->NodeCount(), 25u);
    const Human& human = *constant.m_Human;
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        // Bones start at node 1, which leaves node 0 of the 25 for the root.
        ASSERT_GE(node, 1) << bone;
        // Ids are path hashes; the name table names each bone's path.
        const std::string path = avatar->StringFromID(human.m_Skeleton->m_ID[static_cast<uint32_t>(node)]);
        // Compares the last part of the path. For a path with no slash rfind returns npos, and
        // adding 1 wraps to 0, so the whole string is taken.
        EXPECT_EQ(path.substr(path.rfind('/') + 1), kHumanBoneNames[bone]);
        EXPECT_FLOAT_EQ(human.m_HumanBoneMass[bone], kDefaultHumanBoneMass[bone] / 82.5f);
    }
    // Spells out one full path, since the loop above looks at last parts and would not notice a
    // bone under the wrong parent.
    EXPECT_EQ(avatar->StringFromID(human.m_Skeleton->m_ID[3]), "Hips/LeftUpperLeg/LeftLowerLeg");
    EXPECT_GT(constant.m_AvatarSkeleton->m_AxesArray[2].m_Length, 0.3f); // the lower leg
    DestroyObjectNow(avatar);
}
}

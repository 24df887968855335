#include "tools/serialized/AnimatorRows.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>

namespace serialized
{
namespace
{
constexpr uint32_t kFloatType = 1, kIntType = 3, kBoolType = 4, kTriggerType = 9;
constexpr uint32_t kConditionIf = 1, kConditionIfNot = 2, kConditionGreater = 3, kConditionLess = 4,
                   kConditionExitTime = 5;

// The rig's joint limits (radians), as the avatar's axes store them.
constexpr float kLimitMin[3] = {-0.7f, -0.7f, -1.2f}, kLimitMax[3] = {0.7f, 0.7f, 1.2f};
// The human bones' masses, in the engine's bone order (they are normalised on writing).
constexpr float kBoneMasses[24] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f,
                                   0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};

void Xform(FieldWriter& fields, const float t[3], const float q[4] = nullptr)
{
    const float identity[4] = {0, 0, 0, 1};
    q = q ? q : identity;
    fields.Float(t[0]), fields.Float(t[1]), fields.Float(t[2]), fields.Float(0);
    for (int i = 0; i < 4; ++i)
        fields.Float(q[i]);
    for (int i = 0; i < 4; ++i)
        fields.Float(1);
}

void Float4(FieldWriter& fields, float x, float y, float z, float w)
{
    fields.Float(x), fields.Float(y), fields.Float(z), fields.Float(w);
}

std::string BonePath(int bone)
{
    const auto& bones = HumanoidRigBones();
    std::string path = bones[bone].name;
    for (int parent = bones[bone].parent; parent >= 0; parent = bones[parent].parent)
        path = std::string(bones[parent].name) + "/" + path;
    return path;
}

float BoneLength(int bone)
{
    // The distance to the first child, or a short stub for an end bone.
    const auto& bones = HumanoidRigBones();
    for (size_t child = 0; child < bones.size(); ++child)
        if (bones[child].parent == bone)
        {
            const float* p = bones[child].position;
            return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        }
    return 0.05f;
}

void Skeleton(FieldWriter& fields, const std::vector<uint32_t>& ids)
{
    const auto& bones = HumanoidRigBones();
    const uint32_t count = static_cast<uint32_t>(bones.size() + 1);
    fields.UInt32(count);
    fields.Int32(-1), fields.Int32(-1); // the root
    for (size_t i = 0; i < bones.size(); ++i)
        fields.Int32(bones[i].parent + 1), fields.Int32(static_cast<int32_t>(i));
    fields.UInt32(count);
    for (uint32_t id : ids)
        fields.UInt32(id);
    fields.UInt32(static_cast<uint32_t>(bones.size()));
    for (size_t i = 0; i < bones.size(); ++i)
    {
        Float4(fields, 0, 0, 0, 1);                   // m_PreQ
        Float4(fields, 0, 0, 0, 1);                   // m_PostQ
        Float4(fields, 1, 1, 1, 1);                   // m_Sgn
        Float4(fields, kLimitMin[0], kLimitMin[1], kLimitMin[2], 0); // m_Min (radians)
        Float4(fields, kLimitMax[0], kLimitMax[1], kLimitMax[2], 0); // m_Max
        fields.Float(BoneLength(static_cast<int>(i))); // m_Length
        fields.UInt32(1);                             // swing then twist
    }
}

void Pose(FieldWriter& fields)
{
    const auto& bones = HumanoidRigBones();
    fields.UInt32(static_cast<uint32_t>(bones.size() + 1));
    const float zero[3] = {0, 0, 0};
    Xform(fields, zero);
    for (const HumanoidBone& bone : bones)
        Xform(fields, bone.position);
}

void Hand(FieldWriter& fields)
{
    fields.UInt32(15);
    for (int i = 0; i < 15; ++i)
        fields.Int32(-1);
}

struct Param
{
    std::string name;
    uint32_t type;
    float value;
};
struct Condition
{
    uint32_t mode;
    std::string parameter;
    float threshold;
    float exitTime;
};
struct Transition
{
    std::string from, to;
    float duration = 0, offset = 0;
    std::vector<Condition> conditions;
};
struct State
{
    std::string name;
    int clip = -1;
    float speed = 1;
    bool ikOnFeet = false, loop = false;
};
struct Layer
{
    std::string name;
    float weight = 1;
    std::vector<State> states;
    std::vector<Transition> transitions;
};
struct ClipSlot
{
    int32_t fileID, pathID;
    float length;
};
}

uint32_t AnimatorNameHash(const std::string& text)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

const std::vector<HumanoidBone>& HumanoidRigBones()
{
    static const std::vector<HumanoidBone> bones = {
        {"Hips", -1, {0, 1.0f, 0}},           {"LeftUpperLeg", 0, {-0.1f, -0.05f, 0}},
        {"LeftLowerLeg", 1, {0, -0.45f, 0}},  {"LeftFoot", 2, {0, -0.42f, 0}},
        {"LeftToes", 3, {0, -0.08f, 0.12f}},  {"RightUpperLeg", 0, {0.1f, -0.05f, 0}},
        {"RightLowerLeg", 5, {0, -0.45f, 0}}, {"RightFoot", 6, {0, -0.42f, 0}},
        {"RightToes", 7, {0, -0.08f, 0.12f}}, {"Spine", 0, {0, 0.1f, 0}},
        {"Chest", 9, {0, 0.2f, 0}},           {"LeftShoulder", 10, {-0.05f, 0.2f, 0}},
        {"LeftUpperArm", 11, {-0.12f, 0, 0}}, {"LeftLowerArm", 12, {-0.28f, 0, 0}},
        {"LeftHand", 13, {-0.25f, 0, 0}},     {"RightShoulder", 10, {0.05f, 0.2f, 0}},
        {"RightUpperArm", 15, {0.12f, 0, 0}}, {"RightLowerArm", 16, {0.28f, 0, 0}},
        {"RightHand", 17, {0.25f, 0, 0}},     {"Neck", 10, {0, 0.25f, 0}},
        {"Head", 19, {0, 0.1f, 0}},           {"LeftEye", 20, {-0.03f, 0.08f, 0.08f}},
        {"RightEye", 20, {0.03f, 0.08f, 0.08f}}, {"Jaw", 20, {0, 0.02f, 0.05f}},
    };
    return bones;
}

const std::vector<int>& HumanoidBoneOrder()
{
    static const std::vector<int> order = {0,  1,  5,  2,  6,  3,  7,  9, 10, 19, 20, 11,
                                           15, 12, 16, 13, 17, 14, 18, 4, 8,  21, 22, 23};
    return order;
}

void WriteHumanoidAvatar(const std::string& rootName, FieldWriter& fields)
{
    const auto& bones = HumanoidRigBones();
    std::vector<uint32_t> pathIDs{0}, nameIDs{AnimatorNameHash(rootName)};
    std::map<uint32_t, std::string> names{{0, ""}};
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const std::string path = BonePath(static_cast<int>(i));
        pathIDs.push_back(AnimatorNameHash(path));
        nameIDs.push_back(AnimatorNameHash(bones[i].name));
        names.emplace(pathIDs.back(), path);
        names.emplace(nameIDs.back(), bones[i].name);
    }
    const uint32_t nodes = static_cast<uint32_t>(pathIDs.size());
    fields.UInt32(0); // m_AvatarSize: a hint the reader may do without
    Skeleton(fields, pathIDs); // m_AvatarSkeleton
    Pose(fields);              // m_AvatarSkeletonPose
    Pose(fields);              // m_DefaultPose
    fields.UInt32(nodes);
    for (uint32_t id : nameIDs)
        fields.UInt32(id);
    // m_Human: the human skeleton is the avatar skeleton.
    const float zero[3] = {0, 0, 0};
    Xform(fields, zero);
    Skeleton(fields, pathIDs);
    Pose(fields);
    Hand(fields);
    Hand(fields);
    fields.UInt32(0); // m_Handles
    fields.UInt32(0); // m_ColliderArray
    fields.UInt32(24);
    for (int bone : HumanoidBoneOrder())
        fields.Int32(bone + 1);
    fields.UInt32(24);
    for (float mass : kBoneMasses)
        fields.Float(mass / 82.5f);
    fields.UInt32(24);
    for (int i = 0; i < 24; ++i)
        fields.Int32(-1);
    for (float value : {1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.05f, 0.05f, 0.0f})
        fields.Float(value);
    fields.Bool(false), fields.Bool(false);
    fields.Align();
    // The human skeleton's nodes are the avatar's, both ways.
    for (int pass = 0; pass < 2; ++pass)
    {
        fields.UInt32(nodes);
        for (uint32_t i = 0; i < nodes; ++i)
            fields.Int32(static_cast<int32_t>(i));
    }
    fields.Int32(-1); // m_RootMotionBoneIndex: the human carries the root motion
    Xform(fields, zero);
    fields.UInt32(0), fields.UInt32(0), fields.UInt32(0); // an empty root-motion skeleton
    fields.UInt32(0);                                   // its pose
    fields.UInt32(0);                                   // its index array
    fields.Align();
    fields.UInt32(static_cast<uint32_t>(names.size()));
    for (const auto& [key, name] : names)
    {
        fields.UInt32(key);
        fields.String(name);
    }
}

namespace
{
// Scalar quaternion and vector arithmetic for working out the walk's goals; quaternions
// are (x, y, z, w) and a * b applies b first.
struct V3
{
    float x = 0, y = 0, z = 0;
};
struct Q4
{
    float x = 0, y = 0, z = 0, w = 1;
};
struct Pose3
{
    V3 t;
    Q4 q;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(V3 a)
{
    const float n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return n > 0 ? a * (1 / n) : a;
}
Q4 Unit(Q4 q)
{
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 0 ? Q4{q.x / n, q.y / n, q.z / n, q.w / n} : Q4{};
}
Q4 operator*(Q4 a, Q4 b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Q4 Conj(Q4 q) { return {-q.x, -q.y, -q.z, q.w}; }
V3 Rotate(Q4 q, V3 v)
{
    const Q4 r = q * Q4{v.x, v.y, v.z, 0} * Conj(q);
    return {r.x, r.y, r.z};
}

// The rotation of the orthonormal frame with columns x, y, z.
Q4 FrameRotation(V3 x, V3 y, V3 z)
{
    const float trace = x.x + y.y + z.z;
    Q4 q;
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    else if (y.y > z.z)
    {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    else
    {
        const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return Unit(q);
}

// A bone's rotation from its (twist, spread, front-back) muscles: swing then twist over
// identity pre and post rotations, each angle the muscle times the limit on its side.
Q4 MuscleRotation(const float muscles[3])
{
    float t[3];
    for (int i = 0; i < 3; ++i)
    {
        const float angle = muscles[i] * (muscles[i] < 0 ? -kLimitMin[i] : kLimitMax[i]);
        // The engine's rational estimate of tan(angle / 2).
        const float h = std::clamp(angle * 0.5f, -1.57079542f, 1.57079732f), h2 = h * h;
        t[i] = h * (1 - 0.095782302f * h2) / (1 - 0.42911619f * h2 + 0.0097099366f * h2 * h2);
    }
    return Unit(Q4{t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1});
}

// The walk's muscle values at time t (seconds), by engine muscle index.
void WalkMuscles(float t, float muscles[95])
{
    std::fill(muscles, muscles + 95, 0.0f);
    const float swing = std::sin(6.28318531f * t);
    const float forward = std::cos(6.28318531f * t);
    muscles[18] = 0.6f * swing;  // left upper leg front-back
    muscles[26] = -0.6f * swing; // right upper leg front-back
    // The knees bend most while their leg swings forward and never straighten fully.
    muscles[21] = -0.25f - 0.2f * forward; // left lower leg front-back
    muscles[29] = -0.25f + 0.2f * forward; // right lower leg front-back
    muscles[37] = -0.5f * swing; // left upper arm front-back
    muscles[46] = 0.5f * swing;  // right upper arm front-back
}

// The (twist, spread, front-back) muscle indices of each human bone, in engine order.
constexpr int kBoneMuscles[24][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23},
    {-1, 32, 31}, {2, 1, 0},    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34},
    {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39}, {49, -1, 48}, {-1, 42, 41},
    {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16},
};

// The feet of the rig posed by `muscles`, each relative to the body: the body sits at the
// rig's mass centre, turned by the frame of its hips and upper arms, as the Animator
// places it. A goal holds the foot's rotation and the point one foot length along its
// x axis, the point the Animator backs off from to find the foot. `lowest` is the height
// of the lower foot below the body. The rig's human scale is 1, so these are also the
// values in human scale.
void FootGoals(const float muscles[95], Pose3 goals[2], float& lowest)
{
    const auto& bones = HumanoidRigBones();
    const auto& order = HumanoidBoneOrder();
    std::vector<Q4> local(bones.size());
    for (size_t b = 1; b < order.size(); ++b)
    {
        float m[3];
        for (int i = 0; i < 3; ++i)
            m[i] = kBoneMuscles[b][i] < 0 ? 0.0f : muscles[kBoneMuscles[b][i]];
        local[static_cast<size_t>(order[b])] = MuscleRotation(m);
    }
    std::vector<Pose3> global(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const V3 position{bones[i].position[0], bones[i].position[1], bones[i].position[2]};
        if (bones[i].parent < 0)
            global[i] = {position, local[i]};
        else
        {
            const Pose3& parent = global[static_cast<size_t>(bones[i].parent)];
            global[i] = {parent.t + Rotate(parent.q, position), Unit(parent.q * local[i])};
        }
    }
    const auto p = [&](int humanBone) { return global[static_cast<size_t>(order[static_cast<size_t>(humanBone)])].t; };
    const auto mid = [&](int a, int b) { return (p(a) + p(b)) * 0.5f; };
    // Bone centres: the middle of each long bone, the hips between the upper legs and the
    // spine, the chest between the neck and the shoulders; other bones at their joint.
    V3 centre;
    float mass = 0;
    for (int b = 0; b < 24; ++b)
    {
        V3 c = p(b);
        switch (b)
        {
        case 0: c = (p(1) + p(2) + p(7)) * (1.0f / 3.0f); break;
        case 1: c = mid(1, 3); break;
        case 2: c = mid(2, 4); break;
        case 3: c = mid(3, 5); break;
        case 4: c = mid(4, 6); break;
        case 7: c = mid(7, 8); break;
        case 8: c = (p(8) + p(9) + p(11) + p(12)) * 0.25f; break;
        case 9: c = mid(9, 10); break;
        case 11: c = mid(11, 13); break;
        case 12: c = mid(12, 14); break;
        case 13: c = mid(13, 15); break;
        case 14: c = mid(14, 16); break;
        case 15: c = mid(15, 17); break;
        case 16: c = mid(16, 18); break;
        default: break;
        }
        centre = centre + c * kBoneMasses[b];
        mass += kBoneMasses[b];
    }
    centre = centre * (1 / mass);
    const V3 up = Unit(mid(13, 14) - mid(1, 2));
    const V3 right = Unit((p(2) - p(1)) + (p(14) - p(13)));
    const V3 front = Cross(right, up);
    const Q4 body = Conj(FrameRotation(Cross(up, front), up, front));
    lowest = 0;
    for (int side = 0; side < 2; ++side)
    {
        const int foot = order[side == 0 ? 5 : 6];
        const Pose3& x = global[static_cast<size_t>(foot)];
        const V3 position = Rotate(body, x.t - centre);
        lowest = side == 0 ? position.y : std::min(lowest, position.y);
        goals[side].q = Unit(body * x.q);
        goals[side].t = position + Rotate(goals[side].q, V3{BoneLength(foot), 0, 0});
    }
}
}

void WriteHumanWalkClip(FieldWriter& fields)
{
    // Channels of the muscle clip's index array: MotionT.x, RootT.x, RootT.y, then the
    // front-back muscles of the upper legs (18, 26), lower legs (21, 29) and upper arms
    // (37, 46) after the 42 motion, root and goal channels, then both feet's goals
    // (position and rotation) worked out from the pose the muscles give. The body's height
    // keeps the lower foot at the rest pose's foot height, on one ground line.
    constexpr int32_t kMuscles[] = {18, 26, 21, 29, 37, 46};
    constexpr uint32_t kMuscleCount = sizeof kMuscles / sizeof kMuscles[0];
    constexpr uint32_t kFootGoalChannel = 14;
    constexpr uint32_t kGoalCurve = 3 + kMuscleCount;
    constexpr uint32_t kCurves = kGoalCurve + 14;
    int32_t channels[kCurves] = {0, 7, 8};
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        channels[3 + i] = 42 + kMuscles[i];
    for (uint32_t i = 0; i < 14; ++i)
        channels[kGoalCurve + i] = static_cast<int32_t>(kFootGoalChannel + i);
    float ground = 0; // the rest pose's foot height above the rig's root
    for (int bone = HumanoidBoneOrder()[5]; bone >= 0; bone = HumanoidRigBones()[static_cast<size_t>(bone)].parent)
        ground += HumanoidRigBones()[static_cast<size_t>(bone)].position[1];
    // 120 keys a second: between keys the goals move on straight lines while the pose's
    // feet move on arcs, and at this rate the two stay within a fraction of a millimetre.
    constexpr int32_t kFrames = 121;
    constexpr float kRate = 120;
    auto frameValues = [&](float t, float values[kCurves]) {
        float muscles[95];
        WalkMuscles(t, muscles);
        Pose3 goals[2];
        float lowest = 0;
        FootGoals(muscles, goals, lowest);
        values[0] = t, values[1] = t, values[2] = ground - lowest;
        for (uint32_t i = 0; i < kMuscleCount; ++i)
            values[3 + i] = muscles[kMuscles[i]];
        for (int side = 0; side < 2; ++side)
        {
            const Pose3& g = goals[side];
            const float row[7] = {g.t.x, g.t.y, g.t.z, g.q.x, g.q.y, g.q.z, g.q.w};
            std::copy(row, row + 7, values + kGoalCurve + 7 * side);
        }
    };
    const float zero[3] = {0, 0, 0};
    fields.String("HumanWalk");
    fields.Int32(2);                    // m_AnimationType: humanoid
    fields.Bool(false), fields.Bool(true); // m_Compressed, m_UseHighQualityCurve
    fields.Align();
    for (int i = 0; i < 6; ++i)
        fields.Int32(0); // no rotation, packed, position, scale, float or object-reference curves
    fields.Float(kRate);
    fields.Int32(2); // m_WrapMode: loop
    for (int i = 0; i < 6; ++i)
        fields.Float(0); // m_Center, m_Extent
    fields.UInt32(4096); // m_MuscleClipSize: a hint
    // m_DeltaPose: the neutral pose (root, look-at, four goals, both hands, the body).
    Xform(fields, zero);
    Float4(fields, 0, 0, 0, 0), Float4(fields, 0, 0, 0, 0);
    fields.UInt32(4);
    for (int goal = 0; goal < 4; ++goal)
    {
        Xform(fields, zero);
        fields.Float(0), fields.Float(0);
    }
    for (int hand = 0; hand < 2; ++hand)
    {
        Xform(fields, zero);
        fields.UInt32(20);
        for (int i = 0; i < 24; ++i)
            fields.Float(0); // 20 finger values and the grab overrides
    }
    fields.UInt32(52);
    for (int i = 0; i < 52; ++i)
        fields.Float(0);
    // The start transforms, the motion's start and stop (1 unit along +x), the average speed.
    for (int i = 0; i < 4; ++i)
        Xform(fields, zero);
    const float stop[3] = {1, 0, 0};
    Xform(fields, stop);
    Float4(fields, 1, 0, 0, 0);
    // m_Clip: no key stream, the dense table, no constants.
    fields.UInt32(0), fields.UInt32(0);
    fields.Int32(kFrames);
    fields.UInt32(kCurves);
    fields.Float(kRate);
    fields.Float(0);
    fields.UInt32(kFrames * kCurves);
    for (int32_t frame = 0; frame < kFrames; ++frame)
    {
        float values[kCurves];
        frameValues(static_cast<float>(frame) / kRate, values);
        for (float value : values)
            fields.Float(value);
    }
    fields.UInt32(0);
    // m_Binding: one muscle value a curve.
    fields.UInt32(kCurves);
    for (uint32_t curve = 0; curve < kCurves; ++curve)
        fields.UInt32(curve + 1), fields.UInt32(0), fields.UInt32(5), fields.UInt32(curve);
    for (float time : {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f})
        fields.Float(time); // start, stop, orientation offset, level, cycle offset, angular speed
    int32_t indices[134];
    std::fill(std::begin(indices), std::end(indices), -1);
    for (uint32_t curve = 0; curve < kCurves; ++curve)
        indices[channels[curve]] = static_cast<int32_t>(curve);
    fields.UInt32(134);
    for (int32_t index : indices)
        fields.Int32(index);
    fields.UInt32(0); // m_ValueArrayDelta
    // m_Mirror, then looping without loop blends, keeping the original height.
    for (bool flag : {false, true, false, false, false, false, false, true, false, false})
        fields.Bool(flag);
    fields.Align();
    fields.Int32(static_cast<int32_t>(kCurves)); // genericBindings: the Animator's muscle values
    for (uint32_t curve = 0; curve < kCurves; ++curve)
    {
        fields.UInt32(0), fields.UInt32(curve + 1);
        fields.PPtr(0, 0);
        fields.UInt16(95);
        fields.UInt8(8), fields.UInt8(0);
    }
    fields.Int32(0); // pptrCurveMapping
    fields.Int32(0); // m_Events
}

void WriteHumanoidRig(int64_t firstPathID, int64_t parentTransformPathID, const AddObjectFunction& add,
                      int64_t meshPathID, int64_t materialPathID)
{
    const auto& bones = HumanoidRigBones();
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const int64_t gameObject = firstPathID + 2 * static_cast<int64_t>(i);
        const int64_t transform = gameObject + 1;
        const bool drawn = meshPathID != 0;
        const int64_t filter = firstPathID + 2 * static_cast<int64_t>(bones.size()) + 2 + 2 * static_cast<int64_t>(i);
        FieldWriter object;
        object.Int32(drawn ? 3 : 1);
        object.Int32(4);
        object.PPtr(0, static_cast<int32_t>(transform));
        if (drawn)
        {
            object.Int32(33);
            object.PPtr(0, static_cast<int32_t>(filter));
            object.Int32(23);
            object.PPtr(0, static_cast<int32_t>(filter + 1));
        }
        object.UInt32(0);
        object.String(bones[i].name);
        object.UInt16(0);
        object.Bool(true);
        add(gameObject, 1, object.Bytes());

        FieldWriter fields;
        fields.PPtr(0, static_cast<int32_t>(gameObject));
        Float4(fields, 0, 0, 0, 1);
        for (float value : bones[i].position)
            fields.Float(value);
        for (int k = 0; k < 3; ++k)
            fields.Float(1);
        std::vector<int64_t> children;
        for (size_t child = 0; child < bones.size(); ++child)
            if (bones[child].parent == static_cast<int>(i))
                children.push_back(firstPathID + 2 * static_cast<int64_t>(child) + 1);
        fields.Int32(static_cast<int32_t>(children.size()));
        for (int64_t child : children)
            fields.PPtr(0, static_cast<int32_t>(child));
        const int64_t father =
            bones[i].parent < 0 ? parentTransformPathID : firstPathID + 2 * int64_t(bones[i].parent) + 1;
        fields.PPtr(0, static_cast<int32_t>(father));
        add(transform, 4, fields.Bytes());
        if (!drawn)
            continue;
        FieldWriter meshFilter;
        meshFilter.PPtr(0, static_cast<int32_t>(gameObject));
        meshFilter.PPtr(0, static_cast<int32_t>(meshPathID));
        add(filter, 33, meshFilter.Bytes());
        FieldWriter renderer;
        renderer.PPtr(0, static_cast<int32_t>(gameObject));
        renderer.Bool(true), renderer.Bool(false), renderer.Bool(false); // enabled, no shadows
        renderer.UInt8(255);                                            // no lightmap
        Float4(renderer, 1, 1, 0, 0);
        renderer.Int32(1);
        renderer.PPtr(0, static_cast<int32_t>(materialPathID));
        renderer.Int32(0);       // m_SubsetIndices
        renderer.PPtr(0, 0);     // m_StaticBatchRoot
        renderer.Bool(false);    // m_UseLightProbes
        renderer.Align();
        renderer.PPtr(0, 0);     // m_LightProbeAnchor
        renderer.Align();
        renderer.UInt32(0);      // m_SortingLayerID
        renderer.UInt16(0);      // m_SortingOrder
        renderer.Align();
        add(filter + 1, 23, renderer.Bytes());
    }
    FieldWriter clip;
    WriteHumanWalkClip(clip);
    add(firstPathID + 2 * static_cast<int64_t>(bones.size()), 74, clip.Bytes());
}

bool WriteAnimatorController(const std::string& text, FieldWriter& fields, std::string& why)
{
    std::vector<Param> params;
    std::vector<ClipSlot> clips;
    std::vector<Layer> layers;
    std::string normalised = text;
    for (char& c : normalised)
        if (c == ';')
            c = '\n';
    std::istringstream lines(normalised);
    std::string line;
    const auto findParam = [&params](const std::string& name) {
        for (const Param& param : params)
            if (param.name == name)
                return true;
        return false;
    };
    while (std::getline(lines, line))
    {
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        if (word == "param")
        {
            Param param{};
            std::string type;
            if (!(in >> param.name >> type))
                return why = "param needs a name and a type", false;
            param.type = type == "float" ? kFloatType : type == "int" ? kIntType : type == "bool" ? kBoolType
                         : type == "trigger"                           ? kTriggerType
                                                                       : 0;
            if (!param.type)
                return why = "unknown parameter type '" + type + "'", false;
            in >> param.value;
            params.push_back(param);
        }
        else if (word == "clip")
        {
            ClipSlot clip{0, 0, 1.0f};
            if (!(in >> clip.fileID >> clip.pathID))
                return why = "clip needs a file id and a path id", false;
            in >> clip.length;
            clips.push_back(clip);
        }
        else if (word == "layer")
        {
            Layer layer;
            if (!(in >> layer.name))
                return why = "layer needs a name", false;
            std::string option;
            while (in >> option)
                if (option == "weight")
                    in >> layer.weight;
                else
                    return why = "unexpected '" + option + "'", false;
            layers.push_back(layer);
        }
        else if (word == "state" || word == "transition")
        {
            if (layers.empty())
                return why = word + " before any layer", false;
            Layer& layer = layers.back();
            std::string option;
            if (word == "state")
            {
                State state;
                if (!(in >> state.name))
                    return why = "state needs a name", false;
                while (in >> option)
                {
                    if (option == "clip")
                        in >> state.clip;
                    else if (option == "speed")
                        in >> state.speed;
                    else if (option == "ikonfeet")
                        state.ikOnFeet = true;
                    else if (option == "loop")
                        state.loop = true;
                    else
                        return why = "unexpected '" + option + "'", false;
                }
                if (state.clip >= static_cast<int>(clips.size()))
                    return why = "state " + state.name + " names a clip slot not given", false;
                layer.states.push_back(state);
                continue;
            }
            Transition transition;
            if (!(in >> transition.from >> transition.to))
                return why = "transition needs two states", false;
            while (in >> option)
            {
                Condition condition{0, "", 0, 0};
                if (option == "duration")
                    in >> transition.duration;
                else if (option == "offset")
                    in >> transition.offset;
                else if (option == "exit")
                {
                    condition.mode = kConditionExitTime;
                    in >> condition.exitTime;
                }
                else if (option == "if" || option == "ifnot")
                {
                    condition.mode = option == "if" ? kConditionIf : kConditionIfNot;
                    in >> condition.parameter;
                }
                else if (option == "greater" || option == "less")
                {
                    condition.mode = option == "greater" ? kConditionGreater : kConditionLess;
                    in >> condition.parameter >> condition.threshold;
                }
                else
                    return why = "unexpected '" + option + "'", false;
                if (condition.mode)
                {
                    if (!condition.parameter.empty() && !findParam(condition.parameter))
                        return why = "unknown parameter '" + condition.parameter + "'", false;
                    transition.conditions.push_back(condition);
                }
            }
            layer.transitions.push_back(transition);
        }
        else
            return why = "unknown controller line '" + word + "'", false;
    }
    for (const Layer& layer : layers)
        if (layer.states.empty())
            return why = "layer " + layer.name + " has no state", false;

    std::map<uint32_t, std::string> names;
    const auto name = [&names](const std::string& text) {
        const uint32_t id = AnimatorNameHash(text);
        names.emplace(id, text);
        return id;
    };
    fields.UInt32(0); // m_ControllerSize: a hint the reader may do without
    // m_LayerArray: layer i plays state machine i.
    fields.UInt32(static_cast<uint32_t>(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i)
    {
        fields.UInt32(static_cast<uint32_t>(i)); // m_StateMachineIndex
        fields.UInt32(0);                        // m_StateMachineMotionSetIndex
        // m_BodyMask: a layer without an avatar mask covers every body part.
        fields.UInt32(0xFFFFFFFFu), fields.UInt32(0xFFFFFFFFu);
        fields.UInt32(0);                        // m_SkeletonMask: empty
        fields.UInt32(name(layers[i].name));     // m_Binding
        fields.Int32(0);                         // blending: override
        fields.Float(i == 0 ? 1.0f : layers[i].weight);
        fields.Bool(true), fields.Bool(false);
        fields.Align();
    }
    // m_StateMachineArray
    fields.UInt32(static_cast<uint32_t>(layers.size()));
    for (const Layer& layer : layers)
    {
        const auto stateIndex = [&layer](const std::string& state) -> int {
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == state)
                    return static_cast<int>(i);
            return -1;
        };
        for (const Transition& transition : layer.transitions)
            if (stateIndex(transition.from) < 0 || stateIndex(transition.to) < 0)
                return why = "a transition of layer " + layer.name + " names an unknown state", false;
        fields.UInt32(static_cast<uint32_t>(layer.states.size()));
        for (const State& state : layer.states)
        {
            uint32_t transitions = 0;
            for (const Transition& transition : layer.transitions)
                transitions += transition.from == state.name;
            fields.UInt32(transitions);
            for (const Transition& transition : layer.transitions)
            {
                if (transition.from != state.name)
                    continue;
                fields.UInt32(static_cast<uint32_t>(transition.conditions.size()));
                for (const Condition& condition : transition.conditions)
                {
                    fields.UInt32(condition.mode);
                    fields.UInt32(condition.parameter.empty() ? 0 : name(condition.parameter));
                    fields.Float(condition.threshold);
                    fields.Float(condition.exitTime);
                }
                fields.UInt32(static_cast<uint32_t>(stateIndex(transition.to)));
                fields.UInt32(name(layer.name + "." + transition.from + " -> " + layer.name + "." + transition.to));
                fields.UInt32(0);
                fields.Float(transition.duration);
                fields.Float(transition.offset);
                fields.Bool(true), fields.Bool(false);
                fields.Align();
            }
            // One motion set: one blend tree of a single leaf (or none without a clip).
            const bool hasClip = state.clip >= 0;
            fields.UInt32(1);
            fields.Int32(hasClip ? 0 : -1);
            const uint32_t clipID = hasClip ? name("clip" + std::to_string(state.clip)) : 0;
            fields.UInt32(1); // m_LeafInfoArray
            fields.UInt32(hasClip ? 1 : 0);
            if (hasClip)
                fields.UInt32(clipID);
            // m_IndexOffset: the state's leaf is the controller's clip slot.
            fields.UInt32(hasClip ? static_cast<uint32_t>(state.clip) : 0);
            fields.UInt32(hasClip ? 1 : 0); // m_BlendTreeConstantArray
            if (hasClip)
            {
                fields.UInt32(1); // one node
                fields.UInt32(0);
                fields.UInt32(0xFFFFFFFFu), fields.UInt32(0xFFFFFFFFu);
                fields.UInt32(0);                                             // no children
                fields.UInt32(0);                                             // 1D thresholds
                fields.UInt32(0), fields.UInt32(0), fields.UInt32(0), fields.UInt32(0), fields.UInt32(0); // 2D
                fields.UInt32(clipID);
                fields.UInt32(static_cast<uint32_t>(state.clip));
                fields.Float(clips[static_cast<size_t>(state.clip)].length);
                fields.Float(0);
                fields.Bool(false);
                fields.Align();
            }
            fields.UInt32(name(state.name));
            fields.UInt32(name(layer.name + "." + state.name));
            fields.UInt32(0);
            fields.Float(state.speed);
            fields.Float(0);
            fields.Bool(state.ikOnFeet), fields.Bool(state.loop), fields.Bool(false);
            fields.Align();
        }
        fields.UInt32(0); // no any-state transitions
        fields.UInt32(0); // the first state is the default
        fields.UInt32(1); // one motion set
    }
    // m_Values and m_DefaultValues
    uint32_t counts[10] = {};
    fields.UInt32(static_cast<uint32_t>(params.size()));
    for (const Param& param : params)
    {
        const uint32_t list = param.type == kTriggerType ? kBoolType : param.type;
        fields.UInt32(name(param.name));
        fields.UInt32(0);
        fields.UInt32(param.type);
        fields.UInt32(counts[list]++);
    }
    fields.UInt32(counts[kBoolType]);
    for (const Param& param : params)
        if (param.type == kBoolType || param.type == kTriggerType)
            fields.Bool(param.value != 0);
    fields.Align();
    fields.UInt32(counts[kIntType]);
    for (const Param& param : params)
        if (param.type == kIntType)
            fields.Int32(static_cast<int32_t>(param.value));
    fields.UInt32(counts[kFloatType]);
    for (const Param& param : params)
        if (param.type == kFloatType)
            fields.Float(param.value);
    fields.UInt32(0), fields.UInt32(0), fields.UInt32(0);
    // m_TOS, m_AnimationClips
    fields.UInt32(static_cast<uint32_t>(names.size()));
    for (const auto& [key, text] : names)
    {
        fields.UInt32(key);
        fields.String(text);
    }
    fields.UInt32(static_cast<uint32_t>(clips.size()));
    for (const ClipSlot& clip : clips)
        fields.PPtr(clip.fileID, clip.pathID);
    fields.Align();
    return true;
}
}

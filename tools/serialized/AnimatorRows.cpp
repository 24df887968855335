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
        Float4(fields, -0.7f, -0.7f, -1.2f, 0);       // m_Min (radians)
        Float4(fields, 0.7f, 0.7f, 1.2f, 0);          // m_Max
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
    const float masses[24] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f, 0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};
    fields.UInt32(24);
    for (float mass : masses)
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

void WriteHumanWalkClip(FieldWriter& fields)
{
    // Channels of the muscle clip's index array: MotionT.x, RootT.x, RootT.y, then the
    // front-back muscles of the upper legs (18, 26) and upper arms (37, 46) after the
    // 42 motion, root and goal channels.
    constexpr int32_t kChannels[] = {0, 7, 8, 42 + 18, 42 + 26, 42 + 37, 42 + 46};
    constexpr uint32_t kCurves = sizeof kChannels / sizeof kChannels[0];
    constexpr int32_t kFrames = 31;
    constexpr float kRate = 30;
    auto value = [](uint32_t curve, float t) {
        const float swing = std::sin(6.28318531f * t);
        const float values[kCurves] = {t, t, 1.0f, 0.6f * swing, -0.6f * swing, -0.5f * swing, 0.5f * swing};
        return values[curve];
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
        for (uint32_t curve = 0; curve < kCurves; ++curve)
            fields.Float(value(curve, static_cast<float>(frame) / kRate));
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
        indices[kChannels[curve]] = static_cast<int32_t>(curve);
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

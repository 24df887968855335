/*
 * Supplies sample values and object classes whose Transfer templates list the fields once, so one
 * list serves writing, reading and reference walks, and its order sets the layout in the stream.
 * Object tests call Start, then Produce; WriteToBytes and ReadFromBytes carry a value through
 * memory, and operator== can compare what came back with MakeEverything's result. The object
 * classes also record their load callbacks for tests to inspect.
 */
#pragma once
// Shared set-up of the serialization tests, benchmark and fuzz target: the object
// model started as the player does, a few test classes with field lists, and
// helpers that run the binary visitors over memory.
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <atomic>
#include <vector>

namespace serialize_test
{
struct TestVector3
{
    float x = 0;
    float y = 0;
    float z = 0;

    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
    friend bool operator==(const TestVector3&, const TestVector3&) = default;
};

struct TestKeyframe
{
    float time = 0;
    TestVector3 value;
    std::string label;
    std::vector<int16_t> tangents;

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(label, "label");
        transfer.Transfer(tangents, "tangents");
    }
    friend bool operator==(const TestKeyframe&, const TestKeyframe&) = default;
};

// Every kind of field the visitors handle.
struct TestEverything
{
    int32_t number = 0;
    TestVector3 position;
    std::string name;
    std::vector<TestVector3> points;
    bool enabled = false;
    uint8_t layer = 0;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> shorts;
    DynamicArray<float> weights;
    std::vector<TestKeyframe> keys;
    std::map<std::string, int32_t> lookup;
    std::set<int32_t> tags;
    std::pair<int32_t, double> pair{0, 0.0};
    int64_t big = 0;
    PPtr<Object> target;
    std::vector<PPtr<Object>> targets;
    DynamicArray<uint8_t> image;

    static const char* GetTypeString() { return "Everything"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(position, "position");
        transfer.Transfer(name, "name");
        transfer.Transfer(points, "points");
        transfer.Transfer(enabled, "enabled");
        transfer.Transfer(layer, "layer");
        // The fields enabled and layer take one byte each, so two bytes of padding bring the
        // stream back to a multiple of four before the length of bytes.
        transfer.Align();
        transfer.Transfer(bytes, "bytes");
        transfer.Transfer(shorts, "shorts");
        transfer.Transfer(weights, "weights");
        transfer.Transfer(keys, "keys");
        transfer.Transfer(lookup, "lookup");
        transfer.Transfer(tags, "tags");
        transfer.Transfer(pair, "pair");
        transfer.Transfer(big, "big");
        // Only target carries the flag: an id collector follows it, while the ids in targets pass
        // through unfollowed unless an enclosing field adds the flag.
        transfer.Transfer(target, "target", kMetaCollectReferences);
        transfer.Transfer(targets, "targets");
        transfer.TransferTypeless(image, "image data");
    }

    bool operator==(const TestEverything& o) const
    {
        // DynamicArray members are copied into vectors to be compared element by element. Floats
        // compare by value, so a NaN in any field would make an object unequal to its own copy.
        return number == o.number && position == o.position && name == o.name && points == o.points &&
               enabled == o.enabled && layer == o.layer && bytes == o.bytes && shorts == o.shorts &&
               std::vector<float>(weights.begin(), weights.end()) ==
                   std::vector<float>(o.weights.begin(), o.weights.end()) &&
               keys == o.keys && lookup == o.lookup && tags == o.tags && pair == o.pair && big == o.big &&
               target == o.target && targets == o.targets &&
               std::vector<uint8_t>(image.begin(), image.end()) == std::vector<uint8_t>(o.image.begin(), o.image.end());
    }
};

inline TestEverything MakeEverything()
{
    TestEverything e;
    e.number = -123456;
    e.position = {1.5f, -2.25f, 3.0f};
    e.name = "Seven";
    e.points = {{1, 2, 3}, {4, 5, 6}};
    e.enabled = true;
    e.layer = 9;
    // Lengths that are not multiples of four exercise padding: five bytes need three more, and
    // three shorts (6 bytes) need two.
    e.bytes = {1, 2, 3, 4, 5};
    e.shorts = {-1, 2, -3};
    e.weights.PushBack(0.5f);
    e.weights.PushBack(0.25f);
    // The second key has an empty label and no tangents, so zero-length strings and arrays occur
    // inside an array element too.
    e.keys = {TestKeyframe{0.5f, {1, 1, 1}, "in", {1, 2, 3}}, TestKeyframe{1.0f, {2, 2, 2}, "", {}}};
    e.lookup = {{"a", 1}, {"bb", 2}};
    // The set iterates as 1, 2, 3 whatever the order given here.
    e.tags = {3, 1, 2};
    e.pair = {77, 0.125};
    // The value -1099511627776 needs more than 32 bits, so a reader or writer that kept only the
    // low half would yield 0.
    e.big = -(int64_t(1) << 40);
    e.target = PPtr<Object>::FromInstanceID(42);
    e.targets = {PPtr<Object>::FromInstanceID(-12), PPtr<Object>::FromInstanceID(0)};
    for (uint8_t b : {0xde, 0xad, 0xbe})
        e.image.PushBack(b);
    return e;
}

// Class ids not used by the engine's class table.
constexpr int kClassTestObject = 7;
constexpr int kClassTestOther = 10;
constexpr int kClassTestScripted = 14;

// An object class with fields of its own, references and post-load records.
class TestObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = kClassTestObject;

    TestObject(MemoryLabel label, int mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override { postLoadModes.push_back(mode); }

    DECLARE_OBJECT_SERIALIZE()

    TestEverything everything;
    PPtr<Object> follow;    // followed when collecting references
    PPtr<Object> notFollow; // not followed
    LazyObjectRef<Object> lazy;
    std::vector<int> postLoadModes;
};

template <class TransferFunction>
void TestObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(everything, "m_Everything");
    // IDCollectorFunctor sees kMetaCollectReferences for m_Follow but 0 for m_NotFollow, so the
    // latter's id is returned without resolving its object.
    transfer.Transfer(follow, "m_Follow", kMetaCollectReferences);
    transfer.Transfer(notFollow, "m_NotFollow");
    transfer.Transfer(lazy, "m_Lazy", kMetaCollectReferences);
}

// A second class with a different field list.
class TestOther : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = kClassTestOther;

    TestOther(MemoryLabel label, int mode) : EditorExtension(label, mode) {}
    // The count runs for the whole process and nothing here resets it, so compare it with a value
    // taken before the step under test.
    ~TestOther() override { ++s_Destroyed; }
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override
    {
        ++consistencyChecks;
        // Holds the result of the latest check: true if no PostLoad had been recorded by then,
        // false if a check comes after one.
        checkedBeforePostLoad = postLoadModes.empty();
    }
    void PostLoad(int mode) override
    {
        // Recorded before the hook runs, so a hook finds its own mode at the back of
        // postLoadModes.
        postLoadModes.push_back(mode);
        if (s_PostLoadHook)
            s_PostLoadHook(this, mode);
    }
    void PostLoadThreaded() override
    {
        ++threadAwakeCount;
        if (s_PostLoadThreadedHook)
            s_PostLoadThreadedHook(this);
    }

    // Called after every post-load when set (tests that watch integration).
    static inline void (*s_PostLoadHook)(TestOther* object, int mode) = nullptr;
    // Called on the loading thread after every threaded post-load when set.
    static inline void (*s_PostLoadThreadedHook)(TestOther* object) = nullptr;
    static inline std::atomic<int> s_Destroyed{0};

    DECLARE_OBJECT_SERIALIZE()

    float speed = 0;
    std::vector<int> postLoadModes;
    int threadAwakeCount = 0;
    int consistencyChecks = 0;
    bool checkedBeforePostLoad = false;
};

template <class TransferFunction>
void TestOther::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(speed, "m_Speed");
}

// A class whose fields differ per object (like a script component's).
class TestScripted : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = kClassTestScripted;

    TestScripted(MemoryLabel label, int mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // The field list follows fieldNames, so two objects of this class can have different layouts
    // and one layout cannot stand for the class.
    bool HasVariableLayout() const override { return true; }
    void PostLoad(int mode) override { postLoadModes.push_back(mode); }

    DECLARE_OBJECT_SERIALIZE()

    // Field i is named fieldNames[i].
    std::vector<std::string> fieldNames;
    std::vector<int32_t> values;
    std::vector<int> postLoadModes;
};

template <class TransferFunction>
void TestScripted::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Names are not transferred, so they must be set before reading; with none, no field beyond
    // the base is visited. Resizing keeps the pairs matched even when writing: names a and b with
    // values {5} write 5 and 0, and surplus values are dropped.
    values.resize(fieldNames.size());
    for (size_t i = 0; i < fieldNames.size(); ++i)
        transfer.Transfer(values[i], fieldNames[i].c_str());
}

// Starts the object model and registers the test classes; idempotent.
inline void Start()
{
    // The static's initializer runs once, even with several threads calling. The model must start
    // before classes register, and the registry is built last so that it takes in all three.
    static const bool s_Started = [] {
        objects_test::StartObjectModel();
        RegisterClassRecordOf<TestObject>("TestObject", false);
        RegisterClassRecordOf<TestOther>("TestOther", false);
        RegisterClassRecordOf<TestScripted>("TestScripted", false);
        Object::BuildClassRegistry(); // derived-class matrix with the new classes
        return true;
    }();
    (void)s_Started;
}

template <class T>
T* Produce()
{
    // The cast is unchecked: T must be the class registered under T::kClassID, so Start has to run
    // first.
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Writes a value as the binary write visitor lays it out.
template <class T>
std::vector<uint8_t> WriteToBytes(T& value, uint32_t flags = 0)
{
    DynamicArray<uint8_t> buffer;
    MemoryCacheWriter writer(buffer);
    WriteTransfer transfer(flags);
    transfer.GetCache().InitWrite(writer);
    transfer.Transfer(value, "Base");
    // Finishes the writer before the buffer is copied, so the returned bytes hold the whole value.
    transfer.GetCache().FinishWriting();
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

// Reads a value from the bytes [start, start + count) of `cache`; returns EndRead's position.
template <class T>
size_t ReadFromCache(T& value, CacheReaderBase& cache, size_t start, size_t count, uint32_t flags = 0)
{
    ReadTransfer transfer(flags);
    transfer.GetCache().InitRead(cache, start, count);
    transfer.Transfer(value, "Base");
    return transfer.GetCache().EndRead();
}

template <class T>
size_t ReadFromBytes(T& value, std::vector<uint8_t> bytes, uint32_t flags = 0)
{
    DynamicArray<uint8_t> buffer;
    // The reader works on a local copy that outlives it, so only the value and the position leave
    // this call.
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    return ReadFromCache(value, reader, 0, buffer.Size(), flags);
}
}

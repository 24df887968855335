// Writing and reading the fields of 10,000 script objects with mixed fields (numbers,
// strings, value types, arrays and lists, nested classes and structs, a gradient and
// a curve) through the script-field command lists, beside the native transfer of a
// native class with the same fields and the same stream, measured in the same run.
// Each ratio is objects per second of the script path over the native path.
#include "bench/support/RatioReporter.h"
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/math/Gradient.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/fields/tests/FieldTestClasses.h"
#include "runtime/scripting/fields/tests/ScriptFieldTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace field_test;

// Builds 10,000 script objects and as many native twins with equal values, writes each set to a
// stream once, then times whole passes that write or read one set. The read passes take the
// streams made by the fixture's constructor, so both sets must be complete before it writes them.
// The script write row also compares its last stream with the native one byte for byte, so field
// order, alignment calls and test values have to agree on both sides. main pairs each script row
// with its native row.
constexpr int kObjects = 10000;

// The native counterpart of field_test::Mixed: the same fields in the same order.
struct NativePair
{
    int32_t a = 0;
    float b = 0;
    static const char* GetTypeString() { return "Pair"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};
struct NativeItem
{
    // The fixture does not assign count, so the native stream holds 5 here for item and for both
    // entries of items. The script Item has to start with the same number or the stream comparison
    // fails.
    int32_t count = 5;
    PPtr<Object> icon;
    std::string label;
    static const char* GetTypeString() { return "Item"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(count, "count");
        transfer.Transfer(icon, "icon");
        transfer.Transfer(label, "label");
    }
};
struct NativeMatrix
{
    float e[16] = {};
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // Each float goes through its own call, so the elements are sent as sixteen single values
        // in index order and not as one array.
        for (float& value : e)
            transfer.Transfer(value, "e");
    }
};
struct NativeRectOffset
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    static const char* GetTypeString() { return "RectOffset"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};
struct NativeMixed
{
    int32_t id = 0;
    bool enabled = false;
    float speed = 0;
    std::string name;
    Vector3f position;
    std::vector<int32_t> scores;
    std::vector<std::string> tags;
    std::vector<uint8_t> bytes;
    NativePair pair;
    std::vector<NativePair> pairs;
    NativeItem item;
    // The fixture assigns neither tint, matrix nor target on either side. Their initial values are
    // still written, so the defaults here must give the same bytes as those of a new script
    // object.
    uint32_t tint = 0;
    NativeMatrix matrix;
    std::vector<Vector3f> path;
    std::vector<NativeItem> items;
    GradientNEW gradient;
    ::AnimationCurve curve;
    NativeRectOffset padding;
    uint8_t small = 0;
    PPtr<Object> target;

    static const char* GetTypeString() { return "Mixed"; }
    // One body serves both directions: a WriteTransfer takes the values from the members, a
    // ReadTransfer puts values into them. The order of the calls is therefore the layout of the
    // stream, and moving, adding or dropping one without the same change in the script class makes
    // the two streams differ.
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(enabled, "enabled");
        // The flag before this is narrower than the float after it, so the stream is padded here.
        // The padding counts as part of the layout: without it the bytes of speed and of what
        // follows would shift.
        transfer.Align();
        transfer.Transfer(speed, "speed");
        transfer.Transfer(name, "name");
        transfer.Transfer(position, "position");
        transfer.Transfer(scores, "scores");
        transfer.Transfer(tags, "tags");
        transfer.Transfer(bytes, "bytes");
        transfer.Transfer(pair, "pair");
        transfer.Transfer(pairs, "pairs");
        transfer.Transfer(item, "item");
        transfer.Transfer(tint, "tint");
        transfer.Transfer(matrix, "matrix");
        transfer.Transfer(path, "path");
        transfer.Transfer(items, "items");
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(padding, "padding");
        transfer.Transfer(small, "small");
        // Pads after the single byte of small, so that target, and after it the id of the next
        // object in the same stream, start aligned.
        transfer.Align();
        transfer.Transfer(target, "target");
    }
};

// Creates a managed array of exactly the list's length and copies the elements in order; an empty
// list gives an array of length 0. Callers spell out T because nested braces such as {{1, 1}, {2,
// 2}} give the compiler nothing to deduce it from.
template <class T>
Ref<Array<T>> MakeArray(std::initializer_list<T> values)
{
    auto array = Array<T>::New(static_cast<int32_t>(values.size()));
    int i = 0;
    for (const T& value : values)
        array->Data()[i++] = value;
    return array;
}

struct Fixture
{
    // The script objects, in a managed array held by a strong handle (native memory
    // holds managed objects only through handles).
    Ref<Array<Ref<Mixed>>> scripts;
    ScriptingGCHandle scriptsHandle = 0;
    std::vector<NativeMixed> natives;
    // Both streams are filled once by the constructor and serve as input for the read passes;
    // nativeBytes is also the reference for the stream comparison. The write benchmarks use
    // buffers of their own, so these two stay unchanged while rows run.
    DynamicArray<uint8_t> scriptBytes;
    DynamicArray<uint8_t> nativeBytes;

    // Start-up comes first because the rest depends on it: objrt::New and the managed arrays need
    // the scripting runtime, and the engine namespace is set before the first script-field
    // transfer. The loop then fills both sides with matching values, so a value changed on one
    // side has to be changed on the other.
    Fixture()
    {
        Thread::SetCurrentThreadAsMainThread();
        InstallScriptingHooks();
        InitScriptingRuntime();
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        SetScriptFieldEngineNamespace(kNamespace);
        scripts = Array<Ref<Mixed>>::New(kObjects);
        // Taken before the loop makes further managed allocations, so the array, and through it
        // each object stored in it, is held from the start. The handle is not freed, which keeps
        // the objects for the whole run.
        scriptsHandle = ScriptingGCHandleNewStrong(reinterpret_cast<ScriptingObject*>(scripts.Get()));
        natives.resize(kObjects);
        for (int i = 0; i < kObjects; ++i)
        {
            auto mixed = objrt::New<Mixed>();
            mixed->id = i;
            mixed->enabled = true;
            mixed->speed = 2.5f;
            mixed->name = String::NewUtf8("object " + std::to_string(i));
            mixed->position = {1, 2, 3};
            mixed->scores = MakeArray<int32_t>({10, 20, 30, 40});
            mixed->tags = MakeArray<Ref<String>>({String::NewUtf8("red"), String::NewUtf8("green")});
            // A managed list here, where scores is a managed array; the native side uses
            // std::vector for both. The loop adds 0 to 5, the same six bytes native.bytes gets
            // below.
            mixed->bytes = objrt::New<List<uint8_t>>();
            for (uint8_t b = 0; b < 6; ++b)
                mixed->bytes->Add(b);
            mixed->pair = {9, 0.5f};
            mixed->pairs = MakeArray<Pair>({{1, 1}, {2, 2}});
            mixed->item = objrt::New<Item>();
            mixed->item->label = String::NewUtf8("item");
            mixed->path = MakeArray<Vector3>({{1, 1, 1}, {2, 2, 2}});
            mixed->items = MakeArray<Ref<Item>>({objrt::New<Item>(), objrt::New<Item>()});
            // Neither side sets gradient keys, so equal streams rest on a new managed gradient and
            // a default GradientNEW holding the same content.
            mixed->gradient = objrt::New<field_test::Gradient>();
            mixed->curve = objrt::New<field_test::AnimationCurve>();
            // The managed curve keeps its keys in a native ::AnimationCurve behind m_Ptr, which
            // must exist as soon as New returns. The two keys go straight into it and match those
            // of native.curve.
            static_cast<::AnimationCurve*>(mixed->curve->m_Ptr)->InsertKey(::Keyframe(0, 1));
            static_cast<::AnimationCurve*>(mixed->curve->m_Ptr)->InsertKey(::Keyframe(1, 2));
            mixed->padding = objrt::New<field_test::RectOffset>();
            mixed->small = Small::Some;
            (*scripts)[i] = mixed;

            NativeMixed& native = natives[static_cast<size_t>(i)];
            native.id = i;
            native.enabled = true;
            native.speed = 2.5f;
            native.name = "object " + std::to_string(i);
            native.position = Vector3f(1, 2, 3);
            native.scores = {10, 20, 30, 40};
            native.tags = {"red", "green"};
            native.bytes = {0, 1, 2, 3, 4, 5};
            native.pair = {9, 0.5f};
            native.pairs = {{1, 1}, {2, 2}};
            native.item.label = "item";
            native.path = {Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
            // Both entries keep their defaults, count 5 and an empty label. The script items get
            // no label either, so an unset script string has to be written like an empty one.
            native.items.resize(2);
            native.curve.InsertKey(::Keyframe(0, 1));
            native.curve.InsertKey(::Keyframe(1, 2));
            // Has to equal the numeric value of Small::Some, which the script object stores.
            native.small = 3;
        }
        WriteScripts(scriptBytes);
        WriteNatives(nativeBytes);
    }

    // Clears the buffer first, so a reused one starts again at offset 0 instead of growing by a
    // stream per pass. A single transfer covers all objects, back to back, and FinishWriting must
    // run before the caller looks at the size or the bytes.
    void WriteScripts(DynamicArray<uint8_t>& bytes)
    {
        bytes.Clear();
        MemoryCacheWriter writer(bytes);
        WriteTransfer transfer;
        transfer.GetCache().InitWrite(writer);
        for (int i = 0; i < kObjects; ++i)
        {
            Mixed* mixed = (*scripts)[i].Get();
            TransferScriptFields(mixed, mixed->klass(), transfer);
        }
        transfer.GetCache().FinishWriting();
    }
    // Overwrites the fields of the existing objects in place. This works because the stream holds
    // the same number of objects in the same order, and since it carries the values they were
    // built with, passes can be repeated.
    void ReadScripts()
    {
        MemoryCacheReader reader(scriptBytes);
        ReadTransfer transfer;
        transfer.GetCache().InitRead(reader, 0, scriptBytes.Size());
        for (int i = 0; i < kObjects; ++i)
        {
            Mixed* mixed = (*scripts)[i].Get();
            TransferScriptFields(mixed, mixed->klass(), transfer);
        }
        transfer.GetCache().EndRead();
    }
    // Takes the same steps as WriteScripts around a Transfer call bound at compile time, so the
    // rows differ in how the fields are reached and not in the stream handling.
    void WriteNatives(DynamicArray<uint8_t>& bytes)
    {
        bytes.Clear();
        MemoryCacheWriter writer(bytes);
        WriteTransfer transfer;
        transfer.GetCache().InitWrite(writer);
        for (NativeMixed& native : natives)
            native.Transfer(transfer);
        transfer.GetCache().FinishWriting();
    }
    void ReadNatives()
    {
        MemoryCacheReader reader(nativeBytes);
        ReadTransfer transfer;
        transfer.GetCache().InitRead(reader, 0, nativeBytes.Size());
        for (NativeMixed& native : natives)
            native.Transfer(transfer);
        transfer.GetCache().EndRead();
    }
};

// The first caller pays for building the fixture, before its timed loop starts. The object is not
// deleted, so no teardown runs at exit.
Fixture& GetFixture()
{
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_WriteNativeObjects(benchmark::State& state)
{
    Fixture& f = GetFixture();
    DynamicArray<uint8_t> bytes;
    for (auto _ : state)
        f.WriteNatives(bytes);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The comparison runs after the timed loop and so costs the row nothing. Sizes are tested first,
// which keeps memcmp from reading past the shorter buffer; a mismatch marks the row as failed.
void BM_WriteScriptObjects(benchmark::State& state)
{
    Fixture& f = GetFixture();
    DynamicArray<uint8_t> bytes;
    for (auto _ : state)
        f.WriteScripts(bytes);
    // Both paths lay out the same stream.
    if (bytes.Size() != f.nativeBytes.Size() ||
        std::memcmp(bytes.Data(), f.nativeBytes.Data(), bytes.Size()) != 0)
        state.SkipWithError("the script and native streams differ");
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ReadNativeObjects(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
        f.ReadNatives();
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ReadScriptObjects(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
        f.ReadScripts();
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(BM_WriteNativeObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteScriptObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNativeObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScriptObjects)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    // In each pair the measured row comes first and its baseline second. The strings must match
    // the function names, since BENCHMARK registers a row under the name of its function.
    return vanta::bench::RunWithBaselines(argc, argv, "Script fields against native transfer (objects per second):",
                                          {{"BM_WriteScriptObjects", "BM_WriteNativeObjects"},
                                           {"BM_ReadScriptObjects", "BM_ReadNativeObjects"}});
}

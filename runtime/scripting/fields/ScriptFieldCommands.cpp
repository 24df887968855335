// Building the command lists of a script class: the walk over the class and its
// serializable bases, the field filter with its depth limit, handler selection for
// fields, arrays and lists, nested serializable classes and the serialization-callback
// hooks; the per-class cache and its publication; the entry points of the visitors.
#include "runtime/scripting/fields/ScriptFieldHandlers.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/Object.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/serialize/SerializedFile.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Turns the fields of a script class into flat command lists once, so that later transfers run a
// list instead of walking the class again. TransferScriptFields picks the key of its visitor, and
// GetSerializationCommandEntry finds that key's list in the class's cache slot, first building and
// publishing the lists of all keys if the slot is empty. A build recurses through
// BuildSerializationCommands, AddFieldCommand and the two nested-class paths, each nested list
// being spliced in behind its own command. Separately, InstanceIDToScriptingObject turns instance
// IDs into script objects, looking first at the objects ScriptFieldReadScope records for the
// thread.
constexpr uint32_t kTypeBoolean = 2;
constexpr uint32_t kTypeChar = 3;
constexpr uint32_t kTypeI1 = 4;
constexpr uint32_t kTypeU1 = 5;
constexpr uint32_t kTypeI2 = 6;
constexpr uint32_t kTypeU2 = 7;
constexpr uint32_t kTypeI4 = 8;
constexpr uint32_t kTypeU4 = 9;
constexpr uint32_t kTypeI8 = 10;
constexpr uint32_t kTypeU8 = 11;
constexpr uint32_t kTypeR4 = 12;
constexpr uint32_t kTypeR8 = 13;
constexpr uint32_t kTypeString = 14;
constexpr uint32_t kTypeValueType = 17;
constexpr uint32_t kTypeClass = 18;
constexpr uint32_t kTypeVar = 19;
constexpr uint32_t kTypeSzArray = 29;
constexpr uint32_t kTypeMVar = 30;

// char, short, ushort, uint, long, ulong: never serialized as fields or array elements.
constexpr uint32_t kRefusedTypeMask = 0xEC8;
constexpr uint32_t kScriptFieldMetaFlags = 0x800;
constexpr uint32_t kBoolMetaFlag = 0x100;
constexpr uint32_t kRefusedAttributes = 0xB0; // static, init-only, not-serialized
// The root class's fields have depth 0 and each nested class or element class adds one. Class,
// array and List fields are therefore still taken at depth 7 and dropped at depth 8, while
// numbers, strings and structs pass at any depth.
constexpr int kDepthLimit = 8;

bool IsRefusedTypeCode(uint32_t code)
{
    // The bound also keeps the shift below the width of the mask, where it would be undefined.
    // Code 10 (long): 0xEC8 >> 10 is 3, low bit set, refused. Code 8 (int): 0xEC8 >> 8 is 14, low
    // bit clear, accepted.
    return code < 30 && ((kRefusedTypeMask >> code) & 1u) != 0;
}

// The namespace of the engine's script classes.
std::mutex g_NamespaceLock;
// Returns the shared string itself, so a caller holds g_NamespaceLock for as long as it uses the
// reference. The string is allocated and never freed, which keeps it usable while other statics
// are being destroyed.
std::string& EngineNamespace()
{
    static std::string* nameSpace = new std::string("VantaEngine");
    return *nameSpace;
}

// Stored with release and loaded with acquire, so a thread that sees the hook also sees what was
// written before it was set. Null means the object's present wrapper is used.
std::atomic<ScriptFieldWrapperHook> g_WrapperHook{nullptr};

// A list under construction. It is flat: the commands of a nested class directly follow the
// command that owns them. limitReported travels with it so that one walk logs the depth error
// once, not once per dropped field.
struct CommandList
{
    DynamicArray<SerializationCommand> commands{kMemDynamicArray};
    bool limitReported = false;

    void Append(SerializationCommandHandler handler, const ScriptFieldCommandData& data)
    {
        SerializationCommand command;
        command.handler = handler;
        command.data = data;
        commands.PushBack(command);
    }
};

// What one step of the walk works on. Steps pass it by const reference and copy it before changing
// klass or depth, so a nested walk can't disturb its caller. The common classes and handler table
// are borrowed and must outlive the build.
struct CommandBuildContext
{
    ScriptingClass* klass = nullptr;
    const ScriptFieldClasses* common = nullptr;
    int depth = 0;
    SerializationCommandKey key;
    const ScriptFieldHandlerTable* handlers = nullptr;
};

// One field as the walk sees it. IsSerializableScriptField fills in metaFlags, so it has to run
// before MakeFieldData copies them into a command.
struct ScriptFieldInfo
{
    const ScriptingField* field = nullptr;
    ScriptingClass* typeClass = nullptr;
    const ScriptingType* type = nullptr;
    uint32_t typeCode = 0;
    int attributes = 0;
    const char* name = nullptr;
    uint32_t metaFlags = 0;
    int depth = 0;
};

// Declared ahead because the recursion is mutual: the walk calls AddFieldCommand, whose array and
// nested-class paths call the walk again.
void BuildSerializationCommands(const CommandBuildContext& context, CommandList& list, bool isBaseWalk);

bool IsSubclass(ScriptingClass* klass, ScriptingClass* base)
{
    return klass && base && ScriptingClassIsSubclassOf(klass, base);
}

bool IsArrayOrList(ScriptingClass* klass)
{
    if (!klass)
        return false;
    // Both tests are needed, since a List field doesn't carry the array type code;
    // AddArrayFieldCommand later tells the two apart by that code.
    return static_cast<uint32_t>(ScriptingTypeGetKind(ScriptingClassGetType(klass))) == kTypeSzArray ||
           ScriptingClassIsGenericList(klass);
}

// The element class of an array class or of a List<T> instance.
ScriptingClass* ArrayOrListElementClass(ScriptingClass* klass)
{
    if (klass->isArray)
        return klass->elementClass;
    // For List<T> the first generic argument is T, so List<int> yields the class of int.
    if (klass->isGenericInst && !klass->genericArgs.empty())
        return klass->genericArgs[0].klass;
    return nullptr;
}

uint32_t TypeCodeOfClass(ScriptingClass* klass)
{
    return static_cast<uint32_t>(ScriptingTypeGetKind(ScriptingClassGetType(klass)));
}

// Decides whether a class from this image may be nested by value. Core library classes are turned
// down even if marked serializable.
bool IsScriptAssemblyImage(ScriptingImage* image, const ScriptFieldClasses& common)
{
    if (!image || image == common.corlib)
        return false;
    // Without a script registry every image but the core library holds script classes.
    RiziManager* manager = GetRiziManagerPtr();
    return !manager || manager->GetAssemblyIndex(image) >= 0;
}

bool IsSerializableNestedClass(ScriptingClass* klass, const ScriptFieldClasses& common)
{
    if (!klass)
        return false;
    uint32_t flags = ScriptingClassGetFlags(klass);
    uint32_t code = TypeCodeOfClass(klass);
    // Bit 0x2000 must be set and bits 0x80 and 0x20 clear. Open type parameters are refused as
    // well, because they have no fields of their own to walk.
    if (!(flags & 0x2000) || (flags & 0x80) || (flags & 0x20) || code == kTypeVar || code == kTypeMVar ||
        ScriptingClassIsInterface(klass))
        return false;
    return IsScriptAssemblyImage(ScriptingClassGetImage(klass), common);
}

void LogDepthLimit(ScriptingClass* walked)
{
    const char* nameSpace = ScriptingClassGetNamespace(walked);
    std::string classText = nameSpace && *nameSpace
                                ? FormatString("%s::%s", nameSpace, ScriptingClassGetName(walked))
                                : std::string(ScriptingClassGetName(walked));
    Object* context = nullptr;
    // The script lookup is made on the main thread only. On other threads the context stays null
    // and the error is logged without an object attached.
    if (Thread::IsMainThread())
        if (const ComponentScriptHooks* hooks = GetComponentScriptHooks(); hooks && hooks->findScriptForClass)
            context = hooks->findScriptForClass(reinterpret_cast<ScriptingClassPtr>(walked));
    std::string message = FormatString("Serialization depth limit exceeded at '%s'. There may be an object "
                                       "composition cycle in one or more of your serialized classes.",
                                       classText.c_str());
    LogEngineMessage(message.c_str(), 0, "", 67, kLogError, context, 0);
}

// Decides whether a field gets a command. The refusals come first and the visibility rules last,
// so neither a public field nor an attribute can bring back a refused type. On the way it sets
// info.metaFlags and may log the depth error through the list.
bool IsSerializableScriptField(CommandList& list, const CommandBuildContext& context, ScriptFieldInfo& info)
{
    const ScriptFieldClasses& common = *context.common;
    info.metaFlags = kScriptFieldMetaFlags;
    if (info.attributes & kRefusedAttributes)
        return false;
    if (IsRefusedTypeCode(info.typeCode))
        return false;
    // Only array fields have their element type tested here. A long[] is refused, while a
    // List<long> passes and receives elementI64 from SelectHandler; that is how the rows for
    // otherwise refused types are reached.
    if (info.typeCode == kTypeSzArray)
    {
        ScriptingClass* element = info.typeClass ? ArrayOrListElementClass(info.typeClass) : nullptr;
        if (element && IsRefusedTypeCode(TypeCodeOfClass(element)))
            return false;
    }
    if (info.typeCode == kTypeClass)
    {
        if (IsSubclass(info.typeClass, common.multicastDelegate))
            return false;
        // A class holding a field of its own type, such as a Node with a Node next, would be
        // expanded again and again up to the depth limit. Such a field is dropped without a
        // message. Engine objects are exempt because they are stored as references and not
        // expanded.
        if (info.typeClass == ScriptingFieldGetClass(info.field) && !IsSubclass(info.typeClass, common.engineObject))
            return false;
    }
    // Ends cycles the test above can't see, such as A holding B and B holding A, or a class with
    // an array of itself. Engine object references, curves and arrays of plain numbers are dropped
    // at this depth too, as the test looks only at the kind of field. Structs need no limit
    // because a struct can't contain itself by value.
    if (info.depth >= kDepthLimit && (info.typeCode == kTypeClass || IsArrayOrList(info.typeClass)))
    {
        if (!list.limitReported)
        {
            LogDepthLimit(context.klass);
            list.limitReported = true;
        }
        return false;
    }
    if (std::strchr(info.name, '.'))
        return false;
    if (ScriptingFieldIsPublic(info.attributes))
        return true;
    // The attribute is looked for on the class being walked. During a base walk that is the base
    // class, so marking a derived class doesn't expose the private fields it inherits.
    if (common.serializePrivateVariables && ScriptingClassHasAttribute(context.klass, common.serializePrivateVariables))
        return true;
    return common.serializeField && ScriptingFieldHasAttribute(info.field, common.serializeField);
}

// The index found here also selects the codec in SelectHandler, so common.values and
// GetScriptValueCodec have to use the same order. Types that Resolve left null are skipped.
int ValueTypeIndex(ScriptingClass* klass, const ScriptFieldClasses& common)
{
    for (int i = 0; i < ScriptFieldClasses::kValueTypeCount; ++i)
        if (common.values[i] && common.values[i] == klass)
            return i;
    return -1;
}

// The handlers of one row of the selection table: the field's and the element's.
struct SelectedHandler
{
    SerializationCommandHandler field = nullptr;
    ScriptArrayElementHandler element = nullptr;
    // Set for GUI styles and engine object references, the rows that a references-only list keeps;
    // the others are filtered out by the callers.
    bool isReference = false;
};

// `element`: the class is the element class of an array or List field.
SelectedHandler SelectHandler(const CommandBuildContext& context, ScriptingClass* klass, uint32_t code,
                              const ScriptingField* field, ScriptFieldCommandData& data, bool element)
{
    // Tests run from the most specific to the most general: type codes, engine values, enums,
    // classes with a native value, then engine objects. An empty result means no direct handler,
    // and the caller may still treat the class as a nested one. Besides choosing handlers, this
    // fills in data (metaFlags, codec, nativeOffset), so the caller must append the same data it
    // passed in.
    const ScriptFieldHandlerTable& h = *context.handlers;
    const ScriptFieldClasses& common = *context.common;
    switch (code)
    {
    case kTypeBoolean:
        // A bool shares the byte handlers and differs only in its meta flags: 0x800 from the field
        // filter becomes 0x900.
        data.metaFlags |= kBoolMetaFlag;
        return {h.u8, h.elementU8};
    case kTypeU1:
        return {h.u8, h.elementU8};
    case kTypeChar:
    case kTypeU2:
        return {h.u16, h.elementU16};
    case kTypeI1:
        return {h.s8, h.elementS8};
    case kTypeI2:
        return {h.s16, h.elementS16};
    case kTypeI4:
        return {h.i32, h.elementI32};
    case kTypeU4:
        return {h.u32, h.elementU32};
    case kTypeI8:
        return {h.i64, h.elementI64};
    case kTypeU8:
        return {h.u64, h.elementU64};
    case kTypeR4:
        return {h.f32, h.elementF32};
    case kTypeR8:
        return {h.f64, h.elementF64};
    case kTypeString:
        return {h.string, h.elementString};
    default:
        break;
    }
    if (!klass)
        return {};
    if (int index = ValueTypeIndex(klass, common); index >= 0)
    {
        // The command keeps the codec's address, so codecs must live as long as the cached lists.
        data.codec = &GetScriptValueCodec(index);
        return {h.value, h.elementValue};
    }
    if (ScriptingClassIsEnum(klass))
    {
        // For an enum, elementClass is the underlying integer type. Only int and byte are taken:
        // an enum based on byte uses the u8 handlers, while one based on short is logged and gets
        // no handler.
        uint32_t underlying = klass->elementClass ? TypeCodeOfClass(klass->elementClass) : 0;
        if (underlying == kTypeI4)
            return {h.i32, h.elementI32};
        if (underlying == kTypeU1)
            return {h.u8, h.elementU8};
        // A field of the enum names the underlying type; an array or List of it names
        // the field's own type.
        const std::string message = element || !klass->elementClass
                                        ? FormatUnsupportedEnumFieldMessage(field)
                                        : FormatUnsupportedEnumFieldMessage(field, klass->elementClass->FullName());
        LogEngineMessage(message.c_str(), 0, "", 190, kLogError, nullptr, 0);
        return {};
    }
    if (klass == common.animationCurve || klass == common.gradient || klass == common.rectOffset)
    {
        // The object's native value: the pointer in its field `m_Ptr`. A class without
        // that field inside its instance has no native value to read or write, and
        // its fields are left out rather than read from past the object's end.
        const ScriptingField* pointer = ScriptingClassGetField(klass, "m_Ptr");
        // The whole pointer has to lie between the header and the end of the instance. With a
        // 16-byte header, 8-byte pointers and an instance size of 24, offset 16 passes (16 + 8 =
        // 24) and offset 20 fails (28).
        if (!pointer || ScriptingFieldGetOffset(pointer) < static_cast<int>(objrt::kObjectHeaderSize) ||
            ScriptingFieldGetOffset(pointer) + static_cast<int>(sizeof(void*)) > ScriptingClassGetInstanceSize(klass))
            return {};
        data.nativeOffset = ScriptingFieldGetOffset(pointer);
        if (klass == common.animationCurve)
            return {h.animationCurve, h.elementAnimationCurve};
        if (klass == common.gradient)
            return {h.gradient, h.elementGradient};
        return {h.rectOffset, h.elementRectOffset};
    }
    // GUI styles hold references (backgrounds, font), so they are in the remap list.
    if (common.guiStyle && klass == common.guiStyle)
    {
        const ScriptingField* pointer = ScriptingClassGetField(klass, "m_Ptr");
        // Unlike the classes above, a style without the field keeps its command, with -1 marking
        // that there is no native pointer.
        data.nativeOffset = pointer ? ScriptingFieldGetOffset(pointer) : -1;
        return {h.guiStyle, h.elementGUIStyle, true};
    }
    if (code == kTypeClass && IsSubclass(klass, common.engineObject))
        return {h.objectReference, h.elementObjectReference, true};
    return {};
}

// Fills in the defaults for a plain field. For arrays and Lists, AddArrayFieldCommand then points
// klass and valueKind at the element, while typeClass and typeCode go on describing the field
// itself.
ScriptFieldCommandData MakeFieldData(const ScriptFieldInfo& info)
{
    ScriptFieldCommandData data;
    data.name = info.name;
    data.typeName = info.typeClass ? ScriptingClassGetName(info.typeClass) : "";
    data.typeClass = info.typeClass;
    data.typeCode = info.typeCode;
    data.offset = ScriptingFieldGetOffset(info.field);
    data.metaFlags = info.metaFlags;
    data.klass = info.typeClass;
    data.field = info.field;
    data.valueKind = info.typeCode;
    return data;
}

// The bytes a struct's list covers when each of its commands is a 4-byte number or a
// flat engine value and they lie one after another from the struct's start: then the
// struct's stream bytes are its memory bytes. 0 for any other list.
uint32_t PlainStructSize(const CommandBuildContext& context, const CommandList& sub)
{
    const ScriptFieldHandlerTable& h = *context.handlers;
    // Field offsets count from the object header even for structs, so the first field of a struct
    // sits at kObjectHeaderSize. An int, a flat 12-byte value and a float at header + 0, + 4 and +
    // 16 move the expected offset to header + 20, and the result is 20.
    int32_t expected = static_cast<int32_t>(objrt::kObjectHeaderSize);
    for (const SerializationCommand& command : sub.commands)
    {
        const ScriptFieldCommandData& data = command.data;
        // A gap, a different field order or a nested list ends the run. Hooks and byte-sized
        // fields end it too, as their handlers aren't among those accepted below. A struct that
        // needs its callbacks is therefore never treated as plain bytes.
        if (data.subCommandCount || data.offset != expected)
            return 0;
        if (command.handler == h.i32 || command.handler == h.u32 || command.handler == h.f32)
            expected += 4;
        else if (command.handler == h.value && data.codec && data.codec->form == ScriptValueCodec::kFlat &&
                 data.codec->size % 4 == 0)
            expected += static_cast<int32_t>(data.codec->size);
        else
            return 0;
    }
    return static_cast<uint32_t>(expected) - static_cast<uint32_t>(objrt::kObjectHeaderSize);
}

// Appends the command followed by the list built for a nested class; in the
// references-only list nothing when that list is empty.
bool AppendWithSubList(const CommandBuildContext& context, CommandList& list, SerializationCommandHandler handler,
                       ScriptFieldCommandData data, const CommandList& sub)
{
    if (context.key.referencesOnly && sub.commands.Size() == 0)
        return false;
    // The count covers all descendants, because sub is already flat. If A has x and a nested B
    // with y, B's list is [y] and A's is [x, B(1), y], giving A(3), x, B(1), y. Skipping a
    // command's count always lands on its next sibling.
    data.subCommandCount = sub.commands.Size();
    list.Append(handler, data);
    for (const SerializationCommand& command : sub.commands)
        list.commands.PushBack(command);
    return true;
}

// Appends a single array command that holds the element's handler. If the element is a nested
// class, the element's own commands follow it. Unsupported elements leave the field out.
void AddArrayFieldCommand(const CommandBuildContext& context, const ScriptFieldInfo& info, CommandList& list)
{
    ScriptingClass* element = ArrayOrListElementClass(info.typeClass);
    if (!element)
        return;
    ScriptFieldCommandData data = MakeFieldData(info);
    data.klass = element;
    // Lists need their layout filled in because their elements sit in a separate array behind the
    // List object.
    if (data.typeCode != kTypeSzArray)
        SetListLayout(data);
    uint32_t elementCode = TypeCodeOfClass(element);
    data.valueKind = elementCode;
    // Called with the element's class and code but the outer field, which the enum error message
    // names.
    SelectedHandler selected = SelectHandler(context, element, elementCode, info.field, data, true);
    if (selected.element)
    {
        if (context.key.referencesOnly && !selected.isReference)
            return;
        data.elementHandler = selected.element;
        const ScriptFieldHandlerTable& h = *context.handlers;
        // Object references may make their objects' script wrappers.
        data.elementsRunCode = selected.element == h.elementGUIStyle || selected.element == h.elementAnimationCurve ||
                               selected.element == h.elementGradient || selected.element == h.elementRectOffset ||
                               selected.element == h.elementObjectReference;
        list.Append(context.handlers->array, data);
        return;
    }
    // An array whose elements are arrays ends here, since the element's code is neither a struct's
    // nor a class's.
    if (elementCode != kTypeValueType && elementCode != kTypeClass)
        return;
    if (!IsSerializableNestedClass(element, *context.common))
        return;
    // Elements get a list of their own, with its own depth-limit flag.
    CommandList sub;
    CommandBuildContext elementContext = context;
    elementContext.klass = element;
    elementContext.depth = info.depth + 1;
    BuildSerializationCommands(elementContext, sub, false);
    data.elementHandler = context.handlers->elementNested;
    data.elementsRunCode = 1;
    if (element->isValueType)
    {
        // Elements lie a value size apart: they are one run only when they fill it.
        const uint32_t plain = PlainStructSize(context, sub);
        // A struct with a serialized float and a private int beside it has a plain size of 4 but a
        // value size of 8. Copying its elements as one run would take the int for the next
        // element, so such arrays go through the command list.
        if (plain && plain == static_cast<uint32_t>(ScriptingClassGetValueSize(element)))
            data.plainSize = plain;
    }
    data.elementTypeName = ScriptingClassGetName(element);
    AppendWithSubList(context, list, context.handlers->array, data, sub);
}

// Handles a struct or class field that has no direct handler. A type that isn't serializable is
// left out silently.
void AddNestedClassCommand(const CommandBuildContext& context, const ScriptFieldInfo& info, CommandList& list,
                           const ScriptFieldCommandData& data)
{
    if (!IsSerializableNestedClass(info.typeClass, *context.common))
        return;
    CommandList sub;
    // The flag is passed in and merged back afterwards, so a cycle through nested fields is
    // reported once for the whole list.
    sub.limitReported = list.limitReported;
    CommandBuildContext nested = context;
    nested.klass = info.typeClass;
    nested.depth = info.depth + 1;
    BuildSerializationCommands(nested, sub, false);
    ScriptFieldCommandData nestedData = data;
    // Only for structs, whose bytes lie inside the owner; a class field holds a pointer. No
    // comparison with the value size is needed, as a single value has no next element that would
    // have to follow directly.
    if (info.typeCode == kTypeValueType)
        nestedData.plainSize = PlainStructSize(context, sub);
    AppendWithSubList(context, list, context.handlers->nested, nestedData, sub);
    list.limitReported = list.limitReported || sub.limitReported;
}

void AddFieldCommand(const CommandBuildContext& context, const ScriptFieldInfo& info, CommandList& list)
{
    // Arrays and Lists are tested first because a List is itself a class and would otherwise be
    // treated as a nested one.
    if (IsArrayOrList(info.typeClass))
    {
        AddArrayFieldCommand(context, info, list);
        return;
    }
    ScriptFieldCommandData data = MakeFieldData(info);
    SelectedHandler selected = SelectHandler(context, info.typeClass, info.typeCode, info.field, data, false);
    if (selected.field)
    {
        if (!context.key.referencesOnly || selected.isReference)
            list.Append(selected.field, data);
        return;
    }
    if (info.typeCode == kTypeValueType || info.typeCode == kTypeClass)
        AddNestedClassCommand(context, info, list, data);
}

// Adds the hook command for classes that implement the callback interface and can be instantiated.
// It doesn't look at referencesOnly, so a nested receiver without any references still has a
// non-empty list and stays in the remap list.
void AddSerializationCallbackCommand(const CommandBuildContext& context, ScriptingMethodHandle method, bool isBefore,
                                     CommandList& list)
{
    const ScriptFieldClasses& common = *context.common;
    ScriptingClass* klass = context.klass;
    if (!method || !IsSubclass(klass, common.callbackReceiver) || ScriptingClassIsAbstract(klass) ||
        ScriptingClassIsInterface(klass) || !klass->newRaw)
        return;
    // The implementation the class's objects run; the probe is left to the collector.
    ScriptingObject* probe = ScriptingObjectNew(klass);
    // The interface method has no body of its own. Resolving it against a real object gives the
    // class's override, which is stored so that running the list needs no lookup.
    ScriptingMethodHandle implementation = ScriptingObjectGetVirtualMethod(probe, method);
    if (!implementation)
        return;
    ScriptFieldCommandData data;
    data.method = implementation;
    data.isBefore = isBefore ? 1 : 0;
    data.isAfter = isBefore ? 0 : 1;
    list.Append(context.handlers->hook, data);
}

// Walks bases before the class itself, so for C deriving from B the order is: before hook, fields
// of B, fields of C, after hook. This order is also the order in the stream, so changing it would
// break reading of data already written.
void BuildSerializationCommands(const CommandBuildContext& context, CommandList& list, bool isBaseWalk)
{
    const ScriptFieldClasses& common = *context.common;
    // Base walks add no hooks. The callbacks therefore run once per object, around the inherited
    // fields as well as its own.
    if (!isBaseWalk)
        AddSerializationCallbackCommand(context, common.onBeforeSerialize, true, list);

    ScriptingClass* parent = ScriptingClassGetParent(context.klass);
    if (parent && parent != common.riziBehaviour && parent != common.scriptableObject && parent != common.systemObject)
    {
        // Depth is copied unchanged: inherited fields belong to the same instance and don't count
        // as nesting.
        CommandBuildContext base = context;
        base.klass = parent;
        BuildSerializationCommands(base, list, true);
    }

    std::vector<const ScriptingField*> fields;
    ScriptingGetFields(context.klass, fields);
    for (const ScriptingField* field : fields)
    {
        ScriptFieldInfo info;
        info.field = field;
        info.type = ScriptingFieldGetType(field);
        info.typeCode = static_cast<uint32_t>(ScriptingTypeGetKind(info.type));
        info.typeClass = ScriptingTypeGetClass(info.type);
        info.attributes = ScriptingFieldGetAttributes(field);
        info.name = ScriptingFieldGetName(field);
        info.depth = context.depth;
        if (IsSerializableScriptField(list, context, info))
            AddFieldCommand(context, info, list);
    }

    if (!isBaseWalk)
        AddSerializationCallbackCommand(context, common.onAfterDeserialize, false, list);
}

// The visitor and references-only pairs that are built. A lookup with another pair, such as remap
// without references-only, finds nothing and returns null.
constexpr SerializationCommandKey kCacheKeys[SerializationCommandCache::kEntryCount] = {
    {kScriptFieldRead, 0}, {kScriptFieldWrite, 0}, {kScriptFieldTypeTree, 0}, {kScriptFieldRemap, 1}};

// Builds each key's list completely before the caller publishes the cache, as readers take no
// lock. The caller owns the result until then.
SerializationCommandCache* BuildSerializationCommandCache(ScriptingClass* klass, bool& limitReported)
{
    ScriptFieldClasses common;
    common.Resolve();
    auto* cache = new SerializationCommandCache;
    for (const SerializationCommandKey& key : kCacheKeys)
    {
        CommandList list;
        // Carried from key to key, so the walks for the later visitors don't repeat a depth error
        // the first one logged.
        list.limitReported = limitReported;
        CommandBuildContext context;
        context.klass = klass;
        context.common = &common;
        context.key = key;
        context.handlers = &GetScriptFieldHandlers(key.visitor);
        BuildSerializationCommands(context, list, false);
        SerializationCommandCache::Entry& entry = cache->entries[cache->count++];
        entry.key = key;
        entry.commands.Reserve(list.commands.Size());
        for (const SerializationCommand& command : list.commands)
            entry.commands.PushBack(command);
        // Works on the entry's own copy of the commands, so it has to come after the copy; the
        // temporary list is gone at the end of this pass.
        BuildScriptFieldPrefetchPlan(entry.commands, *context.handlers, entry.prefetch);
        // The size is clamped at 0 first, because a negative int would become a huge size_t.
        CountScriptFieldNeighbourSteps(entry, static_cast<size_t>(std::max(klass->instanceSize, 0)));
        limitReported = limitReported || list.limitReported;
    }
    return cache;
}

// Shared body of the TransferScriptFields overloads. With a null class, or no entry for the key,
// nothing is transferred.
template <class T>
void TransferScriptFieldsWith(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                              T& transfer, SerializationCommandKey key)
{
    // A description needs no instance; the other visitors work on one.
    if (!klass || (!instance && !T::IsTypeTreeTransfer()))
        return;
    bool limitReported = false;
    if (const SerializationCommandCache::Entry* entry = GetSerializationCommandEntry(slot, klass, key, limitReported))
        ExecuteSerializationCommands(*entry, &transfer, InstanceRef{1, instance, klass});
}
}

// ---------------------------------------------------------------------------

void ScriptFieldClasses::Resolve()
{
    // The name is copied under the lock and the lookups run outside it, so g_NamespaceLock isn't
    // held while the class search runs.
    std::string nameSpace;
    {
        std::lock_guard<std::mutex> guard(g_NamespaceLock);
        nameSpace = EngineNamespace();
    }
    auto engine = [&](const char* name) { return ScriptingFindClass(objrt::kEngineImage, nameSpace.c_str(), name); };
    corlib = ScriptingGetCorlibImage();
    systemObject = ScriptingFindClass(objrt::kCorlibImage, "System", "Object");
    multicastDelegate = ScriptingFindClass(objrt::kCorlibImage, "System", "MulticastDelegate");
    riziBehaviour = engine("RiziBehaviour");
    scriptableObject = engine("ScriptableObject");
    engineObject = engine("Object");
    serializeField = engine("SerializeField");
    serializePrivateVariables = engine("SerializePrivateVariables");
    callbackReceiver = engine("ISerializationCallbackReceiver");
    // Without the interface both methods stay unset, and AddSerializationCallbackCommand adds no
    // hooks.
    if (callbackReceiver)
    {
        onBeforeSerialize = ScriptingFindMethod(callbackReceiver, "OnBeforeSerialize", 0, 0);
        onAfterDeserialize = ScriptingFindMethod(callbackReceiver, "OnAfterDeserialize", 0, 0);
    }
    // The position in this list is the codec index, so entries can't be reordered or inserted
    // without changing the codecs to match.
    static const char* const kValueNames[kValueTypeCount] = {"Vector3",   "Vector2", "Vector4", "Rect",
                                                             "Quaternion", "Matrix4x4", "Bounds", "Color",
                                                             "Color32",   "LayerMask"};
    for (int i = 0; i < kValueTypeCount; ++i)
    {
        // The serializer works on the value's bytes: a class of another size is not taken.
        ScriptingClass* klass = engine(kValueNames[i]);
        if (klass && klass->isValueType &&
            static_cast<uint32_t>(ScriptingClassGetValueSize(klass)) == GetScriptValueCodec(i).size)
            values[i] = klass;
    }
    animationCurve = engine("AnimationCurve");
    gradient = engine("Gradient");
    rectOffset = engine("RectOffset");
    guiStyle = engine("GUIStyle");
}

// For callers that want the commands without the prefetch data. The pointer leads into the cache
// and is valid as long as that cache is.
const DynamicArray<SerializationCommand>* GetSerializationCommands(SerializationCommandCacheSlot& slot,
                                                                   ScriptingClass* klass, SerializationCommandKey key,
                                                                   bool& limitReported)
{
    const SerializationCommandCache::Entry* entry = GetSerializationCommandEntry(slot, klass, key, limitReported);
    return entry ? &entry->commands : nullptr;
}

// Finds the entry for a key, building the cache on first use. A slot must belong to one class
// only: once it is filled, klass is no longer looked at. limitReported changes only when this call
// does the building.
const SerializationCommandCache::Entry* GetSerializationCommandEntry(SerializationCommandCacheSlot& slot,
                                                                     ScriptingClass* klass,
                                                                     SerializationCommandKey key, bool& limitReported)
{
    if (!klass)
        return nullptr;
    // Acquire pairs with the exchange below, so a thread that sees the pointer also sees the
    // finished lists behind it.
    SerializationCommandCache* cache = slot.load(std::memory_order_acquire);
    if (!cache)
    {
        SerializationCommandCache* built = BuildSerializationCommandCache(klass, limitReported);
        SerializationCommandCache* expected = nullptr;
        // Several threads may build at once, but only one exchange succeeds. In the others,
        // expected receives the winner's pointer, and their own cache can be deleted because no
        // other thread has seen it.
        if (slot.compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            cache = built;
        else
        {
            // Another thread published first: use its lists.
            DestroySerializationCommandCache(built);
            cache = expected;
        }
    }
    for (uint32_t i = 0; i < cache->count; ++i)
        if (cache->entries[i].key.visitor == key.visitor && cache->entries[i].key.referencesOnly == key.referencesOnly)
            return &cache->entries[i];
    return nullptr;
}

void DestroySerializationCommandCache(SerializationCommandCache* cache)
{
    delete cache;
}

SerializationCommandCacheSlot& GetScriptFieldCommandSlot(ScriptingClass* klass)
{
    using Table = std::unordered_map<ScriptingClass*, std::unique_ptr<SerializationCommandCacheSlot>>;
    // Kept for the life of the process, as the classes are.
    static std::shared_mutex* lock = new std::shared_mutex;
    // The map holds pointers to the slots, so a rehash moves the pointers and leaves the slots in
    // place. The references handed out and the per-thread shortcut depend on this.
    static Table* table = new Table;
    // Slots never move or go away: each thread remembers the last one it asked for.
    thread_local ScriptingClass* lastClass = nullptr;
    thread_local SerializationCommandCacheSlot* lastSlot = nullptr;
    if (klass == lastClass)
        return *lastSlot;
    SerializationCommandCacheSlot* found = nullptr;
    {
        std::shared_lock<std::shared_mutex> reading(*lock);
        auto entry = table->find(klass);
        if (entry != table->end())
            found = entry->second.get();
    }
    if (!found)
    {
        std::unique_lock<std::shared_mutex> writing(*lock);
        // Another thread may have added the class between the two locks. The subscript then
        // returns its entry, and the null test keeps that slot from being replaced.
        std::unique_ptr<SerializationCommandCacheSlot>& slot = (*table)[klass];
        if (!slot)
            slot = std::make_unique<SerializationCommandCacheSlot>(nullptr);
        found = slot.get();
    }
    lastClass = klass;
    lastSlot = found;
    return *found;
}

void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                          ReadTransfer& transfer)
{
    TransferScriptFieldsWith(instance, klass, slot, transfer, {kScriptFieldRead, 0});
}
void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                          WriteTransfer& transfer)
{
    TransferScriptFieldsWith(instance, klass, slot, transfer, {kScriptFieldWrite, 0});
}
void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                          TypeTreeTransfer& transfer)
{
    TransferScriptFieldsWith(instance, klass, slot, transfer, {kScriptFieldTypeTree, 0});
}
// Remapping touches references only, so it runs the shorter list that leaves out plain values.
void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                          RemapPPtrsTransfer& transfer)
{
    TransferScriptFieldsWith(instance, klass, slot, transfer, {kScriptFieldRemap, 1});
}

// For a class named Enemy the result is PPtr<$Enemy>; a null class gives PPtr<$>.
std::string MakeScriptPPtrTypeName(ScriptingClass* klass)
{
    return std::string("PPtr<$") + (klass ? ScriptingClassGetName(klass) : "") + ">";
}

// Takes effect for lists built afterwards; caches already published keep the classes they were
// built with. Null restores the default name.
void SetScriptFieldEngineNamespace(const char* nameSpace)
{
    std::lock_guard<std::mutex> guard(g_NamespaceLock);
    EngineNamespace() = nameSpace ? nameSpace : "VantaEngine";
}

void SetScriptFieldWrapperHook(ScriptFieldWrapperHook hook)
{
    g_WrapperHook.store(hook, std::memory_order_release);
}

namespace
{
// The objects this thread is reading, innermost last.
thread_local std::vector<std::pair<int32_t, Object*>> t_ObjectsBeingRead;

// A plain search is enough, since the list holds only the nested reads of one thread. If an ID
// occurs twice, the outer entry is returned.
Object* ObjectBeingRead(int32_t instanceID)
{
    for (const auto& [id, object] : t_ObjectsBeingRead)
        if (id == instanceID)
            return object;
    return nullptr;
}
}

// Scopes must end in reverse order on the thread that opened them, because the destructor removes
// the last entry without checking its ID. Local variables give that order.
ScriptFieldReadScope::ScriptFieldReadScope(int32_t instanceID, Object* object)
{
    t_ObjectsBeingRead.emplace_back(instanceID, object);
}

// ID 0 means no object and is never reported, nor is a scope opened with a null object.
bool IsObjectBeingReadOnThisThread(int32_t instanceID)
{
    return instanceID != 0 && ObjectBeingRead(instanceID) != nullptr;
}

ScriptFieldReadScope::~ScriptFieldReadScope()
{
    t_ObjectsBeingRead.pop_back();
}

// Gives the script object to store for a reference, or null if the ID is 0, the object can't be
// resolved, it has no wrapper or its class doesn't fit the field.
ScriptingObject* InstanceIDToScriptingObject(int32_t instanceID, uint32_t transferFlags, ScriptingClass* fieldClass)
{
    if (instanceID == 0)
        return nullptr;
    ScriptingObject* wrapper = nullptr;
    // An object still being read is taken from the thread's own list, without the resolver and
    // without the wrapper hook. A component that refers to itself thus gets its existing script
    // object, or null if none has been made yet.
    if (Object* reading = ObjectBeingRead(instanceID))
    {
        // Its wrapper as it stands (a script component's script object once made).
        wrapper = ToScriptingObject(reading->GetManagedWrapper());
        if (!wrapper)
            return nullptr;
    }
    else
    {
        // Transfers flagged as running on the loading thread must use the lookup that works from
        // any thread.
        Object* object = (transferFlags & SerializedFile::kTransferLoadingThread)
                             ? ResolveInstanceIDFromAnyThread(instanceID)
                             : ResolveObjectPPtr(instanceID);
        if (!object)
            return nullptr;
        if (ScriptFieldWrapperHook hook = g_WrapperHook.load(std::memory_order_acquire))
            wrapper = hook(object);
        else
            wrapper = ToScriptingObject(object->GetManagedWrapper());
    }
    // Stored data may name an object of another type, for example after the field's type was
    // changed. Writing it would leave the field holding an object its declared type doesn't allow,
    // so the reference becomes null. A null fieldClass skips the test.
    if (wrapper && fieldClass && !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), fieldClass))
        return nullptr;
    return wrapper;
}

// Class queries, names, array classes, generic instances, type objects and
// lookup by name.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "internal.h"
#include "objrt/array.h"
#include "objrt/register.h"
#include "objrt/string.h"
#include "objrt/type.h"

namespace objrt
{
// ---- queries -------------------------------------------------------------

bool ClassInfo::IsSubclassOf(const ClassInfo* other) const
{
    if (other == nullptr)
        return false;
    // A class counts as its own subclass, and everything counts as a subclass of Object,
    // interfaces included. Type::IsSubclassOf adds its own checks to be strict.
    if (other == this || other == detail::ObjectClass())
        return true;
    // Compared with -1 because 0 would be a valid offset, not a miss.
    if (other->isInterface)
        return InterfaceOffset(other) != -1;
    if (HasAncestor(other))
        return true;
    // Arrays of references are covariant.
    if (isArray && other->isArray && elementClass && other->elementClass && !elementClass->isValueType &&
        !other->elementClass->isValueType)
        return elementClass->IsSubclassOf(other->elementClass);
    // Arrays with value-type elements end here unless the class is the same: a String[] passes as
    // an Object[] through its element class, an Int32[] does not.
    return false;
}

// Searches this class's own list by pointer and does not walk the parents, so an inherited
// interface is found only if the list holds it.
int32_t ClassInfo::InterfaceOffset(const ClassInfo* iface) const
{
    for (const InterfaceEntry& e : interfaces)
        if (e.iface == iface)
            return e.offset;
    return -1;
}

namespace
{
// The name is measured once: each entry is then told apart by its length and its first
// character before the rest is compared.
template <class Info> const Info* FindNamed(const std::vector<Info*>& entries, const char* text)
{
    // The text must not be null, since its length is taken here. If two entries share a name, the
    // first in the list wins.
    const std::string_view name(text);
    for (const Info* entry : entries)
        if (entry->name.size() == name.size() && (name.empty() || entry->name[0] == name[0]) &&
            std::memcmp(entry->name.data(), name.data(), name.size()) == 0)
            return entry;
    return nullptr;
}
}

// Looks at this class's own fields only; a caller that wants inherited ones must walk the parents.
const FieldInfo* ClassInfo::FindField(const char* fieldName) const
{
    return FindNamed(fields, fieldName);
}

const PropertyInfo* ClassInfo::FindProperty(const char* propertyName) const
{
    return FindNamed(properties, propertyName);
}

namespace
{
// An attribute derived from attrClass also matches. Entries without a class are skipped, and a
// null attrClass matches nothing because IsSubclassOf(null) is false.
bool HasAttr(const std::vector<AttributeEntry>& list, const ClassInfo* attrClass)
{
    for (const AttributeEntry& a : list)
        if (a.attrClass && a.attrClass->IsSubclassOf(attrClass))
            return true;
    return false;
}
}

// Reads the attributes listed on this class itself, not those of its parent.
bool ClassInfo::HasAttribute(const ClassInfo* attrClass) const
{
    return HasAttr(attributes, attrClass);
}
bool FieldInfo::HasAttribute(const ClassInfo* attrClass) const
{
    return HasAttr(attributes, attrClass);
}
bool MethodInfo::HasAttribute(const ClassInfo* attrClass) const
{
    return HasAttr(attributes, attrClass);
}
bool PropertyInfo::HasAttribute(const ClassInfo* attrClass) const
{
    return HasAttr(attributes, attrClass);
}

// For a static field the offset counts from the class's statics block and obj is ignored; for an
// instance field it counts from the start of the object, header included.
void* FieldInfo::Address(System::Object* obj) const
{
    if (IsStatic())
    {
        // A literal has no storage, so there is no address to give.
        if (attrs & attrs::Literal)
            return nullptr;
        return static_cast<char*>(parent->statics.Get()) + offset;
    }
    if (obj == nullptr)
        ThrowNullReference();
    return reinterpret_cast<char*>(obj) + offset;
}

void* StaticsInfo::Get() const
{
    if (slot == nullptr)
        return nullptr;
    // Lock-free path for a block that already exists; the acquire load keeps reads of the block
    // from moving ahead of the load of its pointer. A null block goes to StaticsSlow.
    void* block = __atomic_load_n(&slot->block, __ATOMIC_ACQUIRE);
    return block ? block : detail::StaticsSlow(*slot);
}

// ---- names ---------------------------------------------------------------

namespace
{
// Gives "[A,B]" for two arguments, or "[[A, Lib],[B, Lib]]" when qualified. The inner brackets
// keep the comma before an assembly name apart from the one between arguments.
void AppendGenericArgs(std::string& out, const std::vector<TypeRecord>& args, bool qualified)
{
    out += '[';
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        if (i)
            out += ',';
        if (qualified)
            out += '[';
        out += args[i].FullName();
        if (qualified && args[i].klass && args[i].klass->image)
            out += ", " + args[i].klass->image->assemblyName;
        if (qualified)
            out += ']';
    }
    out += ']';
}
}

std::string ClassInfo::FullName() const
{
    // Arrays build their name from the element class, so nesting and generic arguments carry over:
    // an array of Ns.Outer+Inner is "Ns.Outer+Inner[]".
    if (isArray)
        return (elementClass ? elementClass->FullName() : std::string("?")) + "[]";
    std::string out;
    // A nested class takes its namespace from the outermost class through the recursion; its own
    // nameSpace is not used.
    if (declaringClass)
        out = declaringClass->FullName() + "+";
    else if (!nameSpace.empty())
        out = nameSpace + ".";
    out += name;
    if (isGenericInst)
        AppendGenericArgs(out, genericArgs, false);
    return out;
}

std::string ClassInfo::AssemblyQualifiedName() const
{
    std::string out = FullName();
    // ParseTypeName reads back only the assembly name and ignores the version, culture and token
    // parts.
    if (image)
        out += ", " + image->assemblyName + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    return out;
}

ClassInfo* TypeRecord::ElementClass() const
{
    return klass && klass->isArray ? klass->elementClass : nullptr;
}

// A record without a class, such as an open generic parameter, prints as "?"; a by-reference one
// gets a suffix, as in "System.Int32&".
std::string TypeRecord::FullName() const
{
    std::string out = klass ? klass->FullName() : std::string("?");
    if (byRef)
        out += '&';
    return out;
}

TypeRecord TypeRecordOf(ClassInfo* klass, bool byRef)
{
    TypeRecord r;
    r.klass = klass;
    r.byRef = byRef;
    r.kind = klass ? klass->kind : ElementType::End;
    return r;
}

// Bytes a variable of the class takes, or -1 when there is no class, an enum lacks its underlying
// type, or the class is void. An enum takes the size of its underlying type, so one over Int32
// gives 4; a reference takes one pointer.
int32_t ValueSizeOf(const ClassInfo* klass)
{
    if (klass == nullptr)
        return -1;
    if (klass->isEnum)
        return klass->elementClass ? ValueSizeOf(klass->elementClass) : -1;
    if (klass->isValueType)
        return klass->valueSize;
    if (klass->kind == ElementType::Void)
        return -1;
    return static_cast<int32_t>(sizeof(void*));
}

// ---- array classes ---------------------------------------------------------

namespace
{
// Tells whether a value type's bytes can be shown to hold no managed reference. Any doubt gives
// false: an unknown field type, a size above 512, nesting deeper than 8, or a part of the value
// that no field describes.
bool HoldsNoReferences(ClassInfo* k, int depth)
{
    if (k->pointerFree)
        return true;
    constexpr int32_t kMaxInspected = 512;
    if (!k->isValueType || k->isEnum || depth > 8)
        return false;
    // The fields and size are there only once the class is built, and building may itself set the
    // flag, so it is tested again below.
    if (!k->built)
        detail::EnsureBuilt(k);
    if (k->pointerFree)
        return true;
    const int32_t size = k->valueSize;
    if (size <= 0 || size > kMaxInspected)
        return false;
    bool covered[kMaxInspected] = {};
    for (const FieldInfo* f : k->fields)
    {
        // Static fields live in the statics block, not in the value.
        if (f->IsStatic())
            continue;
        ClassInfo* fieldClass = f->type.klass;
        if (!fieldClass || f->type.byRef || !fieldClass->isValueType || !HoldsNoReferences(fieldClass, depth + 1))
            return false;
        // Field offsets include the object header, as in a boxed value; a bare value has none, so
        // a field right after the header lands at 0.
        const int32_t at = f->offset - static_cast<int32_t>(kObjectHeaderSize);
        const int32_t n = fieldClass->valueSize;
        if (at < 0 || n <= 0 || at + n > size)
            return false;
        std::fill(covered + at, covered + at + n, true);
    }
    // A pointer-sized slot with no described byte may hide a reference. In a 16-byte struct with
    // an int at 0 and a double at 8, both slots are touched and padding at 4 to 7 is accepted;
    // were the double not registered, bytes 8 to 15 would give false.
    constexpr int32_t kSlot = static_cast<int32_t>(sizeof(void*));
    for (int32_t slot = 0; slot + kSlot <= size; slot += kSlot)
        if (std::find(covered + slot, covered + slot + kSlot, true) == covered + slot + kSlot)
            return false;
    return true;
}
}

namespace detail
{
// Only ever turns the flag on, so a class already marked by its registration keeps its mark.
void SetPointerFreeFromFields(ClassInfo* k)
{
    if (k->pointerFree || !HoldsNoReferences(k, 0))
        return;
    k->pointerFree = true;
    // An array class made while the registrations were running takes the answer too.
    if (ClassInfo* array = k->arrayClass.load(std::memory_order_acquire))
        array->pointerFree = true;
}
}

// Returns the one array class of an element class, making it on first use. Classes are compared by
// pointer, so there must never be two; the check is repeated under the lock because another thread
// may have made it meanwhile. The element must not be null.
ClassInfo* ClassInfo::ArrayClassOf(ClassInfo* element)
{
    ClassInfo* cached = element->arrayClass.load(std::memory_order_acquire);
    if (cached)
        return cached;
    // The mutex is recursive because callers may already hold it, as MakeGenericInstance does when
    // it substitutes a T[] member.
    std::lock_guard<std::recursive_mutex> lock(detail::RegistryMutex());
    // Relaxed is enough here, as the mutex already orders this load after another thread's store.
    cached = element->arrayClass.load(std::memory_order_relaxed);
    if (cached)
        return cached;
    auto* k = new ClassInfo();
    k->name = element->name + "[]";
    k->nameSpace = element->nameSpace;
    k->declaringClass = element->declaringClass;
    k->image = element->image;
    k->parent = detail::ArrayClass();
    k->kind = ElementType::SzArray;
    k->isArray = true;
    k->typeAttrs = typeattrs::Public | typeattrs::Sealed | typeattrs::Serializable;
    k->elementClass = element;
    // Both tests are needed: a String object is pointer-free, yet a String[] holds references.
    k->pointerFree = element->isValueType && element->pointerFree;
    k->instanceSize = static_cast<int32_t>(kArrayDataOffset);
    // A variable of array type is a reference, so it takes one pointer whatever the element size.
    k->valueSize = static_cast<int32_t>(sizeof(void*));
    k->align = 16;
    k->cppTypeName = "objrt::ArrayObject";
    detail::AddKnownClass(k);
    if (detail::InitFinished())
        detail::LinkClass(k);
    // Stored last with release order, so a thread that takes the lock-free path above sees a fully
    // filled class.
    element->arrayClass.store(k, std::memory_order_release);
    return k;
}

// ---- generic instances -----------------------------------------------------

namespace
{
// Compares class pointers, which works because each array class and generic instance exists once.
bool SameArgs(const std::vector<TypeRecord>& a, const std::vector<TypeRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].klass != b[i].klass || a[i].byRef != b[i].byRef)
            return false;
    return true;
}

// Replaces a generic parameter by its argument. With T = Int32, a "ref T" record becomes Int32&,
// since the by-reference flag comes from the use and not from the argument, and T[] becomes
// Int32[].
TypeRecord Substitute(const TypeRecord& r, const std::vector<TypeRecord>& args)
{
    // A negative index means the record names no parameter; an index past the arguments also
    // leaves it unchanged.
    if (r.genericParam < 0 || static_cast<std::size_t>(r.genericParam) >= args.size())
        return r;
    const TypeRecord& a = args[static_cast<std::size_t>(r.genericParam)];
    if (r.kind == ElementType::Var)
    {
        TypeRecord s = a;
        s.byRef = r.byRef;
        return s;
    }
    if (r.kind == ElementType::SzArray && r.klass == nullptr && a.klass)
        return TypeRecordOf(ClassInfo::ArrayClassOf(a.klass), r.byRef);
    return r;
}
}

namespace
{
// Instances keyed by their definition. Entries are read and added under RegistryMutex; the map is
// never destroyed, so it stays usable during static destruction.
std::multimap<ClassInfo*, ClassInfo*>& GenericInstances()
{
    static auto* instances = new std::multimap<ClassInfo*, ClassInfo*>();
    return *instances;
}
}

namespace detail
{
// Makes an instance findable by MakeGenericInstance. Recording the same one twice has no effect;
// genericDef must be set first, as it is the key.
void RecordGenericInstance(ClassInfo* k)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    auto range = GenericInstances().equal_range(k->genericDef);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == k)
            return;
    GenericInstances().emplace(k->genericDef, k);
}
}

// Returns the single instance of def for these arguments. The lock is held from the search to the
// final record, so two threads asking for the same arguments get the same ClassInfo.
ClassInfo* MakeGenericInstance(ClassInfo* def, const std::vector<TypeRecord>& args)
{
    auto* instances = &GenericInstances();
    std::lock_guard<std::recursive_mutex> lock(detail::RegistryMutex());
    // During start-up a registration body may ask for an instance before the
    // definition's own body has run.
    detail::EnsureBuilt(def);
    auto range = instances->equal_range(def);
    for (auto it = range.first; it != range.second; ++it)
        if (SameArgs(it->second->genericArgs, args))
            return it->second;
    // An erased instance: the definition's layout, factory and members, with
    // generic parameters replaced by the arguments.
    auto* k = new ClassInfo();
    // The plain name is kept; FullName adds the arguments from genericArgs.
    k->name = def->name;
    k->nameSpace = def->nameSpace;
    k->declaringClass = def->declaringClass;
    k->image = def->image;
    k->parent = def->parent;
    k->typeAttrs = def->typeAttrs;
    k->isValueType = def->isValueType;
    k->isInterface = def->isInterface;
    k->isDelegate = def->isDelegate;
    k->isException = def->isException;
    k->pointerFree = def->pointerFree;
    k->hasFinalizer = def->hasFinalizer;
    k->kind = ElementType::GenericInst;
    k->isGenericInst = true;
    k->genericDef = def;
    k->genericArgs = args;
    k->instanceSize = def->instanceSize;
    k->valueSize = def->valueSize;
    k->align = def->align;
    k->newRaw = def->newRaw;
    k->thrower = def->thrower;
    k->cppTypeName = def->cppTypeName;
    k->interfaces = def->interfaces;
    k->attributes = def->attributes;
    for (const FieldInfo* f : def->fields)
    {
        // Members are copied because their owner and types differ per instance, while offsets stay
        // valid since the layout is the definition's.
        auto* nf = new FieldInfo(*f);
        nf->parent = k;
        nf->type = Substitute(f->type, args);
        k->fields.push_back(nf);
    }
    for (const MethodInfo* m : def->methods)
    {
        auto* nm = new MethodInfo(*m);
        nm->klass = k;
        nm->ret = Substitute(m->ret, args);
        for (ParamInfo& p : nm->params)
            p.type = Substitute(p.type, args);
        // Methods keep the definition's order, which the accessor lookup below relies on.
        k->methods.push_back(nm);
    }
    for (const PropertyInfo* p : def->properties)
    {
        auto* np = new PropertyInfo(*p);
        np->parent = k;
        np->type = Substitute(p->type, args);
        // The copied accessors still point at the definition's methods. Each is replaced by the
        // copy at the same index: if the getter is def->methods[3], it becomes k->methods[3]. An
        // accessor not in that list stays null.
        np->getter = nullptr;
        np->setter = nullptr;
        for (std::size_t i = 0; i < def->methods.size(); ++i)
        {
            if (def->methods[i] == p->getter)
                np->getter = k->methods[i];
            if (def->methods[i] == p->setter)
                np->setter = k->methods[i];
        }
        k->properties.push_back(np);
    }
    // The slot is the definition's own, so all instances of a definition share one statics block.
    k->statics = def->statics;
    k->instanceLayout = nullptr;
    // Runs after the members are copied, so the definition's hook finds them on the new instance.
    if (def->instanceLayout)
        def->instanceLayout(k);
    detail::AddKnownClass(k);
    k->linked = false;
    // The members were filled in here, so a later check such as the one in HoldsNoReferences must
    // not try to build the class again.
    k->built = true;
    // Before start-up has finished, the final link pass links it.
    if (detail::InitFinished())
        detail::LinkClass(k);
    detail::RecordGenericInstance(k);
    return k;
}

// ---- System.Type ----------------------------------------------------------

System::Type* ClassInfo::SystemType()
{
    // The same double-checked pattern as in ArrayClassOf. One Type per class means two type
    // objects can be compared by reference.
    System::Type* t = systemType.load(std::memory_order_acquire);
    if (t)
        return t;
    std::lock_guard<std::recursive_mutex> lock(detail::RegistryMutex());
    t = systemType.load(std::memory_order_relaxed);
    if (t)
        return t;
    ClassInfo* typeClass = System::Type::StaticClass();
    // The lasting pointer to this object sits in native metadata, so it is allocated outside
    // collection.
    void* p = gc::AllocUncollectable(static_cast<std::size_t>(typeClass->instanceSize), false);
    t = ::new (p) System::Type();
    // The class pointer is set after the constructor has run on the same memory, and both fields
    // are set before the release store lets other threads see the object.
    detail::ObjectAccess::SetClass(t, typeClass);
    t->m_TypeClass = this;
    systemType.store(t, std::memory_order_release);
    return t;
}

// Accepts any managed object; null or one that is not a Type gives null, which makes the cast
// below valid.
ClassInfo* ClassFromSystemType(const System::Object* type)
{
    if (type == nullptr || !type->klass()->IsSubclassOf(System::Type::StaticClass()))
        return nullptr;
    return static_cast<const System::Type*>(type)->Class();
}

// ---- images and lookup -----------------------------------------------------

ClassInfo* Image::FindClass(const char* ns, const char* className) const
{
    for (ClassInfo* k : classes)
    {
        if (k->declaringClass)
        {
            // Nested classes: "Outer/Inner" in the outer class's namespace.
            std::string nested = k->declaringClass->name + "/" + k->name;
            if (nested == className && k->declaringClass->nameSpace == ns)
                return k;
            // A nested class never matches by its bare name, so "Inner" alone cannot pick up
            // Outer/Inner.
            continue;
        }
        if (k->name == className && k->nameSpace == ns)
            return k;
    }
    return nullptr;
}

Domain* Domain::Get()
{
    static Domain* domain = new Domain();
    return domain;
}

// Looks up an image already in the domain; nothing is loaded. Directories are dropped, so
// "Data/Game.dll" matches the file name "Game.dll", while "Game" matches the assembly name.
Image* Domain::OpenAssembly(const char* fileName) const
{
    if (fileName == nullptr)
        return nullptr;
    const char* base = std::strrchr(fileName, '/');
    base = base ? base + 1 : fileName;
    for (Image* image : m_Images)
        if (image->fileName == base || image->assemblyName == base)
            return image;
    return nullptr;
}

// If several images hold the same name, the first in the domain's order wins.
ClassInfo* FindClass(const char* ns, const char* className)
{
    for (Image* image : Domain::Get()->Images())
        if (ClassInfo* k = image->FindClass(ns, className))
            return k;
    return nullptr;
}

namespace
{
std::string Trim(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    std::size_t e = s.find_last_not_of(" \t");
    // Text of blanks only has no first position, so it must not reach substr.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Splits at top-level commas (outside brackets).
std::vector<std::string> SplitTopLevel(const std::string& s)
{
    // "A[[B, X],[C, Y]], Z" gives "A[[B, X],[C, Y]]" and "Z", because the inner commas are at
    // depth 1 or 2.
    std::vector<std::string> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '[')
            ++depth;
        else if (s[i] == ']')
            --depth;
        else if (s[i] == ',' && depth == 0)
        {
            parts.push_back(Trim(s.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so the result has at least one part.
    parts.push_back(Trim(s.substr(start)));
    return parts;
}

ClassInfo* FindByFullNameIn(Image* image, const std::string& fullName)
{
    // "Ns.Outer+Inner" -> outer by namespace and name, then the nested class.
    std::size_t plus = fullName.find('+');
    std::string outer = plus == std::string::npos ? fullName : fullName.substr(0, plus);
    // The last dot ends the namespace: "Ns.Sub.Outer" splits into "Ns.Sub" and "Outer". The part
    // after '+' is cut off first, so dots there cannot shift the split.
    std::size_t dot = outer.rfind('.');
    std::string ns = dot == std::string::npos ? std::string() : outer.substr(0, dot);
    std::string name = dot == std::string::npos ? outer : outer.substr(dot + 1);
    auto search = [&](Image* img) -> ClassInfo* {
        ClassInfo* k = img->FindClass(ns.c_str(), name.c_str());
        if (k == nullptr || plus == std::string::npos)
            return k;
        std::string rest = fullName.substr(plus + 1);
        // Goes down one nesting level per '+': for "Outer+Mid+Inner" it finds Mid declared by
        // Outer, then Inner declared by Mid. A missing level makes k null and ends the search in
        // this image.
        while (k && !rest.empty())
        {
            std::size_t next = rest.find('+');
            std::string part = rest.substr(0, next);
            ClassInfo* found = nullptr;
            for (ClassInfo* c : img->classes)
                if (c->declaringClass == k && c->name == part)
                    found = c;
            k = found;
            rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
        }
        return k;
    };
    if (image)
        return search(image);
    for (Image* img : Domain::Get()->Images())
        if (ClassInfo* k = search(img))
            return k;
    return nullptr;
}

// Parses a full or assembly-qualified name, calling itself for generic arguments. "Ns.Box`1[[Ns.A,
// Lib]][], Game" looks for Game, strips one "[]", resolves Ns.A in Lib, makes the instance and
// wraps it in an array class. Unknown or malformed names give null.
ClassInfo* ParseTypeName(const std::string& text)
{
    std::vector<std::string> parts = SplitTopLevel(text);
    if (parts.empty() || parts[0].empty())
        return nullptr;
    std::string typeName = parts[0];
    Image* image = parts.size() > 1 ? Domain::Get()->OpenAssembly((parts[1]).c_str()) : nullptr;
    if (image == nullptr && parts.size() > 1)
        image = Domain::Get()->OpenAssembly((parts[1] + ".dll").c_str());

    int arrayRank = 0;
    // Array suffixes go before the search for '[', or "A[]" would be read as a generic with an
    // empty argument. "A[][]" counts 2.
    while (typeName.size() > 2 && typeName.compare(typeName.size() - 2, 2, "[]") == 0)
    {
        ++arrayRank;
        typeName.resize(typeName.size() - 2);
    }
    std::vector<TypeRecord> genericArgs;
    std::size_t bracket = typeName.find('[');
    if (bracket != std::string::npos)
    {
        if (typeName.back() != ']')
            return nullptr;
        // Drops the outer pair of brackets: "L[[A]]" has its bracket at 1 and size 6, so 3
        // characters from position 2 give "[A]".
        std::string inner = typeName.substr(bracket + 1, typeName.size() - bracket - 2);
        typeName.resize(bracket);
        for (std::string arg : SplitTopLevel(inner))
        {
            // Both forms are accepted: "[A, Lib]" with an assembly and a bare "A".
            if (arg.size() >= 2 && arg.front() == '[' && arg.back() == ']')
                arg = arg.substr(1, arg.size() - 2);
            ClassInfo* a = ParseTypeName(arg);
            if (a == nullptr)
                return nullptr;
            genericArgs.push_back(TypeRecordOf(a));
        }
    }
    ClassInfo* k = image ? FindByFullNameIn(image, typeName) : nullptr;
    if (k == nullptr)
        k = FindByFullNameIn(nullptr, typeName);   // data may name assemblies differently
    if (k == nullptr)
        return nullptr;
    if (!genericArgs.empty())
    {
        // Arguments fit only a generic definition with exactly that many parameters. A definition
        // named without arguments is returned as it is.
        if (!k->isGenericDef || k->genericParamCount != static_cast<int32_t>(genericArgs.size()))
            return nullptr;
        k = MakeGenericInstance(k, genericArgs);
    }
    // Wraps once per stripped suffix, so a count of 2 gives an array whose elements are arrays.
    while (arrayRank-- > 0)
        k = ClassInfo::ArrayClassOf(k);
    return k;
}
}

ClassInfo* FindClassByName(const char* fullName)
{
    if (fullName == nullptr || *fullName == 0)
        return nullptr;
    return ParseTypeName(Trim(fullName));
}

namespace detail
{
std::size_t RegisteredClassCount()
{
    // Classes can still be added after start-up, as new arrays and generic instances are, so the
    // lists are read under the lock.
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    std::size_t total = 0;
    for (Image* image : Domain::Get()->Images())
        total += image->classes.size();
    return total;
}

// Collects the distinct outermost C++ scopes of the registered classes. classCount also includes
// the classes skipped below.
std::vector<std::string> ManagedCppScopes(std::size_t& classCount)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    std::vector<std::string> scopes;
    classCount = 0;
    for (Image* image : Domain::Get()->Images())
    {
        classCount += image->classes.size();
        for (ClassInfo* k : image->classes)
        {
            if (k->cppTypeName.empty() || k->isArray)
                continue;
            const std::string& name = k->cppTypeName;
            // Cuts at the first "::" or '<': "System::Threading::Thread" gives "System" and
            // "Box<int>" gives "Box". With neither, both finds give npos and the whole name is
            // kept.
            std::size_t end = std::min(name.find("::"), name.find('<'));
            scopes.push_back(name.substr(0, end));
        }
    }
    // unique removes only neighbouring duplicates, so the sort must come first.
    std::sort(scopes.begin(), scopes.end());
    scopes.erase(std::unique(scopes.begin(), scopes.end()), scopes.end());
    return scopes;
}
}

// Looks a class up by its C++ type name through a cached map, rebuilt whenever the total number of
// classes has changed. A name changed without a new class would not be noticed.
ClassInfo* ClassFromCppName(const std::string& cppName)
{
    static auto* map = new std::unordered_map<std::string, ClassInfo*>();
    static std::size_t builtFor = 0;
    std::lock_guard<std::recursive_mutex> lock(detail::RegistryMutex());
    std::size_t total = 0;
    for (Image* image : Domain::Get()->Images())
        total += image->classes.size();
    if (total != builtFor)
    {
        // Array classes are left out because they all share one C++ name. emplace keeps the first
        // entry, so among classes with the same name, such as a generic definition and its
        // instances, the earliest listed is found.
        map->clear();
        for (Image* image : Domain::Get()->Images())
            for (ClassInfo* k : image->classes)
                if (!k->cppTypeName.empty() && !k->isArray)
                    map->emplace(k->cppTypeName, k);
        builtFor = total;
    }
    auto it = map->find(cppName);
    return it == map->end() ? nullptr : it->second;
}
}

// ---- System.Type methods ------------------------------------------------------

namespace System
{
using objrt::Ref;

Ref<String> Type::get_Name()
{
    // Cuts the namespace off an array's full name: "System.Int32[]" gives "Int32[]". With no dot,
    // npos + 1 wraps to 0 and the whole name is kept.
    return String::NewUtf8(m_TypeClass->isArray ? m_TypeClass->FullName().substr(m_TypeClass->FullName().rfind('.') + 1)
                                            : m_TypeClass->name);
}
Ref<String> Type::get_Namespace()
{
    return String::NewUtf8(m_TypeClass->nameSpace);
}
Ref<String> Type::get_FullName()
{
    return String::NewUtf8(m_TypeClass->FullName());
}
Ref<String> Type::get_AssemblyQualifiedName()
{
    return String::NewUtf8(m_TypeClass->AssemblyQualifiedName());
}
bool Type::get_IsValueType()
{
    return m_TypeClass->isValueType;
}
bool Type::get_IsEnum()
{
    return m_TypeClass->isEnum;
}
bool Type::get_IsInterface()
{
    return m_TypeClass->isInterface;
}
bool Type::get_IsAbstract()
{
    return m_TypeClass->IsAbstract();
}
bool Type::get_IsPrimitive()
{
    return m_TypeClass->isPrimitive;
}
bool Type::get_IsArray()
{
    return m_TypeClass->isArray;
}
Ref<Type> Type::get_BaseType()
{
    // A class without a parent has no base type, so the result is null.
    return m_TypeClass->parent ? m_TypeClass->parent->SystemType() : nullptr;
}
bool Type::IsSubclassOf(Ref<Type> other)
{
    // ClassInfo::IsSubclassOf is also true for the class itself and for interfaces; both are
    // excluded here, so implementing an interface does not count.
    return other && other->m_TypeClass != m_TypeClass && !other->m_TypeClass->isInterface && m_TypeClass->IsSubclassOf(other->m_TypeClass);
}
bool Type::IsAssignableFrom(Ref<Type> other)
{
    // The question is turned round: Object is assignable from String because String is a subclass
    // of Object. The type itself counts, and null gives false.
    return other && other->m_TypeClass->IsSubclassOf(m_TypeClass);
}
Ref<Type> Type::GetElementType()
{
    return m_TypeClass->isArray ? m_TypeClass->elementClass->SystemType() : nullptr;
}
Ref<String> Type::ToString()
{
    return get_FullName();
}
Ref<Type> Type::GetType(Ref<String> name)
{
    if (!name)
        return nullptr;
    // The temporary UTF-8 text lives until the end of this statement, long enough for the lookup.
    // Naming an array or generic instance may create its class.
    objrt::ClassInfo* k = objrt::FindClassByName(name->ToUtf8().c_str());
    return k ? k->SystemType() : nullptr;
}
}

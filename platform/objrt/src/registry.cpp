// Registration of classes, linking, statics blocks and start-up.
#include <pthread.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "internal.h"
#include "objrt/register.h"
#include "objrt/reflection.h"
#include "objrt/threads.h"

namespace objrt
{
namespace
{
// Head of an intrusive list that the Registrar constructors push themselves onto. It is
// constant-initialised because those constructors can run during static initialisation in any
// translation unit, before this one's dynamic initialisation, which must not reset the list.
constinit detail::Registrar* g_Registrars = nullptr;
bool g_Initialized = false;
// Set once RegisterAllClasses has built and linked what was registered. Until then RegisterNow
// leaves linking to that pass.
std::atomic<bool> g_ClassesReady{false};
std::vector<std::string>* g_CommandLine = nullptr;
std::string* g_DataDirectory = nullptr;

// Allocated on first use and not destroyed, so static constructors can use it in any order and it
// still exists while static destructors run. The other function-local statics here follow the same
// pattern.
std::unordered_set<const void*>& KnownClasses()
{
    static auto* set = new std::unordered_set<const void*>();
    return *set;
}
// Maps a class back to the registrar that made it, so that EnsureBuilt can build it later and
// CheckClass can find its default constructor. Classes added through AddKnownClass alone have no
// entry.
std::unordered_map<const ClassInfo*, const detail::Registrar*>& RegistrarOf()
{
    static auto* map = new std::unordered_map<const ClassInfo*, const detail::Registrar*>();
    return *map;
}

// Finds an image by its exact file name, or creates and records it, so that classes naming the
// same file share one Image.
Image* ImageNamed(const char* fileName)
{
    Domain* domain = Domain::Get();
    for (Image* image : domain->m_Images)
        if (image->fileName == fileName)
            return image;
    auto* image = new Image();
    image->fileName = fileName;
    image->assemblyName = image->fileName;
    // The assembly name is the file name without its suffix: "Game.dll" gives "Game". The
    // comparison is case-sensitive, and a name that is just ".dll" is kept whole.
    if (image->assemblyName.size() > 4 && image->assemblyName.compare(image->assemblyName.size() - 4, 4, ".dll") == 0)
        image->assemblyName.resize(image->assemblyName.size() - 4);
    image->isCorlib = image->fileName == kCorlibImage;
    domain->m_Images.push_back(image);
    if (image->isCorlib)
        domain->m_Corlib = image;
    return image;
}

// Creates the class record without its members and publishes it in the slot. Other classes can
// then point to it before its build function has run, which is what lets classes refer to each
// other in cycles.
ClassInfo* MakeShell(const detail::Registrar& r)
{
    // A filled slot means the class already has a record; a second one would split its identity,
    // so this aborts.
    if (*r.slot != nullptr)
        detail::RegistrationError("%s.%s registered twice", r.nameSpace, r.name);
    auto* k = new ClassInfo();
    k->name = r.name;
    k->nameSpace = r.nameSpace;
    k->image = ImageNamed(r.image);
    r.shell(k);
    *r.slot = k;
    k->image->classes.push_back(k);
    KnownClasses().insert(k);
    RegistrarOf()[k] = &r;
    return k;
}

// Adds an interface unless it is already listed. The first entry wins, so an interface inherited
// from the parent keeps the parent's offset even when the derived class declares it again.
void AddFlattened(std::vector<InterfaceEntry>& list, ClassInfo* iface, int32_t offset)
{
    for (const InterfaceEntry& e : list)
        if (e.iface == iface)
            return;
    list.push_back(InterfaceEntry{iface, offset});
}

// Checks the layout of a linked class and aborts on the first violation. Static fields are
// skipped, as they have no place in the instance.
void CheckClass(ClassInfo* k)
{
    // Instance fields in declaration order must have increasing offsets past the header.
    int32_t last = -1;
    for (const FieldInfo* f : k->fields)
    {
        if (f->IsStatic())
            continue;
        const int32_t minimum = static_cast<int32_t>(kObjectHeaderSize);
        if (f->offset < minimum)
            detail::RegistrationError("%s.%s overlaps the object header", k->FullName().c_str(), f->name.c_str());
        // Equal offsets fail too, so two instance fields cannot share a place. Offsets 24, 32, 28
        // stop at the third field, because 28 is not above 32.
        if (f->offset <= last)
            detail::RegistrationError("%s.%s: instance fields must be registered in declaration order "
                                      "(C++ member order must match)",
                                      k->FullName().c_str(), f->name.c_str());
        last = f->offset;
    }
#if OBJRT_CHECKS
    auto it = RegistrarOf().find(k);
    if (it != RegistrarOf().end() && it->second->defaultInit != nullptr)
    {
        int32_t at = detail::FirstWrittenByte(it->second->defaultInit, it->second->size, k);
        if (at >= 0)
            detail::RegistrationError("%s: its C++ default constructor writes byte %d (default member "
                                      "initialisers or members with constructors other than zero are not "
                                      "allowed; set initial values in ctor())",
                                      k->FullName().c_str(), at);
    }
#endif
}
}

namespace detail
{
// Only stores its arguments and links itself in front of the list; no class is created yet. The
// list therefore runs from the newest registrar to the oldest.
Registrar::Registrar(const char* image_, const char* nameSpace_, const char* name_, ClassInfo** slot_,
                     void (*shell_)(ClassInfo*), void (*build_)(ClassInfo*, void (*)()), void (*body_)(),
                     void (*defaultInit_)(void*), uint32_t size_)
    : image(image_), nameSpace(nameSpace_), name(name_), slot(slot_), shell(shell_), build(build_), body(body_),
      defaultInit(defaultInit_), size(size_), next(g_Registrars)
{
    g_Registrars = this;
}

// Recursive because a build function runs with this lock held and may itself need another class
// through RegisterNow or EnsureBuilt on the same thread.
std::recursive_mutex& RegistryMutex()
{
    static auto* m = new std::recursive_mutex();
    return *m;
}

bool IsKnownClass(const void* p)
{
    return KnownClasses().count(p) != 0;
}

void AddKnownClass(ClassInfo* k)
{
    KnownClasses().insert(k);
}

// The acquire load pairs with the release store in RegisterAllClasses: a thread that sees true
// also sees the linked classes.
bool InitFinished()
{
    return g_ClassesReady.load(std::memory_order_acquire);
}

// Logs the formatted message and aborts, so callers need no error path after it. Text beyond 1023
// characters is cut off.
void RegistrationError(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Log(LogLevel::Error, "class registration: %s", buffer);
    std::abort();
}

// Returns the readable form of a mangled C++ name, or the input unchanged when it cannot be
// demangled. The demangler allocates its result with malloc, hence the free, which also accepts
// null.
std::string Demangle(const char* mangled)
{
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    return out;
}

void AddMethod(ClassInfo* k, MethodInfo* m)
{
    k->methods.push_back(m);
}

void AddField(ClassInfo* k, FieldInfo* f)
{
    k->fields.push_back(f);
}

// Builds a method record from the facts about its signature. In facts.types entry 0 is the result
// and entry 1 + i is parameter i, so a method with two parameters uses entries 0 to 2.
MethodInfo* AddMethodFrom(ClassInfo* k, const char* prefix, const char* name, uint16_t methodAttrs,
                          const MethodFacts& facts, const void* fn, std::size_t fnSize, uintptr_t direct,
                          uintptr_t typedDirect)
{
    auto* m = new MethodInfo();
    if (prefix != nullptr)
        m->name.append(prefix).append(name);
    else
        m->name = name;
    m->klass = k;
    m->attrs = static_cast<uint16_t>(methodAttrs | (facts.isStatic ? attrs::Static : 0));
    // The parameters' records first, then the result's, as the signature lists them.
    m->params.resize(facts.paramCount);
    for (std::size_t i = 0; i < m->params.size(); ++i)
        m->params[i].type = facts.types[1 + i]();
    // Registration supplies no parameter names, so they become "arg0", "arg1" and so on.
    for (std::size_t i = 0; i < m->params.size(); ++i)
        m->params[i].name = "arg" + std::to_string(i);
    m->ret = facts.types[0]();
    m->invoker = facts.invoker;
    m->valueInvoker = facts.valueInvoker;
    // The function pointer is copied as raw bytes, so fnSize must not exceed the room in m->fn.
    std::memcpy(m->fn, fn, fnSize);
    m->direct = direct;
    if (facts.typedEntry != nullptr)
    {
        m->typedEntry = facts.typedEntry;
        m->typedSig = facts.typedSig();
        m->typedDirect = typedDirect;
    }
    AddMethod(k, m);
    return m;
}

FieldInfo* AddFieldFrom(ClassInfo* k, const char* name, TypeRecordFn type, int32_t offset, uint16_t fieldAttrs)
{
    TypeRecord record = type();
    auto* f = new FieldInfo();
    f->name = name;
    f->type = record;
    f->parent = k;
    f->offset = offset;
    f->attrs = fieldAttrs;
    AddField(k, f);
    return f;
}

// The property's type comes from the getter's result or, without a getter, from the setter's first
// parameter. A lone setter without parameters makes at(0) throw.
PropertyInfo* AddPropertyFrom(ClassInfo* k, const char* name, MethodInfo* getter, MethodInfo* setter)
{
    auto* p = new PropertyInfo();
    p->name = name;
    p->parent = k;
    p->getter = getter;
    p->setter = setter;
    if (getter != nullptr)
        p->type = getter->ret;
    else if (setter != nullptr)
        p->type = setter->params.at(0).type;
    k->properties.push_back(p);
    return p;
}

// Appends an attribute to the list of the member registered last, so a null list means no such
// member exists yet. The attribute's class is resolved now, but only the factory is stored; no
// attribute object is made here.
void AddAttributeFrom(ClassInfo* k, std::vector<AttributeEntry>* list, ClassInfo* (*attrClass)(),
                      System::Object* (*factory)())
{
    if (list == nullptr)
        RegistrationError("%s: Attr<> before any field, method or property", k->Name());
    list->push_back(AttributeEntry{attrClass(), factory});
}

void AddInterface(ClassInfo* k, ClassInfo* iface, int32_t offset)
{
    if (iface == nullptr)
        RegistrationError("%s implements an unregistered interface", k->Name());
    AddFlattened(k->interfaces, iface, offset);
}

// Completes a built class with what depends on other classes: depth, ancestors, flattened
// interfaces, type kinds and overrides. Parents and interfaces are linked first by recursion, so
// their lists are ready to copy.
void LinkClass(ClassInfo* k)
{
    if (k->linked)
        return;
    // Set before the work so that a class reached again through the recursion returns at once.
    k->linked = true;
    if (k->parent)
    {
        LinkClass(k->parent);
        k->depth = k->parent->depth + 1;
        k->ancestors = k->parent->ancestors;
    }
    // The list runs from the root to the class itself, so a class at depth d finds itself at the
    // end, after its parent's whole chain.
    k->ancestors.push_back(k);
    if (k->parent && k->parent->isDelegate)
        k->isDelegate = true;
    // Instances registered from C++ (their own factory; interfaces have none), so that
    // an instance found by name is the same record.
    if (k->isGenericInst && k->genericDef && (k->newRaw != k->genericDef->newRaw || k->isInterface))
        RecordGenericInstance(k);
    // Flatten the interfaces: the parent's, then each declared one with the interfaces it extends.
    std::vector<InterfaceEntry> declared;
    // The declared interfaces are moved aside so that the list can start with the parent's
    // entries, whose offsets then take precedence.
    declared.swap(k->interfaces);
    if (k->parent)
        k->interfaces = k->parent->interfaces;
    for (const InterfaceEntry& e : declared)
    {
        LinkClass(e.iface);
        AddFlattened(k->interfaces, e.iface, e.offset);
        // An extended interface lies inside the one extending it, so offsets add up: an interface
        // at 24 whose own base is at 8 puts that base at 32. kBoxedValueInterface is a marker, not
        // an offset, and is passed on unchanged.
        for (const InterfaceEntry& sub : e.iface->interfaces)
            AddFlattened(k->interfaces, sub.iface,
                         e.offset == kBoxedValueInterface ? kBoxedValueInterface : e.offset + sub.offset);
    }
    if (k->isEnum && k->elementClass)
        k->valueSize = k->elementClass->valueSize;
    k->byValType = TypeRecordOf(k);
    // Type records made while classes were still being built take their kind now.
    auto refresh = [](TypeRecord& r) {
        // Var and MVar records keep their kind; for them the kind says that the type is a generic
        // parameter and must not be replaced by the class's.
        if (r.klass && r.kind != ElementType::Var && r.kind != ElementType::MVar)
            r.kind = r.klass->kind;
    };
    for (FieldInfo* f : k->fields)
        refresh(f->type);
    for (MethodInfo* m : k->methods)
    {
        refresh(m->ret);
        for (ParamInfo& p : m->params)
            refresh(p.type);
    }
    for (PropertyInfo* p : k->properties)
        refresh(p->type);
    // Overrides: a virtual method of a base class with the same name and signature.
    for (MethodInfo* m : k->methods)
    {
        if (!m->IsVirtual() || m->IsStatic())
            continue;
        // The search goes from the nearest base upwards and stops at the first match, so overrides
        // points to the closest earlier declaration, not to the root one.
        for (ClassInfo* p = k->parent; p && !m->overrides; p = p->parent)
            for (const MethodInfo* b : p->methods)
                if (b->IsVirtual() && b->name == m->name && reflection::SameSignature(b, m))
                {
                    m->overrides = b;
                    break;
                }
    }
    // Comes last because the constructor check needs the flattened interface offsets.
    CheckClass(k);
}

// Returns the class of a registrar, creating and building it on first use. After start-up it is
// linked here as well.
ClassInfo* RegisterNow(const Registrar& r)
{
    if (!g_Initialized)
        RegistrationError("%s.%s used before objrt::Init", r.nameSpace, r.name);
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    if (*r.slot != nullptr)
        return *r.slot;
    ClassInfo* k = MakeShell(r);
    // Marked before building: if the build function leads back to this class, the filled slot
    // returns the same record, possibly with members still missing.
    k->built = true;
    r.build(k, r.body);
    // While start-up registers everything, linking waits for all classes to be built.
    if (InitFinished())
        LinkClass(k);
    return k;
}

void ForEachRegistrar(void (*visit)(const void* record, std::size_t bytes, void* context), void* context)
{
    for (const Registrar* r = g_Registrars; r; r = r->next)
        visit(r, sizeof(Registrar), context);
}

// Works in three passes: shells for all classes, then their members, then linking. Each pass
// relies on the one before being complete, since members name other classes and linking reads
// other classes' members.
void RegisterAllClasses()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    // Registration order within the process: construction order of the registrars.
    std::vector<Registrar*> all;
    // Classes already created through RegisterNow have a filled slot and are left out; the link
    // pass still reaches them through KnownClasses.
    for (Registrar* r = g_Registrars; r; r = r->next)
        if (*r->slot == nullptr)
            all.push_back(r);
    std::vector<ClassInfo*> classes;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        classes.push_back(MakeShell(**it));
    std::size_t i = 0;
    // The list is newest first, so walking it backwards gives construction order. A class may
    // already have been built by EnsureBuilt on behalf of an earlier one, hence the check.
    for (auto it = all.rbegin(); it != all.rend(); ++it, ++i)
        if (!classes[i]->built)
        {
            classes[i]->built = true;
            (*it)->build(classes[i], (*it)->body);
        }
    // Link everything known so far (array classes made while building included).
    std::vector<const void*> known(KnownClasses().begin(), KnownClasses().end());
    for (const void* p : known)
        LinkClass(const_cast<ClassInfo*>(static_cast<const ClassInfo*>(p)));
    g_ClassesReady.store(true, std::memory_order_release);
}

// Fills in a shell's members ahead of its turn in RegisterAllClasses. It does not link, and a
// class without a registrar is left as it is.
void EnsureBuilt(ClassInfo* k)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    if (k->built)
        return;
    auto it = RegistrarOf().find(k);
    if (it == RegistrarOf().end())
        return;
    k->built = true;
    it->second->build(k, it->second->body);
}

// Runs the default constructor on a patterned buffer and returns the offset of the first byte it
// changed to something other than zero, or -1. Pointers to virtual tables, at the start and at
// each interface's offset, are expected and skipped.
int32_t FirstWrittenByte(void (*defaultInit)(void*), uint32_t size, const ClassInfo* klass)
{
    // aligned_alloc wants a multiple of the alignment: a size of 20 becomes 32.
    auto* buffer = static_cast<unsigned char*>(std::aligned_alloc(16, (size + 15) / 16 * 16));
    std::memset(buffer, 0xCD, size);
    defaultInit(buffer);
    int32_t result = -1;
    for (uint32_t i = 0; i < size && result < 0; ++i)
    {
        // Zeros are what a new object holds anyway (references start null).
        if (buffer[i] == 0xCD || buffer[i] == 0 || i < sizeof(void*))
            continue;
        bool vptr = false;
        for (const InterfaceEntry& e : klass->interfaces)
            if (i >= static_cast<uint32_t>(e.offset) && i < static_cast<uint32_t>(e.offset) + sizeof(void*))
                vptr = true;
        if (!vptr)
            result = static_cast<int32_t>(i);
    }
    std::free(buffer);
    return result;
}

// ---- statics blocks --------------------------------------------------------

std::recursive_mutex& StaticsMutex()
{
    static auto* m = new std::recursive_mutex();
    return *m;
}

namespace
{
StaticsSlot* g_StaticsSlots = nullptr;
}

// Creates and initialises a statics block on first use. The block is checked again under the lock,
// because another thread may have finished it while this one waited.
void* StaticsSlow(StaticsSlot& slot)
{
    std::lock_guard<std::recursive_mutex> lock(StaticsMutex());
    if (slot.block)
        return slot.block;
    const unsigned long self = static_cast<unsigned long>(pthread_self());
    // The initialiser runs with the recursive lock held, so its own thread can come back here. It
    // gets the unfinished block instead of starting a second initialisation; other threads wait at
    // the lock.
    if (slot.initializing && slot.owner == self)
        return slot.initializing;   // re-entered from the class's own initialiser
    // A slot is linked once only. It stays in the list after a failed initialiser or ResetStatics,
    // and linking it again would corrupt the chain.
    if (!slot.registered)
    {
        slot.next = g_StaticsSlots;
        g_StaticsSlots = &slot;
        slot.registered = true;
    }
    void* block = gc::AllocUncollectable(slot.size, false);
    slot.initializing = block;
    slot.owner = self;
    try
    {
        slot.init(block);
    }
    catch (...)
    {
        // With the marker cleared and no block published, the next access runs the initialiser
        // again from a fresh block.
        slot.initializing = nullptr;
        gc::FreeUncollectable(block);
        throw;
    }
    slot.initializing = nullptr;
    // Published only after the initialiser has finished; release order makes the contents visible
    // to a thread that loads the pointer with acquire.
    __atomic_store_n(&slot.block, block, __ATOMIC_RELEASE);
    return block;
}

// Visits finished blocks only: a slot's block stays null while its initialiser runs. The lock is
// held during the callbacks.
void ForEachStaticsBlock(void (*fn)(void* block, uint32_t size, void* user), void* user)
{
    std::lock_guard<std::recursive_mutex> lock(StaticsMutex());
    for (StaticsSlot* s = g_StaticsSlots; s; s = s->next)
        if (s->block)
            fn(s->block, s->size, user);
}
}

// Frees every block but keeps the slots linked, so the next access through StaticsSlow initialises
// again. Block pointers obtained earlier are no longer valid.
void ResetStatics()
{
    std::lock_guard<std::recursive_mutex> lock(detail::StaticsMutex());
    for (StaticsSlot* s = detail::g_StaticsSlots; s; s = s->next)
    {
        void* block = s->block;
        __atomic_store_n(&s->block, nullptr, __ATOMIC_RELEASE);
        if (block)
            gc::FreeUncollectable(block);
    }
}

// ---- start-up --------------------------------------------------------------

void Init(const InitOptions& options)
{
    if (g_Initialized)
    {
        Log(LogLevel::Error, "objrt::Init called twice");
        std::abort();
    }
    // Set before the steps below, because RegisterNow aborts while it is false and building
    // classes can reach it.
    g_Initialized = true;
    detail::GcInit(options);
    detail::CorlibAnchor();
    Domain::Get()->m_Name = options.domainName ? options.domainName : "";
    detail::RegisterAllClasses();
    detail::ExceptionsInit();
    detail::ThreadsInitMain();
}

bool IsInitialized()
{
    return g_Initialized;
}

// Replaces any earlier list with copies, so argv need not outlive the call. Null entries become
// empty strings, which keeps the indices the same.
void SetCommandLine(int argc, const char* const* argv)
{
    if (g_CommandLine == nullptr)
        g_CommandLine = new std::vector<std::string>();
    g_CommandLine->clear();
    for (int i = 0; i < argc; ++i)
        g_CommandLine->push_back(argv[i] ? argv[i] : "");
}

int CommandLineCount()
{
    return g_CommandLine ? static_cast<int>(g_CommandLine->size()) : 0;
}

// Returns null for an index out of range. The pointer belongs to the stored list and is valid
// until the next SetCommandLine.
const char* CommandLineArgument(int index)
{
    if (index < 0 || index >= CommandLineCount())
        return nullptr;
    return (*g_CommandLine)[static_cast<std::size_t>(index)].c_str();
}

void SetDataDirectory(const char* path)
{
    if (g_DataDirectory == nullptr)
        g_DataDirectory = new std::string();
    *g_DataDirectory = path ? path : "";
}

const char* DataDirectory()
{
    return g_DataDirectory ? g_DataDirectory->c_str() : "";
}

void SetStartupConfig(const char* config)
{
    if (config != nullptr)
        Log(LogLevel::Warning, "start-up configuration files are not supported; ignored");
}
}

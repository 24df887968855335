/*
 * Holds the parts of the pool and set templates that do not depend on their element type, and sets
 * up the two shared list pools. The templates call the detail functions for their common class
 * definition and for reporting misuse.
 */
#include "api/ui/Collections.h"

#include "api/Canvas.h"

#include "objrt/string.h"

namespace VantaEngine::UI
{
namespace
{
// Has no members: it only gives the ObjectPool<T> instances one generic definition to be
// registered under.
class ObjectPoolGeneric : public System::Object
{
    OBJRT_CLASS(ObjectPoolGeneric, System::Object)
};
}

namespace detail
{
objrt::ClassInfo* ObjectPoolDefinition() { return objrt::ClassOf<ObjectPoolGeneric>(); }
void LogDoubleRelease()
{
    Debug::LogError(System::String::NewUtf8("Internal error. Trying to destroy object that is already released to pool."));
}
}

void ComponentListPool::Statics::Init(Statics& s)
{
    // Clearing on release, not on Get, means a waiting list holds no references to components and
    // the next borrower receives it empty.
    auto clear = [](objrt::Ref<ComponentList> list) { list->Clear(); };
    // The null first argument is the action on Get, which the pool then skips.
    s.s_ComponentListPool = objrt::New<Pool>(nullptr, objrt::NewDelegate<Pool::Action>(clear));
}

void CanvasListPool::Statics::Init(Statics& s)
{
    auto clear = [](objrt::Ref<CanvasList> list) { list->Clear(); };
    s.s_CanvasListPool = objrt::New<Pool>(nullptr, objrt::NewDelegate<Pool::Action>(clear));
}
} // namespace VantaEngine::UI

namespace VantaEngine::UI::Collections
{
namespace
{
// Plays the same part for IndexedSet<T>.
class IndexedSetGeneric : public System::Object
{
    OBJRT_CLASS(IndexedSetGeneric, System::Object)
};
}

namespace detail
{
objrt::ClassInfo* IndexedSetDefinition() { return objrt::ClassOf<IndexedSetGeneric>(); }
void ThrowRandomInsertion()
{
    // Placing an item at a chosen index would promise an order that RemoveAt breaks when it fills
    // a hole with the last item.
    objrt::ThrowNotSupported("Random Insertion is semantically invalid, since this structure does not guarantee ordering.");
}
void ThrowNoEnumerator()
{
    // Raised by both enumerator methods of the set.
    objrt::ThrowOf<System::NotImplementedException>();
}
}
} // namespace VantaEngine::UI::Collections

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::ObjectPoolGeneric, "VantaEngine.UI", "ObjectPool`1")
{
    // The 1 is the number of type parameters, as is the suffix of the registered name.
    c.GenericDefinition(1);
}
OBJRT_REGISTER(VantaEngine::UI::Collections::IndexedSetGeneric, "VantaEngine.UI.Collections", "IndexedSet`1")
{
    c.GenericDefinition(1);
}
OBJRT_REGISTER(VantaEngine::UI::CanvasListPool, "VantaEngine.UI", "CanvasListPool")
{
    using T = VantaEngine::UI::CanvasListPool;
    c.Abstract().Sealed();
    c.StaticField("s_CanvasListPool", &T::Statics::s_CanvasListPool, Private | InitOnly);
    c.Method("Get", &T::Get, Public | Static);
    c.Method("Release", &T::Release, Public | Static);
}
OBJRT_REGISTER(VantaEngine::UI::ComponentListPool, "VantaEngine.UI", "ComponentListPool")
{
    using T = VantaEngine::UI::ComponentListPool;
    c.Abstract().Sealed();
    c.StaticField("s_ComponentListPool", &T::Statics::s_ComponentListPool, Private | InitOnly);
    c.Method("Get", &T::Get, Public | Static);
    c.Method("Release", &T::Release, Public | Static);
}

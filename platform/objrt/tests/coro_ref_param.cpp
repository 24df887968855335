// Compiled by ctest only: a coroutine with a reference parameter must be
// rejected at compile time (it would dangle after the first suspension).
#include "objrt/coro.h"
#include "objrt/string.h"

#ifdef OBJRT_BY_VALUE
objrt::Coro Flow(objrt::Ref<System::String> name)
#else
objrt::Coro Flow(const objrt::Ref<System::String>& name)
#endif
{
    co_yield name;
}

#pragma once
// bdwgc with thread support. Thread creation is not redirected: threads
// register themselves through objrt::threads::Attach.
#ifndef GC_THREADS
#define GC_THREADS 1
#endif
#ifndef GC_NO_THREAD_REDIRECTS
#define GC_NO_THREAD_REDIRECTS 1
#endif
#include <gc.h>

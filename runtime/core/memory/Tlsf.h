#pragma once
#include <cstddef>

// Two-level segregated-fit heap over one caller-supplied pool of memory.
//
// Free blocks are kept in lists by size class: the first level is the power of
// two of the size, the second splits each power of two into 32 equal ranges
// (sizes below 512 bytes use 32 linear classes of 16 bytes). Two bitmaps say
// which lists are non-empty, so finding a fitting block, splitting and merging
// with physical neighbours are all constant time.
//
// The control structure lives at the start of the pool. Every block has a
// 16-byte header (physical predecessor, size and flags); payloads are 16-byte
// aligned and a multiple of 16 bytes. The pool ends with a zero-sized used
// sentinel block. No operation takes a lock.
struct TlsfHeap;

// Builds a heap over the memory; null when the memory is too small or too large.
TlsfHeap* TlsfCreate(void* memory, size_t bytes);
// Nothing to release: the pool memory is the caller's.
void TlsfDestroy(TlsfHeap* heap);
void* TlsfAllocate(TlsfHeap* heap, size_t size);
// Grows or shrinks in place when the neighbours allow, otherwise moves the block.
// A failed move returns null and leaves the block as it was; size 0 frees it.
void* TlsfReallocate(TlsfHeap* heap, void* pointer, size_t size);
void TlsfFree(TlsfHeap* heap, void* pointer);
// Usable bytes of a block handed out by the heap.
size_t TlsfBlockSize(const void* pointer);
// Number of inconsistencies found in the block chain, the free lists and the
// bitmaps; 0 when the heap is sound.
int TlsfCheck(TlsfHeap* heap);
// Visits every block in address order (the end sentinel excluded).
using TlsfWalker = void (*)(void* pointer, size_t size, bool used, void* user);
void TlsfWalk(TlsfHeap* heap, TlsfWalker walker, void* user);
// Bytes of the control structure and of one block header.
size_t TlsfControlSize();
size_t TlsfBlockOverhead();

#pragma once
#include "runtime/core/memory/MemoryLabels.h"

#include <cstdint>

// The name of a game object or named object: one word holding either a pointer
// to a string of the common-name table (bit 0 clear) or the address of the
// characters of a reference-counted heap copy with bit 0 set. The heap copy is
// one block: a 32-bit header (low 16 bits the reference count, high 16 bits the
// memory label), then the characters and a NUL. A zero word is the released state.
class SharedNameString
{
public:
    // References one heap copy can count; further copies get a block of their own.
    static constexpr uint32_t kMaxReferences = 0xFFFFu;

    SharedNameString() = default;
    SharedNameString(const SharedNameString& other) { Copy(other); }
    SharedNameString& operator=(const SharedNameString& other)
    {
        if (this != &other)
            Copy(other);
        return *this;
    }
    ~SharedNameString() { Release(); }

    void Set(const char* text, MemoryLabel label);
    void Copy(const SharedNameString& other);
    void SetEmpty();
    void Release();

    // Never null: a released name reads as "".
    const char* c_str() const
    {
        return m_Word ? reinterpret_cast<const char*>(m_Word & ~uintptr_t(1)) : "";
    }
    bool IsHeapCopy() const { return (m_Word & 1u) != 0; }
    uintptr_t GetWord() const { return m_Word; }

private:
    uintptr_t m_Word = 0;
};

// The table of common names ("" and "TextMesh" at engine start); names equal to
// an entry are stored as a pointer to it instead of a copy.
class CommonNameTable
{
public:
    CommonNameTable();
    ~CommonNameTable();
    CommonNameTable(const CommonNameTable&) = delete;
    CommonNameTable& operator=(const CommonNameTable&) = delete;

    // The table's string equal to the text (byte-wise), or null.
    const char* Find(const char* text) const;
    const char* EmptyName() const { return m_Count ? m_Names[0] : ""; }
    void Add(const char* text);

private:
    const char** m_Names = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
};

// Created on first use or by the start-up table; freed by its clean-up.
CommonNameTable& GetCommonNameTable();
void CreateCommonNameTable();
void DestroyCommonNameTable();

#pragma once
#include "runtime/objects/Object.h"

#include <cstring>
#include <map>

// The registry's containers, shared by the class registry and the object registry.
namespace object_detail
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using ClassRecordMap = std::map<int, Object::ClassRecord>;
using ClassNameMap = std::map<const char*, int, CStringLess>;

extern ClassRecordMap* g_ClassRecords;
extern ClassNameMap* g_ClassNames;

void CreateClassMaps();
// Frees the name map, the class map with its names, and clears the matrix.
void DestroyClassMaps();
}

#pragma once
// Old names of serialized fields, by class and current field name. The table is
// created at engine start before classes register and destroyed at shutdown; the
// engine's built-in renames are entered when it is created. Names are kept as the
// caller's pointers (string constants).
#include <cstring>
#include <map>
#include <set>
#include <utility>

struct RenamedFieldNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct RenamedFieldKeyLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        int byClass = std::strcmp(a.first, b.first);
        if (byClass != 0)
            return byClass < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};

using RenamedFieldNames = std::set<const char*, RenamedFieldNameLess>;
// (class name, new field name) -> old field names.
using RenamedFieldTable = std::map<std::pair<const char*, const char*>, RenamedFieldNames, RenamedFieldKeyLess>;

// Adds an old name for (class, new name); an old name already present changes nothing.
void RegisterRenamedField(const char* className, const char* oldName, const char* newName);
// The old names of a field, or null when it has none.
const RenamedFieldNames* FindRenamedFieldOldNames(const char* className, const char* newName);
// Null before creation and after destruction.
const RenamedFieldTable* GetRenamedFieldTable();

// The start-up and shutdown steps (entered in the start-up table).
void CreateRenamedFieldTable();
void DestroyRenamedFieldTable();

#pragma once
// The engine's built-in rules about component classes, keyed by class id: which
// classes a component class requires on its game object, which classes may not share
// a game object with it, and which classes a game object may hold more than once.
//
// The three tables are created empty by the start-up table and freed by its clean-up;
// the first lookup fills them from the built-in rules (a rule on a class reaches every
// class derived from it). Main thread only.
#include <vector>

// The tables' start-up and clean-up functions.
void CreateComponentRequirementTables();
void DestroyComponentRequirementTables();
// Fills the tables from the built-in rules, once for the tables' lifetime; later calls
// return at once. Every lookup calls it first.
void BuildComponentRequirementTables();

// The classes that must be on the same game object before the class can be added,
// ascending and without duplicates. A class without rules gets an empty list, which is
// stored: a list stays valid, and the same, until the tables are freed.
const std::vector<int>& LookupRequiredComponentClasses(int classID);
// The classes that may not share a game object with the class, ascending; as above.
const std::vector<int>& LookupConflictingComponentClasses(int classID);
// Whether a game object may hold more than one component of exactly this class.
bool ComponentClassAllowsMultiple(int classID);

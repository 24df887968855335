#pragma once
// The generic definition of KeyValuePair`2 and the hook that lays out its instances
// (shared by the collections and their registration).
namespace objrt
{
class ClassInfo;

namespace detail
{
struct KeyValuePairDefinition
{
    void* key;
    void* value;
};
void LayOutKeyValuePairHook(ClassInfo* instance);
}
}

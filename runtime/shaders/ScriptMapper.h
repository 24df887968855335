#pragma once
// The project-wide map from shader names (as their texts declare them) to shader assets,
// read from the project's settings. Old shader names still find the shaders that
// replaced them through a fixed table.
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"

#include <map>
#include <string>

class Shader;
class ScriptMapper;

struct NameToObjectMap
{
    // Names ordered by their common prefix's bytes, the shorter first when that is equal.
    struct NameLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    std::map<PPtr<Shader>, std::string> objectToName; // serialized, by instance id
    std::multimap<std::string, PPtr<Shader>, NameLess> nameToObject; // the lookup index
    ScriptMapper* owner = nullptr;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(objectToName, "m_ObjectToName");
    }
    void Rebuild();
};

class ScriptMapper : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 94;

    ScriptMapper(MemoryLabel label, int mode);
    ~ScriptMapper() override;

    bool ClassTraitQuery() const override { return true; }
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The shader registered under the name (the last one that is not hidden and unsaved,
    // else the first), or under the current name of an old name; null when none.
    Shader* FindShader(const std::string& name) const;
    void RebuildNameIndex() { m_Shaders.Rebuild(); }
    NameToObjectMap& GetShaders() { return m_Shaders; }

    static void RegisterClass();

private:
    Shader* FindExact(const std::string& name) const;

    NameToObjectMap m_Shaders;
};

// The manager of slot 4, or null.
ScriptMapper* GetScriptMapper();
// The current name of an old shader name; null when the name is not an old one.
const char* AlternativeShaderName(const std::string& name);

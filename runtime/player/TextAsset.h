#pragma once
// A block of text or raw bytes imported from a file; the base of the script asset
// (RiziScript) and of shaders, which keep their source text in the same field. The
// contents are bytes: they may hold NUL bytes, and their count is stored.
#include "runtime/objects/NamedObject.h"

#include <string>

class TextAsset : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 49;
    // Both strings carry this meta flag.
    static constexpr uint32_t kMetaText = 1;

    TextAsset(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Script, "m_Script", kMetaText);
        transfer.Transfer(m_PathName, "m_PathName", kMetaText);
    }

    // Stores the text; the flag is for subclasses. True.
    virtual bool SetScriptText(const std::string& text, bool flag);
    virtual void SetScript(const std::string& text) { SetScriptText(text, false); }
    // The name the contents define: empty for a plain text asset.
    virtual const std::string& GetContentName() const;
    void AssignScriptText(const std::string& text) { m_Script = text; }
    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

    static void RegisterClass();

private:
    std::string m_Script;
    std::string m_PathName;
};

// Registers the class with its callbacks; the player's start-up calls it.
void RegisterTextAssetClassCallbacks();

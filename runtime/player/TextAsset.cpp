/*
 * Keeps text exactly as given, answers an empty content name, and registers the class through a
 * callback that makes sure the base class is registered first.
 */
#include "runtime/player/TextAsset.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

TextAsset::TextAsset(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

bool TextAsset::SetScriptText(const std::string& text, bool)
{
    m_Script = text;
    return true;
}

const std::string& TextAsset::GetContentName() const
{
    // Static because the caller gets a reference that must outlive the call.
    static const std::string s_Empty;
    return s_Empty;
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

void TextAsset::RegisterClass()
{
    EnsureClassRegistered(kClassNamedObject);
    RegisterClassRecordOf<TextAsset>("TextAsset", false);
}

void RegisterTextAssetClassCallbacks()
{
    RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
}

/*
 * Lets animation curves drive a renderer's material slots and the shader properties of its
 * materials. GenerateBinding turns a curve's attribute text into a 32-bit number, BindValue turns
 * that number into a bound value, and the get and set calls take the bound value apart on access.
 * Slot curves write the renderer's material list; property curves write its property block and not
 * the materials. The binding objects hold no state, so one instance of each class serves all
 * renderers. They are owned here and must leave the registry before they are deleted.
 */
#include "runtime/render/RendererAnimationBindings.h"

#include "runtime/core/webstream/Checksums.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/objects/Object.h"
#include "runtime/render/Renderer.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Bits 0-27 of an attribute or bound value; the four bits above hold the component and the kind.
constexpr uint32_t kPropertyMask = 0x0FFFFFFFu;

uint32_t Crc32(const std::string& text)
{
    return Crc32End(Crc32Update(Crc32Begin(), text.data(), text.size()));
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares as unequal, so it needs no length check of its own.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

Renderer* RendererOf(Object* object)
{
    // The stored class id is tested before the static_cast, so a null target or an object of
    // another class gives null, which the callers treat as nothing to animate.
    return object && Object::IsDerivedFrom(object->GetStoredClassID(), Renderer::kClassID)
               ? static_cast<Renderer*>(object)
               : nullptr;
}

// Material slots swapped by reference curves ("m_Materials.Array.data[i]").
class RendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override
    {
        Renderer* renderer = RendererOf(bound.targetObject);
        // The slot is checked on each write, not at bind time: the material count may have shrunk
        // since then, and a curve for a slot that is gone is ignored.
        if (renderer && bound.boundValue < static_cast<uint32_t>(renderer->GetMaterialCount()))
            renderer->SetMaterialAt(static_cast<int>(bound.boundValue), PPtr<Vanta::Material>::FromInstanceID(instanceID));
    }
    int32_t GetPPtrValue(const BoundCurve& bound) const override
    {
        Renderer* renderer = RendererOf(bound.targetObject);
        if (!renderer || bound.boundValue >= static_cast<uint32_t>(renderer->GetMaterialCount()))
            return 0;
        return renderer->GetMaterial(static_cast<int>(bound.boundValue)).GetInstanceID();
    }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        static const char kPrefix[] = "m_Materials.Array.data[";
        if (attribute.empty() || attribute.find(']') == std::string::npos ||
            attribute.find('[') == std::string::npos || !StartsWith(attribute, kPrefix))
            return false;
        // Parsing stops at the closing bracket: "m_Materials.Array.data[2]" gives 2, which becomes
        // the attribute as it is.
        const long index = std::strtol(attribute.c_str() + attribute.find('[') + 1, nullptr, 10);
        if (index == -1 || !isPPtrCurve)
            return false;
        binding.attribute = static_cast<uint32_t>(index);
        return true;
    }
    int BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        bound.boundValue = binding.attribute;
        return 21; // reference curves of materials
    }
    std::string SerializedPathToCurveAttribute(Object&, const char*) const override { return std::string(); }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }
};

// Float, vector and colour properties of the renderer's materials through its block.
class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        Renderer* renderer = RendererOf(bound.targetObject);
        if (!renderer)
            return 0.0f;
        const uint32_t kind = MaterialBindingKindOf(bound.boundValue);
        const uint32_t component = MaterialBindingComponentOf(bound.boundValue);
        if (kind == kMaterialBindNone)
            return 0.0f;
        const int32_t id = PropertyId(bound.boundValue);
        // The block is asked first because its values override the materials'. A property that the
        // block lacks falls through to the materials below.
        if (const auto* block = static_cast<const PropertyBlock*>(renderer->GetPropertyBlock()))
        {
            if (kind == kMaterialBindVector)
                if (const float* v = block->GetVector(id))
                    return v[component];
            if (kind == kMaterialBindColor)
            {
                ColorRGBAf color;
                if (block->GetColor(id, color))
                    return (&color.r)[component];
            }
            if (kind == kMaterialBindFloat)
                if (const float* f = block->GetFloat(id))
                    return *f;
        }
        const FastPropertyName name = FastPropertyName::FromIndex(id);
        // The first material that has the property supplies the value. Vectors are read through
        // GetColor too, so component 0-3 picks r, g, b or a for both kinds.
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            Vanta::Material* material = renderer->GetMaterial(i).Get();
            if (!material || !material->HasProperty(name))
                continue;
            if (kind == kMaterialBindFloat)
                return material->GetFloat(name);
            const ColorRGBAf color = material->GetColor(name);
            return (&color.r)[component];
        }
        return 0.0f;
    }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        Renderer* renderer = RendererOf(bound.targetObject);
        if (!renderer)
            return;
        const uint32_t kind = MaterialBindingKindOf(bound.boundValue);
        const int component = static_cast<int>(MaterialBindingComponentOf(bound.boundValue));
        const int32_t id = PropertyId(bound.boundValue);
        // The block is created on the first write, so animating a renderer without one gives it
        // one.
        PropertyBlock& block = renderer->GetOrCreatePropertyBlock();
        if (kind == kMaterialBindVector)
            block.ReplacePropertyComponent(id, value, 4, component);
        else if (kind == kMaterialBindColor)
            block.ReplaceColorComponent(id, value, 4, component);
        else if (kind == kMaterialBindFloat)
            block.ReplaceFloat(id, value);
        // The renderer keeps a hash of its block, which has to be refreshed once the contents have
        // changed.
        renderer->UpdatePropertyBlockHash();
    }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        static const char kPrefix[] = "material.";
        if (isPPtrCurve || !StartsWith(attribute, kPrefix))
            return false;
        const std::string rest = attribute.substr(sizeof kPrefix - 1);
        // Without a dot the whole rest names a float. With one, the text after the first dot must
        // be a single component letter, so "a.b.x" is refused.
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
        {
            binding.attribute = (Crc32(rest) & kPropertyMask) | kMaterialBindFloat << 30;
            return true;
        }
        const std::string suffix = rest.substr(dot + 1);
        if (suffix.size() != 1)
            return false;
        uint32_t component;
        switch (suffix[0])
        {
        case 'r': case 'x': component = 0; break;
        case 'g': case 'y': component = 1; break;
        case 'b': case 'z': component = 2; break;
        case 'a': case 'w': component = 3; break;
        default: return false;
        }
        // The letters choose the kind: "material._Color.g" is a colour with component 1, so its
        // top bits are 0x50000000, while ".y" gives a vector with 0x10000000. The switch has
        // already refused other characters, among them a zero character, which strchr would find
        // at the end of the string.
        const uint32_t kind = std::strchr("rgba", suffix[0]) ? kMaterialBindColor : kMaterialBindVector;
        binding.attribute = (Crc32(rest.substr(0, dot)) & kPropertyMask) | component << 28 | kind << 30;
        return true;
    }
    int BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        // The name hash was cut to 28 bits when the attribute was made, so the lookup gets the cut
        // hash and not the full checksum.
        const int32_t id = FindPropertyIdByHash(binding.attribute & kPropertyMask);
        // The property id replaces the hash while component and kind stay in the top four bits. An
        // id of -1 becomes 0x0FFFFFFF here, which PropertyId turns back into -1.
        bound.boundValue = (static_cast<uint32_t>(id) & kPropertyMask) | (binding.attribute & ~kPropertyMask);
        return kBindFloatValue;
    }
    std::string SerializedPathToCurveAttribute(Object&, const char*) const override { return std::string(); }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }

private:
    // The shader property id of a bound value; -1 for the unknown-name id.
    static int32_t PropertyId(uint32_t boundValue)
    {
        const uint32_t id = boundValue & kPropertyMask;
        return id == kPropertyMask ? -1 : static_cast<int32_t>(id);
    }
};

RendererAnimationBinding* s_SlotBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialBinding = nullptr;
} // namespace

void RegisterRendererAnimationBindings()
{
    // Dropping an earlier pair first lets this be called again without leaking it or leaving it
    // registered.
    UnregisterRendererAnimationBindings();
    s_SlotBinding = new RendererAnimationBinding();
    s_MaterialBinding = new RendererMaterialAnimationBinding();
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.RegisterBinding(Renderer::kClassID, kRendererMaterialSlotBindingType, s_SlotBinding);
    registry.RegisterBinding(Renderer::kClassID, kRendererMaterialPropertyBindingType, s_MaterialBinding);
}

void UnregisterRendererAnimationBindings()
{
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    // The registry is given the pointers while the objects still exist; deleting first would leave
    // it holding dangling ones.
    registry.UnregisterBinding(kRendererMaterialSlotBindingType, s_SlotBinding);
    registry.UnregisterBinding(kRendererMaterialPropertyBindingType, s_MaterialBinding);
    delete s_SlotBinding;
    delete s_MaterialBinding;
    // Cleared so that a second call, such as the one at the start of registration, does not delete
    // the objects twice.
    s_SlotBinding = nullptr;
    s_MaterialBinding = nullptr;
}

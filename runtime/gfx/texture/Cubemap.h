#pragma once
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/serialize/PPtr.h"

#include <vector>

// A cube-map texture: a Texture2D whose storage holds six square faces of one
// power-of-two size (face i at i x the image size), uploaded as one cube texture.
class Cubemap : public Texture2D
{
public:
    using Super = Texture2D;
    static constexpr int kClassID = 89;
    static constexpr int kFaceCount = 6;

    Cubemap(MemoryLabel label, int mode);
    ~Cubemap() override;
    DECLARE_OBJECT_SERIALIZE()

    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return 4; }

    // Six faces whatever image count is asked for; non-power-of-two and non-square
    // sizes are refused (logged).
    bool InitTexture(int width, int height, int format, uint32_t flags, int imageCount,
                     void* nativeTexture = nullptr) override;
    // Uploads all six faces, wrap Clamp; a non-readable cube map gives its pixels up.
    void UploadTexture(bool forceCreate) override;
    // Rebuilds each face's mip chain from its top level.
    void RebuildMipMaps() override;

    const std::vector<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }
    std::vector<PPtr<Texture2D>>& GetSourceTexturesForWriting() { return m_SourceTextures; }

    static void RegisterClass();

private:
    // After a read: storage that is not six square faces is dropped.
    void CheckReadFaces();

    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        CheckReadFaces();
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
}

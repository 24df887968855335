#pragma once
// The audio asset: encoded or raw sample data of one sound and its format facts,
// loaded from serialized data or fed by a web download. It owns the kit sounds made
// from that data (a decompressed sample, a compressed sample or a stream) and hands
// sources new paused channels. Main thread, apart from the download file callbacks,
// which the kit's threads call and which touch the download only under its lock.
#include "platform/audiokit/AudioKit.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/serialize/CacheReader.h"

#include <cstdint>
#include <string>
#include <vector>

class WWW;

// Sound types: the script enumeration's numbers, which are also the kit's.
enum AudioClipType
{
    kAudioTypeUnknown = 0,
    kAudioTypeACC = 1,
    kAudioTypeAIFF = 2,
    kAudioTypeIT = 10,
    kAudioTypeMOD = 12,
    kAudioTypeMPEG = 13,
    kAudioTypeOGGVORBIS = 14,
    kAudioTypeRaw = 16,
    kAudioTypeS3M = 17,
    kAudioTypeWAV = 20,
    kAudioTypeXM = 21,
    kAudioTypeXMA = 22,
    kAudioTypeVAG = 23,
    kAudioTypeAudioQueue = 24,
};

// The type of a file extension, compared in ASCII lower case; 0 when unknown.
int AudioClipTypeFromExtension(const std::string& extension);

class AudioClip : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 83;
    static constexpr uint32_t kMetaFormat = 0x10;

    AudioClip(MemoryLabel label, int mode);
    ~AudioClip() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void PostLoadThreaded() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(4);
        transfer.Transfer(m_Format, "m_Format", kMetaFormat);
        transfer.Transfer(m_Type, "m_Type", kMetaFormat);
        transfer.Transfer(m_3D, "m_3D", kMetaFormat);
        transfer.Transfer(m_UseHardware, "m_UseHardware", kMetaFormat);
        transfer.Align();
        transfer.Transfer(m_Stream, "m_Stream", kMetaFormat);
        if constexpr (std::is_same_v<TransferFunction, ReadTransfer>)
            ReadAudioData(transfer);
        else
            transfer.Transfer(m_AudioData, "m_AudioData");
        transfer.Align();
    }

    static void RegisterClass();

    FMOD_MODE GetMode() const;
    bool Reload();
    FMOD::Sound* LoadSound();
    void ReleaseSounds();
    // A new paused channel for a source, or null.
    FMOD::Channel* CreateChannel(void* source = nullptr);
    bool EnsureLoaded();
    void Set3D(bool is3D);
    float GetLength() const;
    bool InitFromDownload(WWW* download, bool stream, bool compressed, int type);

    // Whether the clip can rebuild its sounds from what it holds (a restart of the
    // sound system); otherwise it is read again from its file.
    bool HoldsDataInMemory() const { return isWebClip || !m_AudioData.empty() || !resourcePath.empty(); }
    void ReloadFromDisk();

    // The four file callbacks over a download (user data: the download).
    static void FillDownloadFileCallbacks(FMOD_CREATESOUNDEXINFO& exinfo);

    FMOD::Sound* GetSound() const { return sound; }
    int GetLoadState() const { return loadState; }
    int GetInstanceCount() const { return static_cast<int>(instances.size()); }
    WWW* GetDownload() const { return download; }
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }
    void SetAudioData(const uint8_t* data, size_t size) { m_AudioData.assign(data, data + size); }

    int32_t frequency = 0;
    int32_t m_Type = 0;
    int32_t m_Format = 0;
    int32_t channels = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int32_t bits = 0;
    int32_t m_Stream = 0;

private:
    struct Instance
    {
        FMOD::Sound* sound;
        FMOD::Channel* channel;
    };

    void ReadAudioData(ReadTransfer& transfer);
    void FillCreateInfo(FMOD_CREATESOUNDEXINFO& exinfo);

    std::vector<uint8_t> m_AudioData;
    uint32_t resourceOffset = 0;
    uint32_t resourceSize = 0;
    std::string resourcePath;
    WWW* download = nullptr;
    bool isWebClip = false;
    FMOD::Sound* sound = nullptr;
    int32_t loadState = 3;
    std::vector<Instance> instances;
    bool webStream = false;
    bool webCompressed = false;
};

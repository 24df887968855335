#pragma once
// GPU skinning of the OpenGL ES 3 device through transform feedback. A generated vertex
// program reads each source vertex with its bone weights and indices, blends the bone
// matrices and writes position, normal and tangent straight into stream 0 of the
// destination vertex buffer, with rasterisation off. The bone matrices reach the
// program by one of three methods chosen by the bone count against the driver's limits:
// a plain uniform array, a uniform block, or a float texture.
//
// Programs are generated per (channels, bones per vertex, method, bone count) and kept
// until the device goes. Skinning requests of a frame queue up and run together, sorted
// by program, at the frame's last request. After a context loss the device has every
// live info make its GL objects again from the copies it keeps (interleaved source data,
// bone rows). Main (GL) thread only.
#include "runtime/gfx/device/GfxDevice.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

class DataBufferGLES30;
class GfxDeviceGLES30;

// How bone matrices reach the skinning program: three rows of 4 floats per bone. The
// rows handed out by GetBuffer keep what the previous poses wrote there.
class TFMethodGLES30
{
public:
    enum Kind : int
    {
        kUniformArray = 0,
        kUniformBlock = 1,
        kTexture = 2,
    };
    virtual ~TFMethodGLES30() = default;
    // Where `floats` values are to be written before Upload.
    virtual float* GetBuffer(int floats) = 0;
    virtual void Upload() = 0;
    // With the program current: hands the matrices to the program's bone location.
    virtual void Bind(GLint location) = 0;
    virtual void Unbind() = 0;
    virtual bool CanHandle(int bones) const = 0;
    virtual Kind GetKind() const = 0;
    // The context is gone: forgets the GL objects without deleting them and makes new
    // empty ones; the rows are kept for the next Upload.
    virtual void Recreate() = 0;
};

class UniformTFMethod final : public TFMethodGLES30
{
public:
    float* GetBuffer(int floats) override;
    void Upload() override {}
    void Bind(GLint location) override;
    void Unbind() override {}
    bool CanHandle(int bones) const override;
    Kind GetKind() const override { return kUniformArray; }
    void Recreate() override {}

private:
    std::vector<float> m_Values;
};

class UniformBufferTFMethod final : public TFMethodGLES30
{
public:
    ~UniformBufferTFMethod() override;
    float* GetBuffer(int floats) override;
    void Upload() override;
    void Bind(GLint location) override;
    void Unbind() override;
    bool CanHandle(int bones) const override;
    Kind GetKind() const override { return kUniformBlock; }
    void Recreate() override;

private:
    // The rows of every bone: poses of fewer bones keep the higher rows, and each
    // upload fills a fresh pooled buffer whole.
    std::vector<float> m_Rows;
    DataBufferGLES30* m_Buffer = nullptr;
};

class TextureTFMethod final : public TFMethodGLES30
{
public:
    explicit TextureTFMethod(GfxDeviceGLES30& device);
    ~TextureTFMethod() override;
    float* GetBuffer(int floats) override;
    void Upload() override;
    void Bind(GLint location) override;
    void Unbind() override;
    bool CanHandle(int bones) const override;
    Kind GetKind() const override { return kTexture; }
    void Recreate() override;

    GLuint GetCurrentTexture() const { return m_Textures[m_Current]; }

private:
    GfxDeviceGLES30& m_Device;
    // The rows of every bone, uploaded whole into whichever texture is current.
    std::vector<float> m_Rows;
    GLuint m_Textures[3] = {};
    int m_Heights[3] = {};
    int m_Current = 0;
    int m_BoneCount = 0;
};

// One generated skinning program.
struct TFProgramGLES30
{
    enum Attribute
    {
        kVertex,
        kNormal,
        kTangent,
        kBoneIndices,
        kBoneWeights,
        kAttributeCount,
    };
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLint boneLocation = -1; // uniform location, or the uniform block's index
    GLint attributes[kAttributeCount] = {-1, -1, -1, -1, -1};
};

// The program key: every term and the sum in 64 bits.
uint64_t TransformFeedbackProgramKey(uint32_t channelMask, uint32_t bonesPerVertex, int methodKind,
                                     uint32_t boneCount);
// The vertex program text of a combination.
std::string TransformFeedbackVertexShaderText(uint32_t channelMask, uint32_t bonesPerVertex, int methodKind,
                                              uint32_t boneCount);

class TransformFeedbackSkinningInfo final : public GPUSkinningInfo
{
public:
    explicit TransformFeedbackSkinningInfo(GfxDeviceGLES30& device);
    // Deletes the GL objects and the method and takes the info's queued job back.
    ~TransformFeedbackSkinningInfo() override;
    TransformFeedbackSkinningInfo(const TransformFeedbackSkinningInfo&) = delete;
    TransformFeedbackSkinningInfo& operator=(const TransformFeedbackSkinningInfo&) = delete;

    void UpdateSourceData(const void* vertices, const BoneInfluence* skin, bool dirty) override;
    void UpdateSourceBones(int boneCount, const float poses[][16]) override;
    void SkinToDestination(bool lastThisFrame) override;

    // Words of one interleaved source vertex: the vertex, then its skin record.
    uint32_t GetInterleavedStrideWords() const;
    const TFMethodGLES30* GetMethod() const { return m_Method; }
    const TFProgramGLES30* GetProgram() const { return m_Program; }
    uint32_t GetBoneCount() const { return m_BoneCount; }
    GLuint GetSourceBuffer() const { return m_SourceBuffer; }
    GLuint GetVertexArray() const { return m_VertexArray; }
    GLuint GetFeedbackObject() const { return m_FeedbackObject; }

private:
    friend void RunPendingTransformFeedbackJobs();
    friend void RecreateTransformFeedbackSkinning();
    int BonesPerVertexForm() const;
    void BuildVertexArray();
    void UploadSource();
    // After a context loss: the GL objects again, from the kept source data and rows.
    void Recreate();

    GfxDeviceGLES30& m_Device;
    GLuint m_SourceBuffer = 0;
    uint32_t m_SourceCapacity = 0;
    // The interleaved source vertices last uploaded, for a rebuild after a context loss.
    std::vector<uint8_t> m_Source;
    TFMethodGLES30* m_Method = nullptr;
    uint32_t m_BoneCount = 0;
    GLuint m_VertexArray = 0;
    GLuint m_FeedbackObject = 0;
    const TFProgramGLES30* m_Program = nullptr;
};

// Runs every queued job (the last request of a frame does this).
void RunPendingTransformFeedbackJobs();
size_t GetPendingTransformFeedbackJobCount();
size_t GetTransformFeedbackProgramCount();
// Deletes every cached program, its vertex program and the shared fragment program, and
// drops queued jobs; the device does this when it goes.
void ReleaseTransformFeedbackPrograms();
// After a context loss (the device's reload, with the new context current and the data
// buffer pool already emptied): forgets the cached programs and queued jobs without
// deleting anything, then every live info makes its buffers, textures, program and
// vertex array again and uploads its kept source data and bone rows.
void RecreateTransformFeedbackSkinning();

/*
 * Skins vertices on the GPU: a vertex program applies bone matrices and transform feedback
 * captures the results in the destination vertex buffer, with rasterization switched off. An info
 * interleaves vertices with their skin records in UpdateSourceData, turns poses into three rows
 * per bone in UpdateSourceBones, and queues a job in SkinToDestination; a request made before both
 * kinds of input exist is dropped. The rows reach the program as plain uniforms, a uniform block
 * or a texture, depending on the bone count and the device limits. Programs are cached
 * process-wide and shared between infos. The cache, the queue and the list of infos have no lock,
 * so calls belong on the thread that owns the GL context.
 */
#include "runtime/gfx/gles3/SkinningGLES30.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace
{
// Bits of the channel mask; a mask of 35 (1 + 2 + 32) asks for position, normal and tangent.
constexpr uint32_t kChannelPosition = 1u << 0;
constexpr uint32_t kChannelNormal = 1u << 1;
constexpr uint32_t kChannelTangent = 1u << 5;

// One queued skinning draw.
struct PendingJob
{
    GLuint feedbackObject;
    const TFProgramGLES30* program;
    TransformFeedbackSkinningInfo* info;
};
struct PendingOrder
{
    // Sorting by program first puts jobs of one program side by side. The info takes no part in
    // the comparison: a job with the same program and feedback object as a queued one counts as a
    // duplicate, so an info queued twice with an unchanged program is drawn once.
    bool operator()(const PendingJob& a, const PendingJob& b) const
    {
        return std::tie(a.program, a.feedbackObject) < std::tie(b.program, b.feedbackObject);
    }
};

// Process-wide: the programs of every combination met, the fragment program they all
// share and the queued jobs.
std::map<uint64_t, TFProgramGLES30> g_Programs;
GLuint g_FragmentShader = 0;
std::set<PendingJob, PendingOrder> g_Pending;
size_t g_PendingCount = 0;
// Every live info, for the rebuild after a context loss.
std::vector<TransformFeedbackSkinningInfo*> g_Infos;

// The compile log, at most 512 bytes.
std::string ShaderLog(GLuint shader)
{
    char log[512] = {};
    GLsizei length = 0;
    GL().GetShaderInfoLog(shader, sizeof log, &length, log);
    // The length is what the driver reported, so it is clamped to the array before the string is
    // built from it; it stays 0 if the driver writes nothing.
    return std::string(log, static_cast<size_t>(std::clamp<GLsizei>(length, 0, sizeof log)));
}

std::string ProgramLog(GLuint program)
{
    char log[512] = {};
    GLsizei length = 0;
    GL().GetProgramInfoLog(program, sizeof log, &length, log);
    return std::string(log, static_cast<size_t>(std::clamp<GLsizei>(length, 0, sizeof log)));
}

// ES needs a fragment stage to link a program, though its output is never seen here because
// rasterization is discarded. A failed compile returns 0 and is not remembered, so the next call
// tries again.
GLuint SharedFragmentShader()
{
    if (g_FragmentShader != 0)
        return g_FragmentShader;
    const GLuint shader = GL().CreateShader(GL_FRAGMENT_SHADER);
    const char* source =
        "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    GL().ShaderSource(shader, 1, &source, nullptr);
    GL().CompileShader(shader);
    GLint ok = 0;
    GL().GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        PrintConsole("ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s",
                     ShaderLog(shader).c_str());
        GL().DeleteShader(shader);
        return 0;
    }
    g_FragmentShader = shader;
    return shader;
}

// Forms other than 2 and 4 fall back to one bone, so 3 gives 1. The shader text branches by the
// same rule, and buffer layout and program inputs agree only while both do.
int NormalizedBonesPerVertex(uint32_t bones)
{
    return bones == 2 || bones == 4 ? static_cast<int>(bones) : 1;
}

// The cached program of the combination, generated on a miss; null when generation
// failed (nothing is cached then).
const TFProgramGLES30* GetOrBuildProgram(GfxDeviceGLES30& device, uint32_t mask, uint32_t bonesPerVertex, int kind,
                                         uint32_t boneCount)
{
    // The bone count is part of the key because it is compiled into the shader text as a constant.
    const uint64_t key = TransformFeedbackProgramKey(mask, bonesPerVertex, kind, boneCount);
    if (auto found = g_Programs.find(key); found != g_Programs.end())
        return &found->second;
    const GLuint fragment = SharedFragmentShader();
    if (fragment == 0)
        return nullptr;
    const GLuint vertex = GL().CreateShader(GL_VERTEX_SHADER);
    const std::string text = TransformFeedbackVertexShaderText(mask, bonesPerVertex, kind, boneCount);
    const char* source = text.c_str();
    GL().ShaderSource(vertex, 1, &source, nullptr);
    GL().CompileShader(vertex);
    GLint ok = 0;
    GL().GetShaderiv(vertex, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        PrintConsole("ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s",
                     ShaderLog(vertex).c_str());
        GL().DeleteShader(vertex);
        return nullptr;
    }
    const GLuint program = GL().CreateProgram();
    GL().AttachShader(program, vertex);
    GL().AttachShader(program, fragment);
    const char* varyings[3];
    GLsizei count = 0;
    if (mask & kChannelPosition)
        varyings[count++] = "out_pos";
    if (mask & kChannelNormal)
        varyings[count++] = "out_normal";
    if (mask & kChannelTangent)
        varyings[count++] = "out_tangent";
    // The captured outputs take effect only at link time, so they must be named before
    // LinkProgram. Their order is the layout in the destination: with all three channels a vertex
    // takes 12 + 12 + 16 = 40 bytes.
    glTransformFeedbackVaryings(program, count, varyings, GL_INTERLEAVED_ATTRIBS);
    GL().LinkProgram(program);
    GL().GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        PrintConsole("ERROR: Unable to link Transform Feedback shader! Error: \n%s", ProgramLog(program).c_str());
        GL().DeleteProgram(program);
        GL().DeleteShader(vertex);
        return nullptr;
    }
    TFProgramGLES30 record;
    record.program = program;
    record.vertexShader = vertex;
    switch (kind)
    {
    case TFMethodGLES30::kUniformBlock:
    {
        // The block is tied to binding point 0, the point where UniformBufferTFMethod::Bind puts
        // its buffer.
        const GLuint block = glGetUniformBlockIndex(program, "MtxBlock");
        glUniformBlockBinding(program, block, 0);
        record.boneLocation = static_cast<GLint>(block);
        break;
    }
    case TFMethodGLES30::kTexture:
        record.boneLocation = GL().GetUniformLocation(program, "bones");
        // Uniform1i writes to the program in use, so this one is made current first. The sampler
        // then reads unit 0, the unit TextureTFMethod binds to.
        device.UseProgram(program);
        GL().Uniform1i(record.boneLocation, 0);
        break;
    default: record.boneLocation = GL().GetUniformLocation(program, "bones"); break;
    }
    static const char* const kAttributeNames[TFProgramGLES30::kAttributeCount] = {
        "in_vertex", "in_normal", "in_tangent", "in_boneIndices", "in_boneWeights"};
    // An input the shader text does not declare, such as in_normal without the normal channel,
    // gets location -1, which the vertex array setup skips.
    for (int i = 0; i < TFProgramGLES30::kAttributeCount; ++i)
        record.attributes[i] = GL().GetAttribLocation(program, kAttributeNames[i]);
    // Reads and discards a pending GL error flag, so a later check does not report it.
    glGetError();
    // Map nodes do not move when other entries are added, so infos and queued jobs may keep this
    // pointer until the cache is cleared.
    return &g_Programs.emplace(key, record).first->second;
}

// A negative location marks an input the program does not have; it is left disabled.
void EnableFloats(GLint location, GLint size, GLsizei stride, uintptr_t offset)
{
    if (location < 0)
        return;
    GL().EnableVertexAttribArray(static_cast<GLuint>(location));
    GL().VertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(offset));
}
} // namespace

// ---------------------------------------------------------------------------
// Methods

float* UniformTFMethod::GetBuffer(int floats)
{
    // The returned pointer holds until the next resize. Floats already stored survive a resize
    // that keeps or raises the size, and added ones are zero.
    m_Values.resize(static_cast<size_t>(std::max(floats, 0)));
    return m_Values.data();
}

void UniformTFMethod::Bind(GLint location)
{
    // The size is given in vec4s: 8 bones are 96 floats, hence 24 vectors. The call writes to the
    // current program, so that program must be in use already; the values are sent at draw time
    // because infos can share a program and would overwrite each other's bones.
    GL().Uniform4fv(location, static_cast<GLsizei>(m_Values.size() / 4), m_Values.data());
}

bool UniformTFMethod::CanHandle(int bones) const
{
    // A bone takes three vec4s, and ten vectors are held back. With 1024 components: 1024 / 4 - 10
    // = 246, 246 / 3 = 82, so 80 bones fit and 88 do not.
    return bones < (GetGraphicsCapsGLES30().maxVertexUniformComponents / 4 - 10) / 3;
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer)
        DataBufferPoolGLES30::GetPool().ReleaseBuffer(m_Buffer);
}

float* UniformBufferTFMethod::GetBuffer(int floats)
{
    m_Rows.resize(static_cast<size_t>(std::max(floats, 0)));
    return m_Rows.data();
}

// Moves the rows into a pool buffer that is held until Unbind. A buffer still held from an upload
// that was never drawn goes back to the pool first.
void UniformBufferTFMethod::Upload()
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
    if (m_Buffer)
        pool.ReleaseBuffer(m_Buffer);
    const uint32_t bytes = static_cast<uint32_t>(m_Rows.size() * sizeof(float));
    m_Buffer = pool.AcquireBuffer(bytes, kDataBufferDynamicUniform);
    void* mapped = nullptr;
    if (GetGraphicsCapsGLES30().useBufferMapping)
    {
        // Only a range inside existing storage can be mapped, so the storage is ensured before
        // Map.
        m_Buffer->EnsureStorage(bytes);
        mapped = m_Buffer->Map(0, bytes, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT);
    }
    if (mapped)
    {
        std::memcpy(mapped, m_Rows.data(), bytes);
        m_Buffer->Unmap();
    }
    else
    {
        // Taken when mapping is turned off and also when Map returned null, so a failed mapping
        // still delivers the rows.
        m_Buffer->Update(0, bytes, m_Rows.data());
    }
    m_Buffer->MarkWritten();
}

void UniformBufferTFMethod::Bind(GLint)
{
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer ? m_Buffer->GetName() : 0);
}

// Ends the hold on the buffer after the draw; the next Upload acquires another one from the pool.
void UniformBufferTFMethod::Unbind()
{
    if (!m_Buffer)
        return;
    m_Buffer->MarkUsed();
    DataBufferPoolGLES30::GetPool().ReleaseBuffer(m_Buffer);
    m_Buffer = nullptr;
}

void UniformBufferTFMethod::Recreate()
{
    // A buffer held between upload and draw names an object of the lost context: it
    // is dropped, not handed back to the pool.
    if (m_Buffer)
    {
        m_Buffer->ForgetName();
        delete m_Buffer;
    }
    m_Buffer = nullptr;
}

bool UniformBufferTFMethod::CanHandle(int bones) const
{
    // One bone is 48 bytes, three rows of four floats. A block limit of 16384 gives 341, so 336
    // bones fit and 344 do not.
    return GetGraphicsCapsGLES30().useUniformBuffers && GetGraphicsCapsGLES30().maxUniformBlockSize / 48 >= bones;
}

TextureTFMethod::TextureTFMethod(GfxDeviceGLES30& device) : m_Device(device)
{
    // Three textures are used in turn, so an upload does not write to the one the latest draw
    // read.
    GL().GenTextures(3, m_Textures);
}

TextureTFMethod::~TextureTFMethod()
{
    GL().DeleteTextures(3, m_Textures);
}

float* TextureTFMethod::GetBuffer(int floats)
{
    // Twelve floats make one bone, and each bone becomes one texture row of three RGBA texels.
    m_BoneCount = std::max(floats, 0) / 12;
    m_Rows.resize(static_cast<size_t>(std::max(floats, 0)));
    return m_Rows.data();
}

void TextureTFMethod::Upload()
{
    m_Device.SetActiveTextureUnit(0);
    GL().BindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
    const float* rows = m_Rows.data();
    // The program addresses rows by 1 / bone count: the texture is exactly that high.
    if (m_Heights[m_Current] != m_BoneCount)
    {
        // The default minification filter expects mipmaps; with the single level uploaded here the
        // texture would be incomplete and the bone fetches would not return the rows. Nearest
        // filtering also keeps neighbouring bones from blending.
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_BoneCount, 0, GL_RGBA, GL_FLOAT, rows);
        m_Heights[m_Current] = m_BoneCount;
    }
    else
    {
        GL().TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_BoneCount, GL_RGBA, GL_FLOAT, rows);
    }
    // Unit 0's record no longer names what GL has bound there.
    m_Device.GetMutableState().textures[0].texture = -1;
}

void TextureTFMethod::Bind(GLint)
{
    m_Device.SetActiveTextureUnit(0);
    GL().BindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
}

void TextureTFMethod::Unbind()
{
    GL().BindTexture(GL_TEXTURE_2D, 0);
    m_Device.GetMutableState().textures[0].texture = -1;
    // The move to the next texture happens after the draw, so Upload and Bind of one skinning use
    // the same texture.
    m_Current = (m_Current + 1) % 3;
}

void TextureTFMethod::Recreate()
{
    GL().GenTextures(3, m_Textures);
    // The new names have no storage yet. A height of 0 matches no bone count, which makes the next
    // Upload of each texture allocate with TexImage2D.
    std::fill(std::begin(m_Heights), std::end(m_Heights), 0);
    m_Current = 0;
}

bool TextureTFMethod::CanHandle(int bones) const
{
    return bones <= GetGraphicsCaps().maxTextureSize;
}

// ---------------------------------------------------------------------------
// Programs

uint64_t TransformFeedbackProgramKey(uint32_t channelMask, uint32_t bonesPerVertex, int methodKind,
                                     uint32_t boneCount)
{
    // Packs the fields side by side: the mask below bit 16, bones per vertex from bit 16, the
    // method from bit 19 and the bone count from bit 25. Mask 3 with 4 bones per vertex, method 1
    // and 8 bones gives 3 + 262144 + 524288 + 268435456 = 269221891. A field that outgrew its bits
    // would run into the next one and could make two combinations share a program.
    return static_cast<uint64_t>(channelMask) + static_cast<uint64_t>(bonesPerVertex) * (uint64_t{1} << 16) +
           static_cast<uint64_t>(static_cast<uint32_t>(methodKind)) * (uint64_t{1} << 19) +
           static_cast<uint64_t>(boneCount) * (uint64_t{1} << 25);
}

// Builds the vertex program for one combination. Names and types must match what GetOrBuildProgram
// looks up and captures and what BuildVertexArray feeds: float weights, integer indices.
std::string TransformFeedbackVertexShaderText(uint32_t mask, uint32_t bonesPerVertex, int kind, uint32_t boneCount)
{
    const bool normal = (mask & kChannelNormal) != 0;
    const bool tangent = (mask & kChannelTangent) != 0;
    std::string s = "#version 300 es\n\nconst int max_bone_count = ";
    s += std::to_string(boneCount);
    // The half texel moves a fetch to the centre of its row: with 8 bones, bone 2 reads at 2 / 8 +
    // 1 / 16 = 0.3125, the middle of the span from 0.25 to 0.375.
    s += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float half_texel = 0.5 "
         "* max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normal)
        s += "in vec3 in_normal;\n";
    if (tangent)
        s += "in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        s += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        s += "in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normal)
        s += "out vec3 out_normal;\n";
    if (tangent)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    if (kind == TFMethodGLES30::kUniformBlock)
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (kind == TFMethodGLES30::kTexture)
        // Samplers default to lowp, also in vertex programs: drivers that honour it
        // return the bone rows with a few bits of precision.
        s += "uniform highp sampler2D bones;\n";
    else
        s += "uniform vec4 bones[max_bone_count*3];\n";
    // The mat4 constructor takes columns, but the stored vectors are matrix rows, so the result is
    // the transposed bone matrix. The texture form reads the three texels of a row near their
    // centres at 1/6, 1/2 and 5/6.
    s += "#define GET_MATRIX(idx) ";
    if (kind == TFMethodGLES30::kUniformBlock)
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (kind == TFMethodGLES30::kTexture)
        s += "mat4("
             "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The matrices are blended before the vertex is transformed. Weights 0.75 and 0.25 on
        // bones that shift x by 4 and 8 give a shift of 3 + 2 = 5. The first influence is always
        // applied; the others are skipped at weight 0, which saves their fetches.
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        s += "\tif(in_boneWeights[1] > 0.0)\n";
        s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            s += "\tif(in_boneWeights[2] > 0.0)\n";
            s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            s += "\tif(in_boneWeights[3] > 0.0)\n";
            s += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
    {
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    }
    // The vector stands on the left because the matrix is transposed; swapping the operands would
    // lose the translation.
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // With w at 0 the translation has no effect and w stays 0, so normalizing the vec4 equals
    // normalizing xyz. The tangent below works the same way and passes its own w through
    // unchanged.
    if (normal)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    s += "}\n";
    return s;
}

size_t GetTransformFeedbackProgramCount()
{
    return g_Programs.size();
}

size_t GetPendingTransformFeedbackJobCount()
{
    return g_PendingCount;
}

void ReleaseTransformFeedbackPrograms()
{
    // Queued jobs point into the program cache, so the queue is emptied before the cache.
    g_Pending.clear();
    g_PendingCount = 0;
    for (auto& [key, record] : g_Programs)
    {
        GL().DeleteProgram(record.program);
        GL().DeleteShader(record.vertexShader);
    }
    g_Programs.clear();
    if (g_FragmentShader != 0)
        GL().DeleteShader(g_FragmentShader);
    g_FragmentShader = 0;
}

void RecreateTransformFeedbackSkinning()
{
    // The lost context took the programs and shaders along.
    g_Pending.clear();
    g_PendingCount = 0;
    g_Programs.clear();
    g_FragmentShader = 0;
    // The cache has to be empty by now: each info asks it for a program again and would otherwise
    // get one of the lost context.
    for (TransformFeedbackSkinningInfo* info : g_Infos)
        info->Recreate();
}

// ---------------------------------------------------------------------------
// The info

TransformFeedbackSkinningInfo::TransformFeedbackSkinningInfo(GfxDeviceGLES30& device) : m_Device(device)
{
    g_Infos.push_back(this);
}

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    g_Infos.erase(std::remove(g_Infos.begin(), g_Infos.end(), this), g_Infos.end());
    // A queued job must not outlive its info.
    for (auto it = g_Pending.begin(); it != g_Pending.end();)
    {
        if (it->info == this)
        {
            it = g_Pending.erase(it);
            --g_PendingCount;
        }
        else
            ++it;
    }
    if (m_SourceBuffer != 0)
        GL().DeleteBuffers(1, &m_SourceBuffer);
    if (m_VertexArray != 0)
        glDeleteVertexArrays(1, &m_VertexArray);
    if (m_FeedbackObject != 0)
        glDeleteTransformFeedbacks(1, &m_FeedbackObject);
    delete m_Method;
}

int TransformFeedbackSkinningInfo::BonesPerVertexForm() const
{
    return NormalizedBonesPerVertex(m_BonesPerVertex);
}

uint32_t TransformFeedbackSkinningInfo::GetInterleavedStrideWords() const
{
    const int bones = BonesPerVertexForm();
    // The skin record adds 8 words for four bones (weights and indices), 4 for two and 1 for a
    // lone index. A 24-byte vertex with four bones takes 6 + 8 = 14 words, or 56 bytes. The vertex
    // stride has to be a multiple of 4, since the division drops a remainder.
    return m_Stride / 4 + (bones == 4 ? 8 : bones == 2 ? 4 : 1);
}

void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const BoneInfluence* skin, bool dirty)
{
    const uint64_t strideBytes = uint64_t{GetInterleavedStrideWords()} * 4;
    const uint64_t bytes = strideBytes * m_VertexCount;
    // Empty or missing input, or a size past the signed 32-bit range, leaves the earlier data as
    // it is.
    if (bytes == 0 || bytes > 0x7fffffffu || !vertices || !skin)
        return;
    const GLenum target = GL_UNIFORM_BUFFER;
    bool fresh = false;
    if (m_SourceBuffer == 0)
    {
        GL().GenBuffers(1, &m_SourceBuffer);
        fresh = true;
    }
    if (fresh || m_SourceCapacity < bytes)
    {
        GL().BindBuffer(target, m_SourceBuffer);
        // Storage grows under the same buffer name, so a vertex array that refers to this buffer
        // stays usable. New storage has no contents, which is why it forces an upload even if the
        // caller did not mark the data dirty.
        GL().BufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
        GL().BindBuffer(target, 0);
        m_SourceCapacity = static_cast<uint32_t>(bytes);
        fresh = true;
    }
    if (!fresh && !dirty)
        return;
    const int bones = BonesPerVertexForm();
    // The skin array is read as tightly packed records of this size, so it must be laid out for
    // the bones-per-vertex form in use.
    const size_t skinBytes = bones == 4 ? 32 : bones == 2 ? 16 : 4;
    std::vector<uint8_t> interleaved(static_cast<size_t>(bytes));
    const uint8_t* vertex = static_cast<const uint8_t*>(vertices);
    const uint8_t* record = reinterpret_cast<const uint8_t*>(skin);
    uint8_t* out = interleaved.data();
    for (uint32_t i = 0; i < m_VertexCount; ++i)
    {
        std::memcpy(out, vertex, m_Stride);
        std::memcpy(out + m_Stride, record, skinBytes);
        vertex += m_Stride;
        record += skinBytes;
        out += strideBytes;
    }
    // The copy is kept in memory after the upload because Recreate refills a new buffer from it
    // after a context loss.
    m_Source = std::move(interleaved);
    UploadSource();
}

void TransformFeedbackSkinningInfo::UploadSource()
{
    const GLenum target = GL_UNIFORM_BUFFER;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(m_Source.size());
    GL().BindBuffer(target, m_SourceBuffer);
    if (GetGraphicsCapsGLES30().avoidBufferSubData)
        GL().BufferData(target, bytes, m_Source.data(), GL_STATIC_DRAW);
    else
        GL().BufferSubData(target, 0, bytes, m_Source.data());
    GL().BindBuffer(target, 0);
}

void TransformFeedbackSkinningInfo::Recreate()
{
    // Every name belongs to the lost context: forgotten, never deleted.
    m_SourceBuffer = 0;
    m_SourceCapacity = 0;
    m_VertexArray = 0;
    m_FeedbackObject = 0;
    m_Program = nullptr;
    if (!m_Source.empty())
    {
        GL().GenBuffers(1, &m_SourceBuffer);
        GL().BindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
        GL().BufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_Source.size()), m_Source.data(), GL_STATIC_DRAW);
        GL().BindBuffer(GL_UNIFORM_BUFFER, 0);
        m_SourceCapacity = static_cast<uint32_t>(m_Source.size());
    }
    if (!m_Method)
        return;
    m_Method->Recreate();
    if (m_BoneCount == 0)
        return;
    // The rows of the last poses are still held: the next skinning needs no new poses.
    m_Method->Upload();
    m_Program = GetOrBuildProgram(m_Device, m_ChannelMask, m_BonesPerVertex, m_Method->GetKind(), m_BoneCount);
    BuildVertexArray();
}

void TransformFeedbackSkinningInfo::UpdateSourceBones(int boneCount, const float poses[][16])
{
    if (boneCount < 1 || !poses)
        return;
    // Rounds up to a multiple of eight: 5 and 8 give 8, 9 gives 16. Skeletons of similar size can
    // thus share a program.
    const uint32_t raised = (static_cast<uint32_t>(boneCount) + 7u) & ~7u;
    if (raised != m_BoneCount && m_Method)
    {
        // The method survives a new bone count if it can still carry it. The program never does,
        // as the count is compiled in, and the vertex array goes with it because it was built from
        // that program's attribute locations.
        if (!m_Method->CanHandle(static_cast<int>(raised)))
        {
            delete m_Method;
            m_Method = nullptr;
        }
        if (m_VertexArray != 0)
            glDeleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
        m_Program = nullptr;
    }
    m_BoneCount = raised;
    if (!m_Method)
    {
        const GraphicsCapsGLES30& caps = GetGraphicsCapsGLES30();
        const int b = static_cast<int>(raised);
        // Tries plain uniforms first, then a uniform block, then the texture. The limits repeat
        // those of the CanHandle methods and have to stay equal to them, or a method chosen here
        // could be rejected at the next change of bone count.
        if (b < (caps.maxVertexUniformComponents / 4 - 10) / 3)
            m_Method = new UniformTFMethod();
        else if (caps.useUniformBuffers && caps.maxUniformBlockSize / 48 >= b)
            m_Method = new UniformBufferTFMethod();
        else
            m_Method = new TextureTFMethod(m_Device);
        // The program depends on the method: a new one needs its own program.
        if (m_VertexArray != 0)
            glDeleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
        m_Program = nullptr;
    }
    float* rows = m_Method->GetBuffer(static_cast<int>(raised) * 12);
    const int written = std::min(static_cast<int>(raised), boneCount);
    for (int bone = 0; bone < written; ++bone)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                rows[bone * 12 + r * 4 + c] = poses[bone][c * 4 + r];
    m_Method->Upload();
    // Besides a first call or a changed combination, this also catches an earlier build that
    // failed, so it is tried again with each update of the bones.
    if (m_VertexArray == 0)
    {
        m_Program = GetOrBuildProgram(m_Device, m_ChannelMask, m_BonesPerVertex, m_Method->GetKind(), m_BoneCount);
        BuildVertexArray();
    }
}

// Does nothing while the program or the source buffer is missing or when the array already exists,
// so callers may call it freely. Whoever changes the program must reset the array first.
void TransformFeedbackSkinningInfo::BuildVertexArray()
{
    if (!m_Program || m_SourceBuffer == 0 || m_VertexArray != 0)
        return;
    glGenVertexArrays(1, &m_VertexArray);
    glBindVertexArray(m_VertexArray);
    GL().BindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    const GLsizei stride = static_cast<GLsizei>(GetInterleavedStrideWords() * 4);
    const GLint* at = m_Program->attributes;
    EnableFloats(at[TFProgramGLES30::kVertex], 3, stride, 0);
    // The channels follow each other without gaps in the order position, normal, tangent, so each
    // offset depends on which channels come before it.
    uintptr_t offset = 12;
    if (m_ChannelMask & kChannelNormal)
    {
        EnableFloats(at[TFProgramGLES30::kNormal], 3, stride, offset);
        offset += 12;
    }
    if (m_ChannelMask & kChannelTangent)
    {
        EnableFloats(at[TFProgramGLES30::kTangent], 4, stride, offset);
        offset += 16;
    }
    // The skin record follows the vertex's own bytes.
    offset = m_Stride;
    const int bones = BonesPerVertexForm();
    if (bones > 1)
    {
        // Weights come before indices in the record: for a 24-byte vertex with four bones, weights
        // start at 24 and indices at 40. With a single bone there are no weights and the index
        // sits right at the vertex stride.
        EnableFloats(at[TFProgramGLES30::kBoneWeights], bones, stride, offset);
        offset += static_cast<uintptr_t>(bones) * 4;
    }
    if (const GLint indices = at[TFProgramGLES30::kBoneIndices]; indices >= 0)
    {
        GL().EnableVertexAttribArray(static_cast<GLuint>(indices));
        glVertexAttribIPointer(static_cast<GLuint>(indices), bones, GL_INT, stride,
                               reinterpret_cast<const void*>(offset));
    }
    glBindVertexArray(0);
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
}

// Only queues the work; the draws happen when a caller passes lastThisFrame, which runs the jobs
// of every info, even if this request was dropped.
void TransformFeedbackSkinningInfo::SkinToDestination(bool lastThisFrame)
{
    if (m_FeedbackObject == 0)
        glGenTransformFeedbacks(1, &m_FeedbackObject);
    BuildVertexArray();
    // Without a program (its generation failed), source data or bones the info has
    // nothing to draw with: its request is dropped.
    if (m_Program && m_VertexArray != 0 && m_Method && m_VertexCount > 0 && m_DestVBO)
        if (g_Pending.insert(PendingJob{m_FeedbackObject, m_Program, this}).second)
            ++g_PendingCount;
    if (lastThisFrame)
        RunPendingTransformFeedbackJobs();
}

void RunPendingTransformFeedbackJobs()
{
    if (g_Pending.empty())
    {
        g_PendingCount = 0;
        return;
    }
    const bool flush = GetGraphicsCapsGLES30().emulatorWorkarounds;
    // Only the captured outputs are wanted, so the points are discarded before rasterization and
    // touch no framebuffer.
    GL().Enable(GL_RASTERIZER_DISCARD);
    for (const PendingJob& job : g_Pending)
    {
        TransformFeedbackSkinningInfo& info = *job.info;
        // A destination of another type, or one without a feedback buffer, is passed over without
        // a draw.
        GLES3VBO* destination = dynamic_cast<GLES3VBO*>(info.m_DestVBO);
        const GLuint buffer = destination ? destination->GetFeedbackBufferGLES30() : 0;
        if (buffer == 0)
            continue;
        if (flush)
            glFlush();
        // The feedback object is bound first because it stores the buffer binding made on the next
        // line.
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, job.feedbackObject);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
        // The program has to be current before the method binds, since plain uniforms go to the
        // current program, and it may not be switched while feedback is active.
        info.m_Device.UseProgram(job.program->program);
        info.m_Method->Bind(job.program->boneLocation);
        glBindVertexArray(info.m_VertexArray);
        // Points map one input vertex to one captured vertex, so the output keeps the order and
        // count of the source.
        glBeginTransformFeedback(GL_POINTS);
        GL().DrawArrays(GL_POINTS, 0, static_cast<GLsizei>(info.m_VertexCount));
        glEndTransformFeedback();
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
        info.m_Method->Unbind();
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }
    g_Pending.clear();
    g_PendingCount = 0;
    GL().Disable(GL_RASTERIZER_DISCARD);
    // Leaves the shared binding points empty, so later drawing does not pick up bone data or a
    // skinning vertex array.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    glBindVertexArray(0);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

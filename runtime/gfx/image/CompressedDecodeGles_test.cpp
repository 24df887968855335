// The software decoders against the driver: random blocks of every mode are uploaded as
// compressed textures, drawn texel for texel into a framebuffer and read back; the
// software result must be the same (DXT colours within 1: the rounding of the
// interpolated colours is left to the implementation).
#include "runtime/gfx/image/CompressedBlocks.h"

#include "tests/support/HeadlessGLES.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// A multiple of 4, so no block is cut at an edge. The driver's texture, the framebuffer and the
// software output share this size, so the two results can be compared byte by byte.
constexpr int kSize = 128; // 32 x 32 = 1024 blocks

// A compile failure is recorded without stopping, because a fatal assertion cannot be used in a
// function that returns a value; the link check in SetUp then ends the test.
GLuint Compile(GLenum stage, const char* source)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok);
    return shader;
}

// Each test gets a new fixture, so no GL state passes between tests. The context is a member and
// is destroyed after TearDown has run, so the GL objects are deleted while it still exists.
class DriverDecode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.Start()) << "no GLES 3 context through EGL (surfaceless Mesa)";
        // One triangle covers the whole viewport without vertex buffers: ids 0, 1 and 2 give (-1,
        // -1), (3, -1) and (-1, 3).
        const char* vertex = "#version 300 es\n"
                             "void main() {\n"
                             "  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                             "  gl_Position = vec4(p, 0.0, 1.0);\n"
                             "}\n";
        // gl_FragCoord lies at pixel centres, so 5.5 truncates to texel 5, and texelFetch returns
        // that texel without filtering or wrapping.
        const char* fragment = "#version 300 es\n"
                               "precision highp float;\n"
                               "uniform highp sampler2D tex;\n"
                               "out vec4 color;\n"
                               "void main() { color = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }\n";
        m_Program = glCreateProgram();
        GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
        glAttachShader(m_Program, vs);
        glAttachShader(m_Program, fs);
        glLinkProgram(m_Program);
        // The shaders are still attached, so they are only marked here and go away with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);

        glGenTextures(1, &m_Target);
        glBindTexture(GL_TEXTURE_2D, m_Target);
        // Eight bits a channel, linear and with alpha, so decoded 8-bit values pass through the
        // draw unchanged.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glGenVertexArrays(1, &m_VertexArray);
    }
    void TearDown() override
    {
        // Deleting the name 0 does nothing, so members that a SetUp stopped after the context
        // started never filled do no harm here.
        glDeleteVertexArrays(1, &m_VertexArray);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteTextures(1, &m_Target);
        glDeleteProgram(m_Program);
    }

    bool HasExtension(const char* name) const
    {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
            if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i)), name) == 0)
                return true;
        return false;
    }

    // The driver's decoding of the blocks, read back as RGBA32 rows (row 0 first).
    std::vector<uint8_t> DriverPixels(GLenum internalFormat, const std::vector<uint8_t>& blocks)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The byte count must be exactly what the format needs for this size, 8192 for 8-byte
        // blocks and 16384 for 16-byte ones; otherwise the call raises an error and the texture
        // gets no image.
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, kSize, kSize, 0, static_cast<GLsizei>(blocks.size()),
                               blocks.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Only level 0 is uploaded. The default minifying filter expects mip maps and would leave
        // the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, kSize, kSize);
        // Blending would mix the decoded alpha into the colours.
        glDisable(GL_BLEND);
        glUseProgram(m_Program);
        glUniform1i(glGetUniformLocation(m_Program, "tex"), 0);
        glBindVertexArray(m_VertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Row 0 of the framebuffer was drawn from texel row 0, so the rows need no flip to match
        // the software output.
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteTextures(1, &texture);
        return pixels;
    }

    // `alphaTolerance` for the alpha channel, `tolerance` for the others.
    void Compare(int format, GLenum internalFormat, const std::vector<uint8_t>& blocks, int tolerance,
                 int alphaTolerance)
    {
        // The fill makes texels the decoder fails to write stand out; zeros could pass for
        // transparent black.
        std::vector<uint8_t> ours(size_t(kSize) * kSize * 4, 0x5A);
        // A failure here leaves only Compare; the caller's loop goes on to its next format.
        ASSERT_TRUE(DecompressTextureData(format, kSize, kSize, blocks.data(), blocks.size(), kSize, kSize,
                                          ours.data()));
        const std::vector<uint8_t> driver = DriverPixels(internalFormat, blocks);
        int mismatches = 0;
        // Stops after 8 mismatches, so one broken mode does not flood the log.
        for (size_t i = 0; i < ours.size() && mismatches < 8; ++i)
            if (std::abs(int(ours[i]) - int(driver[i])) > (i % 4 == 3 ? alphaTolerance : tolerance))
            {
                ++mismatches;
                // Byte 523, for example, is channel 3 of texel 130, which is (2, 1).
                const size_t texel = i / 4;
                ADD_FAILURE() << "format " << format << " texel (" << texel % kSize << ", " << texel / kSize
                              << ") channel " << i % 4 << ": ours " << int(ours[i]) << ", driver " << int(driver[i]);
            }
    }

    vanta::test::HeadlessGLES m_Context{3};
    GLuint m_Program = 0, m_Target = 0, m_Framebuffer = 0, m_VertexArray = 0;
};

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    // A fixed seed gives the same blocks on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

// The ETC2 colour mode of a block: 0 individual, 1 differential, 2 T, 3 H, 4 planar.
int ETC2Mode(const uint8_t* block, bool punchThrough)
{
    // With punch-through this bit marks opaque blocks instead, so individual mode does not exist
    // there.
    if (!punchThrough && !(block[3] & 2))
        return 0;
    // The delta is a 3-bit two's complement number: 6 means -2, so base 1 gives -1 and overflows
    // the 5-bit range.
    auto overflow = [](int base, int delta) {
        const int d = delta >= 4 ? delta - 8 : delta;
        return base + d < 0 || base + d > 31;
    };
    // The order matters: a block whose red and green both overflow is a T block, and blue counts
    // only when the other two fit.
    if (overflow(block[0] >> 3, block[0] & 7))
        return 2;
    if (overflow(block[1] >> 3, block[1] & 7))
        return 3;
    if (overflow(block[2] >> 3, block[2] & 7))
        return 4;
    return 1;
}

TEST_F(DriverDecode, ETC2BlocksOfEveryModeDecodeExactlyAsTheDriver)
{
    const size_t blockCount = (kSize / 4) * (kSize / 4);
    struct
    {
        int format;
        GLenum internalFormat;
        size_t blockBytes;
        bool punchThrough;
    } cases[] = {
        {45, GL_COMPRESSED_RGB8_ETC2, 8, false},
        {46, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, true},
        {47, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t> blocks = RandomBytes(blockCount * c.blockBytes, 1234 + c.format);
        int modes[5] = {};
        // The colour block is the last 8 bytes: offset 0 in 8-byte blocks, 8 in format 47, where
        // the alpha block comes first.
        for (size_t b = 0; b < blockCount; ++b)
            ++modes[ETC2Mode(&blocks[b * c.blockBytes + (c.blockBytes - 8)], c.punchThrough)];
        // Guards the test itself: without a block of some mode, the comparison would pass without
        // covering it. Punch-through starts at 1 because ETC2Mode never returns 0 for it.
        for (int m = c.punchThrough ? 1 : 0; m < 5; ++m)
            EXPECT_GT(modes[m], 0) << "mode " << m;
        // ETC2 and EAC decoding is defined in exact integer arithmetic, so no difference is
        // allowed.
        Compare(c.format, c.internalFormat, blocks, 0, 0);
    }
}

TEST_F(DriverDecode, DXTBlocksDecodeAsTheDriverWithinOne)
{
    // S3TC is an optional extension in OpenGL ES, so its absence is no failure.
    if (!HasExtension("GL_EXT_texture_compression_s3tc"))
        GTEST_SKIP() << "the driver offers no S3TC formats";
    const size_t blockCount = (kSize / 4) * (kSize / 4);
    struct
    {
        int format;
        GLenum internalFormat;
        size_t blockBytes;
        // Zero where alpha is not interpolated: DXT1 has only 0 or 255, and DXT3 stores 4 bits
        // that widen exactly (value x 17).
        int alphaTolerance;
    } cases[] = {
        {10, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8, 0},
        {11, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16, 0},
        // The interpolated alphas are exact here, rounded to nearest; the driver's are
        // up to 1.6 off the exact value, so the two may differ by 2.
        {12, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t> blocks = RandomBytes(blockCount * c.blockBytes, 99 + c.format);
        Compare(c.format, c.internalFormat, blocks, 1, c.alphaTolerance);
    }
}
} // namespace

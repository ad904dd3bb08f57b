// The shader program: reading source files from the working directory, compiling, linking, the
// uniform setters, and what each failure leaves behind.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Loading
// [SECTION] Uniform setters
// [SECTION] Source files
// [SECTION] Failed builds and reloads
#include "shader.h"

#include "fifoWithWriter.h"
#include "gl/glTestSupport.h"

#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

using nshaders::Shader;
using testsupport::CapturedStreams;
using testsupport::TempWorkingDirectory;

//-----------------------------------------------------------------------------
// [SECTION] Fixture
//-----------------------------------------------------------------------------

namespace
{
// Every uniform here feeds an output (weights through vColor, model through gl_Position), so none
// can be dropped as inactive and each keeps a location that the setter tests can read back; the
// three attribute locations match the layout the loaded meshes use.
const std::string kVertexSource = "#version 300 es\n"
                                  "layout(location = 0) in vec3 aPosition;\n"
                                  "layout(location = 1) in vec3 aNormal;\n"
                                  "layout(location = 2) in vec2 aTexCoord;\n"
                                  "uniform mat4 model;\n"
                                  "uniform vec3 tint;\n"
                                  "uniform float weights[3];\n"
                                  "out vec3 vColor;\n"
                                  "out vec2 vTexCoord;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    vColor = aNormal * tint * (weights[0] + weights[1] + weights[2]);\n"
                                  "    vTexCoord = aTexCoord;\n"
                                  "    gl_Position = model * vec4(aPosition, 1.0);\n"
                                  "}\n";

// Both uniforms are read on the one path through the ternary, and vColor and vTexCoord match the
// vertex stage's outputs in type, which the mismatched-link case below breaks on purpose.
const std::string kFragmentSource =
    "#version 300 es\n"
    "precision mediump float;\n"
    "uniform bool useTexture;\n"
    "uniform sampler2D diffuse;\n"
    "in vec3 vColor;\n"
    "in vec2 vTexCoord;\n"
    "out vec4 fragColor;\n"
    "void main()\n"
    "{\n"
    "    fragColor = useTexture ? texture(diffuse, vTexCoord) : vec4(vColor, 1.0);\n"
    "}\n";
} // namespace

// `source` followed by a comment that pads the file to exactly `size` bytes.
static std::string prv_paddedTo(const std::string& source, std::size_t size)
{
    // Pads with a trailing comment so the shader still compiles at any size. Example: a 100-byte
    // source and size 110 give 102 bytes, then 110 - 102 - 1 = 7 'x' characters, then the newline,
    // for 110 bytes. The count is unsigned, so size must be at least source.size() + 3.
    std::string text = source + "//";
    text.append(size - text.size() - 1, 'x');
    text += '\n';
    return text;
}

namespace
{

// Each test gets a current GL context and its own working directory holding vs.shader and
// fs.shader.
class ShaderTest : public testsupport::GLTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the source files are written, so the GL context is ready
        // before any test body loads a shader.
        GLTest::SetUp();
        // Shader::load resolves these relative names against the working directory that workDir
        // provides for the test.
        TempWorkingDirectory::write("vs.shader", kVertexSource);
        TempWorkingDirectory::write("fs.shader", kFragmentSource);
    }

    // No shader or program object may outlive a failed load: every name from the first one handed out
    // after `probe` onwards must be free again.
    static void expectNoObjectsFrom(GLuint probe)
    {
        // Shader and program objects share one name space in GL, so each name is checked as both
        // kinds; eight names cover the two stages and the program of a load with room to spare.
        for (GLuint name = probe; name < probe + 8; ++name)
        {
            EXPECT_FALSE(glIsShader(name)) << "shader " << name << " left behind";
            EXPECT_FALSE(glIsProgram(name)) << "program " << name << " left behind";
        }
    }
    static GLuint nextObjectName()
    {
        // A throwaway object created and deleted at once; its name marks where the objects of the
        // load that follows are expected to start.
        const GLuint probe = glCreateShader(GL_VERTEX_SHADER);
        glDeleteShader(probe);
        return probe;
    }

    // A member, so it is built with the fixture before SetUp writes into it and goes only after
    // the test ends.
    TempWorkingDirectory workDir;
};

//-----------------------------------------------------------------------------
// [SECTION] Loading
//-----------------------------------------------------------------------------

TEST_F(ShaderTest, LoadsAProgramAndKeepsNoShaderObjectsOfItsOwn)
{
    Shader shader;
    CapturedStreams streams;
    ASSERT_TRUE(shader.load("vs.shader", "fs.shader"));

    // The reported lengths equal the byte counts of the constants, so each file is read whole and
    // unchanged.
    EXPECT_EQ(streams.stdoutText(), "Loading vertex shader: vs.shader\n"
                                    "Vertex shader content length: " +
                                        std::to_string(kVertexSource.size()) +
                                        "\n"
                                        "Loading fragment shader: fs.shader\n"
                                        "Fragment shader content length: " +
                                        std::to_string(kFragmentSource.size()) + "\n");
    EXPECT_EQ(streams.stderrText(), "");
    const GLuint program = shader.getProgramId();
    ASSERT_TRUE(glIsProgram(program));
    // Reused below for the delete status of each attached stage.
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    EXPECT_EQ(status, GL_TRUE);

    // The stage objects are only flagged for deletion: they go when the program goes.
    GLuint attached[2] = {};
    GLsizei count = 0;
    // At most two names are asked for; a count of 2 shows both stages are attached.
    glGetAttachedShaders(program, 2, &count, attached);
    ASSERT_EQ(count, 2);
    for (GLuint stage : attached)
    {
        // A delete status of GL_TRUE while still attached means glDeleteShader was already called;
        // GL frees such a stage when the program is deleted.
        glGetShaderiv(stage, GL_DELETE_STATUS, &status);
        EXPECT_EQ(status, GL_TRUE);
    }

    // Unloading must delete the program and reset the id to 0; the loop below shows the flagged
    // stages went with it.
    shader.unload();
    EXPECT_EQ(shader.getProgramId(), 0u);
    EXPECT_FALSE(glIsProgram(program));
    for (GLuint stage : attached)
        EXPECT_FALSE(glIsShader(stage));
    // A second unload runs with an id of 0 and must pass without a GL error.
    shader.unload(); // nothing left to release
}

//-----------------------------------------------------------------------------
// [SECTION] Uniform setters
//-----------------------------------------------------------------------------

TEST_F(ShaderTest, SettersReachTheProgramInUse)
{
    Shader shader;
    ASSERT_TRUE(shader.load("vs.shader", "fs.shader"));
    shader.use();
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), static_cast<GLint>(shader.getProgramId()));

    // Not symmetric, so a transposed upload would show.
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(2.0f, 3.0f, 4.0f));
    const float weights[3] = {0.5f, 0.25f, 0.125f};
    CapturedStreams streams;
    // The setters take the value before the name, while setFloatArray below takes the name, a
    // count and a pointer.
    shader.setMat4(model, "model");
    shader.setVec3({0.1f, 0.2f, 0.3f}, "tint");
    shader.setBool(true, "useTexture");
    shader.setInt(3, "diffuse");
    shader.setFloatArray("weights", 3, weights);
    EXPECT_EQ(streams.stderrText(), "");

    const GLuint program = shader.getProgramId();
    float values[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "model"), values);
    // GLM stores matrices column by column, so the translation lands in elements 12 to 14 of the
    // flat array; a transposed upload would put 2, 3 and 4 at elements 3, 7 and 11, hence the zero
    // check on element 3.
    EXPECT_EQ(values[12], 2.0f);
    EXPECT_EQ(values[13], 3.0f);
    EXPECT_EQ(values[14], 4.0f);
    EXPECT_EQ(values[3], 0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, "tint"), values);
    EXPECT_EQ(std::vector<float>(values, values + 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    for (int i = 0; i < 3; ++i)
    {
        // glGetUniformfv reads one element of an array uniform, so each element is looked up by
        // its own indexed name.
        const std::string name = "weights[" + std::to_string(i) + "]";
        glGetUniformfv(program, glGetUniformLocation(program, name.c_str()), values);
        EXPECT_EQ(values[0], weights[i]) << name;
    }
    GLint integer = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "useTexture"), &integer);
    // A bool uniform reads back as an integer, 1 for true and 0 for false.
    EXPECT_EQ(integer, 1);
    glGetUniformiv(program, glGetUniformLocation(program, "diffuse"), &integer);
    EXPECT_EQ(integer, 3);
    shader.setBool(false, "useTexture");
    glGetUniformiv(program, glGetUniformLocation(program, "useTexture"), &integer);
    EXPECT_EQ(integer, 0);

    // The program is unbound before unloading, so the deletion is not deferred behind a program
    // still in use.
    glUseProgram(0);
    shader.unload();
}

// A uniform the program lacks, set every frame: one warning per call and never a GL error (the
// fixture checks that none is left pending).
TEST_F(ShaderTest, AMissingUniformWarnsOnEveryCall)
{
    Shader shader;
    ASSERT_TRUE(shader.load("vs.shader", "fs.shader"));
    shader.use();
    CapturedStreams streams;
    for (int frame = 0; frame < 2; ++frame)
    {
        // Neither name is declared in the sources, so both lookups fail; the expected output has
        // four lines, so a failed lookup is not remembered between calls.
        shader.setVec3({1.0f, 0.0f, 0.0f}, "lightPos");
        shader.setMat4(glm::mat4(1.0f), "projection");
    }
    EXPECT_EQ(streams.stderrText(), "Warning: Uniform 'lightPos' not found in shader program\n"
                                    "Warning: Uniform 'projection' not found in shader program\n"
                                    "Warning: Uniform 'lightPos' not found in shader program\n"
                                    "Warning: Uniform 'projection' not found in shader program\n");
    glUseProgram(0);
    shader.unload();
}

// A default-constructed Shader holds program id 0; each operation names itself in its error line.
TEST_F(ShaderTest, EveryOperationRefusesWithoutAProgram)
{
    Shader shader;
    const float value = 1.0f;
    CapturedStreams streams;
    shader.use();
    shader.setMat4(glm::mat4(1.0f), "model");
    shader.setVec3(glm::vec3(1.0f), "tint");
    shader.setBool(true, "useTexture");
    shader.setInt(0, "diffuse");
    shader.setFloatArray("weights", 1, &value);
    EXPECT_EQ(streams.stderrText(), "Error: use - shader program not loaded\n"
                                    "Error: setMat4 - shader program not loaded\n"
                                    "Error: setVec3 - shader program not loaded\n"
                                    "Error: setBool - shader program not loaded\n"
                                    "Error: setInt - shader program not loaded\n"
                                    "Error: setFloatArray - shader program not loaded\n");
    // Still 0, so use() bound nothing when it refused.
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), 0);
}

// The null check comes first: a null pointer with a zero count gets the error, not the zero-count
// warning.
TEST_F(ShaderTest, FloatArrayRefusesANullPointerBeforeAZeroCount)
{
    Shader shader;
    ASSERT_TRUE(shader.load("vs.shader", "fs.shader"));
    shader.use();
    const float weights[3] = {1.0f, 1.0f, 1.0f};
    CapturedStreams streams;
    shader.setFloatArray("weights", 0, nullptr);
    shader.setFloatArray("weights", 0, weights);
    EXPECT_EQ(streams.stderrText(), "Error: Cannot set uniform 'weights' - null pointer provided\n"
                                    "Warning: Setting uniform 'weights' with zero count\n");
    float value = -1.0f;
    glGetUniformfv(shader.getProgramId(), glGetUniformLocation(shader.getProgramId(), "weights"), &value);
    // Uniforms read as zero after a link, and the array passed above holds ones, so a zero shows
    // neither call uploaded anything.
    EXPECT_EQ(value, 0.0f) << "nothing was set";
    glUseProgram(0);
    shader.unload();
}

//-----------------------------------------------------------------------------
// [SECTION] Source files
//-----------------------------------------------------------------------------

// Files that cannot be opened, are not regular files or are too large stop the load before any GL work:
// the program held so far stays as it is. A FIFO is refused without being opened (opened, it would wait
// for a writer for good; here a writer comes at once and leaves it empty), as are a folder and a device.
TEST_F(ShaderTest, UnreadableFilesKeepTheProgramHeldSoFar)
{
    // 1048577 bytes is one byte over the 1048576-byte limit the load enforces.
    TempWorkingDirectory::write("big.shader", std::string(1048577, ' '));
    // A real directory named "shader", so "shader/missing.shader" fails on the missing file rather
    // than on a missing parent.
    std::filesystem::create_directory("shader");
    std::filesystem::create_directory("folder.shader");
    // A link to a character device, refused as not a regular file after the link is followed.
    std::filesystem::create_symlink("/dev/zero", "zero.shader");
    const std::string vsLength =
        "Vertex shader content length: " + std::to_string(kVertexSource.size()) + "\n";
    struct Case
    {
        const char* vertex;
        const char* fragment;
        std::string stdoutText;
        std::string stderrText;
    };
    // A failure in the vertex file stops the load before the fragment file is read, so those cases
    // print only one line on stdout.
    const Case cases[] = {
        {"missing.shader", "fs.shader", "Loading vertex shader: missing.shader\n",
         "Failed to open vertex shader file: missing.shader\n"},
        {"vs.shader", "shader/missing.shader",
         "Loading vertex shader: vs.shader\n" + vsLength + "Loading fragment shader: shader/missing.shader\n",
         "Failed to open fragment shader file: shader/missing.shader\n"},
        {"big.shader", "fs.shader", "Loading vertex shader: big.shader\n",
         "Vertex shader file too large (max 1MB)\n"},
        {"vs.shader", "big.shader",
         "Loading vertex shader: vs.shader\n" + vsLength + "Loading fragment shader: big.shader\n",
         "Fragment shader file too large (max 1MB)\n"},
        {"fifo.shader", "fs.shader", "Loading vertex shader: fifo.shader\n",
         "Failed to open vertex shader file: fifo.shader: not a regular file\n"},
        {"vs.shader", "fifo.shader",
         "Loading vertex shader: vs.shader\n" + vsLength + "Loading fragment shader: fifo.shader\n",
         "Failed to open fragment shader file: fifo.shader: not a regular file\n"},
        {"folder.shader", "fs.shader", "Loading vertex shader: folder.shader\n",
         "Failed to open vertex shader file: folder.shader: not a regular file\n"},
        {"vs.shader", "zero.shader",
         "Loading vertex shader: vs.shader\n" + vsLength + "Loading fragment shader: zero.shader\n",
         "Failed to open fragment shader file: zero.shader: not a regular file\n"},
    };

    Shader shader;
    ASSERT_TRUE(shader.load("vs.shader", "fs.shader"));
    const GLuint program = shader.getProgramId();
    // Never loaded, so it shows that a failed load also leaves an empty shader at id 0.
    Shader empty;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.vertex) + " + " + c.fragment);
        CapturedStreams streams;
        // Each case runs once per shader, which is why the expected text is doubled below.
        for (Shader* loaded : {&shader, &empty})
        {
            // A FIFO of its own for each load: its writer comes once.
            std::filesystem::remove("fifo.shader");
            const testsupport::FifoWithWriter fifo("fifo.shader");
            ASSERT_TRUE(fifo.made());
            EXPECT_FALSE(loaded->load(c.vertex, c.fragment));
        }
        EXPECT_EQ(streams.stdoutText(), c.stdoutText + c.stdoutText);
        EXPECT_EQ(streams.stderrText(), c.stderrText + c.stderrText);
        // The failed load left the earlier program in place, with the same id, and still valid.
        EXPECT_EQ(shader.getProgramId(), program);
        EXPECT_TRUE(glIsProgram(program));
        EXPECT_EQ(empty.getProgramId(), 0u);
    }
    shader.unload();
}

TEST_F(ShaderTest, AcceptsSourcesOfExactlyOneMebibyte)
{
    // The 1048576-byte limit is inclusive: files of exactly that size load.
    TempWorkingDirectory::write("vs.shader", prv_paddedTo(kVertexSource, 1048576));
    TempWorkingDirectory::write("fs.shader", prv_paddedTo(kFragmentSource, 1048576));
    Shader shader;
    CapturedStreams streams;
    EXPECT_TRUE(shader.load("vs.shader", "fs.shader"));
    EXPECT_EQ(streams.stdoutText(), "Loading vertex shader: vs.shader\n"
                                    "Vertex shader content length: 1048576\n"
                                    "Loading fragment shader: fs.shader\n"
                                    "Fragment shader content length: 1048576\n");
    EXPECT_EQ(streams.stderrText(), "");
    shader.unload();
}

//-----------------------------------------------------------------------------
// [SECTION] Failed builds and reloads
//-----------------------------------------------------------------------------

// Sources that do not compile or link end with no program and no shader object left on the GPU.
TEST_F(ShaderTest, CompileAndLinkFailuresLeaveNothingBehind)
{
    std::string badSyntax = kFragmentSource;
    // "fragColor =" is 11 characters; doubling the '=' gives a syntax error in the fragment stage.
    badSyntax.replace(badSyntax.find("fragColor ="), 11, "fragColor = = ");
    std::string mismatched = kFragmentSource;
    // Each stage compiles on its own, but the fragment input is now vec4 while the vertex output
    // is vec3, so only the link fails.
    mismatched.replace(mismatched.find("in vec3 vColor"), 14, "in vec4 vColor");
    // vColor is now a vec4 and is written directly, so the fragment stage still compiles.
    mismatched.replace(mismatched.find("vec4(vColor, 1.0)"), 17, "vColor");
    std::string badVertex = kVertexSource;
    // "void main(" followed by "()" in the source is a syntax error in the vertex stage.
    badVertex.replace(badVertex.find("void main"), 9, "void main(");
    struct Case
    {
        const char* name;
        std::string vertex;
        std::string fragment;
        const char* firstLine;
        const char* lastLine;
    };
    const Case cases[] = {
        {"fragment syntax error", kVertexSource, badSyntax,
         "Compile error in shader: ", "Failed to compile shaders\n"},
        {"vertex syntax error", badVertex, kFragmentSource,
         "Compile error in shader: ", "Failed to compile shaders\n"},
        {"stages that do not match", kVertexSource, mismatched, "Shader linking failed: ", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempWorkingDirectory::write("a.shader", c.vertex);
        TempWorkingDirectory::write("b.shader", c.fragment);
        // Taken before the load, so any object the load creates has a name at or after it.
        const GLuint probe = nextObjectName();
        Shader shader;
        CapturedStreams streams;
        EXPECT_FALSE(shader.load("a.shader", "b.shader"));
        const std::string err = streams.stderrText();
        // rfind with position 0 is a starts-with test.
        EXPECT_EQ(err.rfind(c.firstLine, 0), 0u) << err;
        // Longer than the prefix plus one newline, so the driver's log text is printed after it.
        EXPECT_GT(err.size(), std::string(c.firstLine).size() + 1) << "the driver's log follows";
        const std::string last = c.lastLine;
        // An ends-with test; with an empty lastLine it compares zero characters and always
        // matches.
        EXPECT_EQ(err.compare(err.size() - last.size(), last.size(), last), 0) << err;
        EXPECT_EQ(shader.getProgramId(), 0u);
        expectNoObjectsFrom(probe);
    }
}

TEST_F(ShaderTest, AnEmptySourceFileIsReadAndThenFails)
{
    TempWorkingDirectory::write("empty.shader", "");
    const GLuint probe = nextObjectName();
    Shader shader;
    CapturedStreams streams;
    EXPECT_FALSE(shader.load("vs.shader", "empty.shader"));
    // The empty file is opened and read, with length 0, before GL rejects it.
    EXPECT_NE(streams.stdoutText().find("Fragment shader content length: 0\n"), std::string::npos);
    const std::string err = streams.stderrText();
    // Whether an empty source is rejected when compiling or when linking depends on the driver, so
    // either prefix is accepted.
    EXPECT_TRUE(err.rfind("Compile error in shader: ", 0) == 0 ||
                err.rfind("Shader linking failed: ", 0) == 0)
        << err;
    EXPECT_EQ(shader.getProgramId(), 0u);
    expectNoObjectsFrom(probe);
}

// Loading into a shader that holds a program replaces it; the earlier program must not be stranded
// on the GPU, whether the new load succeeds or fails.
TEST_F(ShaderTest, LoadingAgainReleasesTheEarlierProgram)
{
    Shader shader;
    ASSERT_TRUE(shader.load("vs.shader", "fs.shader"));
    const GLuint first = shader.getProgramId();
    ASSERT_TRUE(shader.load("vs.shader", "fs.shader"));
    const GLuint second = shader.getProgramId();
    EXPECT_TRUE(glIsProgram(second));
    // A reload may be handed the first program's name again for the second program, so
    // glIsProgram(first) alone could not tell a leak from reuse.
    EXPECT_TRUE(testsupport::releasedOrReused(first, {second}, glIsProgram));

    // "nope" is not a valid statement, so this fragment stage fails to compile.
    TempWorkingDirectory::write("broken.shader", "#version 300 es\nvoid main() { nope }\n");
    CapturedStreams streams;
    EXPECT_FALSE(shader.load("vs.shader", "broken.shader"));
    EXPECT_EQ(shader.getProgramId(), 0u);
    // The failed load released the second program as well and did not keep it.
    EXPECT_FALSE(glIsProgram(second));
}

} // namespace

// The shader program: source files, compiling and linking, uniform setters. Main thread only, with the
// context current.
//
// Index of this file:
// [SECTION] Source files
// [SECTION] Compiling and linking
// [SECTION] Uniforms
#include "shader.h"

#include "glErrors.h"
#include "lineWriter.h"
#include "regularFile.h"

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>
#include <iostream>
#include <string>
#include <vector>

namespace nshaders
{

//-----------------------------------------------------------------------------
// [SECTION] Source files
//-----------------------------------------------------------------------------

static constexpr std::size_t kMaxSourceBytes = 1048576;

namespace
{
struct StageNames
{
    const char* loading;
    const char* openFailed;
    const char* tooLarge;
    const char* length;
};

const StageNames kVertexStage = {"Loading vertex shader: ", "Failed to open vertex shader file: ",
                                 "Vertex shader file too large (max 1MB)", "Vertex shader content length: "};
const StageNames kFragmentStage = {"Loading fragment shader: ", "Failed to open fragment shader file: ",
                                   "Fragment shader file too large (max 1MB)",
                                   "Fragment shader content length: "};
} // namespace

// Reads the whole file through the named-file reader: a FIFO, a device or a folder in place of a source
// file is refused without waiting on it, and nothing beyond the limit is held in memory. A missing file
// keeps its line as it was; one that is there but refused says why after its name, except a file over the
// limit, whose own line says so.
static bool prv_readSource(const std::string& path, const StageNames& names, std::string& source)
{
    writeLine(std::cout, names.loading + path);
    std::string reason;
    const FileRead result = readRegularFile(path, kMaxSourceBytes, source, reason);
    if (result == FileRead::Missing)
    {
        writeLine(std::cerr, names.openFailed + path);
        return false;
    }
    if (result == FileRead::Refused)
    {
        if (reason.rfind("larger than ", 0) == 0)
            writeLine(std::cerr, names.tooLarge);
        else
            writeLine(std::cerr, names.openFailed + path + ": " + reason);
        return false;
    }
    writeLine(std::cout, names.length + std::to_string(source.size()));
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Compiling and linking
//-----------------------------------------------------------------------------

// Writes `message` followed by the info log of a program or a shader (read with the matching pair of GL
// queries); an empty log writes nothing.
static void prv_writeInfoLog(GLuint object, void (*getParameter)(GLuint, GLenum, GLint*),
                             void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*), const char* message)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    getLog(object, length, nullptr, log.data());
    writeLine(std::cerr, std::string(message) + log.data());
}

// True when the program's `which` status (link or validation) is set; otherwise writes `failure` and the log.
static bool prv_programStatusSet(GLuint program, GLenum which, const char* failure)
{
    GLint status = 0;
    glGetProgramiv(program, which, &status);
    if (status != 0)
        return true;
    prv_writeInfoLog(program, glGetProgramiv, glGetProgramInfoLog, failure);
    return false;
}

bool Shader::load(const std::string& vertexPath, const std::string& fragmentPath)
{
    std::string vertexSource;
    if (!prv_readSource(vertexPath, kVertexStage, vertexSource))
        return false;
    std::string fragmentSource;
    if (!prv_readSource(fragmentPath, kFragmentStage, fragmentSource))
        return false;

    // A program loaded earlier would otherwise lose its name here and stay on the GPU until the
    // context ends.
    unload();

    programId = glCreateProgram();
    if (programId == 0)
    {
        writeLine(std::cerr, "Failed to create OpenGL shader program");
        return false;
    }

    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    bool ready = vertexShader != 0 && fragmentShader != 0;
    if (!ready)
    {
        writeLine(std::cerr, "Failed to compile shaders");
    }
    else
    {
        glAttachShader(programId, vertexShader);
        glAttachShader(programId, fragmentShader);
        glLinkProgram(programId);
        ready = prv_programStatusSet(programId, GL_LINK_STATUS, "Shader linking failed: ");
        if (ready)
        {
            glValidateProgram(programId);
            ready = prv_programStatusSet(programId, GL_VALIDATE_STATUS, "Program validation failed: ");
        }
    }

    // A linked program keeps what it needs: the shader objects go either way (deleting name 0 does
    // nothing), and a program that failed goes too.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (!ready)
        unload();
    return ready;
}

unsigned int Shader::compileShader(unsigned int type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
    {
        writeLine(std::cerr, "Failed to create OpenGL shader object");
        return 0;
    }
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);

    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 0)
    {
        nrender::drainGLErrors("OpenGL error after shader compilation: 0x");
        return shader;
    }
    prv_writeInfoLog(shader, glGetShaderiv, glGetShaderInfoLog, "Compile error in shader: ");
    glDeleteShader(shader);
    return 0;
}

void Shader::use()
{
    if (validateProgramLoaded("use"))
        glUseProgram(programId);
}

void Shader::unload()
{
    if (programId == 0)
        return;
    glDeleteProgram(programId);
    programId = 0;
}

bool Shader::validateProgramLoaded(const std::string& operation)
{
    if (programId != 0)
        return true;
    writeLine(std::cerr, "Error: " + operation + " - shader program not loaded");
    return false;
}

bool Shader::validateUniformLocation(int location, const std::string& name)
{
    if (location != -1)
        return true;
    writeLine(std::cerr, "Warning: Uniform '" + name + "' not found in shader program");
    return false;
}

//-----------------------------------------------------------------------------
// [SECTION] Uniforms
//-----------------------------------------------------------------------------
// Locations are looked up on every call: the programs are small and the calls few per frame, and a
// missing uniform is reported each time it is set.

// The location of `name` in the loaded program, for the setter `operation`; -1 after writing why there is
// none (no program loaded, or no such uniform).
static GLint prv_uniformLocation(Shader& shader, const char* operation, const std::string& name)
{
    if (!shader.validateProgramLoaded(operation))
        return -1;
    const GLint location = glGetUniformLocation(shader.getProgramId(), name.c_str());
    return shader.validateUniformLocation(location, name) ? location : -1;
}

void Shader::setMat4(const glm::mat4& value, const std::string& name)
{
    const GLint location = prv_uniformLocation(*this, "setMat4", name);
    if (location != -1)
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::setVec3(const glm::vec3& value, const std::string& name)
{
    const GLint location = prv_uniformLocation(*this, "setVec3", name);
    if (location != -1)
        glUniform3fv(location, 1, glm::value_ptr(value));
}

void Shader::setBool(bool value, const std::string& name)
{
    const GLint location = prv_uniformLocation(*this, "setBool", name);
    if (location != -1)
        glUniform1i(location, value ? 1 : 0);
}

void Shader::setInt(int value, const std::string& name)
{
    const GLint location = prv_uniformLocation(*this, "setInt", name);
    if (location != -1)
        glUniform1i(location, value);
}

void Shader::setFloatArray(const std::string& name, const unsigned int& count, const float* values)
{
    if (!validateProgramLoaded("setFloatArray"))
        return;
    if (values == nullptr)
    {
        writeLine(std::cerr, "Error: Cannot set uniform '" + name + "' - null pointer provided");
        return;
    }
    if (count == 0)
    {
        writeLine(std::cerr, "Warning: Setting uniform '" + name + "' with zero count");
        return;
    }
    const GLint location = prv_uniformLocation(*this, "setFloatArray", name);
    if (location != -1)
        glUniform1fv(location, static_cast<GLsizei>(count), values);
}

} // namespace nshaders

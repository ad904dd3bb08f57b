// A GL program linked from a vertex and a fragment shader source file, with uniforms set by name.
//
// Main thread only, with the window's GL context current. Destroying the object releases nothing (it
// may outlive the context): owners call `unload` while the context is current.
//
// Source files are plain GLSL ES text, one stage per file, regular files of at most 1 MiB each (anything
// else is refused without being waited on), handed to GL unchanged.
// The buffers never bind attribute locations, so vertex shaders declare theirs explicitly:
// location 0 the position, 1 the normal (or colour), 2 the texture coordinate.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace nshaders
{

class Shader
{
public:
    // Reads, compiles, links and validates; false after the failure has been written to the error
    // stream. A failure to open or read a file keeps the program held so far; a later failure leaves
    // no program loaded.
    bool load(const std::string& vertexPath, const std::string& fragmentPath);
    // The compiled shader name, or 0 after writing the compile log.
    unsigned int compileShader(unsigned int type, const std::string& source);
    void use();
    void unload();

    bool validateProgramLoaded(const std::string& operation);
    bool validateUniformLocation(int location, const std::string& name);

    // The setters act on the program in use: call `use` first. A name the program lacks (or that the
    // compiler dropped as unused) gives a warning and sets nothing.
    void setMat4(const glm::mat4& value, const std::string& name);
    void setVec3(const glm::vec3& value, const std::string& name);
    void setBool(bool value, const std::string& name);
    void setInt(int value, const std::string& name);
    void setFloatArray(const std::string& name, const unsigned int& count, const float* values);

    unsigned int getProgramId() const { return programId; }

private:
    unsigned int programId = 0;
};

} // namespace nshaders

// Draining the GL error queue into error lines. Main thread only, with the context current.
#include "glErrors.h"

#include "lineWriter.h"

#include <GLES3/gl3.h>
#include <cstdio>
#include <iostream>
#include <string>

namespace nrender
{

// A context records at most one flag per error kind, so a handful of codes empties any queue; the
// bound only guards against a driver that keeps answering with an error (a lost context), which
// would otherwise hang the frame loop.
static constexpr int kMaxErrorsPerDrain = 16;

const char* toHex(unsigned int value, char (&buffer)[16])
{
    std::snprintf(buffer, sizeof(buffer), "%x", value);
    return buffer;
}

void drainGLErrors(const char* message)
{
    for (int i = 0; i < kMaxErrorsPerDrain; ++i)
    {
        const GLenum code = glGetError();
        if (code == GL_NO_ERROR)
            return;
        char hex[16];
        writeLine(std::cerr, std::string(message) + toHex(code, hex));
    }
}

} // namespace nrender

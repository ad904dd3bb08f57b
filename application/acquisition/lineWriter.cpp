// Diagnostic lines.
#include "lineWriter.h"

void writeLine(std::ostream& stream, const std::string& line)
{
    // The concatenation builds one temporary string, so the stream receives text and line break
    // together.
    stream << line + "\n" << std::flush;
}

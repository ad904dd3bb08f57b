// Diagnostic lines: one insertion and a flush per line, from any thread (lineWriter.h).
#include "lineWriter.h"

void writeLine(std::ostream& stream, const std::string& line)
{
    stream << line + "\n" << std::flush;
}

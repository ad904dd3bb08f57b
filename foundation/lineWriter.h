// Diagnostic lines: the one way every part of the program writes a line to a standard stream. Errors and
// warnings go to std::cerr; std::cout only carries the lines the program puts there on purpose (progress,
// the reader's reset notice, the dashboard's render errors).
#pragma once

#include <ostream>
#include <string>

// Writes `line` and a line break in one insertion and flushes, so that a line written by the reader thread
// and one written by the main thread at the same moment never interleave.
void writeLine(std::ostream& stream, const std::string& line);

// Diagnostic lines: the one way the acquisition code writes a line to a standard stream.
#pragma once

#include <ostream>
#include <string>

// Writes `line` and a line break in one insertion and flushes, so that a line written by the reader thread
// and one written by the main thread at the same moment never interleave.
void writeLine(std::ostream& stream, const std::string& line);

// Reporting of pending GL errors after a stretch of GL work. Main thread only, with the window's GL
// context current.
#pragma once

namespace nrender
{

// Takes every pending GL error off the queue and writes one line per code to the error stream:
// `message` followed by the code in lower-case hexadecimal (1282 becomes "...0x502" when the message
// ends in "0x"). The stream's own number format is not touched, so later numbers stay decimal.
void drainGLErrors(const char* message);

// `value` in lower-case hexadecimal without leading zeros and without a prefix.
const char* toHex(unsigned int value, char (&buffer)[16]);

} // namespace nrender

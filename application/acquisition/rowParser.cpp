// RowParser: token validation and conversion (the state machine is inline in rowParser.h).
#include "rowParser.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// Powers of ten that a float holds exactly (10^10 = 2^10 * 5^10, and 5^10 < 2^24).
static const float kExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// Most sensor values have few digits. When the digits form an integer of at most 2^24 and there are at
// most ten of them after the full stop, both that integer and the power of ten are exact floats, and one
// IEEE division rounds their quotient correctly: the very float strtof would give, without its cost.
// Returns false when the token needs strtof.
static bool prv_convertShortDecimal(const char* token, size_t length, float& value)
{
    uint32_t digits = 0;
    int fractionDigits = -1; // -1 until the full stop
    for (size_t i = 0; i < length; ++i)
    {
        const char c = token[i];
        if (c == '.')
        {
            fractionDigits = 0;
            continue;
        }
        if (c == '-')
            continue; // only ever the first character of a validated token
        digits = digits * 10 + static_cast<uint32_t>(c - '0');
        if (digits > (1u << 24))
            return false;
        if (fractionDigits >= 0)
            ++fractionDigits;
    }
    if (fractionDigits > 10)
        return false;
    value = static_cast<float>(digits);
    if (fractionDigits > 0)
        value /= kExactPowersOfTen[fractionDigits];
    if (token[0] == '-')
        value = -value;
    return true;
}

void RowParser::finishToken()
{
    const bool isValue = tokenLength != 0 && digits != 0 && fullStops <= 1 && hyphens <= 1 && !hyphenNotFirst;
    if (isValue && rowValueCount < kMaxRowValues)
    {
        float value;
        if (prv_convertShortDecimal(token, tokenLength, value))
        {
            rowValues[rowValueCount++] = value;
        }
        else
        {
            token[tokenLength] = '\0';
            errno = 0;
            value = std::strtof(token, nullptr);
            // strtof consumes such a token whole; a range error (overflow or underflow) drops it.
            if (errno != ERANGE && std::isfinite(value))
                rowValues[rowValueCount++] = value;
        }
    }
    clearToken();
}

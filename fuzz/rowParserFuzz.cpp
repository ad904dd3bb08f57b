// Fuzz target: the row parser against a plain reference reading of the wire format.
//
// The parser tracks a token's digits, full stops and hyphens as it goes and keeps fixed arrays; the
// reference below keeps a string and validates it by scanning it when the token ends. Both must produce
// the same rows, bit for bit, for any input, and the parser must stay within its bounds.
#include "rowParser.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct ReferenceParser
{
    bool inRow = false;
    std::string token;
    std::vector<float> row;

    bool feed(unsigned char c)
    {
        if (!inRow)
        {
            if (c == '\n')
            {
                inRow = true;
                token.clear();
                row.clear();
            }
            return false;
        }
        if (c == '\r')
        {
            finish();
            inRow = false;
            return true;
        }
        if (c == ',')
        {
            finish();
            return false;
        }
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
        {
            if (token.size() == RowParser::kMaxTokenLength)
                inRow = false;
            else
                token += static_cast<char>(c);
        }
        return false;
    }

    void finish()
    {
        size_t digits = 0, stops = 0, hyphens = 0;
        for (char c : token)
        {
            digits += c >= '0' && c <= '9';
            stops += c == '.';
            hyphens += c == '-';
        }
        const bool valid =
            !token.empty() && digits > 0 && stops <= 1 && hyphens <= 1 && (hyphens == 0 || token[0] == '-');
        if (valid)
        {
            errno = 0;
            char* end = nullptr;
            const float value = std::strtof(token.c_str(), &end);
            if (*end != '\0')
                std::abort(); // a validated token is always consumed whole
            if (errno != ERANGE && std::isfinite(value) && row.size() < RowParser::kMaxRowValues)
                row.push_back(value);
        }
        token.clear();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RowParser parser;
    ReferenceParser reference;
    for (size_t i = 0; i < size; ++i)
    {
        const bool completed = parser.feed(static_cast<char>(data[i]));
        if (completed != reference.feed(data[i]) || parser.inRow() != reference.inRow)
            std::abort();
        if (parser.valueCount() > RowParser::kMaxRowValues)
            std::abort();
        if (!completed)
            continue;
        if (parser.valueCount() != reference.row.size())
            std::abort();
        for (size_t v = 0; v < parser.valueCount(); ++v)
        {
            if (!std::isfinite(parser.values()[v]) ||
                std::memcmp(&parser.values()[v], &reference.row[v], sizeof(float)) != 0)
                std::abort();
        }
    }
    parser.reset();
    if (parser.inRow() || parser.valueCount() != 0 || parser.feed('\r'))
        std::abort();
    return 0;
}

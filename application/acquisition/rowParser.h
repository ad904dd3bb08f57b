// RowParser: turns the bytes a device sends into rows of float values.
//
// Wire format (device to program), 7-bit text:
//   - A line feed (0x0A) opens a row, a carriage return (0x0D) closes it, commas (0x2C) separate values.
//   - Outside a row every byte but the line feed is skipped. A device that ends its rows with CR LF is
//     thus read row by row; only the first row after a reset, having no line feed before it, is lost.
//   - Inside a row only the digits, the full stop and the hyphen-minus make up a value; any other byte
//     (a line feed included) is skipped without ending the value, so "1 000" reads as 1000.
//   - A value is an optional leading hyphen-minus, digits and at most one full stop, with at least one
//     digit: 12, -3.5, .5, 5. and -.5 are values. It is converted as strtof converts a decimal text.
//     A token that is not such a value, or whose magnitude is outside the float range (overflow or
//     underflow), is dropped and leaves no gap: the values after it move one place toward channel 0.
//
// Bounds. The format itself has no length limit, so a device that sends digits or commas without ever
// closing the row must not make anything grow:
//   - A token holds at most kMaxTokenLength (64) bytes, far more than any float needs. The byte that
//     would make it longer abandons the whole row: the parser goes back outside a row, skips everything
//     up to the next line feed and starts a clean row there.
//   - A row keeps at most kMaxRowValues (3) values, the largest channel count the program offers; later
//     values are dropped, as the reader drops values beyond the configured channel count anyway.
// The state is a few fixed arrays: no allocation, no globals, no locks and no I/O, so the reader, the
// tests, the fuzzer and the benchmark all drive the same object directly.
#pragma once

#include <cstddef>

class RowParser
{
public:
    static constexpr size_t kMaxTokenLength = 64;
    static constexpr size_t kMaxRowValues = 3;

    // Back to the start state: outside a row, empty token, empty row.
    void reset()
    {
        insideRow = false;
        clearToken();
        rowValueCount = 0;
    }

    // Takes one byte; returns true when this byte (a carriage return) completed a row, whose values are
    // then available through values() and valueCount() until the next line feed opens a row.
    bool feed(char byte)
    {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (!insideRow)
        {
            if (c == '\n')
            {
                insideRow = true;
                clearToken();
                rowValueCount = 0;
            }
            return false;
        }
        if (c >= '0' && c <= '9')
        {
            ++digits;
            appendToToken(c);
            return false;
        }
        switch (c)
        {
        case '\r':
            finishToken();
            insideRow = false;
            return true;
        case ',':
            finishToken();
            return false;
        case '.':
            ++fullStops;
            appendToToken(c);
            return false;
        case '-':
            ++hyphens;
            if (tokenLength != 0)
                hyphenNotFirst = true;
            appendToToken(c);
            return false;
        default:
            return false;
        }
    }

    bool inRow() const { return insideRow; }
    const float* values() const { return rowValues; }
    size_t valueCount() const { return rowValueCount; }

private:
    void appendToToken(unsigned char c)
    {
        if (tokenLength == kMaxTokenLength)
        {
            // Overlong token: give up the row rather than grow or guess.
            insideRow = false;
            return;
        }
        token[tokenLength++] = static_cast<char>(c);
    }

    void clearToken()
    {
        tokenLength = 0;
        digits = 0;
        fullStops = 0;
        hyphens = 0;
        hyphenNotFirst = false;
    }

    // Validates and converts the token, appends the value when the row has room, empties the token.
    void finishToken();

    bool insideRow = false;
    char token[kMaxTokenLength + 1] = {};
    size_t tokenLength = 0;
    unsigned digits = 0;
    unsigned fullStops = 0;
    unsigned hyphens = 0;
    bool hyphenNotFirst = false;
    float rowValues[kMaxRowValues] = {};
    size_t rowValueCount = 0;
};

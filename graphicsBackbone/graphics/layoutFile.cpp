// The layout file's vetting (see layoutFile.h): the file split into entries exactly as the interface
// library splits it, each entry kept or dropped by what the library's handler for its kind would do with
// it, and the loading of what is kept into the current interface context.
//
// Index of this file:
// [SECTION] Splitting into entries
// [SECTION] Table entries
// [SECTION] Vetting
// [SECTION] Loading into the interface context
#include "layoutFile.h"

#include "lineWriter.h"

#include <imgui.h>
#include <imgui_dock.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace nrender
{

namespace
{

struct Entry
{
    std::string_view type;
    std::string_view name;
    std::vector<std::string_view> lines;
    bool hasNul = false;
};

// Entries named in the warning line, and the length past which a name is shortened there.
constexpr std::size_t kNamedEntries = 3;
constexpr std::size_t kNamedEntryLength = 80;

// Bounds of the values a table may be given. The library writes its reference scale as the font size, a
// width as whole pixels and a stretch weight around 1; these are far beyond any of them and still keep
// the table's arithmetic finite.
constexpr float kMinRefScale = 1.0f;
constexpr float kMaxRefScale = 1000.0f;
constexpr int kMaxColumnWidth = 100000;
constexpr float kMaxColumnWeight = 1.0e6f;

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Splitting into entries
//-----------------------------------------------------------------------------

static bool prv_isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// "[Type][Name]": the type runs to the first ']', the name from the next '[' to the final ']' (so it may
// hold brackets). False for a line the library takes as a header but cannot split (it then skips it and
// keeps feeding the entry before it).
static bool prv_splitHeader(std::string_view line, std::string_view& type, std::string_view& name)
{
    const std::string_view inner = line.substr(1, line.size() - 2);
    const std::size_t typeEnd = inner.find(']');
    if (typeEnd == std::string_view::npos)
        return false;
    const std::size_t nameStart = inner.find('[', typeEnd + 1);
    if (nameStart == std::string_view::npos)
        return false;
    type = inner.substr(0, typeEnd);
    name = inner.substr(nameStart + 1);
    return true;
}

// Lines end at '\n' or '\r'; empty lines, comments (';') and lines before the first header go nowhere.
static std::vector<Entry> prv_splitEntries(std::string_view text)
{
    std::vector<Entry> entries;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        while (pos < text.size() && prv_isLineBreak(text[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < text.size() && !prv_isLineBreak(text[end]))
            ++end;
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[' && line.size() >= 2 && line.back() == ']')
        {
            std::string_view type, name;
            if (!prv_splitHeader(line, type, name))
                continue;
            entries.push_back(Entry{type, name, {}, line.find('\0') != std::string_view::npos});
        }
        else if (!entries.empty())
        {
            entries.back().lines.push_back(line);
            entries.back().hasNul |= line.find('\0') != std::string_view::npos;
        }
    }
    return entries;
}

//-----------------------------------------------------------------------------
// [SECTION] Table entries
//-----------------------------------------------------------------------------

static const char* prv_skipBlank(const char* s)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    return s;
}

// One line of a table entry, read with the library's own formats in its order: true when each value the
// library would take from it lies within what a table of `columns` columns can use. Lines the library
// ignores are harmless.
static bool prv_isUsableTableLine(const std::string& text, int columns)
{
    const char* line = text.c_str();
    float f = 0.0f;
    int n = 0, r = 0, column = 0;
    if (std::sscanf(line, "RefScale=%f", &f) == 1)
        return f == 0.0f || (f >= kMinRefScale && f <= kMaxRefScale); // 0: not recorded
    if (std::sscanf(line, "Column %d%n", &column, &r) != 1)
        return true;
    if (column < 0 || column >= columns)
        return true; // the library skips the line
    line = prv_skipBlank(line + r);
    unsigned int userId = 0;
    if (std::sscanf(line, "UserID=0x%08X%n", &userId, &r) == 1)
        line = prv_skipBlank(line + r);
    if (std::sscanf(line, "Width=%d%n", &n, &r) == 1)
    {
        if (n > kMaxColumnWidth)
            return false;
        line = prv_skipBlank(line + r);
    }
    if (std::sscanf(line, "Weight=%f%n", &f, &r) == 1)
    {
        if (!std::isfinite(f) || f > kMaxColumnWeight)
            return false;
        line = prv_skipBlank(line + r);
    }
    if (std::sscanf(line, "Visible=%d%n", &n, &r) == 1)
        line = prv_skipBlank(line + r);
    // Display and sort orders index the table's columns. The library writes an order of -1 for a column
    // that it never read; it then restores the natural order, unless the shift of its order check wraps a
    // -1 onto bit 63, which only a table of the full 64 columns has.
    if (std::sscanf(line, "Order=%d%n", &n, &r) == 1)
    {
        if (n < -1 || n >= columns || (n == -1 && columns == IMGUI_TABLE_MAX_COLUMNS))
            return false;
        line = prv_skipBlank(line + r);
    }
    char direction = 0;
    if (std::sscanf(line, "Sort=%d%c%n", &n, &direction, &r) == 2)
    {
        if (n < -1 || n >= columns)
            return false;
    }
    return true;
}

// "[Table][0x<id>,<columns>]": the column count sizes the library's allocation and bounds its loops.
static bool prv_isUsableTable(const Entry& entry)
{
    const std::string name(entry.name);
    unsigned int id = 0;
    int columns = 0;
    if (std::sscanf(name.c_str(), "0x%08X,%d", &id, &columns) < 2)
        return false;
    if (columns < 0 || columns > IMGUI_TABLE_MAX_COLUMNS)
        return false;
    for (std::string_view line : entry.lines)
        if (!prv_isUsableTableLine(std::string(line), columns))
            return false;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Vetting
//-----------------------------------------------------------------------------

static bool prv_isUsable(const Entry& entry)
{
    if (entry.hasNul)
        return false;
    if (entry.type == "Window" || entry.type == "DockedWindow")
        return true;
    if (entry.type == "Table")
        return prv_isUsableTable(entry);
    return false; // no handler of the program's reads it, and any handler would have to be vetted first
}

VettedLayout vetLayoutText(std::string_view fileText)
{
    VettedLayout vetted;
    for (const Entry& entry : prv_splitEntries(fileText))
    {
        std::string header = "[";
        header.append(entry.type).append("][").append(entry.name).append("]");
        if (!prv_isUsable(entry))
        {
            vetted.dropped.push_back(std::move(header));
            continue;
        }
        vetted.text += header;
        vetted.text += '\n';
        for (std::string_view line : entry.lines)
            vetted.text.append(line).append("\n");
        vetted.text += '\n';
    }
    return vetted;
}

static std::string prv_printable(const std::string& header)
{
    std::string shown = header.substr(0, kNamedEntryLength);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    if (header.size() > kNamedEntryLength)
        shown += "...";
    return shown;
}

std::string describeDroppedEntries(const std::string& fileName, const std::vector<std::string>& dropped)
{
    if (dropped.empty())
        return std::string();
    std::string line = "Warning: Layout file " + fileName + ": left out " + std::to_string(dropped.size()) +
                       (dropped.size() == 1 ? " entry" : " entries") + " the interface cannot use safely: ";
    for (std::size_t i = 0; i < dropped.size() && i < kNamedEntries; ++i)
        line += (i == 0 ? "" : ", ") + prv_printable(dropped[i]);
    if (dropped.size() > kNamedEntries)
        line += " and " + std::to_string(dropped.size() - kNamedEntries) + " more";
    return line;
}

//-----------------------------------------------------------------------------
// [SECTION] Loading into the interface context
//-----------------------------------------------------------------------------

void applyLayoutText(std::string_view fileText, const std::string& fileName, std::ostream& warnings)
{
    const VettedLayout vetted = vetLayoutText(fileText);
    if (!vetted.dropped.empty())
        writeLine(warnings, describeDroppedEntries(fileName, vetted.dropped));
    // Installs the docking stand-in's handler: registered after the settings were loaded, it would read
    // its entries from the file itself.
    ImGui::GetDockingColors();
    // With a size of 0 the library measures the text up to its terminating zero, which c_str() has.
    ImGui::LoadIniSettingsFromMemory(vetted.text.c_str(), vetted.text.size());
}

void loadLayoutFile(const char* fileName, std::ostream& warnings)
{
    std::string text;
    std::error_code error;
    const fs::file_status status = fs::status(fileName, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
        // Opening a directory "succeeds" and a pipe blocks: the library must not read nor write it.
        writeLine(warnings, std::string("Warning: Layout file ") + fileName +
                                " is not a regular file; the layout is neither read from it nor saved to it");
        ImGui::GetIO().IniFilename = nullptr;
    }
    else if (fs::exists(status))
    {
        std::ifstream in(fileName, std::ios::binary);
        text.resize(kMaxLayoutFileBytes + 1);
        if (in)
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
        if (!in && !in.eof())
        {
            writeLine(warnings,
                      std::string("Warning: Layout file ") + fileName + " cannot be read; the layout starts anew");
            text.clear();
        }
        else if (static_cast<std::size_t>(in.gcount()) > kMaxLayoutFileBytes)
        {
            writeLine(warnings, std::string("Warning: Layout file ") + fileName + " is larger than " +
                                    std::to_string(kMaxLayoutFileBytes) + " bytes; the layout starts anew");
            text.clear();
        }
        else
        {
            text.resize(static_cast<std::size_t>(in.gcount()));
        }
    }
    applyLayoutText(text, fileName, warnings);
}

} // namespace nrender

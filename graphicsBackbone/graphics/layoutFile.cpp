// The layout file (see layoutFile.h): the file split into entries exactly as the interface library splits
// it, each entry kept, mended or dropped by what the library's handler for its kind would do with it, the
// loading of what is kept into the current interface context, and the saving of the context's layout.
//
// Index of this file:
// [SECTION] Splitting into entries
// [SECTION] Window entries
// [SECTION] Table entries
// [SECTION] Vetting
// [SECTION] Loading into the interface context
// [SECTION] Saving
#include "layoutFile.h"

#include "lineWriter.h"
#include "regularFile.h"
#include "wholeFile.h"

#include <imgui.h>
#include <imgui_dock.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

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

// An entry as the vetting hands it on: its text (header, lines, a blank line), unless it is dropped.
struct VettedEntry
{
    std::string header; // "[Type][Name]"
    std::string_view type, name;
    std::string text;
    bool kept = false;
};

// Entries named in the warning line, and the length past which a name is shortened there.
constexpr std::size_t kNamedEntries = 3;
constexpr std::size_t kNamedEntryLength = 80;

// Bounds of the values a table may be given. The library writes its reference scale as the font size, a
// width as whole pixels and a stretch weight around 1, and -1 for a column it never sized; these are far
// beyond any of them and still keep the table's arithmetic finite.
constexpr float kMinRefScale = 1.0f;
constexpr float kMaxRefScale = 1000.0f;
constexpr int kMinColumnWidth = -1;
constexpr int kMaxColumnWidth = 100000;
constexpr float kMinColumnWeight = -1.0f;
constexpr float kMaxColumnWeight = 1.0e6f;

// Added to a table entry whose first column is hidden: the library reads it as that column shown.
constexpr std::string_view kFirstColumnShown = "Column 0  Visible=1";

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
// [SECTION] Window entries
//-----------------------------------------------------------------------------

static bool prv_fitsInShort(int value)
{
    return value >= std::numeric_limits<short>::min() && value <= std::numeric_limits<short>::max();
}

// The library reads a position and a size with these formats into 16-bit fields: a value beyond them
// would wrap round to another place.
static bool prv_isUsableWindowLine(const std::string& line)
{
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "Pos=%i,%i", &x, &y) == 2 ||
        std::sscanf(line.c_str(), "Size=%i,%i", &x, &y) == 2)
        return prv_fitsInShort(x) && prv_fitsInShort(y);
    return true;
}

static bool prv_isUsableWindow(const Entry& entry)
{
    for (std::string_view line : entry.lines)
        if (!prv_isUsableWindowLine(std::string(line)))
            return false;
    return true;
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
// ignores are harmless. `firstColumnHidden` follows what the line makes of the first column's visibility.
static bool prv_isUsableTableLine(const std::string& text, int columns, bool& firstColumnHidden)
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
        if (n < kMinColumnWidth || n > kMaxColumnWidth)
            return false;
        line = prv_skipBlank(line + r);
    }
    if (std::sscanf(line, "Weight=%f%n", &f, &r) == 1)
    {
        if (!(f >= kMinColumnWeight && f <= kMaxColumnWeight)) // not a number fails too
            return false;
        line = prv_skipBlank(line + r);
    }
    // The library keeps the lowest bit of whatever number it reads.
    if (std::sscanf(line, "Visible=%d%n", &n, &r) == 1)
    {
        if (n != 0 && n != 1)
            return false;
        if (column == 0)
            firstColumnHidden = n == 0;
        line = prv_skipBlank(line + r);
    }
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
// `showFirstColumn` is set when the entry leaves the first column hidden: every table has one, so it is the
// one column that keeps a hideable table of any column count from having none shown.
static bool prv_isUsableTable(const Entry& entry, bool& showFirstColumn)
{
    const std::string name(entry.name);
    unsigned int id = 0;
    int columns = 0;
    if (std::sscanf(name.c_str(), "0x%08X,%d", &id, &columns) < 2)
        return false;
    if (columns < 0 || columns > IMGUI_TABLE_MAX_COLUMNS)
        return false;
    showFirstColumn = false;
    for (std::string_view line : entry.lines)
        if (!prv_isUsableTableLine(std::string(line), columns, showFirstColumn))
            return false;
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Vetting
//-----------------------------------------------------------------------------

static VettedEntry prv_vetEntry(const Entry& entry)
{
    VettedEntry vetted;
    vetted.type = entry.type;
    vetted.name = entry.name;
    vetted.header.append("[").append(entry.type).append("][").append(entry.name).append("]");
    bool showFirstColumn = false;
    if (entry.hasNul)
        vetted.kept = false;
    else if (entry.type == "Window")
        vetted.kept = prv_isUsableWindow(entry);
    else if (entry.type == "DockedWindow")
        vetted.kept = true;
    else if (entry.type == "Table")
        vetted.kept = prv_isUsableTable(entry, showFirstColumn);
    else
        vetted.kept = false; // no handler of the program's reads it, and any handler would have to be vetted
    if (!vetted.kept)
        return vetted;
    vetted.text = vetted.header + "\n";
    for (std::string_view line : entry.lines)
        vetted.text.append(line).append("\n");
    if (showFirstColumn)
        vetted.text.append(kFirstColumnShown).append("\n");
    vetted.text += '\n';
    return vetted;
}

static std::vector<VettedEntry> prv_vetEntries(std::string_view fileText)
{
    std::vector<VettedEntry> vetted;
    for (const Entry& entry : prv_splitEntries(fileText))
        vetted.push_back(prv_vetEntry(entry));
    return vetted;
}

VettedLayout vetLayoutText(std::string_view fileText)
{
    VettedLayout vetted;
    for (VettedEntry& entry : prv_vetEntries(fileText))
    {
        if (entry.kept)
            vetted.text += entry.text;
        else
            vetted.dropped.push_back(std::move(entry.header));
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

// "Warning: Layout file <name>: <done> <count> entries <why>: <the first few>"; empty for no entries.
static std::string prv_describeEntries(const std::string& fileName, const std::string& done,
                                       const std::vector<std::string>& headers, const std::string& why)
{
    if (headers.empty())
        return std::string();
    std::string line = "Warning: Layout file " + fileName + ": " + done + " " +
                       std::to_string(headers.size()) + (headers.size() == 1 ? " entry " : " entries ") +
                       why + ": ";
    for (std::size_t i = 0; i < headers.size() && i < kNamedEntries; ++i)
        line += (i == 0 ? "" : ", ") + prv_printable(headers[i]);
    if (headers.size() > kNamedEntries)
        line += " and " + std::to_string(headers.size() - kNamedEntries) + " more";
    return line;
}

std::string describeDroppedEntries(const std::string& fileName, const std::vector<std::string>& dropped)
{
    return prv_describeEntries(fileName, "left out", dropped, "the interface cannot use safely");
}

//-----------------------------------------------------------------------------
// [SECTION] Loading into the interface context
//-----------------------------------------------------------------------------

// Hands the vetted entries to the current interface context as its saved settings.
static void prv_loadVetted(const VettedLayout& vetted)
{
    // Installs the docking stand-in's handler: registered after the settings were loaded, it would read
    // its entries from the file itself.
    ImGui::GetDockingColors();
    // With a size of 0 the library measures the text up to its terminating zero, which c_str() has.
    ImGui::LoadIniSettingsFromMemory(vetted.text.c_str(), vetted.text.size());
}

void applyLayoutText(std::string_view fileText, const std::string& fileName, std::ostream& warnings)
{
    const VettedLayout vetted = vetLayoutText(fileText);
    if (!vetted.dropped.empty())
        writeLine(warnings, describeDroppedEntries(fileName, vetted.dropped));
    prv_loadVetted(vetted);
}

LayoutFile::LayoutFile(std::string fileName) : fileName(std::move(fileName)) {}

// A file the layout does not take whole is the user's all the same: it is set aside before a save writes a
// new one in its place. What the line says about it, and whether the layout may be saved.
std::string LayoutFile::setAside()
{
    std::string keptAs, reason;
    if (setFileAside(fileName, keptAs, reason))
        return "; the file is kept as " + keptAs;
    saving = false;
    return "; the file is left as it is (" + reason + ") and the layout is not saved to it";
}

void LayoutFile::load(std::ostream& warnings)
{
    // The library would read the file at the first frame and write it a few seconds after every change.
    ImGui::GetIO().IniFilename = nullptr;

    std::string text, reason;
    saving = true;
    if (readRegularFile(fileName, kMaxLayoutFileBytes, text, reason) == FileRead::Refused)
    {
        const std::string file = "Warning: Layout file " + fileName;
        if (reason.rfind("larger than ", 0) == 0)
        {
            writeLine(warnings, file + " is " + reason + "; the layout starts anew" + setAside());
        }
        else
        {
            // Not written over either: what could not be read may still be the user's.
            saving = false;
            writeLine(warnings, file +
                                    (reason == "not a regular file" ? " is " + reason
                                                                    : " cannot be read (" + reason + ")") +
                                    "; the layout is neither read from it nor saved to it");
        }
    }
    const VettedLayout vetted = vetLayoutText(text);
    if (!vetted.dropped.empty())
        writeLine(warnings, describeDroppedEntries(fileName, vetted.dropped) + setAside());
    prv_loadVetted(vetted);
}

//-----------------------------------------------------------------------------
// [SECTION] Saving
//-----------------------------------------------------------------------------

// Whether the window or table an entry is about was shown since the start.
static bool prv_isShown(const VettedEntry& entry)
{
    if (entry.type == "Table")
    {
        unsigned int id = 0;
        return std::sscanf(std::string(entry.name).c_str(), "0x%08X", &id) == 1 &&
               ImGui::TableFindByID(id) != nullptr;
    }
    return ImGui::FindWindowByName(std::string(entry.name).c_str()) != nullptr;
}

LayoutToSave layoutToSave(std::size_t maxBytes)
{
    std::size_t size = 0;
    const char* libraryText = ImGui::SaveIniSettingsToMemory(&size);
    std::vector<VettedEntry> entries = prv_vetEntries(std::string_view(libraryText, size));

    LayoutToSave layout;
    std::size_t total = 0;
    for (const VettedEntry& entry : entries)
    {
        if (entry.kept)
            total += entry.text.size();
        else
            layout.dropped.push_back(entry.header);
    }
    const auto trim = [&](VettedEntry& entry)
    {
        entry.kept = false;
        total -= entry.text.size();
        layout.trimmed.push_back(entry.header);
    };
    // Entries of windows and tables not shown since the start go first, the oldest first (the library
    // writes what it read before what it added); then, should that not do, the rest from the last.
    for (VettedEntry& entry : entries)
        if (total > maxBytes && entry.kept && !prv_isShown(entry))
            trim(entry);
    for (auto entry = entries.rbegin(); entry != entries.rend() && total > maxBytes; ++entry)
        if (entry->kept)
            trim(*entry);

    layout.text.reserve(total);
    for (const VettedEntry& entry : entries)
        if (entry.kept)
            layout.text += entry.text;
    return layout;
}

void LayoutFile::saveWhenDue(std::ostream& warnings)
{
    ImGuiIO& io = ImGui::GetIO();
    if (!io.WantSaveIniSettings)
        return;
    io.WantSaveIniSettings = false;
    save(warnings);
}

void LayoutFile::save(std::ostream& warnings)
{
    if (!saving)
        return;
    const LayoutToSave layout = layoutToSave();
    std::vector<std::string> lines;
    std::string reason;
    if (!replaceFileWhole(fileName, layout.text, reason))
        lines.push_back("Warning: Layout file " + fileName + " cannot be saved (" + reason + ")");
    lines.push_back(
        prv_describeEntries(fileName, "saved without", layout.dropped, "the interface cannot use safely"));
    lines.push_back(prv_describeEntries(fileName, "saved without", layout.trimmed,
                                        "to stay within " + std::to_string(kMaxLayoutFileBytes) + " bytes"));

    // A save comes every few seconds while the layout changes: the same trouble is told once.
    std::string all;
    for (const std::string& line : lines)
        all += line.empty() ? "" : line + "\n";
    if (all == lastSaveWarnings)
        return;
    lastSaveWarnings = all;
    for (const std::string& line : lines)
        if (!line.empty())
            writeLine(warnings, line);
}

} // namespace nrender

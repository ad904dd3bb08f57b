// The layout file "imgui.ini", vetted before the interface library sees it.
//
// The interface library reads every entry of that file with every settings handler it has and trusts what
// it reads: a table entry's column count sizes an allocation (a count beyond its column limit ends the
// process or takes gigabytes), a table's column lines index and order its columns, and a file of zero
// bytes is read past its end. So the program reads the file itself and hands the library only the entries
// it takes safely:
//   - "[Window][...]" and "[DockedWindow][...]" entries, whose lines the library and the docking stand-in
//     read into bounded fields whatever they hold;
//   - "[Table][0x<id>,<columns>]" entries with 0 to 64 columns whose lines, where they are lines the
//     library reads, hold values the table can use (scale, widths and weights finite and in range, column
//     numbers, orders and sort orders within the columns, visibility 0 or 1).
// An entry of any other kind, a table entry that fails those checks and an entry with a NUL byte are
// dropped whole; the rest is passed on unchanged, in its order. Lines that the library skips (comments,
// lines before the first entry, headers it cannot split) are left out. An empty file counts as no file; a
// file that cannot be read, or is larger than kMaxLayoutFileBytes, is not used and is reported.
//
// vetLayoutText is a pure function (no interface context); loadLayoutFile and applyLayoutText act on the
// current interface context: main thread only, after the context exists and before its first frame.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nrender
{

// Far above any real layout (a few kilobytes), and small enough that whatever the library builds from the
// entries kept stays within tens of megabytes.
constexpr std::size_t kMaxLayoutFileBytes = std::size_t{256} * 1024;

struct VettedLayout
{
    std::string text;                 // what the library may read: the entries kept, one line each
    std::vector<std::string> dropped; // the headers of the entries dropped, as "[Type][Name]", in order
};

VettedLayout vetLayoutText(std::string_view fileText);

// The one warning line for what was dropped, naming the first few entries (printable, shortened); empty
// when nothing was.
std::string describeDroppedEntries(const std::string& fileName, const std::vector<std::string>& dropped);

// Vets `fileText`, writes the warning line (if any) to `warnings` and loads the rest into the current
// interface context as its saved settings, so that the library does not read the file itself at its
// first frame. The docking stand-in's settings handler is installed first, so it also reads its entries
// from the vetted text.
void applyLayoutText(std::string_view fileText, const std::string& fileName, std::ostream& warnings);

// Reads `fileName` and applies it as above. A missing or empty file is no file; one that cannot be read
// or is too large is reported on `warnings` and not used. Either way the library then counts its settings
// as loaded and keeps saving them to `fileName` as usual.
void loadLayoutFile(const char* fileName, std::ostream& warnings);

} // namespace nrender

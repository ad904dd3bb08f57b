// The layout file "imgui.ini", vetted before the interface library sees it, and saved by the program so that
// the next start takes all of it.
//
// The interface library reads every entry of that file with every settings handler it has and trusts what
// it reads: a table entry's column count sizes an allocation (a count beyond its column limit ends the
// process or takes gigabytes), a table's column lines index and order its columns, a hideable table left
// with no visible column stops it on an assertion, and a file of zero bytes is read past its end. So the
// program reads the file itself and hands the library only the entries it takes safely:
//   - "[Window][...]" entries whose positions and sizes fit the 16-bit fields the library keeps them in;
//   - "[DockedWindow][...]" entries, whose line the docking stand-in reads into a bounded field whatever it
//     holds;
//   - "[Table][0x<id>,<columns>]" entries with 0 to 64 columns whose lines, where they are lines the
//     library reads, hold values the table can use: scale, widths and weights finite and from -1 (the
//     library's "not sized yet") to far beyond any real one, column numbers, orders and sort orders within
//     the columns, visibility 0 or 1.
// An entry of any other kind, an entry that fails those checks and an entry with a NUL byte are dropped
// whole; the rest is passed on unchanged, in its order. One entry is mended instead: a table whose first
// column is hidden gets that column shown again (one line added), since the table the program draws under
// that id may have fewer columns than the entry, and a hideable table with every column hidden stops the
// library; the rest of the table's layout (widths, order, sorting, the other columns' visibility) is kept.
// Lines that the library skips (comments, lines before the first entry, headers it cannot split) are left
// out. An empty file counts as no file.
//
// The file is read through readRegularFile (regularFile.h): nothing but a regular file of at most
// kMaxLayoutFileBytes is read, and no open waits. A missing file is no file; anything else that is not read
// is reported in one line with the reason. A file larger than the bound starts the layout anew, and a file
// with entries left out starts with the rest; either is set aside as "<name>.refused" first, so that the
// saves do not destroy what the user had (when that name is taken the file stays and the layout is not
// saved). One that is not a regular file or cannot be read is left alone, and the layout is not saved.
//
// Saves go through replaceFileWhole (wholeFile.h): a kill, a full disk or a read-only folder leaves the
// file as it was or as saved, never cut; a link in the file's place is replaced by the file, its target
// left as it was.
//
// The library never reads nor writes the file itself (its IniFilename is cleared): the program saves the
// layout when the library asks for it (a few seconds after a change) and at the end, as the library saves
// it but vetted the same way and trimmed to kMaxLayoutFileBytes, so that the next start takes every entry
// saved. The library keeps the settings of every window and table it ever saw, those read from the file
// included, so a saved layout would otherwise only grow; entries of windows and tables not shown since the
// start go first, the oldest first.
//
// vetLayoutText and describeDroppedEntries are pure functions (no interface context); the rest acts on the
// current interface context: main thread only, LayoutFile::load after the context exists and before its
// first frame, the saves before the context is destroyed.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nrender
{

// The name the library gives the file, in the working directory.
constexpr const char* kLayoutFileName = "imgui.ini";

// Far above any real layout (a few kilobytes), and small enough that whatever the library builds from the
// entries kept stays within tens of megabytes. What the program saves stays within it too.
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

struct LayoutToSave
{
    std::string text;                 // at most the bound, every entry one the vetting keeps
    std::vector<std::string> dropped; // headers of entries the vetting would drop at the next start
    std::vector<std::string> trimmed; // headers of entries left out to stay within the bound, in that order
};

// The current interface context's layout as the library saves it, vetted, and trimmed to `maxBytes`.
LayoutToSave layoutToSave(std::size_t maxBytes = kMaxLayoutFileBytes);

// The layout file of one interface context: read before its first frame, saved while it runs and at its
// end.
class LayoutFile
{
public:
    explicit LayoutFile(std::string fileName);

    // Reads the file and applies it as above, writing the line for a file not read or for what was
    // dropped. From then on the library leaves the file to this object.
    void load(std::ostream& warnings);
    // After a frame: saves when the library asks for it.
    void saveWhenDue(std::ostream& warnings);
    // Saves now (at the end, before the interface context is destroyed). Nothing before `load`, nor when
    // `load` found a file the layout is not saved to. A failed save or what a save left out is reported,
    // a line only once while it stays the same.
    void save(std::ostream& warnings);

private:
    std::string setAside();

    std::string fileName;
    bool saving = false;
    std::string lastSaveWarnings;
};

} // namespace nrender

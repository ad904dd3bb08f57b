// Icon glyphs of the merged icon font (Font Awesome 4.7), as UTF-8 string literals, so that a label is
// written as the glyph followed by its text: ICON_FA_SUN_O " Light Theme".
#pragma once

#define ICON_FA_SUN_O "\xef\x86\x85"       // U+F185
#define ICON_FA_MOON_O "\xef\x86\x86"      // U+F186
#define ICON_FA_PLAY "\xef\x81\x8b"        // U+F04B
#define ICON_FA_STOP "\xef\x81\x8d"        // U+F04D
#define ICON_FA_PAPER_PLANE "\xef\x87\x98" // U+F1D8
#define ICON_FA_TRASH "\xef\x87\xb8"       // U+F1F8
#define ICON_FA_FLOPPY_O "\xef\x83\x87"    // U+F0C7
#define ICON_FA_LINE_CHART "\xef\x88\x81"  // U+F201
#define ICON_FA_CUBE "\xef\x86\xb2"        // U+F1B2
#define ICON_FA_FOLDER_OPEN "\xef\x81\xbc" // U+F07C
#define ICON_FA_UNDO "\xef\x83\xa2"        // U+F0E2
#define ICON_FA_EYE "\xef\x81\xae"         // U+F06E
#define ICON_FA_COMPASS "\xef\x85\x8e"     // U+F14E

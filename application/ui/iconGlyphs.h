// Icon glyphs of the merged icon font (Font Awesome 4.7), as UTF-8 string literals, so that a label is
// written as the glyph followed by its text: ICON_FA_SUN_O " Light Theme".
#pragma once

#define ICON_FA_SUN_O "\xef\x86\x85"  // U+F185
#define ICON_FA_MOON_O "\xef\x86\x86" // U+F186

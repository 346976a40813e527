// One picture of many screenshots: each shrunk into a grid cell with its name under it, for a
// reviewer to look over every screen at once.
#pragma once

#include <string>
#include <vector>

namespace zvtest {

struct SheetEntry {
    std::string name;  // the caption
    std::string file;  // a PNG
};

// Writes the sheet as a PNG: cells `cellWidth` pixels wide in rows of `columns`, the pictures
// scaled to the cell's width (keeping their shape) by averaging. False when nothing can be read
// or the file cannot be written.
bool WriteContactSheet(const std::vector<SheetEntry>& entries, const std::string& file, int columns = 8,
                       int cellWidth = 160);

}  // namespace zvtest

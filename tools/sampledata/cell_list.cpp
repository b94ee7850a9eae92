/*
 * Reads the tab-separated cell list into cells grouped by picture name, and works out which
 * rectangles are drawn on a picture. LoadImageCells hands each line to ForEachTabLine. It takes
 * the picture name from field 1, the label from field 2 and the inclusive bounds from fields 3 to
 * 6. The optional options field goes through ParseOptions. DrawnCells then chooses among those
 * listed cells, a grid that GridOf derives from the name's prefix, or the whole picture, and clips
 * the result to the picture.
 */
#include "tools/sampledata/cell_list.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tools/sampledata/manifest.h"

namespace {

// A whole positive number, all of `text`; 0 otherwise.
int Positive(const std::string& text) {
    // More than four digits or any non-digit gives 0, so stoi never sees a sign, a space or a
    // value above 9999; "0" also gives 0, which every caller refuses.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(text);
}

// Each space-separated word must be key=value; an unknown key, a word without '=' or a bad value
// fails the whole line, and a repeated key overwrites the earlier one.
bool ParseOptions(const std::string& text, SampleCell& cell) {
    std::stringstream words(text);
    std::string word;
    while (words >> word) {
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key == "scale") {
            const std::size_t x = value.find('x');
            // "scale=3x2" gives scaleX 3 and scaleY 2; "scale=3" has no 'x', so substr(0, npos)
            // takes the whole value and both become 3.
            cell.scaleX = Positive(value.substr(0, x));
            cell.scaleY = x == std::string::npos ? cell.scaleX : Positive(value.substr(x + 1));
            if (cell.scaleX == 0 || cell.scaleY == 0) return false;
        } else if (key == "pitch") {
            cell.pitch = Positive(value);
            if (cell.pitch == 0) return false;
        } else if (key == "turn") {
            // Only these three exact spellings are accepted: "0" or "+90" fail the line.
            if (value == "90" || value == "-90" || value == "180") cell.turn = std::stoi(value);
            else return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool LoadImageCells(const std::string& path, std::map<std::string, std::vector<SampleCell>>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    return ForEachTabLine(in, [&](const std::vector<std::string>& f, int number) {
        SampleCell cell;
        // Seven fields without options, eight with; field 0 is not read here.
        bool ok = f.size() == 7 || f.size() == 8;
        // stoi throws on text that is not a number or is out of range; the catch gives that the
        // same message as a wrong field count.
        try {
            if (ok) {
                cell.label = f[2];
                cell.left = std::stoi(f[3]);
                cell.top = std::stoi(f[4]);
                cell.right = std::stoi(f[5]);
                cell.bottom = std::stoi(f[6]);
                if (f.size() == 8) ok = ParseOptions(f[7], cell);
            }
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            error = path + ":" + std::to_string(number) + ": bad cell line";
            return false;
        }
        // Lines of one picture need not be adjacent; its cells keep the file's order.
        out[f[1]].push_back(std::move(cell));
        return true;
    });
}

std::optional<CellGrid> GridOf(const std::string& name) {
    // rfind(prefix, 0) == 0 tests for a prefix: "face2" matches, "myface" does not.
    if (name.rfind("face", 0) == 0) return CellGrid{4, 128, 128, 16};
    if (name.rfind("speech", 0) == 0) return CellGrid{5, 100, 240, 10};
    return std::nullopt;
}

SampleCell GridCell(const CellGrid& grid, int i) {
    SampleCell c;
    // Cell 5 of the face grid: column 5 % 4 = 1 and row 5 / 4 = 1, so left 128, top 128, right
    // 255, bottom 255.
    c.left = grid.width * (i % grid.columns);
    c.top = grid.height * (i / grid.columns);
    c.right = c.left + grid.width - 1;
    c.bottom = c.top + grid.height - 1;
    return c;
}

std::vector<SampleCell> DrawnCells(const std::string& name, const std::string& kind, int width, int height,
                                   const std::vector<SampleCell>& cells) {
    SampleCell whole;
    whole.label = name;
    whole.right = width - 1;
    whole.bottom = height - 1;
    // Surfaces and "black" always get the one whole cell, even when cells are listed for them.
    if (kind == "surface" || name == "black") return {whole};
    std::vector<SampleCell> drawn;
    if (!cells.empty()) {
        drawn = cells;
    } else if (const std::optional<CellGrid> grid = GridOf(name)) {
        for (int i = 0; i < grid->count; ++i) drawn.push_back(GridCell(*grid, i));
    } else {
        // The whole cell already lies inside the picture, so it skips clipping.
        return {whole};
    }
    std::vector<SampleCell> clipped;
    for (SampleCell c : drawn) {
        c.left = std::max(c.left, 0);
        c.top = std::max(c.top, 0);
        c.right = std::min(c.right, width - 1);
        c.bottom = std::min(c.bottom, height - 1);
        // A cell wholly outside is dropped: left 700 on a picture 640 wide clips right to 639,
        // below left.
        if (c.left <= c.right && c.top <= c.bottom) clipped.push_back(std::move(c));
    }
    return clipped;
}

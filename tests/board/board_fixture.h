// A play scene of a chosen shape, driven on the fixed clock, with helpers to set up a board
// by hand and to read it back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/column.h"
#include "board/game_manager.h"
#include "board/grid_tile.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/view.h"

namespace board_test {

using platform::engine;
using platform::Node;
using platform::NodeRef;

constexpr double kFrame = 1.0 / 60.0;

// Toon id of a toon number of the catalogue (2 -> 0, 4 -> 1, ...).
inline int id_of(int number) {
    int id = 0;
    while ((2 << id) < number) ++id;
    return id;
}

class PlayScene : public ::testing::Test {
protected:
    platform::Headless run{kFrame};

    void load(int columns = 5, int rows = 8) {
        content::fresh_process();
        content::set_board_shape({columns, rows});
        engine().log().set_capture(true);
        engine().scenes().load_now(content::kPlayScene);
    }
    void SetUp() override { load(); }
    void TearDown() override { content::set_board_shape({}); }

    GameManager& gm() const { return *engine().find("GameManager")->get_script<GameManager>(); }
    Node& column(int c) const { return *gm().GridAll_Colunmlist.at(static_cast<size_t>(c)).get(); }
    ClickGridColum& shooter(int c) const { return *column(c).get_script<ClickGridColum>(); }
    NodeRef tile(int c, int j) const { return column(c).child(j); }
    GridTiles& grid(int c, int j) const { return *tile(c, j)->get_script<GridTiles>(); }
    NodeRef holder() const { return gm().TempToonTileHolder; }

    // Puts a toon numbered `number` on a tile (or the holder) at once, as a restored toon.
    NodeRef put(NodeRef parent, int number) {
        while (parent->child_count() > 0) {
            NodeRef old = parent->child(0);
            old->detach();
            engine().remove(old);
        }
        NodeRef toon = create_toon(gm(), id_of(number), parent);
        if (parent != holder()) toon->collider->enabled = true;
        return toon;
    }
    NodeRef place(int c, int j, int number) { return put(tile(c, j), number); }
    // Columns bottom to top, written top to bottom as the eye reads a column: "8 4 . . ."
    // means tile 7 holds 8, tile 6 holds 4, tiles 5 and below are empty.
    void fill(int c, const std::string& top_down) {
        std::vector<std::string> cells;
        std::string cell;
        for (char ch : top_down + " ") {
            if (ch == ' ') {
                if (!cell.empty()) cells.push_back(cell);
                cell.clear();
            } else {
                cell += ch;
            }
        }
        const int rows = column(c).child_count();
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i] != ".") place(c, rows - 1 - static_cast<int>(i), std::stoi(cells[i]));
    }
    // The number of a tile's toon, 0 when empty; -1 when it holds more than one toon.
    int at(int c, int j) const {
        Node* t = tile(c, j).get();
        if (t->child_count() > 1) return -1;
        ToonCharacterTile* toon = t->child_count() ? toon_of(t->child(0)) : nullptr;
        return toon ? toon->ToonTile_Number : 0;
    }
    // A column top to bottom in the form fill() takes.
    std::string col(int c) const {
        std::string out;
        for (int j = column(c).child_count() - 1; j >= 0; --j) {
            if (!out.empty()) out += ' ';
            const int n = at(c, j);
            out += n == 0 ? "." : std::to_string(n);
        }
        return out;
    }
    std::vector<int> holder_numbers() const {
        std::vector<int> out;
        for (NodeRef toon : holder()->children()) out.push_back(toon_of(toon)->ToonTile_Number);
        return out;
    }

    // The first frame (starts), then until the first holder toon has been made.
    void start() { run.run_seconds(0.25); }
    void hold(int number) { put(holder(), number); }

    platform::Vec2 over_column(int c) const { return engine().view().world_to_screen(column(c).world_position()); }
    void press(int c) {
        run.pointer_to(over_column(c));
        run.pointer_down();
        run.step();
    }
    void release() {
        run.pointer_up();
        run.step();
    }
    void shoot(int c) {
        press(c);
        release();
    }
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (auto& s : run.take_sounds()) out.push_back(s.clip);
        return out;
    }
    std::vector<std::string> log() { return engine().log().take_captured(); }
};

}  // namespace board_test

// A play scene on the headless clock, with the board read back as toon numbers and the
// player's hands: shots, toon taps and button clicks.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "shell/scene_flow.h"

using platform::engine;
using platform::NodeRef;

struct PlayFixture : ::testing::Test {
    platform::Headless run{1.0 / 60.0};

    void SetUp() override {
        content::set_board_shape({5, 8});
        content::fresh_process();
    }
    void TearDown() override { content::set_board_shape({5, 8}); }

    // ---- scene ----
    // Loads the play scene and runs its first frame. A store without "MessagePopUp" gets the
    // first-run bonus; `returning` marks it as given so tests count charges exactly.
    void start(bool returning = true) {
        if (returning && !engine().prefs().has("MessagePopUp")) engine().prefs().set_int("MessagePopUp", 1);
        engine().scenes().load_now(content::kPlayScene);
        run.step();
    }
    // Starts and waits for the first holder toon.
    void start_and_settle(bool returning = true) {
        start(returning);
        wait(0.3);
    }
    // A fresh process that keeps the preference store, as the next run of the app.
    void restart_app(content::BoardShape shape) {
        const auto kept = engine().prefs().all();
        content::set_board_shape(shape);
        content::fresh_process();
        for (const auto& [key, value] : kept) {
            if (const int* i = std::get_if<int>(&value)) engine().prefs().set_int(key, *i);
            else engine().prefs().set_text(key, std::get<std::string>(value));
        }
    }

    GameManager& gm() {
        platform::Node* n = engine().find_any("GameManager").get();
        GameManager* g = n ? n->get_script<GameManager>() : nullptr;
        if (!g) throw std::runtime_error("no board controller in the scene");
        return *g;
    }
    int columns() { return static_cast<int>(gm().GridAll_Colunmlist.size()); }
    int rows() { return gm().GridAll_Colunmlist.at(0)->child_count(); }
    NodeRef tile(int c, int j) { return gm().GridAll_Colunmlist.at(static_cast<size_t>(c))->child(j); }
    NodeRef toon(int c, int j) { return tile(c, j)->child(0); }

    // Toon number of a tile's toon, 0 when empty.
    int number_at(int c, int j) {
        ToonCharacterTile* t = toon_of(toon(c, j));
        return t ? t->ToonTile_Number : 0;
    }
    int id_at(int c, int j) {
        ToonCharacterTile* t = toon_of(toon(c, j));
        return t ? t->ToonTileId : -1;
    }
    // Per column, bottom (child 0) to top: toon numbers, 0 for empty.
    std::vector<std::vector<int>> board() {
        std::vector<std::vector<int>> out;
        for (int c = 0; c < columns(); ++c) {
            out.emplace_back();
            for (int j = 0; j < rows(); ++j) out.back().push_back(number_at(c, j));
        }
        return out;
    }
    std::vector<int> holder() {
        std::vector<int> out;
        for (NodeRef k : gm().TempToonTileHolder->children())
            if (ToonCharacterTile* t = toon_of(k)) out.push_back(t->ToonTile_Number);
        return out;
    }
    // Puts a toon of `id` on a tile the way a restored board does.
    void place(int c, int j, int id) { gm().GridTooneInit_AfterSaveOnApplicationQuite(id, tile(c, j)); }

    // ---- time ----
    void wait(double seconds) { run.run_seconds(seconds); }
    void frames(int n) { run.run_frames(n); }

    // ---- hands ----
    platform::Vec2 screen_of(NodeRef node) { return engine().view().world_to_screen(node->world_position()); }
    void click(const std::string& name) {
        NodeRef b = engine().find(name);
        ASSERT_TRUE(b) << "no active button " << name;
        engine().input().click_button(b);
    }
    void press_button(const std::string& name) {
        NodeRef b = engine().find(name);
        ASSERT_TRUE(b) << "no active button " << name;
        engine().input().press_button(b);
    }
    void release_button(const std::string& name) { engine().input().release_button(engine().find_any(name)); }
    // Press on column c, one frame, release, one frame.
    void shoot(int c) {
        run.pointer_to(screen_of(tile(c, rows() / 2)));
        run.pointer_down();
        run.step();
        run.pointer_up();
        run.step();
    }
    // A press on whatever the pointer finds over tile (c, j).
    void tap_at(NodeRef node) {
        run.pointer_to(screen_of(node));
        run.pointer_down();
        run.step();
        run.pointer_up();
        run.step();
    }
    void tap_toon(int c, int j) { tap_at(tile(c, j)); }

    // ---- reading ----
    bool active(NodeRef n) { return platform::active_in_hierarchy(n); }
    std::string text(NodeRef n) { return platform::text_of(n); }
    int stored(const std::string& key) { return engine().prefs().get_int(key); }
    bool columns_on() {
        for (NodeRef c : gm().GridAll_Colunmlist)
            if (!c->collider || !c->collider->enabled) return false;
        return true;
    }
    // No tile holds more than one toon and the holder holds at most one (read after a frame).
    bool board_sound() {
        for (NodeRef t : gm().GridAllTilesList)
            if (t->child_count() > 1) return false;
        return gm().TempToonTileHolder->child_count() <= 1;
    }
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (auto& s : run.take_sounds()) out.push_back(s.clip);
        return out;
    }
};

// KeyPlay: the game by keyboard and gamepad. On the board a column selection that shows what a
// press on that column shows and shoots as a release over it would; while the magic stick is
// armed a highlight over the toons it may strike; elsewhere (menus, dialogs, the play scene's
// buttons after Tab) a focus ring over what can be pressed now. Its rings show only after a
// key was used and go at the next touch or click. Process-wide, installed on the engine's
// input by the fresh process.
#pragma once

#include <string>
#include <vector>

#include "platform/input.h"

class GameManager;

class KeyPlay : public platform::KeyHandler {
public:
    using NodeRef = platform::NodeRef;

    static KeyPlay& instance();
    // A fresh process: nothing selected, and the engine's input hands its keys here.
    static void Install();

    void pointer_used() override;
    void keys(const std::vector<int>& keys_down) override;
    void marks(std::vector<platform::KeyMark>& out) const override;

    // What the dump shows: whether the rings show, the selected column (from 0), the
    // focused button or slider, the highlighted toon's tile.
    bool shown() const { return shown_; }
    int column() const { return column_; }
    std::string focus_name() const;
    NodeRef highlighted_toon() const;

    static constexpr float kSliderStep = 0.1f;
    static constexpr const char* kRing = "ui/key_ring";

private:
    enum class Mode { Board, Magic, Focus };
    struct Held {  // the column the keys hold pressed, and what the press saw
        NodeRef column;
        bool open = false;
        NodeRef waiting;
        int toons = 0;
        bool operator==(const Held&) const = default;
    };

    Mode mode(GameManager* gm) const;
    void follow_board(GameManager* gm);  // the held column follows the selection and the board
    void let_go();
    void board_key(GameManager* gm, int key);
    void magic_key(int key);
    void focus_key(int key);
    void shoot(GameManager* gm);

    bool shown_ = false;
    int column_ = -1;          // -1: the middle column, at the first key
    bool buttons_ = false;     // Tab on the board: the focus moves over the buttons
    bool covered_ = false;     // the board was under a dialog at the last key
    Mode mode_ = Mode::Focus;  // at the last frame
    Held held_;
    NodeRef focus_;
    NodeRef toon_;
};

/*
 * Writes the state of the running game as one JSON object, returned as a string. The Json methods
 * append to one text buffer and keep a stack of open containers, so callers never place commas or
 * choose closing brackets themselves. dump_line walks a table that pairs a key with a function,
 * writes the key, then lets the function write the value from the engine, the board, static
 * interface state or the log lines and sounds its caller passes in. The sections that need a board
 * look it up anew and fall back to empty containers or nulls, so a dump can also be taken in a
 * scene without one.
 */
#include "app/sim/dump.h"

#include <cmath>
#include <cstdio>

#include "app/sim/shell_dump.h"
#include "app/watch/targets.h"
#include "board/column.h"
#include "board/game_manager.h"
#include "board/rules.h"
#include "game_state/switches.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "shell/key_play.h"
#include "shell/scene_flow.h"

namespace app::sim {

// ---------------------------------------------------------------- Json

void Json::before_value() {
    // A value right after its key takes no comma: the key already wrote the one between members.
    // Clearing the flag here makes the next key or element take its comma again.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // The flag belongs to the innermost open container, so after a nested one closes, the outer
    // one still knows it has an element: [[1],2] gets its comma before the 2. At the top level
    // nothing is separated.
    if (!open_.empty()) {
        if (!open_.back().first) out_ += ',';
        open_.back().first = false;
    }
}

Json& Json::object() {
    // Must run before the push: the comma and the first-element flag concern the enclosing
    // container, not the one being opened.
    before_value();
    out_ += '{';
    open_.push_back({'}', true});
    return *this;
}

Json& Json::array() {
    before_value();
    out_ += '[';
    open_.push_back({']', true});
    return *this;
}

Json& Json::end() {
    // With nothing open, a surplus end() leaves the text as it is. Otherwise the stack holds the
    // right bracket, so one end() closes objects and arrays alike.
    if (open_.empty()) return *this;
    out_ += open_.back().close;
    open_.pop_back();
    return *this;
}

Json& Json::key(std::string_view name) {
    // The name goes through value() for its escaping and its comma, so the flag may be set only
    // afterwards. Writing a=1 and then b=2 in an object gives {"a":1,"b":2}: the second key brings
    // the comma, and its value none.
    value(name);
    out_ += ':';
    after_key_ = true;
    return *this;
}

Json& Json::value(bool v) {
    before_value();
    out_ += v ? "true" : "false";
    return *this;
}

Json& Json::value(int v) {
    before_value();
    out_ += std::to_string(v);
    return *this;
}

Json& Json::value(long long v) {
    before_value();
    out_ += std::to_string(v);
    return *this;
}

Json& Json::value(double v) {
    before_value();
    // JSON has no notation for NaN or infinity; printed as they are, they would make the whole
    // line unparsable.
    if (!std::isfinite(v)) {
        out_ += "null";
        return *this;
    }
    // Nine significant digits are enough to read a float back exactly; a double is rounded,
    // 1234.567891 to 1234.56789. The longest result, such as -1.23456789e-308, is 16 characters
    // and fits.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    out_ += buf;
    return *this;
}

Json& Json::value(std::string_view v) {
    before_value();
    out_ += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the control
    // character test below; they are copied unchanged.
    for (unsigned char c : v) {
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else {
                    out_ += static_cast<char>(c);
                }
        }
    }
    out_ += '"';
    return *this;
}

Json& Json::null() {
    before_value();
    out_ += "null";
    return *this;
}

// ---------------------------------------------------------------- sections

namespace {

using platform::engine;
using platform::Node;
using platform::NodeRef;

// Null when no such node is found or it lacks the script; callers have to check.
GameManager* board_controller() {
    Node* n = engine().find("GameManager").get();
    return n ? n->get_script<GameManager>() : nullptr;
}

void time_section(Json& j, const SinceLastDump&) { j.value(engine().time()); }

void frame_section(Json& j, const SinceLastDump&) { j.value(static_cast<int>(engine().frame_count())); }

void scene_section(Json& j, const SinceLastDump&) { j.value(engine().scenes().name()); }

// Per column, bottom to top: the number of each grid tile's toon, 0 when empty.
void board_section(Json& j, const SinceLastDump&) {
    // Opened outside the test for a board, because the key is already written and needs a value:
    // without a board that is [].
    j.array();
    if (GameManager* gm = board_controller()) {
        for (NodeRef column : gm->GridAll_Colunmlist) {
            // A column whose node is gone still gives an empty array, so the index of a column in
            // the dump matches its index in the list.
            j.array();
            if (Node* c = column.get())
                for (NodeRef tile : c->children()) j.value(rules::tile_number(tile));
            j.end();
        }
    }
    j.end();
}

// Per column, bottom to top: how many children each grid tile has (a toon at rest: 1).
void children_section(Json& j, const SinceLastDump&) {
    j.array();
    if (GameManager* gm = board_controller()) {
        for (NodeRef column : gm->GridAll_Colunmlist) {
            j.array();
            if (Node* c = column.get())
                for (NodeRef tile : c->children()) j.value(tile->child_count());
            j.end();
        }
    }
    j.end();
}

void holder_section(Json& j, const SinceLastDump&) {
    j.array();
    if (GameManager* gm = board_controller())
        if (Node* holder = gm->TempToonTileHolder.get())
            for (NodeRef toon : holder->children()) j.value(rules::toon_number(toon));
    j.end();
}

// How many children the holder has; null without a board.
void holder_children_section(Json& j, const SinceLastDump&) {
    // Null here tells a missing holder from an empty one (0), which the holder section's [] cannot
    // do.
    GameManager* gm = board_controller();
    Node* holder = gm ? gm->TempToonTileHolder.get() : nullptr;
    holder ? j.value(holder->child_count()) : j.null();
}

void switches_section(Json& j, const SinceLastDump&) {
    GameManager* gm = board_controller();
    j.object();
    for (const AppSwitch& s : kAppSwitches) {
        if (!s.dumped) continue;
        j.key(s.name);
        // An entry without a flag is read through its volume pointer, so a dumped entry must have
        // at least one of the two set.
        s.flag ? j.value(*s.flag) : j.value(static_cast<double>(*s.volume));
    }
    j.key("IsUndoPress");
    gm ? j.value(gm->IsUndoPress) : j.null();
    // A static member, so it has a real value even without a board, unlike its two neighbours.
    j.key("IsDialogeActive").value(UI_Controller::IsDialogeActive);
    j.key("GameStartValue");
    gm ? j.value(gm->GameStartValue) : j.null();
    j.end();
}

void texts_section(Json& j, const SinceLastDump&) {
    j.object();
    if (GameManager* gm = board_controller()) {
        for (const GameManager::NamedNode& text : GameManager::TextNodes()) {
            j.key(text.name);
            Node* n = (gm->*text.field).get();
            // A gone node, or one without a text, gives null under its name; an empty text stays
            // "", so the two can be told apart.
            n && n->text ? j.value(n->text->value) : j.null();
        }
    }
    j.end();
}

void active_section(Json& j, const SinceLastDump&) {
    j.object();
    if (GameManager* gm = board_controller())
        for (const GameManager::NamedNode& shown : GameManager::ShownNodes())
            j.key(shown.name).value(platform::active_in_hierarchy(gm->*shown.field));
    // Adds its members to the object still open here, so it must run before end(), with or without
    // a board.
    write_shell_active(j);
    j.end();
}

void dialog_stack_section(Json& j, const SinceLastDump&) {
    j.array();
    for (NodeRef dialog : UI_Controller::CurrenOpenDe) {
        // A dialog that no longer exists keeps its place as null, so the depth of the stack stays
        // readable.
        if (Node* n = dialog.get()) j.value(n->name);
        else j.null();
    }
    j.end();
}

void prefs_section(Json& j, const SinceLastDump&) {
    j.object();
    for (const auto& [key, value] : engine().prefs().all()) {
        j.key(key);
        // Whatever is not an int is taken as a string; std::get would throw if the variant held a
        // third type.
        if (const int* i = std::get_if<int>(&value)) j.value(*i);
        else j.value(std::get<std::string>(value));
    }
    j.end();
}

void log_section(Json& j, const SinceLastDump& since) {
    j.array();
    for (const std::string& line : since.log) j.value(line);
    j.end();
}

void sounds_section(Json& j, const SinceLastDump& since) {
    j.array();
    for (const std::string& clip : since.sounds) j.value(clip);
    j.end();
}

// Per column: the guide line's vertical scale and whether it is shown.
void guide_line_section(Json& j, const SinceLastDump&) {
    j.array();
    if (GameManager* gm = board_controller()) {
        for (NodeRef column : gm->GridAll_Colunmlist) {
            ClickGridColum* shooter = column ? column->get_script<ClickGridColum>() : nullptr;
            Node* line = shooter ? shooter->ShootingToturialLineObj.get() : nullptr;
            // One object per column even when its script or line is missing: scale is then null
            // and shown false, and positions still match the columns.
            j.object();
            j.key("scale");
            line ? j.value(static_cast<double>(line->local_scale().y)) : j.null();
            // A visible sprite is not enough: an inactive ancestor hides the line as well.
            j.key("shown").value(line && line->sprite && line->sprite->visible && line->active_in_hierarchy());
            j.end();
        }
    }
    j.end();
}

// Grid tiles whose landing preview (their own sprite) is shown.
void preview_section(Json& j, const SinceLastDump&) {
    j.array();
    if (GameManager* gm = board_controller())
        for (NodeRef tile : gm->GridAllTilesList)
            if (Node* t = tile.get(); t && t->sprite && t->sprite->visible) j.value(t->name);
    j.end();
}

// What a player can press on screen, in screen pixels (write_targets).
void targets_section(Json& j, const SinceLastDump&) { write_targets(j); }

// What the keyboard's player is shown, once a key was used since the last touch: the
// selected column (from 0), the focused button or slider, the highlighted toon's tile.
void keys_section(Json& j, const SinceLastDump&) {
    const KeyPlay& keys = KeyPlay::instance();
    j.object();
    j.key("column").value(keys.column());
    j.key("focus");
    if (const std::string name = keys.focus_name(); !name.empty()) j.value(name);
    else j.null();
    j.key("toon");
    // The toon is named by its parent, the tile it sits on; without a live parent there is no name
    // to give, hence null.
    if (platform::Node* toon = keys.highlighted_toon().get(); toon && toon->parent().alive())
        j.value(toon->parent()->name);
    else j.null();
    j.end();
}
bool keys_shown() { return KeyPlay::instance().shown(); }

// One key of the dump. The write function must put out exactly one complete value, closing what it
// opens, since dump_line has already written the key; none or two would break the JSON.
struct Section {
    const char* key;
    void (*write)(Json&, const SinceLastDump&);
    bool (*present)() = nullptr;  // none: always there
};

// The dump's keys, in order.
constexpr Section kSections[] = {
    {"t", time_section},
    {"frame", frame_section},
    {"scene", scene_section},
    {"board", board_section},
    {"children", children_section},
    {"holder", holder_section},
    {"holderChildren", holder_children_section},
    {"switches", switches_section},
    {"texts", texts_section},
    {"active", active_section},
    {"dialogStack", dialog_stack_section},
    {"prefs", prefs_section},
    {"log", log_section},
    {"sounds", sounds_section},
    {"guideLine", guide_line_section},
    {"preview", preview_section},
    {"volumes", volumes_section},
    {"match", match_section},
    {"orthoSize", ortho_size_section},
    {"ads", ads_section},
    {"targets", targets_section},
    {"keys", keys_section, keys_shown},
};

}  // namespace

// Writes one complete array, so it can stand wherever a value may, as it does for the targets
// section.
void write_targets(Json& j) {
    j.array();
    for (const watch::Target& t : watch::screen_targets()) {
        j.object();
        j.key("kind").value(t.kind).key("name").value(t.name);
        j.key("x").value(static_cast<double>(t.x)).key("y").value(static_cast<double>(t.y));
        j.key("w").value(static_cast<double>(t.w)).key("h").value(static_cast<double>(t.h));
        j.end();
    }
    j.end();
}

std::string dump_line(const SinceLastDump& since) {
    Json j;
    j.object();
    for (const Section& s : kSections) {
        // Tested before the key is written, so an absent section leaves out its key altogether
        // instead of showing null.
        if (s.present && !s.present()) continue;
        j.key(s.key);
        s.write(j, since);
    }
    j.end();
    return j.text();
}

}  // namespace app::sim

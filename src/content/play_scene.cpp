// The play scene "GAMEPLAY": camera, backdrop, the board (columns of grid tiles, guide
// lines), the toon catalogue, the holder and its tap area, effects, sounds and music, and the
// interface canvas with the top bar and the game-over dialog. The tools and the shell add
// their parts at the end.
//
// World layout (orthographic size 8: 16 units high, 9 wide at 9:16): the board fills the
// band between the top bar and the tool bar; the holder sits under it, between the tools.
// Columns lie in front of the toons (z = -1 against 0) so that a press over a toon reaches
// its column, and reaches the toon once magic mode switches the column colliders off.
#include <algorithm>
#include <string>

#include "board/click_grid_colum.h"
#include "board/game_manager.h"
#include "board/grid_tiles.h"
#include "board/toon_character_tile.h"
#include "board/toone_holder_click.h"
#include "content/art.h"
#include "content/scenes.h"
#include "shell/music.h"

using platform::Color;
using platform::NodeRef;
using platform::Vec2;
using platform::Vec3;

namespace content {

namespace {

// World units.
constexpr float kOrthoSize = 8;
constexpr float kBoardTop = 5.9f, kBoardBottom = -4.5f;  // band between top bar and tool bar
constexpr float kBoardWidth = 8.6f;
constexpr float kMaxColumnPitch = 1.7f, kMaxRowPitch = 1.3f;
constexpr float kHolderY = -5.6f;

// Sorting orders, back to front.
constexpr int kBackdropOrder = -20, kLaneOrder = -10, kGuideOrder = -5, kHolderOrder = 5;
constexpr int kPreviewOrder = 9, kToonOrder = 10, kRingOrder = 11, kEffectOrder = 12;

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kGold{255, 214, 90, 255};
constexpr Color kInk{74, 42, 140, 255};

NodeRef sprite_node(const std::string& name, NodeRef parent, Vec3 at, const std::string& picture, Vec2 size,
                    int order) {
    NodeRef n = platform::engine().create(name, parent);
    n->local_position = at;
    n->sprite = platform::Sprite{};
    n->sprite->picture = picture;
    n->sprite->size = size;
    n->sprite->order = order;
    return n;
}

NodeRef ui_node(const std::string& name, NodeRef parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    NodeRef n = platform::engine().create(name, parent);
    n->rect = platform::RectTransform{anchor, pos, size, false};
    return n;
}

NodeRef ui_stretch(const std::string& name, NodeRef parent) {
    NodeRef n = platform::engine().create(name, parent);
    n->rect = platform::RectTransform{};
    n->rect->stretch = true;
    return n;
}

NodeRef ui_image(const std::string& name, NodeRef parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& key,
                 bool blocks_pointer) {
    NodeRef n = ui_node(name, parent, anchor, pos, size);
    n->image = platform::Image{};
    n->image->picture = key;
    n->image->blocks_pointer = blocks_pointer;
    return n;
}

NodeRef ui_text(const std::string& name, NodeRef parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& value,
                float font, Color color = kWhite, int align = 0) {
    NodeRef n = ui_node(name, parent, anchor, pos, size);
    n->text = platform::Text{};
    n->text->value = value;
    n->text->font_size = font;
    n->text->color = color;
    n->text->align = align;
    return n;
}

NodeRef audio_node(const std::string& name, NodeRef parent, const std::string& clip, bool loop) {
    NodeRef n = platform::engine().create(name, parent);
    n->audio = platform::AudioSource{};
    n->audio->clip = clip;
    n->audio->loop = loop;
    n->audio->playing = loop;
    return n;
}

}  // namespace

void build_play_scene() {
    platform::Engine& e = platform::engine();
    const BoardShape shape = board_shape();
    const int columns = std::max(1, shape.columns), rows = std::max(1, shape.rows);
    const float column_pitch = std::min(kMaxColumnPitch, kBoardWidth / static_cast<float>(columns));
    const float row_pitch = std::min(kMaxRowPitch, (kBoardTop - kBoardBottom) / static_cast<float>(rows));
    const float column_width = column_pitch * 0.92f, column_height = row_pitch * static_cast<float>(rows) + 0.2f;
    const float toon_size = std::min(column_width, row_pitch) * 0.92f;
    const float board_mid = (kBoardTop + kBoardBottom) * 0.5f;

    PlaySceneParts parts;

    // ---- camera and backdrop ----
    parts.camera = e.create("Main Camera");
    parts.camera->camera = platform::Camera{kOrthoSize};
    parts.camera->local_position = {0, 0, -10};
    sprite_node("Backdrop", {}, {0, 0, 5}, "board/background", {kOrthoSize * 2 * 0.75f, kOrthoSize * 2.25f},
                kBackdropOrder);

    // ---- the board controller (its fields are filled below) ----
    parts.game_manager = e.create("GameManager");
    GameManager& gm = parts.game_manager->add_script<GameManager>();

    // ---- toon catalogue and the fetch effect: templates that never run ----
    NodeRef templates = e.create("Templates");
    templates->set_active(false);
    for (int id = 0; id < kToonKinds; ++id) {
        NodeRef toon = sprite_node(std::to_string(toon_number(id)), templates, {}, "toon/" + std::to_string(id),
                                   {toon_size, toon_size}, kToonOrder);
        toon->add_script<ToonCharacterTile>().ToonTileId = id;
        toon->animator = platform::Animator{};
        toon->animator->clip_count = 3;  // blink clips "Closed", "Closed1", "Closed2"
        gm.ToonCharterTileslist.push_back(toon);
        gm.TooneSprite.push_back("toon/" + std::to_string(id));
    }
    gm.FatchedTilePartEffect =
        sprite_node("FatchedTilePartEffect", templates, {}, "fx/fetch", {toon_size * 1.5f, toon_size * 1.5f}, kEffectOrder);
    gm.TooneLineMaterial = "fx/merge_line";

    // ---- holder ----
    NodeRef holder = sprite_node("TempToonTileHolder", {}, {0, kHolderY, 0}, "board/holder", {1.7f, 1.5f}, kHolderOrder);
    gm.TempToonTileHolder = holder;

    // ---- columns, their grid tiles and guide lines ----
    for (int c = 0; c < columns; ++c) {
        const float x = (static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * column_pitch;
        NodeRef column = sprite_node("GridColumn_c" + std::to_string(c), {}, {x, board_mid, -1}, "board/column",
                                     {column_width, column_height}, kLaneOrder);
        column->add_collider().size = {column_width, column_height};
        NodeRef line = sprite_node("ShootingToturialLineObj_c" + std::to_string(c), {}, {x, board_mid, 0},
                                   "board/guide_line", {0.3f, row_pitch * static_cast<float>(rows)}, kGuideOrder);
        line->sprite->visible = false;
        auto& shooter = column->add_script<ClickGridColum>();
        shooter.ToonHolderObj = holder;
        shooter.ShootingToturialLineObj = line;
        shooter.gameMangerScri = {parts.game_manager};
        for (int j = 0; j < rows; ++j) {
            const float y = (static_cast<float>(j) + 0.5f) * row_pitch - row_pitch * static_cast<float>(rows) * 0.5f;
            // Local z +1 puts the tiles and their toons at world z 0, behind the column's collider.
            NodeRef tile = sprite_node("GridTile_c" + std::to_string(c) + "_r" + std::to_string(j), column, {0, y, 1},
                                       "", {toon_size, toon_size}, kPreviewOrder);
            tile->sprite->visible = false;
            tile->sprite->tint = Color{255, 255, 255, 150};  // the landing preview is a ghost
            tile->add_script<GridTiles>();
        }
        gm.GridAll_Colunmlist.push_back(column);
    }
    // Every grid tile once: top row first, left to right within a row.
    for (int j = rows - 1; j >= 0; --j)
        for (NodeRef column : gm.GridAll_Colunmlist) gm.GridAllTilesList.push_back(column->child(j));

    // ---- holder tap area: shoots into the middle column ----
    NodeRef tap = e.create("ToonHolderTapArea");
    tap->local_position = {0, kHolderY, -1};
    tap->add_collider().size = {2.2f, 1.3f};
    tap->add_script<TooneHolderClick>().CenterColumnObj = gm.GridAll_Colunmlist[static_cast<size_t>(columns / 2)];

    // ---- effects ----
    gm.TooneSpanwEffect = sprite_node("TooneSpanwEffect", {}, {0, kHolderY, 0}, "fx/spawn", {2.2f, 2.2f}, kEffectOrder);
    gm.TooneSpanwEffect->set_active(false);
    gm.selectToonRingEffect =
        sprite_node("selectToonRingEffect", {}, {}, "fx/ring", {toon_size * 1.3f, toon_size * 1.3f}, kRingOrder);
    gm.selectToonRingEffect->set_active(false);
    gm.SelectToonSmokeEffect =
        sprite_node("SelectToonSmokeEffect", {}, {}, "fx/smoke", {toon_size * 1.3f, toon_size * 1.3f}, kEffectOrder);
    gm.SelectToonSmokeEffect->set_active(false);

    // ---- sounds and music ----
    parts.sound = audio_node("SoundObj", {}, "", false);
    Music& music = parts.sound->add_script<Music>();
    music.UIButtonClickSound = "UIButtonClickSound";
    music.TileTapeClikSound = "TileTapeClikSound";
    music.MergedTooenSound = "MergedTooenSound";
    music.MagicAppluSound = "MagicAppluSound";
    music.RateDbSound = "RateDbSound";
    music.RedeemDbSound = "RedeemDbSound";
    music.InapDBSound = "InapDBSound";
    music.aduioPlaySourec = parts.sound;
    music.greadJobDBmusic = audio_node("greadJobDBmusic", {}, "greadJobDBmusic", false);
    music.GOverDBmusic = audio_node("GOverDBmusic", {}, "GOverDBmusic", false);
    parts.music = audio_node("BackgroundMusic", {}, "music/play", true);
    music.MusicAudioObj = parts.music;
    music.IsGamePlay = true;
    gm.SoundObj_Script = {parts.sound};

    // ---- interface ----
    parts.canvas = e.create("Canvas");
    parts.canvas->canvas = platform::CanvasScaler{};
    NodeRef bar = ui_image("TopBar", parts.canvas, {0.5f, 0}, {0, 110}, {1080, 220}, "board/header", true);
    ui_text("ScoreLabel", bar, {0.5f, 0}, {0, 40}, {300, 50}, "SCORE", 36, kGold);
    gm.newScoringText = ui_text("newScoringText", bar, {0.5f, 0}, {0, 110}, {360, 100}, "0", 80);
    ui_image("TrophyIcon", bar, {0, 0.5f}, {80, 0}, {90, 90}, "ui/icon/trophy", false);
    gm.BestScoringText = ui_text("BestScoringText", bar, {0, 0.5f}, {245, 0}, {220, 80}, "0", 56, kWhite, -1);
    ui_image("CashIcon", bar, {1, 0.5f}, {-300, 0}, {90, 90}, "ui/icon/cash", false);
    gm.CashValueText = ui_text("CashValueText", bar, {1, 0.5f}, {-135, 0}, {220, 80}, "0", 56, kWhite, -1);

    // The first-run tutorial lets presses through to the columns that hide it.
    gm.TutorialObj = ui_image("TutorialObj", parts.canvas, {0.5f, 0.5f}, {0, 200}, {900, 700}, "ui/tutorial", false);
    gm.TutorialObj->set_active(false);

    // Game-over dialog: a dim that keeps the pointer off the board, and the scores.
    NodeRef over = ui_stretch("GameOverDialog", parts.canvas);
    NodeRef dim = ui_stretch("GameOverDim", over);
    dim->image = platform::Image{};
    dim->image->picture = "ui/dim";
    NodeRef panel = ui_image("GameOverPanel", over, {0.5f, 0.5f}, {0, 0}, {880, 900}, "ui/panel", true);
    ui_image("GameOverHeader", panel, {0.5f, 0}, {0, 10}, {700, 170}, "ui/panel_header", false);
    ui_text("GameOverTitle", panel, {0.5f, 0}, {0, 10}, {640, 130}, "Game Over", 84);
    ui_text("GameOverScoreLabel", panel, {0.5f, 0}, {0, 250}, {600, 80}, "Score", 56, kInk);
    gm.gOverNewScoringText = ui_text("gOverNewScoringText", panel, {0.5f, 0}, {0, 350}, {600, 110}, "0", 96, kInk);
    ui_text("GameOverTrophyLabel", panel, {0.5f, 0}, {0, 500}, {600, 80}, "Trophies", 56, kInk);
    gm.gOverBestScoringText = ui_text("gOverBestScoringText", panel, {0.5f, 0}, {0, 600}, {600, 110}, "0", 96, kInk);
    over->set_active(false);
    gm.GameOverDialog = over;
    parts.game_over_dialog = over;

    build_play_scene_tools(parts);
    build_play_scene_shell(parts);
}

}  // namespace content

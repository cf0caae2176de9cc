// The play scene "GAMEPLAY": camera, backdrop, the board (columns of grid tiles, guide
// lines), the toon catalogue, the holder and its tap area, effects, sounds and music, and the
// interface canvas with the top bar and the game-over dialog. The tools and the shell add
// their parts at the end.
//
// World layout (content/play_layout.h): the board fills the band between the score bar and
// the tool bar; the holder sits under it, between the tools.
// Columns lie in front of the toons (z = -1 against 0) so that a press over a toon reaches
// its column, and reaches the toon once magic mode switches the column colliders off.
#include <algorithm>
#include <string>

#include "board/column.h"
#include "board/game_manager.h"
#include "board/grid_tile.h"
#include "board/holder_tap.h"
#include "board/toon.h"
#include "content/art.h"
#include "content/play_layout.h"
#include "content/scene_widgets.h"
#include "content/scenes.h"
#include "platform/engine.h"
#include "shell/sound_player.h"

namespace content {

namespace {

using G = GameManager;  // its node names: G::NodeName(&G::field)
using namespace play_layout;

// World units.
constexpr float kMaxColumnPitch = 1.7f, kMaxRowPitch = 1.3f;
constexpr float kColumnFill = 0.92f;  // of the column pitch: the columns' width

// Sorting orders, back to front.
constexpr int kBackdropOrder = -20, kLaneOrder = -10, kGuideOrder = -5, kHolderOrder = 5;
constexpr int kPreviewOrder = 9, kToonOrder = 10, kRingOrder = 11, kEffectOrder = 12;

}  // namespace

void build_play_scene() {
    using namespace widgets;
    platform::Engine& e = platform::engine();
    const BoardShape shape = board_shape();
    const int columns = std::max(1, shape.columns), rows = std::max(1, shape.rows);
    // The outer columns' outer edges lie kBoardWidth apart at most.
    const float column_pitch = std::min(kMaxColumnPitch, kBoardWidth / (static_cast<float>(columns) - 1 + kColumnFill));
    const float row_pitch = std::min(kMaxRowPitch, (kBoardTop - kBoardBottom) / static_cast<float>(rows));
    const float column_width = column_pitch * kColumnFill, column_height = row_pitch * static_cast<float>(rows) + 0.2f;
    const float toon_size = std::min(column_width, row_pitch) * 0.92f;
    const float board_mid = (kBoardTop + kBoardBottom) * 0.5f;

    PlaySceneParts parts;

    // ---- camera and backdrop ----
    parts.camera = main_camera(kOrthoSize);
    parts.camera->set_local_position({0, 0, -10});
    sprite({}, "Backdrop", "board/background", {0, 0, 5}, {kOrthoSize * 2 * 0.75f, kOrthoSize * 2.25f}, kBackdropOrder);

    // ---- the board controller (its fields are filled below) ----
    parts.game_manager = e.create("GameManager");
    GameManager& gm = parts.game_manager->add_script<GameManager>();

    // ---- toon catalogue and the fetch effect: templates that never run ----
    NodeRef templates = e.create("Templates");
    templates->set_active(false);
    for (int id = 0; id < kToonKinds; ++id) {
        NodeRef toon = sprite(templates, std::to_string(toon_number(id)), "toon/" + std::to_string(id), {},
                              {toon_size, toon_size}, kToonOrder);
        toon->add_script<ToonCharacterTile>().ToonTileId = id;
        toon->animator = platform::Animator{};
        toon->animator->clip_count = 3;  // blink clips "Closed", "Closed1", "Closed2"
        gm.ToonCharterTileslist.push_back(toon);
        gm.TooneSprite.push_back("toon/" + std::to_string(id));
    }
    gm.FatchedTilePartEffect =
        sprite(templates, "FatchedTilePartEffect", "fx/fetch", {}, {toon_size * 1.5f, toon_size * 1.5f}, kEffectOrder);
    gm.TooneLineMaterial = "fx/merge_line";

    // ---- holder ----
    NodeRef holder = sprite({}, "TempToonTileHolder", "board/holder", {0, kHolderY, 0}, {1.7f, 1.5f}, kHolderOrder);
    gm.TempToonTileHolder = holder;

    // ---- columns, their grid tiles and guide lines ----
    for (int c = 0; c < columns; ++c) {
        const float x = (static_cast<float>(c) - static_cast<float>(columns - 1) * 0.5f) * column_pitch;
        NodeRef column = sprite({}, "GridColumn_c" + std::to_string(c), "board/column", {x, board_mid, -1},
                                {column_width, column_height}, kLaneOrder);
        // The collider spans the whole pitch: a finger between two lanes still shoots.
        column->add_collider().size = {column_pitch * 0.99f, column_height};
        NodeRef line = sprite({}, "ShootingToturialLineObj_c" + std::to_string(c), "board/guide_line",
                              {x, board_mid, 0}, {0.3f, row_pitch * static_cast<float>(rows)}, kGuideOrder);
        line->sprite->visible = false;
        auto& shooter = column->add_script<ClickGridColum>();
        shooter.ToonHolderObj = holder;
        shooter.ShootingToturialLineObj = line;
        shooter.gameMangerScri = {parts.game_manager};
        for (int j = 0; j < rows; ++j) {
            const float y = (static_cast<float>(j) + 0.5f) * row_pitch - row_pitch * static_cast<float>(rows) * 0.5f;
            // Local z +1 puts the tiles and their toons at world z 0, behind the column's collider.
            NodeRef tile = sprite(column, "GridTile_c" + std::to_string(c) + "_r" + std::to_string(j), "", {0, y, 1},
                                  {toon_size, toon_size}, kPreviewOrder);
            tile->sprite->visible = false;
            tile->sprite->tint = Color{255, 255, 255, 150};  // the landing preview is a ghost
            tile->add_script<GridTiles>();
        }
        gm.GridAll_Colunmlist.push_back(column);
    }
    // Every grid tile once: top row first, left to right within a row.
    for (int j = rows - 1; j >= 0; --j)
        for (NodeRef column : gm.GridAll_Colunmlist) gm.GridAllTilesList.push_back(column->child(j));

    // ---- holder tap area: shoots into the middle column; as wide as the gap between the
    // store and undo buttons leaves it (kHolderGap) ----
    NodeRef tap = e.create("ToonHolderTapArea");
    tap->set_local_position({0, kHolderY, -1});
    tap->add_collider().size = {kHolderGap * 0.9f / kCanvasPerWorld, 1.3f};
    tap->add_script<TooneHolderClick>().CenterColumnObj = gm.GridAll_Colunmlist[static_cast<size_t>(columns / 2)];

    // ---- effects ----
    gm.TooneSpanwEffect =
        sprite({}, G::NodeName(&G::TooneSpanwEffect), "fx/spawn", {0, kHolderY, 0}, {2.2f, 2.2f}, kEffectOrder);
    gm.TooneSpanwEffect->set_active(false);
    gm.selectToonRingEffect = sprite({}, G::NodeName(&G::selectToonRingEffect), "fx/ring", {},
                                     {toon_size * 1.3f, toon_size * 1.3f}, kRingOrder);
    gm.selectToonRingEffect->set_active(false);
    gm.SelectToonSmokeEffect = sprite({}, G::NodeName(&G::SelectToonSmokeEffect), "fx/smoke", {},
                                      {toon_size * 1.3f, toon_size * 1.3f}, kEffectOrder);
    gm.SelectToonSmokeEffect->set_active(false);

    // ---- sounds and music ----
    parts.sound = audio_source({}, "SoundObj", "", false);
    Music& music = parts.sound->add_script<Music>();
    music.NameClipsAfterFields();
    music.aduioPlaySourec = parts.sound;
    music.greadJobDBmusic = audio_source({}, "greadJobDBmusic", "greadJobDBmusic", false);
    music.GOverDBmusic = audio_source({}, "GOverDBmusic", "GOverDBmusic", false);
    parts.music = audio_source({}, "BackgroundMusic", "music/play", true);
    music.MusicAudioObj = parts.music;
    music.IsGamePlay = true;
    gm.SoundObj_Script = {parts.sound};

    // ---- interface ----
    // The canvas follows the screen's height where the screen-ratio tables leave it, as the
    // camera's size follows it: the interface keeps with the board.
    parts.canvas = canvas("Canvas");
    parts.canvas->canvas->match = 1;
    // The bar spans the widest screen; its texts keep to the design width.
    NodeRef bar = picture(parts.canvas, "TopBar", "board/header",
                          from_top(0, kScoreBarHeight / 2, kDesignScreen.x * 2, kScoreBarHeight), true);
    const float edge = kDesignScreen.x / 2;
    label(bar, "ScoreLabel", "SCORE", from_top(0, 36, 300, 58), kLeastFont, kGold);
    gm.newScoringText = label(bar, G::NodeName(&G::newScoringText), "0", from_top(0, 110, 360, 100), 80, kWhite);
    picture(bar, "TrophyIcon", "ui/icon/trophy", centred(80 - edge, 0, 90, 90));
    gm.BestScoringText =
        label(bar, G::NodeName(&G::BestScoringText), "0", centred(245 - edge, 0, 220, 80), 56, kWhite, -1);
    picture(bar, "CashIcon", "ui/icon/cash", centred(edge - 300, 0, 90, 90));
    gm.CashValueText = label(bar, G::NodeName(&G::CashValueText), "0", centred(edge - 135, 0, 220, 80), 56, kWhite, -1);

    // The first-run tutorial lets presses through to the columns that hide it.
    gm.TutorialObj = picture(parts.canvas, G::NodeName(&G::TutorialObj), "ui/tutorial", centred(0, 200, 900, 700));
    gm.TutorialObj->set_active(false);

    // Game-over dialog: a dim that keeps the pointer off the board, and the scores.
    Dialog over = dialog(parts.canvas, G::NodeName(&G::GameOverDialog), {880, 900}, "GameOver");
    panel_title(over.panel, "GameOver", "Game Over", 84);
    label(over.panel, "GameOverScoreLabel", "Score", from_top(0, 250, 600, 80), 56, kPlayInk);
    gm.gOverNewScoringText =
        label(over.panel, G::NodeName(&G::gOverNewScoringText), "0", from_top(0, 350, 600, 110), 96, kPlayInk);
    label(over.panel, "GameOverTrophyLabel", "Trophies", from_top(0, 500, 600, 80), 56, kPlayInk);
    gm.gOverBestScoringText =
        label(over.panel, G::NodeName(&G::gOverBestScoringText), "0", from_top(0, 600, 600, 110), 96, kPlayInk);
    gm.GameOverDialog = over.root;
    parts.game_over_dialog = over.root;

    build_play_scene_tools(parts);
    build_play_scene_shell(parts);
}

}  // namespace content

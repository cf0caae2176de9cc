// Where the play scene's parts sit, in world units and canvas units together.
//
// The scene is laid out for the tallest phone it is made for, 1080 x 2700 (ratio 0.40): the
// interface canvas is 2700 units high there (widgets::kDesignScreen) and the camera shows
// 18 world units (orthographic size 9), so one world unit is 150 canvas units. Screen
// adaptation keeps that proportion within a few per cent on every portrait screen: where it
// matches the canvas to the screen's width (ratio keys 0.45 to 0.50) it also narrows the
// camera to 8, 7.6 or 7.4, which shows the same 1080 canvas units across. So the board, the
// holder and the interface parts anchored to the canvas's centre (the tool bar) keep
// together, and the widest part, the board (kBoardWidth), lies inside the narrowest view
// (7.07 units at ratio 0.465 with size 7.6) with a margin.
#pragma once

#include "content/scene_widgets.h"

namespace content::play_layout {

constexpr float kOrthoSize = 9;
constexpr float kCanvasPerWorld = widgets::kDesignScreen.y / (2 * kOrthoSize);  // 150

// World units. The columns' outer edges span at most kBoardWidth; tiles and columns fill
// the band from kBoardBottom to kBoardTop, which stays clear of the score bar and of the
// holder at ratio 0.505, the shortest view (14.8 units, the canvas 2139 units high).
constexpr float kBoardWidth = 6.6f;
constexpr float kBoardTop = 5.68f, kBoardBottom = -4.45f;
constexpr float kHolderY = -5.4f;

// Canvas units. The tool bar's centre, below the canvas's centre at the holder's height: the
// holder sits between its buttons on every screen.
constexpr float kToolBarY = -kHolderY * kCanvasPerWorld;
// The width the tool bar leaves free for the holder between its middle buttons.
constexpr float kHolderGap = 288;
// The score bar hangs from the top edge; the hints show over it, off the board.
constexpr float kScoreBarHeight = 220;

}  // namespace content::play_layout

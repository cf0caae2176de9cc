// The screen ratio key: the screen's width over its height reduced to two decimals. Title
// fit and camera adaptation look keys up by exact equality with float constants (0.47f ...).
#pragma once

// width / height * 100, rounded to the nearest whole number (an exact half goes to the even
// neighbour), divided by 100; every step in single precision.
float ScreenRatioKey(int width, int height);

// The key of the engine's current screen.
float CurrentScreenRatioKey();

// The desktop window's keys and gamepad buttons as the game's key codes, with SDL's own
// event structures; a gamepad's stick pushed past its threshold counts once.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/backends/sdl/sdl_keys.h"
#include "platform/input_events.h"
#include "platform/keys.h"

namespace platform {
namespace {

// Builds SDL events by hand and checks what the translation makes of them: key_code turns a
// key-down event's symbol, modifier and repeat field into a game code, or 0 when the key means
// nothing to the game, and SdlGamepads::handle reports whether it took a pad event. No window or
// event queue is involved; the fields not set here stay zero.
SDL_KeyboardEvent key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_KeyboardEvent e{};
    e.type = SDL_KEYDOWN;
    e.repeat = repeat;
    e.keysym.sym = sym;
    e.keysym.mod = mod;
    return e;
}

TEST(SdlKeys, KeysBecomeTheGamesCodes) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        int code;
    };
    // Several keys may share a code: Escape and Backspace both give kBack, and keypad 3 gives
    // digit(3). Tab is listed twice because Shift changes its code.
    for (const Case& c :
         {Case{SDLK_ESCAPE, 0, keys::kBack}, Case{SDLK_BACKSPACE, 0, keys::kBack}, Case{SDLK_LEFT, 0, keys::kLeft},
          Case{SDLK_a, 0, keys::kLeft}, Case{SDLK_d, 0, keys::kRight}, Case{SDLK_DOWN, 0, keys::kDown},
          Case{SDLK_TAB, 0, keys::kTab}, Case{SDLK_TAB, KMOD_LSHIFT, keys::kShiftTab},
          Case{SDLK_RETURN, 0, keys::kEnter}, Case{SDLK_SPACE, 0, keys::kSpace}, Case{SDLK_1, 0, keys::digit(1)},
          Case{SDLK_9, 0, keys::digit(9)}, Case{SDLK_KP_3, 0, keys::digit(3)}, Case{SDLK_u, 0, keys::kUndo},
          Case{SDLK_m, 0, keys::kMagic}, Case{SDLK_s, 0, keys::kStore}, Case{SDLK_0, 0, 0}, Case{SDLK_q, 0, 0}})
        EXPECT_EQ(key_code(key(c.sym, c.mod)), c.code) << SDL_GetKeyName(c.sym);
    // Space with repeat 0 gave kSpace in the table, so the repeat field alone causes this 0.
    EXPECT_EQ(key_code(key(SDLK_SPACE, 0, 1)), 0) << "a held key repeats nothing";
}

TEST(SdlKeys, APadThatWasNeverStartedTakesNoEvent) {
    SdlGamepads pads;
    InputEvents input;
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    EXPECT_FALSE(pads.handle(e, input));
    EXPECT_TRUE(input.take_frame().keys_down.empty());
}

}  // namespace
}  // namespace platform

/*
 * Turns SDL keyboard and controller events into the game's key codes. Keyboard keys go through a
 * plain function that returns the code to its caller, while controller events go to an object that
 * keeps the open controllers and passes codes straight to the input queue. That object ignores
 * events until its start has succeeded, and it must be closed while SDL is still running.
 */
#include "platform/backends/sdl/sdl_keys.h"

#include <algorithm>

#include "platform/input_events.h"
#include "platform/keys.h"

namespace platform {

int key_code(const SDL_KeyboardEvent& key) {
    // A held key sends repeats; dropping them makes one press give one code however long it is
    // held.
    if (key.repeat) return 0;
    const SDL_Keycode sym = key.keysym.sym;
    // SDL numbers these keys in sequence, so SDLK_3 - SDLK_1 + 1 gives digit 3. Zero lies outside
    // both this range and the keypad's.
    if (sym >= SDLK_1 && sym <= SDLK_9) return keys::digit(sym - SDLK_1 + 1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return keys::digit(sym - SDLK_KP_1 + 1);
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
        case SDLK_BACKSPACE: return keys::kBack;
        case SDLK_LEFT:
        case SDLK_a: return keys::kLeft;
        case SDLK_RIGHT:
        case SDLK_d: return keys::kRight;
        case SDLK_UP: return keys::kUp;
        case SDLK_DOWN: return keys::kDown;
        case SDLK_TAB: return (key.keysym.mod & KMOD_SHIFT) ? keys::kShiftTab : keys::kTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return keys::kEnter;
        case SDLK_SPACE: return keys::kSpace;
        case SDLK_u: return keys::kUndo;
        case SDLK_m: return keys::kMagic;
        case SDLK_s: return keys::kStore;
        default: return 0;
    }
}

namespace {

int pad_button_code(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return keys::kPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return keys::kPadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return keys::kPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return keys::kPadDown;
        case SDL_CONTROLLER_BUTTON_A: return keys::kPadA;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START: return keys::kBack;
        case SDL_CONTROLLER_BUTTON_X: return keys::kUndo;
        case SDL_CONTROLLER_BUTTON_Y: return keys::kMagic;
        default: return 0;
    }
}

int stick_side(Sint16 value) {
    // The threshold itself counts as pushed: -16000 gives -1, 15999 gives 0.
    return value <= -SdlGamepads::kStickThreshold ? -1 : value >= SdlGamepads::kStickThreshold ? 1 : 0;
}

}  // namespace

void SdlGamepads::close() {
    // Clearing the list afterwards keeps a second call, such as the destructor's, from closing a
    // controller twice.
    for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
    pads_.clear();
}

void SdlGamepads::start() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

bool SdlGamepads::handle(const SDL_Event& e, InputEvents& input) {
    if (!started_) return false;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, but in the later events it is an instance id, so the
            // id is looked up and stored.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // Opening an already open controller only raises SDL's reference count, so a
                // duplicate is closed again to leave one reference per entry.
                if (std::none_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; }))
                    pads_.push_back({id, c});
                else SDL_GameControllerClose(c);
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(pads_, [&](const Pad& p) {
                if (p.id != e.cdevice.which) return false;
                SDL_GameControllerClose(p.controller);
                return true;
            });
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            // A button without a code adds no key, yet the event still counts as handled.
            if (const int code = pad_button_code(e.cbutton.button)) input.key_down(code);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            auto pad = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == e.caxis.which; });
            if (pad == pads_.end()) return true;
            // The stick pushed past its threshold counts once, as a press of the D-pad.
            const int side = stick_side(e.caxis.value);
            // Only a change of side acts: values 17000, 20000, 0, 17000 give two presses, since
            // returning to the middle rearms the stick without a key.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && side != pad->stick_x) {
                pad->stick_x = side;
                if (side) input.key_down(side < 0 ? keys::kPadLeft : keys::kPadRight);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY && side != pad->stick_y) {
                // SDL's vertical axis grows downwards, so a negative side means up.
                pad->stick_y = side;
                if (side) input.key_down(side < 0 ? keys::kPadUp : keys::kPadDown);
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace platform

// SDL backend: every pad SDL's game-controller layer and its mapping database know, plugged in
// before or while the game runs, read as the keys their controls stand for.
#include "platform/sdl/sdl_gamepad.h"

#include <algorithm>
#include <vector>

namespace plat::sdlpads {
namespace {

struct ButtonPair {
    SDL_GameControllerButton sdl;
    PadButton ours;
};
// SDL names the face buttons after one maker's layout: A south, B east, X west.
constexpr ButtonPair kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_SOUTH},        {SDL_CONTROLLER_BUTTON_B, PAD_EAST},
    {SDL_CONTROLLER_BUTTON_X, PAD_WEST},         {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
};

bool gLayerUp = false;
std::vector<SDL_GameController*> gPads;  // open pads, in the order they came

SDL_JoystickID IdOf(SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

void Plug(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : gPads) {
        if (IdOf(pad) == id) return;  // already open
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) gPads.push_back(pad);
}

// What the pad held is simply no longer read: nothing pauses and nothing else changes.
void Unplug(SDL_JoystickID id) {
    const auto it = std::find_if(gPads.begin(), gPads.end(),
                                 [id](SDL_GameController* pad) { return IdOf(pad) == id; });
    if (it == gPads.end()) return;
    SDL_GameControllerClose(*it);
    gPads.erase(it);
}

PadState Read(SDL_GameController* pad) {
    PadState p;
    for (const ButtonPair& b : kButtons) {
        if (SDL_GameControllerGetButton(pad, b.sdl) != 0) p.buttons |= PadBit(b.ours);
    }
    p.stickX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    p.stickY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    return p;
}

}  // namespace

bool Open() {
    if (gLayerUp) return true;
    // Buttons by position: south is the lower face button on every pad, whatever its label.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    gLayerUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return gLayerUp;
}

void Close() {
    // Someone may already have shut SDL down as a whole; its pads are gone then.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        for (SDL_GameController* pad : gPads) SDL_GameControllerClose(pad);
        if (gLayerUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    gPads.clear();
    gLayerUp = false;
}

void Event(const SDL_Event& e, KeyLatch& latch) {
    if (!gLayerUp) return;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Plug(e.cdevice.which);  // a device index
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Unplug(e.cdevice.which);  // an instance id
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            for (const ButtonPair& b : kButtons) {
                if (b.sdl != e.cbutton.button) continue;
                PadState pressed;
                pressed.buttons = PadBit(b.ours);
                latch.PressPad(PadState{}, pressed);
            }
            break;
        default:
            break;
    }
}

void AddHeldKeys(uint8_t state[256]) {
    for (SDL_GameController* pad : gPads) AddPadKeys(Read(pad), state);
}

}  // namespace plat::sdlpads

// Browser backend: the key state from keys, pads and on-screen controls; the browser's key names.
#include <cstring>

#include "platform/platform.h"
#include "platform/web/web_host.h"

namespace plat {
namespace {

// Gathers browser keys by scan code, standard-layout pads and on-screen touch buttons into one
// KeyBoard. The game reads it through ReadKeyboard, which gives all zeros while the keyboard is
// closed even though the input calls keep updating gKeyBoard. Opening and closing the keyboard
// both forget taps.
KeyBoard gKeyBoard;
bool gKeyboardOpen = false;
bool gTouchShown = false;  // the page has put its on-screen controls up

// Ties a browser key name to the game's scan code.
struct KeyName {
    const char* name;  // KeyboardEvent.code: where the key sits, whatever the layout prints on it
    uint8_t classic;   // codes with 128 added came with the extended prefix on the old keyboards
};

// Searched from the top by ScanCodeForKeyName, so the first matching name wins. A name not listed
// gives 0. For example, "ArrowUp" gives 200, which is 72 plus the 128 for the extended prefix.
constexpr KeyName kKeyNames[] = {
    {"Escape", 1}, {"Digit1", 2}, {"Digit2", 3}, {"Digit3", 4}, {"Digit4", 5}, {"Digit5", 6},
    {"Digit6", 7}, {"Digit7", 8}, {"Digit8", 9}, {"Digit9", 10}, {"Digit0", 11}, {"Minus", 12},
    {"Equal", 13}, {"Backspace", 14}, {"Tab", 15}, {"KeyQ", 16}, {"KeyW", 17}, {"KeyE", 18},
    {"KeyR", 19}, {"KeyT", 20}, {"KeyY", 21}, {"KeyU", 22}, {"KeyI", 23}, {"KeyO", 24},
    {"KeyP", 25}, {"BracketLeft", 26}, {"BracketRight", 27}, {"Enter", 28}, {"ControlLeft", 29},
    {"KeyA", 30}, {"KeyS", 31}, {"KeyD", 32}, {"KeyF", 33}, {"KeyG", 34}, {"KeyH", 35},
    {"KeyJ", 36}, {"KeyK", 37}, {"KeyL", 38}, {"Semicolon", 39}, {"Quote", 40},
    {"Backquote", 41}, {"ShiftLeft", 42}, {"Backslash", 43}, {"KeyZ", 44}, {"KeyX", 45},
    {"KeyC", 46}, {"KeyV", 47}, {"KeyB", 48}, {"KeyN", 49}, {"KeyM", 50}, {"Comma", 51},
    {"Period", 52}, {"Slash", 53}, {"ShiftRight", 54}, {"NumpadMultiply", 55}, {"AltLeft", 56},
    {"Space", 57}, {"CapsLock", 58}, {"F1", 59}, {"F2", 60}, {"F3", 61}, {"F4", 62},
    {"F5", 63}, {"F6", 64}, {"F7", 65}, {"F8", 66}, {"F9", 67}, {"F10", 68}, {"NumLock", 69},
    {"ScrollLock", 70}, {"Numpad7", 71}, {"Numpad8", 72}, {"Numpad9", 73},
    {"NumpadSubtract", 74}, {"Numpad4", 75}, {"Numpad5", 76}, {"Numpad6", 77},
    {"NumpadAdd", 78}, {"Numpad1", 79}, {"Numpad2", 80}, {"Numpad3", 81}, {"Numpad0", 82},
    {"NumpadDecimal", 83}, {"IntlBackslash", 86}, {"F11", 87}, {"F12", 88}, {"F13", 100},
    {"F14", 101}, {"F15", 102}, {"KanaMode", 112}, {"IntlRo", 115}, {"Convert", 121},
    {"NonConvert", 123}, {"IntlYen", 125}, {"NumpadEqual", 141},
    {"MediaTrackPrevious", 144}, {"MediaTrackNext", 153}, {"NumpadEnter", 156},
    {"ControlRight", 157}, {"AudioVolumeMute", 160}, {"MediaPlayPause", 162},
    {"MediaStop", 164}, {"AudioVolumeDown", 174}, {"AudioVolumeUp", 176},
    {"NumpadComma", 179}, {"NumpadDivide", 181}, {"PrintScreen", 183}, {"AltRight", 184},
    {"Pause", 197}, {"Home", 199}, {"ArrowUp", 200}, {"PageUp", 201}, {"ArrowLeft", 203},
    {"ArrowRight", 205}, {"End", 207}, {"ArrowDown", 208}, {"PageDown", 209},
    {"Insert", 210}, {"Delete", 211}, {"MetaLeft", 219}, {"MetaRight", 220},
    {"ContextMenu", 221}, {"Power", 222}, {"Sleep", 223},
};

// The browser's standard pad layout: which of its buttons is which of ours.
struct StandardButton {
    // The bit position of this button in the mask the page sends.
    int index;
    PadButton button;
};
// Standard buttons not listed here, such as 3 to 7, 10 and 11, set nothing. For example, a mask of
// 0x1001 has bits 0 and 12, which give PAD_SOUTH | PAD_UP.
constexpr StandardButton kStandardButtons[] = {
    {0, PAD_SOUTH}, {1, PAD_EAST}, {2, PAD_WEST}, {8, PAD_BACK}, {9, PAD_START},
    {12, PAD_UP},   {13, PAD_DOWN}, {14, PAD_LEFT}, {15, PAD_RIGHT},
};

}  // namespace

namespace web {

// A null name gives 0, the same as a name that is not in the table.
uint8_t ScanCodeForKeyName(const char* code) {
    if (code == nullptr) return 0;
    for (const KeyName& k : kKeyNames) {
        if (std::strcmp(k.name, code) == 0) return k.classic;
    }
    return 0;
}

void SetKey(uint8_t code, bool down) {
    // ScanCodeForKeyName's result can be passed straight in, since a name it does not know gives 0
    // and is ignored here.
    if (code != 0) gKeyBoard.SetKey(code, down);  // 0: not a key of ours
}

void ReleaseAllKeys() { gKeyBoard.ReleaseAll(); }

PadState PadFromStandard(uint32_t buttons, int16_t stickX, int16_t stickY) {
    PadState pad;
    for (const StandardButton& b : kStandardButtons) {
        if ((buttons & (1u << b.index)) != 0) pad.buttons |= PadBit(b.button);
    }
    // The stick values pass through unchanged. The page has already clamped them to -32768..32767.
    pad.stickX = stickX;
    pad.stickY = stickY;
    return pad;
}

void SetPad(int slot, uint32_t buttons, int16_t stickX, int16_t stickY) {
    gKeyBoard.SetPad(slot, PadFromStandard(buttons, stickX, stickY));
}

void UnplugPad(int slot) { gKeyBoard.UnplugPad(slot); }

void SetTouch(uint32_t padButtons) {
    PadState touch;
    // Bits at or above PAD_BUTTON_COUNT are dropped before the narrowing to 16 bits, so stray high
    // bits from the page set no button.
    touch.buttons = static_cast<uint16_t>(padButtons & ((1u << PAD_BUTTON_COUNT) - 1));
    gKeyBoard.SetTouch(touch);
}

void ShowTouchControls(bool shown) { gTouchShown = shown; }

}  // namespace web

// The state set by ShowTouchControls.
bool TouchControlsShown() { return gTouchShown; }

bool OpenKeyboard() {
    gKeyboardOpen = true;
    gKeyBoard.ForgetTaps();
    return true;
}

// The caller's state must hold 256 bytes, one per scan code.
void ReadKeyboard(uint8_t state[256]) {
    if (!gKeyboardOpen) {
        std::memset(state, 0, 256);
        return;
    }
    gKeyBoard.Read(state);
}

void CloseKeyboard() {
    gKeyBoard.ForgetTaps();
    gKeyboardOpen = false;
}

}  // namespace plat

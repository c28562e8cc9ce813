// The browser backend's calls for the page script (web/zemsloot-page.js).
#include <emscripten/emscripten.h>

#include "platform/web/web_host.h"

using namespace plat;

extern "C" {

EMSCRIPTEN_KEEPALIVE void zem_key(int code, int down) {
    if (code > 0 && code < 256) web::SetKey(static_cast<uint8_t>(code), down != 0);
}
// The scan code of a browser key name (KeyboardEvent.code); 0: not a key of ours.
EMSCRIPTEN_KEEPALIVE int zem_key_code(const char* name) { return web::ScanCodeForKeyName(name); }
EMSCRIPTEN_KEEPALIVE void zem_release_keys() { web::ReleaseAllKeys(); }
EMSCRIPTEN_KEEPALIVE void zem_pad(int slot, uint32_t buttons, double x, double y) {
    const auto axis = [](double v) {
        if (!(v > -1.0)) return int16_t{-32768};  // also NaN from an odd pad
        if (v >= 1.0) return int16_t{32767};
        return static_cast<int16_t>(v * 32767.0);
    };
    web::SetPad(slot, buttons, axis(x), axis(y));
}
EMSCRIPTEN_KEEPALIVE void zem_unplug_pad(int slot) { web::UnplugPad(slot); }
// The on-screen controls held: bit 1 << PadButton each (platform/key_state.h).
EMSCRIPTEN_KEEPALIVE void zem_touch(uint32_t buttons) { web::SetTouch(buttons); }
// The on-screen controls are up: the screens name them instead of keys.
EMSCRIPTEN_KEEPALIVE void zem_touch_shown(int shown) { web::ShowTouchControls(shown != 0); }
EMSCRIPTEN_KEEPALIVE void zem_set_active(int active) { web::SetActive(active != 0); }
EMSCRIPTEN_KEEPALIVE void zem_close() { web::Close(); }
EMSCRIPTEN_KEEPALIVE uint32_t zem_frames() { return web::PresentedFrames(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* zem_page() { return web::FrontPixels(); }
EMSCRIPTEN_KEEPALIVE int zem_page_width() { return web::PageWidth(); }
EMSCRIPTEN_KEEPALIVE int zem_page_height() { return web::PageHeight(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* zem_palette() { return web::HardwarePalette(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* zem_rgba() { return web::FrontRgba(); }
EMSCRIPTEN_KEEPALIVE const int32_t* zem_fit(int w, int h) {
    static int32_t fit[6];
    web::FitPicture(w, h, fit);
    return fit;
}
EMSCRIPTEN_KEEPALIVE void zem_sound_output(int on) { web::SetSoundOutput(on != 0); }
EMSCRIPTEN_KEEPALIVE uint32_t zem_take_sound(uint32_t maxFrames) { return web::TakeSound(maxFrames); }
EMSCRIPTEN_KEEPALIVE const int16_t* zem_sound_frames() { return web::SoundFrames(); }

}  // extern "C"

// Fuzzes the bitmap reader (into buffers of exact size, so any stray write is caught) and the
// strip slicer over what it read, as the fonts use them.
#include <vector>

#include "fuzz_common.h"
#include "video/imagefiles.h"

namespace {
constexpr int kWidth = 96;
constexpr int kHeight = 16;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzGraphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DataSource source(data, size);
    // Packed rows (pitch 0) into exactly as many bytes as the capacity allows.
    std::vector<uint8_t> packed(kWidth * kHeight);
    LoadBitmap(packed.data(), 0, source, kWidth, kHeight);
    // Into a locked strip sprite, then cut into glyphs.
    Sprite strip{};
    CreateSprite(&strip, kWidth, kHeight, 0);
    PushTarget();
    SetTarget(strip.surface);
    LockTarget();
    const bool read = LoadBitmap(TargetPixels, TargetPitch, source, kWidth, kHeight);
    if (read) {
        Sprite glyphs[128];
        const int32_t count = SliceStrip(glyphs, 0, 0, kWidth, kHeight - 1, 0x83, 128);
        FUZZ_CHECK(count >= 0 && count <= 128);
        for (int32_t i = count; i-- > 0;) DestroySprite(&glyphs[i]);
    }
    UnlockTarget();
    PopTarget();
    DestroySprite(&strip);
    return 0;
}

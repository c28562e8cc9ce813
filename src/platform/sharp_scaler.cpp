// The sharp enlargement of the page on the processor.
#include "platform/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace plat::view {
namespace {

inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

// Blends whole rows, four pixels (sixteen channels) at a time in 16-bit lanes: 255 x 256 still
// fits, and the compiler turns this into vector instructions on any target.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Words16 __attribute__((vector_size(32)));

void BlendRow(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n) {
    const Words16 wb = Words16{} + uint16_t(w);
    const Words16 wa = Words16{} + uint16_t(256 - w);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        Bytes16 pa, pb;
        std::memcpy(&pa, a + x, sizeof pa);
        std::memcpy(&pb, b + x, sizeof pb);
        const Words16 sum = __builtin_convertvector(pa, Words16) * wa +
                            __builtin_convertvector(pb, Words16) * wb;
        const Bytes16 r = __builtin_convertvector(sum >> 8, Bytes16);
        std::memcpy(out + x, &r, sizeof r);
    }
    for (; x < n; ++x) out[x] = Blend(a[x], b[x], w);
}

}  // namespace

void SharpScaler::MakeTaps(int out, int page, int k, std::vector<Tap>& taps) {
    taps.resize(out > 0 ? size_t(out) : 0);
    const int64_t pre = int64_t{page} * k;  // size after the whole-number enlargement
    for (int i = 0; i < out; ++i) {
        // Centre of output pixel i in enlarged pixels, minus half a pixel, in 1/256 units.
        int64_t u = ((2 * int64_t{i} + 1) * pre * 256) / (2 * int64_t{out}) - 128;
        if (u < 0) u = 0;
        int64_t p0 = u >> 8;
        uint32_t w = uint32_t(u & 255);
        if (p0 >= pre - 1) {
            p0 = pre - 1;
            w = 0;
        }
        const int64_t p1 = w != 0 ? p0 + 1 : p0;
        Tap t{int32_t(p0 / k), int32_t(p1 / k), w};
        if (t.first == t.second) t.weight = 0;
        taps[size_t(i)] = t;
    }
}

void SharpScaler::Scale(const uint32_t* page, int pageW, int pageH, int scaleX, int scaleY,
                        uint32_t* out, int outPitch, int outW, int outH) {
    Forget();  // the stretched rows kept are this page's now
    ScaleAny(page, [](uint32_t p) { return p; }, pageW, pageH, scaleX, scaleY, out, outPitch, outW,
             outH, nullptr);
}

void SharpScaler::ScaleIndexed(const uint8_t* page, const uint32_t* words, int pageW, int pageH,
                               int scaleX, int scaleY, uint32_t* out, int outPitch, int outW,
                               int outH) {
    if (pageW <= 0 || pageH <= 0 || outW <= 0 || outH <= 0) return;
    // In play much of the picture stands still from one frame to the next (the backdrop, the HUD,
    // the map while the hero stands), and the window's pixels keep the last frame: rows of the
    // page that did not change need not be drawn again.
    const size_t size = size_t(pageW) * size_t(pageH);
    const int key[5] = {pageW, pageH, std::max(scaleX, 1), std::max(scaleY, 1), outW};
    const bool same = lastPage_.size() == size && lastOut_ == out && lastOutPitch_ == outPitch &&
                      lastOutH_ == outH && std::memcmp(key, key_, sizeof key) == 0 &&
                      std::memcmp(words, lastWords_, sizeof lastWords_) == 0;
    changed_.assign(size_t(pageH), 1);
    if (same) {
        for (int y = 0; y < pageH; ++y) {
            const size_t at = size_t(y) * size_t(pageW);
            changed_[size_t(y)] = std::memcmp(page + at, lastPage_.data() + at, size_t(pageW)) != 0;
        }
    }
    lastPage_.assign(page, page + size);
    std::memcpy(lastWords_, words, sizeof lastWords_);
    lastOut_ = out;
    lastOutPitch_ = outPitch;
    lastOutH_ = outH;
    ScaleAny(page, [words](uint8_t p) { return words[p]; }, pageW, pageH, scaleX, scaleY, out,
             outPitch, outW, outH, changed_.data());
}

template <typename Pixel, typename Colour>
void SharpScaler::ScaleAny(const Pixel* page, Colour colour, int pageW, int pageH, int scaleX,
                           int scaleY, uint32_t* out, int outPitch, int outW, int outH,
                           const uint8_t* changed) {
    if (pageW <= 0 || pageH <= 0 || outW <= 0 || outH <= 0) return;
    if (scaleX < 1) scaleX = 1;
    if (scaleY < 1) scaleY = 1;
    const int key[5] = {pageW, pageH, scaleX, scaleY, outW};
    if (std::memcmp(key, key_, sizeof key) != 0 || int(rows_.size()) != outH) {
        MakeTaps(outW, pageW, scaleX, columns_);
        MakeTaps(outH, pageH, scaleY, rows_);
        std::memcpy(key_, key, sizeof key);
    }
    // Across: every page row stretched once.
    wide_.resize(size_t(pageH) * size_t(outW));
    for (int y = 0; y < pageH; ++y) {
        if (changed != nullptr && !changed[y]) continue;  // still there from the last call
        const Pixel* src = page + size_t(y) * size_t(pageW);
        uint32_t* dst = wide_.data() + size_t(y) * size_t(outW);
        for (int x = 0; x < outW; ++x) {
            const Tap& t = columns_[size_t(x)];
            dst[x] = t.weight == 0 ? colour(src[t.first])
                                   : Blend(colour(src[t.first]), colour(src[t.second]), t.weight);
        }
    }
    // Down: most rows are plain copies; only rows where two page rows meet are blended.
    for (int y = 0; y < outH; ++y) {
        const Tap& t = rows_[size_t(y)];
        if (changed != nullptr && !changed[t.first] && !changed[t.second]) continue;
        uint32_t* dst = out + size_t(y) * size_t(outPitch);
        const uint32_t* a = wide_.data() + size_t(t.first) * size_t(outW);
        if (t.weight == 0) {
            std::memcpy(dst, a, size_t(outW) * sizeof(uint32_t));
            continue;
        }
        BlendRow(a, wide_.data() + size_t(t.second) * size_t(outW), t.weight, dst, outW);
    }
}

}  // namespace plat::view

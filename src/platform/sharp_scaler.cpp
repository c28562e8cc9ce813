// The sharp enlargement of the page on the processor.
#include "platform/sharp_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Each of n pixels written K times in a row, four pixels a step as whole vectors (K of them).
typedef uint32_t Words4 __attribute__((vector_size(16)));
#if defined(__clang__)
#define ZEM_SHUFFLE(v, a, b, c, d) __builtin_shufflevector(v, v, a, b, c, d)
#else
#define ZEM_SHUFFLE(v, a, b, c, d) __builtin_shuffle(v, Words4{a, b, c, d})
#endif

// Stores four words; `stream` writes them past the caches (no read of the line first), for a
// picture the display server reads next, not us.
inline void Store4(uint32_t* to, Words4 v, bool stream) {
#if defined(__SSE2__)
    if (stream) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), reinterpret_cast<__m128i>(v));
        return;
    }
#else
    (void)stream;
#endif
    std::memcpy(to, &v, sizeof v);
}

template <int K>
void RepeatRow(const uint32_t* from, uint32_t* to, int n, bool stream) {
    stream = stream && (reinterpret_cast<uintptr_t>(to) & 15) == 0;  // steps of 16 K bytes keep it so
    int x = 0;
    for (; x + 4 <= n; x += 4, to += 4 * K) {
        Words4 v;
        std::memcpy(&v, from + x, sizeof v);
        if constexpr (K == 2) {
            Store4(to, ZEM_SHUFFLE(v, 0, 0, 1, 1), stream);
            Store4(to + 4, ZEM_SHUFFLE(v, 2, 2, 3, 3), stream);
        } else if constexpr (K == 3) {
            Store4(to, ZEM_SHUFFLE(v, 0, 0, 0, 1), stream);
            Store4(to + 4, ZEM_SHUFFLE(v, 1, 1, 2, 2), stream);
            Store4(to + 8, ZEM_SHUFFLE(v, 2, 3, 3, 3), stream);
        } else {
            Store4(to, ZEM_SHUFFLE(v, 0, 0, 0, 0), stream);
            Store4(to + 4, ZEM_SHUFFLE(v, 1, 1, 1, 1), stream);
            Store4(to + 8, ZEM_SHUFFLE(v, 2, 2, 2, 2), stream);
            Store4(to + 12, ZEM_SHUFFLE(v, 3, 3, 3, 3), stream);
        }
    }
    for (; x < n; ++x)
        for (int i = 0; i < K; ++i) *to++ = from[x];
}

#undef ZEM_SHUFFLE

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
        // Across, no two page pixels meet inside an output pixel when the window's width is a
        // whole multiple of the page's (the default 960 x 720 is): each page pixel then only
        // repeats, in runs of output pixels.
        runs_.clear();
        for (int x = 0; x < outW; ++x) {
            const Tap& t = columns_[size_t(x)];
            if (t.weight != 0) {
                runs_.clear();
                break;
            }
            if (!runs_.empty() && runs_.back().column == t.first) {
                ++runs_.back().length;
            } else {
                runs_.push_back({t.first, 1});
            }
        }
        // Every page pixel the same number of times, in order: the common whole-number case.
        repeat_ = int(runs_.size()) == pageW ? runs_.front().length : 0;
        for (size_t c = 0; c < runs_.size() && repeat_ != 0; ++c)
            if (runs_[c].column != int32_t(c) || runs_[c].length != repeat_) repeat_ = 0;
    }
    if (!runs_.empty()) {
        ScaleRepeated(page, colour, pageW, pageH, out, outPitch, outW, outH, changed);
        return;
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

// The same picture when across each page pixel only repeats: blending two page rows and then
// repeating their pixels gives what repeating and then blending gives, at a third of the blends at
// 960 x 720; the colours are looked up once a page pixel; and an output row the same as the one
// above it (the same page row, unblended) is copied from it.
template <typename Pixel, typename Colour>
void SharpScaler::ScaleRepeated(const Pixel* page, Colour colour, int pageW, int pageH,
                                uint32_t* out, int outPitch, int outW, int outH,
                                const uint8_t* changed) {
    narrow_.resize(size_t(pageH) * size_t(pageW) + size_t(pageW));
    for (int y = 0; y < pageH; ++y) {
        if (changed != nullptr && !changed[y]) continue;
        const Pixel* src = page + size_t(y) * size_t(pageW);
        uint32_t* dst = narrow_.data() + size_t(y) * size_t(pageW);
        for (int x = 0; x < pageW; ++x) dst[x] = colour(src[x]);
    }
    uint32_t* const blended = narrow_.data() + size_t(pageH) * size_t(pageW);
    const Run* const runs = runs_.data();
    const size_t runCount = runs_.size();
    const int repeat = repeat_;
    const auto stretch = [runs, runCount, repeat, pageW](const uint32_t* from, uint32_t* to) {
        if (repeat == 3) return RepeatRow<3>(from, to, pageW, true);
        if (repeat == 2) return RepeatRow<2>(from, to, pageW, true);
        if (repeat == 4) return RepeatRow<4>(from, to, pageW, true);
        for (size_t r = 0; r < runCount; ++r) {
            const uint32_t c = from[runs[r].column];
            for (int i = runs[r].length; i > 0; --i) *to++ = c;
        }
    };
    const Tap* above = nullptr;  // the tap of the output row just written, when it was unblended
    for (int y = 0; y < outH; ++y) {
        const Tap& t = rows_[size_t(y)];
        uint32_t* dst = out + size_t(y) * size_t(outPitch);
        if (changed != nullptr && !changed[t.first] && !changed[t.second]) {
            above = nullptr;
            continue;
        }
        if (t.weight == 0) {
            // Repeated from the page's colours, not copied from the row above: that row went past
            // the caches.
            if (repeat == 0 && above != nullptr && above->first == t.first) {
                std::memcpy(dst, dst - outPitch, size_t(outW) * sizeof(uint32_t));
            } else {
                stretch(narrow_.data() + size_t(t.first) * size_t(pageW), dst);
            }
            above = &t;
            continue;
        }
        BlendRow(narrow_.data() + size_t(t.first) * size_t(pageW),
                 narrow_.data() + size_t(t.second) * size_t(pageW), t.weight, blended, pageW);
        stretch(blended, dst);
        above = nullptr;
    }
#if defined(__SSE2__)
    _mm_sfence();  // the streamed stores are seen before the picture is handed on
#endif
}

}  // namespace plat::view

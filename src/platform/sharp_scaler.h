// The sharp enlargement done on the processor, for machines without a graphics card driver:
// the same picture as a whole-number nearest-neighbour enlargement followed by a linear fit,
// computed in one go and only blending where two page pixels meet.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::view {

class SharpScaler {
public:
    // Writes the pageW x pageH page (32-bit pixels, pitch pageW) enlarged to outW x outH into
    // out (pitch outPitch pixels), as if first enlarged scaleX x scaleY times by repeating
    // pixels, then fitted with linear filtering (texel centres, edges clamped).
    void Scale(const uint32_t* page, int pageW, int pageH, int scaleX, int scaleY, uint32_t* out,
               int outPitch, int outW, int outH);
    // The same picture from an 8-bit page (pitch pageW) and its palette as 32-bit words: the
    // colours are looked up as the rows are stretched, so no 32-bit copy of the page is made.
    // Into the same place with the same sizes and colours as the call before, only the output
    // rows of page rows that changed since are written: the rest of `out` must be as it was left.
    void ScaleIndexed(const uint8_t* page, const uint32_t* words, int pageW, int pageH, int scaleX,
                      int scaleY, uint32_t* out, int outPitch, int outW, int outH);
    // The next ScaleIndexed writes every row (the output may have been disturbed).
    void Forget() { lastPage_.clear(); }

    struct Tap {
        int32_t first, second;  // page column (or row) of the two samples
        uint32_t weight;        // of the second sample, in 1/256; 0 when both are the same
    };
    // The samples of one axis: out output pixels from a page of `page` pixels enlarged k times.
    static void MakeTaps(int out, int page, int k, std::vector<Tap>& taps);

private:
    // changed: a flag per page row, or null for all rows.
    template <typename Pixel, typename Colour>
    void ScaleAny(const Pixel* page, Colour colour, int pageW, int pageH, int scaleX, int scaleY,
                  uint32_t* out, int outPitch, int outW, int outH, const uint8_t* changed);

    template <typename Pixel, typename Colour>
    void ScaleRepeated(const Pixel* page, Colour colour, int pageW, int pageH, uint32_t* out,
                       int outPitch, int outW, int outH, const uint8_t* changed);

    struct Run {
        int32_t column;  // page column
        int32_t length;  // output pixels that repeat it
    };
    std::vector<Tap> columns_, rows_;
    std::vector<Run> runs_;       // across, when no output pixel blends two page pixels; else empty
    int repeat_ = 0;              // the runs are every page pixel this many times over, or 0
    std::vector<uint32_t> wide_;  // the page's rows already stretched to outW
    std::vector<uint32_t> narrow_;  // the page's rows in colour, then one blended row (runs_ only)
    int key_[5] = {0, 0, 0, 0, 0};
    // What the last ScaleIndexed drew, to find the rows that changed since.
    std::vector<uint8_t> lastPage_;
    uint32_t lastWords_[256] = {};
    const uint32_t* lastOut_ = nullptr;
    int lastOutPitch_ = 0, lastOutH_ = 0;
    std::vector<uint8_t> changed_;
};

}  // namespace plat::view

/*
 * Writes a Module into the byte layout of a four-channel "M.K." file and plays such bytes back by
 * the game's timing, so tunes can be measured and previewed. WriteModule lays out a 1084-byte
 * header, 1024-byte patterns, four spare bytes and then the sample data. The PreviewPlayer
 * constructor reads the same layout back, finding each sample after the patterns and those four
 * bytes. Each Slice first steps the row clock, possibly playing one row through PlayRow and
 * Advance, then mixes 158 frames from the four channels. FirstLoopSeconds and RenderLoops drive
 * slices until the restart count shows a whole pass has played.
 */
#include "modfile.h"

#include <algorithm>
#include <cstring>

namespace snd {

namespace {

// Stores a big-endian 16-bit value into bytes that are already allocated. Only the low 16 bits of
// v are kept.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}

}  // namespace

std::vector<uint8_t> WriteModule(const Module& m) {
    // The 20-byte title, 31 sample headers of 30 bytes, the length and restart bytes, 128 order
    // entries and the tag fill exactly 1084 bytes. Patterns and samples are appended after them.
    std::vector<uint8_t> out(1084, 0);
    for (size_t i = 0; i < 20 && i < m.title.size(); ++i) out[i] = static_cast<uint8_t>(m.title[i]);
    for (int s = 0; s < 31; ++s) {
        const ModSample& smp = m.samples[s];
        size_t at = 20 + 30 * s;
        for (size_t i = 0; i < 22 && i < smp.name.size(); ++i) out[at + i] = static_cast<uint8_t>(smp.name[i]);
        // Lengths are stored in 16-bit words, so each sample's byte count is halved.
        Put16(out, at + 22, static_cast<uint32_t>(smp.data.size() / 2));
        out[at + 24] = 0;  // no finetune: every pitch is chosen by its period
        out[at + 25] = smp.volume;
        Put16(out, at + 26, smp.loopStartWords);
        Put16(out, at + 28, smp.loopLengthWords);
    }
    out[950] = static_cast<uint8_t>(m.order.size());
    out[951] = 127;
    for (size_t i = 0; i < m.order.size() && i < 128; ++i) out[952 + i] = m.order[i];
    std::memcpy(&out[1080], "M.K.", 4);
    for (const ModPattern& p : m.patterns) {
        for (const ModCell& c : p) {
            // The sample number's high nibble shares the first byte with the top four bits of the
            // 12-bit period, and its low nibble shares the third byte with the effect. For
            // example, sample 0x12, period 428 (0x1AC), effect C and param 40 give the bytes 0x11,
            // 0xAC, 0x2C, 0x28.
            out.push_back(static_cast<uint8_t>((c.sample & 0xF0) | ((c.period >> 8) & 0x0F)));
            out.push_back(static_cast<uint8_t>(c.period));
            out.push_back(static_cast<uint8_t>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F)));
            out.push_back(c.param);
        }
    }
    // The game's loader expects four spare bytes between the patterns and the samples.
    for (int i = 0; i < 4; ++i) out.push_back(0);
    // Sample data follows in slot order, which matches the start offsets the preview player
    // computes by summing lengths.
    for (const ModSample& smp : m.samples)
        for (int8_t v : smp.data) out.push_back(static_cast<uint8_t>(v));
    return out;
}

PreviewPlayer::PreviewPlayer(const std::vector<uint8_t>& file) : buf_(file) {
    // A margin of zeros after the file, and never less than a whole header.
    buf_.resize(std::max<size_t>(buf_.size() + 1024, 1084 + 1024), 0);
    auto r16 = [&](size_t at) { return static_cast<uint32_t>(Byte(at) << 8 | Byte(at + 1)); };
    // Without the tag, the 15-sample layout is assumed. That puts the order table 480 bytes
    // earlier and the pattern data 484 bytes earlier.
    bool mk = std::memcmp(&buf_[1080], "M.K.", 4) == 0;
    int n = mk ? 31 : 15;
    for (int s = 1; s <= n; ++s) {
        size_t at = 20 + 30 * (s - 1);
        samples_[s].length = r16(at + 22);
        samples_[s].finetune = Byte(at + 24);
        samples_[s].volume = Byte(at + 25);
        samples_[s].loopStart = r16(at + 26);
        samples_[s].loopLength = r16(at + 28);
    }
    songLength_ = Byte(20 + 30 * n);
    uint8_t maxPattern = 0;
    for (int i = 0; i < 128; ++i) {
        order_[i] = Byte(22 + 30 * n + i);
        maxPattern = std::max(maxPattern, order_[i]);
    }
    // The pattern count comes from the largest entry across all 128 order slots, not only the
    // slots within the song length.
    patternCount_ = maxPattern + 1u;
    patternData_ = 150 + 30 * n + (mk ? 4 : 0);
    // For example, two patterns in an M.K. file put sample 1 at 1084 + 2048 + 4 = 3136.
    uint32_t start = patternData_ + 1024 * patternCount_ + 4;
    for (int s = 1; s <= n; ++s) {
        samples_[s].start = start;
        start += 2 * samples_[s].length;
    }
    pattern_ = order_[0];
}

void PreviewPlayer::Advance() {
    ++orderPos_;
    pattern_ = order_[orderPos_ & 127];
    // On reaching the song length, playback wraps to the first order entry at row 0. The restart
    // counter that the loop measurements watch goes up, and any break row set before this call is
    // dropped.
    if (orderPos_ == songLength_) {
        orderPos_ = 0;
        pattern_ = order_[0];
        row_ = 0;
        ++restarts_;
    }
}

void PreviewPlayer::PlayRow() {
    ++rowsPlayed_;
    for (int c = 0; c < 4; ++c) {
        // Each row holds four 4-byte cells, so a pattern is 64 × 16 = 1024 bytes.
        size_t at = patternData_ + pattern_ * 1024 + row_ * 16 + c * 4;
        uint8_t b0 = Byte(at), b1 = Byte(at + 1), b2 = Byte(at + 2), b3 = Byte(at + 3);
        if ((b0 | b1 | b2 | b3) == 0) continue;
        uint32_t period = (b0 & 0x0F) * 256u + b1;
        int sample = (b0 & 0xF0) + (b2 >> 4);
        int effect = b2 & 0x0F;
        int x = b3 >> 4, y = b3 & 0x0F;
        Channel& ch = ch_[c];
        switch (effect) {
            // A slide effect sets a per-slice volume change, up by x or down by y. A zero
            // parameter keeps the previous slide, and a slide stays in force until another slide
            // effect replaces it.
            case 0x5: case 0x6: case 0xA:
                if (x) ch.slide = x;
                else if (y) ch.slide = -y;
                break;
            case 0xC: ch.volume = b3; break;
            case 0xF:
                if (b3 >= 1 && b3 <= 31) speed_ = b3;
                else if (b3 >= 32) tempo_ = b3;
                // Row length is kept in the clock's units of 1024 per slice: speed 6 at tempo 125
                // gives 6 × 138240 / 125 = 6635.
                if (b3) rowLength_ = static_cast<uint32_t>(speed_ * 138240u / tempo_);
                break;
            // Sets the row within the current pattern to the parameter; a value of 64 or more
            // moves to the next order entry at row 0. Returning skips the later channels of this
            // row and the usual row increment.
            case 0xB:
                row_ = b3;
                if (row_ >= 64) { Advance(); row_ = 0; }
                return;
            // The parameter is read as two decimal digits, so 0x16 starts the next order entry at
            // row 16.
            case 0xD:
                row_ = x * 10 + y;
                if (row_ >= 64) row_ = 0;
                Advance();
                return;
            default: break;
        }
        // A sample number restarts the channel at that sample's start, with its full length and
        // default volume. A period alone only retunes whatever is already playing.
        if (sample >= 1 && sample <= 31) {
            const Sample& s = samples_[sample];
            ch.position = s.start;
            ch.remaining = static_cast<int32_t>(2 * s.length);
            ch.loopPosition = s.start + 2 * s.loopStart;
            ch.loopLength = 2 * s.loopLength;
            ch.volume = s.volume;
        }
        if (period) ch.period = period;
    }
    if (++row_ >= 64) {
        row_ = 0;
        Advance();
    }
}

void PreviewPlayer::Slice(std::vector<int16_t>& out) {
    // The clock gains 1024 on each slice that plays no row. A slice that finds the clock at or
    // past the row length plays one row instead and carries the excess over.
    if (rowClock_ < rowLength_) {
        rowClock_ += 1024;
    } else {
        rowClock_ -= rowLength_;
        PlayRow();
    }
    int32_t acc[2][kSliceFrames] = {};
    for (int c = 0; c < 4; ++c) {
        Channel& ch = ch_[c];
        if (ch.remaining == 0) continue;
        int side = (c == 0 || c == 3) ? 0 : 1;
        if (ch.period == 0) {
            ch.remaining = 0;
            continue;
        }
        // This is the number of bytes advanced per slice, truncated to a whole number. Period 428
        // gives 51136 / 428 ≈ 119.5, so 119 bytes are spread over 158 frames.
        uint32_t step = static_cast<uint32_t>(kStepNumerator / ch.period);
        // Like the game's mixer: a looped sample that ends inside the slice goes on from its
        // loop start at the very next frame, keeping the fraction of a byte it had reached.
        uint64_t limit = static_cast<uint64_t>(kSliceFrames) * static_cast<uint32_t>(ch.remaining);
        uint32_t base = ch.position;
        uint64_t sum = 0;
        bool ended = false;
        for (int k = 0; k < kSliceFrames; ++k) {
            int32_t v = static_cast<int8_t>(Byte(base + static_cast<size_t>(sum / kSliceFrames)));
            if (audible_ >> c & 1) acc[side][k] += v * ch.volume / 64;
            sum += step;
            if (limit <= sum) {
                // A loop of one word or less marks a sample without a loop, which stops the
                // channel.
                if (ch.loopLength <= 2) {
                    ended = true;
                    break;
                }
                sum -= limit;
                base = ch.loopPosition;
                limit = static_cast<uint64_t>(kSliceFrames) * ch.loopLength;
                // A step longer than the whole loop is wrapped by the modulo, so the position
                // stays inside the loop.
                if (sum >= limit) sum %= limit;
            }
        }
        if (ended) {
            ch.remaining = 0;
        } else {
            ch.position = base + static_cast<uint32_t>(sum / kSliceFrames);
            // Between slices only whole bytes are kept, because both the position and the
            // remaining count are truncated.
            ch.remaining = static_cast<int32_t>((limit - sum) / kSliceFrames);
        }
        // The volume slide is applied once per slice, after mixing, and the volume is held within
        // 0..64.
        ch.volume = std::clamp(ch.volume + ch.slide, 0, 64);
    }
    for (int k = 0; k < kSliceFrames; ++k) {
        // Each channel gives at most ±127 and each side sums two channels, so 2 × 127 × 128 =
        // 32512 fits in int16.
        out.push_back(static_cast<int16_t>(acc[0][k] * 128));
        out.push_back(static_cast<int16_t>(acc[1][k] * 128));
    }
}

double FirstLoopSeconds(const std::vector<uint8_t>& file, int maxSlices) {
    PreviewPlayer p(file);
    std::vector<int16_t> scratch;
    uint32_t restartRow = 0;
    for (int i = 0; i < maxSlices; ++i) {
        scratch.clear();
        p.Slice(scratch);
        // The loop ends where the first row of the next pass is played.
        if (p.Restarts() > 0 && restartRow == 0) restartRow = p.RowsPlayed();
        // i slices have been output before this one: for example, 6980 slices × 158 / 11025 ≈
        // 100.0 s.
        if (restartRow && p.RowsPlayed() > restartRow) return i * kSliceFrames / kOutputRate;
    }
    return -1.0;
}

std::vector<int16_t> RenderLoops(const std::vector<uint8_t>& file, int loops, unsigned mask, int tailSlices) {
    PreviewPlayer player(file);
    player.SetAudibleChannels(mask);
    std::vector<int16_t> pcm, slice;
    // The song goes back to its start as its last row is played: a pass ends at the next row.
    uint32_t restartRow = 0;
    int tail = -1;
    for (int i = 0; i < 2000000; ++i) {
        slice.clear();
        player.Slice(slice);
        // The slice that plays the row after the restart begins the tail. Exactly tailSlices
        // slices are kept, that slice first, before the loop breaks. The cap of 2,000,000 slices
        // ends a song that never restarts.
        if (player.Restarts() >= loops && restartRow == 0) restartRow = player.RowsPlayed();
        if (tail < 0 && restartRow && player.RowsPlayed() > restartRow) tail = tailSlices;
        if (tail >= 0 && tail-- == 0) break;
        pcm.insert(pcm.end(), slice.begin(), slice.end());
    }
    return pcm;
}

}  // namespace snd

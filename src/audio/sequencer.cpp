// The sequencer: one step per mixed slice; plays a row of the current pattern when it is due.
#include "audio/modplayer.h"

// The tracker period table, one entry per eighth of a semitone, from 907 down to 108. Entry i is
// 856 x 2^((8 - i) / 96) rounded, except for a few entries that keep the classic note values.
const int32_t PeriodTable[kPeriodCount] = {
    907, 900, 894, 887, 881, 875, 868, 862, 856, 850, 844, 838,
    832, 826, 820, 814, 808, 802, 796, 791, 785, 779, 774, 768,
    762, 757, 752, 746, 741, 736, 730, 725, 720, 715, 709, 704,
    699, 694, 689, 684, 678, 675, 670, 665, 660, 655, 651, 646,
    640, 636, 632, 628, 623, 619, 614, 610, 604, 601, 597, 592,
    588, 584, 580, 575, 570, 567, 563, 559, 555, 551, 547, 543,
    538, 535, 532, 528, 524, 520, 516, 513, 508, 505, 502, 498,
    494, 491, 487, 484, 480, 477, 474, 470, 467, 463, 460, 457,
    453, 450, 447, 444, 441, 437, 434, 431, 428, 425, 422, 419,
    416, 413, 410, 407, 404, 401, 398, 395, 392, 390, 387, 384,
    381, 379, 376, 373, 370, 368, 365, 363, 360, 357, 355, 352,
    350, 347, 345, 342, 339, 337, 335, 332, 330, 328, 325, 323,
    320, 318, 316, 314, 312, 309, 307, 305, 302, 300, 298, 296,
    294, 292, 290, 288, 285, 284, 282, 280, 278, 276, 274, 272,
    269, 268, 266, 264, 262, 260, 258, 256, 254, 253, 251, 249,
    247, 245, 244, 242, 240, 238, 237, 235, 233, 232, 230, 228,
    226, 225, 223, 222, 220, 219, 217, 216, 214, 212, 211, 209,
    208, 206, 205, 203, 202, 200, 199, 198, 196, 195, 193, 192,
    190, 189, 188, 187, 185, 184, 183, 181, 180, 179, 177, 176,
    175, 174, 172, 171, 170, 169, 167, 166, 165, 164, 163, 161,
    160, 159, 158, 157, 156, 155, 154, 152, 151, 150, 149, 148,
    147, 146, 145, 144, 143, 142, 141, 140, 139, 138, 137, 136,
    135, 134, 133, 132, 131, 130, 129, 128, 127, 126, 125, 125,
    123, 123, 122, 121, 120, 119, 118, 118, 117, 116, 115, 114,
    113, 113, 112, 111, 110, 109, 109, 108,
};

namespace {

constexpr int32_t kRowsPerPattern = 64;

// A song length of 0 or past the order table plays the whole table.
uint32_t PlayedOrders() { return SongLength == 0 || SongLength > 128 ? 128u : SongLength; }

void AdvanceSongPosition() {
    OrderPosition = static_cast<uint8_t>(OrderPosition + 1);
    if (OrderPosition >= PlayedOrders()) {
        OrderPosition = 0;
        Row = 0;
        ++SongRestarts;
    }
    CurrentPattern = OrderTable[OrderPosition];
}

// Cells beyond the buffer (a file shorter than its patterns) read as empty.
void ReadCell(uint32_t channel, uint8_t cell[4]) {
    const uint64_t at = static_cast<uint64_t>(PatternData) + static_cast<uint64_t>(CurrentPattern) * 1024 +
                        static_cast<uint64_t>(Row) * 16 + channel * 4;
    for (int i = 0; i < 4; ++i) cell[i] = at + i < ModuleBufferSize ? ModuleBuffer[at + i] : 0;
}

void StartSample(int channel, uint32_t number) {
    const SampleRecord& s = SampleInfo[number];
    ChannelRecord& ch = ChannelState[channel];
    ch.position = s.start;
    ch.remaining = static_cast<int32_t>(2 * s.length);
    ch.loopPosition = s.start + 2 * s.loopStart;
    ch.loopLength = 2 * s.loopLength;
    ch.volume = s.volume;
    ch.finetune = s.finetune;
    if (s.finetune != 0) FinetunePeriod(channel, s.finetune);
}

// Plays the row at Row; false when a jump or break abandoned the rest of it.
bool PlayRow() {
    for (int c = 0; c < 4; ++c) {
        uint8_t b[4];
        ReadCell(static_cast<uint32_t>(c), b);
        if ((b[0] | b[1] | b[2] | b[3]) == 0) continue;
        const uint32_t period = ((b[0] & 0x0Fu) << 8) | b[1];
        const uint32_t sample = (b[0] & 0xF0u) | (b[2] >> 4);
        const uint32_t effect = b[2] & 0x0Fu;
        const uint32_t param = b[3];
        const uint32_t x = param >> 4;
        const uint32_t y = param & 0x0Fu;
        ChannelRecord& ch = ChannelState[c];
        switch (effect) {
            case 0x5:
            case 0x6:
            case 0xA:
                if (x != 0) {
                    ch.volumeSlide = static_cast<int8_t>(x);
                } else if (y != 0) {
                    ch.volumeSlide = static_cast<int8_t>(-static_cast<int32_t>(y));
                }
                break;
            case 0xC:
                ch.volume = static_cast<uint8_t>(param);
                break;
            case 0xF:
                if (param != 0) {
                    if (param <= 31) {
                        Speed = static_cast<int32_t>(param);
                    } else {
                        Tempo = static_cast<int32_t>(param);
                    }
                    RowLength = static_cast<int32_t>(static_cast<uint32_t>(Speed) * 138240u /
                                                     static_cast<uint32_t>(Tempo));
                }
                break;
            case 0xB:
                // A row at or past the pattern's end ends the pattern.
                Row = static_cast<int32_t>(param);
                if (Row >= kRowsPerPattern) {
                    AdvanceSongPosition();
                    Row = 0;
                }
                return false;
            case 0xD:
                // A break to a row past the pattern's end starts the next pattern at its top.
                Row = static_cast<int32_t>(x * 10 + y);
                if (Row >= kRowsPerPattern) Row = 0;
                AdvanceSongPosition();
                return false;
            default:
                break;
        }
        // Sample numbers the module has no record for are ignored.
        if (sample != 0 && sample <= SampleCount) StartSample(c, sample);
        if (period != 0) ch.period = period;
    }
    return true;
}

}  // namespace

void SequencerSlice() {
    if (PlayMode == 0) return;
    if (RowClock < RowLength) {
        RowClock += 1024;
        return;
    }
    RowClock -= RowLength;
    if (!PlayRow()) return;
    Row += 1;
    if (Row >= kRowsPerPattern) {
        Row = 0;
        AdvanceSongPosition();
    }
}

void FinetunePeriod(int channel, uint8_t finetune) {
    ChannelRecord& ch = ChannelState[channel];
    // No note yet: nothing to tune, and the channel stays silent until one comes.
    if (ch.period == 0) return;
    int i = 0;
    while (i < kPeriodCount && static_cast<uint32_t>(PeriodTable[i]) > ch.period) ++i;
    // Below the table's last note, or tuned past it: the highest note the table has.
    int tuned = i + finetune;
    if (tuned >= kPeriodCount) tuned = kPeriodCount - 1;
    ch.period = static_cast<uint32_t>(PeriodTable[tuned]);
}

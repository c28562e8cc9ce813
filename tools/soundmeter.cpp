// soundmeter DATADIR [--check]: measures the built tunes and effects as the game plays them.
//
// Every tune is played for one loop through the game's own sequencer and mixer; every effect is
// laid over every tune at seeded random points through the game's own buffer mix, gains and
// clamp. Printed per tune: integrated loudness (K-weighted, gated), sample and 4x-oversampled
// peaks, crest factor, loudness range, loop length, the range of 8-second loudness over the
// loop, left/right balance, and for every melodic sample the energy its notes gain from the
// mixer's byte stepping. Per effect: its rank of importance, peak, time to full level, the share
// of its energy under 250 Hz, its loudest moment, how far it stands over the music in its own
// octave bands (on average and at the 10th percentile of plays), and the plays that clip. Then
// every pair of effects, the second starting up to 60 ms after the first, at its worst case
// over every tune (computed, not sampled); the order of importance; and how far apart the two
// cries are at their start. With --check the figures are held to the targets below and the
// exit status tells.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "audio/modplayer.h"
#include "audio/sound.h"
#include "game/options.h"
#include "platform/platform.h"

namespace {

constexpr double kRate = 11025.0;
constexpr double kPi = 3.14159265358979323846;
constexpr int kClipPoints = 300;  // effect plays per tune for the clip test
constexpr int kBandPoints = 60;   // effect plays per tune for the band comparison

// Targets.
constexpr double kLoudnessTarget = -17.0, kLoudnessTolerance = 1.0;
constexpr double kTunePeakMax = -7.0;
constexpr double kEffectPeakMax = -4.0;
// Whole-byte steps jitter a note's timing by up to a byte, which costs about
// 10 log10(pi^2 / 3 (f / rate)^2) dB even for a pure tone: -25 dB for a 1 kHz note on a sample
// made at 448 bytes a slice, the finest the periods allow with the notes in tune. Band-limited
// and made at that rate, the bright instruments sit near that floor; this holds them there.
constexpr double kAliasMax = -18.0;
// Every single note too: the bright FM voices (bells, mallets) are now cut like the others.
// With SMOOTH SOUND the leads and bells go 5-8 dB further; the 8-bit data's own grain, which
// the cubic smooths, sets its floor near -25 to -30 dB.
constexpr double kAliasNoteMax = -19.5;
constexpr double kSmoothAliasNoteMax = -24.0;
constexpr double kLoopMin = 120.0;
constexpr double kRange8Min = 5.0;
constexpr double kBalanceMax = 1.0;
constexpr double kAttackMax = 0.05;  // for the cry that must be heard at once

const char* const kTunes[] = {"islroad", "nb", "realhelp", "backtrak", "aces"};
// Effects in order of importance: 1 must be heard whatever else sounds (the hit, the hurt and
// the death), 2 the world's answers, 3 the frequent small ones. Each rank's quietest stands
// kRankStep over the next rank's loudest.
const std::map<std::string, int> kEffectRank = {{"mash2", 1}, {"ono", 1},  {"awww", 1}, {"mash1", 2}, {"fire", 2},
                                                {"drop", 3},  {"coin", 3}, {"jump", 3}, {"climb", 3}};
constexpr double kRankStep = 1.0;
constexpr double kPairWindow = 0.060;     // a second effect starting this soon after the first
constexpr double kClimbOverMin = 6.0;     // the rung's own bands over the music, 10th percentile
constexpr double kCriesApartMin = 6.0;    // the two cries' first 150 ms, octave spectra apart (dB)

double Db(double power) { return 10.0 * std::log10(std::max(power, 1e-20)); }

struct Rand {  // xorshift32: the same points on every run
    uint32_t s = 2463534242u;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

// ---- K-weighting and loudness

struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double Run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

Biquad HighShelf(double f0, double gainDb, double q) {
    const double A = std::pow(10.0, gainDb / 40.0), w = 2 * kPi * f0 / kRate;
    const double c = std::cos(w), alpha = std::sin(w) / (2 * q), sa = 2 * std::sqrt(A) * alpha;
    const double a0 = (A + 1) - (A - 1) * c + sa;
    return {A * ((A + 1) + (A - 1) * c + sa) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
            A * ((A + 1) + (A - 1) * c - sa) / a0, 2 * ((A - 1) - (A + 1) * c) / a0,
            ((A + 1) - (A - 1) * c - sa) / a0};
}

Biquad HighPass(double f0, double q) {
    const double w = 2 * kPi * f0 / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

Biquad BandPass(double f0, double q) {  // 0 dB at the centre
    const double w = 2 * kPi * f0 / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    return {alpha / a0, 0, -alpha / a0, -2 * c / a0, (1 - alpha) / a0};
}

// The squared K-weighted signal of one channel, run twice round the loop so the filters start
// settled.
std::vector<double> KSquared(const std::vector<int16_t>& pcm, int side) {
    const size_t n = pcm.size() / 2;
    Biquad shelf = HighShelf(1681.974450955533, 3.999843853973347, 0.7071752369554196);
    Biquad hp = HighPass(38.13547087602444, 0.5003270373238773);
    std::vector<double> out(n);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            const double y = hp.Run(shelf.Run(pcm[2 * i + side] / 32768.0));
            if (pass) out[i] = y * y;
        }
    return out;
}

// Mean square of windows of `len` frames every `hop` frames, round the loop.
std::vector<double> Windows(const std::vector<double>& kl, const std::vector<double>& kr, size_t len, size_t hop) {
    const size_t n = kl.size();
    std::vector<double> sum(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + kl[i] + kr[i];
    auto range = [&](size_t a, size_t b) { return sum[b] - sum[a]; };
    std::vector<double> out;
    for (size_t at = 0; at < n; at += hop) {
        const size_t end = at + len;
        double s = end <= n ? range(at, end) : range(at, n) + range(0, std::min(n, end - n));
        out.push_back(s / len);
    }
    return out;
}

double Lufs(double ms) { return -0.691 + Db(ms); }

// Gated integrated loudness over 400 ms blocks (75 % overlap).
double Integrated(const std::vector<double>& blocks) {
    double sum = 0;
    int count = 0;
    for (double b : blocks)
        if (Lufs(b) > -70) sum += b, ++count;
    if (!count) return -70;
    const double relative = Lufs(sum / count) - 10;
    sum = 0, count = 0;
    for (double b : blocks)
        if (Lufs(b) > -70 && Lufs(b) > relative) sum += b, ++count;
    return count ? Lufs(sum / count) : -70;
}

// Loudness range: the 10th to 95th percentile of gated 3-second loudness.
double LoudnessRange(const std::vector<double>& shortTerm) {
    std::vector<double> l;
    double sum = 0;
    for (double b : shortTerm)
        if (Lufs(b) > -70) sum += b, l.push_back(Lufs(b));
    if (l.empty()) return 0;
    const double gate = Lufs(sum / l.size()) - 20;
    l.erase(std::remove_if(l.begin(), l.end(), [&](double x) { return x < gate; }), l.end());
    std::sort(l.begin(), l.end());
    auto pct = [&](double p) { return l[static_cast<size_t>(std::lround(p * (l.size() - 1)))]; };
    return pct(0.95) - pct(0.10);
}

// Peak with 4x windowed-sinc oversampling: catches most peaks between samples.
double TruePeak(const std::vector<int16_t>& pcm) {
    const int taps = 12;
    double peak = 0;
    const size_t n = pcm.size() / 2;
    std::vector<double> kernel[4];
    for (int ph = 0; ph < 4; ++ph)
        for (int t = -taps + 1; t <= taps; ++t) {
            const double x = t - ph / 4.0;
            const double s = x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double w = 0.5 + 0.5 * std::cos(kPi * x / taps);
            kernel[ph].push_back(s * w);
        }
    for (int side = 0; side < 2; ++side)
        for (size_t i = 0; i < n; ++i)
            for (int ph = 0; ph < 4; ++ph) {
                double v = 0;
                for (int t = -taps + 1; t <= taps; ++t) {
                    const size_t j = (i + n + t) % n;
                    v += pcm[2 * j + side] * kernel[ph][t + taps - 1];
                }
                peak = std::max(peak, std::fabs(v));
            }
    return peak / 32768.0;
}

// ---- the game's player

struct Tune {
    std::string name;
    std::vector<int16_t> pcm;  // one loop, stereo
    std::map<std::pair<int, int>, int> notes;  // (sample, step) -> times played
    std::vector<int8_t> sampleBytes[32];
    std::string sampleName[32];
    uint32_t loopStart[32] = {}, loopLength[32] = {};
};

bool PlayTune(const std::string& path, Tune& t) {
    PlayMode = 0;
    BlockDone = 0;
    SliceFrames = 158.0f;
    StepNumerator = 51136.0f;
    StagingFill = 0;
    std::memset(ChannelState, 0, sizeof ChannelState);
    AllocateModuleBuffer(1024);
    LoadModule(path.c_str());
    if (ModuleBufferSize <= 1024) return false;
    StartModule();
    if (PlayMode != 2) return false;
    for (uint32_t s = 1; s <= SampleCount; ++s) {
        const SampleRecord& r = SampleInfo[s];
        for (uint32_t i = 0; i < 2 * r.length && r.start + i < ModuleBufferSize; ++i)
            t.sampleBytes[s].push_back(static_cast<int8_t>(ModuleBuffer[r.start + i]));
        for (uint32_t i = 0; i < 22 && 20 + 30 * (s - 1) + i < ModuleBufferSize; ++i) {
            const char c = static_cast<char>(ModuleBuffer[20 + 30 * (s - 1) + i]);
            if (c == 0) break;
            t.sampleName[s] += c;
        }
        t.loopStart[s] = 2 * r.loopStart;
        t.loopLength[s] = 2 * r.loopLength;
    }
    // The notes as they are played: a channel whose sample has just been started (the mixer
    // moves it on in every slice).
    std::vector<int16_t> block(kMixBlockFrames * 2), all;
    uint64_t loopEnd = 0, slicesMixed = 0;
    bool restarted = false;
    while (loopEnd == 0 && slicesMixed < 20 * 60 * 70) {
        MixMusicBlock(block.data(), [&] {
            ++slicesMixed;
            if (restarted && loopEnd == 0 && (Row != 0 || OrderPosition != 0)) {
                // Row 0 of the second pass has just been played: the loop ends before its slice.
                loopEnd = all.size() / 2 + StagingFill;
            }
            if (SongRestarts > 0) restarted = true;
            if (restarted) return;
            for (int c = 0; c < 4; ++c) {
                const ChannelRecord& ch = ChannelState[c];
                for (uint32_t s = 1; s <= SampleCount; ++s)
                    if (ch.period && ch.position == SampleInfo[s].start &&
                        ch.remaining == static_cast<int32_t>(2 * SampleInfo[s].length))
                        ++t.notes[{static_cast<int>(s), static_cast<int>(StepNumerator / static_cast<float>(ch.period))}];
            }
        });
        all.insert(all.end(), block.begin(), block.end());
    }
    FreeModuleBuffer();
    if (loopEnd == 0) return false;
    while (all.size() / 2 < loopEnd) {  // the frames still staged
        MixMusicBlock(block.data());
        all.insert(all.end(), block.begin(), block.end());
    }
    all.resize(2 * loopEnd);
    t.pcm = std::move(all);
    return true;
}

// The error a note gains from the mixer's whole-byte stepping, against the same data resampled
// ideally (band-limited to the output's Nyquist, at the same mean timing), in dB of the ideal's
// energy, over its first second.
double AliasEnergy(const Tune& t, int sample, int step, bool smooth) {
    const std::vector<int8_t>& data = t.sampleBytes[sample];
    if (data.size() < 4) return -200;
    const bool looped = t.loopLength[sample] > 2 && t.loopStart[sample] + t.loopLength[sample] <= data.size();
    const double r = step / 158.0;
    size_t frames = static_cast<size_t>(kRate);
    if (!looped) frames = std::min(frames, static_cast<size_t>((data.size() - 1) / r));
    const size_t need = static_cast<size_t>(frames * r) + 200;
    std::vector<double> src;
    src.reserve(need);
    for (size_t i = 0; src.size() < need; ++i) {
        if (i < data.size()) src.push_back(data[i]);
        else if (looped) src.push_back(data[t.loopStart[sample] + (i - data.size()) % t.loopLength[sample]]);
        else src.push_back(0);
    }
    // Taking the byte a position falls in lags by half a byte on average; the smooth reading
    // does not lag.
    double delay = 0;
    for (size_t k = 0; k < frames && !smooth; ++k) delay += k * r - std::floor(k * r);
    delay /= std::max<size_t>(frames, 1);
    const double fc = std::min(0.5, 0.5 / r);  // cycles a source byte
    const int half = static_cast<int>(std::ceil(16 * std::max(1.0, r)));
    double err = 0, ref = 0;
    for (size_t k = 0; k < frames; ++k) {
        const uint64_t index = static_cast<uint64_t>(k) * step / 158;
        const auto at = [&](uint64_t i) { return static_cast<int32_t>(i < src.size() ? src[i] : 0); };
        const double y = smooth ? SmoothSample(index > 0 ? at(index - 1) : at(0), at(index), at(index + 1), at(index + 2),
                                               static_cast<uint32_t>(static_cast<uint64_t>(k) * step % 158), 158)
                                : src[index];
        const double pos = k * r - delay;
        const long centre = static_cast<long>(std::floor(pos));
        double ideal = 0;
        for (long n = centre - half + 1; n <= centre + half; ++n) {
            if (n < 0 || n >= static_cast<long>(src.size())) continue;
            const double x = pos - n;
            const double s = x == 0 ? 2 * fc : std::sin(2 * kPi * fc * x) / (kPi * x);
            const double w = 0.42 + 0.5 * std::cos(kPi * x / half) + 0.08 * std::cos(2 * kPi * x / half);
            ideal += src[n] * s * w;
        }
        err += (y - ideal) * (y - ideal);
        ref += ideal * ideal;
    }
    return ref > 0 ? Db(err / ref) : -200;
}

// ---- effects

bool ReadEffect(const std::string& path, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> b;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | static_cast<uint32_t>(b[at + 7]) << 24;
        if (std::memcmp(&b[at], "data", 4) == 0) {
            out.assign(b.begin() + at + 8, b.begin() + std::min<size_t>(b.size(), at + 8 + size));
            return !out.empty();
        }
        at += 8 + size;
    }
    return false;
}

// Octave bands the effect and the music are compared in.
const double kBands[] = {63, 125, 250, 500, 1000, 2000, 4000};
constexpr int kBandCount = 7;

void BandEnergy(const std::vector<double>& x, double out[kBandCount]) {
    for (int b = 0; b < kBandCount; ++b) {
        Biquad f1 = BandPass(kBands[b], 1.41), f2 = BandPass(kBands[b], 1.41);
        double e = 0;
        for (double v : x) {
            const double y = f2.Run(f1.Run(v));
            e += y * y;
        }
        out[b] = e;
    }
}

struct EffectFigures {
    double peakDb = 0, attack = 0, lowShare = 0, bandDb = 0, bandLowDb = 0, loudness = 0;
    int plays = 0, clipped = 0;
    double worstSum = 0;
};

// An effect file as start-up loads it.
struct EffectData {
    std::string name;  // "climb" for sfx/climb.wav
    int voices = 1;
    std::vector<uint8_t> bytes;
    EffectFigures figures;
};

// K-weighted level of the loudest 100 ms (the effect on both sides), LUFS.
double LoudestMoment(const std::vector<double>& x) {
    Biquad shelf = HighShelf(1681.974450955533, 3.999843853973347, 0.7071752369554196);
    Biquad hp = HighPass(38.13547087602444, 0.5003270373238773);
    std::vector<double> k(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double y = hp.Run(shelf.Run(x[i]));
        k[i] = y * y;
    }
    const size_t w = std::min<size_t>(k.size(), 1102);
    double sum = 0, top = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        sum += k[i];
        if (i >= w) sum -= k[i - w];
        top = std::max(top, sum);
    }
    return Lufs(2 * top / std::max<size_t>(w, 1));
}

// Time until the 10 ms level first comes within 3 dB of its highest.
double AttackTime(const std::vector<double>& x) {
    const size_t w = 110;
    std::vector<double> level;
    for (size_t at = 0; at + w <= x.size(); at += 11) {
        double s = 0;
        for (size_t i = at; i < at + w; ++i) s += x[i] * x[i];
        level.push_back(s / w);
    }
    if (level.empty()) return 0;
    const double top = *std::max_element(level.begin(), level.end());
    for (size_t i = 0; i < level.size(); ++i)
        if (level[i] >= top * 0.5) return i * 11 / kRate;
    return 0;
}

// ---- the report

// The run's settings and its tally of missed targets.
struct Meter {
    std::string dir;
    bool check = false;
    int failures = 0;
    int32_t effectLevel = 0, musicLevel = 0;  // the game's volumes at the defaults, 1/100 dB

    void Fail(bool bad, const char* what, const char* name, double value) {
        if (!bad || !check) return;
        std::printf("  TARGET MISSED: %s %s (%.2f)\n", name, what, value);
        ++failures;
    }
    double EffectGain() const { return std::pow(10.0, effectLevel / 2000.0); }
    double MusicGain() const { return std::pow(10.0, musicLevel / 2000.0); }
};

struct AliasFigures {
    double worstMean = -200;         // the worst sample's mean over its notes, the game's reading
    double worstNote = -200;         // the worst single note, the game's reading
    double worstSmoothNote = -200;   // the worst single note with SMOOTH SOUND
    std::string worstName, worstSmoothName;
};

// Per melodic sample, the error power averaged over the notes it plays, as often as it plays
// them, its worst note, and its worst note with SMOOTH SOUND; prints each.
AliasFigures PrintAliasing(const Tune& t) {
    std::map<int, std::pair<double, double>> sum;  // sample -> (sum of count x ratio, count)
    std::map<int, double> worstNote, worstSmooth;
    for (const auto& [note, count] : t.notes) {
        if (note.second == 158) continue;  // byte for byte: nothing to fold
        const double a = AliasEnergy(t, note.first, note.second, false);
        const double b = AliasEnergy(t, note.first, note.second, true);
        sum[note.first].first += count * std::pow(10.0, a / 10);
        sum[note.first].second += count;
        auto it = worstNote.find(note.first);
        if (it == worstNote.end() || a > it->second) worstNote[note.first] = a;
        it = worstSmooth.find(note.first);
        if (it == worstSmooth.end() || b > it->second) worstSmooth[note.first] = b;
    }
    AliasFigures f;
    for (const auto& [s, a] : sum) {
        const double mean = Db(a.first / a.second);
        std::printf(" %s %.1f/%.1f/%.1f", t.sampleName[s].c_str(), mean, worstNote[s], worstSmooth[s]);
        f.worstMean = std::max(f.worstMean, mean);
        if (worstNote[s] > f.worstNote) f.worstNote = worstNote[s], f.worstName = t.sampleName[s];
        if (worstSmooth[s] > f.worstSmoothNote) f.worstSmoothNote = worstSmooth[s], f.worstSmoothName = t.sampleName[s];
    }
    return f;
}

// One tune's line: loudness, peaks, range, loop, balance and aliasing, held to the targets.
void ReportTune(Meter& m, const Tune& t) {
    const char* name = t.name.c_str();
    const std::vector<double> kl = KSquared(t.pcm, 0), kr = KSquared(t.pcm, 1);
    const double lufs = Integrated(Windows(kl, kr, 4410, 1102));
    const double lra = LoudnessRange(Windows(kl, kr, 33075, 1102));
    std::vector<double> eight = Windows(kl, kr, 88200, 11025);
    const double range8 =
        Db(*std::max_element(eight.begin(), eight.end())) - Db(*std::min_element(eight.begin(), eight.end()));
    double sl = 0, sr = 0, sq = 0;
    int peak = 0;
    for (size_t i = 0; i < kl.size(); ++i) sl += kl[i], sr += kr[i];
    for (int16_t v : t.pcm) peak = std::max(peak, std::abs(static_cast<int>(v))), sq += double(v) * v;
    const double peakDb = Db(double(peak) * peak / (32768.0 * 32768.0));
    const double tp = TruePeak(t.pcm);
    const double crest = peakDb - Db(sq / t.pcm.size() / (32768.0 * 32768.0));
    const double loop = t.pcm.size() / 2 / kRate;
    const double balance = Db(sl / sr);
    std::printf("%-9s %7.1f %6.1f %6.1f %6.1f %5.1f %6.1f %6.1f %+6.1f ", name, lufs, peakDb, Db(tp * tp), crest, lra,
                loop, range8, balance);
    if (std::getenv("SOUNDMETER_WINDOWS")) {  // the 8-second levels, for arranging
        for (size_t i = 0; i < eight.size(); i += 4) std::printf("%s%zu:%.1f", i ? " " : "\n  ", i, Lufs(eight[i]));
        std::printf("\n");
    }
    const AliasFigures alias = PrintAliasing(t);
    std::printf("\n");
    m.Fail(std::fabs(lufs - kLoudnessTarget) > kLoudnessTolerance, "loudness", name, lufs);
    m.Fail(Db(tp * tp) > kTunePeakMax, "peak", name, Db(tp * tp));
    m.Fail(alias.worstMean > kAliasMax, "alias energy", name, alias.worstMean);
    m.Fail(alias.worstNote > kAliasNoteMax, ("worst note's alias energy, " + alias.worstName).c_str(), name,
           alias.worstNote);
    m.Fail(alias.worstSmoothNote > kSmoothAliasNoteMax,
           ("worst note's alias energy with SMOOTH SOUND, " + alias.worstSmoothName).c_str(), name,
           alias.worstSmoothNote);
    m.Fail(loop < kLoopMin, "loop length", name, loop);
    m.Fail(range8 < kRange8Min, "8-second range", name, range8);
    m.Fail(std::fabs(balance) > kBalanceMax, "balance", name, balance);
}

// The share of an effect's energy under 250 Hz, by a steep low-pass.
double LowShare(const std::vector<double>& x) {
    const double w = 2 * kPi * 250 / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * 0.7071), a0 = 1 + alpha;
    Biquad l1 = {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
    Biquad l2 = l1;
    double low = 0, all = 0;
    for (double v : x) {
        const double y = l2.Run(l1.Run(v));
        low += y * y;
        all += v * v;
    }
    return all > 0 ? low / all : 0;
}

// The effect's own bands: the fewest octaves that hold 80 % of its energy.
void OwnBands(const double eb[kBandCount], bool own[kBandCount]) {
    double total = 0;
    for (int b = 0; b < kBandCount; ++b) total += eb[b], own[b] = false;
    for (double held = 0; held < 0.8 * total;) {
        int best = -1;
        for (int b = 0; b < kBandCount; ++b)
            if (!own[b] && (best < 0 || eb[b] > eb[best])) best = b;
        if (best < 0) break;
        own[best] = true;
        held += eb[best];
    }
}

// One play of the effect over the tune from frame `at`, through the game's buffer mix, gains
// and clamp; answers the loudest output sample and gives the music under it (scaled) in
// `left` and `right`.
int PlayOver(const Meter& m, const Tune& t, const std::vector<uint8_t>& bytes, size_t at, std::vector<double>& left,
             std::vector<double>& right) {
    const size_t loopFrames = t.pcm.size() / 2;
    const size_t n = bytes.size();
    const double gM = m.MusicGain();
    plat::WaveFormat musicFormat{2, 16, 11025}, effectFormat{1, 8, 11025};
    plat::SoundBuffer* music = plat::CreateSoundBuffer(static_cast<uint32_t>(4 * n), musicFormat);
    plat::SoundBuffer* fx = plat::CreateSoundBuffer(static_cast<uint32_t>(n), effectFormat);
    void *p1, *p2;
    uint32_t n1, n2;
    plat::LockSoundBuffer(music, 0, static_cast<uint32_t>(4 * n), &p1, &n1, &p2, &n2);
    left.assign(n, 0.0);
    right.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (at + i) % loopFrames;
        std::memcpy(static_cast<uint8_t*>(p1) + 4 * i, &t.pcm[2 * j], 4);
        left[i] = t.pcm[2 * j] / 32768.0 * gM;
        right[i] = t.pcm[2 * j + 1] / 32768.0 * gM;
    }
    plat::LockSoundBuffer(fx, 0, static_cast<uint32_t>(n), &p1, &n1, &p2, &n2);
    std::memcpy(p1, bytes.data(), n);
    plat::SetSoundVolume(music, m.musicLevel);
    plat::SetSoundVolume(fx, m.effectLevel);
    plat::PlaySoundBuffer(music, false);
    plat::PlaySoundBuffer(fx, false);
    std::vector<int16_t> out(2 * n);
    plat::MixPlayingBuffers(out.data(), static_cast<uint32_t>(n));
    plat::ReleaseSoundBuffer(music);
    plat::ReleaseSoundBuffer(fx);
    int top = 0;
    for (int16_t v : out) top = std::max(top, std::abs(static_cast<int>(v)));
    return top;
}

// One effect's line: peak, attack, low share, loudest moment, level over the music in its own
// bands (mean, and the 10th percentile of single plays) and the plays that clip over every
// tune, held to the targets.
void ReportEffect(Meter& m, EffectData& fx, const std::vector<Tune>& tunes, Rand& rng) {
    const char* name = fx.name.c_str();
    const std::vector<uint8_t>& bytes = fx.bytes;
    EffectFigures& e = fx.figures;
    std::vector<double> x(bytes.size());
    double peak = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        x[i] = (bytes[i] - 128) / 128.0;
        peak = std::max(peak, std::fabs(x[i]));
    }
    e.peakDb = Db(peak * peak);
    e.attack = AttackTime(x);
    e.loudness = LoudestMoment(x) + 20 * std::log10(m.EffectGain());
    double eb[kBandCount];
    BandEnergy(x, eb);
    e.lowShare = LowShare(x);
    bool own[kBandCount];
    OwnBands(eb, own);
    const double gE = m.EffectGain();
    double fxOwn = 0;
    for (int b = 0; b < kBandCount; ++b)
        if (own[b]) fxOwn += eb[b] * gE * gE;
    double overSum = 0;
    std::vector<double> single;  // the effect over the music at each point, dB
    for (const Tune& t : tunes) {
        const size_t loopFrames = t.pcm.size() / 2;
        double musicBands[kBandCount] = {};
        for (int p = 0; p < kClipPoints; ++p) {
            std::vector<double> left, right;
            const int top = PlayOver(m, t, bytes, rng.Next() % loopFrames, left, right);
            ++e.plays;
            e.clipped += top >= 32767;
            e.worstSum = std::max(e.worstSum, top / 32768.0);
            if (p < kBandPoints) {
                double bl[kBandCount], br[kBandCount];
                BandEnergy(left, bl);
                BandEnergy(right, br);
                double here = 0;
                for (int b = 0; b < kBandCount; ++b) {
                    musicBands[b] += (bl[b] + br[b]) / 2 / kBandPoints;
                    if (own[b]) here += (bl[b] + br[b]) / 2;
                }
                single.push_back(Db(fxOwn / here));
            }
        }
        double musOwn = 0;
        for (int b = 0; b < kBandCount; ++b)
            if (own[b]) musOwn += musicBands[b];
        overSum += Db(fxOwn / musOwn);
    }
    e.bandDb = overSum / tunes.size();
    std::sort(single.begin(), single.end());
    e.bandLowDb = single.empty() ? 0 : single[single.size() / 10];
    std::printf("%-6s %4d %6.1f %6.3fs %5.1f%% %7.1f %+8.1fdB %+7.1fdB %7.1f%% %8.1f\n", name,
                kEffectRank.count(fx.name) ? kEffectRank.at(fx.name) : 0, e.peakDb, e.attack, 100 * e.lowShare,
                e.loudness, e.bandDb, e.bandLowDb, 100.0 * e.clipped / e.plays, Db(e.worstSum * e.worstSum));
    m.Fail(e.peakDb > kEffectPeakMax, "peak", name, e.peakDb);
    m.Fail(e.clipped > 0, "plays that clip", name, e.clipped);
    if (fx.name == "ono") m.Fail(e.attack > kAttackMax, "time to full level", name, e.attack);
    if (fx.name == "fire") m.Fail(e.bandDb < 5.0, "level over the music", name, e.bandDb);
    if (fx.name == "drop") m.Fail(e.lowShare > 0.5, "share under 250 Hz", name, e.lowShare);
    if (fx.name == "climb") m.Fail(e.bandLowDb < kClimbOverMin, "level over the music (10th percentile)", name, e.bandLowDb);
    if (fx.name == "mash2") m.Fail(e.bandDb < 7.0, "level over the music", name, e.bandDb);
}

// The worst case of two effects together over a tune, computed, not sampled: the second starts
// 0 to kPairWindow after the first (an effect of one voice never overlaps itself), both through
// the game's gain, summed and added to the tune's own extreme of the same sign.
struct PairWorst {
    double dbfs = -200;
    std::string first, second, tune;
};

std::vector<int32_t> Mixed(const std::vector<uint8_t>& bytes, int32_t level) {
    const int64_t gain = std::lround(std::pow(10.0, std::clamp(level, -10000, 0) / 2000.0) * 65536.0);
    std::vector<int32_t> out(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<int32_t>(((bytes[i] - 128) * 256 * gain) >> 16);
    return out;
}

// The highest and lowest sum of a and b started `delay` frames after it.
void PairExtremes(const std::vector<int32_t>& a, const std::vector<int32_t>& b, size_t delay, int32_t& hi, int32_t& lo) {
    const size_t end = std::min(a.size(), delay + b.size());
    for (size_t i = delay; i < end; ++i) {
        const int32_t v = a[i] + b[i - delay];
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
}

void ReportPairs(Meter& m, const std::vector<EffectData>& effects, const std::vector<Tune>& tunes) {
    std::vector<std::vector<int32_t>> mixed;
    for (const EffectData& fx : effects) mixed.push_back(Mixed(fx.bytes, m.effectLevel));
    const size_t window = static_cast<size_t>(kPairWindow * kRate);
    std::printf("\ntwo effects, the second 0-%.0f ms after the first, worst case over each tune (dBFS):\n%-6s",
                kPairWindow * 1000, "");
    for (const EffectData& fx : effects) std::printf(" %6s", fx.name.c_str());
    std::printf("\n");
    // The tunes' own extremes through the music's gain.
    std::vector<std::pair<int32_t, int32_t>> music;
    for (const Tune& t : tunes) {
        const int64_t gain = std::lround(std::pow(10.0, std::clamp(m.musicLevel, -10000, 0) / 2000.0) * 65536.0);
        int32_t hi = 0, lo = 0;
        for (int16_t v : t.pcm) {
            const int32_t g = static_cast<int32_t>((v * gain) >> 16);
            hi = std::max(hi, g);
            lo = std::min(lo, g);
        }
        music.push_back({hi, lo});
    }
    PairWorst worst;
    std::vector<std::pair<std::string, double>> clipping;  // said after the table
    for (size_t i = 0; i < effects.size(); ++i) {
        std::printf("%-6s", effects[i].name.c_str());
        for (size_t j = 0; j < effects.size(); ++j) {
            if (i == j && effects[i].voices < 2) {
                std::printf(" %6s", "-");
                continue;
            }
            // Both orders: j after i, and i after j.
            int32_t hi = 0, lo = 0;
            for (size_t d = 0; d <= window; ++d) {
                PairExtremes(mixed[i], mixed[j], d, hi, lo);
                PairExtremes(mixed[j], mixed[i], d, hi, lo);
            }
            double cell = -200;
            for (size_t t = 0; t < tunes.size(); ++t) {
                const double over = std::max((hi + music[t].first) / 32767.0, (lo + music[t].second) / -32768.0);
                const double db = 20 * std::log10(std::max(over, 1e-9));
                cell = std::max(cell, db);
                if (db > worst.dbfs) worst = {db, effects[i].name, effects[j].name, tunes[t].name};
            }
            std::printf(" %6.1f", cell);
            if (cell >= 0.0) clipping.push_back({effects[i].name + "+" + effects[j].name, cell});
        }
        std::printf("\n");
    }
    std::printf("worst pair: %s and %s over %s, %.2f dBFS\n", worst.first.c_str(), worst.second.c_str(),
                worst.tune.c_str(), worst.dbfs);
    for (const auto& [pair, db] : clipping) m.Fail(true, "two together clip", pair.c_str(), db);
}

// The order of importance: each rank's quietest effect (loudest moment) over the next rank's
// loudest.
void ReportOrder(Meter& m, const std::vector<EffectData>& effects) {
    std::map<int, std::pair<double, double>> range;  // rank -> (quietest, loudest)
    for (const EffectData& fx : effects) {
        auto it = kEffectRank.find(fx.name);
        if (it == kEffectRank.end()) continue;
        auto [r, fresh] = range.insert({it->second, {fx.figures.loudness, fx.figures.loudness}});
        r->second.first = std::min(r->second.first, fx.figures.loudness);
        r->second.second = std::max(r->second.second, fx.figures.loudness);
    }
    std::printf("\norder of importance (loudest 100 ms, LUFS):");
    for (const auto& [rank, lr] : range) std::printf("  rank %d %.1f..%.1f", rank, lr.first, lr.second);
    std::printf("\n");
    for (auto it = range.begin(); std::next(it) != range.end(); ++it) {
        const double gap = it->second.first - std::next(it)->second.second;
        m.Fail(gap < kRankStep, "rank over the next", ("rank " + std::to_string(it->first)).c_str(), gap);
    }
}

// The two cries told apart at once: their octave spectra over the first 150 ms, RMS difference
// in dB (each normalised to its own energy).
void ReportCries(Meter& m, const std::vector<EffectData>& effects) {
    const EffectData *hurt = nullptr, *death = nullptr;
    for (const EffectData& fx : effects) {
        if (fx.name == "awww") hurt = &fx;
        if (fx.name == "ono") death = &fx;
    }
    if (!hurt || !death) return;
    auto spectrum = [](const EffectData& fx, double out[kBandCount]) {
        std::vector<double> x;
        for (size_t i = 0; i < fx.bytes.size() && i < static_cast<size_t>(0.15 * kRate); ++i)
            x.push_back((fx.bytes[i] - 128) / 128.0);
        BandEnergy(x, out);
        double total = 0;
        for (int b = 0; b < kBandCount; ++b) total += out[b];
        for (int b = 0; b < kBandCount; ++b) out[b] = Db(out[b] / total);
    };
    double a[kBandCount], o[kBandCount], d = 0;
    spectrum(*hurt, a);
    spectrum(*death, o);
    for (int b = 0; b < kBandCount; ++b) d += (a[b] - o[b]) * (a[b] - o[b]);
    d = std::sqrt(d / kBandCount);
    std::printf("awww and ono, first 150 ms, octave spectra apart: %.1f dB\n", d);
    m.Fail(d < kCriesApartMin, "cries apart", "awww and ono", d);
}

// The worst case of one effect: the loudest tune's peak and the loudest effect's peak together.
void ReportPeaksTogether(Meter& m, const std::vector<EffectData>& effects, double loudestTunePeak) {
    double fxPeak = 0;
    for (const EffectData& fx : effects)
        for (uint8_t b : fx.bytes) fxPeak = std::max(fxPeak, std::abs(b - 128) * 256 / 32768.0);
    const double sum = m.MusicGain() * loudestTunePeak + m.EffectGain() * fxPeak;
    std::printf("\nthe loudest peaks of a tune and an effect together: %.2f dBFS\n", Db(sum * sum));
    m.Fail(sum >= 1.0, "peaks together (no clip anywhere)", "tune and effect", Db(sum * sum));
}

double SamplePeak(const std::vector<int16_t>& pcm) {
    int peak = 0;
    for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak / 32768.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--check") != 0)) {
        std::fprintf(stderr, "usage: soundmeter DATADIR [--check]\n");
        return 2;
    }
    Meter m;
    m.dir = argv[1];
    m.check = argc == 3;

    // The game's gains at the default volumes.
    InitSound();
    m.effectLevel = VolumeTable[static_cast<uint8_t>(OptionTable[OPTION_SFX_VOLUME].value * 255 / 100)];
    m.musicLevel = VolumeTable[static_cast<uint8_t>(OptionTable[OPTION_MUSIC_VOLUME].value * 255 / 100)];

    std::vector<Tune> tunes;
    double loudestTunePeak = 0;  // sample peak, 0..1
    std::printf("%-9s %7s %6s %6s %6s %5s %6s %6s %6s  alias\n", "tune",
                "LUFS", "peak", "tpeak", "crest", "LRA", "loop", "8s rng", "L-R");
    std::printf("%-9s alias: per melodic sample, the mean and worst note read byte by byte, and the worst note "
                "with SMOOTH SOUND (dB)\n", "");
    for (const char* name : kTunes) {
        Tune t;
        t.name = name;
        if (!PlayTune(m.dir + "/mods/" + name + ".mod", t)) {
            std::fprintf(stderr, "soundmeter: %s/mods/%s.mod does not play and loop\n", m.dir.c_str(), name);
            return 1;
        }
        ReportTune(m, t);
        loudestTunePeak = std::max(loudestTunePeak, SamplePeak(t.pcm));
        tunes.push_back(std::move(t));
    }

    std::vector<EffectData> effects;
    for (const EffectLoad& load : EffectTable) {
        EffectData fx;
        fx.name = std::string(load.file).substr(4);  // past "sfx/"
        fx.name.resize(fx.name.size() - 4);          // and without ".wav"
        fx.voices = load.voices;
        if (!ReadEffect(m.dir + "/" + load.file, fx.bytes)) {
            std::fprintf(stderr, "soundmeter: %s/%s cannot be read\n", m.dir.c_str(), load.file);
            return 1;
        }
        effects.push_back(std::move(fx));
    }
    std::printf("\n%-6s %4s %6s %7s %6s %7s %9s %9s %8s %8s\n", "effect", "rank", "peak", "attack", "<250Hz", "LUFS",
                "over mus", "10th pct", "clipped", "worst");
    Rand rng;
    for (EffectData& fx : effects) ReportEffect(m, fx, tunes, rng);
    ReportPeaksTogether(m, effects, loudestTunePeak);
    ReportPairs(m, effects, tunes);
    ReportOrder(m, effects);
    ReportCries(m, effects);
    if (m.check) std::printf("%s\n", m.failures ? "targets missed" : "all targets met");
    return m.failures ? 1 : 0;
}

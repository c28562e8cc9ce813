/*
 * Synthesises instrument samples as float waves from string parameters. RenderInstrument sends the
 * "tone" and "fm" kinds to RenderTone and every other kind to RenderDrum. RenderTone mixes
 * band-limited wavetable or FM oscillators and shapes them with vibrato, glide, the Svf low-pass,
 * drive and Envelope. It then adds Room, normalises the result and fades both ends. RenderDrum
 * builds each drum from sine sweeps and filtered Noise, and Params supplies every setting with a
 * fallback used when the key is absent.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace snd {

double NoteFreq(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// The low, band and high members keep their state between calls, so each signal path needs its own
// Svf and reads its outputs after each call. The cutoff is capped at 0.24 of the rate: a cutoff of
// 3500 at 11025 Hz becomes 2646, so f = 2 sin(π·2646/22050) ≈ 0.736.
void Svf::Run(double in, double cutoffHz, double q, double rate) {
    // Two half-steps keep the simple form stable up to a quarter of the rate.
    double f = 2.0 * std::sin(kPi * std::min(cutoffHz, rate * 0.24) / (2.0 * rate));
    // Damping is 1/q with q floored at 0.5, so damping never exceeds 2.
    double damp = 1.0 / std::max(q, 0.5);
    for (int i = 0; i < 2; ++i) {
        low += f * band;
        high = in - low - damp * band;
        band += f * high;
    }
}

WaveTable::WaveTable(const std::string& shape, double duty, int maxHarmonic) {
    const int n = 2048;
    // The table holds 2048 points plus one guard entry copying the first, so At can interpolate
    // past the last point without wrapping.
    table_.assign(n + 1, 0.0f);
    maxHarmonic = std::max(1, maxHarmonic);
    for (int i = 0; i < n; ++i) {
        double ph = static_cast<double>(i) / n;
        double v = 0;
        for (int k = 1; k <= maxHarmonic; ++k) {
            // A gentle roll-off near the limit avoids a hard edge in the spectrum.
            double edge = 1.0;
            // Only the top quarter of the harmonics is tapered. With maxHarmonic 20, harmonic 16
            // is scaled by about 0.93 and harmonic 20 by about 0.07.
            if (maxHarmonic > 4 && k > maxHarmonic * 3 / 4)
                edge = 0.5 + 0.5 * std::cos(kPi * (k - maxHarmonic * 0.75) / (maxHarmonic * 0.25 + 1));
            double s = std::sin(2 * kPi * k * ph);
            double c = std::cos(2 * kPi * k * ph);
            double a = 0;
            if (shape == "sine") {
                // The sine and organ shapes ignore the roll-off.
                a = (k == 1) ? 1.0 : 0.0;
                v += a * s;
                continue;
            } else if (shape == "saw") {
                v += edge * s / k;
                continue;
            } else if (shape == "square") {
                if (k % 2) v += edge * s / k;
                continue;
            } else if (shape == "tri") {
                // The triangle uses odd harmonics with alternating signs (+, −, + for 1, 3, 5),
                // falling as 1/k².
                if (k % 2) v += edge * (((k / 2) % 2) ? -1.0 : 1.0) * s / (double(k) * k);
                continue;
            } else if (shape == "pulse") {
                // Fourier series of a pulse of the given duty, centred.
                double amp = std::sin(kPi * k * duty) / k;
                v += edge * amp * c;
                continue;
            } else if (shape == "organ") {
                static const double bars[] = {1.0, 0.7, 0.45, 0.35, 0.0, 0.25, 0.0, 0.18};
                // The organ shape uses eight fixed harmonic levels, with the fifth and seventh
                // absent, and maxHarmonic still limits how many are summed.
                if (k <= 8) v += bars[k - 1] * s;
                continue;
            }
        }
        // An unrecognised shape adds nothing, so its table stays zero. The peak floor below then
        // keeps the division finite.
        table_[i] = static_cast<float>(v);
    }
    // Normalise to a peak of 1 and remove any offset (pulse waves have one).
    double mean = 0;
    for (int i = 0; i < n; ++i) mean += table_[i];
    mean /= n;
    double peak = 1e-9;
    for (int i = 0; i < n; ++i) {
        table_[i] -= static_cast<float>(mean);
        peak = std::max(peak, std::fabs(static_cast<double>(table_[i])));
    }
    for (int i = 0; i < n; ++i) table_[i] = static_cast<float>(table_[i] / peak);
    table_[n] = table_[0];
}

double WaveTable::At(double phase) const {
    // The phase is wrapped into [0, 1) even when negative, so −0.25 becomes 0.75, then
    // interpolated linearly between neighbouring points. The clamp covers a phase that lands on
    // 2048 after scaling.
    double p = phase - std::floor(phase);
    double x = p * 2048.0;
    int i = static_cast<int>(x);
    if (i >= 2048) i = 2047;
    double f = x - i;
    return table_[i] + (table_[i + 1] - table_[i]) * f;
}

double Params::Num(const std::string& key, double fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    // atof gives 0 for text that isn't a number.
    return std::atof(it->second.c_str());
}

std::string Params::Str(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

// Comma-separated values replace the fallback entry by entry, and extra values are appended. For
// example, "6,0.3" against the fallback {5.5, 0, 0.2} gives {6, 0.3, 0.2}.
std::vector<double> Params::List(const std::string& key, const std::vector<double>& fallback) const {
    std::vector<double> out = fallback;
    auto it = values.find(key);
    if (it == values.end()) return out;
    std::stringstream ss(it->second);
    std::string item;
    size_t i = 0;
    while (std::getline(ss, item, ',')) {
        if (i < out.size()) out[i] = std::atof(item.c_str());
        else out.push_back(std::atof(item.c_str()));
        ++i;
    }
    return out;
}

namespace {

// Scales the buffer so its largest magnitude equals amp. The 1e-9 floor leaves an all-silent
// buffer at zero rather than dividing by zero.
void Normalise(std::vector<float>& v, double amp) {
    double peak = 1e-9;
    for (float x : v) peak = std::max(peak, std::fabs(static_cast<double>(x)));
    for (float& x : v) x = static_cast<float>(x / peak * amp);
}

// A small room: four feedback combs and an all-pass, mixed under the dry note, so plucked and
// struck sounds ring on a little into the next note instead of stopping dead.
void Room(std::vector<float>& v, double rate, double mix, double rt60) {
    // A mix of zero or less leaves the sound dry. The buffer keeps its length, so any reverb past
    // the end is cut off.
    if (mix <= 0) return;
    static const double delays[4] = {0.0297, 0.0371, 0.0411, 0.0437};
    std::vector<float> wet(v.size(), 0.0f);
    for (double d : delays) {
        size_t n = static_cast<size_t>(d * rate);
        // Each comb's feedback gain makes its echoes fall 60 dB over rt60. With a delay of 0.0297
        // s and rt60 of 0.6 s, g = 10^(−0.1485) ≈ 0.71.
        double g = std::pow(10.0, -3.0 * d / rt60);
        std::vector<double> line(n, 0.0);
        size_t at = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            double y = line[at];
            line[at] = v[i] + g * y;
            at = (at + 1) % n;
            wet[i] += static_cast<float>(y * 0.25);
        }
    }
    // A 5 ms all-pass (55 samples at 11025 Hz) with gain 0.5 smears the summed comb echoes before
    // they join the dry signal.
    size_t n = static_cast<size_t>(0.005 * rate);
    std::vector<double> ap(n, 0.0);
    size_t at = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double buf = ap[at];
        double out = -0.5 * wet[i] + buf;
        ap[at] = wet[i] + 0.5 * buf;
        at = (at + 1) % n;
        v[i] = static_cast<float>(v[i] + mix * out);
    }
}

void FadeEnds(std::vector<float>& v, double rate, double attack, double fade) {
    // Both ends get linear ramps of at least 0.8 ms in and 2 ms out (8 and 22 samples at 11025
    // Hz). The first and last samples end up at zero.
    size_t a = static_cast<size_t>(std::max(attack, 0.0008) * rate);
    size_t f = static_cast<size_t>(std::max(fade, 0.002) * rate);
    for (size_t i = 0; i < a && i < v.size(); ++i) v[i] *= static_cast<float>(double(i) / a);
    for (size_t i = 0; i < f && i < v.size(); ++i) v[v.size() - 1 - i] *= static_cast<float>(double(i) / f);
}

// Attack, optional hold, exponential decay towards the sustain level.
double Envelope(double t, double a, double h, double d, double s) {
    // The level rises linearly to 1 over a, stays flat for h, then decays toward s with time
    // constant d. With a 0.004, h 0, d 0.3 and s 0.4, the level at t = 0.304 s is 0.4 + 0.6/e ≈
    // 0.62.
    if (t < a) return t / a;
    t -= a;
    if (t < h) return 1.0;
    t -= h;
    return s + (1.0 - s) * std::exp(-t / std::max(d, 1e-4));
}

std::vector<float> RenderTone(const Params& p, double rate, double freq, double topFreq) {
    const std::string kind = p.Str("kind", "tone");
    double len = p.Num("len", 1.0);
    size_t n = static_cast<size_t>(len * rate);
    std::vector<float> out(n, 0.0f);

    double bright = p.Num("bright", 5200.0);
    // The harmonic limit is set for the highest pitch: bright 5200 over a topFreq of 880 Hz allows
    // 5 harmonics.
    int maxH = std::max(1, static_cast<int>(bright / topFreq));
    // The table is built at the rendered pitch: harmonic k is heard at k x topFreq at most.
    WaveTable wave(p.Str("wave", "saw"), p.Num("duty", 0.5), maxH);
    WaveTable saw("saw", 0.5, maxH);
    bool pwm = p.Has("pwm");
    // pwm is {modulation rate in Hz, duty depth}, and only its presence switches the oscillators
    // to the two-saw pulse.
    std::vector<double> pwmv = p.List("pwm", {0.5, 0.2});
    double duty = p.Num("duty", 0.5);

    int voices = std::max(1, static_cast<int>(p.Num("voices", 1)));
    double detune = p.Num("detune", 8.0);
    double sub = p.Num("sub", 0.0);
    double a = p.Num("a", 0.004), h = p.Num("h", 0.0), d = p.Num("d", 0.3), s = p.Num("s", 0.4);
    std::vector<double> vib = p.List("vib", {5.5, 0.0, 0.2});
    double lp = p.Num("lp", 0.0);
    std::vector<double> lpenv = p.List("lpenv", {1.0, 0.1});
    double q = p.Num("q", 0.8);
    std::vector<double> glide = p.List("glide", {0.0, 0.02});
    double noise = p.Num("noise", 0.0);
    std::vector<double> fm = p.List("fm", {2.0, 0.0, 0.3});  // ratio, index, index decay
    double drive = p.Num("drive", 0.0);
    Noise rng(static_cast<uint32_t>(p.Num("seed", 7)));
    Svf filt, filt2;
    // FM has no harmonic table to limit: a bright one is cut by a steep low-pass instead.
    const bool cutFm = kind == "fm" && p.Has("bright");
    Svf fmCut1, fmCut2;

    std::vector<double> phase(voices, 0.0);
    for (int v = 0; v < voices; ++v) phase[v] = 0.37 * v;  // voices start out of phase
    double subPhase = 0, modPhase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = i / rate;
        double env = Envelope(t, a, h, d, s);
        double semis = 0;
        // vib is {rate in Hz, depth in semitones, delay in seconds}. After the delay, the depth
        // ramps in over 0.25 s.
        if (vib[1] > 0 && t > vib[2]) {
            double ramp = std::min(1.0, (t - vib[2]) / 0.25);
            semis += ramp * vib[1] * std::sin(2 * kPi * vib[0] * (t - vib[2]));
        }
        // The pitch starts glide[0] semitones away and eases back with time constant glide[1].
        if (glide[0] != 0) semis += glide[0] * std::exp(-t / std::max(glide[1], 1e-4));
        double f = freq * std::pow(2.0, semis / 12.0);
        double x = 0;
        if (kind == "fm") {
            // The modulator runs at fm[0] times the carrier, and its index decays from fm[1] with
            // time constant fm[2]. Only the first phase is used, so voices and detune don't apply
            // to FM.
            double index = fm[1] * std::exp(-t / std::max(fm[2], 1e-4));
            modPhase += f * fm[0] / rate;
            phase[0] += f / rate;
            x = std::sin(2 * kPi * phase[0] + index * std::sin(2 * kPi * modPhase));
            // A quiet second partial gives the bell its shimmer.
            if (p.Has("partial")) {
                std::vector<double> pr = p.List("partial", {2.76, 0.3, 0.5});
                x += pr[1] * std::exp(-t / pr[2]) * std::sin(2 * kPi * phase[0] * pr[0]);
            }
            if (cutFm) {
                // The cutoff scales with freq/topFreq: bright 5200, a note of 440 and a topFreq of
                // 880 give 2600 Hz.
                const double cut = bright * freq / topFreq;
                fmCut1.Run(x, cut, 0.7, rate);
                fmCut2.Run(fmCut1.low, cut, 0.7, rate);
                x = fmCut2.low;
            }
        } else {
            for (int v = 0; v < voices; ++v) {
                // Voices are spread evenly across ±detune cents, so three voices with detune 8 sit
                // at −8, 0 and +8 cents.
                double cents = voices == 1 ? 0.0 : detune * (2.0 * v / (voices - 1) - 1.0);
                double fv = f * std::pow(2.0, cents / 1200.0);
                phase[v] += fv / rate;
                if (pwm) {
                    double dt = duty + pwmv[1] * std::sin(2 * kPi * pwmv[0] * t + v);
                    dt = std::clamp(dt, 0.05, 0.95);
                    // Subtracting a saw offset by dt gives a pulse of width dt. The duty swings by
                    // pwmv[1] at pwmv[0] Hz, each voice's swing is offset by v radians, and the
                    // duty is held within 0.05..0.95.
                    x += saw.At(phase[v]) - saw.At(phase[v] + dt);
                } else {
                    x += wave.At(phase[v]);
                }
            }
            x /= voices;
        }
        if (sub > 0) {
            // The sub oscillator is a sine one octave below the played pitch.
            subPhase += f * 0.5 / rate;
            x += sub * std::sin(2 * kPi * subPhase);
        }
        if (noise > 0) x += noise * rng.Next();
        if (lp > 0) {
            // lpenv is {start multiplier, time constant}: the cutoff starts at lp × lpenv[0] and
            // settles to lp. The second stage at q 0.7 steepens the slope.
            double cut = lp * (1.0 + (lpenv[0] - 1.0) * std::exp(-t / std::max(lpenv[1], 1e-4)));
            filt.Run(x, cut, q, rate);
            filt2.Run(filt.low, cut, 0.7, rate);
            x = filt2.low;
        }
        // Dividing by tanh(1 + drive) maps an input of 1 to 1, so drive 1 gives tanh(2x) /
        // tanh(2).
        if (drive > 0) x = std::tanh(x * (1.0 + drive)) / std::tanh(1.0 + drive);
        out[i] = static_cast<float>(x * env);
    }
    // room is {mix, rt60}. Room runs before Normalise so the final peak is set after the reverb,
    // and FadeEnds runs last so both ends are zero at the final level.
    std::vector<double> room = p.List("room", {0.0, 0.6});
    Room(out, rate, room[0], room[1]);
    Normalise(out, p.Num("amp", 0.9));
    FadeEnds(out, rate, a, p.Num("fade", 0.03));
    return out;
}

std::vector<float> RenderDrum(const Params& p, double rate) {
    const std::string kind = p.Str("kind", "kick");
    double len = p.Num("len", 0.3);
    size_t n = static_cast<size_t>(len * rate);
    std::vector<float> out(n, 0.0f);
    Noise rng(static_cast<uint32_t>(p.Num("seed", 99)));
    Svf f1;
    double phase = 0, phase2 = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = i / rate;
        double x = 0;
        // A kind that matches none of the branches leaves every sample at zero.
        if (kind == "kick" || kind == "tom") {
            double fa = p.Num("f1", kind == "kick" ? 160 : 220), fb = p.Num("f2", kind == "kick" ? 45 : 110);
            // Pitch falls from f1 toward f2 with time constant t. A 4 ms noise click marks the
            // attack, and tanh with drive saturates the sum.
            double f = fb + (fa - fb) * std::exp(-t / p.Num("t", 0.035));
            phase += f / rate;
            double body = std::sin(2 * kPi * phase) * std::exp(-t / p.Num("d", 0.22));
            double click = p.Num("click", 0.3) * rng.Next() * std::exp(-t / 0.004);
            x = std::tanh((body + click) * p.Num("drive", 1.4));
        } else if (kind == "snare") {
            double f = p.Num("f1", 190);
            // The snare's pitch starts at 1.5 times f1 and drops back within about 10 ms. A second
            // partial sits at 1.6 times f1.
            phase += f * (1.0 + 0.5 * std::exp(-t / 0.01)) / rate;
            phase2 += f * 1.6 / rate;
            double tone = (std::sin(2 * kPi * phase) + 0.4 * std::sin(2 * kPi * phase2)) *
                          std::exp(-t / p.Num("td", 0.05));
            f1.Run(rng.Next(), p.Num("cut", 3500), 0.7, rate);
            double nz = (f1.low * 0.6 + f1.band) * std::exp(-t / p.Num("d", 0.12));
            x = std::tanh((p.Num("tone", 0.6) * tone + p.Num("noise", 1.2) * nz) * 1.5);
        } else if (kind == "hat") {
            f1.Run(rng.Next(), p.Num("cut", 3800), 0.9, rate);
            // A little metallic square mix under the hiss.
            phase += 1870.0 / rate;
            phase2 += 2630.0 / rate;
            double metal = ((std::fmod(phase, 1.0) < 0.5) ? 0.2 : -0.2) + ((std::fmod(phase2, 1.0) < 0.5) ? 0.15 : -0.15);
            x = (f1.high + p.Num("metal", 0.3) * metal) * std::exp(-t / p.Num("d", 0.035));
        } else if (kind == "crash") {
            f1.Run(rng.Next(), p.Num("cut", 3000), 0.8, rate);
            phase += 1530.0 / rate;
            double metal = (std::fmod(phase, 1.0) < 0.5) ? 0.15 : -0.15;
            double env = std::exp(-t / p.Num("d", 0.6)) * std::min(1.0, t / 0.002);
            x = (f1.high + f1.band * 0.4 + metal) * env;
            // With a kick under it, a crash can take the downbeat on a shared drum channel.
            double kick = p.Num("kick", 0.0);
            if (kick > 0) {
                phase2 += (48.0 + 120.0 * std::exp(-t / 0.03)) / rate;
                x += kick * std::sin(2 * kPi * phase2) * std::exp(-t / 0.18);
            }
        } else if (kind == "clap") {
            f1.Run(rng.Next(), 1400, 1.5, rate);
            double env = 0;
            // The clap is three bursts 11 ms apart, each decaying over 6 ms, followed by a tail
            // that starts at 22 ms.
            for (int k = 0; k < 3; ++k) {
                double tk = t - k * 0.011;
                if (tk >= 0) env += std::exp(-tk / 0.006);
            }
            double tail = t > 0.022 ? std::exp(-(t - 0.022) / p.Num("d", 0.09)) : 0.0;
            x = f1.band * (env * 0.7 + tail);
        } else if (kind == "shaker") {
            f1.Run(rng.Next(), p.Num("cut", 4500), 0.7, rate);
            double env = std::min(1.0, t / 0.012) * std::exp(-t / p.Num("d", 0.05));
            x = f1.high * env;
        }
        out[i] = static_cast<float>(x);
    }
    Normalise(out, p.Num("amp", 0.9));
    // The attack is fixed at 0.5 ms, so the drum's own onset shape is kept.
    FadeEnds(out, rate, 0.0005, p.Num("fade", 0.01));
    return out;
}

}  // namespace

std::vector<float> RenderInstrument(const Params& p, double rate, double freq, double topFreq) {
    std::string kind = p.Str("kind", "tone");
    // freq and topFreq are not used for drums.
    if (kind == "tone" || kind == "fm") return RenderTone(p, rate, freq, topFreq);
    return RenderDrum(p, rate);
}

}  // namespace snd

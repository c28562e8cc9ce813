#include "effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "synth.h"
#include "wav.h"

namespace snd {

namespace {

constexpr double kRate = 11025.0;

size_t Frames(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Band-limited square/pulse by its harmonics below 5 kHz; phase in cycles.
double Pulse(double phase, double freq, double duty) {
    double v = 0;
    for (int k = 1; k * freq < 5000.0; ++k) v += std::sin(kPi * k * duty) / k * std::cos(2 * kPi * k * phase);
    return v * 1.6;
}

// Levels. Any two effects may start together (an effect of several voices even twice at once)
// over a tune peaking near -7.8 dBFS, which leaves 0.59 of full scale for the two: no effect
// peaks over 0.285. Their order of importance is made by how densely each fills its peak: the
// hit and the cries loud and full, a squashed crawler and a shot below them, the frequent
// small ones (coin, jump, landing, rung) lighter still.
constexpr double kPeakTop = 0.285;

// Soft saturation that lifts a sound's body towards its peak. It is done at four times the
// rate and filtered down again: the harmonics it adds would otherwise fold back under 5.5 kHz.
void Densify(std::vector<float>& v, double drive) {
    const int over = 4;
    double m = 1e-9;
    for (float x : v) m = std::max(m, std::fabs(static_cast<double>(x)));
    Svf aa1, aa2;
    for (size_t i = 0; i < v.size(); ++i) {
        const double a = v[i] / m, b = i + 1 < v.size() ? v[i + 1] / m : 0.0;
        for (int k = 0; k < over; ++k) {
            const double y = std::tanh(drive * (a + (b - a) * k / over));
            aa1.Run(y, 4300, 0.7, kRate * over);
            aa2.Run(aa1.low, 4300, 0.7, kRate * over);
        }
        v[i] = static_cast<float>(aa2.low);
    }
}

void Finish(std::vector<float>& v, double peak) {
    double m = 1e-9;
    for (float x : v) m = std::max(m, std::fabs(static_cast<double>(x)));
    for (float& x : v) x = static_cast<float>(x / m * peak);
    // The tail fades to silence over its last 40 ms (a quarter of a very short effect), on a
    // curve that starts gently and lands at zero: a cut anywhere louder than that clicks.
    size_t fade = std::min(v.size() / 4, Frames(0.04));
    for (size_t i = 0; i < fade; ++i) {
        double g = std::sin(0.5 * kPi * double(i) / fade);
        v[v.size() - 1 - i] *= static_cast<float>(g * g * g);
    }
    for (size_t i = 0; i < 8 && i < v.size(); ++i) v[i] *= static_cast<float>(i / 8.0);
}

// A rung under the foot: a small metal tick of two damped partials, up where the tunes leave
// room (their instruments carry little above 3 kHz), so it is heard over any of them though it
// is light and repeats a lot.
std::vector<float> Climb() {
    std::vector<float> v(Frames(0.1));
    Noise rng(11);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = i / kRate;
        double x = 0.8 * std::sin(2 * kPi * 3150 * t) * std::exp(-t / 0.045) +
                   0.6 * std::sin(2 * kPi * 4350 * t) * std::exp(-t / 0.03) +
                   0.2 * rng.Next() * std::exp(-t / 0.0015);
        v[i] = static_cast<float>(x);
    }
    Finish(v, 0.27);
    return v;
}

std::vector<float> Jump() {
    std::vector<float> v(Frames(0.17));
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = i / kRate;
        double f = 300.0 * std::pow(2.0, std::min(t, 0.13) / 0.13 * 1.45);
        phase += f / kRate;
        double env = std::min(1.0, t / 0.004) * (t < 0.11 ? 1.0 : std::exp(-(t - 0.11) / 0.025));
        v[i] = static_cast<float>(Pulse(phase, f, 0.3) * env);
    }
    Finish(v, 0.2);
    return v;
}

// A quick rising major arpeggio of small bells, the last one left to ring.
std::vector<float> Coin() {
    std::vector<float> v(Frames(0.45));
    const double notes[3] = {1046.5, 1318.5, 1568.0};
    const double starts[3] = {0.0, 0.045, 0.09};
    for (size_t i = 0; i < v.size(); ++i) {
        double t = i / kRate;
        double x = 0;
        for (int n = 0; n < 3; ++n) {
            double tn = t - starts[n];
            if (tn < 0) continue;
            double decay = n == 2 ? 0.12 : 0.05;
            double f = notes[n];
            double bell = std::sin(2 * kPi * f * tn) + 0.3 * std::sin(2 * kPi * f * 2.0 * tn) * std::exp(-tn / 0.03) +
                          0.15 * std::sin(2 * kPi * f * 3.0 * tn) * std::exp(-tn / 0.015);
            x += bell * std::exp(-tn / decay) * std::min(1.0, tn / 0.002);
        }
        v[i] = static_cast<float>(x);
    }
    Finish(v, 0.26);
    return v;
}

// A shot: a bright crack of high hiss, then a short zap falling from high up, kept above the
// music's busy low and middle range (the hit, by contrast, is a lower, rounder bonk).
std::vector<float> Fire() {
    std::vector<float> v(Frames(0.13));
    Noise rng(23);
    Svf hp;
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = i / kRate;
        hp.Run(rng.Next(), 2600, 0.8, kRate);
        double crack = hp.high * std::exp(-t / 0.008);
        double f = 900.0 + 2300.0 * std::exp(-t / 0.03);
        phase += f / kRate;
        double body = Pulse(phase, f, 0.25) * std::min(1.0, t / 0.003) * std::exp(-t / 0.035);
        v[i] = static_cast<float>(1.3 * crack + 0.55 * body);
    }
    // Driven at the output rate: the crack is hiss, whose folded harmonics are hiss too, and
    // filtering would dull it.
    double m = 1e-9;
    for (float x : v) m = std::max(m, std::fabs(static_cast<double>(x)));
    for (float& x : v) x = static_cast<float>(std::tanh(2.5 * x / m));
    Finish(v, 0.25);
    return v;
}

// A landing: a scuff of the feet over a short knock, pitched above the kick drum so small
// speakers carry it and the beat does not swallow it.
std::vector<float> Drop() {
    std::vector<float> v(Frames(0.14));
    Noise rng(5);
    Svf bp;
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = i / kRate;
        double f = 190.0 + 260.0 * std::exp(-t / 0.012);
        phase += f / kRate;
        bp.Run(rng.Next(), 1500, 1.2, kRate);
        double knock = std::sin(2 * kPi * phase) * std::exp(-t / 0.03);
        double scuff = bp.band * std::min(1.0, t / 0.002) * std::exp(-t / 0.025);
        v[i] = static_cast<float>(std::tanh(1.4 * (0.55 * knock + 1.6 * scuff)));
    }
    Finish(v, 0.26);
    return v;
}

// Enemy destroyed: a crunchy burst whose brightness falls away, over a dropping tone.
std::vector<float> Mash1() {
    std::vector<float> v(Frames(0.48));
    Noise rng(77);
    Svf lp;
    double phase = 0;
    double held = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = i / kRate;
        if (i % 3 == 0) held = rng.Next();  // coarse noise for grit
        double cut = 250.0 + 3800.0 * std::exp(-t / 0.08);
        lp.Run(held, cut, 1.1, kRate);
        double f = 70.0 + 330.0 * std::exp(-t / 0.06);
        phase += f / kRate;
        double tone = Pulse(phase, f, 0.5) * std::exp(-t / 0.12);
        double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.16);
        v[i] = static_cast<float>(std::tanh(1.8 * (lp.low * env * 1.3 + 0.45 * tone)));
    }
    Finish(v, 0.21);
    return v;
}

// Enemy hit: a short, full bonk, driven hard so it fills its peak.
std::vector<float> Mash2() {
    std::vector<float> v(Frames(0.14));
    Noise rng(31);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = i / kRate;
        double f = 240.0 + 380.0 * std::exp(-t / 0.03);
        phase += f / kRate;
        double x = Pulse(phase, f, 0.4) * std::exp(-t / 0.06) + 0.6 * rng.Next() * std::exp(-t / 0.006);
        v[i] = static_cast<float>(x);
    }
    Densify(v, 3.0);
    Finish(v, kPeakTop);
    return v;
}

// ---- Voice: a glottal source through four formant resonators, run at four times the output
// rate and filtered down, so the pulse edges do not fold over.

struct VoiceFrame {
    double t;                 // seconds
    double f0;                // pitch, Hz
    double amp;               // 0..1
    double f1, f2, f3, f4;    // formants, Hz
    double b1, b2;            // bandwidths of the first two, Hz
    double breath;            // aspiration noise level
    double open = 1.0;        // mouth open (1) or closed for a nasal (small): upper formants
};

VoiceFrame Interp(const std::vector<VoiceFrame>& k, double t) {
    if (t <= k.front().t) return k.front();
    for (size_t i = 1; i < k.size(); ++i) {
        if (t <= k[i].t) {
            const VoiceFrame& a = k[i - 1];
            const VoiceFrame& b = k[i];
            double u = (t - a.t) / (b.t - a.t);
            u = u * u * (3 - 2 * u);  // smooth glides between targets
            auto m = [u](double x, double y) { return x + (y - x) * u; };
            return {t, m(a.f0, b.f0), m(a.amp, b.amp), m(a.f1, b.f1), m(a.f2, b.f2), m(a.f3, b.f3),
                    m(a.f4, b.f4), m(a.b1, b.b1), m(a.b2, b.b2), m(a.breath, b.breath), m(a.open, b.open)};
        }
    }
    return k.back();
}

std::vector<float> Voice(const std::vector<VoiceFrame>& keys, uint32_t seed) {
    const int over = 4;
    const double rate = kRate * over;
    double len = keys.back().t;
    size_t n = static_cast<size_t>(len * rate);
    Noise rng(seed);
    Svf formant[4];
    Svf aa1, aa2, breathLp;
    double phase = 0, prevFlow = 0;
    std::vector<float> out;
    double acc = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = i / rate;
        VoiceFrame k = Interp(keys, t);
        double vib = 1.0 + 0.018 * std::sin(2 * kPi * 5.2 * t) * std::min(1.0, t / 0.2);
        double jitter = 1.0 + 0.004 * rng.Next();
        phase += k.f0 * vib * jitter / rate;
        double ph = phase - std::floor(phase);
        // Rosenberg pulse: a slow opening and a quick closing, whose sharp edge gives the
        // voice its upper harmonics.
        const double rise = 0.45, fall = 0.14;
        double flow = 0;
        if (ph < rise) flow = 0.5 * (1 - std::cos(kPi * ph / rise));
        else if (ph < rise + fall) flow = std::cos(0.5 * kPi * (ph - rise) / fall);
        double src = (flow - prevFlow) * rate / (k.f0 * 6.0);  // radiated: the flow's slope
        prevFlow = flow;
        breathLp.Run(rng.Next(), 2500, 0.6, rate);
        src = src * k.amp + k.breath * k.amp * breathLp.band * 0.4;
        // Four formants in parallel, each a band-pass at unity peak gain, with falling levels and
        // alternating signs so their skirts do not cancel.
        const double f[4] = {k.f1, k.f2, k.f3, k.f4};
        const double bw[4] = {k.b1, k.b2, 180, 260};
        const double gain[4] = {1.0, -0.75, 0.5, -0.38};
        double x = 0;
        for (int j = 0; j < 4; ++j) {
            formant[j].Run(src, f[j], f[j] / bw[j], rate);
            x += gain[j] * (j ? k.open : 1.0) * formant[j].band * bw[j] / f[j];
        }
        double lifted2 = x;
        aa1.Run(lifted2, 4300, 0.7, rate);
        aa2.Run(aa1.low, 4300, 0.7, rate);
        acc = aa2.low;
        if (i % over == 0) out.push_back(static_cast<float>(acc));
    }
    return out;
}

// The hurt cry: a short, high and bright "ow!", quick to rise and quick to fall, so it is told
// from the death's low "oh no" at its first instant.
std::vector<float> Awww() {
    std::vector<VoiceFrame> k = {
        {0.00, 500, 0.0, 820, 1350, 2800, 3650, 90, 110, 0.5},
        {0.02, 540, 1.0, 880, 1400, 2850, 3700, 90, 110, 0.2},
        {0.12, 520, 1.0, 860, 1300, 2800, 3650, 90, 110, 0.12},
        {0.28, 430, 0.85, 700, 1100, 2700, 3600, 90, 110, 0.12},
        {0.40, 360, 0.4, 560, 950, 2600, 3500, 100, 120, 0.2},
        {0.48, 340, 0.0, 520, 900, 2600, 3500, 110, 120, 0.3},
    };
    std::vector<float> v = Voice(k, 41);
    Densify(v, 2.0);
    Finish(v, kPeakTop);
    return v;
}

// The dismayed "oh no": a low, dark "oh" at full voice at once (the game needs it heard the
// moment things go wrong), a nasal murmur, and a long falling "no".
std::vector<float> Ono() {
    std::vector<VoiceFrame> k = {
        {0.00, 215, 0.0, 470, 780, 2450, 3300, 70, 80, 0.4},
        {0.02, 220, 1.0, 470, 780, 2450, 3300, 70, 80, 0.12},
        {0.20, 200, 0.95, 430, 740, 2400, 3300, 70, 80, 0.08},
        {0.27, 190, 0.7, 380, 720, 2400, 3250, 80, 90, 0.08},
        {0.31, 185, 0.45, 260, 1300, 2400, 3300, 120, 300, 0.05, 0.12},  // the n: closed mouth
        {0.38, 180, 0.45, 260, 1250, 2400, 3300, 120, 300, 0.05, 0.12},
        {0.45, 178, 0.85, 450, 760, 2400, 3300, 70, 80, 0.08},
        {0.70, 150, 0.75, 420, 720, 2350, 3250, 70, 80, 0.1},
        {0.92, 120, 0.4, 380, 680, 2300, 3200, 80, 90, 0.2},
        {1.02, 110, 0.0, 360, 660, 2300, 3200, 90, 100, 0.3},
    };
    std::vector<float> v = Voice(k, 43);
    Densify(v, 3.0);
    Finish(v, kPeakTop);
    return v;
}

}  // namespace

const std::vector<Effect>& Effects() {
    static const std::vector<Effect> list = {
        {"climb.wav", Climb}, {"jump.wav", Jump}, {"coin.wav", Coin},   {"awww.wav", Awww},   {"fire.wav", Fire},
        {"drop.wav", Drop},   {"ono.wav", Ono},   {"mash1.wav", Mash1}, {"mash2.wav", Mash2},
    };
    return list;
}

std::vector<uint8_t> ToUnsigned8(const std::vector<float>& wave) {
    std::vector<uint8_t> out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        out[i] = static_cast<uint8_t>(std::clamp(128L + std::lround(wave[i] * 127.0), 0L, 255L));
    if (out.size() & 1) out.push_back(128);
    return out;
}

bool WriteEffects(const std::string& outDir) {
    for (const Effect& e : Effects()) {
        std::vector<uint8_t> pcm = ToUnsigned8(e.render());
        std::string path = outDir + "/" + e.file;
        if (!WriteBytes(path, EncodeWav(pcm.data(), static_cast<uint32_t>(pcm.size()), 1, 8, 11025))) {
            std::fprintf(stderr, "soundbuild: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace snd

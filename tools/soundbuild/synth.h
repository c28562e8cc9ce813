// Small synthesiser for the game's tune instruments and sound effects.
//
// Everything renders to float samples in -1..1 at a rate chosen by the caller; the module
// compiler and the effect recipes quantise afterwards. Noise comes from our own fixed generator
// so every build makes the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace snd {

constexpr double kPi = 3.14159265358979323846;

// xorshift32: deterministic white noise.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x1234567u) {}
    double Next() {  // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 2147483647.5) - 1.0;
    }
};

// Resonant state-variable filter (Chamberlin form, two passes per sample for stability).
struct Svf {
    double low = 0, band = 0, high = 0;
    void Run(double in, double cutoffHz, double q, double rate);
};

// One cycle of a waveform with only the harmonics below `maxHarmonic`, read with linear
// interpolation: cheap band-limited oscillators.
class WaveTable {
public:
    // shape: "sine", "tri", "saw", "square", "pulse" (duty), "organ" (drawbar-like mix).
    WaveTable(const std::string& shape, double duty, int maxHarmonic);
    double At(double phase) const;  // phase in cycles, any value
private:
    std::vector<float> table_;
};

// Instrument parameters as written in a tune file: key=value pairs with defaults.
//   kind     tone (default), fm, or a drum: kick, snare, hat, crash, tom, clap, shaker
//   tone:    wave=sine|tri|saw|square|pulse|organ  duty=0.5  pwm=rate,depth  voices=1
//            detune=cents  sub=level (sine an octave down)  noise=level  drive=amount
//            a=attack h=hold d=decay (seconds)  s=sustain level  len=seconds
//            vib=rate,semitones,delay  glide=semitones,time  bright=Hz (harmonic limit, or for fm a steep low-pass, at
//            the top note)  lp=Hz lpenv=start factor,time  q=resonance  room=mix,rt60
//   fm:      fm=ratio,index,index decay  partial=ratio,level,decay  (and the envelope keys)
//   drums:   f1 f2 t (pitch sweep), d (decay), cut (noise filter), tone, noise, click, metal,
//            kick (a kick under a crash)
//   all:     amp=peak level 0..1  vol=default volume 0..64  seed=noise seed  fade=seconds
//   tunes:   zone=semitones a sample covers  topstep=bytes a slice at a zone's top note
//            loop=start,length (seconds): a sustained note held by a sample loop (len unused)
struct Params {
    std::map<std::string, std::string> values;
    double Num(const std::string& key, double fallback) const;
    std::string Str(const std::string& key, const std::string& fallback) const;
    // "a,b,c" lists; missing items take the fallbacks.
    std::vector<double> List(const std::string& key, const std::vector<double>& fallback) const;
    bool Has(const std::string& key) const { return values.count(key) != 0; }
};

// Renders one note of an instrument: `freq` is the fundamental heard when the data plays at
// `rate` samples per second; `topFreq` is the highest note it will be played at (harmonics
// above `bright` Hz at that note are left out so nothing folds over when the player skips
// bytes). Drum kinds ignore the frequencies. The result is normalised to a peak of `amp`.
std::vector<float> RenderInstrument(const Params& p, double rate, double freq, double topFreq);

// Frequency of a MIDI note number (69 = 440 Hz).
double NoteFreq(double midi);

}  // namespace snd

// soundbuild: makes the game's sound data.
//   soundbuild effects OUTDIR            the nine effects as 8-bit mono WAV files
//   soundbuild tune IN.tune OUT.mod [-q | -list]
//                                        compile a tune (quietly, or listing its notes)
//   soundbuild render IN.mod OUT.wav [LOOPS [CHANNELMASK]]
//                                        play a module by the game's rules into a 16-bit
//                                        stereo WAV (default: one loop plus three seconds)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "effects.h"
#include "modfile.h"
#include "tune.h"
#include "wav.h"

namespace {

// Prints the three command forms to stderr and returns 2. A bad command line therefore exits with
// a different status from the read, compile and write failures, which return 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: soundbuild effects OUTDIR\n"
                 "       soundbuild tune IN.tune OUT.mod [-q | -list]\n"
                 "       soundbuild render IN.mod OUT.wav [LOOPS [CHANNELMASK]]\n");
    return 2;
}

// Reads the tune source, compiles it into a module, writes the module and then reports. Any flag
// other than -q or -list gives the full report of notes and summary.
int Tune(const std::string& in, const std::string& outPath, const std::string& flag) {
    bool quiet = flag == "-q";
    std::vector<uint8_t> src;
    if (!snd::ReadBytes(in, src)) {
        std::fprintf(stderr, "soundbuild: cannot read %s\n", in.c_str());
        return 1;
    }
    snd::Module mod;
    snd::CompileReport report;
    std::string error;
    if (!snd::CompileTune(std::string(src.begin(), src.end()), in, mod, report, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = snd::WriteModule(mod);
    if (!snd::WriteBytes(outPath, bytes)) {
        std::fprintf(stderr, "soundbuild: cannot write %s\n", outPath.c_str());
        return 1;
    }
    // The listing is printed instead of the notes and summary. Returning here also skips the
    // short-loop warning below.
    if (flag == "-list") {
        for (const std::string& n : report.listing) std::printf("%s\n", n.c_str());
        return 0;
    }
    if (!quiet) {
        for (const std::string& n : report.notes) std::printf("  %s\n", n.c_str());
        std::printf("%s: %zu bytes, %zu patterns, loop %.1f s, worst pitch error %.1f cents\n", outPath.c_str(),
                    bytes.size(), mod.patterns.size(), report.loopSeconds, report.worstCents);
    }
    // This warning goes to stderr, so it is printed even with -q. It flags a tune whose first pass
    // lasts under a minute.
    if (report.loopSeconds < 60.0) std::fprintf(stderr, "warning: %s loops after %.1f s\n", in.c_str(), report.loopSeconds);
    return 0;
}

int Render(const std::string& in, const std::string& outPath, int loops, unsigned mask) {
    std::vector<uint8_t> file;
    if (!snd::ReadBytes(in, file)) {
        std::fprintf(stderr, "soundbuild: cannot read %s\n", in.c_str());
        return 1;
    }
    // The tail after the last pass is three seconds of slices: 3 × 11025 / 158 ≈ 209.3, truncated
    // to 209 slices.
    const std::vector<int16_t> pcm =
        snd::RenderLoops(file, loops, mask, static_cast<int>(3 * snd::kSlicesPerSecond));
    // The data size is two bytes per int16 value, and the samples are written as two interleaved
    // 16-bit channels at the output rate.
    std::vector<uint8_t> wav =
        snd::EncodeWav(pcm.data(), static_cast<uint32_t>(pcm.size() * 2), 2, 16, static_cast<int>(snd::kOutputRate));
    return snd::WriteBytes(outPath, wav) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string cmd = argv[1];
    if (cmd == "effects") return snd::WriteEffects(argv[2]) ? 0 : 1;
    if (cmd == "tune" && argc >= 4) return Tune(argv[2], argv[3], argc > 4 ? argv[4] : "");
    // LOOPS defaults to 1 and CHANNELMASK to 15, which leaves all four channels audible. atoi
    // turns text that isn't a number into 0.
    if (cmd == "render" && argc >= 4) return Render(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 1,
                                                  argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 15u);
    return Usage();
}

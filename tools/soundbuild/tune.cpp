/*
 * Compiles a tune's text into a four-channel module and a report. SplitStatements turns the text
 * into statements, and ReadStatement collects instruments, bar-checked tracks of rows, patterns of
 * four channels built from those tracks, and the song order. Compile then runs the build steps in
 * a fixed order, each using what the one before filled in: NumberPatterns marks which instruments
 * are played and with which notes, MakeSamples renders and quantises one sample per note zone,
 * WriteCells turns rows into cells with periods and effects, and PlaceRowTiming puts speed and
 * tempo on the first row. Warnings and a note listing are appended to the report, and the first
 * error stops the build with a "file:line: message" text.
 */
#include "tune.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "synth.h"

namespace snd {

namespace {

// One row of one channel as written in a track; a default Row{} is a rest, which is what ".",
// "*count" padding and ".*N" produce.
struct Row {
    int note = -1;      // MIDI note, -1 for none
    std::string inst;   // empty: none (or the track's default for a note)
    int effect = -1;    // -1: none
    int param = 0;
    // Set by a "^" token; WriteCell turns it into effect A with parameter 0x0C.
    bool release = false;
    bool Empty() const { return note < 0 && inst.empty() && effect < 0 && !release; }
};

// An instrument declared by "inst name key=value ..."; the fields below the params are filled
// during the build, not while reading.
struct Instrument {
    std::string name;
    Params params;
    bool drum = false;
    // Set by NumberPatterns only when a pattern in the order plays it; unused instruments get no
    // zones or sample slots.
    bool used = false;
    // Every MIDI note the ordered patterns play on it, kept sorted; MakeZones builds the zones
    // from these.
    std::set<int> notes;
    // Pitched instruments get one sample per zone of notes, each rendered at its top note, so
    // every note plays near its own sample's rate and keeps its tone and tuning.
    struct Zone {
        // low and top are notes actually played, and slot is the 1-based module sample number set
        // in MakeSample.
        int low = 0, top = 0, slot = 0;
    };
    std::vector<Zone> zones;
    // loop=start,length (seconds): the note holds for as long as it is played.
    bool Looped() const { return !drum && params.Has("loop"); }
    // Zones are in ascending order, so this returns the first zone whose top is at or above the
    // note, and the last zone for anything higher. Drums have a single zone, so their note of -1
    // finds it.
    const Zone& ZoneFor(int note) const {
        for (const Zone& z : zones)
            if (note <= z.top) return z;
        return zones.back();
    }
};

// line is the 1-based line where the statement starts; continuation lines add their words without
// changing it.
struct Statement {
    int line = 0;
    std::vector<std::string> words;
};

// A line that begins with a space or tab continues the previous statement, so "inst lead wave=saw"
// followed by an indented "a=0.01 d=0.3" is one statement of four words. Blank and comment-only
// lines are dropped, so words is never empty.
std::vector<Statement> SplitStatements(const std::string& src) {
    std::vector<Statement> out;
    std::istringstream in(src);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // '#' opens a comment at the start of a line or after white space (C#4 is a note).
        for (size_t i = 0; i < line.size(); ++i) {
            // A '#' straight after a letter is a sharp, so "C#4" stays whole while " # text" and
            // "#text" at column 0 are cut.
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.erase(i);
                break;
            }
        }
        // Continuation is judged on the raw line after comment removal, so an indented line with
        // no earlier statement starts one of its own.
        bool cont = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        std::istringstream ws(line);
        std::string w;
        std::vector<std::string> words;
        while (ws >> w) words.push_back(w);
        if (words.empty()) continue;
        if (cont && !out.empty()) {
            out.back().words.insert(out.back().words.end(), words.begin(), words.end());
        } else {
            out.push_back({lineNo, words});
        }
    }
    return out;
}

// Reads a note letter, an optional '#' or 'b', and a single octave digit from s at i, moving i
// past them. Worked example: "A4" gives n=9, oct=4, so midi = 5*12+9 = 69, and "Cb4" gives 59.
bool ParseNote(const std::string& s, size_t& i, int& midi) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (i >= s.size() || s[i] < 'A' || s[i] > 'G') return false;
    int n = base[s[i] - 'A'];
    ++i;
    if (i < s.size() && s[i] == '#') { ++n; ++i; }
    else if (i < s.size() && s[i] == 'b') { --n; ++i; }
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    int oct = s[i] - '0';
    ++i;
    // Octave -1 would start at MIDI 0, so octave 4 starts at 60 (middle C).
    midi = (oct + 1) * 12 + n;
    return true;
}

// Names are lowercase, digits and '_', which keeps them apart from the uppercase note letters A to
// G.
bool IsNameChar(char c) { return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'; }

// One token into rows; false on a malformed token.
bool ParseToken(const std::string& tok, const std::string& defInst, std::vector<Row>& rows) {
    Row r;
    size_t i = 0;
    // Bar separators add no rows; ReadTrack handles "|" before it gets here.
    if (tok == "|") return true;
    if (tok[0] == '.') {
        i = 1;
    } else if (tok[0] == '^') {
        r.release = true;
        i = 1;
    } else if (tok[0] >= 'A' && tok[0] <= 'G') {
        if (!ParseNote(tok, i, r.note)) return false;
        // A note takes the track's default instrument unless "@name" follows it.
        r.inst = defInst;
        if (i < tok.size() && tok[i] == '@') {
            size_t j = ++i;
            while (i < tok.size() && IsNameChar(tok[i])) ++i;
            r.inst = tok.substr(j, i - j);
        }
    } else if (IsNameChar(tok[0])) {
        size_t j = i;
        while (i < tok.size() && IsNameChar(tok[i])) ++i;
        r.inst = tok.substr(j, i - j);
    }
    // Exactly three hex digits are read: "!C40" gives v = 0xC40, so effect 0xC and param 0x40. The
    // effect is therefore always a single digit 0..15.
    if (i < tok.size() && tok[i] == '!') {
        if (i + 4 > tok.size()) return false;
        std::string hex = tok.substr(i + 1, 3);
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        int v = static_cast<int>(std::strtol(hex.c_str(), nullptr, 16));
        r.effect = v >> 8;
        r.param = v & 0xFF;
        i += 4;
    }
    // "C4*4" pushes the note row and then three empty rows, four rows in all; a count below 1 or
    // one that doesn't parse is rejected.
    int count = 1;
    if (i < tok.size() && tok[i] == '*') {
        count = std::atoi(tok.c_str() + i + 1);
        if (count < 1) return false;
        ++i;
        while (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i;
    }
    // Any characters left over, such as a fourth hex digit or an uppercase letter in a name, make
    // the whole token malformed.
    if (i != tok.size()) return false;
    // A note in a track whose default is "-" needs "@name", because a note row must have an
    // instrument.
    if (r.note >= 0 && r.inst.empty()) return false;
    rows.push_back(r);
    for (int k = 1; k < count; ++k) rows.push_back(Row{});
    return true;
}

// The period (113..856) whose whole-byte step comes closest to the wanted one.
int BestPeriod(double wantStep, double* centsOff) {
    int best = 0;
    double bestErr = 1e9;
    // The period range is scanned in full; the error is in cents, so a step 1% off counts the same
    // whether it is high or low.
    for (int p = 113; p <= 856; ++p) {
        double step = StepForPeriod(p);
        double err = std::fabs(std::log2(step / wantStep)) * 1200.0;
        // Strict < keeps the lowest period when two are equally close.
        if (err < bestErr) {
            bestErr = err;
            best = p;
        }
    }
    if (centsOff) *centsOff = bestErr;
    return best;
}

// A sustained note whose sample ends in a loop: rendered up to the loop's end, with the loop a
// whole number of the note's cycles (and of bytes a word) and its last stretch faded into what
// comes just before its start, so the wrap is seamless.
bool LoopedWave(const Params& params, double rate, double freq, std::vector<float>& wave, ModSample& s) {
    std::vector<double> loop = params.List("loop", {0.0, 0.0});
    if (loop.size() < 2 || loop[0] <= 0 || loop[1] <= 0) return false;
    // Works on a copy so that changing len does not alter the instrument's stored params.
    Params p = params;
    // Renders past the loop end (start plus 1.3 loop lengths plus 0.1 s), so the sample carries on
    // into the release and the whole loop fits even when more cycles are chosen below.
    p.values["len"] = std::to_string(loop[0] + 1.3 * loop[1] + 0.1);
    wave = RenderInstrument(p, rate, freq, freq);
    const double cycle = rate / freq;
    // The loop length in whole cycles of the note, at least 1.
    const int wanted = std::max(1, static_cast<int>(std::lround(loop[1] * freq)));
    int cycles = wanted;
    double bestErr = 1e9;
    // Tries up to about a quarter more cycles than wanted, plus two, and keeps the count whose
    // length in samples lies closest to an even number. Worked example: cycle 3.3 and wanted 10
    // give 33.0 (error 1.0, since 2*lround(16.5) is 34), then 36.3 (0.3), 39.6 (0.4), and so on;
    // the first smallest error wins.
    for (int k = wanted; k <= wanted + wanted / 4 + 2; ++k) {
        double err = std::fabs(k * cycle - 2.0 * std::lround(k * cycle / 2.0));
        if (err < bestErr) {
            bestErr = err;
            cycles = k;
        }
    }
    // The loop start is rounded down to an even sample, because the loop fields count words of two
    // bytes.
    const size_t start = static_cast<size_t>(loop[0] * rate) & ~static_cast<size_t>(1);
    const size_t length = 2 * static_cast<size_t>(std::lround(cycles * cycle / 2.0));
    // The crossfade needs fade samples before the loop start, so it is at most start long, and at
    // most half the loop.
    const size_t fade = std::min(start, length / 2);
    // Fails when the loop is too short, lies beyond the rendered sound, or ends past what a 16-bit
    // word count can hold.
    if (length < 4 || start + length > wave.size() || (start + length) / 2 > 0xFFFF) return false;
    const size_t end = start + length;
    // The raised-cosine weight w rises from 0 toward 1 across the loop's last fade samples,
    // blending them into the samples just before start. The sample at end-1 then nearly equals the
    // one at start-1, so jumping back from end to start continues the wave.
    for (size_t i = 0; i < fade; ++i) {
        double w = 0.5 - 0.5 * std::cos(kPi * double(i) / fade);
        wave[end - fade + i] = static_cast<float>(wave[end - fade + i] * (1.0 - w) + wave[start - fade + i] * w);
    }
    // Nothing after the loop is kept, because the player repeats the loop until the note changes
    // or is released.
    wave.resize(end);
    s.loopStartWords = static_cast<uint16_t>(start / 2);
    s.loopLengthWords = static_cast<uint16_t>(length / 2);
    return true;
}

// Drums are rendered at the sample rate this period plays at (see MakeSample), so they need no
// pitch zones and their cells always use this period.
constexpr int kDrumPeriod = 323;  // 158 bytes a slice: drum data plays byte for byte

// One compilation: what the text declares, then the module made from it, step by step.
class TuneCompiler {
public:
    // Holds references to the caller's objects, so it must not outlive them; CompileTune makes and
    // uses one within a single call.
    TuneCompiler(const std::string& fileName, Module& out, CompileReport& report, std::string& error)
        : fileName_(fileName), out_(out), report_(report), error_(error) {}

    bool Compile(const std::string& source) {
        // The module is reset, but the report is only appended to (notes, listing, worstCents as a
        // running maximum).
        out_ = Module{};
        for (const Statement& st : SplitStatements(source))
            if (!ReadStatement(st)) return false;
        if (order_.empty() || order_.size() > 128) return Fail(0, "the order must hold 1 to 128 patterns");
        // The order matters. WriteCells needs the slots set by MakeSamples, and MakeSamples needs
        // the used flags and notes from NumberPatterns. PlaceRowTiming must come after WriteCells
        // so that it sees which first-row cells already carry effects.
        if (!NumberPatterns() || !MakeSamples() || !WriteCells() || !PlaceRowTiming()) return false;
        WarnShortHeldNotes();
        WarnRingingLoops();
        ListNotes();
        // The order holds pattern numbers from NumberPatterns; a pattern used several times keeps
        // one number.
        for (const std::string& name : order_) out_.order.push_back(static_cast<uint8_t>(patternNumber_[name]));
        // The loop length is measured on the bytes the module writer produces.
        report_.loopSeconds = FirstLoopSeconds(WriteModule(out_));
        return true;
    }

private:
    using Channels = std::array<std::vector<Row>, 4>;

    bool Fail(int line, const std::string& msg) {
        error_ = fileName_ + ":" + std::to_string(line) + ": " + msg;
        return false;
    }

    // ---- reading the text

    bool ReadStatement(const Statement& st) {
        const auto& w = st.words;
        const std::string& kw = w[0];
        if (kw == "title") {
            std::string t;
            // Words are joined with single spaces, so runs of white space in the title collapse;
            // the result is cut to 20 characters.
            for (size_t i = 1; i < w.size(); ++i) t += (i > 1 ? " " : "") + w[i];
            out_.title = t.substr(0, 20);
        } else if (kw == "rowslices" && w.size() == 2) {
            rowSlices_ = std::atoi(w[1].c_str());
        } else if (kw == "gain" && w.size() == 2) {
            gain_ = std::atof(w[1].c_str());
            // The negated test also rejects NaN. atof returns 0 for text that isn't a number, so
            // that fails too.
            if (!(gain_ > 0 && gain_ <= 1)) return Fail(st.line, "gain must be above 0 and at most 1");
        } else if (kw == "barrows" && w.size() == 2) {
            barRows_ = std::atoi(w[1].c_str());
        } else if (kw == "inst" && w.size() >= 2) {
            return ReadInstrument(st);
        } else if (kw == "track" && w.size() >= 3) {
            return ReadTrack(st);
        } else if (kw == "pattern" && w.size() >= 2) {
            return ReadPattern(st);
        } else if (kw == "order") {
            // An order statement can appear more than once and appends each time; every pattern it
            // names must already be defined above it.
            for (size_t i = 1; i < w.size(); ++i) {
                if (!patterns_.count(w[i])) return Fail(st.line, "unknown pattern " + w[i]);
                order_.push_back(w[i]);
            }
        } else {
            return Fail(st.line, "unknown statement " + kw);
        }
        return true;
    }

    bool ReadInstrument(const Statement& st) {
        const auto& w = st.words;
        Instrument in;
        in.name = w[1];
        for (size_t i = 2; i < w.size(); ++i) {
            size_t eq = w[i].find('=');
            if (eq == std::string::npos) return Fail(st.line, "expected key=value: " + w[i]);
            // A repeated key overwrites the earlier value.
            in.params.values[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        std::string kind = in.params.Str("kind", "tone");
        // Any kind other than tone and fm is treated as a drum, including a misspelt one.
        in.drum = !(kind == "tone" || kind == "fm");
        if (instIndex_.count(in.name)) return Fail(st.line, "instrument defined twice: " + in.name);
        instIndex_[in.name] = insts_.size();
        insts_.push_back(in);
        return true;
    }

    // A track's rows, every bar checked for its length.
    bool ReadTrack(const Statement& st) {
        const auto& w = st.words;
        std::vector<Row> rows;
        // w[1] is the track name and w[2] its default instrument, with "-" meaning none.
        std::string def = w[2] == "-" ? "" : w[2];
        int barStart = 0;
        for (size_t i = 3; i < w.size(); ++i) {
            // A "|" separates bars rather than ending them, and each bar is checked against the
            // barrows value set earlier in the file. A track with no "|" is not checked.
            if (w[i] == "|") {
                int len = static_cast<int>(rows.size()) - barStart;
                if (len != barRows_)
                    return Fail(st.line, "track " + w[1] + ": bar ending at token " + std::to_string(i) + " has " +
                                             std::to_string(len) + " rows");
                barStart = static_cast<int>(rows.size());
                continue;
            }
            if (!ParseToken(w[i], def, rows)) return Fail(st.line, "bad token '" + w[i] + "' in track " + w[1]);
        }
        int lastBar = static_cast<int>(rows.size()) - barStart;
        // The rows after the last "|" must fill a bar too, so a trailing "|" leaves an empty last
        // bar, which fails.
        if (barStart > 0 && lastBar != barRows_)
            return Fail(st.line, "track " + w[1] + ": its last bar has " + std::to_string(lastBar) + " rows");
        if (tracks_.count(w[1])) return Fail(st.line, "track defined twice: " + w[1]);
        tracks_[w[1]] = rows;
        return true;
    }

    // A pattern's four channels from track refs, transpositions, repeats and rests.
    bool ReadPattern(const Statement& st) {
        const auto& w = st.words;
        Channels chans;
        int ch = -1;
        std::vector<Row> last;
        for (size_t i = 2; i < w.size(); ++i) {
            const std::string& t = w[i];
            // "0:" to "3:" select a channel and clear last, so a repeat never copies material from
            // another channel.
            if (t.size() == 2 && t[1] == ':' && t[0] >= '0' && t[0] <= '3') {
                ch = t[0] - '0';
                last.clear();
                continue;
            }
            if (ch < 0) return Fail(st.line, "channel number expected before " + t);
            if (t == "-") continue;
            // "xN" adds N-1 more copies of the last group, so "bass x4" plays it four times in
            // all; straight after a channel switch it adds nothing.
            if (t[0] == 'x' && t.size() > 1 && std::isdigit(static_cast<unsigned char>(t[1]))) {
                int n = std::atoi(t.c_str() + 1);
                for (int k = 1; k < n; ++k) chans[ch].insert(chans[ch].end(), last.begin(), last.end());
                continue;
            }
            // ".*N" adds N rests and makes them the group that "xN" repeats.
            if (t.rfind(".*", 0) == 0) {
                last.assign(std::atoi(t.c_str() + 2), Row{});
                chans[ch].insert(chans[ch].end(), last.begin(), last.end());
                continue;
            }
            // "bass+12" or "bass-5" transposes every note of the copy by that many semitones,
            // leaving the stored track unchanged.
            size_t sign = t.find_first_of("+-");
            std::string name = t.substr(0, sign);
            int transpose = sign == std::string::npos ? 0 : std::atoi(t.c_str() + sign);
            auto it = tracks_.find(name);
            if (it == tracks_.end()) return Fail(st.line, "unknown track " + name);
            last = it->second;
            for (Row& r : last)
                if (r.note >= 0) r.note += transpose;
            chans[ch].insert(chans[ch].end(), last.begin(), last.end());
        }
        // Channels may be shorter than 64 rows, with the rest of the pattern left empty, but not
        // longer.
        for (int c = 0; c < 4; ++c)
            if (chans[c].size() > 64)
                return Fail(st.line, "pattern " + w[1] + " channel " + std::to_string(c) + " has " +
                                         std::to_string(chans[c].size()) + " rows");
        if (patterns_.count(w[1])) return Fail(st.line, "pattern defined twice: " + w[1]);
        patterns_[w[1]] = chans;
        return true;
    }

    // ---- the module

    // Numbers the patterns in order of first use and notes what each instrument plays.
    bool NumberPatterns() {
        // Numbers follow first appearance in the order, so the first pattern played is number 0.
        // PlaceRowTiming relies on this.
        for (const std::string& name : order_) {
            if (!patternNumber_.count(name)) {
                int n = static_cast<int>(patternOrder_.size());
                patternNumber_[name] = n;
                patternOrder_.push_back(name);
            }
        }
        // Only patterns in the order are numbered, checked and written; others are ignored.
        if (patternOrder_.size() > 64) return Fail(0, "too many patterns");
        for (const std::string& name : patternOrder_) {
            for (int c = 0; c < 4; ++c) {
                for (const Row& r : patterns_[name][c]) {
                    // A release anywhere on a channel makes WriteCell add a rising slide to every
                    // note on that channel.
                    if (r.release) channelReleases_[c] = true;
                    if (r.inst.empty()) continue;
                    auto it = instIndex_.find(r.inst);
                    if (it == instIndex_.end()) return Fail(0, "pattern " + name + " uses unknown instrument " + r.inst);
                    Instrument& in = insts_[it->second];
                    // This check also ensures that every used pitched instrument has at least one
                    // note, which MakeZones needs.
                    if (!in.drum && r.note < 0) return Fail(0, "instrument " + in.name + " needs a note");
                    if (in.drum && r.note >= 0) return Fail(0, "drum " + in.name + " takes no note");
                    if (r.note >= 0) in.notes.insert(r.note);
                    in.used = true;
                }
            }
        }
        return true;
    }

    // Equal zones over the instrument's range, each at most `zone` semitones wide.
    static void MakeZones(Instrument& in) {
        if (in.drum) {
            in.zones.push_back({0, 0, 0});
            return;
        }
        // Notes are split into count = ceil(span/zoneSize) equal bands and each played note is
        // placed by its band.
        int zoneSize = static_cast<int>(in.params.Num("zone", 13));
        int lo = *in.notes.begin(), hi = *in.notes.rbegin();
        // Worked example: notes 48..72 with zone=13 give span 25 and count (24+13)/13 = 2.
        int count = (hi - lo + zoneSize) / zoneSize;
        int lastZone = -1;
        for (int n : in.notes) {
            // Continuing the example: note 60 gets 12*2/25 = 0 and note 61 gets 13*2/25 = 1, so
            // the zones are 48..60 and 61..72. Bands with no played notes make no zone.
            int z = (n - lo) * count / (hi - lo + 1);
            if (z != lastZone) in.zones.push_back({n, n, 0});
            lastZone = z;
            in.zones.back().top = n;
        }
    }

    bool MakeSamples() {
        int slot = 0;
        // Slots are numbered from 1 in declaration order, one per zone of each used instrument.
        for (Instrument& in : insts_) {
            if (!in.used) continue;
            MakeZones(in);
            int vol = static_cast<int>(in.params.Num("vol", 64));
            if (vol < 0 || vol > 64) return Fail(0, "instrument " + in.name + ": vol must be 0..64");
            for (size_t zi = 0; zi < in.zones.size(); ++zi) {
                if (++slot > 31) return Fail(0, "more than 31 samples in use");
                if (!MakeSample(in, zi, slot, vol)) return false;
            }
        }
        return true;
    }

    // One zone's sample: drums byte for byte at the drum period, held voices up to their loop's
    // end, the rest rendered at the zone's top note.
    bool MakeSample(Instrument& in, size_t zi, int slot, int vol) {
        Instrument::Zone& zone = in.zones[zi];
        zone.slot = slot;
        // Slot numbers start at 1 while the samples array is indexed from 0.
        ModSample& s = out_.samples[slot - 1];
        // A zone number starting at 1 is added only when the instrument has more than one zone.
        s.name = in.name.substr(0, 20) + (in.zones.size() > 1 ? std::to_string(zi + 1) : "");
        s.volume = static_cast<uint8_t>(vol);
        std::vector<float> wave;
        if (in.drum) {
            // This rate makes one rendered sample per byte at kDrumPeriod, so drum data plays back
            // at the pitch it was rendered at.
            double rate = kOutputRate * StepForPeriod(kDrumPeriod) / kSliceFrames;
            wave = RenderInstrument(in.params, rate, 0, 0);
        } else if (in.Looped()) {
            // Rendered at topstep bytes a slice for the zone's top note, which WriteCell uses as
            // the reference when it picks periods.
            double rate = in.params.Num("topstep", 320) * kSlicesPerSecond;
            double f = NoteFreq(zone.top);
            if (!LoopedWave(in.params, rate, f, wave, s)) return Fail(0, "instrument " + in.name + ": bad loop");
        } else {
            double topStep = in.params.Num("topstep", 320);
            double f = NoteFreq(zone.top);
            wave = RenderInstrument(in.params, topStep * kSlicesPerSecond, f, f);
        }
        // Longer sounds are cut, and their last 256 bytes are faded down linearly to avoid a
        // click.
        size_t maxBytes = 131070;
        if (wave.size() > maxBytes) {
            report_.notes.push_back("warning: " + s.name + " cut to the longest sample a module holds");
            wave.resize(maxBytes);
            for (size_t i = 0; i < 256; ++i) wave[maxBytes - 1 - i] *= static_cast<float>(i / 256.0);
        }
        // Sample data is kept to an even length, as lengths are stored in words.
        if (wave.size() & 1) wave.push_back(0.0f);
        s.data.resize(wave.size());
        for (size_t i = 0; i < wave.size(); ++i)
            s.data[i] = static_cast<int8_t>(std::clamp(std::lround(wave[i] * gain_ * 127.0), -128L, 127L));
        char buf[160];
        std::snprintf(buf, sizeof buf, "%-10s slot %2d  %6zu bytes  notes %d..%d", s.name.c_str(), slot,
                      s.data.size(), zone.low, zone.top);
        report_.notes.push_back(buf);
        return true;
    }

    bool WriteCells() {
        // Cells are stored row by row with four per row, so row r of channel c is at r*4+c.
        out_.patterns.assign(patternOrder_.size(), ModPattern{});
        for (size_t pn = 0; pn < patternOrder_.size(); ++pn)
            for (int c = 0; c < 4; ++c) {
                const auto& rows = patterns_[patternOrder_[pn]][c];
                for (size_t r = 0; r < rows.size(); ++r)
                    if (!WriteCell(rows[r], c, pn, out_.patterns[pn][r * 4 + c])) return false;
            }
        return true;
    }

    // A row's note (its zone's sample at the period nearest its pitch) and effect.
    bool WriteCell(const Row& row, int c, size_t pn, ModCell& cell) {
        // Cells for rows with no instrument keep their default sample and period, so the channel
        // keeps playing; only effects are written for them.
        if (!row.inst.empty()) {
            const Instrument& in = insts_[instIndex_[row.inst]];
            const Instrument::Zone& zone = in.ZoneFor(row.note);
            cell.sample = static_cast<uint8_t>(zone.slot);
            if (in.drum) {
                cell.period = kDrumPeriod;
            } else {
                // The step this note needs is topstep times 2^(semitones from the zone top / 12).
                // For example, 3 semitones under the top with topstep 320 gives about 269.1 bytes
                // a slice, and BestPeriod picks the closest period.
                double want = in.params.Num("topstep", 320) * std::pow(2.0, (row.note - zone.top) / 12.0);
                double cents = 0;
                cell.period = static_cast<uint16_t>(BestPeriod(want, &cents));
                report_.worstCents = std::max(report_.worstCents, cents);
            }
        }
        // A release takes priority over any effect written on the same row.
        if (row.release) {
            cell.effect = 0xA;
            cell.param = 0x0C;
        } else if (row.effect >= 0) {
            // Only these effect digits are accepted; C (set volume) is further limited to 64.
            static const std::string known = "56ABCDF";
            const char* hex = "0123456789ABCDEF";
            if (known.find(hex[row.effect]) == std::string::npos)
                return Fail(0, "pattern " + patternOrder_[pn] + ": the player ignores effect " + hex[row.effect]);
            if (row.effect == 0xC && row.param > 64) return Fail(0, "volume above 64");
            cell.effect = static_cast<uint8_t>(row.effect);
            cell.param = static_cast<uint8_t>(row.param);
        } else if (channelReleases_[c] && !row.inst.empty()) {
            // After a release the channel's slide stays down; a rising slide on every note
            // holds it at full volume again.
            cell.effect = 0xA;
            cell.param = 0x10;
        }
        return true;
    }

    // Exact row timing: a speed and tempo whose row length is a whole number of slices, set on
    // the first row.
    bool PlaceRowTiming() {
        if (!rowSlices_) return true;
        int speed = 0, tempo = 0;
        // Searches speed 6..31 and tempo 32..255, which keeps the two values apart so both can use
        // effect F. Worked example: rowslices 9 needs 138240*s/t = 8192, and the first exact match
        // is speed 8 with tempo 135.
        for (int s = 6; s <= 31 && !speed; ++s)
            for (int t = 32; t <= 255; ++t)
                if (s * 138240 % t == 0 && s * 138240 / t == 1024 * (rowSlices_ - 1)) {
                    speed = s;
                    tempo = t;
                    break;
                }
        if (!speed) return Fail(0, "no speed and tempo give " + std::to_string(rowSlices_) + " slices a row");
        // Pattern 0 is the first one in the order, so the timing is set as the song starts.
        ModPattern& first = out_.patterns[0];
        int placed = 0;
        // Speed goes into the first effect-free cell and tempo into the next, so a first row with
        // effects on three or more channels cannot take them.
        for (int c = 0; c < 4 && placed < 2; ++c) {
            ModCell& cell = first[c];
            if (cell.effect != 0 || cell.param != 0) continue;
            cell.effect = 0xF;
            cell.param = static_cast<uint8_t>(placed == 0 ? speed : tempo);
            ++placed;
        }
        if (placed < 2) return Fail(0, "the first row needs two cells free of effects for the row timing");
        return true;
    }

    // Without rowslices, a row is taken to last 8.2 slices.
    double RowSeconds() const { return (rowSlices_ ? rowSlices_ : 8.2) * kSliceFrames / kOutputRate; }

    static bool BreaksPattern(const ModCell& cell) { return cell.effect == 0xB || cell.effect == 0xD; }
    static bool Releases(const ModCell& cell) { return cell.effect == 0xA && cell.param == 0x0C; }

    // A held note that outlasts its one-shot sample falls silent early: say so.
    void WarnShortHeldNotes() {
        // Notes that sustain are pitched, not looped, and have a sustain level above 0.05 (0.4
        // when unset); drums and looped notes are skipped.
        std::array<bool, 32> sustains{};  // by slot: notes that hold rather than die away
        for (const Instrument& in : insts_)
            for (const Instrument::Zone& z : in.zones)
                sustains[z.slot] = !in.drum && !in.Looped() && in.params.Num("s", 0.4) > 0.05;
        for (size_t pn = 0; pn < patternOrder_.size(); ++pn) {
            const ModPattern& pat = out_.patterns[pn];
            // A break or jump ends the pattern after its row.
            int end = 64;
            // end can only shrink inside the loop, so the first row with a break or jump sets it.
            for (int r = 0; r < end; ++r)
                for (int c = 0; c < 4; ++c)
                    if (BreaksPattern(pat[r * 4 + c])) end = r + 1;
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < end; ++r) {
                    const ModCell& cell = pat[r * 4 + c];
                    if (!cell.sample || !sustains[cell.sample]) continue;
                    // A note is held until the next note or release on its channel, or until the
                    // pattern ends; this check does not follow it into the next pattern.
                    int next = r + 1;
                    while (next < end && !pat[next * 4 + c].sample && !Releases(pat[next * 4 + c])) ++next;
                    double held = (next - r) * RowSeconds();
                    // The sample's length in bytes divided by the bytes it plays a second gives
                    // how long it sounds at this cell's period.
                    double lasts = out_.samples[cell.sample - 1].data.size() /
                                   (StepForPeriod(cell.period) * kSlicesPerSecond);
                    // A 0.05 s margin keeps near misses from raising warnings.
                    if (held > lasts + 0.05) {
                        char buf[160];
                        std::snprintf(buf, sizeof buf, "warning: pattern %s row %d channel %d: %s held %.2f s, sounds %.2f s",
                                      patternOrder_[pn].c_str(), r, c, out_.samples[cell.sample - 1].name.c_str(), held,
                                      lasts);
                        report_.notes.push_back(buf);
                    }
                }
            }
        }
    }

    // A looped note sounds until the channel's next note or release, across patterns and
    // around the song's end: one left on through a quiet stretch is a mistake.
    void WarnRingingLoops() {
        std::array<bool, 32> looped{};
        for (const Instrument& in : insts_)
            for (const Instrument::Zone& z : in.zones) looped[z.slot] = in.Looped();
        std::array<double, 4> since{};
        std::array<std::string, 4> where;
        // Walks the order twice so that a note started near the song's end is followed as playback
        // wraps to the start. Only notes that start in the first pass are reported, so none is
        // reported twice.
        for (size_t i = 0; i < 2 * order_.size(); ++i) {
            const ModPattern& pat = out_.patterns[patternNumber_[order_[i % order_.size()]]];
            for (int r = 0; r < 64; ++r) {
                bool brk = false;
                for (int c = 0; c < 4; ++c) {
                    const ModCell& cell = pat[r * 4 + c];
                    brk |= BreaksPattern(cell);
                    // Any new sample or release on the channel ends the previous note and restarts
                    // the count.
                    if (cell.sample || Releases(cell)) {
                        since[c] = 0;
                        where[c].clear();
                        if (cell.sample && looped[cell.sample] && i < order_.size())
                            where[c] = "position " + std::to_string(i) + " row " + std::to_string(r);
                    }
                    // Time is counted only while a looped note is on, and it includes the row
                    // where the note starts.
                    if (where[c].empty()) continue;
                    since[c] += RowSeconds();
                    // After more than 4 s with no new note or release, the note is reported once
                    // and then forgotten.
                    if (since[c] > 4.0) {
                        report_.notes.push_back("warning: channel " + std::to_string(c) + " " + where[c] +
                                                ": a looped note rings on with no release");
                        where[c].clear();
                    }
                }
                // A break or jump ends the pattern after this row, once every channel has been
                // counted.
                if (brk) break;
            }
        }
    }

    // Appends a line "position row channel note instrument" for each note or release in the
    // ordered patterns. It reads the rows as written, so a release shows as note -2, a drum as -1,
    // and no instrument as "-".
    void ListNotes() {
        for (size_t pos = 0; pos < order_.size(); ++pos) {
            const Channels& chans = patterns_[order_[pos]];
            for (int c = 0; c < 4; ++c)
                for (size_t r = 0; r < chans[c].size(); ++r) {
                    const Row& row = chans[c][r];
                    if (row.inst.empty() && !row.release) continue;
                    report_.listing.push_back(std::to_string(pos) + " " + std::to_string(r) + " " + std::to_string(c) +
                                              " " + std::to_string(row.release ? -2 : row.note) + " " +
                                              (row.inst.empty() ? "-" : row.inst));
                }
        }
    }

    // All four references belong to the caller: error_ is set only by Fail, and out_ and report_
    // are filled as the build goes on.
    const std::string& fileName_;
    Module& out_;
    CompileReport& report_;
    std::string& error_;
    // instIndex_ maps a name to its index in insts_; patterns_ and tracks_ hold rows as read,
    // before any cells are written.
    std::vector<Instrument> insts_;
    std::map<std::string, size_t> instIndex_;
    std::map<std::string, std::vector<Row>> tracks_;
    std::map<std::string, Channels> patterns_;
    std::map<std::string, int> patternNumber_;
    std::vector<std::string> patternOrder_;  // by pattern number
    std::vector<std::string> order_;         // the song, by pattern name
    std::array<bool, 4> channelReleases_{};  // channels with a release anywhere
    // rowSlices_ 0 means no timing effects are written; barRows_ applies to tracks read after a
    // barrows statement.
    int rowSlices_ = 0, barRows_ = 16;
    double gain_ = 1.0;
};

}  // namespace

// Returns false with error set on the first problem; out may then be partly filled and report may
// already hold notes.
bool CompileTune(const std::string& source, const std::string& fileName, Module& out,
                 CompileReport& report, std::string& error) {
    return TuneCompiler(fileName, out, report, error).Compile(source);
}

}  // namespace snd

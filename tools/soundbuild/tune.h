// The tune text format and its compiler to a module.
//
//   title NAME                      module title (20 characters kept)
//   rowslices N                     every row lasts exactly N slices of 158 frames
//   gain G                          every sample's level times G (0 < G <= 1): the tune's loudness.
//                                   (Kept in the data, not the volumes: after a release a rising
//                                   slide takes a channel back to full volume.)
//   inst NAME key=value ...         an instrument; its sample is synthesised (see synth.h)
//   track NAME INST tokens...       a run of rows for one channel, INST the default instrument
//   pattern NAME 0: refs 1: refs 2: refs 3: refs
//   order NAME NAME ...             the song
//
// Lines that start with white space continue the statement above; '#' after white space (or
// at the start of a line) starts a comment.
// Track tokens, one row each unless "*n" follows (the token, then n - 1 empty rows):
//   .            nothing            |         bar line (every bar must hold `barrows` rows)
//   C4 F#3 Bb2   a note             C4@bell   a note on another instrument
//   kick         an instrument at its own pitch (drums)
//   ^            release: a fast volume slide down on the sounding note
//   !EPP         an effect with a hex parameter, alone or after a note (C4!A02)
// Pattern refs: a track name with an optional transposition (bass+5, lead-12), "xN" to repeat
// the ref before it N times in all, ".*N" for N empty rows, "-" for an empty channel.
#pragma once

#include <string>
#include <vector>

#include "modfile.h"

namespace snd {

struct CompileReport {
    double loopSeconds = 0;
    double worstCents = 0;
    std::vector<std::string> notes;  // warnings and per-instrument figures
    // Every note of the song in order: "position row channel midi instrument" (for checking
    // harmony and ranges outside the tool).
    std::vector<std::string> listing;
};

// Compiles tune source text; false with a message (file:line) on errors.
bool CompileTune(const std::string& source, const std::string& fileName, Module& out,
                 CompileReport& report, std::string& error);

}  // namespace snd

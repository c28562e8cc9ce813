// The front end's own lines: maker, dates, names and the art credit.
#pragma once

constexpr const char* MakerLine = "BY ZEM'S LOOT TEAM";
constexpr const char* DatesLine = "DURING 2026";
constexpr const char* CoderName = "THE LOOT CREW";
constexpr const char* ArtCredit = "THE LOOT CREW";

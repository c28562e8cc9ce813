// The data files checked before the window opens, and kept for play.
#pragma once

// Prints the missing data files, the islands' level files among them (with the folder searched),
// and returns how many there are.
int ReportMissingDataFiles();
// Reads every data file whole once and runs the game's own reader over it. Prints each damaged
// file with its first fault and returns how many there are; when there are none, the files stay
// kept in memory (platform/datasource.h), so start-up and play read what was checked.
int ReportDamagedDataFiles();
// After start-up: lets go of the kept files only start-up reads.
void ForgetStartUpFiles();

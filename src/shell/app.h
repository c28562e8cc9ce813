// Entry function, message loop, window procedure, start-up and shut-down.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern bool AppActive;
extern bool ShellStarted;
extern bool KeepRunning;

// The entry function: runs the program from window creation to shut-down and returns the exit
// status (0 after a normal quit, 1 when there is no display or a data file is missing or bad).
int ZemMain();
uint32_t WindowProc(uint32_t message, uint32_t wParam);
void StartUp();
void ShutDown();

// Every data file the game reads, relative to the data folder.
extern const char* const DataFiles[];
extern const int DataFileCount;
// Prints the missing data files (with the folder searched) and returns how many there are.
int ReportMissingDataFiles();

// A data file the game cannot do without is unusable. The default handler names the file and
// the problem on stderr and ends the program with status 1; tests install their own. Callers
// leave their state safe when the handler returns.
using DataErrorHandlerFn = void (*)(const char* path, const char* problem);
extern DataErrorHandlerFn DataErrorHandler;
void DataFileError(const char* path, const char* problem);

struct Sprite;
extern Sprite ScreenCopy;  // frozen copy of the shown picture (pause and quit prompts)

// Entry function, message loop, window procedure, start-up and shut-down.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern bool AppActive;     // the window is active: frames run; inactive, the loop waits for messages
extern bool ShellStarted;  // every module started, so activation messages count; cleared at the end
extern bool KeepRunning;   // false once the quit scene ran: the window is closed and no frame runs

// The entry function: runs the program from window creation to shut-down and returns the exit
// status (0 after a normal quit, 1 when there is no display or a data file is missing or bad).
// The data folder is the current folder.
int ZemMain(const plat::WindowOptions& window = plat::WindowOptions{});
// The same in three parts, for a host that owns the frame loop and calls one pass at a time:
// ZemStart checks the data, opens the window and starts every module (false when there is
// nothing to run; `status` then says why); ZemPass handles one message and runs at most one frame
// (false once the program has quit, with its exit status in `status`); ZemFinish shuts down.
bool ZemStart(const plat::WindowOptions& window, int& status);
bool ZemPass(int& status);
void ZemFinish();
// Once the window is open: the scene machine before its first scene, every module started.
void StartShell();
uint32_t WindowProc(uint32_t message, uint32_t wParam);
// Every module's start-up, in a fixed order, then the first scene requested.
void StartUp();
// The stops of the steps StartUp has run, the last first; nothing when none has run.
void ShutDown();

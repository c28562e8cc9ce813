// How the program was asked to start: its command line, and the folder its data is read from.
#pragma once

#include <string>

#include "platform/platform.h"

// What the command line asks for. With exitStatus 0 or more the program opens no window: it
// prints `message` (to standard output for status 0, to standard error otherwise) and ends
// with that status.
struct LaunchRequest {
    int exitStatus = -1;
    std::string message;
    plat::WindowOptions window;
    std::string dataFolder;  // from --data; empty: the usual places
    bool noSave = false;     // --no-save: no settings, progress or runs read or written
    std::string replayFile;  // --replay: play this run file, then end
};

extern const char* const InstalledDataFromExe;  // the installed data, from the program's folder

// Reads argv[1..argc-1]; touches nothing outside its arguments.
LaunchRequest ParseCommandLine(int argc, const char* const argv[]);

// Settles request.dataFolder: the folder given with --data (which must exist), else `data`
// beside the program in exeFolder (a build), else the installed data folder. When there is none,
// sets the exit status and message instead.
void ChooseDataFolder(LaunchRequest& request, const std::string& exeFolder);

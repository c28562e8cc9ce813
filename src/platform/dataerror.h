// Reporting a data file the game cannot use.
#pragma once

// A data file the game cannot do without is unusable. The default handler names the file and
// the problem on stderr and ends the program with status 1; tests install their own. Callers
// leave their state safe when the handler returns.
using DataErrorHandlerFn = void (*)(const char* path, const char* problem);
extern DataErrorHandlerFn DataErrorHandler;  // the handler DataFileError calls
void DataFileError(const char* path, const char* problem);

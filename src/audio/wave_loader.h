// Sound effect files: the "data" chunk of a WAV file, read as unsigned 8-bit mono.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/datasource.h"

// The bytes of the effect file's "data" chunk. Returns the file's problem, or null.
const char* ReadEffectFile(const DataSource& from, std::vector<uint8_t>& data);

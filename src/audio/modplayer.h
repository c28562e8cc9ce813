// The module player: loader, sequencer and mixer feeding the music stream.
#pragma once

#include <cstdint>

extern uint8_t PlayMode;
extern uint8_t BlockDone;
extern float SliceFrames;
extern float StepNumerator;
extern uint8_t* ModuleBuffer;
extern uint32_t ModuleBufferSize;

void AllocateModuleBuffer(uint32_t bytes);  // start-up: the initial buffer
void FreeModuleBuffer();                    // shut-down
void LoadModule(const char* path);
void StartModule();
void ParseModule();
void SequencerSlice();
void MixSlice();
void FlushMixBlock();
void SetMixTarget(int16_t* target);
void RefillMusic();

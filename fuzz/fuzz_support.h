// Shared by the fuzz targets: a quiet engine with the shipped resources and a scratch cache
// folder, set up once per process, and the configuration load as the game runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config_text.h"

namespace zvfuzz {

// Log echo off, a temporary cache folder, the build's resources; idempotent.
void Setup();
// A configuration loaded once and kept (for targets that need a profile or a queue).
void LoadConfigurationOnce();
// Every shipped configuration text descrambled into memory once, and the configuration reading
// from there from now on (no file is read again). The texts by name, for a target to replace one.
ConfigText::MemoryTexts& UseMemoryTexts();
// The game's store ("Zelvana") kept in memory from now on: saves write no file.
void UseMemoryStore();
// The start-up load in a fresh engine, then every template a run reads on first use.
void LoadAsTheGame();
// A scratch resource folder holding a copy of the shipped resources (made once).
const std::string& ScratchResources();
std::string Text(const uint8_t* data, size_t size);

}  // namespace zvfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

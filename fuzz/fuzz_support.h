// Shared by the fuzz targets: a quiet engine with the shipped resources and a scratch cache
// folder, set up once per process, and the configuration load as the game runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvfuzz {

// Log echo off, a temporary cache folder, the build's resources; idempotent.
void Setup();
// A configuration loaded once and kept (for targets that need a profile or a queue).
void LoadConfigurationOnce();
// The start-up load in a fresh engine, then every template a run reads on first use.
void LoadAsTheGame();
// A scratch resource folder holding a copy of the shipped resources (made once).
const std::string& ScratchResources();
std::string Text(const uint8_t* data, size_t size);

}  // namespace zvfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// PNG files in and out: textures for the engine's resources, and screenshots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace zvsdl {

// Decodes an image file into RGBA pixels; none when it cannot be read.
std::shared_ptr<engine::Texture> LoadTextureFile(const std::string& file);
// Makes engine::Resources decode textures with LoadTextureFile.
void InstallTextureLoader();
// Writes RGBA pixels (rows top to bottom) as a PNG file.
bool SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace zvsdl

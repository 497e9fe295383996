/*
 * Writes a canvas as a PNG file below a root folder. SavePicture joins root and the relative path,
 * creates the missing parent folders, encodes the canvas with PngBytes and overwrites the file.
 */
#include "ArtCanvas.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

void SavePicture(const TArtCanvas& canvas, const std::string& root, const std::string& relative) {
  std::filesystem::path path = std::filesystem::path(root) / relative;
  std::filesystem::create_directories(path.parent_path());
  const std::string bytes = canvas.PngBytes();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state after write catches both a file that would not open and a short write.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

#pragma once
#include <filesystem>
#include <string>

namespace korv::test {

// Whole-file byte helpers for fixtures and checks.
std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

} // namespace korv::test

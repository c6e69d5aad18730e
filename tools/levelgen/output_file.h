// A generated file: its path inside the data folder and its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

struct OutputFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

}  // namespace levelgen

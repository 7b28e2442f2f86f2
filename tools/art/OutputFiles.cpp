/*
 * Handles the outputs in the order they were added and stops at the first failure, so files
 * renamed before it stay in place.
 */
#include "tools/art/OutputFiles.h"

#include <fstream>
#include <stdexcept>

namespace tools::art {

void OutputFiles::WriteAll() const {
    for (const Output& output : outputs_) {
        if (output.path.has_parent_path()) {
            std::filesystem::create_directories(output.path.parent_path());
        }
        // Lies in the same folder as the target, so the rename does not cross file systems.
        const std::filesystem::path temporary = output.path.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(output.bytes.data(), static_cast<std::streamsize>(output.bytes.size()));
            // Closing flushes the buffer, so a late write error shows in the check below.
            out.close();
            if (!out) {
                std::error_code ignored;
                std::filesystem::remove(temporary, ignored);
                throw std::runtime_error("cannot write " + temporary.string());
            }
        }
        std::filesystem::rename(temporary, output.path);
    }
}

}  // namespace tools::art

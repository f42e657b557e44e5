/*
 * Opens files with std::fopen, passing the UTF-8 path through unchanged.
 */
#include "storage/file_open.h"

namespace zentavo {

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

}  // namespace zentavo

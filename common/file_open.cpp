/*
 * Opens in binary mode, then closes the file and gives nullptr unless fstat finds a regular file.
 */
#include "common/file_open.h"

#include <sys/stat.h>

namespace jk {

std::FILE* openFileToRead(const char* path) {
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    struct stat info {};
    if (f && (fstat(fileno(f), &info) != 0 || (info.st_mode & S_IFMT) != S_IFREG)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

} // namespace jk

// umbrek_archive FOLDER: writes Umbrek's data archive FOLDER/zephrin.dat.
#include "umbrek/assets/scene_archive.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: umbrek_archive FOLDER\nwrites FOLDER/zephrin.dat\n");
        // Exits with 2 on a usage error and with 1 when writing fails.
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/zephrin.dat";
    const std::vector<std::uint8_t> archive = umbrek::assets::writeArchive();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Success requires that the file opened and that every byte was accepted.
    bool ok = f && std::fwrite(archive.data(), 1, archive.size(), f) == archive.size();
    // A failing fclose also counts as failure, because buffered bytes may only be written there.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

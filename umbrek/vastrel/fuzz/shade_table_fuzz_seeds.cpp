// Seeds for the shade-table fuzzer: the archive's table and a few shapes
// around it.
#include "tests/test_files.h"
#include "umbrek/assets/scene_archive.h"
#include "umbrek/vastrel/tests/kxo_writer.h"

#include <string>

using umbrek::test::writeShadeTable;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
        {"zephrin.tab", umbrek::assets::logoShadeTable()},
        {"empty.tab", writeShadeTable(0, 0, 0)},
        {"short.tab", writeShadeTable(1, 4, 3)},
        {"long.tab", writeShadeTable(2, 3, 4)}};
    // A file that cannot be written throws "PATH: REASON" and fails the program.
    for (const auto& [name, bytes] : seeds)
        jk::test::writeFile(std::string(argv[1]) + "/" + name, bytes);
    return 0;
}

// Seeds for the model-file fuzzer: the models of Umbrek's archive, the
// failure tests' damaged tubes among them.
#include "tests/test_files.h"
#include "umbrek/assets/scene_archive.h"
#include "umbrek/tests/archive_variants.h"

#include <string>

using namespace umbrek::assets;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
        {"zephrin.kxo", zephrinModel()},
        {"tubes.kxo", tubesModel()},
        {"tubes_overrun.kxo", umbrek::test::overrunTubesModel()},
        {"r.kxo", rModel()},
        {"checker.kxo", checkerModel()},
        {"zephrinspin.kxo", zephrinSpinModel()}};
    // A file that cannot be written throws "PATH: REASON" and fails the program.
    for (const auto& [name, bytes] : seeds)
        jk::test::writeFile(std::string(argv[1]) + "/" + name, bytes);
    return 0;
}

// sabrith_skin_fixtures FOLDER nerrit|tovrel: writes the foreign-format skin
// the tests load into FOLDER, for the Wine tests to drop on the window.
#include "sabrith/skin/tests/foreign_skin_fixtures.h"
#include "tests/test_files.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[2] : "";
    if (kind != "nerrit" && kind != "tovrel") {
        std::fprintf(stderr, "usage: sabrith_skin_fixtures FOLDER nerrit|tovrel\n");
        return 2;
    }
    try {
        const sabrith::test::SkinFiles files =
            kind == "nerrit" ? sabrith::test::nerritSkinFiles() : sabrith::test::tovrelSkinFiles();
        for (const auto& [name, bytes] : files)
            jk::test::writeFile(std::string(argv[1]) + "/" + name, bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what()); // "cannot ... PATH: REASON"
        return 1;
    }
    return 0;
}

// jogak-make-tables DIR COLUMNSxROWS...: builds the pattern tables of each shape and writes
// them into DIR under their file names, for the build to install beside the game.
#include <cstdio>
#include <string>

#include "board/solver.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: jogak-make-tables DIR COLUMNSxROWS...\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        int columns = 0, rows = 0;
        char end = 0;
        if (std::sscanf(argv[i], "%dx%d%c", &columns, &rows, &end) != 2 || !solver::ShapeHasTables(columns, rows)) {
            std::fprintf(stderr, "jogak-make-tables: %s is not a shape with tables\n", argv[i]);
            return 2;
        }
        const std::string path = dir + "/" + solver::TablesFileName(columns, rows);
        if (!solver::BuildTables(columns, rows) || !solver::SaveTables(columns, rows, path)) {
            std::fprintf(stderr, "jogak-make-tables: cannot write %s\n", path.c_str());
            return 1;
        }
        solver::DropTables();
    }
    return 0;
}

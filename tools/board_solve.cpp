// board-solve [--shortest | --budget-ms N] [--tables] [--stats]
// Reads boards from standard input, one a line: COLUMNS ROWS and then the cells row by row
// from the top left, tiles 1 to N and 0 for the blank. Prints one line for each: the number of
// moves, a space and the moves as letters (the way the tile slides: L R U D). See Usage().
#include "board/board.h"
#include "board/solver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Options are settled first, and a bad one ends the program before any input is read. After that
// each board line goes through ParseBoard into a fresh solver request, then Solve, then one
// printed line, which is flushed before the next line is read. ParseBoard judges only the text of
// a line; an error reported by Solve is printed in the same "error: " form, so a reader of the
// output need not tell the two apart.
const char kUsage[] =
    "usage: board-solve [--shortest | --budget-ms N] [--tables] [--stats]\n"
    "\n"
    "Reads boards from standard input, one a line: COLUMNS ROWS, then the cells row by row\n"
    "from the top left, tiles 1 to N and 0 for the blank; blank lines and lines starting\n"
    "with # are skipped. For each board prints one line: the number of moves, a space and the\n"
    "moves, each the way a tile slides into the blank (L R U D); a board already home prints\n"
    "\"0 \". A line that is not a board the game can hold prints \"error: \" and the reason,\n"
    "and the next line is read.\n"
    "\n"
    "  --shortest     search until a shortest way is proven, however long that takes (on\n"
    "                 boards of more than 16 cells it may not end); builds the pattern\n"
    "                 tables of a shape of at most 16 cells first\n"
    "  --budget-ms N  stop searching after N ms and print the best way known, never longer\n"
    "                 than any way the search has seen (default: the game's own budget, 40)\n"
    "  --tables       build the pattern tables of each shape before its first board\n"
    "  --stats        append to each line \" # \", \"shortest\" or \"unproven\", then\n"
    "                 nodes=N (positions searched), ms=T (the solve's wall time) and\n"
    "                 tables=yes|no (whether pattern tables were looked up)\n";

int Usage(int status)
{
    // Help that was asked for goes to stdout; after a bad option the text goes to stderr, so
    // stdout carries nothing that could be taken for an answer.
    std::fputs(kUsage, status == 0 ? stdout : stderr);
    return status;
}

// A board from one input line; false and the reason when the line is not one.
bool ParseBoard(const std::string& line, solver::TPuzzle& puzzle, std::string& error)
{
    std::istringstream in(line);
    long long columns = 0, rows = 0;
    if (!(in >> columns >> rows)) {
        error = "a line starts with the number of columns and of rows";
        return false;
    }
    // This bound keeps both numbers small enough for the int casts below. It is wider than the
    // message: 0 passes here and goes on to the solver.
    if (columns < 0 || rows < 0 || columns > 1000 || rows > 1000) {
        error = "a board has 1 to " + std::to_string(board::kMaxSide) + " columns and rows";
        return false;
    }
    puzzle.columns = int(columns);
    puzzle.rows = int(rows);
    puzzle.cells.clear();
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        // strtol stops at the first character it cannot use, so "12x" leaves end on the x and is
        // refused. The limit of 255 matters because the cells are stored as bytes: 256 would wrap
        // to 0, the blank. The number of cells is not compared with columns times rows here.
        const long value = std::strtol(word.c_str(), &end, 10);
        if (*end != '\0' || value < 0 || value > 255) {
            error = "\"" + word + "\" is not a tile number";
            return false;
        }
        puzzle.cells.push_back(std::uint8_t(value));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool shortest = false, tables = false, stats = false, budgetGiven = false;
    int budgetMs = solver::kHintBudgetMs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Usage(0);
        if (arg == "--shortest") {
            shortest = true;
        } else if (arg == "--tables") {
            tables = true;
        } else if (arg == "--stats") {
            stats = true;
        } else if (arg == "--budget-ms" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // The upper limit is one day, 24 * 60 * 60 * 1000 ms, which fits in an int.
            if (*end != '\0' || value < 0 || value > 86400000) return Usage(2);
            budgetMs = int(value);
            budgetGiven = true;
        } else {
            // This also catches --budget-ms as the last argument, with no number after it.
            return Usage(2);
        }
    }
    // The two exclude each other because --shortest sets no deadline, so a budget would be
    // silently ignored. budgetGiven is needed since budgetMs holds the default even when the
    // option is absent; testing after the loop makes the order of the options irrelevant.
    if (shortest && budgetGiven) return Usage(2);

    std::string line;
    while (std::getline(std::cin, line)) {
        // The carriage return is in the set so that an empty line of a file with Windows line ends
        // counts as blank.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        solver::TRequest request;
        std::string error;
        if (!ParseBoard(line, request.puzzle, error)) {
            std::printf("error: %s\n", error.c_str());
            std::fflush(stdout);
            continue;
        }
        const int columns = request.puzzle.columns, rows = request.puzzle.rows;
        // Tables are built before the clock starts, so their cost counts neither against the
        // budget nor in the ms figure.
        if ((shortest || tables) && solver::ShapeHasTables(columns, rows)) solver::BuildTables(columns, rows);
        const auto start = std::chrono::steady_clock::now();
        if (!shortest) request.deadline = start + std::chrono::milliseconds(budgetMs);
        const solver::TSolution solution = solver::Solve(request);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!solution.Ok()) {
            std::printf("error: %s\n", solution.error.c_str());
        } else {
            std::printf("%zu %s", solution.moves.size(), solver::MovesToLetters(solution.moves).c_str());
            if (stats)
                std::printf(" # %s nodes=%lld ms=%.3f tables=%s", solution.shortest ? "shortest" : "unproven",
                            solution.nodes, ms, solution.usedTables ? "yes" : "no");
            std::printf("\n");
        }
        // Stdout is normally buffered in blocks when it is a pipe; without this flush a program
        // that waits for each answer before sending the next board would hang.
        std::fflush(stdout);
    }
    // Boards answered with an error do not change the exit status, so a caller has to look at the
    // lines themselves.
    return 0;
}

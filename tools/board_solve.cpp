// board-solve [--shortest | --budget-ms N] [--tables] [--stats]
// Reads boards from standard input, one a line: COLUMNS ROWS and then the cells row by row
// from the top left, tiles 1 to N and 0 for the blank. Prints one line for each: the number of
// moves, a space and the moves as letters (the way the tile slides: L R U D). See Usage().
#include "board/board.h"
#include "board/solver.h"
#include "main/hint.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

const char kUsage[] =
    "usage: board-solve [--shortest | --budget-ms N] [--tables] [--stats]\n"
    "\n"
    "Reads boards from standard input, one a line: COLUMNS ROWS, then the cells row by row\n"
    "from the top left, tiles 1 to N and 0 for the blank; blank lines and lines starting\n"
    "with # are skipped. For each board prints one line: the number of moves, a space and the\n"
    "moves, each the way a tile slides into the blank (L R U D); a board already home prints\n"
    "\"0 \". A line that is not a board the game can hold prints \"error: \" and the reason,\n"
    "and the next line is read; so does a line longer than 4096 bytes (longer than any board)\n"
    "or with a byte that is not a digit, a sign or white space, as soon as it is met.\n"
    "The pattern tables the build made are read from share/jogak beside the program when a\n"
    "shape that has them first comes.\n"
    "\n"
    "  --shortest     search until a shortest way is proven, however long that takes (on\n"
    "                 boards of more than 16 cells it may not end); builds the pattern\n"
    "                 tables of a shape of at most 16 cells first\n"
    "  --budget-ms N  stop searching after N ms and print the best way known, never longer\n"
    "                 than any way the search has seen (default: the game's own budget, 40)\n"
    "  --tables       build the pattern tables of each shape before its first board, when\n"
    "                 none were made by the build\n"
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
        const long value = std::strtol(word.c_str(), &end, 10);
        if (*end != '\0' || value < 0 || value > 255) {
            // A word as long as the line is not echoed whole: its start tells which it is.
            constexpr std::size_t kShown = 12;
            error = "\"" + (word.size() > kShown ? word.substr(0, kShown) + "..." : word) + "\" is not a tile number";
            return false;
        }
        puzzle.cells.push_back(std::uint8_t(value));
    }
    return true;
}

// The longest line read: a board of 255 cells written out with generous spacing is far shorter.
constexpr std::size_t kMaxLine = 4096;

bool Allowed(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || byte == '-' || byte == '+' || byte == ' ' || byte == '\t' || byte == '\r' ||
           byte == '\v' || byte == '\f';
}

// Lines from standard input in memory that does not grow with them: a line too long or with a
// byte no board has is reported once, the moment it is seen, and skipped to its newline.
class TLineReader {
public:
    // The next line to solve (no comment, not blank); false at the end of the input. For a
    // line that is refused, `error` is set instead and the line empty: reported the moment the
    // line is known to be bad, and the rest of it skipped at the next call.
    bool Next(std::string& line, std::string& error)
    {
        line.clear();
        error.clear();
        bool comment = false, blank = true;
        for (;;) {
            if (at_ == end_ && !Fill()) return !comment && !blank && !skipping_;
            const unsigned char byte = static_cast<unsigned char>(buffer_[at_++]);
            if (byte == '\n') {
                if (!skipping_ && !comment && !blank) return true;
                skipping_ = comment = false;
                blank = true;
                line.clear();
                continue;
            }
            if (skipping_ || comment) continue;
            if (blank && byte == '#') {
                comment = true;
                continue;
            }
            if (!Allowed(byte))
                error = "a board is numbers and white space: byte " + std::to_string(byte) + " at column " +
                        std::to_string(line.size() + 1) + " is neither";
            else if (line.size() >= kMaxLine)
                error = "a line of more than " + std::to_string(kMaxLine) + " bytes is longer than any board";
            if (!error.empty()) {
                line.clear();
                skipping_ = true;
                return true;
            }
            line.push_back(char(byte));
            if (!std::strchr(" \t\r\v\f", byte)) blank = false;
        }
    }

    // The error that ended the input early, 0 when it simply ended.
    int Failed() const { return failed_; }

private:
    bool Fill()
    {
        ssize_t got;
        do got = read(0, buffer_, sizeof buffer_);
        while (got < 0 && errno == EINTR);
        if (got < 0) failed_ = errno;
        at_ = 0;
        end_ = got > 0 ? std::size_t(got) : 0;
        return end_ > 0;
    }

    char buffer_[65536];
    std::size_t at_ = 0, end_ = 0;
    bool skipping_ = false;  // the rest of a refused line
    int failed_ = 0;
};

// The tables the build made, in share/jogak beside the program (installed or in the build tree).
bool ReadShippedTables(int columns, int rows)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return false;
    std::string dir(self, std::size_t(length));
    dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
    for (const char* up : {"/../share/jogak/", "/../../share/jogak/"})
        if (solver::LoadTables(columns, rows, dir + up + solver::TablesFileName(columns, rows))) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    bool shortest = false, tables = false, stats = false, budgetGiven = false;
    int budgetMs = kHintBudgetMs;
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
            if (*end != '\0' || value < 0 || value > 86400000) return Usage(2);
            budgetMs = int(value);
            budgetGiven = true;
        } else {
            return Usage(2);
        }
    }
    if (shortest && budgetGiven) return Usage(2);

    std::string line, error;
    line.reserve(kMaxLine);
    std::set<std::pair<int, int>> triedShapes;  // whose files were looked for
    TLineReader reader;
    while (reader.Next(line, error)) {
        solver::TRequest request;
        if (!error.empty() || !ParseBoard(line, request.puzzle, error)) {
            std::printf("error: %s\n", error.c_str());
            std::fflush(stdout);
            continue;
        }
        const int columns = request.puzzle.columns, rows = request.puzzle.rows;
        // The budget counts from the line, as a hint's from its key: the reading of the
        // tables made by the build included, but not a build asked for.
        if ((shortest || tables) && solver::ShapeHasTables(columns, rows) && !solver::TablesReady(columns, rows) &&
            !ReadShippedTables(columns, rows))
            solver::BuildTables(columns, rows);
        const auto start = std::chrono::steady_clock::now();
        if (!shortest) request.deadline = start + std::chrono::milliseconds(budgetMs);
        if (solver::ShapeHasTables(columns, rows) && !solver::TablesReady(columns, rows) &&
            !triedShapes.count({columns, rows})) {
            triedShapes.insert({columns, rows});
            ReadShippedTables(columns, rows);
        }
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
        std::fflush(stdout);
    }
    if (reader.Failed() != 0) {
        std::fprintf(stderr, "board-solve: reading the boards: %s\n", std::strerror(reader.Failed()));
        return 1;
    }
    return 0;
}

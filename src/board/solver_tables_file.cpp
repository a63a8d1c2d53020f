// The pattern tables as a file: what the build writes beside the game and installs with it, so
// that a hint's first key has them at the cost of a read. Nothing in the file is trusted: its
// layout is worked out again from the shape, and its size, its header and the checksum of all
// it holds must agree before any entry is used.
//
// The file, in the byte order of the machine that wrote it (the build's own):
//   "JOGAKPAT", version, columns, rows, partitions, groups, direct (7 x uint32 after the name);
//   for each group: its tile count and tiles (uint32 each), then its entries;
//   the checksum of everything before it (uint64).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "board/solver.h"
#include "solver_patterns.h"

namespace solver {

using namespace detail;

namespace {

constexpr char kMagic[8] = {'J', 'O', 'G', 'A', 'K', 'P', 'A', 'T'};
// A change to the entries' meaning or to a shape's partitions changes this.
constexpr std::uint32_t kVersion = 5;

// A checksum over 8 bytes at a time: fast enough for the few megabytes at a key press, and it
// tells any change of a byte.
class TChecksum {
public:
    void Add(const void* data, std::size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, bytes += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            Mix(word);
        }
        for (; size > 0; --size, ++bytes) Mix(*bytes | 0x100u);
    }
    std::uint64_t Value() const { return hash_ ^ (hash_ >> 29); }

private:
    void Mix(std::uint64_t word)
    {
        hash_ = (hash_ ^ word) * 0x100000001B3ull;
        hash_ ^= hash_ >> 32;
    }
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

std::vector<std::uint32_t> Header(const TPatternTables& tables)
{
    return {kVersion,
            std::uint32_t(tables.columns),
            std::uint32_t(tables.rows),
            std::uint32_t(tables.partitions),
            std::uint32_t(tables.groups.size()),
            std::uint32_t(tables.direct)};
}

std::vector<std::uint8_t>& Entries(TPatternGroup& group, bool direct) { return direct ? group.direct : group.excess; }

std::size_t EntryBytes(const TPatternTables& tables, const TPatternGroup& group, int cells)
{
    if (tables.direct) return std::size_t((group.directEntries + 1) / 2);
    std::uint64_t placements = 1;
    for (size_t i = 0; i < group.tiles.size(); ++i) placements *= std::uint64_t(cells) - i;
    return std::size_t((placements * group.bits + 7) / 8);
}

}  // namespace

std::string TablesFileName(int columns, int rows)
{
    TablesShape(columns, rows);
    return "patterns-" + std::to_string(columns) + "x" + std::to_string(rows) + ".bin";
}

bool SaveTables(int columns, int rows, const std::string& path)
{
    TablesShape(columns, rows);
    const std::shared_ptr<const TPatternTables> tables = ReadyPatternTables(columns, rows);
    if (!tables) return false;
    TFile file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    TChecksum sum;
    bool ok = true;
    auto put = [&](const void* data, std::size_t size) {
        sum.Add(data, size);
        ok = ok && std::fwrite(data, 1, size, file.get()) == size;
    };
    put(kMagic, sizeof kMagic);
    const std::vector<std::uint32_t> header = Header(*tables);
    put(header.data(), header.size() * sizeof(std::uint32_t));
    for (const TPatternGroup& group : tables->groups) {
        std::vector<std::uint32_t> tiles{std::uint32_t(group.tiles.size())};
        tiles.insert(tiles.end(), group.tiles.begin(), group.tiles.end());
        put(tiles.data(), tiles.size() * sizeof(std::uint32_t));
        const std::vector<std::uint8_t>& entries = tables->direct ? group.direct : group.excess;
        put(entries.data(), entries.size());
    }
    const std::uint64_t value = sum.Value();
    ok = ok && std::fwrite(&value, 1, sizeof value, file.get()) == sizeof value;
    return std::fclose(file.release()) == 0 && ok;
}

bool LoadTables(int columns, int rows, const std::string& path)
{
    if (!ShapeHasTables(columns, rows)) return false;
    TablesShape(columns, rows);
    if (ReadyPatternTables(columns, rows)) return true;
    const std::shared_ptr<TPatternTables> tables = LayOutPatternTables(columns, rows);
    if (!tables) return false;
    TFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    // The size first: a file of another size is refused before anything is allocated for it.
    const std::vector<std::uint32_t> header = Header(*tables);
    std::size_t expected = sizeof kMagic + header.size() * sizeof(std::uint32_t) + sizeof(std::uint64_t);
    for (const TPatternGroup& group : tables->groups)
        expected += (1 + group.tiles.size()) * sizeof(std::uint32_t) + EntryBytes(*tables, group, columns * rows);
    if (std::fseek(file.get(), 0, SEEK_END) != 0 || std::ftell(file.get()) != long(expected) ||
        std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    TChecksum sum;
    auto get = [&](void* data, std::size_t size) {
        if (std::fread(data, 1, size, file.get()) != size) return false;
        sum.Add(data, size);
        return true;
    };
    char magic[sizeof kMagic];
    std::vector<std::uint32_t> read(header.size());
    if (!get(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) return false;
    if (!get(read.data(), read.size() * sizeof(std::uint32_t)) || read != header) return false;
    for (TPatternGroup& group : tables->groups) {
        std::vector<std::uint32_t> tiles(1 + group.tiles.size());
        if (!get(tiles.data(), tiles.size() * sizeof(std::uint32_t)) || tiles[0] != group.tiles.size() ||
            !std::equal(group.tiles.begin(), group.tiles.end(), tiles.begin() + 1))
            return false;
        std::vector<std::uint8_t>& entries = Entries(group, tables->direct);
        entries.resize(EntryBytes(*tables, group, columns * rows));
        if (!get(entries.data(), entries.size())) return false;
    }
    std::uint64_t value = 0;
    if (std::fread(&value, 1, sizeof value, file.get()) != sizeof value || value != sum.Value()) return false;
    KeepPatternTables(tables);
    return true;
}

}  // namespace solver

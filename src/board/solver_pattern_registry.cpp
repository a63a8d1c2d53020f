// The built tables of every shape, behind one mutex: built or read on one thread, used by a
// search on another, each search keeping its own reference until it ends.
#include <mutex>

#include "solver_patterns.h"

namespace solver::detail {

namespace {

std::mutex registryMutex;
std::vector<std::shared_ptr<const TPatternTables>> registry;

std::shared_ptr<const TPatternTables> Find(int columns, int rows)
{
    for (const auto& tables : registry)
        if (tables->columns == columns && tables->rows == rows) return tables;
    return nullptr;
}

}  // namespace

void KeepPatternTables(std::shared_ptr<const TPatternTables> tables)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    if (!Find(tables->columns, tables->rows)) registry.push_back(std::move(tables));
}

std::shared_ptr<const TPatternTables> ReadyPatternTables(int columns, int rows)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    return Find(columns, rows);
}

}  // namespace solver::detail

namespace solver {

using namespace detail;

bool ShapeHasTables(int columns, int rows)
{
    TablesShape(columns, rows);
    return !PartitionsFor(columns, rows).empty();
}

bool BuildTables(int columns, int rows, const std::atomic<bool>* cancel)
{
    if (!ShapeHasTables(columns, rows)) return false;
    TablesShape(columns, rows);
    if (ReadyPatternTables(columns, rows)) return true;
    // Built without the lock, so that a solve on another thread can go on meanwhile; two
    // builds of one shape at once both do the work, and the first to end is kept.
    std::shared_ptr<const TPatternTables> tables = MakePatternTables(columns, rows, cancel);
    if (!tables) return false;
    KeepPatternTables(std::move(tables));
    return true;
}

bool TablesReady(int columns, int rows)
{
    TablesShape(columns, rows);
    return ReadyPatternTables(columns, rows) != nullptr;
}

std::size_t TablesBytes(int columns, int rows)
{
    TablesShape(columns, rows);
    const std::shared_ptr<const TPatternTables> tables = ReadyPatternTables(columns, rows);
    return tables ? tables->Bytes() : 0;
}

void DropTables()
{
    std::lock_guard<std::mutex> lock(registryMutex);
    registry.clear();
}

}  // namespace solver

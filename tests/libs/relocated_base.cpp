// The library that relocated_table.cpp needs: read-only cells the table
// points into, and a function the table holds a pointer to. Loaded by the
// GL driver preload's test, never linked into a program.
#include "tests/libs/relocated_table.h"

namespace {

template <std::size_t... I>
constexpr std::array<int, sizeof...(I)> Cells(std::index_sequence<I...>) {
    return {{static_cast<int>(I * 7 + 3)...}};
}

}  // namespace

extern "C" {

const std::array<int, kRelocatedCells> zk_base_cells = Cells(std::make_index_sequence<kRelocatedCells>());

int zk_base_negate(int x) { return -x; }
}

// A library whose writable data is all pointers the loader fills in when it
// loads it. Loaded by the GL driver preload's test, never linked into a
// program.
#include "tests/libs/relocated_table.h"

namespace {

template <std::size_t... I>
constexpr std::array<const int*, sizeof...(I)> PointersTo(const std::array<int, sizeof...(I)>& cells,
                                                           std::index_sequence<I...>) {
    return {{&cells[I]...}};
}

int Twice(int x) { return 2 * x; }
int Square(int x) { return x * x; }

}  // namespace

extern "C" {

const std::array<const int*, kRelocatedCells> zk_table_cells =
    PointersTo(zk_base_cells, std::make_index_sequence<kRelocatedCells>());

int (*zk_table_handlers[3])(int) = {Twice, Square, zk_base_negate};

const char* const zk_table_words[3] = {"seed", "wave", "bomb"};
}

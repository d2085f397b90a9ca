// Two small shared libraries whose data the loader must relocate: tables
// of pointers to data and functions, within the library and across to the
// one it needs.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

// Enough pointers to fill several pages.
constexpr std::size_t kRelocatedCells = 4096;

extern "C" {
// relocated_base: cell i holds i * 7 + 3.
extern const std::array<int, kRelocatedCells> zk_base_cells;
int zk_base_negate(int x);

// relocated_table: pointer i points at zk_base_cells[i] (read-only once
// relocated).
extern const std::array<const int*, kRelocatedCells> zk_table_cells;
// Pointers to functions of both libraries (stays writable).
extern int (*zk_table_handlers[3])(int);
// Words reached through pointers within the library itself.
extern const char* const zk_table_words[3];
}

/*
 * Copies one input method's column of control codes into the active set; row 0 stays untouched.
 */
#include "shell/bindings.h"

int32_t BindingTable[kBindingRows][kBindingColumns] = {};
int32_t Bindings[kBindingRows] = {};

void CopyActiveBindings(int32_t inputMethod) {
    if (inputMethod < 0 || inputMethod >= kBindingColumns) return;
    for (int row = 1; row <= kLastBindingRow; ++row) Bindings[row] = BindingTable[row][inputMethod];
}

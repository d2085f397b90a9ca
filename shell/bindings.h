// The control bound to each action, per input method, and the active set the
// ship reads.
#pragma once

#include <cstdint>

// Rows are the actions, columns the input methods.
constexpr int kBindingRows = 16;
constexpr int kBindingColumns = 5;

// Actions (rows); row 0 and rows 11 to 15 are unused.
constexpr int kBindMoveUp = 1;
constexpr int kBindMoveDown = 2;
constexpr int kBindMoveLeft = 3;
constexpr int kBindMoveRight = 4;
constexpr int kBindShootCannon = 5;
constexpr int kBindShootBomb = 6;
constexpr int kBindAimUp = 7;
constexpr int kBindAimDown = 8;
constexpr int kBindAimLeft = 9;
constexpr int kBindAimRight = 10;
constexpr int kLastBindingRow = 10;

// Input methods (columns), the values of InputMethod.
constexpr int kInputKeyboard = 0;
constexpr int kInputMouse = 1;
constexpr int kInputMouseRelative = 2;
constexpr int kInputJoypad = 3;
constexpr int kInputDualAnalog = 4;

// One control code per action and input method; every cell 0 at start.
extern int32_t BindingTable[kBindingRows][kBindingColumns];
// The active bindings: entries 1 to 10 of the current input method's column.
extern int32_t Bindings[kBindingRows];

// Takes entries 1 to 10 of Bindings from the column of the input method.
// A method outside 0 to 4 leaves Bindings as they are.
void CopyActiveBindings(int32_t inputMethod);

// The keys the game reads by name, as Windows virtual-key codes (the codes
// the input layer, the bindings and settings.ini use).
#pragma once

constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyDelete = 46;
constexpr int kKeyP = 80;
constexpr int kKeyS = 83;
constexpr int kKeyF4 = 115;
constexpr int kKeyF7 = 118;
constexpr int kKeyF8 = 119;
constexpr int kKeyF10 = 121;
constexpr int kKeyF11 = 122;
constexpr int kKeyLeftAlt = 164;
constexpr int kKeyRightAlt = 165;

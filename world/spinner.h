// Spinners.
#pragma once

#include "world/enemy.h"

class TSpinner : public TEnemy<TSpinner> {
public:
    static void Generate(int count);
};

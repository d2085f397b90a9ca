// Chasers.
#pragma once

#include "world/enemy.h"

class TChaser : public TEnemy<TChaser> {
public:
    static void Generate(int count);
};

// Chasers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TChaser : public TObject {
public:
    static plat::TList<TChaser> List;
    static void Generate(int count);
};

// Data probes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TDataProbe : public TObject {
public:
    static plat::TList<TDataProbe> List;
    static void Generate(int count);
};

// The star-field backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TStarField : public TObject {
public:
    static plat::TList<TStarField> List;
    static void Init(int count);
};

// The boxed-in backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TBoxedIn : public TObject {
public:
    static plat::TList<TBoxedIn> List;
    static void Init();
};

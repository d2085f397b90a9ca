// The score-server exchange and its worker.
#pragma once

#include <cstdint>

class TScoreServer {
public:
    // One tick of the score screens' exchange (state 5).
    static void Update();
    // 1 while a submission of the best run is under way.
    static int32_t SubmitState;
};

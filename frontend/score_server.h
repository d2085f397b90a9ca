// The score-server exchange and its worker.
#pragma once

class TScoreServer {
public:
    // One tick of the score screens' exchange (state 5).
    static void Update();
};

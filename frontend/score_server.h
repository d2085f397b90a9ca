// The score-server exchange and its worker.
#pragma once

#include <cstdint>

// 1 = an exchange with the score server is requested.
extern uint8_t OnlineRequestPending;
// 1 = the player aborted the exchange (written under CancelMutex).
extern uint8_t ServerCancel;

class TScoreServer {
public:
    // One tick of the score screens' exchange (state 5).
    static void Update();
    // 1 while a submission of the best run is under way.
    static int32_t SubmitState;
    // Set by the score screen once it has drawn its waiting screen; the
    // exchange waits for it.
    static uint8_t FetchAllowed;
    // 1 = the monthly list, 0 = the all-time list.
    static uint8_t Monthly;
};

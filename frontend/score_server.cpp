#include "frontend/score_server.h"

int32_t TScoreServer::SubmitState = 0;
uint8_t TScoreServer::FetchAllowed = 0;
uint8_t TScoreServer::Monthly = 0;
uint8_t OnlineRequestPending = 0;
uint8_t ServerCancel = 0;

void TScoreServer::Update() {}

#include "frontend/score_server.h"

int32_t TScoreServer::SubmitState = 0;

void TScoreServer::Update() {}

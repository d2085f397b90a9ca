#include "frontend/score_server.h"

void TScoreServer::Update() {}

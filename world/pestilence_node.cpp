#include "world/pestilence_node.h"

void TPestilenceNode::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TPestilenceNode::Spawn(int32_t x, int32_t y) { return 0; }

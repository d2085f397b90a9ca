#include "world/pestilence_node.h"

void TPestilenceNode::Generate(int count) {}

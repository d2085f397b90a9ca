#include "world/pestilence_node.h"

plat::TList<TPestilenceNode> TPestilenceNode::List;

void TPestilenceNode::Generate(int count) {}

void TPestilenceNode::UpdateAll() {}

void TPestilenceNode::DrawAll() {}

void TPestilenceNode::DrawAllGlow() {}

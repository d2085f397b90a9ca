#include "world/pestilence_node.h"

plat::TList<TPestilenceNode> TPestilenceNode::List;
int32_t TPestilenceNode::SpriteCount = 0;
std::vector<plat::ImagePtr> TPestilenceNode::Images;
std::vector<plat::ImagePtr> TPestilenceNode::GlowImages;

void TPestilenceNode::Generate(int count) {}

void TPestilenceNode::UpdateAll() {}

void TPestilenceNode::DrawAll() {}

void TPestilenceNode::DrawAllGlow() {}

void TPestilenceNode::ReCache() {}

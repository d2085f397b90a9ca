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

// Refuses until the type's own placement rules are in: nothing is made.
int TPestilenceNode::Spawn(int32_t x, int32_t y) { return 0; }

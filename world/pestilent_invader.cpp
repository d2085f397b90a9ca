#include "world/pestilent_invader.h"

void TPestilentInvader::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
std::shared_ptr<TPestilentInvader> TPestilentInvader::Spawn(int32_t x, int32_t y, int32_t counted,
                                                            const std::string& name) {
    return nullptr;
}

// Particles and their streak batches.
#pragma once

class ParticleManager {
public:
    static void Init();
};

// Spark particles: the short coloured streaks thrown out of hits, deaths,
// shots and bomb blasts. Each flies from its point, slows down, fades in two
// stages and vanishes by age. Drawn as lines (one raw batch per pass on the
// GL path) and, on the screen, also as a stretched soft sprite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"

class ParticleList;

// One spark. Particles live by value in ParticleManager::List, a flat pool:
// a burst of thousands costs no allocation per particle.
class ParticleManager {
public:
    float X = 0.0f;  // position, virtual-screen pixels
    float Y = 0.0f;
    float XSpeed = 0.0f;  // the position moves by speed / 7.15 per full tick
    float YSpeed = 0.0f;
    float Direction = 0.0f;  // flight direction in degrees, fixed at creation
    int32_t R = 0;           // current colour, faded in place
    int32_t G = 0;
    int32_t B = 0;
    float Age = 0.0f;  // remaining life in ticks, counting down

    static constexpr int32_t ParticleLife = 145;     // the longest base life
    static constexpr float ParticleDecay = 0.9925f;  // speed factor per full tick
    static constexpr uint8_t LengthMultiplier = 2;   // streak length in velocities

    // Every live particle, in creation order.
    static ParticleList List;
    // The soft spark sprite drawn along each streak on the screen.
    static plat::ImagePtr Image;
    // Per-tick factors, recomputed by UpdateAll from Delta before anything moves.
    static float SpeedDecay;
    static float FadeSlow;
    static float FadeFast;

    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Start-up: loads the spark sprite once and readies it for drawing.
    static void Init();
    // After the graphics mode was re-opened: readies the sprite again.
    static void ReCache();
    // Sprays trunc(amount x ParticleDensity) sparks from (x, y): all around
    // when direction is exactly 0, else within 20 degrees of it.
    static void Create(float x, float y, int32_t amount, int32_t r, int32_t g, int32_t b, float direction,
                       float speed);
    // One tick of this spark: moves, slows, ages and fades; removes itself
    // from the list once its age has run out.
    int Update();
    // Glow pass: the streaks into the glow texture.
    static void DrawAllGlow();
    // Plain path and sharp pass: brightened streaks and their sprites.
    static void DrawAll();
    // Once per world tick: the factors, then every spark.
    static void UpdateAll();
    // Takes this spark out of the list (a new game clears them all).
    int Destroy();

private:
    friend class ParticleList;
    static ParticleManager NewSpark(float x, float y, int32_t r, int32_t g, int32_t b, float direction,
                                    float speed);
    bool removed_ = false;
};

// The live list of sparks: a flat array in creation order. It keeps the
// walking rules of every game list: a spark may remove itself or another
// during a walk, sparks appended during a walk are visited by it, removing
// twice does nothing. Gaps are closed once no walk is running, so the array
// never holds more than the sparks alive at the busiest moment.
// A reference to a spark stays valid until the next Add (or Create).
class ParticleList {
public:
    // More live sparks than any play produces; a faulty burst beyond it is cut.
    static constexpr size_t kCapacityLimit = size_t{1} << 18;

    // Appends a copy at the end and returns it; nullptr at the limit.
    ParticleManager* Add(const ParticleManager& particle);
    // Takes the spark out; true when it was live in this list.
    bool Remove(ParticleManager* particle);
    bool Contains(const ParticleManager* particle) const;
    size_t Count() const { return live_; }
    bool Empty() const { return live_ == 0; }
    // Live sparks that can still be added before the limit.
    size_t Room() const { return kCapacityLimit - live_; }

    // Visits every live spark in order, including those appended meanwhile.
    template <class F>
    void ForEach(F&& f) {
        Walk guard(*this);
        for (size_t i = 0; i < items_.size(); ++i)
            if (!items_[i].removed_) f(items_[i]);
    }

    ParticleManager* First();
    ParticleManager* Last();
    // Removes every spark.
    void Clear();
    // Closes the gaps left by removals now, when no walk is running.
    void Collect();

private:
    struct Walk {
        explicit Walk(ParticleList& l) : list(l) {
            if (list.walking_++ == 0) list.Compact();
        }
        ~Walk() {
            if (--list.walking_ == 0) list.Compact();
        }
        ParticleList& list;
    };
    size_t IndexOf(const ParticleManager* particle) const;
    void Compact();

    std::vector<ParticleManager> items_;
    size_t live_ = 0;
    int walking_ = 0;
    bool holes_ = false;
};

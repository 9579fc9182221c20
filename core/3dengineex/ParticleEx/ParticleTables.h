#pragma once
// Reading the value tables of particle definitions. Every index is clamped to the samples a table has
// (a table of no samples and no constant reads 0), so a file with short tables never reads past them.
#include "3dengineex/ParticleEx/ParticleFile.h"

#include <cstdint>

// Emitter-definition pairs (tables 2j and 2j + 1, fixed flag j).
enum EEmiterPair {
    EP_OFFSET_X = 0, EP_YAW = 3, EP_EMISSION = 6, EP_SPEED = 7, EP_SIZE = 8, EP_LIFE_SCALE = 9, EP_LIGHT_RANGE = 10,
    EP_LIGHT_RED = 11, EP_LIGHT_INTENSITY = 14, EP_SIZE_X = 15, EP_SIZE_Y = 16, EP_SIZE_Z = 17, EP_DIR_YAW_FROM = 18,
    EP_DIR_PITCH_FROM = 20
};

// Particle-definition pairs, in table order (base table 2j).
enum EParticlePair {
    PP_OFFSET_X = 0, PP_OFFSET_Y, PP_OFFSET_Z, PP_SIZE_X, PP_SIZE_Y, PP_SIZE_Z, PP_RED, PP_GREEN, PP_BLUE, PP_ALPHA,
    PP_YAW, PP_PITCH, PP_ROLL, PP_SPEED
};

// Particle flag bits.
constexpr int PF_STATIC_OFFSET = 1, PF_STATIC_ANGLES = 2, PF_UNIFORM_SIZE = 4, PF_WHITE = 8, PF_CONSTANT_SPEED = 0x10;
// Motion flags of a particle definition (abMotion).
enum EParticleMotion { PM_YAW_FOLLOWS = 0, PM_PITCH_FOLLOWS, PM_ROLL_FROM_TABLE, PM_GROUND_TEST, PM_START_ON_TERRAIN,
                       PM_FOLLOW_TERRAIN };
// Emitter flags of an emitter definition.
constexpr int EF_STATIC_OFFSET = 1, EF_STATIC_ANGLES = 2, EF_FIXED_FACES = 4, EF_SPAWN_AT_DISTANCE = 8;
// Own-random switches of an emitter definition.
enum EEmiterOwnRandoms { EO_OFFSET = 0, EO_ANGLES, EO_LIGHT_COLOUR, EO_SIZE, EO_DIRECTION };

// The constant, else sample i clamped to the samples; 0 for an empty table.
float TableAt(const SValueTable& table, int i);
// The emission rule: a constant gives its value only at position 0.
float TableAtBurst(const SValueTable& table, int i);
// The value at a particle's age: the sample at the age when the table has life + 1 samples, else
// interpolated over the life, the last sample from the life on.
float TableAtAge(const SValueTable& table, int nLife, int nAge);

// An emitter-definition pair at position i with random value r.
float EmiterPairAt(const CEmiterParams& e, int j, int i, int r);
// A particle-definition pair at the particle's age with the particle's random value for that pair.
float ParticlePairAt(const CParticleParams& p, int j, int nLife, int nAge, const int16_t* anRandoms);

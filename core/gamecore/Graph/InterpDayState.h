#pragma once
// One day-state key: the light, cloud, fog, rain, snow and sky colours of one moment of the day. Levels
// and world configurations carry ascending lists of keys; the day state blends the two neighbours of the
// time of day. Plain values; any thread.
class CSStream;

// Indexes into the 42 values (the remaining ones are kept and blended but read by nobody).
enum EDayStateValue {
    DAY_STATE_TIME = 0,           // position in the day, 0..256
    DAY_STATE_AMBIENT = 1,        // R, G, B
    DAY_STATE_DIFFUSE = 4,
    DAY_STATE_CLOUDS_DIFFUSE = 7,
    DAY_STATE_CLOUDS_AMBIENT = 10,
    DAY_STATE_FOG_COLOUR = 16,
    DAY_STATE_FOG_START = 19,
    DAY_STATE_FOG_END = 20,
    DAY_STATE_FOG_MAXIMUM = 21,
    DAY_STATE_FOG_VALUE = 22,
    DAY_STATE_GRASS_FUME = 23,    // R, G, B
    DAY_STATE_RAIN_COLOUR = 26,   // R, G, B, A
    DAY_STATE_SKY_BOX_COLOUR = 30,
    DAY_STATE_SNOW_AMBIENT = 34,
    DAY_STATE_SKY_CENTRE = 38,    // R, G, B
    DAY_STATE_SNOW_DIFFUSE_ALPHA = 41,
    DAY_STATE_VALUES = 42
};

struct CInterpDayState {
    float m_afValues[DAY_STATE_VALUES] = {};

    // out[i] = from[i] (1 - f) + to[i] f for i >= 1 with f the time's position between the two keys'
    // times; out's key time is left alone. Keys of one time give the later key.
    static void Blend(const CInterpDayState& from, const CInterpDayState& to, float fTime, CInterpDayState& out);
    // The stored form: 42 little-endian floats in the order 0-6, 13-41, 7-12 (168 bytes).
    bool Store(CSStream& stream) const;
    bool Restore(CSStream& stream);
};

constexpr int DAY_STATE_STORED_BYTES = DAY_STATE_VALUES * 4;

// The keys (ascending times) at a time: the blend of the first pair around it, the first key before them,
// the last after them; all zeros without keys.
void SampleDayState(CInterpDayState& out, const CInterpDayState* pKeys, int nKeys, float fTime);

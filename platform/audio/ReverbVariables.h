#pragma once
// The global variables through which the game sets the environmental reverb, as the global-settings
// file must define them: the variable's name, the key that names it in the environment preset file,
// its start value (also every environment's default preset) and its range.
constexpr int REVERB_VARIABLE_COUNT = 22;

struct SReverbVariable {
    const char* szVariable;
    const char* szFileKey;
    float fStart;
    float fMin;
    float fMax;
};

extern const SReverbVariable REVERB_VARIABLES[REVERB_VARIABLE_COUNT];

#pragma once

#include <array>

// Parameter identifiers and the two ordered id lists the processor indexes by position.
namespace ParameterIds
{
inline constexpr const char* bypassOn = "bypassOn";
inline constexpr const char* inputGain = "inputGain";
inline constexpr const char* outputGain = "outputGain";
inline constexpr const char* vantuDrive = "vantuDrive";
inline constexpr const char* vantuSwitch = "vantuSwitch";
inline constexpr const char* vantuLevel = "vantuLevel";
inline constexpr const char* limiterButton = "limiterButton";
inline constexpr const char* channelMode = "channelMode";
inline constexpr const char* filterButton = "filterButton";
inline constexpr const char* wetPolarity = "wetPolarity";
inline constexpr const char* msDelayForPhase = "msDelayForPhase";
inline constexpr const char* globalMix = "globalMix";
inline constexpr const char* hpfHz = "hpfHz";
inline constexpr const char* lpfHz = "lpfHz";

inline constexpr int numParameters = 14;
inline constexpr int numTracked = 13;

// Order of the processor's raw value pointers.
enum RawIndex
{
    rawInputGain = 0,
    rawVantuDrive,
    rawVantuSwitch,
    rawVantuLevel,
    rawOutputGain,
    rawBypassOn,
    rawLimiterButton,
    rawChannelMode,
    rawFilterButton,
    rawHpfHz,
    rawLpfHz,
    rawWetPolarity,
    rawMsDelayForPhase,
    rawGlobalMix
};

inline constexpr std::array<const char*, numParameters> rawOrder{
    inputGain,   vantuDrive,   vantuSwitch, vantuLevel, outputGain,  bypassOn,        limiterButton,
    channelMode, filterButton, hpfHz,       lpfHz,      wetPolarity, msDelayForPhase, globalMix};

// Order of baselines and dirty-mask bits: the raw order without bypass, the filters before the placement.
inline constexpr std::array<const char*, numTracked> trackedOrder{
    inputGain, vantuDrive, vantuSwitch,  vantuLevel,  outputGain,      limiterButton, channelMode,
    hpfHz,     lpfHz,      filterButton, wetPolarity, msDelayForPhase, globalMix};

// The order in which the host lists the parameters (the layout order).
inline constexpr std::array<const char*, numParameters> layoutOrder{
    bypassOn,    inputGain, outputGain, vantuDrive,   vantuSwitch, vantuLevel,      limiterButton,
    channelMode, hpfHz,     lpfHz,      filterButton, wetPolarity, msDelayForPhase, globalMix};
} // namespace ParameterIds

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

// Any bytes as a host state: nothing may crash, hang or leak an exception; whatever state results must
// save and restore to the same bytes.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& p = fuzzSupport::processor();

    static const juce::MemoryBlock initialState = []
    {
        juce::MemoryBlock block;
        fuzzSupport::processor().getStateInformation (block);
        return block;
    }();

    // Every input starts from the same state, so a finding reproduces on its own.
    p.setStateInformation (initialState.getData(), static_cast<int> (initialState.getSize()));

    p.setStateInformation (data, static_cast<int> (juce::jmin (size, static_cast<size_t> (0x7fffffff))));

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    juce::MemoryBlock again;
    p.getStateInformation (again);

    if (saved != again || p.stateBusy.isBusy())
        std::abort();

    return 0;
}

#include "processor/GrovetVantuAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

// Counts heap allocations made by the current thread while armed. In a plain build malloc, calloc and realloc
// are replaced for the whole test program (operator new and JUCE's HeapBlock both end up there) and forward to
// the C library; sanitizer builds bring their own allocator, which reports every allocation to a hook instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTU_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTU_SANITIZER_ALLOCATOR 1
#endif
#endif
#if !defined(VANTU_SANITIZER_ALLOCATOR)
#define VANTU_SANITIZER_ALLOCATOR 0
#endif

#if VANTU_SANITIZER_ALLOCATOR || defined(__GLIBC__)
#define VANTU_COUNTS_ALLOCATIONS 1
#else
#define VANTU_COUNTS_ALLOCATIONS 0
#endif

#if VANTU_SANITIZER_ALLOCATOR
// From the sanitizer runtime's public allocator interface (GCC does not install its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*malloc_hook) (const volatile void*, size_t),
                                                          void (*free_hook) (const volatile void*));
#endif

#if VANTU_COUNTS_ALLOCATIONS
namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationCount{0};

void noteAllocation() noexcept
{
    if (countingAllocations)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if VANTU_SANITIZER_ALLOCATOR
namespace
{
void onMalloc (const volatile void*, size_t)
{
    noteAllocation();
}

void onFree (const volatile void*) {}

const int allocationHooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace
#else
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }
}
#endif
#endif

namespace
{
namespace Ids = ParameterIds;

int allocationsDuring (GrovetVantuAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
#if VANTU_COUNTS_ALLOCATIONS
    juce::MidiBuffer midi;
    allocationCount.store (0);
    countingAllocations = true;
    processor.processBlock (buffer, midi);
    countingAllocations = false;
    return allocationCount.load();
#else
    juce::ignoreUnused (processor, buffer);
    return 0;
#endif
}
} // namespace

TEST (AudioThread, ProcessBlockNeverAllocates)
{
#if !VANTU_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocation counting needs glibc's allocator or a sanitizer's allocator hooks";
#endif
#if VANTU_SANITIZER_ALLOCATOR
    ASSERT_NE (allocationHooksInstalled, 0);
#endif

    // The counter itself works.
#if VANTU_COUNTS_ALLOCATIONS
    {
        static void* volatile sink = nullptr;
        allocationCount.store (0);
        countingAllocations = true;
        sink = std::malloc (16);
        auto vector = std::make_unique<std::vector<int>> (3);
        countingAllocations = false;
        std::free (sink);
        EXPECT_EQ (vector->size(), 3u);
        EXPECT_GE (allocationCount.load(), 2);
    }
#endif

    GrovetVantuAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (5);

    // Every parameter moving, placement and voicing switches mid-fade, the filters on and off, limiter modes,
    // non-finite input, and a state change in progress.
    const float values[][14] = {
        {10, 10, 1, 20, -10, 0, 2, 1, 1, 20000, 10, 1, 6, 30},
        {-30, 0, 0, -24, 30, 1, 1, 0, 0, 0, 20001, 0, 0, 100},
        {0, 5, 1, 0, 0, 0, 0, 1, 1, 300, 4000, 1, 2.5f, 60},
        {30, 2, 0, 24, -30, 0, 2, 0, 0, 10, 20000, 0, 6, 0},
    };

    for (int block = 0; block < 64; ++block)
    {
        const auto& row = values[block % 4];
        for (size_t p = 0; p < 14; ++p)
            processor.rawParameters[p]->store (row[p]);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        if (block % 5 == 0)
            buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());

        const auto busy = block % 7 == 6;
        if (busy)
            processor.stateBusy.enter();

        ASSERT_EQ (allocationsDuring (processor, buffer), 0) << "block " << block;

        if (busy)
            processor.stateBusy.leave();
    }
}

#pragma once

#include "OfflineHost.h"

#include <atomic>
#include <functional>
#include <thread>

// What the end-to-end tests do as a host does: a window that holds the plug-in's view, a message loop that
// runs while the test waits, and an audio thread that keeps processing.
namespace hostSupport
{
// The host's window: follows the plug-in view's size, as a host follows its resize requests.
struct HostWindow : juce::Component
{
    explicit HostWindow (juce::Component& viewToHold, juce::Point<int> topLeft = {10, 10}) : view (viewToHold)
    {
        setOpaque (true);
        addAndMakeVisible (view);
        setBounds (topLeft.x, topLeft.y, juce::jmax (10, view.getWidth()), juce::jmax (10, view.getHeight()));
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    ~HostWindow() override
    {
        removeChildComponent (&view);
        removeFromDesktop();
    }

    void childBoundsChanged (juce::Component* c) override
    {
        if (c == &view)
            setSize (view.getWidth(), view.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::Component& view;
};

inline bool pumpUntil (const std::function<bool()>& done, int maxMs = 8000)
{
    for (int waited = 0; waited < maxMs; waited += 20)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return done();
}

inline void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Processes blocks of a test signal on a thread of its own, as a host's audio thread does, until destroyed.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& instanceToRun, int blockSize = 256)
        : instance (instanceToRun), thread ([this, blockSize] { run (blockSize); })
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    int blocksProcessed() const noexcept { return blocks.load(); }

private:
    void run (int blockSize)
    {
        const auto signal = OfflineHost::makeTestSignal (48000.0, 0.1, 2);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        while (!stop.load())
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, signal, c, 0, blockSize);
            instance.processBlock (block, midi);
            blocks.fetch_add (1);
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread thread;
};
} // namespace hostSupport

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keyboard shortcuts of the editor: turns a key into one of the editor's command ids and runs it.
class InfoKeyListener : public juce::KeyListener
{
public:
    explicit InfoKeyListener (juce::Component& editorComponent) : editor (&editorComponent) {}
    ~InfoKeyListener() override = default;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    // The command a key stands for, or 0 when it is no shortcut.
    static int commandForKey (const juce::KeyPress& key);

private:
    juce::WeakReference<juce::Component> editor;

    JUCE_DECLARE_NON_COPYABLE (InfoKeyListener)
};

// Hears presses anywhere in the editor and closes the info panel when one lands outside it.
class VykasaPanelOutsideClickListener : public juce::MouseListener
{
public:
    explicit VykasaPanelOutsideClickListener (juce::Component& editorComponent) : editor (&editorComponent) {}
    ~VykasaPanelOutsideClickListener() override = default;

    void mouseDown (const juce::MouseEvent& event) override;

private:
    juce::WeakReference<juce::Component> editor;

    JUCE_DECLARE_NON_COPYABLE (VykasaPanelOutsideClickListener)
};

// Keyboard shortcuts sent through the editor window's peer, as a host's key events arrive.

#include "EditorTestSupport.h"

using namespace editorTest;

namespace
{
// Captures each state a shortcut in these tests can change: the A/B slot, bypass, the voicing
// switch, advanced panel visibility and the active preset reference.
struct Snapshot
{
    bool isA;
    float bypass;
    float voicing;
    bool advancedVisible;
    juce::String reference;
};

// Reads the values straight from the processor and editor at the moment of the call, so a snapshot
// taken right after a key press shows that press's effect.
Snapshot take (Harness& h)
{
    return {h.processor->isStateA.load(), parameterValue (*h.processor, ParameterIds::bypassOn),
            parameterValue (*h.processor, ParameterIds::vantuSwitch), h.editor->advancedPanel.isVisible(),
            h.activeReference()};
}

// Compares floats exactly, which suits checks that expect no change at all.
bool sameAs (const Snapshot& a, const Snapshot& b)
{
    return a.isA == b.isA && a.bypass == b.bypass && a.voicing == b.voicing && a.advancedVisible == b.advancedVisible &&
           a.reference == b.reference;
}

// Builds the key press a host would send. The key code is always the lower-case letter, and shift
// adds the modifier and makes the typed character upper case: letter ('A', true) gives code 'a',
// shift, character 'A'.
juce::KeyPress letter (char c, bool shift = false)
{
    const auto ch = static_cast<juce::juce_wchar> (c);
    return juce::KeyPress (static_cast<int> (juce::CharacterFunctions::toLowerCase (ch)),
                           shift ? juce::ModifierKeys::shiftModifier : 0,
                           shift ? juce::CharacterFunctions::toUpperCase (ch) : ch);
}

// Arrow keys carry no text character, so the character argument is 0.
const juce::KeyPress shiftRight (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress shiftLeft (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0);
} // namespace

TEST (EditorShortcuts, EveryShortcutRunsItsCommand)
{
    Harness h;
    h.open();
    ASSERT_TRUE (h.showWithFocus());
    auto& editor = *h.editor;
    auto& p = *h.processor;

    struct Row
    {
        const char* name;
        juce::KeyPress key;
        std::function<bool (const Snapshot& before, const Snapshot& after)> happened;
    };

    const Row rows[] = {
        {"I", letter ('i'), [] (auto& b, auto& a) { return a.advancedVisible != b.advancedVisible; }},
        {"shift I", letter ('i', true), [] (auto& b, auto& a) { return a.advancedVisible != b.advancedVisible; }},
        {"A", letter ('a'), [] (auto& b, auto& a) { return a.isA != b.isA; }},
        {"A back", letter ('A', true), [] (auto& b, auto& a) { return a.isA != b.isA; }},
        {"B", letter ('b'), [] (auto& b, auto& a) { return (a.bypass > 0.5f) != (b.bypass > 0.5f); }},
        {"B again", letter ('b'), [] (auto& b, auto& a) { return (a.bypass > 0.5f) != (b.bypass > 0.5f); }},
        {"M", letter ('m'), [] (auto& b, auto& a) { return (a.voicing > 0.5f) != (b.voicing > 0.5f); }},
        {"shift right", shiftRight, [] (auto& b, auto& a) { return a.reference != b.reference; }},
        {"shift left", shiftLeft, [] (auto& b, auto& a) { return a.reference != b.reference; }},
    };

    // Each row checks both that the key was taken and that its own piece of state changed.
    for (const auto& row : rows)
    {
        const auto before = take (h);
        EXPECT_TRUE (h.key (row.key)) << row.name;
        EXPECT_TRUE (row.happened (before, take (h))) << row.name;
    }

    // Shift+Right then Shift+Left comes back to the same preset.
    EXPECT_EQ (h.activeReference(), "Factory/Default");

    // C copies the active slot into the other one and flashes its button.
    setPlain (p, ParameterIds::vantuDrive, 6.5f);
    EXPECT_TRUE (h.key (letter ('c')));
    juce::MemoryBlock other;
    ASSERT_TRUE (p.getSlotState (1, other));
    p.selectSlotB();
    EXPECT_NEAR (p.apvts.getParameter (ParameterIds::vantuDrive)
                     ->convertFrom0to1 (p.apvts.getParameter (ParameterIds::vantuDrive)->getValue()),
                 6.5f, 0.05f);
    // The flash overlay takes the slot B button's bounds, marking the slot that was copied into.
    EXPECT_EQ (editor.clickFlashOverlay.getBounds(), editor.slotBButton.getBounds());

    // P is taken (it toggles the preset browser); arrows without Shift and other letters are not.
    EXPECT_TRUE (h.key (letter ('p')));
    EXPECT_FALSE (h.key (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_FALSE (h.key (letter ('x')));
}

TEST (EditorShortcuts, KeysDoNothingWhenOffInATextFieldOrBehindADialog)
{
    Harness h;
    h.open();
    ASSERT_TRUE (h.showWithFocus());
    auto& editor = *h.editor;
    auto& p = *h.processor;

    const juce::KeyPress keys[] = {letter ('i'), letter ('a'), letter ('b'), letter ('c'),
                                   letter ('m'), letter ('p'), shiftRight,   shiftLeft};

    auto expectNothing = [&] (const char* situation)
    {
        const auto before = take (h);
        for (const auto& k : keys)
            h.key (k);
        EXPECT_TRUE (sameAs (before, take (h))) << situation;
    };

    // Shortcuts switched off.
    p.uiShortcutsState = 0;
    for (const auto& k : keys)
        EXPECT_FALSE (h.key (k));
    expectNothing ("shortcuts off");
    p.uiShortcutsState = 1;

    // The focus in a text field: the letters are typed.
    {
        // A temporary field inside the editor takes focus, and the editor must let the letters
        // through as typing.
        juce::TextEditor field;
        editor.addAndMakeVisible (field);
        field.setBounds (10, 480, 200, 24);
        field.grabKeyboardFocus();
        pumpUntil ([&field] { return field.hasKeyboardFocus (false); });
        ASSERT_TRUE (field.hasKeyboardFocus (false));

        expectNothing ("text field focused");
        // Only the six letters add text, in the order they were sent, so the field must contain
        // "iabcmp", ignoring case.
        EXPECT_TRUE (field.getText().containsIgnoreCase ("iabcmp")) << field.getText();
        // The field is a local, so it is removed from the editor before it goes out of scope.
        editor.removeChildComponent (&field);
    }

    // A dialog open above the editor: the keys belong to it.
    {
        // An empty component that wants focus is enough to act as a dialog. While openDialogCount
        // is 1, every key must be refused.
        auto dialog = std::make_unique<juce::Component>();
        dialog->setWantsKeyboardFocus (true);
        auto* shown = editor.pushEmbeddedDialog (std::move (dialog));
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (editor.openDialogCount.load(), 1);
        pumpUntil ([shown] { return shown->hasKeyboardFocus (false); });

        for (const auto& k : keys)
            EXPECT_FALSE (h.key (k));
        expectNothing ("dialog open");

        // Removing the dialog must bring the count back to 0.
        editor.removeEmbeddedDialog (shown);
        EXPECT_EQ (editor.openDialogCount.load(), 0);
    }

    // With focus back on the editor, A must work again: the refused presses left slot A active, so
    // one press switches it off.
    editor.grabKeyboardFocus();
    pumpUntil ([&editor] { return editor.hasKeyboardFocus (true); });
    EXPECT_TRUE (h.key (letter ('a')));
    EXPECT_FALSE (p.isStateA.load());
}

TEST (EditorShortcuts, TheShortcutsButtonTogglesTheSetting)
{
    Harness h;
    auto& editor = h.open();
    auto& p = *h.processor;

    // The button starts on with its on fill colour. Each direct buttonClicked call flips the low
    // bit of uiShortcutsState, and the toggle and colour follow it.
    EXPECT_TRUE (editor.shortcutsButton.getToggleState());
    EXPECT_EQ (editor.shortcutsButton.getFillColour().getARGB(), 0xffd368acu);

    editor.buttonClicked (&editor.shortcutsButton);
    EXPECT_EQ (p.uiShortcutsState.load() & 1, 0);
    EXPECT_FALSE (editor.shortcutsButton.getToggleState());
    EXPECT_EQ (editor.shortcutsButton.getFillColour().getARGB(), 0xff2d2d2du);

    editor.buttonClicked (&editor.shortcutsButton);
    EXPECT_EQ (p.uiShortcutsState.load() & 1, 1);
}

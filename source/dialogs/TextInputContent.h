#pragma once

#include "dialogs/ModalMessageLabel.h"
#include "dialogs/VykModalContent.h"
#include "editor/BarButton.h"

#include <functional>

namespace VykDialog
{
// The text field of the input dialogs: Return runs onReturn when it is set.
class VykDialogTextEditor : public juce::TextEditor
{
public:
    VykDialogTextEditor() = default;

    std::function<void()> onReturn;

protected:
    void returnPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykDialogTextEditor)
};

// A one-line text-input dialog: brand and title, a message, the text field, a confirm button (its word set
// by the subclass) and CANCEL. Return in the text field runs onSubmit.
class TextInputContent : public VykModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText,
                      bool singleLine);

    bool closesOnReturnKey() const override { return singleLine; }
    juce::Component* getKeyboardFocusTarget() override { return &textEditor; }
    void resized() override;

    std::function<void()> onSubmit;

    juce::Label brandLabel, titleLabel;
    Vykasa::ui::ModalMessageLabel messageLabel;
    VykDialogTextEditor textEditor;
    BarButton confirmButton, cancelButton;

protected:
    bool singleLine = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};

// The preset-name prompt: 480 x 192, the message and the text field centred between header and buttons,
// SAVE and CANCEL.
class PresetNameContent : public TextInputContent
{
public:
    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialName);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};
} // namespace VykDialog

#pragma once

#include "dialogs/ModalMessageLabel.h"
#include "dialogs/VykModalContent.h"
#include "editor/BarButton.h"

namespace VykDialog
{
// A message or confirmation: brand and title, a centred message that scrolls when it is long, and one or
// two buttons (an empty cancel text gives a one-button notice). Button words are shown upper-cased.
class ConfirmContent : public VykModalContent
{
public:
    ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& okText,
                    const juce::String& cancelText);

    void resized() override;

    juce::Label brandLabel, titleLabel;
    Vykasa::ui::ModalMessageLabel messageLabel;
    BarButton okButton, cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};
} // namespace VykDialog

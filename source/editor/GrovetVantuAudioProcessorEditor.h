#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/AaxAutomation.h"
#include "editor/BarButton.h"
#include "editor/EmbeddedFonts.h"
#include "editor/EphemeralOverlay.h"
#include "editor/IOVerticalSlider.h"
#include "editor/InfoPanel.h"
#include "editor/InteractiveSlider.h"
#include "editor/MsDelayForPhaseControl.h"
#include "editor/PhatLookAndFeel.h"
#include "editor/PresetListModel.h"
#include "editor/SimpleVUMeter.h"
#include "editor/ToggleImageButton.h"
#include "editor/TransparentCalloutLookAndFeel.h"
#include "editor/UiShortcuts.h"
#include "editor/VykasaPanelToggleHitboxButton.h"
#include "processor/ParameterIds.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class GrovetVantuAudioProcessor;
class PresetStore;

// Helpers of the editor that hold a weak reference to it (defined in EditorListeners.h).
class InfoKeyListener;
class VykasaPanelOutsideClickListener;

namespace VykDialog
{
class VykModalContent;
}

// Command ids of the editor's keyboard shortcuts and the buttons they stand for.
namespace EditorCommands
{
constexpr int cmdToggleAdvancedPanel = 0xCAD1;
constexpr int cmdSwitchSlot = 0xCAD2;
constexpr int cmdToggleBypass = 0xCAD3;
constexpr int cmdCopyToOtherSlot = 0xCAD4;
constexpr int cmdToggleVantuSwitch = 0xCAD5;
constexpr int cmdTogglePresetBrowser = 0xCADA;
constexpr int cmdNextPreset = 0xCADB;
constexpr int cmdPreviousPreset = 0xCADC;
} // namespace EditorCommands

// Choice parameters (the limiter mode) read and set by index 0..2 on the parameter tree.
int getChoiceIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
int cycleChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
void setChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int index);

// The plug-in's own editor: a fixed 512 x 528 pedal with a top bar (preset stepping and display, A/B
// slots, advanced-panel toggle), an info panel and an advanced panel. It follows the processor with a
// 16 ms timer and answers its buttons and keyboard shortcuts.
class GrovetVantuAudioProcessorEditor : public vykAaxAutomation::Editor,
                                        public juce::Button::Listener,
                                        public juce::ChangeListener,
                                        public juce::Timer,
                                        public juce::ComponentListener
{
public:
    explicit GrovetVantuAudioProcessorEditor (GrovetVantuAudioProcessor& processor);
    ~GrovetVantuAudioProcessorEditor() override;

    //==============================================================================
    // juce::Component
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void focusGained (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button*) override;

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // juce::Timer: the 16 ms refresh
    void timerCallback() override;

    // juce::ComponentListener: the open call-out boxes
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    //==============================================================================
    // Construction helpers
    void setupBarButton (BarButton& button, bool clickingToggles);
    void setupBigKnob (InteractiveSlider& knob);
    void setKnobDefaultFromParameter (InteractiveSlider& knob, const juce::String& parameterId);
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachSlider (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Slider& slider);
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    attachButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Button& button);
    static GrovetVantuAudioProcessorEditor* getEditorFromWeakReference (const juce::WeakReference<juce::Component>&);

    // Small knobs of the advanced panel
    void setupSmallKnob (InteractiveSlider& knob);
    void addSmallKnobLabel (juce::Label& label, const juce::String& text);
    // Range, skew, value and text of a small knob for when its parameter is missing (an attachment
    // replaces them all).
    void configureSmallKnobFallback (InteractiveSlider& knob, const juce::String& parameterId);
    // Makes the knob's text (the accessible value) carry its unit exactly once: " Hz" or "%".
    static void giveKnobUnitOnce (juce::Slider& knob, const juce::String& unit);

    //==============================================================================
    // Refresh and processor sync
    void cacheParameterPointers();
    void syncSlotsFromProcessor();
    void refreshParameterVisuals();
    void rebaselineSlot (int slot);
    void updatePresetDisplay();
    void updateChannelButton();
    void updateFilterAndPhaseButtons();
    void updateLimiterButton();
    void updateShortcutsButton();
    void resolveSlotPresetPath (int slot);
    void takeSlotPresetsFromProcessor();

    //==============================================================================
    // Commands
    void flashButton (juce::Component& target, float peak);
    void flashSlotButton (int slotIndex);
    void toggleInfoPanel();
    void setAdvancedPanelVisible (bool show);
    // Makes slot 0 (A) or 1 (B) active, as its button and the A key do.
    void switchToSlot (int slot);

    // The millisecond clock of the editor's own animations (label crossfades, meters); tests replace it.
    static std::function<juce::uint32()>& editorClock();

    // A level meter that reads the editor's clock.
    class EditorMeter : public SimpleVUMeter
    {
    protected:
        juce::uint32 getNowMs() const override { return editorClock()(); }
    };

    // The millisecond clock of the embedded dialogs' fades and animation ticks. Empty (the default), the
    // dialogs read JUCE's own clocks; tests set it so a fade moves only when they move the clock. Each
    // dialog takes the one set when it opens.
    static std::function<double()>& dialogClock();

    // Opens a web page of the maker (MANUAL, WEBSITE). Tests replace it so no browser is started.
    static std::function<void (const juce::URL&)>& urlOpener();
    static const char* const manualPageAddress;
    static const char* const websitePageAddress;

    //==============================================================================
    // A/B state menu and state clipboard
    void showStateMenu (int slot, BarButton& targetButton);
    void dismissStateMenu();
    bool copyStateToClipboard (int slot);
    bool pasteStateFromClipboard (int slot);
    void reloadSlotFromProcessor (int slot);

    //==============================================================================
    // Preset list
    void scanPresets();
    bool presetFileExists (const juce::String& reference) const;
    juce::String getFallbackPresetPath();
    juce::String defaultSlotPresetPath() const;
    void initialiseSlotPresetPath (int slot);

    //==============================================================================
    // Dialog stack, z-order, call-out clean-up
    juce::Component* pushEmbeddedDialog (std::unique_ptr<juce::Component> dialog);
    void closeEmbeddedDialog (juce::Component* dialog);
    void removeEmbeddedDialog (juce::Component* dialog);
    void removeAllEmbeddedDialogs();
    void showPresetNameDialog (const juce::String& title, const juce::String& message, const juce::String& initialText,
                               std::function<void (int, juce::String)> callback);
    void showConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& okText,
                            const juce::String& cancelText, std::function<void (int)> callback);
    void updateZOrder();
    // While a dialog is open, focus that lands elsewhere in the editor goes back into the current dialog.
    void keepFocusInCurrentDialog();
    void setMenuHoverLock (bool locked);
    void clearStaleHover();

    // Embedded dialog framework
    void showEmbeddedDialog (
        std::unique_ptr<VykDialog::VykModalContent> content,
        std::function<void (VykDialog::VykModalContent*, juce::Component*, std::function<void (int)>)> setup,
        std::function<void (VykDialog::VykModalContent*, int)> onResult);
    void presentConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& okText,
                               const juce::String& cancelText, std::function<void (int)> onResult);
    void presentPresetNameDialog (const juce::String& title, const juce::String& message,
                                  const juce::String& initialName, std::function<void (int, juce::String)> onResult);

    //==============================================================================
    // Preset browser and preset flows
    void togglePresetBrowser();
    void openPresetBrowser();
    void dismissPresetBrowser();
    bool isPresetBrowserReopenBlocked() const;
    void loadPreset (const juce::String& reference);
    void showSavePresetDialog();
    void savePreset (const juce::String& name);
    void confirmDeletePreset();

    //==============================================================================
    // Crossfades the name and value labels under one small knob while it is dragged.
    class SmallKnobLabelController : private juce::Timer
    {
    public:
        SmallKnobLabelController (InteractiveSlider* knob, juce::Label* nameLabelToUse, juce::Label* valueLabelToUse,
                                  const juce::String& nameTextToUse, int modeToUse);
        ~SmallKnobLabelController() override;

        void dragStarted();
        void knobValueChanged();
        void dragEnded();
        void startCrossfade (bool showValue);
        juce::String makeValueText() const;

        // One crossfade step; the running 16 ms timer calls it.
        void timerCallback() override;
        // The delayed return to the name after a drag, as the 650 ms callback runs it.
        void returnToName (int dragCountAtRelease);
        void cancel();

        bool isFading() const noexcept { return isTimerRunning(); }

        InteractiveSlider* slider = nullptr;
        juce::Label* nameLabel = nullptr;
        juce::Label* valueLabel = nullptr;
        juce::String nameText;
        int mode = 0;
        bool enabled = true;
        std::atomic<int> dragCounter{0};
        float nameAlphaFrom = 1.0f, valueAlphaFrom = 0.0f;
        float nameAlphaTo = 1.0f, valueAlphaTo = 0.0f;
        juce::uint32 fadeStartMs = 0;

        // Clock and delayed-call seams; tests replace them to step time without sleeping.
        static std::function<juce::uint32()>& clock();
        static std::function<void (int, std::function<void()>)>& delayedCall();

    private:
        JUCE_DECLARE_WEAK_REFERENCEABLE (SmallKnobLabelController)
        JUCE_DECLARE_NON_COPYABLE (SmallKnobLabelController)
    };

    //==============================================================================
    // Members, in the order their lifetimes need (destroyed in reverse).
    std::atomic<int> activeSlot{0};
    int seenStateCounter = 0;
    juce::String slotPresetPaths[2]{"Factory/Default", "Factory/Default"};
    bool cachedSlotDirty[2]{false, false};
    float cachedSlotBaselines[2][ParameterIds::numTracked]{};
    bool cachedSlotHasBaseline[2]{false, false};
    juce::RangedAudioParameter* bypassParameter = nullptr;
    juce::RangedAudioParameter* filterParameter = nullptr;
    juce::RangedAudioParameter* polarityParameter = nullptr;
    juce::RangedAudioParameter* channelModeParameter = nullptr;
    juce::RangedAudioParameter* limiterParameter = nullptr;
    juce::AudioParameterChoice* limiterChoiceParameter = nullptr;
    bool lastBypassed = false, lastFiltersPost = false, lastPolarityFlipped = false, lastDualMono = false;
    int lastLimiterIndex = -1;
    GrovetVantuAudioProcessor* audioProcessor = nullptr;
    PhatLookAndFeel phatLookAndFeel;
    juce::Image backgroundImage;
    PresetStore* presetStore = nullptr;
    std::vector<PresetListEntry> presetList;
    bool presetListScanned = false;
    std::map<juce::String, bool> expandedPresetFolders;
    std::atomic<bool> presetDisplayRefreshPending{false}, slotMetaRefreshPending{false};
    int lastInputChannels = -1, lastOutputChannels = -1;
    std::vector<std::unique_ptr<juce::Component>> embeddedDialogs;
    juce::WeakReference<juce::Component> currentDialog;
    bool redirectingFocus = false;
    std::atomic<int> openDialogCount{0};
    vykUiShortcuts::Subscription shortcutSubscription;
    juce::Image ledImage, footswitchImage, switchImage;
    juce::ImageComponent bypassLed;
    InteractiveSlider driveKnob, levelKnob;
    bool metersActive = true;
    IOVerticalSlider inputFader{"IN"}, outputFader{"OUT"};
    EditorMeter inputMeter, outputMeter;
    ToggleImageButton vantuSwitchButton{"vantuSwitch"}, bypassButton{"bypassOn"};
    BarButton presetDisplayButton{"Default", makeMontserratFont (17.0f)};
    BarButton previousPresetButton{"<", makeMontserratFont (18.0f)}, nextPresetButton{">", makeMontserratFont (18.0f)};
    BarButton slotAButton{"A", makeMontserratFont (18.0f)}, slotBButton{"B", makeMontserratFont (18.0f)};
    BarButton advancedToggleButton{"+", makeMontserratFont (23.0f)};
    BarButton channelModeButton{"STEREO", makeMontserratFont (15.0f)},
        limiterModeButton{"SAFE", makeMontserratFont (15.0f)}, phaseButton{"PH 0", makeMontserratFont (15.0f)};
    MsDelayForPhaseControl msDelayControl;
    BarButton filtersButton{"FILTERS: POST", makeMontserratFont (15.0f)};
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> driveAttachment, levelAttachment,
        inputGainAttachment, outputGainAttachment, hpfAttachment, lpfAttachment, mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> vantuSwitchAttachment, bypassAttachment,
        polarityAttachment, filterAttachment, channelModeAttachment;
    juce::WeakReference<juce::Component> presetBrowserCallOut, stateMenuCallOut;
    juce::uint32 presetBrowserReopenAtMs = 0;
    std::unique_ptr<InfoKeyListener> keyListener;
    std::shared_ptr<TransparentCalloutLookAndFeel> calloutLookAndFeel;
    std::unique_ptr<juce::LookAndFeel> hitboxLookAndFeel;
    std::unique_ptr<VykasaPanelOutsideClickListener> outsideClickListener;
    std::atomic<bool> isClosing{false};
    InfoPanel infoPanel;
    VykasaPanelToggleHitboxButton panelToggleHitbox{"VykasaPanelToggleHitbox"};
    InfoPanel advancedPanel;
    BarButton manualButton{"MANUAL", makeMontserratFont (15.0f)}, websiteButton{"WEBSITE", makeMontserratFont (15.0f)},
        shortcutsButton{"SHORTCUTS", makeMontserratFont (15.0f)};
    InteractiveSlider hpfKnob, mixKnob, lpfKnob;
    juce::Label hpfNameLabel, hpfValueLabel, mixNameLabel, mixValueLabel, lpfNameLabel, lpfValueLabel;
    std::unique_ptr<SmallKnobLabelController> hpfLabelController, mixLabelController, lpfLabelController;
    EphemeralOverlay bypassDimOverlay;
    EphemeralOverlay presetFlashOverlay;
    EphemeralOverlay clickFlashOverlay;
    juce::Label versionLabel;
    juce::ComponentAnimator componentAnimator;
    // The background at the size it was last painted at, in physical pixels.
    juce::Image scaledBackground;

    GrovetVantuAudioProcessor& getProcessor() const noexcept { return *audioProcessor; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrovetVantuAudioProcessorEditor)
};

#pragma once

#include "browser/PresetBrowserRows.h"
#include "dialogs/ModalMessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace VykDialog
{
// A list box that knows which row is under the mouse, also while the mouse is over a row component: it
// listens to the component that holds the rows.
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& componentName, juce::ListBoxModel* model);
    ~HoverListBox() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

    void updateHoveredRow (const juce::MouseEvent& e);
    void attachToRowContainer();

    int getHoveredRow() const noexcept { return hoveredRow; }

private:
    bool comesFromRowContainer (const juce::MouseEvent& e) const;

    juce::WeakReference<juce::Component> rowContainer;
    int hoveredRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};

// The preset browser's content: folders (collapsible), presets with the current one marked, and the
// save and delete rows, in a list that keeps the call-out's height in step with its visible rows. Shows
// a warning above the list when the factory presets could not be brought up to date. Owned by the
// call-out box that shows it.
class PresetCalloutContent : public juce::Component, public juce::ListBoxModel
{
public:
    using LoadCallback = std::function<void (const juce::String&)>;
    using ActionCallback = std::function<void()>;

    PresetCalloutContent (std::vector<PresetBrowserItem> rows, LoadCallback onLoadPreset, ActionCallback onSavePreset,
                          ActionCallback onDeletePreset, bool deleteEnabled,
                          std::map<juce::String, bool>* expandedFolders, ActionCallback onDismiss);
    ~PresetCalloutContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

    // Calls a copy of the content's dismiss callback when the content still exists.
    static void requestDismiss (juce::Component::SafePointer<PresetCalloutContent> content);

    bool isFolderExpanded (const PresetBrowserItem& header) const;
    void toggleFolder (const PresetBrowserItem& header);
    void rebuildRows();
    void updateHeight();
    void scrollToRow (int visibleRow);

    // Stops using the editor's folder states (the editor is going): the content keeps a copy of them.
    void detachFolderStates();

    // Keeps the call-out's top-left at this point (in the call-out's parent) when the height changes.
    void setPinPosition (juce::Point<int> position);

    static void drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> box, float alpha);
    static void drawCheckMark (juce::Graphics& g, juce::Rectangle<float> box);

    static constexpr int rowHeight = presetBrowser::rowHeight;
    static constexpr int innerMargin = presetBrowser::innerMargin;
    static constexpr int maxVisibleRows = presetBrowser::maxRowsBeforeScrolling;
    static constexpr float highlightCornerRadius = 12.0f;

    static const juce::String& factoryWarningText();

    const std::vector<PresetBrowserItem>& getVisibleRows() const noexcept { return visibleRows; }
    HoverListBox& getList() noexcept { return list; }
    const Vykasa::ui::ModalMessageLabel& getWarningLabel() const noexcept { return warningLabel; }
    bool isDeleteEnabled() const noexcept { return deleteEnabled; }

private:
    std::map<juce::String, bool>& folderStates();
    const std::map<juce::String, bool>& folderStates() const;
    int firstCurrentVisibleRow() const;

    Vykasa::ui::ModalMessageLabel warningLabel;
    std::vector<PresetBrowserItem> visibleRows;
    std::vector<PresetBrowserItem> allRows;
    std::map<juce::String, bool>* expandedFolders = nullptr;
    std::map<juce::String, bool> ownExpandedFolders;
    LoadCallback onLoadPreset;
    ActionCallback onSavePreset, onDeletePreset, onDismiss;
    bool deleteEnabled = false;
    juce::Point<int> pinPosition;
    bool hasPinPosition = false;
    bool scrollToCurrentPending = false;
    juce::String keepInViewFolder;
    bool keepFolderInView = false;
    HoverListBox list{"PresetList", this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
} // namespace VykDialog

/*
 * Implements the preset browser's call-out content and the list box that draws it with a hover
 * highlight. The constructor seeds the folders' expanded states (in the editor's map, or in the
 * content's own copy when none is given or after detachFolderStates) and derives the visible rows.
 * Each fold toggle goes through rebuildRows, which recomputes the visible rows, resizes the
 * content and its call-out box, restores or moves the scroll position and reselects the current
 * preset. HoverListBox finds the hovered row by listening to its viewport's row container, and
 * paintListBoxItem reads that row to draw a grey pill. Clicks on preset, save and delete rows call
 * their callbacks, then request dismissal through a SafePointer, so dismissal is skipped if a
 * callback has already deleted the content.
 */
#include "browser/PresetCalloutContent.h"

#include "dialogs/PanelStyleForAccent.h"
#include "editor/EmbeddedFonts.h"
#include "editor/PanelPainter.h"
#include "processor/FactoryPresetInstaller.h"

namespace VykDialog
{
//==============================================================================
HoverListBox::HoverListBox (const juce::String& listName, juce::ListBoxModel* listModel)
    : juce::ListBox (listName, listModel)
{
    // Registers on the row container at once if the viewport already holds one; resized()
    // registers again whenever the viewed component changes.
    attachToRowContainer();
}

HoverListBox::~HoverListBox()
{
    // Unregisters while the row container still exists, so it stops calling back into this list
    // box once destruction has begun.
    if (auto* container = rowContainer.get())
        container->removeMouseListener (this);
}

void HoverListBox::attachToRowContainer()
{
    auto* rowViewport = getViewport();
    auto* container = rowViewport != nullptr ? rowViewport->getViewedComponent() : nullptr;
    // Same container as before: returns early, so a resize leaves the existing registration as it
    // is.
    if (container == rowContainer.get())
        return;

    if (auto* old = rowContainer.get())
        old->removeMouseListener (this);

    // The true flag asks for events from all nested children too, so moves over row components
    // reach mouseMove here.
    if (container != nullptr)
        container->addMouseListener (this, true);

    // Held as a WeakReference, so a container the list deletes reads back as null rather than
    // dangling.
    rowContainer = container;
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    attachToRowContainer();
}

void HoverListBox::updateHoveredRow (const juce::MouseEvent& e)
{
    // Converted to list box coordinates, whether the event came from the list itself, the row
    // container or a row component.
    const auto position = e.getEventRelativeTo (this).getPosition();
    int row = -1;

    if (position.x >= 0 && position.x < getWidth())
    {
        const auto* rowViewport = getViewport();
        const int viewY = rowViewport != nullptr ? rowViewport->getViewPositionY() : 0;
        const int top = rowViewport != nullptr ? rowViewport->getY() : 0;
        // At least 1, so the division below cannot be by zero.
        const int height = juce::jmax (1, getRowHeight());
        // Content y of the mouse: list y plus the scroll offset minus the viewport's top. Example:
        // viewport at y 0, scrolled by 56, mouse at y 10 gives 66, and 66 / 28 is row 2.
        const int offset = position.y + viewY - top;
        row = offset >= 0 ? offset / height : -1;

        auto* rowModel = getModel();
        // Below the last row, or with no model, no row is hovered.
        if (row < 0 || rowModel == nullptr || row >= rowModel->getNumRows())
            row = -1;
    }

    // Only a change of hovered row repaints, and then just the old and the new row.
    if (row == hoveredRow)
        return;

    const int old = hoveredRow;
    hoveredRow = row;
    if (old >= 0)
        repaintRow (old);
    if (row >= 0)
        repaintRow (row);
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)
{
    updateHoveredRow (e);
}

void HoverListBox::mouseDrag (const juce::MouseEvent& e)
{
    updateHoveredRow (e);
}

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    // Clears the hover and repaints the row it was on, so no grey pill stays after the mouse
    // leaves.
    const int old = hoveredRow;
    hoveredRow = -1;
    if (old >= 0)
        repaintRow (old);
}

bool HoverListBox::comesFromRowContainer (const juce::MouseEvent& e) const
{
    auto* container = rowContainer.get();
    return container != nullptr && e.eventComponent != nullptr &&
           (e.eventComponent == container || container->isParentOf (e.eventComponent));
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel over the rows reaches this list box twice: as the row container's listener and through
    // the viewport, which scrolls already. Taking it here as well would scroll two steps per notch.
    if (comesFromRowContainer (e))
        return;

    // A horizontal delta goes to a visible horizontal bar; a vertical delta to a visible vertical
    // bar ends handling. Only when neither bar took the wheel is it passed on through
    // juce::Component, which hands it to the parent.
    bool used = false;
    if (!juce::approximatelyEqual (wheel.deltaX, 0.0f) && getHorizontalScrollBar().isVisible())
    {
        getHorizontalScrollBar().mouseWheelMove (e, wheel);
        used = true;
    }
    if (!juce::approximatelyEqual (wheel.deltaY, 0.0f) && getVerticalScrollBar().isVisible())
    {
        getVerticalScrollBar().mouseWheelMove (e, wheel);
        return;
    }
    if (!used)
        juce::Component::mouseWheelMove (e, wheel);
}

//==============================================================================
namespace
{
// darkPill marks the current preset and a selected action row, hoverPill a row under the mouse;
// disabledText has the same value as darkPill.
const juce::Colour darkPill (0xFF1C1C1C);
const juce::Colour hoverPill (0xD98E8E8E);
const juce::Colour disabledText (0xFF1C1C1C);

// Selects the row without scrolling the list and deselects any other row; scrolling is done
// separately by scrollToRow.
void selectOnly (juce::ListBox& list, int row)
{
    list.selectRow (row, true, true);
}
} // namespace

const juce::String& PresetCalloutContent::factoryWarningText()
{
    // Built once, on the first call.
    static const juce::String text ("Some factory presets couldn't be updated. If this continues, contact support.");
    return text;
}

PresetCalloutContent::PresetCalloutContent (std::vector<PresetBrowserItem> rows, LoadCallback onLoad,
                                            ActionCallback onSave, ActionCallback onDelete, bool canDelete,
                                            std::map<juce::String, bool>* expanded, ActionCallback dismiss)
    : expandedFolders (expanded), onLoadPreset (std::move (onLoad)), onSavePreset (std::move (onSave)),
      onDeletePreset (std::move (onDelete)), onDismiss (std::move (dismiss)), deleteEnabled (canDelete)
{
    setOpaque (false);
    addAndMakeVisible (list);
    list.setMultipleSelectionEnabled (false);

    list.setRowHeight (rowHeight);
    // Wheel and arrow steps move one row vertically and 20 px horizontally.
    if (auto* viewport = list.getViewport())
        viewport->setSingleStepSizes (20, rowHeight);
    list.updateContent();

    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                           juce::Colours::white.withAlpha ((juce::uint8)0x80));
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF383838));

    // allRows keeps every row for later rebuilds; visibleRows starts as the full list until
    // rebuildRows filters it.
    allRows = rows;
    visibleRows = std::move (rows);

    // emplace leaves existing keys alone, so states kept from an earlier opening survive and only
    // new folders start expanded.
    auto& states = folderStates();
    for (const auto& row : allRows)
        if (row.kind == PresetBrowserItemKind::folderHeader)
            states.emplace (presetBrowser::folderKey (row), true);

    rebuildRows();

    // The list has no bounds yet, so the selection and scroll are repeated once in the first
    // resized().
    if (const int current = firstCurrentVisibleRow(); current >= 0)
    {
        selectOnly (list, current);
        scrollToCurrentPending = true;
    }

    setWantsKeyboardFocus (true);
}

PresetCalloutContent::~PresetCalloutContent()
{
    // Detaches the model so the list, destroyed after this body, no longer calls back into this
    // object.
    list.setModel (nullptr);
}

std::map<juce::String, bool>& PresetCalloutContent::folderStates()
{
    // The editor's map while one is attached, otherwise the content's own copy.
    return expandedFolders != nullptr ? *expandedFolders : ownExpandedFolders;
}

const std::map<juce::String, bool>& PresetCalloutContent::folderStates() const
{
    return expandedFolders != nullptr ? *expandedFolders : ownExpandedFolders;
}

int PresetCalloutContent::firstCurrentVisibleRow() const
{
    // Only preset rows count; returns -1 when the current preset sits in a collapsed folder or no
    // row is marked.
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == PresetBrowserItemKind::preset && visibleRows[i].isCurrent)
            return (int)i;
    return -1;
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = makePanelStyleForAccent (juce::Colour (0xFF4C4C4C));
    style.cornerRadius = 12.0f;
    drawPanel (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::resized()
{
    // Inner width and height inside the margins, clamped at 0 for a content smaller than two
    // margins.
    const int w = juce::jmax (0, getWidth() - 2 * innerMargin);
    const int h = juce::jmax (0, getHeight() - 2 * innerMargin);

    // With the failure flag set, the warning takes the top of the content, at most half the inner
    // height, and the list gets the rest. Example: a 400 px tall content has h 392, so the label
    // gets at most 196 px.
    if (factoryPresetUpdateFailed.load())
    {
        // Adds the label only the first time it is needed.
        if (warningLabel.getParentComponent() != this)
            addAndMakeVisible (warningLabel);
        warningLabel.setVisible (true);
        warningLabel.setFont (makeMontserratFont (14.0f));
        warningLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        warningLabel.setText (factoryWarningText(), juce::dontSendNotification);

        const int lh = juce::jmin (warningLabel.getTextHeight (w), h / 2);
        warningLabel.setBounds (innerMargin, innerMargin, w, lh);
        list.setBounds (innerMargin, innerMargin + lh, w, h - lh);
    }
    else
    {
        warningLabel.setVisible (false);
        list.setBounds (innerMargin, innerMargin, w, h);
    }

    // One-shot: clears the flag before scrolling, so later resizes keep the user's scroll
    // position.
    if (scrollToCurrentPending)
    {
        scrollToCurrentPending = false;
        if (const int current = firstCurrentVisibleRow(); current >= 0)
        {
            selectOnly (list, current);
            scrollToRow (current);
        }
    }
}

int PresetCalloutContent::getNumRows()
{
    return (int)visibleRows.size();
}

bool PresetCalloutContent::isFolderExpanded (const PresetBrowserItem& header) const
{
    const auto& states = folderStates();
    const auto entry = states.find (presetBrowser::folderKey (header));
    // A folder missing from the map counts as expanded, the same rule visiblePresetBrowserRows
    // uses.
    return entry == states.end() || entry->second;
}

void PresetCalloutContent::toggleFolder (const PresetBrowserItem& header)
{
    const auto key = presetBrowser::folderKey (header);
    // Stores the negation, so a folder not yet in the map gets false on its first toggle.
    folderStates()[key] = !isFolderExpanded (header);
    // Makes the next rebuild bring this folder's header to the top instead of scrolling to the
    // current preset.
    keepInViewFolder = key;
    keepFolderInView = true;
    rebuildRows();
}

void PresetCalloutContent::rebuildRows()
{
    auto* viewport = list.getViewport();
    // Read before updateContent and updateHeight, which can move the view.
    const auto viewPosition = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    // Reads and clears the flag, so only the rebuild right after a toggle keeps the folder in
    // view.
    const bool keepFolder = std::exchange (keepFolderInView, false);

    visibleRows = presetBrowser::visiblePresetBrowserRows (allRows, folderStates());

    list.updateContent();
    updateHeight();

    if (viewport != nullptr)
    {
        int headerIndex = -1;
        if (keepFolder)
            for (size_t i = 0; i < visibleRows.size(); ++i)
                if (visibleRows[i].kind == PresetBrowserItemKind::folderHeader &&
                    presetBrowser::folderKey (visibleRows[i]) == keepInViewFolder)
                {
                    headerIndex = (int)i;
                    break;
                }

        // Puts the toggled header at the top: header index 5 gives a view y of 5 * 28 = 140.
        if (headerIndex >= 0)
            viewport->setViewPosition (viewPosition.x, headerIndex * rowHeight);
        else
            viewport->setViewPosition (viewPosition);
    }

    // Row indices shift when folders fold, so the current preset is selected again at its new
    // index, or the selection is cleared when it is hidden.
    if (const int current = firstCurrentVisibleRow(); current >= 0)
    {
        selectOnly (list, current);
        if (!keepFolder)
            scrollToRow (current);
    }
    else
    {
        list.deselectAllRows();
    }

    repaint();
}

void PresetCalloutContent::scrollToRow (int visibleRow)
{
    if (auto* viewport = list.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (0, visibleRow - 1) * rowHeight);
}

void PresetCalloutContent::detachFolderStates()
{
    // Does nothing if already detached; otherwise copies the map, so later toggles no longer touch
    // the editor's map.
    if (expandedFolders == nullptr)
        return;
    ownExpandedFolders = *expandedFolders;
    expandedFolders = nullptr;
}

void PresetCalloutContent::setPinPosition (juce::Point<int> position)
{
    pinPosition = position;
    hasPinPosition = true;
}

void PresetCalloutContent::updateHeight()
{
    // Visible rows capped at maxVisibleRows, plus both margins: 20 rows give 14 * 28 + 8 = 400, 3
    // rows give 92.
    const int newHeight = rowHeight * juce::jmin ((int)visibleRows.size(), maxVisibleRows) + 2 * innerMargin;

    if (auto* callOut = findParentComponentOfClass<juce::CallOutBox>())
    {
        // Chosen before any resize: the pinned point when one was set, else the call-out's current
        // top-left.
        const auto target = hasPinPosition ? pinPosition : callOut->getPosition();

        if (newHeight != getHeight())
        {
            setSize (getWidth(), newHeight);
            // The call-out box is given the content's width and the new height.
            callOut->setSize (getWidth(), newHeight);
        }

        callOut->setTopLeftPosition (target);

        // Sets the same position again after a 1 ms timer, overriding any move made in between;
        // the SafePointer turns the lambda into a no-op if the box has been deleted.
        juce::Component::SafePointer<juce::CallOutBox> safeCallOut (callOut);
        juce::Timer::callAfterDelay (1,
                                     [safeCallOut, target]
                                     {
                                         if (auto* box = safeCallOut.getComponent())
                                             box->setTopLeftPosition (target);
                                     });
        return;
    }

    // Without a call-out box only the content is resized.
    if (newHeight != getHeight())
        setSize (getWidth(), newHeight);
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool selected)
{
    if (rowNumber < 0 || rowNumber >= (int)visibleRows.size())
        return;

    const auto& row = visibleRows[(size_t)rowNumber];
    // W keeps 20 px free at the right edge for text and icon layout.
    const int W = juce::jmax (0, width - 20);
    const int H = juce::jmax (0, height);

    const bool isAction =
        row.kind == PresetBrowserItemKind::saveAction || row.kind == PresetBrowserItemKind::deleteAction;
    const bool pillable = row.kind == PresetBrowserItemKind::preset || isAction;

    juce::Colour pill = juce::Colours::transparentBlack;
    // Order matters: the current preset always gets the dark pill; a selected save row, or a
    // selected delete row while enabled, gets it too; otherwise preset and action rows get the
    // grey pill under the mouse. Headers and separators never get a pill.
    if (row.kind == PresetBrowserItemKind::preset && row.isCurrent)
        pill = darkPill;
    else if (selected && (row.kind == PresetBrowserItemKind::saveAction ||
                          (row.kind == PresetBrowserItemKind::deleteAction && deleteEnabled)))
        pill = darkPill;
    else if (pillable && list.getHoveredRow() == rowNumber)
        pill = hoverPill;

    if (!pill.isTransparent())
    {
        g.setColour (pill);
        // Inset 4 px at the sides and 2 px at top and bottom.
        g.fillRoundedRectangle (4.0f, 2.0f, (float)juce::jmax (0, width - 8), (float)juce::jmax (0, height - 4),
                                highlightCornerRadius);
    }

    const auto justification = juce::Justification::centredLeft;

    switch (row.kind)
    {
        case PresetBrowserItemKind::folderHeader:
        {
            g.setFont (makeMontserratBoldFont (18.0f));
            g.setColour (juce::Colours::white);
            // The label's width leaves up to 26 px for the folder icon drawn from W - 10.
            g.drawText (row.label, 10, 0, W - juce::jmin (26, W), H, justification, true);
            // Dimmer icon, alpha 0.45 instead of 0.9, when the folder is collapsed.
            drawFolderIcon (g,
                            juce::Rectangle<float> ((float)(W - 10), 6.0f, 20.0f, (float)juce::jmax (0, height - 12)),
                            isFolderExpanded (row) ? 0.9f : 0.45f);
            break;
        }
        case PresetBrowserItemKind::preset:
        {
            g.setFont (makeMontserratFallbackFont (17.0f));
            g.setColour (juce::Colours::white);
            if (row.isCurrent)
            {
                // The current preset's check mark takes up to 16 px and its label starts after it;
                // other presets indent their label with spaces instead.
                const int markWidth = juce::jmin (16, W);
                drawCheckMark (g, juce::Rectangle<float> (12.0f, 6.0f, (float)juce::jmax (0, markWidth - 4),
                                                          (float)juce::jmax (0, height - 12)));
                g.drawText ("  " + row.label, markWidth + 10, 0, W - markWidth, H, justification, true);
            }
            else
            {
                g.drawText ("       " + row.label, 10, 0, W, H, justification, true);
            }
            break;
        }
        case PresetBrowserItemKind::separator:
        {
            g.setColour (juce::Colours::black);
            const float y = (float)(height / 2);
            g.drawLine (8.0f, y, (float)(width - 8), y, 1.0f);
            break;
        }
        case PresetBrowserItemKind::saveAction:
        {
            g.setFont (makeMontserratFallbackFont (17.0f));
            g.setColour (juce::Colours::white);
            g.drawText ("Save Preset", 10, 0, W, H, justification, true);
            break;
        }
        case PresetBrowserItemKind::deleteAction:
        {
            g.setFont (makeMontserratFallbackFont (17.0f));
            // A disabled delete row keeps its text but draws it in the dark colour.
            g.setColour (deleteEnabled ? juce::Colours::white : disabledText);
            g.drawText ("Delete Current Preset", 10, 0, W, H, justification, true);
            break;
        }
        default:
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int rowNumber, const juce::MouseEvent&)
{
    if (rowNumber < 0 || rowNumber >= (int)visibleRows.size())
        return;

    // Copied, because toggleFolder rebuilds visibleRows and would invalidate a reference.
    const auto row = visibleRows[(size_t)rowNumber];
    // Taken before any callback runs, so requestDismiss can tell if a callback deleted this
    // content.
    juce::Component::SafePointer<PresetCalloutContent> self (this);

    switch (row.kind)
    {
        case PresetBrowserItemKind::folderHeader:
            toggleFolder (row);
            // A header click leaves no row selected.
            list.deselectAllRows();
            break;

        case PresetBrowserItemKind::separator:
            list.deselectAllRows();
            break;

        case PresetBrowserItemKind::preset:
        {
            selectOnly (list, rowNumber);
            // The reference is copied out before the load callback runs.
            const auto reference = row.key;
            if (auto load = onLoadPreset)
                load (reference);
            requestDismiss (self);
            break;
        }

        case PresetBrowserItemKind::saveAction:
        {
            if (auto save = onSavePreset)
                save();
            requestDismiss (self);
            break;
        }

        case PresetBrowserItemKind::deleteAction:
        {
            // A disabled delete row calls nothing but still dismisses the call-out.
            if (deleteEnabled)
                if (auto remove = onDeletePreset)
                    remove();
            requestDismiss (self);
            break;
        }

        default:
            break;
    }
}

void PresetCalloutContent::requestDismiss (juce::Component::SafePointer<PresetCalloutContent> content)
{
    // Nothing happens when the content has already been deleted or has no dismiss callback.
    if (auto* c = content.getComponent())
        if (auto dismiss = c->onDismiss)
            dismiss();
}

//==============================================================================
void PresetCalloutContent::drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> box, float alpha)
{
    // The icon fills a square of side s centred in the box, with corners of 18% of s, capped at 3.
    // Example: a 20 x 16 box gives s 16, r 2.88 and L 2 px in from the box's left.
    const float s = juce::jmin (box.getWidth(), box.getHeight());
    const float r = juce::jmin (0.18f * s, 3.0f);
    const float L = box.getX() + (box.getWidth() - s) / 2.0f;
    const float T = box.getY() + (box.getHeight() - s) / 2.0f;
    // The tab spans 10% to 75% of the width and rises to 18% of the height; the body runs from 33%
    // down to the bottom.
    const float top = T + 0.33f * s;

    juce::Path p;
    p.startNewSubPath (L + r, top);
    p.lineTo (L + 0.1f * s, top);
    p.lineTo (L + 0.2f * s, T + 0.18f * s);
    p.lineTo (L + 0.65f * s, T + 0.18f * s);
    p.lineTo (L + 0.75f * s, top);
    p.lineTo (L + s - r, top);
    p.quadraticTo (L + s, top, L + s, top + r);
    p.lineTo (L + s, T + s - r);
    p.quadraticTo (L + s, T + s, L + s - r, T + s);
    p.lineTo (L + r, T + s);
    p.quadraticTo (L, T + s, L, T + s - r);
    p.lineTo (L, top + r);
    p.quadraticTo (L, top, L + r, top);

    // Alpha 0..1 mapped to a byte and clamped, so values outside that range still give a valid
    // colour.
    const auto alphaByte = (juce::uint8)juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f));
    g.setColour (juce::Colours::white.withAlpha (alphaByte));
    g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetCalloutContent::drawCheckMark (juce::Graphics& g, juce::Rectangle<float> box)
{
    const float x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();

    juce::Path p;
    // Three points, short stroke down then long stroke up, placed as fractions of the box.
    p.startNewSubPath (x + 0.15f * w, y + 0.55f * h);
    p.lineTo (x + 0.4f * w, y + 0.8f * h);
    p.lineTo (x + 0.85f * w, y + 0.2f * h);

    g.setColour (juce::Colours::white);
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace VykDialog

#pragma once

#include "rescale/RescaleEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace vykRescale
{
// The interface sizes in percent, in the order they are always searched.
inline constexpr int sizeTable[] = {75, 100, 150, 200};

bool isTableSize (int percent) noexcept;

// State of the interface-size menu.
enum class SizeMenuState
{
    closed = 0,
    opening = 1,
    open = 2,
    closing = 3
};

// Holds the product editor and scales it to the wrapper's size; turns interface sizes into window sizes,
// asks the host for them and confirms them; remembers the user's size in a small settings file; shrinks
// the interface when it does not fit the display; and carries the resize button with its size menu.
// Message thread only.
class Surface : public juce::Component, public EnvironmentTimer, public juce::ComponentListener
{
public:
    //==================================================================================================
    // Look-and-feel of the size menu's box: no background and no border, everything else JUCE's V4.
    class MenuLook : public juce::LookAndFeel_V4
    {
    public:
        void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
        int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
    };

    // The small expand button in the lower right corner; glows while the menu is open or the pointer is
    // on it.
    class ResizeButton : public juce::Button, public EnvironmentTimer
    {
    public:
        explicit ResizeButton (const Environment&);

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void timerCallback() override;

        void updateGlow();
        void updateGlowTarget();

        float getGlow() const noexcept { return glow; }
        bool isMenuOpen() const noexcept { return menuOpen; }
        const juce::Path& getIcon() const noexcept { return icon; }

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        friend class Surface;

        juce::Path icon;
        bool pressedHere = false;
        bool menuOpen = false;
        float glow = 0.0f, glowFrom = 0.0f, glowTo = 0.0f;
        double glowStartMs = 0.0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeButton)
    };

    // One entry of the size menu.
    class Row : public juce::Button, public EnvironmentTimer
    {
    public:
        Row (int percent, bool isCurrent, bool isFirst, bool isLast, const juce::Font&, const Environment&);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void timerCallback() override;

        int getPercent() const noexcept { return percent; }
        float getHover() const noexcept { return hover; }
        bool isCurrentSize() const noexcept { return isCurrent; }

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        friend class Surface;

        void startHoverFade (float target);

        int percent;
        bool isCurrent, isFirst, isLast;
        juce::Font font;
        float hover = 0.0f, hoverFrom = 0.0f, hoverTo = 0.0f;
        juce::uint32 hoverStartMs = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    // The menu's content: one row per size on a rounded dark card.
    class Menu : public juce::Component
    {
    public:
        Menu() = default;
        void paint (juce::Graphics&) override;

        std::vector<std::unique_ptr<Row>> rows;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Menu)
    };

    // The call-out box that shows the menu inside the product editor. Its own dismissal is not used: the
    // Surface closes it.
    class MenuBox : public juce::CallOutBox
    {
    public:
        MenuBox (Menu& menuContent, juce::Rectangle<int> areaToPointTo, juce::Component* parent);

        bool keyPressed (const juce::KeyPress&) override;
        void inputAttemptWhenModal() override;

        Surface* owner = nullptr;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBox)
    };

    //==================================================================================================
    Surface (std::unique_ptr<juce::AudioProcessorEditor> productEditor, const juce::String& productName,
             const juce::Font& menuFont, std::function<void (int, int)> requestSize, Environment = {});
    ~Surface() override;

    void resized() override;
    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    // Sizes.
    bool sizeFitsDisplay (int percent) const;
    int findMatchingSize() const;
    void applySize (int requestedPercent, bool save);
    juce::PropertiesFile::Options makeSettingsOptions() const;
    // The settings file: "Rescale-<product>.settings" in the maker's application-data folder; an empty
    // File when there is no such folder.
    juce::File getSettingsFile() const;

    // The size menu.
    void toggleSizeMenu();
    void openSizeMenu();
    void closeSizeMenu();
    void destroySizeMenu();
    void positionSizeMenu();
    void startMenuFade (float targetAlpha);
    void chooseSize (int percent);
    void finishMenuClose();

    // Read-only views for the wrapper, tests and pictures.
    juce::AudioProcessorEditor* getProductEditor() const noexcept { return productEditor.get(); }
    ResizeButton& getResizeButton() noexcept { return resizeButton; }
    MenuBox* getMenuBox() const noexcept { return menuBox.get(); }
    Menu* getMenu() const noexcept { return menu.get(); }
    SizeMenuState getMenuState() const noexcept { return menuState; }
    int getSavedPercent() const noexcept { return savedPercent; }
    int getCurrentPercent() const noexcept { return currentPercent; }
    int getPendingPercent() const noexcept { return pendingPercent; }
    bool isPendingSave() const noexcept { return pendingSave; }
    int getBaseWidth() const noexcept { return baseWidth; }
    int getBaseHeight() const noexcept { return baseHeight; }
    const Environment& getEnvironment() const noexcept { return env; }
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

private:
    // Shows the tooltip of the resize button only, so it never doubles a tooltip window of the product
    // editor.
    class ButtonTooltipWindow : public juce::TooltipWindow
    {
    public:
        ButtonTooltipWindow (juce::Component* parent, juce::Component& buttonToShow)
            : juce::TooltipWindow (parent), button (buttonToShow)
        {
        }
        juce::String getTipFor (juce::Component& c) override
        {
            return &c == &button ? juce::TooltipWindow::getTipFor (c) : juce::String();
        }

    private:
        juce::Component& button;
    };

    void rescale();
    void rebase();
    void runMenuSteps();
    void runConfirmationSteps();
    bool hasPeerAndShows() const;
    int readSettingsPercent() const;
    void writeSettingsPercent (int percent) const;
    void returnFocusFromMenu();

    Environment env;

    MenuLook menuLook;
    std::unique_ptr<juce::AudioProcessorEditor> productEditor;
    juce::String settingsName;
    juce::Font font;
    std::function<void (int, int)> requestSize;
    ResizeButton resizeButton;
    ButtonTooltipWindow tooltipWindow{this, resizeButton};
    SizeMenuState menuState = SizeMenuState::closed;
    float fadeFrom = 0.0f, fadeTo = 0.0f;
    double fadeStartMs = 0.0;
    std::unique_ptr<Menu> menu;
    std::unique_ptr<MenuBox> menuBox;
    juce::Component::SafePointer<MenuBox> menuBoxRef;
    // What had the keyboard focus before the open menu took it (such as a dialog of the product editor).
    juce::Component::SafePointer<juce::Component> focusBeforeMenu;
    int savedPercent = 100;
    int currentPercent = 0;
    int pendingPercent = 0;
    int baseWidth = 0, baseHeight = 0;
    bool pendingSave = false;
    bool pendingSeen = false;
    bool autoShrunk = false;
    juce::uint32 requestTimeMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
};
} // namespace vykRescale

// The resize button and the interface-size menu of the Surface.

#include "rescale/RescaleSurface.h"

namespace vykRescale
{
namespace
{
// All three fades (button glow, row hover, menu alpha) run over this span: progress is elapsed
// time divided by it, clamped to 1, so 125 ms after a start gives 0.5.
constexpr double fadeMs = 250.0;
// Roughly sixty ticks a second while a fade runs.
constexpr int fadeTickMs = 16;
// The Surface's timer drops back to this slower rate once a menu fade has ended.
constexpr int idleTickMs = 200;
// The menu is one row wide; with four rows it is 80 wide and 32 * 4 + 2 * 4 = 136 high.
constexpr int rowWidth = 80;
constexpr int rowHeight = 32;
constexpr int menuPadding = 4;

// The row text also identifies the row when openSizeMenu decides whether the built menu can be
// reused.
juce::String labelFor (int percent)
{
    return juce::String (percent) + "%";
}

bool isOpeningOrOpen (SizeMenuState state)
{
    return state == SizeMenuState::opening || state == SizeMenuState::open;
}
} // namespace

//======================================================================================================
Surface::ResizeButton::ResizeButton (const Environment& environmentToUse)
    : juce::Button ("Interface size"), EnvironmentTimer (environmentToUse)
{
    // Two corner arrows on a 24-unit grid, top left and bottom right; paintButton scales the path
    // to the button, so only the proportions matter here.
    icon.startNewSubPath (4.0f, 10.0f);
    icon.lineTo (4.0f, 4.0f);
    icon.lineTo (10.0f, 4.0f);
    icon.startNewSubPath (4.0f, 4.0f);
    icon.lineTo (10.0f, 10.0f);
    icon.startNewSubPath (20.0f, 14.0f);
    icon.lineTo (20.0f, 20.0f);
    icon.lineTo (14.0f, 20.0f);
    icon.startNewSubPath (20.0f, 20.0f);
    icon.lineTo (14.0f, 14.0f);
}

// Marks that the press began on this button; only then do drags and the release reach
// juce::Button.
void Surface::ResizeButton::mouseDown (const juce::MouseEvent& e)
{
    pressedHere = true;
    juce::Button::mouseDown (e);
}

void Surface::ResizeButton::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedHere)
        juce::Button::mouseDrag (e);
}

// Button::mouseUp may run onClick, which opens or closes the menu; the pointer lets the glow
// update be skipped if the button is gone by then.
void Surface::ResizeButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<ResizeButton> self (this);

    if (pressedHere)
    {
        pressedHere = false;
        juce::Button::mouseUp (e);
    }
    else
    {
        // A release whose press went elsewhere (or was taken by the open menu) never clicks.
        setState (isMouseOver (true) ? buttonOver : buttonNormal);
    }

    if (self != nullptr)
        updateGlowTarget();
}

void Surface::ResizeButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    updateGlowTarget();
}

void Surface::ResizeButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    updateGlowTarget();
}

// Keeps ticking until a full fadeMs has passed since the last change of target; because t is
// clamped, the last tick leaves glow exactly at glowTo.
void Surface::ResizeButton::timerCallback()
{
    updateGlow();
    repaint();

    if (environment.nowHiResMs() - glowStartMs >= fadeMs)
        stopTicks();
}

void Surface::ResizeButton::updateGlow()
{
    // Linear blend; a fade from 0 to 1 that is 100 ms in gives 0.4.
    const auto t = juce::jlimit (0.0, 1.0, (environment.nowHiResMs() - glowStartMs) / fadeMs);
    glow = glowFrom + (glowTo - glowFrom) * (float)t;
}

// Called from events and from paint; a fade starts only when the target changes, and it starts
// from the current glow, so a reversal halfway through moves on smoothly instead of jumping.
void Surface::ResizeButton::updateGlowTarget()
{
    updateGlow();

    const auto target = (menuOpen || isMouseOver (true) || isDown()) ? 1.0f : 0.0f;

    if (target != glowTo)
    {
        glowFrom = glow;
        glowTo = target;
        glowStartMs = environment.nowHiResMs();
        startTicks (fadeTickMs);
    }
}

void Surface::ResizeButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Catches changes such as the pressed state that arrive without an enter or exit event.
    updateGlowTarget();

    // A 6-pixel inset on each side: a 28 by 28 button gives a 16 by 16 icon area; a button 12
    // pixels or less across draws nothing.
    const juce::Rectangle<float> target (6.0f, 6.0f, (float)juce::jmax (0, getWidth() - 12),
                                         (float)juce::jmax (0, getHeight() - 12));
    if (target.isEmpty())
        return;

    // Grown by half the stroke width (1.75 / 2) so the stroke at the path's edges is not cut off.
    const auto iconArea = icon.getBounds().expanded (0.875f);
    const auto transform =
        juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (iconArea, target);

    // The icon runs from 72% opacity at no glow to fully opaque at full glow.
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.72f + 0.28f * glow)));
    g.strokePath (icon, juce::PathStrokeType (1.75f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  transform);
}

//======================================================================================================
Surface::Row::Row (int rowPercent, bool current, bool first, bool last, const juce::Font& rowFont,
                   const Environment& environmentToUse)
    : juce::Button (labelFor (rowPercent)), EnvironmentTimer (environmentToUse), percent (rowPercent),
      isCurrent (current), isFirst (first), isLast (last), font (rowFont)
{
    // Rows are chosen with the mouse only: a focused row would take Return as a click and change the
    // interface size by accident.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

// Starts from the current hover value, so leaving during a fade-in reverses from where it stands.
void Surface::Row::startHoverFade (float target)
{
    hoverFrom = hover;
    hoverTo = target;
    hoverStartMs = environment.nowMs();
    startTicks (fadeTickMs);
}

void Surface::Row::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    startHoverFade (1.0f);
}

void Surface::Row::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    startHoverFade (0.0f);
}

void Surface::Row::timerCallback()
{
    // The elapsed time is taken as an unsigned 32-bit difference, so a wrap of the millisecond
    // counter still gives the small true interval.
    const auto t = std::min ((double)(juce::uint32) (environment.nowMs() - hoverStartMs) / fadeMs, 1.0);
    hover = hoverFrom + (hoverTo - hoverFrom) * (float)t;
    repaint();

    if (t >= 1.0)
        stopTicks();
}

void Surface::Row::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();

    if (hover > 0.0f)
    {
        juce::Path fill;
        // Only the first row rounds its top corners and only the last its bottom ones, matching
        // the card's 12-pixel radius.
        fill.addRoundedRectangle (0.0f, 0.0f, w, h, 12.0f, 12.0f, isFirst, isFirst, isLast, isLast);
        // Hover 0.5 gives alpha 128.
        const auto alpha = hover >= 1.0f ? 255 : juce::roundToInt (hover * 255.0f);
        g.setColour (juce::Colour ((juce::uint32)0x4c4c4c).withAlpha ((juce::uint8)juce::jlimit (0, 255, alpha)));
        g.fillPath (fill);
    }

    if (isCurrent)
    {
        g.setColour (juce::Colour (0xffd366ac));
        // A 2 by 16 bar at x 10, centred vertically, marks the current size.
        g.fillRoundedRectangle (10.0f, (h - 16.0f) / 2.0f, 2.0f, 16.0f, 1.0f);
    }

    g.setFont (font);
    g.setColour (juce::Colour (isCurrent ? 0xfff2f0e9 : 0xffa0a0a0));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

//======================================================================================================
void Surface::Menu::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff383838));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
}

//======================================================================================================
Surface::MenuBox::MenuBox (Menu& menuContent, juce::Rectangle<int> areaToPointTo, juce::Component* parent)
    : juce::CallOutBox (menuContent, areaToPointTo, parent)
{
    // The box takes the keyboard focus while it is modal, so Escape reaches it.
    setWantsKeyboardFocus (true);
}

bool Surface::MenuBox::keyPressed (const juce::KeyPress& key)
{
    // Escape closes through the Surface so the state, glow and fade all follow; the key is
    // consumed, any other key is passed on.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (owner != nullptr)
            owner->closeSizeMenu();
        return true;
    }

    return false;
}

void Surface::MenuBox::inputAttemptWhenModal()
{
    // A click outside the modal box closes it through the Surface rather than by the call-out
    // box's own dismissal.
    if (owner != nullptr)
        owner->closeSizeMenu();
}

//======================================================================================================
void Surface::toggleSizeMenu()
{
    if (isOpeningOrOpen (menuState))
        closeSizeMenu();
    else
        openSizeMenu();
}

void Surface::openSizeMenu()
{
    // Refused while a size request awaits confirmation or the menu is already opening or open.
    if (pendingPercent != 0 || isOpeningOrOpen (menuState))
        return;

    // The menu never opens on top of another modal component.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal != menuBox.get())
        return;

    std::vector<int> sizes;
    for (const auto percent : sizeTable)
        if (sizeFitsDisplay (percent))
            sizes.push_back (percent);

    // With no size fitting, 75 is still listed; the loop below shows it disabled.
    if (sizes.empty())
        sizes.push_back (75);

    // The built box is kept when its rows carry the same labels in the same order; otherwise it is
    // rebuilt from scratch.
    auto reusable = menuBox != nullptr && menu != nullptr && menu->rows.size() == sizes.size();
    for (size_t i = 0; reusable && i < sizes.size(); ++i)
        reusable = menu->rows[i]->getButtonText() == labelFor (sizes[i]);

    if (!reusable)
    {
        destroySizeMenu();

        const auto n = (int)sizes.size();
        menu = std::make_unique<Menu>();
        menu->setSize (rowWidth, rowHeight * n + 2 * menuPadding);

        for (int i = 0; i < n; ++i)
        {
            const auto percent = sizes[(size_t)i];
            auto row = std::make_unique<Row> (percent, percent == currentPercent, i == 0, i == n - 1, font, env);
            row->setBounds (0, menuPadding + rowHeight * i, rowWidth, rowHeight);
            row->setEnabled (sizeFitsDisplay (percent));
            // The safe pointer turns a click that arrives after the Surface is gone into nothing.
            row->onClick = [safeThis = juce::Component::SafePointer<Surface> (this), percent]
            {
                if (auto* surface = safeThis.getComponent())
                    surface->chooseSize (percent);
            };
            menu->addAndMakeVisible (*row);
            menu->rows.push_back (std::move (row));
        }

        // The box lives inside the product editor, so its bounds are in the editor's coordinates.
        menuBox = std::make_unique<MenuBox> (*menu, resizeButton.getBounds(), productEditor.get());
        menuBox->owner = this;
        menuBoxRef = menuBox.get();

        if (&menuBox->getLookAndFeel() != &menuLook)
            menuBox->setLookAndFeel (&menuLook);

        menuBox->setArrowSize (0.0f);
        // Lets componentMovedOrResized put the box back with positionSizeMenu whenever it moves or
        // resizes.
        menuBox->addComponentListener (this);
        positionSizeMenu();
        // Starts invisible; startMenuFade below brings it in.
        menuBox->setAlpha (0.0f);
    }

    // A reused menu still needs its current mark and enabled states brought up to date.
    for (auto& row : menu->rows)
    {
        row->isCurrent = row->getPercent() == currentPercent;
        row->repaint();
        row->setEnabled (sizeFitsDisplay (row->getPercent()));
    }

    menuBox->setInterceptsMouseClicks (true, true);
    menuBox->setVisible (true);

    // A box that is still modal (reopened while closing) is not entered again, and the focus is
    // recorded only once, never from inside the box.
    if (!juce::ModalComponentManager::getInstance()->isModal (menuBox.get()))
    {
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
            focused != nullptr && focused != menuBox.get() && !menuBox->isParentOf (focused))
            focusBeforeMenu = focused;

        // Takes the keyboard focus, has no callback and is not deleted on dismissal: the Surface
        // owns the box.
        menuBox->enterModalState (true, nullptr, false);
    }

    menuState = SizeMenuState::opening;
    resizeButton.menuOpen = true;
    resizeButton.updateGlowTarget();
    resizeButton.repaint();
    startMenuFade (1.0f);
}

void Surface::closeSizeMenu()
{
    // A second close, or a close with no box, does nothing.
    if (menuBox == nullptr || menuState == SizeMenuState::closed || menuState == SizeMenuState::closing)
        return;

    menuState = SizeMenuState::closing;
    // During the fade-out, clicks pass through to the editor.
    menuBox->setInterceptsMouseClicks (false, false);
    resizeButton.menuOpen = false;
    resizeButton.updateGlowTarget();
    resizeButton.repaint();
    startMenuFade (0.0f);

    // The modal state ends on the next turn of the message loop, while the box fades out.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<Surface> (this)]
        {
            if (auto* surface = safeThis.getComponent())
                surface->finishMenuClose();
        });
}

void Surface::finishMenuClose()
{
    // If the menu was reopened before this call arrived, the state is no longer closing and the
    // box stays modal.
    if (menuState == SizeMenuState::closing && menuBox != nullptr)
    {
        menuBox->exitModalState (0);
        returnFocusFromMenu();
    }
}

// The keys go back to where they were before the menu opened: a dialog of the product editor keeps its
// Return and Escape, a text field its typing.
void Surface::returnFocusFromMenu()
{
    // Focus that has already left the box is left where it is.
    if (menuBox != nullptr && menuBox->hasKeyboardFocus (true))
        if (auto* previous = focusBeforeMenu.getComponent(); previous != nullptr && previous->isShowing())
            previous->grabKeyboardFocus();
}

// The focus goes back and the listener is removed while the box still exists, and the box is reset
// before the menu it shows as content.
void Surface::destroySizeMenu()
{
    if (menuBox != nullptr)
    {
        returnFocusFromMenu();
        menuBox->removeComponentListener (this);
        menuBox->setLookAndFeel (nullptr);
        menuBox->exitModalState (0);
        menuBox->setVisible (false);
    }

    menuBoxRef = nullptr;
    focusBeforeMenu = nullptr;
    menuBox.reset();
    menu.reset();

    menuState = SizeMenuState::closed;
    resizeButton.menuOpen = false;
    resizeButton.updateGlowTarget();
    resizeButton.repaint();
}

void Surface::positionSizeMenu()
{
    if (menuBox == nullptr)
        return;

    const auto boxHeight = menuBox->getHeight();
    // 84 pixels left of the button and 8 above the editor's bottom: a 600 by 400 editor puts the
    // button at x 564, so a box 136 high lands at (480, 256).
    const juce::Rectangle<int> target (resizeButton.getX() - 84, productEditor->getHeight() - boxHeight - 8, rowWidth,
                                       boxHeight);

    // setBounds would report a move to componentMovedOrResized, which calls this again; equal
    // bounds end that loop.
    if (menuBox->getBounds() != target)
        menuBox->setBounds (target);
}

void Surface::startMenuFade (float targetAlpha)
{
    if (menuBox == nullptr)
        return;

    // Starting from the present alpha lets a close during the opening fade turn back smoothly.
    fadeFrom = menuBox->getAlpha();
    fadeTo = targetAlpha;
    fadeStartMs = env.nowHiResMs();
    startTicks (fadeTickMs);
}

void Surface::chooseSize (int percent)
{
    // Clicks during the fade-out choose nothing.
    if (!isOpeningOrOpen (menuState))
        return;

    // closeSizeMenu changes state and repaints; the size is applied, and saved, only if the
    // Surface still exists and the size still fits.
    juce::Component::SafePointer<Surface> self (this);
    closeSizeMenu();

    if (self != nullptr && sizeFitsDisplay (percent))
        applySize (percent, true);
}

void Surface::runMenuSteps()
{
    // A Surface that is no longer shown drops its menu at once instead of fading it.
    if (menuBox != nullptr && !isShowing())
    {
        destroySizeMenu();
        startTicks (idleTickMs);
    }

    if (menuBox != nullptr && (menuState == SizeMenuState::opening || menuState == SizeMenuState::closing))
    {
        const auto t = juce::jlimit (0.0, 1.0, (env.nowHiResMs() - fadeStartMs) / fadeMs);
        menuBox->setAlpha (fadeFrom + (fadeTo - fadeFrom) * (float)t);

        // When a fade ends, closing destroys the box and opening becomes open; either way the
        // timer slows to idleTickMs.
        if (t >= 1.0)
        {
            if (menuState == SizeMenuState::closing)
                destroySizeMenu();
            else
                menuState = SizeMenuState::open;

            startTicks (idleTickMs);
        }
    }

    // An open box that lost its modal state by other means is closed so the Surface's state
    // matches it.
    if (menuBox != nullptr && menuState == SizeMenuState::open &&
        !juce::ModalComponentManager::getInstance()->isModal (menuBox.get()))
        closeSizeMenu();
}
} // namespace vykRescale

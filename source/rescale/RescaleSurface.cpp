#include "rescale/RescaleSurface.h"

#include "platform/FileSystem.h"
#include "platform/PlatformServices.h"
#include "processor/XmlInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vykRescale
{
namespace
{
constexpr int confirmationTickMs = 200;
constexpr juce::uint32 requestLapseMs = 1500;
constexpr int frameAllowanceWidth = 32;
constexpr int frameAllowanceHeight = 72;
const char* const percentKey = "percent";

// A settings file holds one or a few keys; anything larger is not ours.
constexpr size_t maxSettingsFileBytes = 64 * 1024;

enum class SettingsText
{
    missing,
    usable,
    refused
};

// Looks at the settings file before JUCE's reader does: JUCE's XML parser does not return from some
// malformed texts, so only text our strict XML check accepts is handed to it. Anything but a regular file
// (a FIFO or a device would block or never end) is refused without being waited on.
SettingsText checkSettingsFile (const juce::File& file)
{
    if (file == juce::File() || !file.exists())
        return SettingsText::missing;

    const auto data = vykPlatform::readRegularFile (file, maxSettingsFileBytes);
    if (!data)
        return SettingsText::refused;

    // JUCE's reader skips a UTF-8 byte-order mark at the start of a file (a text editor may add one), so the
    // check starts after it too.
    const auto* text = static_cast<const char*> (data->getData());
    auto size = data->getSize();
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }

    return XmlInput::isSafeToParse (text, size) ? SettingsText::usable : SettingsText::refused;
}

// JUCE's writer parses every value that looks like XML to store it as an element; a value our XML check
// refuses would reach JUCE's parser there, so it is left out of the file.
void dropValuesUnsafeToWrite (juce::PropertiesFile& props)
{
    const auto keys = props.getAllProperties().getAllKeys();
    for (const auto& key : keys)
    {
        const auto value = props.getValue (key);
        if (value.containsChar ('<') && !XmlInput::isSafeToParse (value))
            props.removeValue (key);
    }
}
} // namespace

bool isTableSize (int percent) noexcept
{
    return std::find (std::begin (sizeTable), std::end (sizeTable), percent) != std::end (sizeTable);
}

Surface::Surface (std::unique_ptr<juce::AudioProcessorEditor> editorToOwn, const juce::String& productName,
                  const juce::Font& menuFont, std::function<void (int, int)> requestFunction,
                  Environment environmentToUse)
    : EnvironmentTimer (env), env (std::move (environmentToUse)), productEditor (std::move (editorToOwn)),
      settingsName ("Rescale-" + productName), font (menuFont), requestSize (std::move (requestFunction)),
      resizeButton (env)
{
    jassert (productEditor != nullptr);

    addAndMakeVisible (*productEditor);
    productEditor->setBounds (0, 0, productEditor->getWidth(), productEditor->getHeight());
    baseWidth = productEditor->getWidth();
    baseHeight = productEditor->getHeight();
    productEditor->addComponentListener (this);

    addAndMakeVisible (resizeButton);
    resizeButton.setWantsKeyboardFocus (false);
    resizeButton.setMouseClickGrabsKeyboardFocus (false);
    resizeButton.onClick = [this] { toggleSizeMenu(); };
    resizeButton.setTooltip ("Interface size");

    const auto stored = readSettingsPercent();
    savedPercent = isTableSize (stored) ? stored : 100;

    startTicks (confirmationTickMs);
}

Surface::~Surface()
{
    stopTicks();
    focusBeforeMenu = nullptr; // nothing takes the focus back while the editor is closing
    destroySizeMenu();
    productEditor->removeComponentListener (this);
}

//======================================================================================================
void Surface::resized()
{
    rescale();
}

void Surface::rescale()
{
    const auto w = productEditor->getWidth();
    const auto h = productEditor->getHeight();

    if (w <= 0 || h <= 0)
        return;

    const auto scale = std::min ((float)getHeight() / (float)h, (float)getWidth() / (float)w);

    // An empty Surface would give a transform without an inverse; keep the last one until it has a size.
    if (!(scale > 0.0f))
        return;

    productEditor->setScaleFactor (scale);
    resizeButton.setTransform (juce::AffineTransform::scale (scale));
    resizeButton.setBounds (w - 36, h - 34, 28, 28);
}

void Surface::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (menuBox != nullptr && &component == menuBox.get())
    {
        positionSizeMenu();
        return;
    }

    if (&component == productEditor.get() && wasResized &&
        (component.getWidth() != baseWidth || component.getHeight() != baseHeight))
        rebase();
}

void Surface::rebase()
{
    baseWidth = productEditor->getWidth();
    baseHeight = productEditor->getHeight();
    destroySizeMenu();
    startTicks (confirmationTickMs);

    const auto percent = pendingPercent != 0 ? pendingPercent : (currentPercent != 0 ? currentPercent : savedPercent);
    applySize (percent, pendingSave);
    rescale();
}

//======================================================================================================
bool Surface::hasPeerAndShows() const
{
    return isShowing() && getPeer() != nullptr;
}

bool Surface::sizeFitsDisplay (int percent) const
{
    if (!hasPeerAndShows())
        return true;

    const auto screenBounds = getScreenBounds();
    if (screenBounds.isEmpty())
        return true;

    const auto userArea = env.userAreaFor (screenBounds);
    if (!userArea.has_value())
        return true;

    const auto hostScale = getWidth() < 1 ? 1.0 : (double)screenBounds.getWidth() / (double)getWidth();

    const auto roomWidth = (double)std::max (0, userArea->getWidth() - frameAllowanceWidth) * 100.0;
    const auto roomHeight = (double)std::max (0, userArea->getHeight() - frameAllowanceHeight) * 100.0;

    return roomWidth >= (double)percent * baseWidth * hostScale &&
           roomHeight >= (double)percent * baseHeight * hostScale;
}

int Surface::findMatchingSize() const
{
    auto* editor = getParentComponent();
    if (editor == nullptr)
        return 0;

    auto* holder = editor->getParentComponent();
    if (holder == nullptr || getPeer() == nullptr)
        return 0;

    auto holderWidth = editor->getWidth();
    auto holderHeight = editor->getHeight();

    if (dynamic_cast<juce::AudioProcessorEditor*> (editor) != nullptr)
    {
        const auto inEditor =
            editor->getLocalArea (holder, juce::Rectangle<int> (0, 0, holder->getWidth(), holder->getHeight()));
        holderWidth = inEditor.getWidth();
        holderHeight = inEditor.getHeight();
    }

    for (const auto percent : sizeTable)
    {
        const auto w = baseWidth * percent / 100;
        const auto h = percent * baseHeight / 100;

        if (std::abs (w - holderWidth) <= 1 && std::abs (h - holderHeight) <= 1 && editor->getWidth() == w &&
            editor->getHeight() == h)
            return percent;
    }

    return 0;
}

void Surface::applySize (int requestedPercent, bool save)
{
    if (!isTableSize (requestedPercent))
        requestedPercent = 100;

    auto chosen = 75;
    for (const auto percent : sizeTable)
        if (percent <= requestedPercent && sizeFitsDisplay (percent))
            chosen = percent;

    pendingPercent = chosen;
    pendingSave = save;
    pendingSeen = false;
    requestTimeMs = env.nowMs();

    if (requestSize)
        requestSize (chosen * baseWidth / 100, chosen * baseHeight / 100);
}

//======================================================================================================
void Surface::timerCallback()
{
    runMenuSteps();
    runConfirmationSteps();
}

void Surface::runConfirmationSteps()
{
    if (!hasPeerAndShows() || getParentComponent() == nullptr)
        return;

    const auto found = findMatchingSize();

    if (pendingPercent != 0)
    {
        if (found == pendingPercent)
        {
            if (!pendingSeen)
            {
                pendingSeen = true;
                return;
            }

            currentPercent = savedPercent = found;
            pendingPercent = 0;

            if (pendingSave)
                writeSettingsPercent (currentPercent);

            pendingSave = false;
        }
        else
        {
            pendingSeen = false;

            if ((juce::uint32) (env.nowMs() - requestTimeMs) < requestLapseMs)
                return;

            pendingPercent = 0;
            pendingSave = false;

            if (found != 0)
                currentPercent = found;

            if (currentPercent != 0 && requestSize)
                requestSize (currentPercent * baseWidth / 100, currentPercent * baseHeight / 100);
        }
    }
    else if (found != 0)
    {
        currentPercent = found;
    }

    if (currentPercent > 75 && !autoShrunk && !sizeFitsDisplay (currentPercent))
    {
        autoShrunk = true;
        closeSizeMenu();
        applySize (currentPercent, false);
        return;
    }

    if (currentPercent != 0 && sizeFitsDisplay (currentPercent))
        autoShrunk = false;
}

//======================================================================================================
juce::PropertiesFile::Options Surface::makeSettingsOptions() const
{
    juce::PropertiesFile::Options options;
    options.applicationName = settingsName;
    options.filenameSuffix = "settings";
    options.folderName = "Vykasa";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File Surface::getSettingsFile() const
{
    // Never JUCE's default location for these options: on Linux that is a folder directly in the home
    // folder. Without an application-data folder there is no settings file.
    const auto folder = vykPlatform::makerApplicationDataFolder();
    if (folder == juce::File())
        return {};

    return folder.getChildFile (settingsName + "." + makeSettingsOptions().filenameSuffix);
}

int Surface::readSettingsPercent() const
{
    const auto file = getSettingsFile();
    if (checkSettingsFile (file) != SettingsText::usable)
        return 100;

    juce::PropertiesFile props (file, makeSettingsOptions());
    return props.getIntValue (percentKey, 100);
}

void Surface::writeSettingsPercent (int percent) const
{
    const auto file = getSettingsFile();
    if (file == juce::File() || file.isDirectory())
        return;

    // A file our check refuses cannot be read, so it is replaced by a fresh one; should it not go away,
    // nothing is written rather than letting JUCE read it.
    if (checkSettingsFile (file) == SettingsText::refused && !file.deleteFile())
        return;

    juce::PropertiesFile props (file, makeSettingsOptions());
    dropValuesUnsafeToWrite (props);
    props.setValue (percentKey, percent);
    props.saveIfNeeded();
}
} // namespace vykRescale

// vantu-host: an offline host for the VANTU VST3 bundle.
//
//   vantu-host --plugin <VANTU.vst3> [--list] [--rate 48000] [--block 512] [--mono]
//              [--load-state <file>] [--set id=text ...] [--in <in.wav> | --seconds <s>]
//              [--out <out.wav>] [--save-state <file>] [--editor-png <file>]
//
// Parameters are set from text, as typed into a host (for example --set vantuDrive=7.5 --set "hpfHz=120 Hz").
// Without --in, a built-in test signal of plucked notes is rendered.

#include "OfflineHost.h"
#include "ScreenGrab.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "vantu-host: " << message << std::endl;
    return 1;
}

// Opens the plug-in's editor in a window of its own, as a host does, lets it paint and photographs it.
juce::String captureEditor (juce::AudioPluginInstance& instance, const juce::File& png)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return "the plug-in has no editor";

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (false);

    // The view takes its size and paints within a few turns of the message loop.
    for (int i = 0; i < 40; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (25);

    const auto area = editor->getScreenBounds();
    std::vector<std::uint32_t> pixels;
    const bool grabbed = grabScreenArea (area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels);

    instance.editorBeingDeleted (editor.get());
    editor.reset();

    if (!grabbed)
        return "cannot read the display";

    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour (pixels[static_cast<size_t> (y * area.getWidth() + x)]));

    png.getParentDirectory().createDirectory();
    png.deleteFile();
    juce::FileOutputStream out (png);
    juce::PNGImageFormat format;
    if (!out.openedOk() || !format.writeImageToStream (image, out))
        return "cannot write " + png.getFullPathName();

    std::cout << "editor " << area.getWidth() << " x " << area.getHeight() << " -> " << png.getFullPathName() << "\n";
    return {};
}

// A command-line argument or the working folder as text, when JUCE reads its bytes as they are (UTF-8 that
// JUCE would size differently from its bytes overruns JUCE's copy of it).
std::optional<juce::String> textOf (const char* bytes)
{
    if (bytes == nullptr || !juce::CharPointer_UTF8::isValidString (bytes, std::numeric_limits<int>::max()) ||
        juce::CharPointer_UTF8::getBytesRequiredFor (juce::CharPointer_UTF8 (bytes)) != std::strlen (bytes))
        return std::nullopt;
    return juce::String::fromUTF8 (bytes);
}

// The working folder's name, read here rather than through JUCE.
std::optional<juce::String> workingFolderName()
{
    std::vector<char> folder (4096);
    while (getcwd (folder.data(), folder.size()) == nullptr)
    {
        if (errno != ERANGE)
            return std::nullopt;
        folder.resize (folder.size() * 2);
    }
    return textOf (folder.data());
}

// JUCE's VST3 hosting reads the working folder's name while it loads a plug-in (to find the executable, and
// to step into the bundle's folder and back). In a folder whose name JUCE cannot read, the load runs from
// the root folder, and the host returns to its own folder afterwards, where the plug-in then runs.
class LoadOutsideUnreadableFolder
{
public:
    LoadOutsideUnreadableFolder()
    {
        if (!workingFolderName())
        {
            folder = open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder >= 0 && chdir ("/") != 0)
                std::cerr << "vantu-host: cannot leave the working folder\n";
        }
    }

    ~LoadOutsideUnreadableFolder()
    {
        if (folder >= 0)
        {
            if (fchdir (folder) != 0)
                std::cerr << "vantu-host: cannot return to the working folder\n";
            close (folder);
        }
    }

    LoadOutsideUnreadableFolder (const LoadOutsideUnreadableFolder&) = delete;
    LoadOutsideUnreadableFolder& operator= (const LoadOutsideUnreadableFolder&) = delete;

private:
    int folder = -1;
};

// A file named on the command line: an absolute path as it stands, a relative one against the working
// folder, read here rather than through JUCE so that a folder name JUCE cannot read never reaches it.
std::optional<juce::File> fileFromArgument (const juce::String& argument)
{
    if (argument.startsWithChar ('/'))
        return juce::File (argument);

    const auto text = workingFolderName();
    if (!text || !text->startsWithChar ('/'))
        return std::nullopt;
    return juce::File (*text).getChildFile (argument);
}

void printUsage()
{
    std::cout << "usage: vantu-host --plugin <VANTU.vst3> [--list] [--rate <Hz>] [--block <samples>] [--mono]\n"
                 "                  [--load-state <file>] [--set <id>=<text> ...] [--in <in.wav> | --seconds <s>]\n"
                 "                  [--out <out.wav>] [--save-state <file>] [--editor-png <file>]\n";
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
    {
        const auto argument = textOf (argv[i]);
        if (!argument)
            return fail ("argument " + juce::String (i) + " is not UTF-8");
        args.add (*argument);
    }

    juce::File pluginFile, inFile, outFile, loadStateFile, saveStateFile, editorPngFile;
    double rate = 48000.0;
    int block = 512;
    double seconds = 2.0;
    bool list = false;
    bool mono = false;
    juce::StringArray sets;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        auto next = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };
        juce::String badPath;
        auto nextFile = [&]
        {
            const auto argument = next();
            const auto file = fileFromArgument (argument);
            if (!file)
                badPath = argument;
            return file.value_or (juce::File());
        };

        if (a == "--plugin")
            pluginFile = nextFile();
        else if (a == "--in")
            inFile = nextFile();
        else if (a == "--out")
            outFile = nextFile();
        else if (a == "--load-state")
            loadStateFile = nextFile();
        else if (a == "--save-state")
            saveStateFile = nextFile();
        else if (a == "--editor-png")
            editorPngFile = nextFile();
        else if (a == "--rate")
            rate = next().getDoubleValue();
        else if (a == "--block")
            block = next().getIntValue();
        else if (a == "--seconds")
            seconds = next().getDoubleValue();
        else if (a == "--set")
            sets.add (next());
        else if (a == "--list")
            list = true;
        else if (a == "--mono")
            mono = true;
        else if (a == "--help" || a == "-h")
        {
            printUsage();
            return 0;
        }
        else
        {
            printUsage();
            return fail ("unknown argument " + a);
        }

        if (badPath.isNotEmpty())
            return fail ("cannot read the working folder's name for " + badPath + " (give an absolute path)");
    }

    if (pluginFile == juce::File())
    {
        printUsage();
        return fail ("--plugin is required");
    }

    // The editor needs a display; without one JUCE's windowing cannot work, so say so before doing anything.
    if (editorPngFile != juce::File() && !displayIsAvailable())
        return fail ("--editor-png needs an X display and none is available (DISPLAY is unset or does not answer); "
                     "run it under tools/ci/with-display.sh, which starts a private one");

    juce::AudioBuffer<float> audio;
    if (inFile != juce::File())
    {
        if (!OfflineHost::readWav (inFile, audio, rate))
            return fail ("cannot read " + inFile.getFullPathName());
    }

    if (!(rate >= 8000.0 && rate <= 768000.0) || block < 1 || block > 65536 || !(seconds > 0.0 && seconds <= 600.0))
        return fail ("rate, block size or length out of range");

    const auto channels = audio.getNumChannels() > 0 ? audio.getNumChannels() : (mono ? 1 : 2);

    OfflineHost host;
    {
        const LoadOutsideUnreadableFolder outside;
        if (const auto error = host.load (pluginFile, rate, block, channels); error.isNotEmpty())
            return fail (error);
    }

    if (loadStateFile != juce::File())
    {
        juce::MemoryBlock state;
        if (!loadStateFile.loadFileAsData (state))
            return fail ("cannot read " + loadStateFile.getFullPathName());
        host.setState (state);
    }

    for (const auto& s : sets)
    {
        const auto id = s.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto text = s.fromFirstOccurrenceOf ("=", false, false);
        if (!s.contains ("=") || !host.setParameterFromText (id, text))
            return fail ("cannot set '" + s + "' (use id=text; --list shows the ids)");
    }

    if (list)
    {
        const auto& d = host.getDescription();
        std::cout << d.name << " by " << d.manufacturerName << ", version " << d.version << ", " << d.category << "\n"
                  << host.describeParameters();
    }

    if (outFile != juce::File())
    {
        if (audio.getNumChannels() == 0)
            audio = OfflineHost::makeTestSignal (rate, seconds, channels);

        host.process (audio);
        if (!OfflineHost::writeWav (outFile, audio, rate))
            return fail ("cannot write " + outFile.getFullPathName());

        std::cout << "rendered " << audio.getNumSamples() << " samples x " << audio.getNumChannels() << " at " << rate
                  << " Hz to " << outFile.getFullPathName() << " (peak "
                  << juce::Decibels::gainToDecibels (audio.getMagnitude (0, audio.getNumSamples())) << " dBFS)\n";
    }

    if (saveStateFile != juce::File())
    {
        const auto state = host.getState();
        if (!saveStateFile.replaceWithData (state.getData(), state.getSize()))
            return fail ("cannot write " + saveStateFile.getFullPathName());
    }

    if (editorPngFile != juce::File())
        if (const auto error = captureEditor (*host.getInstance(), editorPngFile); error.isNotEmpty())
            return fail (error);

    return 0;
}

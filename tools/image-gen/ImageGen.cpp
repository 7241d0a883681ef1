// Renders the editor's pictures and writes them as PNG files.
//   VantuImageGen <output folder> <fonts folder>

#include "PedalArtwork.h"

#include <functional>
#include <tuple>
#include <iostream>

namespace
{
// Reads the whole font file into storage and builds a typeface from those bytes. An unreadable or
// empty file gives nullptr. main keeps each storage block alive for the whole run.
juce::Typeface::Ptr loadTypeface (const juce::File& file, juce::MemoryBlock& storage)
{
    if (!file.loadFileAsData (storage) || storage.getSize() == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (storage.getData(), storage.getSize());
}

// Draws at twice the logical size: the editor shows every picture at half its pixel size.
juce::Image render (int logicalWidth, int logicalHeight, const std::function<void (juce::Graphics&)>& draw)
{
    // The pixel size is twice the logical size, so 80 × 80 gives a 160 × 160 image, cleared to
    // transparent.
    juce::Image image (juce::Image::ARGB, logicalWidth * 2, logicalHeight * 2, true);
    juce::Graphics g (image);
    // Uses high-quality resampling for any image that draw() scales.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // With this transform in place, draw() works in logical units.
    g.addTransform (juce::AffineTransform::scale (2.0f));
    draw (g);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // Encoding into memory first means a failed encode never touches the file.
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream (image, bytes))
        return false;
    // Replaces the whole file. The printed line gives the file name, pixel size and encoded byte
    // count.
    if (!file.replaceWithData (bytes.getData(), bytes.getDataSize()))
        return false;
    std::cout << file.getFileName() << ": " << image.getWidth() << " x " << image.getHeight() << ", "
              << bytes.getDataSize() << " bytes\n";
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    // Exits with 2 for bad usage, and with 1 for folder, font or write failures.
    if (argc < 3)
    {
        std::cerr << "usage: VantuImageGen <output folder> <fonts folder>\n";
        return 2;
    }

    // Both folders resolve relative paths against the working directory.
    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    // Fails only when the folder cannot be made; a folder that already exists passes.
    if (!outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    // One block per typeface, each holding that font file's bytes.
    juce::MemoryBlock lightData, mediumData, boldData, blackData;
    PedalArtwork::Fonts fonts;
    fonts.light = loadTypeface (fontDir.getChildFile ("MontserratLight.ttf"), lightData);
    fonts.medium = loadTypeface (fontDir.getChildFile ("MontserratMedium.ttf"), mediumData);
    fonts.bold = loadTypeface (fontDir.getChildFile ("MontserratBold.ttf"), boldData);
    fonts.black = loadTypeface (fontDir.getChildFile ("JostBlack.ttf"), blackData);
    // Any missing typeface stops the run before anything is drawn.
    if (fonts.light == nullptr || fonts.medium == nullptr || fonts.bold == nullptr || fonts.black == nullptr)
    {
        std::cerr << "cannot load the typefaces from " << fontDir.getFullPathName() << "\n";
        return 1;
    }

    using namespace PedalArtwork;
    // The background is 512 × 528 logical, which is 1024 × 1056 pixels. The grain is added to
    // those final pixels after drawing.
    auto background = render (512, 528, [&] (juce::Graphics& g) { drawBackground (g, fonts); });
    addPanelGrain (background);

    // The && chain writes in order and stops at the first failed write, leaving the later files
    // unwritten. The background holds the LED unlit, the footswitch raised and the switch in its
    // second voicing. These pictures show the other state: LED lit, footswitch pressed, first
    // voicing.
    const bool ok = writePng (background, outDir.getChildFile ("GROVET_BG.png")) &&
                    writePng (render (80, 80,
                                      [] (juce::Graphics& g) {
                                          drawLed (g, {0.0f, 0.0f, 80.0f, 80.0f}, true);
                                      }),
                              outDir.getChildFile ("ELE_GROVET_OD_LED.png")) &&
                    writePng (render (48, 48,
                                      [] (juce::Graphics& g) {
                                          drawFootswitch (g, {0.0f, 0.0f, 48.0f, 48.0f}, true);
                                      }),
                              outDir.getChildFile ("KON_GROVET_CMP_TOGGLE.png")) &&
                    writePng (render (80, 80,
                                      [] (juce::Graphics& g) {
                                          // The knob is drawn with its pointer straight up;
                                          // rotating it is left to whatever draws the picture.
                                          drawBigKnob (g, {0.0f, 0.0f, 80.0f, 80.0f});
                                      }),
                              outDir.getChildFile ("KON_GROVET_OD_KNOB.png")) &&
                    writePng (render (48, 48,
                                      [] (juce::Graphics& g) {
                                          drawVoicingSwitch (g, {0.0f, 0.0f, 48.0f, 48.0f}, false);
                                      }),
                              outDir.getChildFile ("KON_GROVET_OD_SWITCH.png")) &&
                    writePng (render (64, 64,
                                      [] (juce::Graphics& g) {
                                          drawWhiteKnob (g, {0.0f, 0.0f, 64.0f, 64.0f});
                                      }),
                              outDir.getChildFile ("GROVET_WHITE_KNOB.png"));

    if (!ok)
        return 1;

    // Optional third argument: a composite of all pictures as the editor places them, for checking alignment.
    if (argc > 3)
    {
        // The pictures are read back from the written files, so the preview shows them exactly as
        // stored.
        auto knob = juce::ImageFileFormat::loadFrom (outDir.getChildFile ("KON_GROVET_OD_KNOB.png"));
        auto led = juce::ImageFileFormat::loadFrom (outDir.getChildFile ("ELE_GROVET_OD_LED.png"));
        auto sw = juce::ImageFileFormat::loadFrom (outDir.getChildFile ("KON_GROVET_OD_SWITCH.png"));
        auto preview =
            render (512, 528,
                    [&] (juce::Graphics& g)
                    {
                        // The 2× background is drawn into the editor rectangle in logical units,
                        // and render's own scale brings it back to full pixel resolution.
                        g.drawImage (background, Layout::editor);
                        auto drawKnobAt = [&] (juce::Rectangle<float> r, float pos)
                        {
                            // pos runs linearly from 0 to 1 across the rotary range, so 0.5 lands
                            // midway between rotaryStart and rotaryEnd.
                            const float angle = Layout::rotaryStart + pos * (Layout::rotaryEnd - Layout::rotaryStart);
                            // Rotates about (80, 80), the centre of the 160-pixel knob picture.
                            // Halving then brings it to 80 logical units, placed at the box's
                            // top-left corner.
                            g.drawImageTransformed (knob, juce::AffineTransform::rotation (angle, 80.0f, 80.0f)
                                                              .scaled (0.5f)
                                                              .translated (r.getX(), r.getY()));
                        };
                        drawKnobAt (Layout::driveKnob, 0.5f);
                        drawKnobAt (Layout::levelKnob, 0.8f);
                        g.drawImage (led, Layout::led);
                        g.drawImage (sw, Layout::voicingSwitch);

                        // Stand-ins for what the editor draws itself: fader thumbs, captions, the top bar.
                        g.setFont (juce::Font (fonts.medium).withHeight (18.0f));
                        // Each meter gets a track, a round thumb at its centre, and its caption.
                        for (auto [meter, caption, text] :
                             {std::make_tuple (Layout::inputMeter, Layout::inputCaption, "IN"),
                              std::make_tuple (Layout::outputMeter, Layout::outputCaption, "OUT")})
                        {
                            g.setColour (juce::Colour (0xff2d2d2d));
                            g.fillRoundedRectangle (meter, 3.0f);
                            g.setColour (juce::Colours::white);
                            g.fillEllipse (meter.getCentreX() - 12.0f, meter.getCentreY() - 12.0f, 24.0f, 24.0f);
                            g.drawText (text, caption, juce::Justification::centred, false);
                        }
                        g.setFont (juce::Font (fonts.medium).withHeight (17.0f));
                        // Top-bar boxes at fixed logical positions. They sit on the shadows that
                        // drawTopBar paints for the same spans: 134 to 378, 386 to 454, and 462 to
                        // 496.
                        for (auto [r, text] : {std::make_pair (juce::Rectangle<float> (134, 15, 34, 34), "<"),
                                               std::make_pair (juce::Rectangle<float> (168, 15, 176, 34), "Default"),
                                               std::make_pair (juce::Rectangle<float> (344, 15, 34, 34), ">"),
                                               std::make_pair (juce::Rectangle<float> (386, 15, 34, 34), "A"),
                                               std::make_pair (juce::Rectangle<float> (420, 15, 34, 34), "B"),
                                               std::make_pair (juce::Rectangle<float> (462, 15, 34, 34), "+")})
                        {
                            g.setColour (juce::Colour (0xff383838));
                            g.fillRect (r);
                            g.setColour (juce::Colour (0xfff2f0e9));
                            g.drawText (text, r, juce::Justification::centred, false);
                        }
                    });
        // The preview path resolves against the working directory.
        const auto previewFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        writePng (preview, previewFile);

        // The centre column (switch, LED, footswitch) enlarged three times.
        const juce::Rectangle<int> column (400, 360, 224, 480);
        // Cropped, then enlarged three times to 672 × 1440 with low-quality resampling.
        auto zoom = preview.getClippedImage (column).rescaled (column.getWidth() * 3, column.getHeight() * 3,
                                                               juce::Graphics::lowResamplingQuality);
        // Written next to the preview with -zoom added to its stem, so preview.png gives
        // preview-zoom.png.
        writePng (zoom, previewFile.getSiblingFile (previewFile.getFileNameWithoutExtension() + "-zoom.png"));
    }

    return 0;
}

/*
 * Derives the colours for list rows, panels, drop zone, segments and check boxes from the roles of
 * the QPalette passed in. Backgrounds come from mix, which moves one palette role a little toward
 * another. Text and line colours are then put through readable together with the background they
 * will be drawn on, so a background change carries over to what is drawn on it. readable rests on
 * contrast, and contrast on luminance. Nothing is stored between calls, so a new theme takes
 * effect as soon as its palette is passed.
 */
#include "ui/palette_colours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace ondrel::ui {
namespace {

// Undoes the sRGB encoding of one channel in 0..1, because luminance has to be summed in linear
// light. Very dark values follow a straight line, the rest a power curve: 0.5 becomes about 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The light list of a light theme: the rows a little darker than the base,
// the drop zone a little less; on a dark theme the same steps go lighter.
constexpr double kRowShade = 0.12;
// Odd rows differ only slightly from even ones: with black text on a white base, even rows come
// out near grey 224 and odd rows near 226.
constexpr double kAlternateRowShade = 0.115;
constexpr double kDropZoneShade = 0.08;
constexpr double kPanelShade = 0.04;

} // namespace

double PaletteColours::luminance(const QColor& colour)
{
    // Alpha plays no part here. The three weights add up to 1, so black gives 0 and white gives 1.
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double PaletteColours::contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // Putting the brighter colour on top makes the order of the arguments irrelevant. The 0.05
    // keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor PaletteColours::mix(const QColor& a, const QColor& b, double amount)
{
    const QColor from = a.toRgb();
    const QColor to = b.toRgb();
    // Blends the encoded channels, not linear light, and alpha along with them. The amount is not
    // clamped, so callers keep it within 0..1: a quarter of the way from 0.2 to 0.6 is 0.3.
    const auto blend = [amount](float x, float y) { return static_cast<float>(x + (y - x) * amount); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

QColor PaletteColours::readable(const QColor& wanted, const QColor& background, double ratio)
{
    if (contrast(wanted, background) >= ratio) return wanted;
    // A little over, so that the ratio survives rounding to whole levels on screen.
    ratio *= 1.03;
    // Picks the end by contrast, not by whether the background looks dark: at luminance 0.2 black
    // reaches 5.0 and white only 4.2, so black wins. The better end reaches at least about 4.58 on
    // any background, which covers the text ratio of 4.5.
    const QColor extreme =
        contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor{Qt::black} : QColor{Qt::white};
    // The smallest step toward the extreme that is enough, found by halving.
    double low = 0.0;
    // Starts at the extreme itself, so when even that misses the raised ratio, the search ends by
    // returning plain black or white.
    double high = 1.0;
    // Twelve halvings narrow the step to 1/4096, finer than one of 255 colour levels. Halving
    // works because the test changes from failing to passing just once along the way, even if the
    // mix first crosses the background's own brightness.
    for (int i = 0; i < 12; ++i) {
        const double middle = (low + high) / 2;
        if (contrast(mix(wanted, extreme, middle), background) >= ratio)
            high = middle;
        else
            low = middle;
    }
    // high is the end that passed the test, while low is known to fall short.
    return mix(wanted, extreme, high);
}

QColor PaletteColours::rowBackground(const QPalette& palette, int row)
{
    return mix(palette.color(QPalette::Base), palette.color(QPalette::Text),
               row % 2 == 0 ? kRowShade : kAlternateRowShade);
}

QColor PaletteColours::selectedRowBackground(const QPalette& palette)
{
    // The theme's selection colour, darkened (or lightened) until the
    // selected text on it reads; a light blue behind white text does not.
    const QColor text = palette.color(QPalette::HighlightedText);
    // Moves the background away from the text: bright text gets a darker one, dark text a lighter
    // one.
    const QColor away = luminance(text) > 0.5 ? QColor{Qt::black} : QColor{Qt::white};
    QColor background = palette.color(QPalette::Highlight);
    // Each step covers 8% of the distance still left, so 20 steps go about 81% of the way. The
    // limit ends the loop even if the ratio is not reached, and callers still pass their text
    // through readable.
    for (int step = 0; step < 20 && contrast(text, background) < kTextContrast * 1.03; ++step)
        background = mix(background, away, 0.08);
    return background;
}

QColor PaletteColours::nameText(const QPalette& palette, bool selected, int row)
{
    if (selected) return readable(palette.color(QPalette::HighlightedText), selectedRowBackground(palette));
    const QColor background = rowBackground(palette, row);
    // The text is first softened by a fifth toward the row, then strengthened again only if that
    // cost it the ratio.
    return readable(mix(palette.color(QPalette::Text), background, 0.2), background);
}

QColor PaletteColours::pathText(const QPalette& palette, bool selected, int row)
{
    if (selected) {
        const QColor background = selectedRowBackground(palette);
        return readable(mix(palette.color(QPalette::HighlightedText), background, 0.25), background);
    }
    const QColor background = rowBackground(palette, row);
    // Fainter than the name, at 45% toward the row, but held to the same text ratio.
    return readable(mix(palette.color(QPalette::Text), background, 0.45), background);
}

QColor PaletteColours::focusFrame(const QPalette& palette, bool selected, int row)
{
    // The selected row's background is itself made from the highlight colour, so a highlight frame
    // would hardly show on it. The text colour is used instead.
    if (selected) return readable(palette.color(QPalette::HighlightedText), selectedRowBackground(palette));
    return focusRing(palette, rowBackground(palette, row));
}

QColor PaletteColours::focusRing(const QPalette& palette, const QColor& background)
{
    return readable(palette.color(QPalette::Highlight), background, kShapeContrast);
}

QColor PaletteColours::dropLine(const QPalette& palette)
{
    // No row is passed in, so the even shade is used: it lies nearer the text colour, and so is
    // the harder one for this line to stand out from.
    const QColor background = rowBackground(palette, 0);
    return readable(mix(palette.color(QPalette::Text), background, 0.35), background, kShapeContrast);
}

QColor PaletteColours::panelBackground(const QPalette& palette)
{
    return mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), kPanelShade);
}

QColor PaletteColours::panelText(const QPalette& palette)
{
    return readable(palette.color(QPalette::WindowText), panelBackground(palette));
}

QColor PaletteColours::dropZoneBackground(const QPalette& palette)
{
    return mix(palette.color(QPalette::Base), palette.color(QPalette::Text), kDropZoneShade);
}

QColor PaletteColours::dropZoneText(const QPalette& palette, bool highlighted)
{
    const QColor background = dropZoneBackground(palette);
    const QColor wanted =
        highlighted ? palette.color(QPalette::Highlight) : mix(palette.color(QPalette::Text), background, 0.45);
    return readable(wanted, background);
}

QColor PaletteColours::dropZoneLines(const QPalette& palette, bool highlighted)
{
    const QColor background = dropZoneBackground(palette);
    const QColor wanted =
        highlighted ? palette.color(QPalette::Highlight) : mix(palette.color(QPalette::Text), background, 0.55);
    // Lines may be fainter than the drop zone's text, as they only have to reach the lower shape
    // ratio.
    return readable(wanted, background, kShapeContrast);
}

QColor PaletteColours::segmentTop(const QPalette& palette)
{
    return mix(palette.color(QPalette::Button), palette.color(QPalette::Base), 0.5);
}

QColor PaletteColours::segmentBottom(const QPalette& palette)
{
    return mix(palette.color(QPalette::Button), palette.color(QPalette::ButtonText), 0.04);
}

QColor PaletteColours::segmentText(const QPalette& palette, bool enabled)
{
    const QColor text = palette.color(QPalette::ButtonText);
    // Measured against the bottom of the segment, which is already shifted toward the text colour.
    const QColor background = segmentBottom(palette);
    // Disabled text is halfway faded and held only to the shape ratio, so it looks weaker yet
    // stays visible.
    return enabled ? readable(text, background) : readable(mix(text, background, 0.5), background, kShapeContrast);
}

QColor PaletteColours::segmentFrame(const QPalette& palette)
{
    return mix(palette.color(QPalette::Button), palette.color(QPalette::ButtonText), 0.4);
}

QColor PaletteColours::checkBoxFrame(const QPalette& palette)
{
    return mix(palette.color(QPalette::Base), palette.color(QPalette::Text), 0.5);
}

QColor PaletteColours::checkBoxFace(const QPalette& palette, bool checked, bool top)
{
    // Unchecked: from the base at the top to a tenth toward the text; checked
    // a shade deeper, as the box's pressed-in look.
    const double toward = checked ? (top ? 0.11 : 0.2) : (top ? 0.01 : 0.1);
    // With a white base and black text, unchecked runs from about 252 at the top to 230 at the
    // bottom, and checked from about 227 to 204.
    return mix(palette.color(QPalette::Base), palette.color(QPalette::Text), toward);
}

QColor PaletteColours::checkBoxTick(const QPalette& palette)
{
    // Measured against the bottom of the checked face, the shade nearest the text colour, so the
    // tick stands out at least as well further up.
    return readable(mix(palette.color(QPalette::Text), palette.color(QPalette::Base), 0.18),
                    checkBoxFace(palette, true, false));
}

} // namespace ondrel::ui

#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/form.h"

namespace vz {

QString FromGame(const std::string& cp1252);

// A window's background picture, kept as the runs of 16 x 16 tiles that differ from its plain
// colour: the backgrounds are mostly black around a fire border and a few frames, so this
// keeps a sixth of their pixels and draws them in a few hundred pieces. A null picture draws
// nothing.
class WindowPicture {
  public:
    WindowPicture() = default;
    WindowPicture(const QImage& picture);  // NOLINT: a QImage stands in for its picture
    // From `width` x `height` pixels 0xFFRRGGBB, top row first.
    WindowPicture(int width, int height, const std::uint32_t* argb);
    // From a reader that fills a line of `width` pixels with row y (asked for in any order).
    using RowReader = std::function<void(int y, std::vector<QRgb>& line)>;
    WindowPicture(int width, int height, const RowReader& read_row);
    bool isNull() const { return size_.isEmpty(); }
    QSize size() const { return size_; }
    QRect rect() const { return {QPoint(0, 0), size_}; }
    QRgb pixel(int x, int y) const;
    // Draws the part `area` of the picture at its own place.
    void Draw(QPainter& painter, const QRect& area) const;

  private:
    static constexpr int kTile = 16;
    struct Run {
        QRect place;
        QImage pixels;
    };
    QSize size_;
    QRgb plain_ = 0;
    std::vector<Run> runs_;          // band by band, left to right
    std::vector<std::size_t> band_;  // each band's first run; one more at the end
};

// Pictures of the window that are not game content controls: the background pictures.
struct WindowArt {
    std::string program_folder;
    WindowPicture main_background;
    QImage hand_cursor;
    QImage window_icon;
};

// Loads the main window's pictures from Resources/Window and the Tahoma fonts of the program
// folder. Missing files leave the pictures null (the window is then plain black) and the text
// in Qt's default face.
WindowArt LoadWindowArt(const std::string& program_folder);
// The help window's background, read only when the help window is first shown.
WindowPicture LoadHelpBackground(const std::string& program_folder);

QFont GameFont(const Control& c);
// A view of a surface's pixels as a QImage (no copy).
QImage SurfaceImage(const Surface& s);

// Paints a whole window as a player sees it, within `clip` (form client pixels).
// With `draw_text_boxes` false the text boxes are left to real edit widgets.
void PaintForm(QPainter& painter, const Form& form, const WindowPicture& background,
               const QRect& clip, bool draw_text_boxes);

// The window as an image, labels and text boxes included (for screenshots), each design pixel
// drawn as a scale x scale block (text at that resolution).
QImage RenderForm(const Form& form, const WindowPicture& background, int scale = 1);

}  // namespace vz

#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/form.h"

namespace vz {

QString FromGame(const std::string& cp1252);

// Pictures of the window that are not game content controls: the background pictures.
struct WindowArt {
    std::string program_folder;
    QImage main_background;
    QImage hand_cursor;
    QImage window_icon;
};

// Loads the main window's pictures from Resources/Window and the Tahoma fonts of the program
// folder. Missing files leave the pictures null (the window is then plain black) and the text
// in Qt's default face.
WindowArt LoadWindowArt(const std::string& program_folder);
// The help window's background, read only when the help window is first shown.
QImage LoadHelpBackground(const std::string& program_folder);

QFont GameFont(const Control& c);
// A view of a surface's pixels as a QImage (no copy).
QImage SurfaceImage(const Surface& s);

// Paints a whole window as a player sees it, within `clip` (form client pixels).
// With `draw_text_boxes` false the text boxes are left to real edit widgets.
void PaintForm(QPainter& painter, const Form& form, const QImage& background, const QRect& clip,
               bool draw_text_boxes);

// The window as an image, labels and text boxes included (for screenshots), each design pixel
// drawn as a scale x scale block (text at that resolution).
QImage RenderForm(const Form& form, const QImage& background, int scale = 1);

}  // namespace vz

/*
 * Loads the window's art from BMP files and paints a form's controls with QPainter. A large
 * background becomes a WindowPicture: one plain colour, plus, for each band of kTile rows, the
 * runs of tiles that hold any other colour, so drawing it fills the plain colour and copies only
 * those runs. PaintForm draws the background only where no covering control will paint, then
 * paints each shown control by its kind in list order. RenderForm does the same onto a fresh image
 * at a whole scale. Pictures come from memory-mapped files through the project's own BMP decoder.
 */
#include "app/renderer.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <span>

#include "platform/bmp.h"
#include "platform/text1252.h"

namespace vz {
namespace {

QColor ToQColor(Rgb c) {
    return QColor(Red(c), Green(c), Blue(c));
}

// Returns a null QImage when the file will not open, is empty or over 64 MiB (64 << 20 bytes),
// cannot be mapped or does not decode. Otherwise it copies the decoder's row-major pixels, one row
// per scan line, into an RGB32 image.
QImage LoadBmpFile(const std::string& path) {
    // Our own reader (it reads every layout the content compiler may write), from the mapped
    // file: Qt's would load all of its picture format plugins and the libraries behind them,
    // and a C++ stream the library's locale machinery, for two small pictures.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > (64 << 20)) return {};
    const uchar* data = file.map(0, file.size());
    if (!data) return {};
    Image img;
    if (!DecodeBmp(std::span<const std::uint8_t>(data, static_cast<std::size_t>(file.size())), img,
                   nullptr))
        return {};
    QImage q(img.width, img.height, QImage::Format_RGB32);
    for (int y = 0; y < img.height; ++y)
        std::copy_n(img.pixels.data() + static_cast<std::size_t>(y) * img.width, img.width,
                    reinterpret_cast<std::uint32_t*>(q.scanLine(y)));
    return q;
}

// The window's backgrounds are large 24-bit pictures: read in place from the mapped file, a
// few rows at a time, they never stand whole in memory.
std::optional<WindowPicture> ReadBmp24InPlace(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // 54 bytes is the 14-byte file header plus the 40-byte info header, the least a file needs
    // before the header reader may look at it.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 54) return std::nullopt;
    const qint64 size = file.size();
    const uchar* data = file.map(0, size);
    if (!data) return std::nullopt;
    const std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(size));
    BmpInfo info;
    if (!ReadBmpHeader(bytes, static_cast<std::uint64_t>(size), info, nullptr) ||
        info.bits_per_pixel != 24)
        return std::nullopt;
    // The pixel data's offset, read little-endian from bytes 10 to 13 of the file header.
    const std::uint32_t offset = data[10] | (data[11] << 8) | (data[12] << 16) |
                                 (static_cast<std::uint32_t>(data[13]) << 24);
    // Byte 25 is the top byte of the info header's 32-bit height (bytes 22 to 25), so its sign bit
    // marks rows stored top to bottom.
    const bool top_down = (data[25] & 0x80) != 0;  // a negative height
    // Each stored row is padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, rounded
    // up to 304.
    const std::size_t stride = (static_cast<std::size_t>(info.width) * 3 + 3) / 4 * 4;
    // The reader captures the mapping and the locals by reference. The constructor calls it only
    // before it returns, and it does not keep it, so every read happens while the file is still
    // mapped.
    return WindowPicture(info.width, info.height, [&](int y, std::vector<QRgb>& line) {
        // Bottom-up files store row y at height - 1 - y: with a height of 480, row 0 is the 480th
        // stored row.
        const std::uint8_t* src =
            data + offset + stride * static_cast<std::size_t>(top_down ? y : info.height - 1 - y);
        for (int x = 0; x < info.width; ++x, src += 3)
            line[static_cast<std::size_t>(x)] =
                0xFF000000u | (src[2] << 16) | (src[1] << 8) | src[0];
    });
}

// A picture that is not 24-bit, or whose header fails, is decoded whole instead. If that fails
// too, the null QImage makes an empty WindowPicture.
WindowPicture LoadWindowPicture(const std::string& path) {
    if (auto picture = ReadBmp24InPlace(path)) return std::move(*picture);
    return WindowPicture(LoadBmpFile(path));
}

// Turns the key colour into holes.
QImage WithKeyColor(const QImage& img) {
    // A null image is passed back unchanged.
    if (img.isNull()) return img;
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(0, 255, 128);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
    return out;
}

// Any alignment other than centre or right draws flush left.
int AlignFlags(Align a) {
    switch (a) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

void PaintLabel(QPainter& p, const Control& c, const QRect& r) {
    if (!c.transparent()) p.fillRect(r, ToQColor(c.back_color()));
    p.setFont(GameFont(c));
    p.setPen(ToQColor(c.fore_color()));
    QString text = FromGame(c.caption());
    // The game's captions break lines with CR LF; each becomes a single LF so each break counts
    // once.
    text.replace("\r\n", "\n");
    p.drawText(r, AlignFlags(c.alignment()) | Qt::AlignTop | Qt::TextWordWrap, text);
}

void PaintFrame(QPainter& p, const Control& c, const QRect& r) {
    p.fillRect(r, ToQColor(c.back_color()));
    p.setFont(GameFont(c));
    const QFontMetrics fm(p.font());
    // The border's top edge runs through the middle of the caption's line. The caption's patch, 8
    // pixels in and 6 wider than its text, is filled with the back colour so the line does not
    // show through it.
    const int mid = fm.height() / 2;
    QPen pen(QColor(128, 128, 128));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen strokes one pixel beyond a rectangle's right and bottom edges, so the
    // rectangle is shrunk by one to stay inside r.
    p.drawRect(r.adjusted(0, mid, -1, -1));
    if (!c.caption().empty()) {
        const QString text = FromGame(c.caption());
        const QRect tr(r.x() + 8, r.y(), fm.horizontalAdvance(text) + 6, fm.height());
        p.fillRect(tr, ToQColor(c.back_color()));
        p.setPen(ToQColor(c.fore_color()));
        p.drawText(tr, Qt::AlignCenter, text);
    }
}

void PaintPicture(QPainter& p, const PictureBox& pic, const QRect& r) {
    const Surface& s = pic.surface();
    // The part of the control that the surface reaches. A 100x50 surface in a 120x60 control draws
    // 100x50 pixels, and the rest of r is filled with the back colour first.
    const QRect pixels = QRect(r.topLeft(), QSize(s.width(), s.height())) & r;
    if (pixels != r) p.fillRect(r, ToQColor(pic.back_color()));
    if (!pixels.isEmpty() && s.pixel_bytes() == 0) {
        // Still all one colour: showing it needs no pixels made for it.
        p.fillRect(pixels, ToQColor(s.GetPixel(0, 0)));
    } else if (!pixels.isEmpty()) {
        // The source rectangle starts at the surface's origin, so a surface larger than its
        // control is cut at its right and bottom.
        p.drawImage(pixels.topLeft(), SurfaceImage(s), QRect(QPoint(0, 0), pixels.size()));
    }
    if (pic.border()) {
        p.setPen(QColor(128, 128, 128));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// Disabled boxes are grey. Text is inset 4 pixels and centred vertically. A focused box shows a
// caret line at the width of the text before sel_start.
void PaintTextBox(QPainter& p, const TextBox& t, const QRect& r, bool focused) {
    p.fillRect(r, t.enabled() ? QColor(255, 255, 255) : QColor(224, 224, 224));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setFont(GameFont(t));
    p.setPen(QColor(0, 0, 0));
    const QRect inner = r.adjusted(4, 0, -4, 0);
    const QString text = FromGame(t.text());
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (focused) {
        const QFontMetrics fm(p.font());
        // The caret's x is measured on the converted text up to sel_start. A sel_start past the
        // end leaves the caret after the whole text.
        const int x = inner.x() + fm.horizontalAdvance(FromGame(t.text().substr(0, t.sel_start())));
        p.drawLine(x, r.y() + 4, x, r.bottom() - 4);
    }
}

void PaintList(QPainter& p, const ListBox& l, const QRect& r) {
    p.fillRect(r, ToQColor(l.back_color()));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setFont(GameFont(l));
    // The model's line height, so what it scrolls and what a click hits match the picture.
    const int line_h = l.line_height_px();
    p.save();
    // Clipping inside the border keeps long items and the last, partly shown line from drawing
    // over it.
    p.setClipRect(r.adjusted(1, 1, -1, -1), Qt::IntersectClip);
    int y = r.y() + 2;
    // Lines are drawn from top_index until the items run out or y passes the bottom edge.
    for (int i = l.top_index(); i < l.ListCount() && y < r.bottom(); ++i, y += line_h) {
        const QRect line(r.x() + 2, y, r.width() - 4, line_h);
        const bool sel = i == l.list_index();
        if (sel) p.fillRect(line, QColor(0, 0, 128));
        p.setPen(sel ? QColor(255, 255, 255) : ToQColor(l.fore_color()));
        p.drawText(line.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   FromGame(l.List(i)));
    }
    p.restore();
}

// Raised look: white top and left edges, dark bottom and right edges. A disabled button's caption
// is grey.
void PaintButton(QPainter& p, const Control& b, const QRect& r) {
    p.fillRect(r, QColor(192, 192, 192));
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setFont(GameFont(b));
    p.setPen(b.enabled() ? QColor(0, 0, 0) : QColor(128, 128, 128));
    p.drawText(r, Qt::AlignCenter, FromGame(b.caption()));
}

// Whether the control paints every pixel of its rectangle.
bool Covers(const Control& c, bool draw_text_boxes) {
    switch (c.kind()) {
        case ControlKind::Label:
            return !c.transparent();
        case ControlKind::Frame:
        case ControlKind::Picture:
        case ControlKind::ListBox:
        case ControlKind::Button:
            return true;
        case ControlKind::TextBox:
            return draw_text_boxes;  // otherwise an edit widget stands there, drawn by its style
        default:
            return false;  // pictures with holes, timers
    }
}

}  // namespace

// An empty picture for a null image. Otherwise the RGB32 copy's scan lines are fed to the
// row-reader constructor.
WindowPicture::WindowPicture(const QImage& picture) {
    if (picture.isNull()) return;
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    *this = WindowPicture(img.width(), img.height(), [&img](int y, std::vector<QRgb>& line) {
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::copy_n(src, img.width(), line.begin());
    });
}

// `argb` holds width * height pixels, row-major and without padding.
WindowPicture::WindowPicture(int width, int height, const std::uint32_t* argb)
    : WindowPicture(width, height, [argb, width](int y, std::vector<QRgb>& line) {
          std::copy_n(argb + static_cast<std::size_t>(y) * width, width, line.begin());
      }) {}

// The rows are read twice: once to choose the plain colour and once to find the tiles that hold
// other colours.
WindowPicture::WindowPicture(int width, int height, const RowReader& read_row) {
    if (width <= 0 || height <= 0) return;
    size_ = QSize(width, height);
    std::vector<QRgb> line(static_cast<std::size_t>(width));
    // The plain colour is the one most pixels have (a majority vote needs no table).
    std::size_t votes = 0;
    for (int y = 0; y < height; ++y) {
        read_row(y, line);
        for (QRgb c : line) {
            if (votes == 0) plain_ = c;
            if (c == plain_)
                ++votes;
            else
                --votes;
        }
    }
    // Band by band (kTile rows), the runs of tiles that are not all plain.
    const int columns = (width + kTile - 1) / kTile;
    std::vector<QRgb> band(static_cast<std::size_t>(width) * kTile);
    std::vector<bool> busy(static_cast<std::size_t>(columns));
    for (int top = 0; top < height; top += kTile) {
        // band_[b] is the index of band b's first run. The entry pushed after the loop marks the
        // end, so band_[b + 1] is always valid in pixel() and Draw().
        band_.push_back(runs_.size());
        // The bottom band may be shorter than kTile rows.
        const int rows = std::min(kTile, height - top);
        std::fill(busy.begin(), busy.end(), false);
        for (int y = 0; y < rows; ++y) {
            read_row(top + y, line);
            std::copy(line.begin(), line.end(), band.begin() + std::ptrdiff_t{y} * width);
            for (int x = 0; x < width; ++x)
                if (line[static_cast<std::size_t>(x)] != plain_)
                    busy[static_cast<std::size_t>(x / kTile)] = true;
        }
        for (int tx = 0; tx < columns;) {
            if (!busy[static_cast<std::size_t>(tx)]) {
                ++tx;
                continue;
            }
            // Adjacent busy tiles merge into one run. Intersecting with rect() trims a last tile
            // that reaches past the picture's right edge.
            int end = tx;
            while (end < columns && busy[static_cast<std::size_t>(end)]) ++end;
            const QRect place = QRect(tx * kTile, top, (end - tx) * kTile, rows) & rect();
            QImage pixels(place.size(), QImage::Format_RGB32);
            for (int y = 0; y < rows; ++y)
                std::copy_n(band.begin() + std::ptrdiff_t{y} * width + place.left(), place.width(),
                            reinterpret_cast<QRgb*>(pixels.scanLine(y)));
            runs_.push_back({place, std::move(pixels)});
            tx = end;
        }
    }
    band_.push_back(runs_.size());
}

QRgb WindowPicture::pixel(int x, int y) const {
    // A point outside the picture reads as 0.
    if (!rect().contains(x, y)) return 0;
    // Only the runs of the point's band are searched. A point in none of them has the plain
    // colour.
    const auto b = static_cast<std::size_t>(y / kTile);
    for (std::size_t i = band_[b]; i < band_[b + 1]; ++i)
        if (runs_[i].place.contains(x, y))
            return runs_[i].pixels.pixel(x - runs_[i].place.left(), y - runs_[i].place.top());
    return plain_;
}

void WindowPicture::Draw(QPainter& p, const QRect& area) const {
    const QRect a = area & rect();
    if (a.isEmpty()) return;
    // The whole area is filled with the plain colour, then each run overlapping it is drawn over.
    // Everything is drawn in picture pixels, so the painter's transform does any scaling.
    p.fillRect(a, QColor::fromRgb(plain_));
    for (auto b = static_cast<std::size_t>(a.top() / kTile);
         b <= static_cast<std::size_t>(a.bottom() / kTile); ++b)
        for (std::size_t i = band_[b]; i < band_[b + 1]; ++i) {
            const QRect part = runs_[i].place & a;
            if (!part.isEmpty())
                p.drawImage(part.topLeft(), runs_[i].pixels,
                            part.translated(-runs_[i].place.topLeft()));
        }
}

// Game text is Windows-1252; it is converted through UTF-8.
QString FromGame(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

// Registers the bundled Tahoma faces so GameFont can find them. Their results are not checked, and
// a missing picture yields an empty or null one.
WindowArt LoadWindowArt(const std::string& program_folder) {
    const std::string res = program_folder + "/Resources/";
    for (const char* face : {"tahoma.ttf", "tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QString::fromStdString(res + face));
    WindowArt art;
    art.program_folder = program_folder;
    art.main_background = LoadWindowPicture(res + "Window/frmMain.bmp");
    art.hand_cursor = WithKeyColor(LoadBmpFile(res + "Window/hand.bmp"));
    art.window_icon = LoadBmpFile(res + "Window/icon.bmp");
    return art;
}

WindowPicture LoadHelpBackground(const std::string& program_folder) {
    return LoadWindowPicture(program_folder + "/Resources/Window/frmHelp.bmp");
}

QFont GameFont(const Control& c) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(c.font_size());
    f.setBold(c.font_bold());
    return f;
}

// The QImage wraps the surface's own pixels, with 4 bytes per pixel and no padding. It is valid
// only while those pixels stay alive.
QImage SurfaceImage(const Surface& s) {
    return QImage(reinterpret_cast<const uchar*>(s.argb()), s.width(), s.height(), s.width() * 4,
                  QImage::Format_RGB32);
}

void PaintForm(QPainter& p, const Form& form, const WindowPicture& background, const QRect& clip,
               bool draw_text_boxes) {
    p.save();
    p.setClipRect(clip);
    // The background only where no control will paint over it: drawn two or more device
    // pixels a design pixel, every layer of the whole window is megabytes to write. A
    // control's rim is left in, so the two meet without a gap however the edges round.
    QRegion bare(clip);
    // Each shown covering control removes its rectangle less a 1-pixel rim. Together the
    // background, the back colour and the covering controls paint every pixel of the clip.
    for (const auto& c : form.controls()) {
        if (!c->Shown() || !Covers(*c, draw_text_boxes)) continue;
        const Rect sr = c->ScreenRectPx();
        bare -= QRect(sr.x, sr.y, sr.w, sr.h).adjusted(1, 1, -1, -1);
    }
    // Any part of a bare rectangle outside the background is filled with the form's back colour.
    for (const QRect& b : bare) {
        const QRect inside = b & background.rect();
        if (inside != b) p.fillRect(b, ToQColor(form.back_color()));
        background.Draw(p, inside);
    }
    // Controls paint in list order, so a later control lies over an earlier one.
    for (const auto& c : form.controls()) {
        if (!c->Shown() || c->kind() == ControlKind::Timer) continue;
        const Rect sr = c->ScreenRectPx();
        const QRect r(sr.x, sr.y, sr.w, sr.h);
        if (!r.intersects(clip)) continue;
        switch (c->kind()) {
            case ControlKind::Label:
                PaintLabel(p, *c, r);
                break;
            case ControlKind::Frame:
                PaintFrame(p, *c, r);
                break;
            case ControlKind::Picture:
                PaintPicture(p, static_cast<const PictureBox&>(*c), r);
                break;
            case ControlKind::TextBox:
                if (draw_text_boxes)
                    PaintTextBox(p, static_cast<const TextBox&>(*c), r, form.focus() == c.get());
                break;
            case ControlKind::ListBox:
                PaintList(p, static_cast<const ListBox&>(*c), r);
                break;
            case ControlKind::Button:
                PaintButton(p, *c, r);
                break;
            case ControlKind::Image: {
                const Surface& s = static_cast<const ImageBox&>(*c).picture();
                // A picture larger than its control (a bolt at the view's edge) is cut to it.
                if (s.width() > 0 && r.width() > 0 && r.height() > 0)
                    p.drawImage(r.topLeft(), WithKeyColor(SurfaceImage(s)),
                                QRect(0, 0, r.width(), r.height()));
                break;
            }
            case ControlKind::Timer:
                break;
        }
    }
    p.restore();
}

// The scale is clamped to 1 to 4: 0 becomes 1 and 6 becomes 4. A 320x200 form at scale 3 gives a
// 960x600 image.
QImage RenderForm(const Form& form, const WindowPicture& background, int scale) {
    scale = std::clamp(scale, 1, 4);
    QImage img(form.client_width() * scale, form.client_height() * scale, QImage::Format_RGB32);
    QPainter p(&img);
    p.scale(scale, scale);
    // Passing true paints text boxes into the image as well, and Covers counts them as covering.
    PaintForm(p, form, background, QRect(0, 0, form.client_width(), form.client_height()), true);
    return img;
}

}  // namespace vz

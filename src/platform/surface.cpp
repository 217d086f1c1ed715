/*
 * Holds a picture's pixels in one of three forms: all one colour (`uniform_`), one byte per pixel
 * with a colour table (`indices_`, `colours_`), or full ARGB words (`pixels_`). `Materialize`
 * turns the first two forms into the third when a write or `argb()` needs every pixel. The mutable
 * members let const readers do this conversion. Reads through `GetPixel` never convert, and fills
 * that keep the surface one colour stay compact. Each write ends in `Touch`, which widens the
 * dirty rectangle and raises the revision; `TakeDirty` hands that rectangle to the view and resets
 * it.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace vz {

namespace {
// Gives a vector's memory back; clearing it would keep it.
template <class V>
void Release(V& v) {
    // Swapping with an empty vector gives its capacity back, which `clear` would not.
    V().swap(v);
}
}  // namespace

Rect Rect::United(const Rect& o) const {
    // An empty rectangle adds nothing, so the first `Touch` after `TakeDirty` takes its rectangle
    // as it is.
    if (Empty()) return o;
    if (o.Empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    // For example, {0,0,2,2} united with {5,5,1,1} gives {0,0,6,6}. The gap between the two
    // rectangles is included.
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::Intersected(const Rect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that only touch or do not meet give the empty default rectangle.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void Surface::Materialize() const {
    if (uniform_) {
        pixels_.assign(static_cast<std::size_t>(width_) * height_, uniform_argb_);
        uniform_ = false;
    } else if (!indices_.empty()) {
        // Expands every index through the table, then frees both so that only `pixels_` holds the
        // picture.
        pixels_.resize(indices_.size());
        for (std::size_t i = 0; i < indices_.size(); ++i) pixels_[i] = colours_[indices_[i]];
        Release(indices_);
        Release(colours_);
    }
}

void Surface::Compact(std::vector<std::uint32_t>&& argb) {
    // Colour to index through a small open-addressed table: a picture of 256 colours in a
    // scattered pattern costs no more to read than one of two.
    constexpr std::size_t kSlots = 1024;
    std::vector<std::uint32_t> slot_colour(kSlots);
    // A slot index of -1 marks a free slot.
    std::vector<std::int16_t> slot_index(kSlots, -1);
    std::vector<std::uint32_t> colours;
    std::vector<std::uint8_t> indices(argb.size());
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t c = argb[i];
        std::size_t at = (c * 2654435761u >> 16) & (kSlots - 1);
        while (slot_index[at] >= 0 && slot_colour[at] != c) at = (at + 1) & (kSlots - 1);
        if (slot_index[at] < 0) {
            // A 257th distinct colour gives up the index form. The whole input vector becomes
            // `pixels_`, and the partly built table is dropped.
            if (colours.size() == 256) {
                pixels_ = std::move(argb);  // too many colours: the full pixels it is
                return;
            }
            slot_colour[at] = c;
            slot_index[at] = static_cast<std::int16_t>(colours.size());
            colours.push_back(c);
        }
        // The index fits in a byte because colours never grow past 256, so indices run from 0 to
        // 255.
        indices[i] = static_cast<std::uint8_t>(slot_index[at]);
    }
    // A picture with no pixels is kept as its empty pixel vector.
    if (indices.empty()) {
        pixels_ = std::move(argb);
        return;
    }
    colours.shrink_to_fit();
    indices_ = std::move(indices);
    colours_ = std::move(colours);
}

const std::uint32_t* Surface::argb() const {
    Materialize();
    return pixels_.data();
}

void Surface::Resize(int width, int height, Rgb fill) {
    // Negative sizes become 0.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    Release(pixels_);
    Release(indices_);
    Release(colours_);
    // The old picture is discarded. The surface becomes one fill colour and takes no pixel memory
    // until it is drawn on.
    uniform_ = true;
    uniform_argb_ = ToArgb(fill);
    MarkAllDirty();
}

Rgb Surface::GetPixel(int x, int y) const {
    // Off the surface, the answer is `kOutside`. Reads never convert the surface.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kOutside;
    if (uniform_) return FromArgb(uniform_argb_);
    const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
    if (!indices_.empty()) return FromArgb(colours_[indices_[at]]);
    return FromArgb(pixels_[at]);
}

void Surface::SetPixel(int x, int y, Rgb color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Writing a single pixel forces the full pixel form.
    Materialize();
    pixels_[static_cast<std::size_t>(y) * width_ + x] = ToArgb(color);
    Touch({x, y, 1, 1});
}

void Surface::Fill(Rgb color) {
    // A uniform or indexed surface becomes uniform again. A surface already in full pixel form
    // keeps its buffer and fills it.
    if (uniform_ || !indices_.empty()) {
        Release(indices_);
        Release(colours_);
        uniform_ = true;
        uniform_argb_ = ToArgb(color);
    } else {
        std::fill(pixels_.begin(), pixels_.end(), ToArgb(color));
    }
    MarkAllDirty();
}

void Surface::FillRect(int x, int y, int w, int h, Rgb color) {
    const Rect r = Rect{x, y, w, h}.Intersected({0, 0, width_, height_});
    if (r.Empty()) return;
    const std::uint32_t p = ToArgb(color);
    // The surface stays one colour when the fill matches that colour or, after clipping, covers
    // the whole surface. For example, FillRect(-5,-5,20,20) on a 10x10 surface is clipped to the
    // full 10x10 and just changes `uniform_argb_`.
    if (uniform_ && (p == uniform_argb_ || (r.w == width_ && r.h == height_))) {
        uniform_argb_ = p;  // still all one colour
        Touch(r);
        return;
    }
    Materialize();
    for (int row = r.y; row < r.y + r.h; ++row) {
        auto* line = pixels_.data() + static_cast<std::size_t>(row) * width_;
        std::fill(line + r.x, line + r.x + r.w, p);
    }
    Touch(r);
}

void Surface::CopyFrom(const Surface& src, int sx, int sy, int w, int h, int dx, int dy) {
    // Clip against the source, then the destination, keeping the two corners in step.
    Rect s = Rect{sx, sy, w, h}.Intersected({0, 0, src.width_, src.height_});
    if (s.Empty()) return;
    // Moves the destination corner by as much as the source clip moved. For example, sx=-2, w=5
    // clips to x 0, w 3, so dx moves 2 to the right.
    dx += s.x - sx;
    dy += s.y - sy;
    Rect d = Rect{dx, dy, s.w, s.h}.Intersected({0, 0, width_, height_});
    if (d.Empty()) return;
    // The destination clip is carried back to the source the same way, so both rectangles stay the
    // same size and in step.
    s.x += d.x - dx;
    s.y += d.y - dy;
    // A uniform source is just a fill of the clipped area.
    if (src.uniform_) {
        FillRect(d.x, d.y, d.w, d.h, FromArgb(src.uniform_argb_));
        return;
    }
    const bool whole = d.x == 0 && d.y == 0 && d.w == width_ && d.h == height_ && s.x == 0 &&
                       s.y == 0 && src.width_ == width_ && src.height_ == height_;
    // Copying a whole picture onto itself is excluded here and falls through to the code below.
    if (whole && !src.indices_.empty() && &src != this) {
        // A whole picture kept by index stays so in its copy.
        Release(pixels_);
        // The indices and colour table are copied, so the two surfaces share no storage.
        indices_ = src.indices_;
        colours_ = src.colours_;
        uniform_ = false;
        Touch(d);
        return;
    }
    Materialize();  // a source that is this surface is made whole here too
    // When the source is another indexed surface, each pixel is looked up through its colour
    // table.
    if (!src.indices_.empty()) {
        for (int row = 0; row < d.h; ++row) {
            const auto* from =
                src.indices_.data() + static_cast<std::size_t>(s.y + row) * src.width_ + s.x;
            auto* to = pixels_.data() + static_cast<std::size_t>(d.y + row) * width_ + d.x;
            for (int col = 0; col < d.w; ++col) to[col] = src.colours_[from[col]];
        }
        Touch(d);
        return;
    }
    const bool same = &src == this;
    for (int i = 0; i < d.h; ++i) {
        // Copying within one surface downwards must go bottom-up not to read rows it wrote.
        const int row = (same && d.y > s.y) ? d.h - 1 - i : i;
        const auto* from =
            src.pixels_.data() + static_cast<std::size_t>(s.y + row) * src.width_ + s.x;
        auto* to = pixels_.data() + static_cast<std::size_t>(d.y + row) * width_ + d.x;
        std::memmove(to, from, static_cast<std::size_t>(d.w) * sizeof(std::uint32_t));
    }
    Touch(d);
}

bool Surface::LoadBmp(std::span<const std::uint8_t> data, std::string* error) {
    Image img;
    // Decoding finishes before any member changes, so a failed decode leaves the surface
    // untouched.
    if (!DecodeBmp(data, img, error)) return false;
    width_ = img.width;
    height_ = img.height;
    Release(pixels_);
    Release(indices_);
    Release(colours_);
    uniform_ = false;
    // Leaves the picture either in `indices_` and `colours_`, or in `pixels_` when it has more
    // than 256 colours or no pixels.
    Compact(std::move(img.pixels));
    MarkAllDirty();
    return true;
}

std::vector<std::uint8_t> Surface::SaveBmp() const {
    Materialize();
    Image img{width_, height_, pixels_};
    return EncodeBmp24(img);
}

Rect Surface::TakeDirty() {
    const Rect r = dirty_;
    // Resets to the empty rectangle, so the next `Touch` starts the area afresh.
    dirty_ = {};
    return r;
}

void Surface::MarkAllDirty() {
    Touch({0, 0, width_, height_});
}

void Surface::Touch(const Rect& r) {
    dirty_ = dirty_.United(r);
    ++revision_;
}

}  // namespace vz

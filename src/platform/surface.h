#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/color.h"

namespace vz {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    Rect United(const Rect& o) const;
    Rect Intersected(const Rect& o) const;
};

// The pixels of a picture control. Drawing marks the changed area so a view repaints only
// that; nothing here ever touches memory outside the buffer, whatever the coordinates.
// A surface that is all one colour (as every one starts) holds no pixels until it is drawn on
// or its pixels are asked for: the hidden sheets and buffers cost nothing until used. A picture
// read from a file with at most 256 colours (the icon sheets have 16) keeps one byte a pixel
// and its colours until it is drawn on or shown: read from, it is a quarter of the size.
class Surface {
  public:
    static constexpr Rgb kOutside = 0xFFFFFFFFu;  // what GetPixel answers off the surface

    int width() const { return width_; }
    int height() const { return height_; }
    void Resize(int width, int height, Rgb fill = 0);

    Rgb GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgb color);
    void Fill(Rgb color);
    void FillRect(int x, int y, int w, int h, Rgb color);
    // Source copy of a w x h block; both ends are clipped to their surfaces.
    void CopyFrom(const Surface& src, int sx, int sy, int w, int h, int dx, int dy);

    // Takes the picture's size and pixels. A bad file leaves the surface as it was.
    bool LoadBmp(std::span<const std::uint8_t> data, std::string* error = nullptr);
    std::vector<std::uint8_t> SaveBmp() const;

    const std::uint32_t* argb() const;  // 0xFFRRGGBB rows
    // The memory the pixels take now (0 while the surface is all one colour and never read).
    std::size_t pixel_bytes() const {
        return pixels_.capacity() * sizeof(std::uint32_t) + indices_.capacity() +
               colours_.capacity() * sizeof(std::uint32_t);
    }
    std::uint64_t revision() const { return revision_; }
    // The area changed since the last call, and forget it.
    Rect TakeDirty();
    void MarkAllDirty();

  private:
    void Touch(const Rect& r);
    // Makes the full pixels of a surface that is still all one colour or held by index.
    void Materialize() const;
    // Keeps the picture by index when it has few enough colours.
    void Compact(std::vector<std::uint32_t>&& argb);

    int width_ = 0;
    int height_ = 0;
    mutable std::vector<std::uint32_t> pixels_;
    mutable bool uniform_ = true;  // every pixel is `uniform_argb_`; `pixels_` is empty
    // While not empty, pixel i is `colours_[indices_[i]]` and `pixels_` is empty.
    mutable std::vector<std::uint8_t> indices_;
    mutable std::vector<std::uint32_t> colours_;
    std::uint32_t uniform_argb_ = 0xFF000000u;
    Rect dirty_;
    std::uint64_t revision_ = 0;
};

}  // namespace vz

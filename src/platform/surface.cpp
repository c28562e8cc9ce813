// Software 8-bit surfaces: creation, locking, clipped blits and fills, clip lists.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "platform/surface_impl.h"

namespace plat {

Surface* CreateSurface(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    Surface* s = new (std::nothrow) Surface;
    if (s == nullptr) return nullptr;
    s->width = width;
    s->height = height;
    s->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return s;
}

void ReleaseSurface(Surface* s) { delete s; }

int32_t SurfaceWidth(const Surface* s) { return s != nullptr ? s->width : 0; }
int32_t SurfaceHeight(const Surface* s) { return s != nullptr ? s->height : 0; }

void SetColourKey(Surface* s, bool keyIndexZero) {
    if (s != nullptr) s->colourKey = keyIndexZero;
}

bool LockSurface(Surface* s, uint8_t** pixels, int32_t* pitch) {
    if (s == nullptr) {
        *pixels = nullptr;
        *pitch = 0;
        return false;
    }
    ++s->lockCount;
    s->opaqueTile = -1;  // it may be written now
    *pixels = s->pixels.data();
    *pitch = s->width;
    return true;
}

void UnlockSurface(Surface* s) {
    if (s == nullptr) return;
    if (s->lockCount > 0) --s->lockCount;
    s->opaqueTile = -1;  // written while it was locked
}

namespace {

bool Intersect(const Rect& a, const Rect& b, Rect* out) {
    out->left = std::max(a.left, b.left);
    out->top = std::max(a.top, b.top);
    out->right = std::min(a.right, b.right);
    out->bottom = std::min(a.bottom, b.bottom);
    return out->left < out->right && out->top < out->bottom;
}

bool Inside(const Rect& r, const Surface* s) {
    return r.left >= 0 && r.top >= 0 && r.right <= s->width && r.bottom <= s->height;
}

bool Contains(const Rect& outer, const Rect& r) {
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right &&
           r.bottom <= outer.bottom;
}

// Calls draw(piece) for every part of dstRect that the destination lets through: the pieces
// inside its clip list, or the whole rectangle when it has none and lies wholly inside.
template <typename Draw>
bool ForEachClippedPiece(const Surface* dst, const Rect& dstRect, Draw draw) {
    if (dstRect.left >= dstRect.right || dstRect.top >= dstRect.bottom) return false;
    const Rect bounds{0, 0, dst->width, dst->height};
    if (dst->clipper == nullptr) {
        if (!Inside(dstRect, dst)) return false;
        draw(dstRect);
        return true;
    }
    for (const Rect& clip : dst->clipper->rects) {
        Rect inBounds;
        Rect piece;
        if (Intersect(clip, bounds, &inBounds) && Intersect(dstRect, inBounds, &piece)) draw(piece);
    }
    return true;
}

// Keyed rows (index 0 lets the destination show through) go 16, 8 or 4 pixels at a time as a
// select, with no branch per pixel: the compiler left to itself unrolls a tile's row into sixteen
// branches instead, and narrow sprites (letters, shots) spent most of their time mispredicting.
template <int N>
struct Keyed {
    typedef uint8_t Bytes __attribute__((vector_size(N)));
    Bytes value;
    // The N pixels that from drawn over to give.
    Keyed(const uint8_t* from, const uint8_t* to) {
        Bytes s;
        std::memcpy(&s, from, sizeof s);
        std::memcpy(&value, to, sizeof value);
        const Bytes key = reinterpret_cast<Bytes>(s == Bytes{});  // all ones where s is 0
        value = (value & key) | s;
    }
    void Store(uint8_t* to) const { std::memcpy(to, &value, sizeof value); }
};

// Source and destination must not overlap. A row that is not a whole number of pieces ends with a
// piece that overlaps the one before: both are worked out from the pixels as they were, so they
// agree where they overlap, and no piece reads pixels just stored (a slow store-to-load path).
inline void KeyedRow(const uint8_t* from, uint8_t* to, int32_t n) {
    if (n >= 16) {
        const Keyed<16> last(from + n - 16, to + n - 16);
        for (int32_t x = 0; x + 16 <= n; x += 16) Keyed<16>(from + x, to + x).Store(to + x);
        last.Store(to + n - 16);
    } else if (n >= 8) {
        const Keyed<8> first(from, to), last(from + n - 8, to + n - 8);
        first.Store(to);
        last.Store(to + n - 8);
    } else if (n >= 4) {
        const Keyed<4> first(from, to), last(from + n - 4, to + n - 4);
        first.Store(to);
        last.Store(to + n - 4);
    } else {
        for (int32_t x = 0; x < n; ++x) {
            if (from[x] != 0) to[x] = from[x];
        }
    }
}

enum class RowMode { kCopy, kKeyed, kKeyedSelf };

template <typename Row>
void EachRow(const uint8_t* from, size_t fromPitch, uint8_t* to, size_t toPitch, int32_t rows, Row row) {
    for (int32_t y = 0; y < rows; ++y, from += fromPitch, to += toPitch) row(from, to);
}

// Copies `rows` rows of `width` pixels. Everything arrives by value, so no pixel store can make
// the compiler load a pointer or a count again; how a row is worked out is chosen once for all
// its rows. A surface drawn onto itself keeps the pixel-by-pixel order, in which a pixel already
// written may be read again.
void CopyRows(const uint8_t* from, size_t fromPitch, uint8_t* to, size_t toPitch, int32_t width,
              int32_t rows, RowMode mode) {
    if (mode == RowMode::kCopy) {
        return EachRow(from, fromPitch, to, toPitch, rows,
                       [width](const uint8_t* f, uint8_t* t) { std::copy(f, f + width, t); });
    }
    if (mode == RowMode::kKeyed && width >= 4) {
        if (width == 16) {
            return EachRow(from, fromPitch, to, toPitch, rows,
                           [](const uint8_t* f, uint8_t* t) { Keyed<16>(f, t).Store(t); });
        }
        return EachRow(from, fromPitch, to, toPitch, rows,
                       [width](const uint8_t* f, uint8_t* t) { KeyedRow(f, t, width); });
    }
    EachRow(from, fromPitch, to, toPitch, rows, [width](const uint8_t* f, uint8_t* t) {
        for (int32_t x = 0; x < width; ++x) {
            if (f[x] != 0) t[x] = f[x];
        }
    });
}

}  // namespace

bool Blt(Surface* dst, const Rect& dstRect, Surface* src, const Rect& srcRect, uint32_t flags) {
    if (dst == nullptr || src == nullptr) return false;
    if (dst->lockCount > 0 || src->lockCount > 0) return false;  // no blits while locked
    const int32_t w = dstRect.right - dstRect.left;
    const int32_t h = dstRect.bottom - dstRect.top;
    if (w != srcRect.right - srcRect.left || h != srcRect.bottom - srcRect.top) return false;
    if (srcRect.left >= srcRect.right || srcRect.top >= srcRect.bottom || !Inside(srcRect, src))
        return false;
    RowMode mode = (flags & BLT_KEYSRC) == 0 || !src->colourKey ? RowMode::kCopy
                   : src == dst                                ? RowMode::kKeyedSelf
                                                               : RowMode::kKeyed;
    // A tile (a 16 x 16 surface) without a hole, most rock and wall, is copied plainly: whether it
    // has one is found once after it was last written.
    bool opaque = false;
    if (mode == RowMode::kKeyed && src->width == 16 && src->height == 16) {
        if (src->opaqueTile < 0) src->opaqueTile = std::count(src->pixels.begin(), src->pixels.end(), 0) == 0;
        opaque = src->opaqueTile == 1;
    }
    dst->opaqueTile = -1;
    const uint8_t* const srcPixels = src->pixels.data();
    uint8_t* const dstPixels = dst->pixels.data();
    const size_t srcPitch = static_cast<size_t>(src->width);
    const size_t dstPitch = static_cast<size_t>(dst->width);
    // A keyed 16 x 16 tile wholly inside the page and its first clip rectangle, the map's usual
    // case: drawn at once, without the pieces. Other clip rectangles could only draw the same
    // pixels again, which changes nothing for a keyed copy from another surface.
    if (mode == RowMode::kKeyed && w == 16 && h == 16 && Inside(dstRect, dst) &&
        (dst->clipper == nullptr ||
         (!dst->clipper->rects.empty() && Contains(dst->clipper->rects.front(), dstRect)))) {
        const uint8_t* from = srcPixels + static_cast<size_t>(srcRect.top) * srcPitch +
                              static_cast<size_t>(srcRect.left);
        uint8_t* to = dstPixels + static_cast<size_t>(dstRect.top) * dstPitch +
                      static_cast<size_t>(dstRect.left);
        if (opaque) {
#pragma GCC unroll 16
            for (int32_t y = 0; y < 16; ++y, from += srcPitch, to += dstPitch) std::memcpy(to, from, 16);
            return true;
        }
#pragma GCC unroll 16
        for (int32_t y = 0; y < 16; ++y, from += srcPitch, to += dstPitch)
            Keyed<16>(from, to).Store(to);
        return true;
    }
    if (opaque) mode = RowMode::kCopy;  // the key would change nothing
    return ForEachClippedPiece(dst, dstRect, [=](const Rect& piece) {
        const int32_t sx = srcRect.left + (piece.left - dstRect.left);
        const int32_t sy = srcRect.top + (piece.top - dstRect.top);
        CopyRows(srcPixels + static_cast<size_t>(sy) * srcPitch + static_cast<size_t>(sx), srcPitch,
                 dstPixels + static_cast<size_t>(piece.top) * dstPitch + static_cast<size_t>(piece.left),
                 dstPitch, piece.right - piece.left, piece.bottom - piece.top, mode);
    });
}

bool FillBlt(Surface* dst, const Rect& dstRect, uint8_t colour) {
    if (dst == nullptr || dst->lockCount > 0) return false;
    dst->opaqueTile = -1;
    return ForEachClippedPiece(dst, dstRect, [&](const Rect& piece) {
        for (int32_t y = piece.top; y < piece.bottom; ++y) {
            uint8_t* row = &dst->pixels[static_cast<size_t>(y) * dst->width];
            std::fill(row + piece.left, row + piece.right, colour);
        }
    });
}

Clipper* CreateClipper() { return new (std::nothrow) Clipper; }

void ReleaseClipper(Clipper* c) { delete c; }

bool SetClipList(Clipper* c, const Rect* rects, int count) {
    if (c == nullptr || count < 0 || (count > 0 && rects == nullptr)) return false;
    c->rects.assign(rects, rects + count);
    return true;
}

bool AttachClipper(Surface* s, Clipper* c) {
    if (s == nullptr) return false;
    s->clipper = c;
    return true;
}

}  // namespace plat

/*
 * Turns a checked SVG document into a picture of an exact pixel size. WAVESHOT_HAVE_RSVG picks one
 * of two implementations at build time: one draws through librsvg onto a cairo surface and then
 * converts the pixels, the other fills the picture with one colour and never looks at the
 * document. Both refuse sizes that are not positive with the same ArtError.
 */
#include "tools/art/SvgRasterizer.h"

#if WAVESHOT_HAVE_RSVG
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "tools/art/ArtError.h"

namespace tools::art {

#if WAVESHOT_HAVE_RSVG

namespace {

// This deleter and the two below let unique_ptr release the C objects on every way out, including
// a throw halfway through a render.
struct HandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Takes over `error`: its message is copied before it is freed, and both happen before the throw.
// A null error gives the bare reason.
[[noreturn]] void Refuse(const SvgSource& source, GError* error, const char* what) {
    std::string reason = std::string("the SVG library ") + what;
    if (error != nullptr) {
        reason += ": ";
        reason += error->message;
        g_error_free(error);
    }
    throw ArtError(source.file(), 1, reason);
}

}  // namespace

Picture SvgRasterizer::Render(const SvgSource& source, int width, int height) {
    if (width <= 0 || height <= 0) {
        throw ArtError(
            source.file(), 1,
            "cannot be drawn at " + std::to_string(width) + " x " + std::to_string(height));
    }
    // GLib expects an error pointer to start as null before it is passed to a call.
    GError* error = nullptr;
    const std::string& text = source.document();
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
    if (!handle) {
        Refuse(source, error, "cannot read it");
    }
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through a surface in an error state, not through a null pointer, so
    // the status is what must be tested.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw ArtError(source.file(), 1,
                       "no memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                           " picture");
    }
    {
        // The inner block destroys the context before the pixels are read.
        std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
        const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width),
                                     static_cast<double>(height)};
        if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
            Refuse(source, error, "cannot draw it");
        }
    }
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(surface.get());

    // Cairo keeps premultiplied native-endian ARGB words; pictures are straight RGBA bytes.
    Picture picture(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t word = 0;
            // Rows are found by the surface's stride, which may exceed width * 4. Copying a whole
            // word keeps the shifts below right for either byte order.
            std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
            const std::uint32_t a = word >> 24;
            std::uint32_t rgb[3] = {(word >> 16) & 0xff, (word >> 8) & 0xff, word & 0xff};
            for (int c = 0; c < 3; ++c) {
                // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64
                // gives (64 * 255 + 64) / 128 = 128. Zero alpha is handled apart because it would
                // divide by zero.
                out[x * 4 + c] = a == 0 ? 0
                                        : static_cast<std::uint8_t>(std::min<std::uint32_t>(
                                              255, (rgb[c] * 255 + a / 2) / a));
            }
            out[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return picture;
}

bool SvgRasterizer::Available() {
    return true;
}

#else

Picture SvgRasterizer::Render(const SvgSource& source, int width, int height) {
    if (width <= 0 || height <= 0) {
        throw ArtError(
            source.file(), 1,
            "cannot be drawn at " + std::to_string(width) + " x " + std::to_string(height));
    }
    Picture picture(width, height);
    picture.Fill(0x5a6478ffu);
    return picture;
}

bool SvgRasterizer::Available() {
    return false;
}

#endif

}  // namespace tools::art

/*
 * Renders an SVG file, or one element of it, into an RgbaImage of a given size. The document's
 * size in pixels is found first, since the fit is worked out from it. Cairo and librsvg then draw
 * onto a surface that starts transparent, and its premultiplied pixels are converted to straight
 * alpha. Failures to load, measure or draw are thrown as ContentError with the caller's source
 * name and field.
 */
#include "tools/lib/content/svg_renderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <memory>

#include "tools/lib/content/content_error.h"

namespace qmcontent {
namespace {

// Lets the handle be released on every way out, including the throws below.
struct GObjectDeleter {
  void operator()(void* p) const { if (p) g_object_unref(p); }
};

}  // namespace

RgbaImage renderSvg(const std::string& path, const std::string& sourceName, const std::string& field,
                    int width, int height, SvgFit fit, const std::string& elementId) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    throw ContentError(sourceName, field, "size " + std::to_string(width) + " x " + std::to_string(height) +
                                              " out of range 1 to 4096");
  }
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, GObjectDeleter> handle(rsvg_handle_new_from_file(path.c_str(), &error));
  if (!handle) {
    // The text is copied before the GError that owns it is freed.
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw ContentError(sourceName, field, "cannot render " + path + ": " + message);
  }
  // Set before the size is asked for, because lengths in physical units depend on it: 1in becomes
  // 96 pixels.
  rsvg_handle_set_dpi(handle.get(), 96.0);
  const std::string element = elementId.empty() ? "" : "#" + elementId;
  if (!element.empty() && !rsvg_handle_has_sub(handle.get(), element.c_str())) {
    throw ContentError(sourceName, field, path + " has no element with id \"" + elementId + "\"");
  }

  double docWidth = 0, docHeight = 0;
  // A document sized in percentages, for example, has no pixel size of its own; its viewBox then
  // supplies the proportions.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &docWidth, &docHeight) || docWidth <= 0 ||
      docHeight <= 0) {
    gboolean hasW, hasH, hasViewBox;
    RsvgLength w, h;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasW, &w, &hasH, &h, &hasViewBox, &viewBox);
    if (!hasViewBox) throw ContentError(sourceName, field, path + " has neither a size nor a viewBox");
    docWidth = viewBox.width;
    docHeight = viewBox.height;
  }

  // The viewport in pixels in which the document's whole view box is laid out.
  RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  if (fit != SvgFit::kStretch) {
    const double sx = width / docWidth, sy = height / docHeight;
    // For a 200 x 100 document in 100 x 100, contain takes 0.5 and centres 100 x 50 at y = 25. The
    // other fit takes 1, giving 200 x 100 at x = -50, and the surface cuts off the sides.
    const double s = fit == SvgFit::kContain ? std::min(sx, sy) : std::max(sx, sy);
    viewport.width = docWidth * s;
    viewport.height = docHeight * s;
    viewport.x = (width - viewport.width) / 2;
    viewport.y = (height - viewport.height) / 2;
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  if (fit == SvgFit::kStretch) {
    // librsvg keeps the aspect ratio inside a viewport; stretching scales the
    // context instead and lays the document out at its own size.
    cairo_scale(cr, width / docWidth, height / docHeight);
    viewport = RsvgRectangle{0, 0, docWidth, docHeight};
  }
  // A single element is drawn at its place within the whole document, so the viewport is the same
  // for both calls.
  gboolean ok = element.empty() ? rsvg_handle_render_document(handle.get(), cr, &viewport, &error)
                                : rsvg_handle_render_layer(handle.get(), cr, element.c_str(), &viewport, &error);
  cairo_destroy(cr);
  if (!ok) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    cairo_surface_destroy(surface);
    throw ContentError(sourceName, field, "cannot render " + path + ": " + message);
  }
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(surface);

  RgbaImage out(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows may be padded, so they are stepped by stride and not by width * 4.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Cairo keeps premultiplied ARGB in native order.
      const uint32_t p = row[x];
      const int a = static_cast<int>(p >> 24);
      const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                b = static_cast<int>(p & 0xFF);
      uint8_t* o = out.at(x, y);
      o[3] = static_cast<uint8_t>(a);
      // Avoids a division by zero; the colour stays at the 0 that RgbaImage starts with.
      if (a == 0) continue;
      // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 =
      // 128.
      o[0] = static_cast<uint8_t>(std::min(255, (r * 255 + a / 2) / a));
      o[1] = static_cast<uint8_t>(std::min(255, (g * 255 + a / 2) / a));
      o[2] = static_cast<uint8_t>(std::min(255, (b * 255 + a / 2) / a));
    }
  }
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace qmcontent

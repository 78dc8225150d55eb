#include "engine/assets/ImageDecoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <png.h>

namespace eng {

namespace {

// A damaged file may make the libraries complain once per row or per chunk;
// past this many complaints the file is given up on instead of read on.
constexpr int kMaxWarnings = 20;
// Progressive JPEGs can carry any number of scans, each a full pass over the
// coefficients; real pictures use about ten.
constexpr int kMaxJpegScans = 200;

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool checkSize(int64_t width, int64_t height, const ImageLimits& limits, char* error, size_t errorSize) {
    if (width <= 0 || height <= 0) {
        std::snprintf(error, errorSize, "it has no pixels (%lld x %lld)", (long long)width, (long long)height);
        return false;
    }
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels) {
        std::snprintf(error, errorSize, "it is too large (%lld x %lld, at most %d per side and %lld pixels)",
                      (long long)width, (long long)height, limits.maxSide, (long long)limits.maxPixels);
        return false;
    }
    return true;
}

bool allocatePixels(DecodedImage& out, int width, int height) {
    try {
        out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        out.rgba.clear();
        return false;
    }
    out.width = width;
    out.height = height;
    return true;
}

// ---- PNG -------------------------------------------------------------------

// Everything the decode changes after setjmp lives here, on the heap, so a
// longjmp leaves nothing indeterminate and skips no destructor.
struct PngState {
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    int warnings = 0;
    char error[600] = {};
    char firstWarning[256] = {};
    std::vector<png_bytep> rows;
    std::jmp_buf jump;
};

[[noreturn]] void pngFail(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    // libpng often warns with the real cause just before it gives up.
    if (!state->error[0]) {
        if (state->warnings)
            std::snprintf(state->error, sizeof state->error, "%s (after: %s)", message, state->firstWarning);
        else
            std::snprintf(state->error, sizeof state->error, "%s", message);
    }
    std::longjmp(state->jump, 1);
}

void pngWarn(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    if (state->warnings++ == 0) std::snprintf(state->firstWarning, sizeof state->firstWarning, "%s", message);
    if (state->warnings > kMaxWarnings) {
        std::snprintf(state->error, sizeof state->error, "too many faults (first: %s)", state->firstWarning);
        std::longjmp(state->jump, 1);
    }
}

// A short read is the end of the story: libpng must never be handed bytes that
// are not in the file.
void pngRead(png_structp png, png_bytep into, size_t count) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (count > state->size - state->pos) png_error(png, "the file ends early");
    std::memcpy(into, state->data + state->pos, count);
    state->pos += count;
}

// Runs under the setjmp of decodePng: only trivially destructible locals.
void readPng(png_structp png, png_infop info, PngState& state, DecodedImage& out, const ImageLimits& limits) {
    png_set_read_fn(png, &state, pngRead);
    png_set_user_limits(png, png_uint_32(limits.maxSide), png_uint_32(limits.maxSide));
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 4u << 20);
    // A damaged critical chunk is an error, a damaged ancillary one is dropped
    // with a warning; libpng's benign errors stay warnings (counted above), as
    // common real-world pictures carry a few.
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);
    png_set_benign_errors(png, 1);

    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!checkSize(width, height, limits, state.error, sizeof state.error)) std::longjmp(state.jump, 1);

    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected pixel layout");

    bool allocated = allocatePixels(out, int(width), int(height));
    if (allocated) {
        try {
            state.rows.resize(height);
        } catch (const std::bad_alloc&) {
            allocated = false;
        }
    }
    if (!allocated) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = out.rgba.data() + size_t(y) * width * 4;
    png_read_image(png, state.rows.data());
    // The chunks after the pixels hold nothing we show; a fault there must not
    // cost a picture that decoded whole.
}

bool decodePng(const uint8_t* data, size_t size, DecodedImage& out, const ImageLimits& limits) {
    auto state = std::make_unique<PngState>();
    state->data = data;
    state->size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.get(), pngFail, pngWarn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        out.error = "out of memory";
        return false;
    }
    if (setjmp(state->jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.rgba.clear();
        out.rgba.shrink_to_fit();
        out.width = out.height = 0;
        out.error = std::string("bad PNG: ") + state->error;
        return false;
    }
    readPng(png, info, *state, out, limits);
    png_destroy_read_struct(&png, &info, nullptr);
    if (state->warnings) out.warning = state->firstWarning;
    return true;
}

// ---- JPEG ------------------------------------------------------------------

struct JpegState {
    jpeg_error_mgr errors;  // first, so libjpeg's err pointer is ours too
    jpeg_progress_mgr progress;
    int warnings = 0;
    char error[JMSG_LENGTH_MAX + 64] = {};
    char firstWarning[JMSG_LENGTH_MAX] = {};
    std::jmp_buf jump;
};

JpegState* jpegState(j_common_ptr cinfo) { return reinterpret_cast<JpegState*>(cinfo->err); }

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    JpegState* state = jpegState(cinfo);
    if (!state->error[0]) (*cinfo->err->format_message)(cinfo, state->error);
    std::longjmp(state->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    JpegState* state = jpegState(cinfo);
    if (state->warnings++ == 0) (*cinfo->err->format_message)(cinfo, state->firstWarning);
    if (state->warnings > kMaxWarnings) {
        std::snprintf(state->error, sizeof state->error, "too many faults (first: %s)", state->firstWarning);
        std::longjmp(state->jump, 1);
    }
}

void jpegQuiet(j_common_ptr) {}

void jpegProgress(j_common_ptr cinfo) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxJpegScans) {
        JpegState* state = jpegState(cinfo);
        std::snprintf(state->error, sizeof state->error, "more than %d scans", kMaxJpegScans);
        std::longjmp(state->jump, 1);
    }
}

// Runs under the setjmp of decodeJpeg: only trivially destructible locals.
void readJpeg(jpeg_decompress_struct& cinfo, JpegState& state, const uint8_t* data, size_t size,
              DecodedImage& out, const ImageLimits& limits) {
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &state.progress;
    // Coefficient buffers of a progressive picture, on top of its pixels.
    cinfo.mem->max_memory_to_use = long(limits.maxPixels) * 4 * 2;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!checkSize(cinfo.image_width, cinfo.image_height, limits, state.error, sizeof state.error))
        std::longjmp(state.jump, 1);
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        break;
    default:
        std::snprintf(state.error, sizeof state.error, "unsupported colour space %d (CMYK?)", int(cinfo.jpeg_color_space));
        std::longjmp(state.jump, 1);
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4) {
        std::snprintf(state.error, sizeof state.error, "unexpected pixel layout");
        std::longjmp(state.jump, 1);
    }
    if (!allocatePixels(out, int(cinfo.output_width), int(cinfo.output_height))) {
        std::snprintf(state.error, sizeof state.error, "out of memory");
        std::longjmp(state.jump, 1);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + size_t(cinfo.output_scanline) * cinfo.output_width * 4;
        // A memory source never suspends; no progress means a broken stream.
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            std::snprintf(state.error, sizeof state.error, "the decoder made no progress");
            std::longjmp(state.jump, 1);
        }
    }
    // The end of the stream holds nothing we show; not read, like PNG's.
}

bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, const ImageLimits& limits) {
    auto state = std::make_unique<JpegState>();
    auto cinfo = std::make_unique<jpeg_decompress_struct>();
    cinfo->err = jpeg_std_error(&state->errors);
    state->errors.error_exit = jpegFail;
    state->errors.emit_message = jpegMessage;
    state->errors.output_message = jpegQuiet;
    state->progress.progress_monitor = jpegProgress;
    if (setjmp(state->jump)) {
        jpeg_destroy_decompress(cinfo.get());
        out.rgba.clear();
        out.rgba.shrink_to_fit();
        out.width = out.height = 0;
        out.error = std::string("bad JPEG: ") + state->error;
        return false;
    }
    readJpeg(*cinfo, *state, data, size, out, limits);
    jpeg_destroy_decompress(cinfo.get());
    if (state->warnings) out.warning = state->firstWarning;
    return true;
}

}  // namespace

ImageFormat detectImageFormat(const uint8_t* data, size_t size) {
    if (!data) return ImageFormat::Unknown;
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool decodeImage(const uint8_t* data, size_t size, DecodedImage& out, const ImageLimits& limits) {
    out = DecodedImage();
    if (!data || size == 0) {
        out.error = "the file is empty";
        return false;
    }
    if (size > limits.maxFileBytes) {
        out.error = "the file is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    bool ok = false;
    switch (detectImageFormat(data, size)) {
    case ImageFormat::Png:
        ok = decodePng(data, size, out, limits);
        break;
    case ImageFormat::Jpeg:
        ok = decodeJpeg(data, size, out, limits);
        break;
    case ImageFormat::Unknown:
        out.error = "not a PNG or JPEG picture";
        return false;
    }
    if (ok) out.opaque = isOpaque(out.rgba);
    return ok;
}

bool isOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return !rgba.empty();
}

}  // namespace eng

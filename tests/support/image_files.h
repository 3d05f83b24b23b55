// Small PNG and JPEG files for the game tests: writing pictures the games load, and reading the
// screenshots they take.
#pragma once

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // top row first
  const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Writes an 8-bit RGBA PNG; false when the file cannot be written.
inline bool WritePngFile(const std::string& path, const RgbaPicture& picture) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

// Reads any PNG as 8-bit RGBA; an empty picture when it cannot be read.
inline RgbaPicture ReadPngFile(const std::string& path, png_uint_32* color_type = nullptr) {
  RgbaPicture picture;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  if (color_type) *color_type = image.format;
  image.format = PNG_FORMAT_RGBA;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return {};
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}

// Writes an RGB JPEG (the alpha of the picture is dropped) at the best quality.
inline bool WriteJpegFile(const std::string& path, const RgbaPicture& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = picture.width;
  cinfo.image_height = picture.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(picture.width) * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x)
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = picture.At(x, y)[c];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
  return true;
}

// A picture of one colour.
inline RgbaPicture SolidPicture(int width, int height, unsigned char r, unsigned char g,
                                unsigned char b, unsigned char a) {
  RgbaPicture picture;
  picture.width = width;
  picture.height = height;
  for (int i = 0; i < width * height; ++i) picture.rgba.insert(picture.rgba.end(), {r, g, b, a});
  return picture;
}

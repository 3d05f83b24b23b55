// The host's window as the X server shows it, read from outside the program: what a player
// sees, whatever the program itself would save. For tests on a display of their own.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>

#include "support/image_files.h"

// The picture of the top-level window titled `title`; an empty picture when there is none.
inline RgbaPicture CaptureWindow(const std::string& title) {
  RgbaPicture picture;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return picture;
  Window root, parent, *children = nullptr, found = 0;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (found && XGetWindowAttributes(display, found, &attributes))
    image =
        XGetImage(display, found, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image) {
    picture.width = image->width;
    picture.height = image->height;
    picture.rgba.resize(size_t(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        unsigned char* out = &picture.rgba[(size_t(y) * picture.width + x) * 4];
        out[0] = (pixel & image->red_mask) >> __builtin_ctzl(image->red_mask);
        out[1] = (pixel & image->green_mask) >> __builtin_ctzl(image->green_mask);
        out[2] = (pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
        out[3] = 255;
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return picture;
}

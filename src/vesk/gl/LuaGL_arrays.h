// vesk/gl/LuaGL_arrays: the memory OpenGL keeps addresses of. The pointer functions, feedback and
// selection hand OpenGL arrays that it reads or writes later; these stay alive until the next
// successful call of the same function, and every draw that reads them is checked against
// their sizes first.
#pragma once

#include <GL/glew.h>

#include <cstddef>

// One array that OpenGL holds the address of, as scripts may read it back.
struct GlHeldArray {
  enum Type { kDouble, kFloat, kUint, kByte };
  const void* data = nullptr;
  size_t count = 0;  // scalar values
  Type type = kDouble;
};

// Finds the array of ours that `pointer` (an address OpenGL reported) refers to.
bool FindHeldArray(const void* pointer, GlHeldArray* out);

// gl.Begin calls this before glBegin: OpenGL answers no queries until End, so ArrayElement
// checks against this measure of the enabled arrays instead.
void MeasureArraysForBegin();
// gl.End calls this after glEnd.
void EndArrayMeasure();
// Any change to the client arrays (pointers, enables, PopClientAttrib) invalidates the measure.
void ForgetArrayMeasure();
